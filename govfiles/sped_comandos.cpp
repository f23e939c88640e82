#include "core/menu.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_ecd_form.h"

namespace sped {
void RegistraComandosSpedEcd() {
  RegistraFormulario(QStringLiteral("mnuArqMagneticoSPED"), [] { return new TfrmArqDigSPED; });
}
}  // namespace sped

void RegistraComandosSped() { sped::RegistraComandosSpedEcd(); }
