// reports_bench diario DIR OUT.pdf: the journal of the whole year of company 0001 of the tree
// journal_bench make wrote, built by the journal page of the report options dialog (its query
// and layout), run for an export and written to PDF. Prints the time until the first page was
// ready (what the preview waits for before it shows anything) and, last, the pages per
// second of the whole export.
#include <QDate>
#include <QDir>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/journal/arvore.h"
#include "bench/reports/comandos.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "platform/dbe/query.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "livros/custprevconfig.h"
#include "livros/diario.h"
#include "livros/diario_layout.h"
#include "reporting/pdffilter.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

int Diario(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: reports_bench diario DIR OUT.pdf\n");
    return 2;
  }
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString saida = QString::fromLocal8Bit(argv[3]);
  const TEmpresaAbertaBench empresa = AbreEmpresaDoBench(dir);
  if (!empresa) return 1;
  RegistraPaginaDiario();
  std::unique_ptr<TfrmCustPrevConfig> dlg(TfrmCustPrevConfig::Cria(nullptr));
  if (!dlg) return 1;
  dlg->MostraPagina(pgDiario, QStringLiteral("LIVRO DIÁRIO"), 330, 343, 1030);
  auto* pagina = static_cast<TPaginaDiario*>(dlg->PaginaNumero(pgDiario));
  const int ano = AnoRel.toInt();
  pagina->LDDataIni->SetDate(QDate(ano, 1, 1));
  pagina->LDDataFim->SetDate(QDate(ano, 12, 31));
  pagina->LDedtPag->SetText(QStringLiteral("0001"));
  if (pagina->Recusa()) return 1;

  const auto inicio = TRelogioBench::now();
  std::unique_ptr<TfrmLivroDiario> layout = pagina->MontaLayout();
  if (!layout) return 1;
  DefineCabecalhoRel(*layout);
  const double consulta = SegundosDesde(inicio);
  const TTemposPdfBench t = ExportaPdfBench(layout->Relatorio(), inicio, saida);
  // Counting the rows reads every month: not in a first-page run.
  std::printf("reports_bench diario: %d rows, %d pages to %s\n",
              gSoPrimeiraPaginaBench ? -1 : layout->qryLD().RecordCount(), t.paginas,
              qPrintable(saida));
  ImprimeTemposPdfBench(consulta, t);
  platform::ui::SetResponder(nullptr);
  return 0;
}

const bool registradoDiario = RegistraComandoBench("diario", &Diario, "DIR OUT.pdf");

}  // namespace
