// reports_bench razao DIR OUT.pdf: the general ledger of every account over the whole year of
// company 0001 of the tree journal_bench make wrote, set up by the ledger page of the report
// options dialog (its checks and options), its rows read and laid out as the OK does, run for
// an export and written to PDF. Prints the time until the first page was ready and, last, the
// pages per second of the whole export.
#include <QDate>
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
#include "reporting/livros/custprevconfig.h"
#include "reporting/livros/razao_layout.h"
#include "reporting/livros/razao_pagina.h"
#include "reporting/pdffilter.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

int Razao(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "uso: reports_bench razao DIR OUT.pdf\n");
    return 2;
  }
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const QString saida = QString::fromLocal8Bit(argv[3]);
  const TEmpresaAbertaBench empresa = AbreEmpresaDoBench(dir);
  if (!empresa) return 1;
  RegistraPaginaRelatorio(pgRazao, CriaPaginaRazao);
  std::unique_ptr<TfrmCustPrevConfig> dlg(TfrmCustPrevConfig::Cria(nullptr));
  if (!dlg) return 1;
  dlg->MostraPagina(pgRazao, QStringLiteral("LIVRO RAZÃO"), 330, 404, 1031);
  auto* pagina = static_cast<TfrmPaginaRazao*>(dlg->PaginaNumero(pgRazao));
  const int ano = AnoRel.toInt();
  pagina->LRDataIni->SetDate(QDate(ano, 1, 1));
  pagina->LRDataFim->SetDate(QDate(ano, 12, 31));
  pagina->LRedtNumPag->SetText(QStringLiteral("0001"));
  if (pagina->Recusa()) return 1;
  TOpcoesRazao opcoes = pagina->Opcoes();
  opcoes.gravaContador = false;  // a measurement uses up no sheets of the book

  const auto inicio = TRelogioBench::now();
  std::vector<TMovimentoRazao> linhas;
  if (!LeMovimentoRazao(opcoes, linhas)) return 1;
  const size_t numLinhas = linhas.size();
  TfrmLivroRazao layout(opcoes, std::move(linhas));
  const double consulta = SegundosDesde(inicio);
  double primeira = -1;
  TReport& r = layout.Relatorio();
  r.OnProgress = [&](TReport&, int) {
    if (primeira < 0) primeira = SegundosDesde(inicio);
  };
  const auto execucao = TRelogioBench::now();
  TPageSet& paginas = r.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  const double gerar = SegundosDesde(execucao);
  const auto exportacao = TRelogioBench::now();
  {
    TZRRptPDFFilter filtro(saida);
    ExportPageSet(paginas, filtro);
  }
  const double exportar = SegundosDesde(exportacao);
  const double total = SegundosDesde(inicio);
  std::printf("reports_bench razao: %zu rows, %d pages to %s\n", numLinhas, paginas.PageCount(),
              qPrintable(saida));
  std::printf("query_s %.3f\n", consulta);
  std::printf("run_s %.3f\n", gerar);
  std::printf("export_s %.3f\n", exportar);
  std::printf("total_s %.3f\n", total);
  std::printf("first_page_s %.3f\n", primeira);
  std::printf("pages_per_s %.1f\n", paginas.PageCount() / total);
  platform::ui::SetResponder(nullptr);
  return 0;
}

const bool registradoRazao = RegistraComandoBench("razao", &Razao, "DIR OUT.pdf");

}  // namespace
