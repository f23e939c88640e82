#include "bench/reports/comandos.h"

#include <cstdio>

#include "bench/journal/arvore.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "reporting/pdffilter.h"

double SegundosDesde(TRelogioBench::time_point inicio) {
  return std::chrono::duration<double>(TRelogioBench::now() - inicio).count();
}

bool gSoPrimeiraPaginaBench = false;

TTemposPdfBench ExportaPdfBench(TReport& r, TRelogioBench::time_point inicio, const QString& saida) {
  TTemposPdfBench t;
  r.OnProgress = [&t, inicio](TReport& rr, int) {
    if (t.primeira < 0) t.primeira = SegundosDesde(inicio);
    if (gSoPrimeiraPaginaBench) rr.Cancel();
  };
  const auto execucao = TRelogioBench::now();
  if (gSoPrimeiraPaginaBench) {
    t.paginas = r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName).PageCount();
  } else {
    // Each page is written as it ends: the run's time is the export's.
    TZRRptPDFFilter filtro(saida);
    t.paginas = ExportReport(r, filtro).PageCount();
    if (filtro.Aborted())
      std::fprintf(stderr, "reports_bench: cannot write %s\n", qPrintable(saida));
  }
  r.OnProgress = nullptr;  // it points at this frame
  t.run = SegundosDesde(execucao);
  t.total = SegundosDesde(inicio);
  return t;
}

void ImprimeTemposPdfBench(double consulta, const TTemposPdfBench& t) {
  std::printf("query_s %.3f\n", consulta);
  if (gSoPrimeiraPaginaBench) {
    std::printf("first_page_s %.3f\n", t.primeira);
    return;
  }
  std::printf("run_s %.3f\n", t.run);
  std::printf("total_s %.3f\n", t.total);
  std::printf("first_page_s %.3f\n", t.primeira);
  std::printf("pages_per_s %.1f\n", t.paginas / t.total);
}

class TEmpresaDoBench : public platform::ui::Responder {
 public:
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    std::fprintf(stderr, "caixa: %s\n", qPrintable(r.text));
    return {r.defaultResult != platform::ui::mrNone ? r.defaultResult : platform::ui::mrOk, {}};
  }
  std::unique_ptr<TdmMain> dm;
};

void TFechaEmpresaDoBench::operator()(TEmpresaDoBench* e) const {
  platform::ui::SetResponder(nullptr);
  delete e;
}

TEmpresaAbertaBench AbreEmpresaDoBench(const QString& dir) {
  TEmpresaAbertaBench e(new TEmpresaDoBench);
  platform::ui::SetResponder(e.get());
  if (!AbreArvore(dir)) return nullptr;
  e->dm = std::make_unique<TdmMain>();
  if (!AtivaEmpresa(QStringLiteral("0001"))) {
    std::fprintf(stderr, "a empresa 0001 não está em %s\n", qPrintable(dir));
    return nullptr;
  }
  return e;
}
