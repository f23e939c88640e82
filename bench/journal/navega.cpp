// journal_bench browse DIR: the journal browse opening and paging a small and a large month.
//
// On a tree journal_bench make wrote, a fiscal year 2026 is laid beside 2025 (its chart and
// configuration copied) with 500 entries in January and 50,000 in February, written straight
// into the entry files. The real browse window, shown offscreen, then opens each month (the
// month chosen, the grid's first screen painted) and pages down twenty times; the figures are
// milliseconds of the process's CPU time, the small and the large month side by side. The year
// is left in DIR for later runs (its months are rewritten each time).
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <cstdio>
#include <ctime>

#include "bench/journal/arvore.h"
#include "bench/journal/caixas.h"
#include "bench/journal/comandos.h"
#include "bench/journal/dados.h"
#include "core/arquivoslivros.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "journal/lancamentos_con.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"
#include "uikit/kitdbgrid.h"

namespace {

constexpr char kAnoGrade[] = "2026";

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The year folder of 2026 with 2025's chart and configuration.
bool PreparaAno() {
  const QDir dados(DiretorioDados);
  const QString de = dados.filePath(QStringLiteral("%1/2025").arg(kEmpresa));
  const QString para = dados.filePath(QStringLiteral("%1/%2").arg(kEmpresa, kAnoGrade));
  QDir().mkpath(para);
  for (const char* arquivo : {"CGCF.DBF", "CGCF.MDX", "CGPC.DBF", "CGPC.MDX"}) {
    const QString alvo = para + QLatin1Char('/') + QLatin1String(arquivo);
    QFile::remove(alvo);
    if (!QFile::copy(de + QLatin1Char('/') + QLatin1String(arquivo), alvo)) return false;
  }
  return true;
}

// Writes n entries into the month's entry file, emptied first.
void EscreveMes(int mes, int n) {
  TZrTable cgla;
  AbreLancamentosMes(cgla, kEmpresa, kAnoGrade, mes);
  cgla.Close();
  cgla.SetExclusive(true);
  cgla.Open();
  cgla.EmptyTable();
  dbe::TBatchScope lote;
  const QDate inicio(2026, mes, 1);
  for (int i = 0; i < n; ++i) {
    const QString lanc = QString::number(i + 1).rightJustified(5, QLatin1Char('0'));
    const QString doc = QString::number(i / 4 + 1).rightJustified(5, QLatin1Char('0'));
    cgla.AppendRecord({lanc, doc, inicio.addDays(i % 28), QStringLiteral("00000"),
                       QStringLiteral("1101010001"), QStringLiteral("3101010001"), QString(),
                       QString(), QString(), QString(), double(1 + i % 997), QStringLiteral("00000"),
                       QStringLiteral("LANCAMENTO %1 DA GRADE").arg(i + 1), QString(), QString()});
  }
  cgla.Close();
  lote.End();
}

struct TTempos {
  int lancamentos = 0;
  double abrir = 0, pagina = 0;
};

TTempos Mede(TfrmLancamentosContabeisCon& janela, int mes, int lancamentos) {
  TTempos t;
  t.lancamentos = lancamentos;
  double inicio = CpuMs();
  janela.cbxMes->setCurrentIndex(mes - 1);
  janela.cbxMesChange();
  QApplication::processEvents();
  janela.kitdbgrdConsulta->repaint();
  t.abrir = CpuMs() - inicio;
  constexpr int kPaginas = 20;
  inicio = CpuMs();
  for (int i = 0; i < kPaginas; ++i) {
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(janela.kitdbgrdConsulta, &tecla);
    QApplication::processEvents();
    janela.kitdbgrdConsulta->repaint();
  }
  t.pagina = (CpuMs() - inicio) / kPaginas;
  return t;
}

int Navega(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: journal_bench browse DIR\n");
    return 2;
  }
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  TCaixasNoTerminal caixas;
  if (!AbreArvore(dir)) return 1;
  TdmMain dm;
  if (!AtivaEmpresa(kEmpresa) || !PreparaAno()) {
    std::fprintf(stderr, "a árvore de %s não serve: faça-a com make\n", qPrintable(dir));
    return 1;
  }
  EscreveMes(1, 500);
  EscreveMes(2, 50000);
  AnoAtual = QString::fromLatin1(kAnoGrade);

  TTempos pequeno, grande;
  {
    TfrmLancamentosContabeisCon janela;
    janela.resize(1000, 700);
    janela.show();
    QApplication::processEvents();
    Mede(janela, 2, 50000);  // the first paint of a process loads fonts: not counted
    pequeno = Mede(janela, 1, 500);
    grande = Mede(janela, 2, 50000);
  }
  std::printf("ms de CPU %12s %10s %10s\n", "lançamentos", "abrir", "página");
  for (const TTempos& t : {pequeno, grande})
    std::printf("          %12d %10.2f %10.2f\n", t.lancamentos, t.abrir, t.pagina);
  std::printf("mês de %d lançamentos: abrir %.2f ms, página %.2f ms (mês de %d: %.2f e %.2f)\n",
              grande.lancamentos, grande.abrir, grande.pagina, pequeno.lancamentos, pequeno.abrir,
              pequeno.pagina);
  return 0;
}

const bool registradoNavega = RegistraComandoBench("browse", &Navega, "DIR");

}  // namespace
