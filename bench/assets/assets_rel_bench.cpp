// assets_rel_bench DIR: on the tree "assets_bench DIR N" left (company 0001, 2025, N assets
// depreciated for twelve months), the register listing at the last balance date (analytic,
// by account, "Cadastro") and the auxiliary ledger of the year (analytic) are built as their
// dialogs build them and run for a PDF export. Prints, per report, the time to the first page
// (what the preview waits for), the pages and pages per second; the last line is the headline,
// the slower of the two first pages.
#include <QApplication>
#include <QDir>
#include <chrono>
#include <cstdio>

#include "assets/rel_bens.h"
#include "assets/rel_razaoaux.h"
#include "bench/journal/arvore.h"
#include "bench/journal/caixas.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "reporting/pdffilter.h"

namespace {

using RelogioRel = std::chrono::steady_clock;

double SegundosRel(RelogioRel::time_point inicio) {
  return std::chrono::duration<double>(RelogioRel::now() - inicio).count();
}

// Runs the report for a PDF export from `inicio` (the selection already took its share).
double Mede(const char* nome, TReport& r, RelogioRel::time_point inicio, const QString& pdf) {
  double primeira = -1;
  r.OnProgress = [&](TReport&, int) {
    if (primeira < 0) primeira = SegundosRel(inicio);
  };
  TPageSet& paginas = r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  {
    TZRRptPDFFilter filtro(pdf);
    ExportPageSet(paginas, filtro);
  }
  const double total = SegundosRel(inicio);
  std::printf("%s: %d pages to %s, first_page_s %.3f, total_s %.3f, pages_per_s %.1f\n", nome,
              paginas.PageCount(), qPrintable(pdf), primeira, total, paginas.PageCount() / total);
  std::fflush(stdout);
  return primeira;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TCaixasNoTerminal caixas;  // a recovery's message while the tree opens must not wait for a click
  if (argc < 2) {
    std::fprintf(stderr, "uso: assets_rel_bench DIR\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  if (!AbreArvore(dir)) {
    std::fprintf(stderr, "%s não tem a árvore de journal_bench make\n", argv[1]);
    return 1;
  }
  TdmMain dm;
  if (!AtivaEmpresa(QStringLiteral("0001"))) return 1;

  // The register at the year's last balance date, as the dialog chooses it.
  auto inicio = RelogioRel::now();
  const QList<QDate> datas = DatasBalancoBens(EmpresaAtual, AnoAtual);
  TSelecaoBensRel s;
  s.empresa = EmpresaAtual;
  s.ano = AnoAtual;
  s.situacao = TSituacaoBens::Cadastro;
  s.periodoFinal = datas.last();
  s.periodoInicial = datas.size() > 1 ? datas[datas.size() - 2].addDays(1) : QDate(AnoAtual.toInt(), 1, 1);
  TipoRelBens = 0;
  TipoBemRel = 0;
  TrelBensRel bens;
  if (!bens.Seleciona(s)) {
    std::fprintf(stderr, "nenhum bem em %s\n", argv[1]);
    return 1;
  }
  bens.MascaraConta = MascaraConta;
  bens.DefineTitulos("LISTAGEM GERAL DOS BENS", "ATIVO EM CADASTRO", "EMPRESA: 0001", {});
  const double p1 = Mede("register", bens.Relatorio(), inicio, QDir(dir).absoluteFilePath("bens.pdf"));

  inicio = RelogioRel::now();
  TOpcoesRazaoAux o;
  o.empresa = EmpresaAtual;
  o.ano = AnoAtual;
  o.ultimoBalanco = QDate(AnoAtual.toInt() - 1, 12, 31);
  o.balancoAtual = QDate(AnoAtual.toInt(), 12, 31);
  TrelBensRazaoRel razao;
  if (!razao.Abre(o) || razao.Contas().isEmpty()) return 1;
  razao.MascaraConta = MascaraConta;
  const double p2 = Mede("ledger", razao.Relatorio(), inicio, QDir(dir).absoluteFilePath("razao.pdf"));

  std::printf("assets_rel_bench: first page in %.3f s (slower of register and ledger)\n", std::max(p1, p2));
  return 0;
}
