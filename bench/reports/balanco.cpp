// reports_bench balanco DIR OUT.pdf: the balance sheet at the end of the year of the tree that
// "journal_bench make DIR N" wrote, analytic, built as the balance-sheet dialog builds it and
// exported to PDF. A statement reads balances, not entries: its time and memory should not grow
// with the year's entries. Prints the lines and pages and, last, the seconds of the whole run.
#include <QDate>
#include <QString>
#include <cstdio>
#include <exception>

#include "bench/journal/arvore.h"
#include "bench/journal/dados.h"
#include "bench/reports/comandos.h"
#include "livros/balanco.h"
#include "platform/report/report.h"

namespace {

int Balanco(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: reports_bench balanco DIR OUT.pdf\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[2]);
  const QString saida = QString::fromLocal8Bit(argv[3]);
  if (!AbreArvore(dir)) return 1;
  try {
    const auto inicio = TRelogioBench::now();
    TOpcoesBalanco o;
    o.empresa = kEmpresa;
    o.data = QDate(kAnoNumero, 12, 31);
    TBalancoMontado montado = MontaBalanco(o);
    const size_t linhas = montado.linhas.size();
    const std::unique_ptr<TLayoutDemonstracao> layout = CriaLayoutBalanco(o, std::move(montado));
    const double montar = SegundosDesde(inicio);
    const TTemposPdfBench t = ExportaPdfBench(layout->Relatorio(), inicio, saida);
    std::printf("reports_bench balanco: %zu lines, %d pages to %s\n", linhas, t.paginas,
                qPrintable(saida));
    std::printf("balances_s %.3f\n", montar);
    std::printf("first_page_s %.3f\n", t.primeira);
    if (!gSoPrimeiraPaginaBench) std::printf("total_s %.3f\n", t.total);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    return 1;
  }
}

const bool registradoBalanco = RegistraComandoBench("balanco", &Balanco, "DIR OUT.pdf");

}  // namespace
