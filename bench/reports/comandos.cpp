#include "bench/reports/comandos.h"

namespace {

std::vector<TComandoBench>& Lista() {
  static std::vector<TComandoBench> lista;  // filled before main by the files' registrations
  return lista;
}

}  // namespace

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso) {
  Lista().push_back({nome, executa, uso});
  return true;
}

const std::vector<TComandoBench>& ComandosBench() {
  return Lista();
}
