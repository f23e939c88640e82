#include "govfiles/manad.h"
#include "govfiles/manad_form.h"
#include "govfiles/sinco_form.h"
#include "janelas/menu.h"

void RegistraComandosManadSinco() {
  RegistraFormulario("mnuArqMagFed", [] { return new TfrmArqMagFer(TModoSinco::AMF); });
  RegistraFormulario("mnuArqMagnticoINSS", [] { return new TfrmArqMagFer(TModoSinco::AMI); });
  RegistraFormulario("mnuArqMagnticoINSS2005", [] { return new TfrmArqDigINSS; });
}
