#pragma once
// Registers the commands of the menu "Integrações" (government files, imports and exports).
void RegistraComandosIntegracoes();
