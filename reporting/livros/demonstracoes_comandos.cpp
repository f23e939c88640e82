#include "core/menu.h"
#include "reporting/livros/balanco.h"
#include "reporting/livros/correcao.h"
#include "reporting/livros/dre1.h"
#include "reporting/livros/padrelmov.h"

// One line per dialog: the menu item opens it modally (pattern D) with its audit record.
void RegistraComandosDemonstracoes() {
  RegistraFormulario("mnuRelBalanco", [] { return new TfrmRelBalancoPat; });
  RegistraFormulario("mnuModelo1", [] { return new TfrmDemoResultConfRel; });
  RegistraFormulario("mnuResultCorMonet", [] { return new TfrmResultCorMonet; });
}
