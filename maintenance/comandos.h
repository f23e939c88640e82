// The menu commands of the maintenance windows: each window registers its item here.
#pragma once

void RegistraComandosManutencao();
