#include "janelas/menu.h"
#include "livros/balanco.h"
#include "livros/correcao.h"
#include "livros/dre1.h"
#include "livros/padrelmov.h"

// One line per dialog: the menu item opens it modally (pattern D) with its audit record.
void RegistraComandosDemonstracoes() {
  RegistraFormulario("mnuRelBalanco", [] { return new TfrmRelBalancoPat; });
  RegistraFormulario("mnuModelo1", [] { return new TfrmDemoResultConfRel; });
  RegistraFormulario("mnuResultCorMonet", [] { return new TfrmResultCorMonet; });
}
