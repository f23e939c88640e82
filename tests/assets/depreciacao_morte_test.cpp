// A station killed (SIGKILL) at random moments while it calculates or removes a month's
// depreciation of every asset, as the depreciation form runs it: the next station to open the
// year runs the month again before anyone reads the rows, and says so; the asset rows and the
// register then equal those of a run that was never interrupted.
#include <QDir>
#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>

#include "assets/baixas_con.h"
#include "assets/recuperacao.h"
#include "core/assinatura.h"
#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/assets/ativo_teste.h"
#include "tests/journal/estacao_morta.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kMortes = 13;
constexpr int kMortesRecalculo = 6;
#else
constexpr int kMortes = 50;
constexpr int kMortesRecalculo = 24;  // each run copies the year's asset tables
#endif

// Every live row of the table, its fields joined, sorted.
std::vector<std::string> LinhasVivas(TZrTable& t) {
  std::vector<std::string> linhas;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.IsDeleted()) continue;
    QStringList l;
    for (int i = 0; i < t.FieldCount(); ++i) l << t.Fields()[i]->Value().toString();
    linhas.push_back(l.join(u'|').toStdString());
  }
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

using TFoto = std::map<std::string, std::vector<std::string>>;

// Only how far two photographs differ: a whole one is thousands of rows.
std::string Diferencas(const TFoto& a, const TFoto& b) {
  std::ostringstream o;
  for (const auto& [tabela, linhas] : b) {
    const auto& outras = a.count(tabela) ? a.at(tabela) : std::vector<std::string>();
    std::vector<std::string> so;
    std::set_symmetric_difference(linhas.begin(), linhas.end(), outras.begin(), outras.end(),
                                  std::back_inserter(so));
    o << tabela << ": " << so.size() << " rows differ";
    for (size_t i = 0; i < so.size() && i < 4; ++i) o << "\n  " << so[i];
    o << "\n";
  }
  return o.str();
}

int SemSync(int) {
  return 0;  // a kill keeps the page cache: syncs change nothing
}

class DepreciacaoInterrompida : public TAtivoTeste {
 protected:
  void SetUp() override {
    TAtivoTeste::SetUp();
    sync_ = dbe::SetSyncFunction(&SemSync);
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    InstalaRecuperacaoAtivo();
    // Enough assets for a run of some milliseconds, with rows before and after the month.
    for (int i = 0; i < 100; ++i) {
      ativo::TBemTeste b = Novo(QStringLiteral("00100%1").arg(i, 5, 10, QLatin1Char('0')));
      b.taxa = 5 + i % 7;
      b.vrInd = 1.0 + (i % 3) * 0.25;
      Bem(b);
    }
    for (int mes : {1, 2, 3, 4}) CalculaDepreciacao(trabalho, 1.0, Fim(mes));
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }
  void TearDown() override {
    dbe::opmark::SetHandler(anterior_);
    dbe::SetSyncFunction(sync_);
    TAtivoTeste::TearDown();
  }
  static QDate Fim(int mes) { return QDate(2025, mes, 1).addMonths(1).addDays(-1); }

  // One month's run as the form makes it: its own tables, one batch.
  static void Executa(bool calcula, const QDate& data) {
    TZrTable cf, s, b, l, ac;
    if (!AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true) ||
        !AbreSaldosBens(s, livro::kEmpresa, livro::kAno) ||
        !AbreBaixasBens(b, livro::kEmpresa, livro::kAno) ||
        !AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno) ||
        !AbreBens(ac, livro::kEmpresa, livro::kAno))
      throw std::runtime_error("tables");
    QStringList m89, m88;
    TTrabalhoAtivo t = TTrabalhoAtivo::Sobre(&ac, &s, &b, &l, &cf, nullptr, &m89, &m88);
    dbe::TBatchScope lote;
    if (calcula) {
      CalculaDepreciacao(t, ValorUFIR(data), data);
    } else {
      ExcluiDepreciacao(t, ValorUFIR(data), data);
      ExcluiDepreciacaoSemBem(t, data);
    }
    lote.End();
  }

  // The asset rows and the register, as the next station finds them (its first open runs the
  // recovery).
  static TFoto Foto() {
    TFoto f;
    TZrTable s, ac, b, l;
    EXPECT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    EXPECT_TRUE(AbreBens(ac, livro::kEmpresa, livro::kAno));
    EXPECT_TRUE(AbreBaixasBens(b, livro::kEmpresa, livro::kAno));
    EXPECT_TRUE(AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno));
    f["CGAS"] = LinhasVivas(s);
    f["CGAC"] = LinhasVivas(ac);
    f["CGAB"] = LinhasVivas(b);
    f["CGAL"] = LinhasVivas(l);
    return f;
  }

  // Runs the month once to its end in a station of its own (how long it takes), then kills
  // one at kMortes moments spread by the seeds over that span, the last two after its end,
  // each from the state before the run. The next station finds the rows of a whole run, or
  // (a kill before the first write) those before it and nothing to tell.
  void MataEmMomentosAleatorios(bool calcula, const QDate& data, const QString& esperado) {
    TFoto antes, inteira;
    std::chrono::microseconds duracao{0};
    int interrompidas = 0;
    const QString pasta = QDir(DiretorioDados + livro::kEmpresa + u'/' + livro::kAno).absolutePath();
    for (int rodada = -1; rodada < kMortes; ++rodada) {
      SCOPED_TRACE(testing::Message() << "round " << rodada);
      Executa(!calcula, data);  // the state before the run
      if (rodada < 0) antes = Foto();
      bool ok = false;
      long matar = -1;
      if (rodada >= 0 && rodada < kMortes - 2) {
        std::mt19937 rng(unsigned(rodada) * 104729u + 1);
        matar = long(rng() % uint64_t(duracao.count() + 1));
      }
      const auto d = estacao::Roda(
          [&] {
            // Holds committed every few assets: a kill finds part of the run on the disk, as
            // one of a run over many more assets does.
            dbe::SetHoldSliceMs(10);
            Executa(calcula, data);
          },
          matar, ok);
      ASSERT_TRUE(ok) << "the station failed";
      if (rodada < 0) {
        duracao = d;
        std::printf("a whole run: %lld us\n", (long long)d.count());
      }
      estacao::TAvisos avisos;
      const auto foto = Foto();
      if (rodada < 0) inteira = foto;
      EXPECT_TRUE(foto == inteira || (avisos.textos.isEmpty() && foto == antes))
          << "against a whole run:\n" << Diferencas(foto, inteira);
      ASSERT_LE(avisos.textos.size(), 1);
      if (!avisos.textos.isEmpty()) {
        ++interrompidas;
        EXPECT_TRUE(avisos.textos[0].startsWith(esperado)) << avisos.textos[0].toStdString();
        EXPECT_TRUE(avisos.textos[0].contains("de novo")) << avisos.textos[0].toStdString();
      }
      QStringList registros = QDir(pasta).entryList({QLatin1String(dbe::kOpMarkPrefix) + u'*'},
                                                    QDir::Files | QDir::Hidden);
      registros.removeAll(QFileInfo(dbe::opmark::OwnRecord(pasta)).fileName());
      EXPECT_TRUE(registros.isEmpty()) << registros.join(u' ').toStdString();
    }
    std::printf("kills: %d, %d of them in the middle of the run\n", kMortes, interrompidas);
    EXPECT_GT(interrompidas, 0);
  }

  dbe::opmark::THandler anterior_ = nullptr;
  dbe::TSyncFunction sync_ = nullptr;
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
    for (int i = 0; i < 100; i += 9) {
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
    QStringList m89, m88;
    TTrabalhoAtivo t;
    {
      TZrTable cf, s, b, l, ac;
      if (!AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true) ||
          !AbreSaldosBens(s, livro::kEmpresa, livro::kAno) ||
          !AbreBaixasBens(b, livro::kEmpresa, livro::kAno) ||
          !AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno) ||
          !AbreBens(ac, livro::kEmpresa, livro::kAno))
        throw std::runtime_error("tables");
      t = TTrabalhoAtivo::Sobre(&ac, &s, &b, &l, &cf, nullptr, &m89, &m88);
      RecalculaTodasBaixas(t, b);
    }
  }
};

TEST_F(RecalculoBaixasInterrompido, ARecalculationKilledAtAnyMomentLeavesTheTablesBeforeOrAfterIt) {
  TFoto antes, inteira;
  std::chrono::microseconds duracao{0};
  for (int rodada = -1; rodada < kMortesRecalculo; ++rodada) {
    SCOPED_TRACE(testing::Message() << "round " << rodada);
    // Rows made from 5 units, the write-offs saying 6: the run has all their rows to redo.
    ASSERT_NO_FATAL_FAILURE(MudaUnidades(5));
    Recalcula();
    ASSERT_NO_FATAL_FAILURE(MudaUnidades(6));
    if (rodada < 0) antes = Foto();
    bool ok = false;
    long matar = -1;
    if (rodada >= 0 && rodada < kMortesRecalculo - 2) {
      std::mt19937 rng(unsigned(rodada) * 104729u + 1);
      matar = long(rng() % uint64_t(duracao.count() + 1));
    }
    const auto d = estacao::Roda(
        [&] {
          dbe::SetHoldSliceMs(30);
          Recalcula();
        },
        matar, ok);
    ASSERT_TRUE(ok) << "the station failed";
    if (rodada < 0) duracao = d;
    const TFoto foto = Foto();
    if (rodada < 0) inteira = foto;
    EXPECT_TRUE(foto == inteira || foto == antes) << "against a whole run:\n"
                                                  << Diferencas(foto, inteira);
  }
  EXPECT_NE(antes, inteira);
  std::printf("a whole run: %lld us\n", (long long)duracao.count());
}

}  // namespace
