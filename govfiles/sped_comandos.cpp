#include "govfiles/sped_ecd.h"
#include "govfiles/sped_ecd_form.h"
#include "janelas/menu.h"

namespace sped {
void RegistraComandosSpedEcd() {
  RegistraFormulario(QStringLiteral("mnuArqMagneticoSPED"), [] { return new TfrmArqDigSPED; });
}
}  // namespace sped

void RegistraComandosSped() { sped::RegistraComandosSpedEcd(); }
