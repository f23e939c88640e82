#pragma once
// Registers the LALUR commands of the main menu.
void RegistraComandosLalur();
