#pragma once
// Registers the report commands of the main menu and the pages of the report options dialog.
void RegistraComandosRelatorios();
