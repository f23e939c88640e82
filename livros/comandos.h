#pragma once
// Registers the report commands of the main menu and the pages of the report options dialog.
void RegistraComandosRelatorios();
// The pages of the report options dialog but the DLPA's (it comes with its layout); part of
// the above.
void RegistraPaginasRelatorios();
