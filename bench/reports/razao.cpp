// reports_bench razao DIR OUT.pdf: the general ledger of every account over the whole year of
// company 0001 of the tree journal_bench make wrote, set up by the ledger page of the report
// options dialog (its checks and options), its rows read and laid out as the OK does, run for
// an export and written to PDF. Prints the time until the first page was ready, the pages per
// second of the whole export and, last, the whole ledger's time against ledger-cli's register
// (`ledger -f OUT.pdf.ledger reg`) of the same entries, run right after it.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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
#include "livros/custprevconfig.h"
#include "livros/razao_layout.h"
#include "livros/razao_pagina.h"
#include "reporting/pdffilter.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

// Each entry once, from its debit side: the account debited and the counter-account credited,
// as ledger-cli reads a journal. The rows are read as the ledger's run reads them, a batch at a
// time, so that the file costs the process no memory of its own.
bool EscreveDiarioLedger(const TOpcoesRazao& opcoes, const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  std::vector<TMovimentoRazao> linhas;
  TLeituraRazaoPtr leitura = AbreLeituraRazao(opcoes);
  QByteArray texto;
  while (leitura && ProximasLinhasRazao(*leitura, linhas)) {
    for (const TMovimentoRazao& m : linhas) {
      if (!m.debito || m.contrap.isEmpty()) continue;
      const QByteArray valor = QByteArray::number(m.valor / 100) + '.' +
                               QByteArray::number(m.valor % 100).rightJustified(2, '0');
      texto += m.data.toString(QStringLiteral("yyyy/MM/dd")).toLatin1() + ' ' + m.lanc.toUtf8() +
               ' ' + m.doc.toUtf8() + ' ' + m.hist.toUtf8() + "\n    " + m.conta.toLatin1() +
               "    " + valor + "\n    " + m.contrap.toLatin1() + "    -" + valor + "\n\n";
    }
    linhas.clear();
    if (texto.size() > (1 << 20)) {
      if (f.write(texto) != texto.size()) return false;
      texto.clear();
    }
  }
  return f.write(texto) == texto.size() && f.flush();
}

// Seconds `ledger -f FILE reg` takes, its register thrown away; 0 when it does not run.
double TempoLedgerReg(const QString& arquivo) {
  const QString programa = QStandardPaths::findExecutable(QStringLiteral("ledger"));
  if (programa.isEmpty()) return 0;
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  const auto inicio = TRelogioBench::now();
  p.start(programa, {QStringLiteral("-f"), arquivo, QStringLiteral("reg")});
  if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return 0;
  return SegundosDesde(inicio);
}

int Razao(int argc, char** argv) {
  // --only-ours leaves ledger-cli out, to pair the two whole processes from outside.
  const bool soNosso = argc == 5 && QLatin1String(argv[4]) == QLatin1String("--only-ours");
  if (argc != 4 && !soNosso) {
    std::fprintf(stderr, "uso: reports_bench razao DIR OUT.pdf [--only-ours]\n");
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

  // ledger-cli's side: the same entries as a plain-text journal, written before the timing.
  const QString diarioLedger = saida + QStringLiteral(".ledger");
  if (!gSoPrimeiraPaginaBench) {
    if (!EscreveDiarioLedger(opcoes, diarioLedger)) {
      std::fprintf(stderr, "reports_bench razao: cannot write %s\n", qPrintable(diarioLedger));
      return 1;
    }
  }

  const auto inicio = TRelogioBench::now();
  TLeituraRazaoPtr leitura = AbreLeituraRazao(opcoes);
  if (!leitura) return 1;
  const double exame = SegundosDesde(inicio);  // the months listed and examined
  TfrmLivroRazao layout(opcoes, std::move(leitura));
  const double consulta = SegundosDesde(inicio);
  const TTemposPdfBench t = ExportaPdfBench(layout.Relatorio(), inicio, saida);
  // With --first-page, the rows read by then.
  std::printf("reports_bench razao: %zu rows, %d pages to %s\n", layout.LinhasLidas(), t.paginas,
              qPrintable(saida));
  std::printf("examine_s %.3f\n", exame);
  ImprimeTemposPdfBench(consulta, t);
  // The register of the same entries by ledger-cli, right after ours.
  if (soNosso || gSoPrimeiraPaginaBench) {
    platform::ui::SetResponder(nullptr);
    return 0;
  }
  const double ledger = TempoLedgerReg(diarioLedger);
  if (ledger <= 0) {
    std::printf("ledger-cli not run (is Debian's ledger installed?): no ratio\n");
  } else {
    std::printf("ledger_reg_s %.3f\n", ledger);
    std::printf("ratio_vs_ledger_reg %.2f\n", t.total / ledger);
  }
  platform::ui::SetResponder(nullptr);
  return 0;
}

const bool registradoRazao = RegistraComandoBench("razao", &Razao, "DIR OUT.pdf [--only-ours]");

}  // namespace
