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
  TPageSet& paginas = r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  r.OnProgress = nullptr;  // it points at this frame
  t.run = SegundosDesde(execucao);
  const auto exportacao = TRelogioBench::now();
  if (!gSoPrimeiraPaginaBench) {
    TZRRptPDFFilter filtro(saida);
    ExportPageSet(paginas, filtro);
  }
  t.exportar = SegundosDesde(exportacao);
  t.total = SegundosDesde(inicio);
  t.paginas = paginas.PageCount();
  return t;
}

void ImprimeTemposPdfBench(double consulta, const TTemposPdfBench& t) {
  std::printf("query_s %.3f\n", consulta);
  if (gSoPrimeiraPaginaBench) {
    std::printf("first_page_s %.3f\n", t.primeira);
    return;
  }
  std::printf("run_s %.3f\n", t.run);
  std::printf("export_s %.3f\n", t.exportar);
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
