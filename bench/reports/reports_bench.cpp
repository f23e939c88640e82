// Printing speed of the books: each subcommand prints one book of the tree that
// "journal_bench make DIR N" writes to PDF with the code the report options dialog runs.
//
//   reports_bench diario DIR OUT.pdf   the journal of the whole year (diario.cpp)
//
// Every subcommand prints its headline figure last.
#include <QApplication>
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
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (const TComandoBench* c = ComandoBenchDe(argc, argv)) return c->executa(argc, argv);
  return Uso();
}
