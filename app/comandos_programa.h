#pragma once

// Every subsystem's menu commands and the hooks between subsystems, as the program installs
// them at start; the end-to-end tests install the same set.
void RegistraComandosDoPrograma();
