// assets_bench DIR N [N...]: on the data tree "journal_bench make DIR" wrote (company 0001,
// year 2025), for each N in turn: the asset tables emptied and the asset documents of the year
// taken out, N assets registered, twelve months depreciated and the twelve months posted into
// the journal (documents 99989). Prints assets per second of each step and of the whole; the
// last line is the headline, the whole year's assets per second of the last N.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "assets/depreciacao.h"
#include "assets/lancamentos.h"
#include "assets/tabelas.h"
#include "bench/journal/arvore.h"
#include "bench/journal/caixas.h"
#include "core/assinatura.h"
#include "core/contas.h"
#include "core/empresaativa.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"

namespace {

// Analytic accounts of the chart: the asset's, its accumulated depreciation, the expense,
// the gain and the loss on sales.
QStringList Contas() {
  QStringList v;
  TZrTable pc;
  if (!AbreArquivo(pc, "CGPC", kEmpresa, kAno, {}, false, false, true)) return v;
  for (pc.First(); !pc.Eof() && v.size() < 5; pc.Next())
    if (pc.FieldByName("TIPO")->AsString().trimmed() == "A")
      v << pc.FieldByName("CODIGO")->AsString().trimmed();
  return v;
}

void ApagaTabela(const QString& nome) {
  const QDir pasta(DiretorioDados + kEmpresa + "/" + kAno);
  for (const QString& f : pasta.entryList({nome + ".*"}, QDir::Files)) QFile::remove(pasta.filePath(f));
}

double PorSegundo(long n, qint64 ms) { return ms > 0 ? double(n) * 1000.0 / double(ms) : 0.0; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  TCaixasNoTerminal caixas;  // a recovery's message while the tree opens must not wait for a click
  if (argc < 3) {
    std::fprintf(stderr, "uso: assets_bench DIR N [N...]\n");
    return 2;
  }
  if (!AbreArvore(QString::fromLocal8Bit(argv[1]))) {
    std::fprintf(stderr, "%s não tem a árvore de journal_bench make\n", argv[1]);
    return 1;
  }
  EmpresaAtual = kEmpresa;
  AnoAtual = kAno;
  {
    TZrTable cf;
    if (!AbreArquivo(cf, "CGCF", kEmpresa, kAno, {}, false, false, true) || cf.IsEmpty()) return 1;
    cf.First();
    DigitosGrau = TDigitosGrau{};
    for (int g = 1; g <= kMaxGrausConta; ++g)
      DigitosGrau[g] = cf.FieldByName(QStringLiteral("DIG_G%1").arg(g))->AsInteger();
  }
  const QStringList contas = Contas();
  if (contas.size() < 5) return 1;
  {
    TZrTable cf;
    AbreArquivo(cf, "CGCF", kEmpresa, kAno, {}, false, false, true);
    cf.First();
    cf.Edit();
    cf.FieldByName("CT_LUC_VDA")->SetAsString(contas[3]);
    cf.FieldByName("CT_PRE_VDA")->SetAsString(contas[4]);
    cf.Post();
  }
  std::vector<int> meses(12);
  for (int m = 1; m <= 12; ++m) meses[size_t(m - 1)] = m;

  double manchete = 0;
  long ultimoN = 0;
  for (int a = 2; a < argc; ++a) {
    const long n = std::atol(argv[a]);
    if (n <= 0) continue;
    // a clean start: the asset documents of the year out, the asset tables empty
    {
      TZrTable bens, saldos, baixas, linhas, plano;
      AbreBens(bens, kEmpresa, kAno);
      AbreSaldosBens(saldos, kEmpresa, kAno);
      AbreBaixasBens(baixas, kEmpresa, kAno, true);
      AbreLancamentosBaixa(linhas, kEmpresa, kAno);
      AbreArquivo(plano, "CGPC", kEmpresa, kAno, {}, false, false, true);
      const TTabelasAtivo t{&bens, &saldos, &linhas, &baixas, &plano};
      LancamentosAtivo(kEmpresa, kAno, DigitosGrau, t, meses, false, true, {}, {});
    }
    for (const char* f : {"CGAC", "CGAS", "CGAB", "CGAL"}) ApagaTabela(f);

    TZrTable bens, saldos, baixas, linhas, plano, cgcf;
    AbreBens(bens, kEmpresa, kAno);
    AbreSaldosBens(saldos, kEmpresa, kAno);
    AbreBaixasBens(baixas, kEmpresa, kAno, true);
    AbreLancamentosBaixa(linhas, kEmpresa, kAno);
    AbreArquivo(plano, "CGPC", kEmpresa, kAno, {}, false, false, true);
    AbreArquivo(cgcf, "CGCF", kEmpresa, kAno, {}, false, false, true);

    QElapsedTimer relogio;
    relogio.start();
    {
      dbe::TBatchScope escopo;
      for (long i = 0; i < n; ++i) {
        bens.Append();
        bens.FieldByName(CGAC::CONTA)->SetAsString(contas[0]);
        bens.FieldByName(CGAC::NUMEROBEM)->SetAsString(QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')));
        bens.FieldByName(CGAC::DATAAQUIS)->SetAsDate(QDate(2020, 1 + int(i % 12), 1 + int(i % 28)));
        bens.FieldByName(CGAC::QTINICIAL)->SetAsFloat(1);
        bens.FieldByName(CGAC::VRAQUIS)->SetAsFloat(1000.0 + double(i % 997) * 13.37);
        bens.FieldByName(CGAC::DATABAL)->SetAsDate(QDate(2024, 12, 31));
        bens.FieldByName(CGAC::VRBALANCO)->SetAsFloat(1000.0 + double(i % 997) * 13.37);
        bens.FieldByName(CGAC::VRIND)->SetAsFloat(1.0);
        bens.FieldByName(CGAC::TAXADEP)->SetAsFloat(i % 3 == 0 ? 20 : 10);
        bens.FieldByName(CGAC::CTADEP)->SetAsString(contas[1]);
        bens.FieldByName(CGAC::CTADEPDESP)->SetAsString(contas[2]);
        bens.Post();
      }
    }
    const qint64 tCadastro = relogio.restart();

    QStringList m89, m88;
    TTrabalhoAtivo t =
        TTrabalhoAtivo::Sobre(&bens, &saldos, &baixas, &linhas, &cgcf, &plano, &m89, &m88);
    for (int m = 1; m <= 12; ++m) {
      const QDate data = QDate(2025, m, 1).addMonths(1).addDays(-1);
      CalculaDepreciacao(t, ValorUFIR(data), data);
    }
    const qint64 tDepreciacao = relogio.restart();

    const TTabelasAtivo tabelas{&bens, &saldos, &linhas, &baixas, &plano};
    const TResultadoLancamentoAtivo r =
        LancamentosAtivo(kEmpresa, kAno, DigitosGrau, tabelas, meses, true, true, {}, {});
    const qint64 tLancamento = relogio.restart();
    if (!r.Ok()) {
      std::fprintf(stderr, "lançamentos falharam: %s %s\n", qPrintable(r.Falha),
                   qPrintable(r.Geracao.Mensagem));
      return 1;
    }
    const qint64 total = tCadastro + tDepreciacao + tLancamento;
    std::printf("N=%ld cadastro %.0f bens/s  depreciacao 12 meses %.0f bens/s  lancamentos 12 "
                "meses %.0f bens/s (%d lançamentos)  total %.1f s, %.0f bens/s\n",
                n, PorSegundo(n, tCadastro), PorSegundo(n, tDepreciacao), PorSegundo(n, tLancamento),
                r.Geracao.Lancamentos, double(total) / 1000.0, PorSegundo(n, total));
    std::fflush(stdout);
    manchete = PorSegundo(n, total);
    ultimoN = n;
  }
  std::printf("assets_bench N=%ld: %.0f bens/s depreciados e lançados por um ano\n", ultimoN, manchete);
  return 0;
}
