#include "core/menu.h"
#include "govfiles/fcont.h"
#include "govfiles/fcont_form.h"

void RegistraComandosFcont() {
  RegistraFormulario("mnuArqDigFCONT", [] { return new TfrmArqDigFCONT; });
}
