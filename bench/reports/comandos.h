// The commands of reports_bench, each in its own file, which registers
// itself: static const bool registrado = RegistraComandoBench("diario", &Diario, "DIR OUT.pdf");
#pragma once

#include <vector>

struct TComandoBench {
  const char* nome;
  int (*executa)(int argc, char** argv);  // argv[1] is the command's name
  const char* uso;                        // its arguments, for the usage text
};

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso);
const std::vector<TComandoBench>& ComandosBench();
