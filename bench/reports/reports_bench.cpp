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
  for (const TComandoBench& c : ComandosBench())
    std::fprintf(stderr, "  reports_bench %s %s\n", c.nome, c.uso);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 2) {
    const QString nome = QString::fromLocal8Bit(argv[1]);
    for (const TComandoBench& c : ComandosBench())
      if (nome == QLatin1String(c.nome)) return c.executa(argc, argv);
  }
  return Uso();
}
