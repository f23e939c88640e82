// A bench program's subcommands, each in its own file, which registers itself:
// static const bool registrado = RegistraComandoBench("reprocess", &Reprocessa, "DIR");
// journal_bench (besides make and post) and reports_bench use it.
#pragma once

#include <vector>

struct TComandoBench {
  const char* nome;
  int (*executa)(int argc, char** argv);  // argv[1] is the command's name
  const char* uso;                        // its arguments, for the usage text
};

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso);
// The command argv[1] names, or null.
const TComandoBench* ComandoBenchDe(int argc, char** argv);
// One usage line a command: "<recuo><programa> <name> <arguments>".
void ListaComandosBench(const char* recuo, const char* programa);
// The system's load averages over 1, 5 and 15 minutes ("?" when unreadable): the figures depend
// on it, so each run says it at its start and end.
const char* CargaBench();
// A bench program's main: offscreen unless QT_QPA_PLATFORM says otherwise, then the command
// argv[1] names, or semComando.
int MainBench(int argc, char** argv, int (*semComando)(int, char**));
