// reports_bench caixa DIR OUT.pdf: the cash book of the whole year of the tree that
// "journal_bench make DIR N" wrote, day totals and all, built as the cash-book page's OK builds
// it and exported to PDF. The tree's chart has no cash accounts: the first 40 analytic accounts
// of group 1 become them (CGCX written once, when empty). Prints the time to the first page,
// the page count and, last, "pages_per_s <n>".
#include <QDate>
#include <QString>
#include <chrono>
#include <cstdio>
#include <exception>

#include "bench/journal/arvore.h"
#include "bench/journal/dados.h"
#include "bench/reports/comandos.h"
#include "core/zrtable.h"
#include "platform/report/report.h"
#include "livros/caixa_layout.h"
#include "reporting/pdffilter.h"

namespace {

bool ContasCaixa() {
  TZrTable cx;
  if (!AbreArquivo(cx, QStringLiteral("CGCX"), kEmpresa, kAno, {}, false, false, true))
    return false;
  cx.First();
  if (!cx.Eof()) return true;
  const TPlanoBench plano = PlanoBench();
  int n = 0;
  for (int i : plano.analiticas) {
    const TConta& c = plano.contas[size_t(i)];
    if (!c.codigo.startsWith(QLatin1Char('1'))) continue;
    cx.Append();
    cx.FieldByName(QStringLiteral("CONTA"))->SetAsString(c.codigo);
    cx.Post();
    if (++n == 40) break;
  }
  return n > 0;
}

int Caixa(int argc, char** argv) {
  if (argc < 4) return 2;
  const QString dir = QString::fromLocal8Bit(argv[2]);
  const QString saida = QString::fromLocal8Bit(argv[3]);
  if (!AbreArvore(dir)) return 1;
  try {
    if (!ContasCaixa()) {
      std::fprintf(stderr, "sem contas de caixa\n");
      return 1;
    }
    const auto inicio = TRelogioBench::now();
    double primeira = -1;
    std::unique_ptr<TfrmLivroCaixa> lay = MontaLivroCaixa(
        {kEmpresa, kAno, QDate(kAnoNumero, 1, 1), QDate(kAnoNumero, 12, 31), teDiariaPorDia});
    lay->UltimaPagina = [] { return QStringLiteral("0001"); };
    lay->DefineCabecalho(QStringLiteral("EMPRESA: 0001 - EMPRESA DE TESTE"),
                         QStringLiteral("CNPJ: 12.345.678/0001-90"));
    TReport& r = lay->Relatorio();
    r.OnProgress = [&](TReport& rr, int paginas) {
      if (paginas == 1) primeira = SegundosDesde(inicio);
      if (gSoPrimeiraPaginaBench) rr.Cancel();
    };
    if (gSoPrimeiraPaginaBench) {
      r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
      r.OnProgress = nullptr;  // it points at this frame
      std::printf("first_page_s %.3f\n", primeira);
      return 0;
    }
    TZRRptPDFFilter filtro(saida);
    const TPageSet& pages = ExportReport(r, filtro);
    r.OnProgress = nullptr;  // it points at this frame
    const double total = SegundosDesde(inicio);
    if (filtro.Aborted()) {
      std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(saida));
      return 1;
    }
    std::printf("pages %d\n", pages.PageCount());
    std::printf("saldo_final %s\n", qPrintable(ValorCaixa(lay->SaldoCaixa())));
    std::printf("total_s %.3f\n", total);
    std::printf("first_page_s %.3f\n", primeira);
    std::printf("pages_per_s %.1f\n", total > 0 ? pages.PageCount() / total : 0.0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    return 1;
  }
}

const bool registradoCaixa = RegistraComandoBench("caixa", &Caixa, "DIR OUT.pdf");

}  // namespace
