// The commands of journal_bench besides make and post, each in its own file, which registers
// itself: static const bool registrado = RegistraComandoBench("reprocess", &Reprocessa, "DIR");
#pragma once

#include <vector>

struct TComandoBench {
  const char* nome;
  int (*executa)(int argc, char** argv);  // argv[1] is the command's name
  const char* uso;                        // its arguments, for the usage text
};

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso);
const std::vector<TComandoBench>& ComandosBench();
