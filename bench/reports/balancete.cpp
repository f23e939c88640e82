// reports_bench balancete DIR OUT.pdf: the monthly trial balance of the whole year of company
// 0001 of the tree journal_bench make wrote, built by the trial-balance page of the report
// options dialog (months with movement, balances through the balance table's index, the lines
// of every month) and run for an export to PDF. Prints the time of each step, the time to the
// first page and, last, the seconds of the whole year.
#include <QDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/journal/arvore.h"
#include "bench/reports/comandos.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "livros/balancete_layout.h"
#include "livros/balancete_pagina.h"
#include "livros/custprevconfig.h"
#include "reporting/pdffilter.h"
#include "uikit/spinedit.h"

namespace {

int Balancete(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: reports_bench balancete DIR OUT.pdf\n");
    return 2;
  }
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString saida = QString::fromLocal8Bit(argv[3]);
  const TEmpresaAbertaBench empresa = AbreEmpresaDoBench(dir);
  if (!empresa) return 1;
  RegistraPaginaRelatorio(pgBalMen, CriaPaginaBalMen);
  std::unique_ptr<TfrmCustPrevConfig> dlg(TfrmCustPrevConfig::Cria(nullptr));
  if (!dlg) return 1;
  dlg->MostraPagina(pgBalMen, QStringLiteral("BALANCETE MENSAL"), 324, 532, 1029);
  auto* pagina = static_cast<TPaginaBalMen*>(dlg->PaginaNumero(pgBalMen));
  pagina->BMmesIni->SetAsInteger(1);
  pagina->BMmesFim->SetAsInteger(12);
  if (pagina->Recusa()) return 1;

  const auto inicio = TRelogioBench::now();
  std::unique_ptr<TfrmBalancMen> layout = pagina->MontaLayout();
  if (!layout) return 1;
  DefineCabecalhoRel(*layout);
  const double montar = SegundosDesde(inicio);
  const TTemposPdfBench t = ExportaPdfBench(layout->Relatorio(), inicio, saida);
  qint64 diferencas = 0;
  for (const auto& r : layout->Resumos()) diferencas += r.Diferenca() != 0;
  std::printf("reports_bench balancete: %zu months, %d account lines, %d pages to %s\n",
              layout->meses.size(), layout->LinhasDeConta(), t.paginas,
              qPrintable(saida));
  std::printf("months_with_difference %lld\n", static_cast<long long>(diferencas));
  std::printf("balances_s %.3f\n", montar);
  std::printf("run_s %.3f\n", t.run);
  std::printf("first_page_s %.3f\n", t.primeira);
  if (!gSoPrimeiraPaginaBench) std::printf("year_s %.3f\n", t.total);
  platform::ui::SetResponder(nullptr);
  return 0;
}

const bool registradoBal = RegistraComandoBench("balancete", &Balancete, "DIR OUT.pdf");

}  // namespace
