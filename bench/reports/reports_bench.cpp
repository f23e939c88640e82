// Printing speed of the books: each subcommand prints one book of the tree that
// "journal_bench make DIR N" writes to PDF with the code the report options dialog runs.
//
//   reports_bench diario DIR OUT.pdf   the journal of the whole year (diario.cpp)
//
// --first-page, anywhere after the command, stops each book once its first page is ready.
//
// Every subcommand prints its headline figure last.
#include <QString>
#include <cstdio>

#include "bench/reports/comandos.h"

namespace {

int Uso() {
  std::fprintf(stderr, "uso:\n");
  ListaComandosBench("  ", "reports_bench");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int n = 0;
  for (int i = 0; i < argc; ++i) {
    if (i >= 2 && QLatin1String(argv[i]) == QLatin1String("--first-page"))
      gSoPrimeiraPaginaBench = true;
    else
      argv[n++] = argv[i];
  }
  argc = n;
  argv[argc] = nullptr;
  return MainBench(argc, argv, [](int, char**) { return Uso(); });
}
