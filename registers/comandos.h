// The menu commands of the registers and the chart: each window registers its item here.
#pragma once

void RegistraComandosCadastros();
