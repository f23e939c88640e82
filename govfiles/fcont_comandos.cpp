#include "govfiles/fcont.h"
#include "govfiles/fcont_form.h"
#include "janelas/menu.h"

void RegistraComandosFcont() {
  RegistraFormulario("mnuArqDigFCONT", [] { return new TfrmArqDigFCONT; });
}
