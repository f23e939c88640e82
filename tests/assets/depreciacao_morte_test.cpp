// A station killed (SIGKILL) at random moments while it calculates or removes a month's
// depreciation of every asset, as the depreciation form runs it: the next station to open the
// year runs the month again before anyone reads the rows, and says so; the asset rows and the
// register then equal those of a run that was never interrupted.
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>

#include "assets/baixas_con.h"
#include "assets/lancamentos.h"
#include "assets/recuperacao.h"
#include "core/assinatura.h"
#include "core/recuperacao.h"
#include "core/situacaomes.h"
#include "journal/tabelas.h"
#include "journal/reprocessa.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/assets/ativo_morte_teste.h"
#include "tests/journal/estacao_morta.h"

namespace {

using estacao::Diferencas;
using estacao::LinhasVivas;
using estacao::TFoto;

// The sanitizer build runs each step some ten times slower: fewer assets, their holds let go
// every fewer steps, keep its runs as cut as the Release build's.
constexpr int kMortes = estacao::Rodadas(50, 3);
constexpr int kMortesRecalculo = estacao::Rodadas(24, 3);  // each run copies the asset tables
// Each repair reprocesses two months, and each kill falls among the run's writes
// (estacao_morta.h): nearly every round is one.
constexpr int kMortesLancamentos = estacao::Rodadas(16, 3);
constexpr int kBens = estacao::Rodadas(100, 30);
constexpr int kFatiaPassos = estacao::Rodadas(25, 8);

// Counts the events it is given.
class TContaEventos : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) ++n;
    return QObject::event(e);
  }
  int n = 0;
};

class DepreciacaoInterrompida : public TAtivoMorteTeste {
 protected:
  void SetUp() override {
    TAtivoMorteTeste::SetUp();
    // Enough assets for a run of some milliseconds, with rows before and after the month.
    for (int i = 0; i < kBens; ++i) {
      ativo::TBemTeste b = Novo(QStringLiteral("00100%1").arg(i, 5, 10, QLatin1Char('0')));
      b.taxa = 5 + i % 7;
      b.vrInd = 1.0 + (i % 3) * 0.25;
      Bem(b);
    }
    for (int mes : {1, 2, 3, 4}) CalculaDepreciacao(trabalho, 1.0, Fim(mes));
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }

  static void Executa(bool calcula, const QDate& data) { ativo::ExecutaDepreciacao(calcula, data); }

  // The asset rows and the register, as the next station finds them (its first open runs the
  // recovery).
  static TFoto Foto() { return ativo::FotoAtivo(); }

  // Runs the month once to its end in a station of its own (how long it takes), then kills
  // one at kMortes moments spread by the seeds over that span, the last two after its end,
  // each from the state before the run. The next station finds the rows of a whole run, or
  // (a kill before the first write) those before it and nothing to tell.
  void MataEmMomentosAleatorios(bool calcula, const QDate& data, const QString& esperado) {
    TFoto antes, inteira;
    long mudancas = 0;
    int interrompidas = 0;
    const QString pasta = QDir(DiretorioDados + livro::kEmpresa + u'/' + livro::kAno).absolutePath();
    for (int rodada = -1; rodada < kMortes; ++rodada) {
      SCOPED_TRACE(testing::Message() << "round " << rodada);
      Executa(!calcula, data);  // the state before the run
      if (rodada < 0) antes = Foto();
      bool ok = false;
      const long matar = estacao::MomentoDaMorte(rodada, kMortes, mudancas);
      const auto d = estacao::Roda(
          [&] {
            // Holds committed every few assets: a kill finds part of the run on the disk, as
            // one of a run over many more assets does.
            dbe::SetHoldSliceSteps(kFatiaPassos);
            Executa(calcula, data);
          },
          matar, ok);
      ASSERT_TRUE(ok) << "the station failed";
      if (rodada < 0) {
        mudancas = d;
        std::printf("a whole run: %lld changes to files\n", (long long)d);
      }
      estacao::TAvisos avisos;
      // The repair runs inside the open of a table: no window event may come in meanwhile.
      TContaEventos eventos;
      QCoreApplication::postEvent(&eventos, new QEvent(QEvent::User));
      const auto foto = Foto();
      EXPECT_EQ(eventos.n, 0) << "an event delivered while the year was put right";
      QCoreApplication::sendPostedEvents(&eventos);
      if (rodada < 0) inteira = foto;
      EXPECT_TRUE(foto == inteira || (avisos.textos.isEmpty() && foto == antes))
          << "against a whole run:\n" << Diferencas(foto, inteira);
      ASSERT_LE(avisos.textos.size(), 1);
      if (!avisos.textos.isEmpty()) {
        ++interrompidas;
        EXPECT_TRUE(avisos.textos[0].startsWith(esperado)) << avisos.textos[0].toStdString();
        EXPECT_TRUE(avisos.textos[0].contains("de novo")) << avisos.textos[0].toStdString();
      }
      estacao::ExpectNenhumRegistroDeixado(pasta);
    }
    std::printf("kills: %d, %d of them in the middle of the run\n", kMortes, interrompidas);
    EXPECT_GT(interrompidas, 0);
  }

};

TEST_F(DepreciacaoInterrompida, ACalculationKilledAtAnyMomentIsRunAgainByTheNextStation) {
  MataEmMomentosAleatorios(true, Fim(2),
                           "O cálculo da depreciação de Fevereiro (28/02/2025) de outra estação "
                           "na empresa 0001, exercício 2025, foi interrompido antes de terminar.");
}

TEST_F(DepreciacaoInterrompida, ARemovalKilledAtAnyMomentIsRunAgainByTheNextStation) {
  MataEmMomentosAleatorios(false, Fim(3),
                           "A exclusão da depreciação de Março (31/03/2025) de outra estação na "
                           "empresa 0001, exercício 2025, foi interrompida antes de terminar.");
}

// The words a run leaves in the record name the month and the kind of run, and only those
// runs are taken up by the assets' part.
TEST_F(DepreciacaoInterrompida, TheRunIsNamedInTheRecordWhileItLasts) {
  const QString pasta = QDir(DiretorioDados + livro::kEmpresa + u'/' + livro::kAno).absolutePath();
  QStringList durante;
  TZrTable cf, s, b, l, ac;
  ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
  ASSERT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
  ASSERT_TRUE(AbreBaixasBens(b, livro::kEmpresa, livro::kAno));
  ASSERT_TRUE(AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno));
  ASSERT_TRUE(AbreBens(ac, livro::kEmpresa, livro::kAno));
  QStringList m89, m88;
  TTrabalhoAtivo t = TTrabalhoAtivo::Sobre(&ac, &s, &b, &l, &cf, nullptr, &m89, &m88);
  t.Progresso.Geral = [&](int pos, int) {
    if (pos == 1) durante = dbe::opmark::Named(dbe::opmark::OwnRecord(pasta));
  };
  CalculaDepreciacao(t, 1.0, Fim(5));
  EXPECT_EQ(PalavrasOperacao(durante, "ATIVO"), QStringList{"ATIVO DEPRECIACAO CALCULO 2025-05-31"});
  EXPECT_TRUE(durante.contains("CGAS.DBF")) << durante.join(u' ').toStdString();
  EXPECT_TRUE(dbe::opmark::Named(dbe::opmark::OwnRecord(pasta)).isEmpty());
}

// A station killed at random moments while it recalculates every write-off of the year: the
// next open of the year puts the copies taken before its first write back, or finds the run
// whole; the four asset tables are never found half recalculated.
class RecalculoBaixasInterrompido : public DepreciacaoInterrompida {
 protected:
  void SetUp() override {
    DepreciacaoInterrompida::SetUp();
    AbreTabelas();
    for (int i = 0; i < kBens; i += 9) {
      const QString n = QStringLiteral("00100%1").arg(i, 5, 10, QLatin1Char('0'));
      Baixa(n, QDate(2025, 2, 15), "001", "2", 6, 0, i % 2 == 0, 1.0);
      VaiBaixa(n, QDate(2025, 2, 15), "001");
      CalculaBaixa(trabalho, baixas, ativo::kCaixa, nullptr, mbxGrava, 1.0);
    }
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }

  // Every write-off takes units of the asset; the rows are left as they were.
  static void MudaUnidades(double unidades) {
    TZrTable b;
    ASSERT_TRUE(AbreBaixasBens(b, livro::kEmpresa, livro::kAno));
    for (b.First(); !b.Eof(); b.Next()) {
      b.Edit();
      b.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(unidades);
      b.Post();
    }
  }
  static void Recalcula() {
    ativo::TTabelasDoAno tabelas;
    TTrabalhoAtivo t = tabelas.Trabalho();
    RecalculaTodasBaixas(t, tabelas.b);
  }
};

TEST_F(RecalculoBaixasInterrompido, ARecalculationKilledAtAnyMomentLeavesTheTablesBeforeOrAfterIt) {
  TFoto antes, inteira;
  long mudancas = 0;
  for (int rodada = -1; rodada < kMortesRecalculo; ++rodada) {
    SCOPED_TRACE(testing::Message() << "round " << rodada);
    // Rows made from 5 units, the write-offs saying 6: the run has all their rows to redo.
    ASSERT_NO_FATAL_FAILURE(MudaUnidades(5));
    Recalcula();
    ASSERT_NO_FATAL_FAILURE(MudaUnidades(6));
    if (rodada < 0) antes = Foto();
    bool ok = false;
    const long matar = estacao::MomentoDaMorte(rodada, kMortesRecalculo, mudancas);
    const auto d = estacao::Roda(
        [&] {
          dbe::SetHoldSliceSteps(3 * kFatiaPassos);
          Recalcula();
        },
        matar, ok);
    ASSERT_TRUE(ok) << "the station failed";
    if (rodada < 0) mudancas = d;
    const TFoto foto = Foto();
    if (rodada < 0) inteira = foto;
    EXPECT_TRUE(foto == inteira || foto == antes) << "against a whole run:\n"
                                                  << Diferencas(foto, inteira);
  }
  EXPECT_NE(antes, inteira);
  std::printf("a whole run: %lld changes to files\n", (long long)mudancas);
}

// A station killed at random moments while it posts the asset documents of two months: the
// next open of the year reprocesses the months from their entries and runs the postings
// again, and says so; the months' journal tables then equal those of a run never interrupted.
class LancamentosAtivoInterrompidos : public DepreciacaoInterrompida {
 protected:
  static TResultadoLancamentoAtivo Lanca(bool gera) {
    TZrTable cgac, cgas, cgal, cgab, cgpc;
    if (!AbreBens(cgac, livro::kEmpresa, livro::kAno) ||
        !AbreSaldosBens(cgas, livro::kEmpresa, livro::kAno) ||
        !AbreLancamentosBaixa(cgal, livro::kEmpresa, livro::kAno) ||
        !AbreBaixasBens(cgab, livro::kEmpresa, livro::kAno) ||
        !AbreArquivo(cgpc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true))
      throw std::runtime_error("tables");
    TTabelasAtivo t{&cgac, &cgas, &cgal, &cgab, &cgpc};
    return LancamentosAtivo(livro::kEmpresa, livro::kAno,
                            TContextoMes::DaEmpresa(livro::kEmpresa, livro::kAno, 1).Digitos, t, {1, 2}, gera,
                            true, {}, {});
  }
  static TFoto FotoMeses() {
    TFoto f;
    TZrTable sc;
    EXPECT_TRUE(AbreSaldos(sc, livro::kEmpresa, livro::kAno));
    f["CGSC"] = LinhasVivas(sc);
    for (int mes : {1, 2}) {
      TZrTable la, ls, mm;
      EXPECT_TRUE(AbreLancamentosMes(la, livro::kEmpresa, livro::kAno, mes));
      EXPECT_TRUE(AbreDocumentosMes(ls, livro::kEmpresa, livro::kAno, mes));
      EXPECT_TRUE(AbreMovimentoMes(mm, livro::kEmpresa, livro::kAno, mes));
      f["CGLA" + std::to_string(mes)] = LinhasVivas(la);
      f["CGLS" + std::to_string(mes)] = LinhasVivas(ls);
      f["CGMM" + std::to_string(mes)] = LinhasVivas(mm);
    }
    return f;
  }
};

TEST_F(LancamentosAtivoInterrompidos, APostingKilledAtAnyMomentIsRunAgainByTheNextStation) {
  TFoto antes, inteira;
  long mudancas = 0;
  int interrompidas = 0;
  // Taken out, a document leaves its balance rows at zero: the rows are there from here on.
  ASSERT_TRUE(Lanca(true).Ok());
  for (int rodada = -1; rodada < kMortesLancamentos; ++rodada) {
    SCOPED_TRACE(testing::Message() << "round " << rodada);
    ASSERT_TRUE(Lanca(false).Ok());  // the state before the run: no asset document
    if (rodada < 0) antes = FotoMeses();
    bool ok = false;
    const long matar = estacao::MomentoDaMorte(rodada, kMortesLancamentos, mudancas);
    const auto d = estacao::Roda(
        [&] {
          dbe::SetHoldSliceSteps(kFatiaPassos);
          if (!Lanca(true).Ok()) throw std::runtime_error("postings");
        },
        matar, ok);
    ASSERT_TRUE(ok) << "the station failed";
    if (rodada < 0) mudancas = d;
    estacao::TAvisos avisos;
    const TFoto foto = FotoMeses();
    if (rodada < 0) inteira = foto;
    const QStringList deste = avisos.textos.filter("lançamentos contábeis do ativo de Janeiro e Fevereiro");
    if (deste.isEmpty()) {
      EXPECT_TRUE(foto == inteira || foto == antes) << "a half run nobody was told of:\n"
                                                    << Diferencas(foto, inteira) << "against the state before:\n" << Diferencas(foto, antes);
    } else {
      ++interrompidas;
      EXPECT_EQ(deste.size(), 1);
      EXPECT_TRUE(deste[0].startsWith("A geração dos lançamentos contábeis do ativo de Janeiro e "
                                      "Fevereiro de outra estação na empresa 0001, exercício "
                                      "2025, foi interrompida antes de terminar."))
          << deste[0].toStdString();
      EXPECT_TRUE(foto == inteira) << Diferencas(foto, inteira);
    }
    for (int mes : {1, 2}) EXPECT_FALSE(MesPrecisaReprocessar(livro::kEmpresa, livro::kAno, mes));
  }
  estacao::ExpectAlgumaInterrompida(mudancas, kMortesLancamentos, interrompidas);
}

}  // namespace
