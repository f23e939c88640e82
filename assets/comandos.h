#pragma once
// Registers the fixed-asset commands of the main menu.
void RegistraComandosAtivo();
