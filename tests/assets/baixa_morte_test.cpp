// A station killed (SIGKILL) at random moments while it saves or deletes one write-off, as
// the write-off form and browse do: the next station to open the year finds every write-off
// with its balance row and journal lines and nothing left of one that is gone, and is told
// when it had to put the asset right.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <sstream>

#include "assets/baixas_con.h"
#include "assets/lancamentos.h"
#include "assets/recuperacao.h"
#include "core/assinatura.h"
#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/assets/ativo_morte_teste.h"
#include "tests/journal/estacao_morta.h"

// Named: the unity build joins this file with others that have helpers of the same names.
namespace baixa_morte {
namespace {

using estacao::Diferencas;
using estacao::LinhasVivas;
using estacao::TFoto;

// Per direction; the last two after the end (none in the sanitizer build, estacao_morta.h).
constexpr int kMortes = estacao::Rodadas(22, 3);

const QString kNumero = QStringLiteral("0010000001");
const QDate kData(2025, 3, 20);
const QString kSeq = QStringLiteral("001");

// The write-off the stations save: four of the asset's units sold for 2.500,00, its
// depreciation calculated, appended to b and left for the caller to post.
void NovaBaixa(TZrTable& b) {
  b.Append();
  b.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
  b.FieldByName(CGAC::NUMEROBEM)->SetAsString(kNumero);
  b.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
  b.FieldByName(CGAB::BXDATA)->SetAsDate(kData);
  b.FieldByName(CGAB::BXSEQ)->SetAsString(kSeq);
  b.FieldByName(CGAB::BXINDICE)->SetAsFloat(1.0);
  b.FieldByName(CGAB::TIPOBAIXA)->SetAsString("2");
  b.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(4);
  b.FieldByName(CGAB::VALORVENDA)->SetAsFloat(2500);
  b.FieldByName(CGAB::CALCDEPR)->SetAsString("T");
}

std::string ChaveBaixa(TZrTable& t, const char* data, const char* seq) {
  return (livro::T(t, CGAC::CONTA) + u'|' + livro::T(t, CGAC::NUMEROBEM) + u'|' +
          t.FieldByName(CGAC::DATAAQUIS)->AsDate().toString(Qt::ISODate) + u'|' +
          t.FieldByName(data)->AsDate().toString(Qt::ISODate) + u'|' + livro::T(t, seq))
      .toStdString();
}

class BaixaInterrompida : public TAtivoMorteTeste {
 protected:
  void SetUp() override {
    TAtivoMorteTeste::SetUp();
    // Rows after the write-off on its asset (the months' depreciation and a later write-off)
    // that the save and the removal bring up to date.
    for (int i = 0; i < 3; ++i) Bem(Novo(QStringLiteral("001000000%1").arg(i + 1)));
    for (int mes = 1; mes <= 12; ++mes) CalculaDepreciacao(trabalho, 1.0, Fim(mes));
    Baixa(kNumero, QDate(2025, 7, 10), "001", "2", 2, 300, false, 1.0);
    CalculaBaixa(trabalho, baixas, ativo::kCaixa, nullptr, mbxGrava, 1.0);
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
    pasta_ = QDir(DiretorioDados + livro::kEmpresa + u'/' + livro::kAno).absolutePath();
  }

  // The write-off saved (grava) or deleted as the form and the browse do it, on tables of
  // its own; a no-op when it is already so.
  static void Opera(bool grava, const std::function<void(TTrabalhoAtivo&)>& prepara = {}) {
    ativo::TTabelasDoAno tabelas;
    TZrTable& b = tabelas.b;
    TTrabalhoAtivo t = tabelas.Trabalho();
    if (prepara) prepara(t);
    b.SetIndexName(CGAB::TagA);
    const bool existe = b.FindKey({ativo::kConta, kNumero, ativo::kAquis, kData, kSeq});
    if (grava && !existe) {
      NovaBaixa(b);
      GravaBaixaCompleta(t, b, ativo::kCaixa, 1.0);
    } else if (!grava && existe) {
      ExcluiBaixaCompleta(t, b);
    }
  }

  static TFoto Foto() { return ativo::FotoAtivo(); }

  // Every write-off has its balance row and its lines; no row or line outlives its write-off.
  static void Coerentes() {
    TZrTable s, b, l;
    ASSERT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreBaixasBens(b, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno));
    std::set<std::string> cgab, cgas, cgal;
    for (b.First(); !b.Eof(); b.Next())
      if (!b.IsDeleted()) cgab.insert(ChaveBaixa(b, CGAB::BXDATA, CGAB::BXSEQ));
    for (s.First(); !s.Eof(); s.Next())
      if (!s.IsDeleted() && livro::T(s, CGAS::FLAG) == QLatin1String(CGAS::FlagBaixa))
        cgas.insert(ChaveBaixa(s, CGAS::DATA, CGAS::BXSEQ));
    for (l.First(); !l.Eof(); l.Next())
      if (!l.IsDeleted()) cgal.insert(ChaveBaixa(l, CGAL::BXDATA, CGAL::BXSEQ));
    EXPECT_EQ(cgas, cgab) << "balance rows against write-offs";
    EXPECT_EQ(cgal, cgab) << "journal lines against write-offs";
  }

  // The operation run once whole in a station of its own (how long it takes), then killed at
  // kMortes moments spread by the seeds over that span, each from the state before it.
  void MataEmMomentosAleatorios(bool grava, const QString& esperado) {
    TFoto antes, inteira;
    long mudancas = 0;
    int interrompidas = 0;
    // A removal leaves the month's depreciation to the next month's row: from the second
    // cycle on, a save and a removal give the same tables each time.
    for (bool g : {true, false, true, false}) Opera(g);
    for (int rodada = -1; rodada < kMortes; ++rodada) {
      SCOPED_TRACE(testing::Message() << "round " << rodada);
      Opera(!grava);  // the state before
      if (rodada < 0) antes = Foto();
      bool ok = false;
      long matar = estacao::MomentoDaMorte(rodada, kMortes, mudancas);
      if (!estacao::kSanitizado && rodada >= 0 && rodada < kMortes - 2) {  // each direction's draws
        std::mt19937 rng(unsigned(rodada) * 7919u + (grava ? 1u : 2u));
        matar = long(rng() % uint64_t(mudancas + 1));
      }
      const auto d = estacao::Roda([&] { Opera(grava); }, matar, ok);
      ASSERT_TRUE(ok) << "the station failed";
      if (rodada < 0) mudancas = d;
      estacao::TAvisos avisos;
      const TFoto foto = Foto();
      if (rodada < 0) inteira = foto;
      ASSERT_NO_FATAL_FAILURE(Coerentes());
      EXPECT_TRUE(foto == inteira || foto == antes)
          << "against a whole run:\n" << Diferencas(foto, inteira) << "against the state before:\n"
          << Diferencas(foto, antes);
      ASSERT_LE(avisos.textos.size(), 1) << avisos.textos.join(u'\n').toStdString();
      if (!avisos.textos.isEmpty()) {
        ++interrompidas;
        EXPECT_TRUE(avisos.textos[0].startsWith(esperado)) << avisos.textos[0].toStdString();
      }
      QStringList registros = QDir(pasta_).entryList({QLatin1String(dbe::kOpMarkPrefix) + u'*'},
                                                     QDir::Files | QDir::Hidden);
      registros.removeAll(QFileInfo(dbe::opmark::OwnRecord(pasta_)).fileName());
      EXPECT_TRUE(registros.isEmpty()) << registros.join(u' ').toStdString();
    }
    std::printf("a whole run: %lld changes to files; kills: %d, %d of them in the middle\n",
                (long long)mudancas, kMortes, interrompidas);
    EXPECT_NE(antes, inteira);
    EXPECT_GT(interrompidas, 0);
  }

  // A station that runs passo inside a scope it never ends: it dies (SIGKILL) there, its
  // words and writes left as passo made them.
  static bool MorreDentro(const std::function<void()>& passo) {
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        dbe::TSyncScope escopo;
        passo();
        raise(SIGKILL);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "estacao: %s\n", e.what());
      }
      _exit(3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return pid > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  // Deletes the write-off's CGAB row only.
  static void TiraLinhaBaixa() {
    TZrTable b;
    if (!AbreBaixasBens(b, livro::kEmpresa, livro::kAno)) throw std::runtime_error("CGAB");
    b.SetIndexName(CGAB::TagA);
    if (!b.FindKey({ativo::kConta, kNumero, ativo::kAquis, kData, kSeq}))
      throw std::runtime_error("no write-off");
    b.Delete();
  }
  // What a save has done when killed right after posting its row.
  static void SoOCadastro(const QString& contaVenda = ativo::kCaixa) {
    TZrTable b;
    if (!AbreBaixasBens(b, livro::kEmpresa, livro::kAno)) throw std::runtime_error("CGAB");
    dbe::NameOperation(b, PalavrasBaixa(true, {ativo::kConta, kNumero, ativo::kAquis}, kData,
                                        kSeq, contaVenda));
    NovaBaixa(b);
    b.Post();
  }
  QStringList RegistrosMortos() const {
    QStringList r = QDir(pasta_).entryList({QLatin1String(dbe::kOpMarkPrefix) + u'*'},
                                           QDir::Files | QDir::Hidden);
    r.removeAll(QFileInfo(dbe::opmark::OwnRecord(pasta_)).fileName());
    return r;
  }

  QString pasta_;
};

TEST_F(BaixaInterrompida, ASaveKilledAtAnyMomentIsPutRightByTheNextStation) {
  MataEmMomentosAleatorios(true, "A gravação da baixa 001 de 20/03/2025 do bem de conta " +
                                     ativo::kConta +
                                     ", número 0010000001, de outra estação na empresa 0001, "
                                     "exercício 2025, foi interrompida antes de terminar.");
}

TEST_F(BaixaInterrompida, ADeletionKilledAtAnyMomentIsPutRightByTheNextStation) {
  MataEmMomentosAleatorios(false, "A exclusão da baixa 001 de 20/03/2025 do bem de conta " +
                                      ativo::kConta +
                                      ", número 0010000001, de outra estação na empresa 0001, "
                                      "exercício 2025, foi interrompida antes de terminar.");
}

// The save is named in the record while it lasts, with the write-off's key and the sale's
// debit account, and the words leave with it.
TEST_F(BaixaInterrompida, TheSaveIsNamedInTheRecordWhileItLasts) {
  QStringList durante;
  Opera(true, [&](TTrabalhoAtivo& t) {
    t.Progresso.Rotulo = [&](const QString&) {
      if (durante.isEmpty()) durante = dbe::opmark::Named(dbe::opmark::OwnRecord(pasta_));
    };
  });
  EXPECT_EQ(PalavrasOperacao(durante, "ATIVO"),
            QStringList{"ATIVO BAIXA GRAVA " + ativo::kConta + " 0010000001 2020-06-15 "
                        "2025-03-20 001 " + ativo::kCaixa});
  EXPECT_TRUE(dbe::opmark::Named(dbe::opmark::OwnRecord(pasta_)).isEmpty());
  EXPECT_EQ(PalavrasBaixa(false, {"1.2 3", "", QDate()}, QDate(2025, 1, 2), "001", ""),
            "ATIVO BAIXA EXCLUI 1.2_3 - - 2025-01-02 001 -");
}

// A save cut while it was being taken back (its row gone, its balance row and lines not yet):
// the next station removes what is left and brings the asset's later rows up to date.
TEST_F(BaixaInterrompida, WhatASaveLeftWithoutItsRowIsRemoved) {
  for (bool g : {true, false}) Opera(g);
  const TFoto antes = Foto();
  ASSERT_TRUE(MorreDentro([] {
    Opera(true);
    TiraLinhaBaixa();
  }));
  estacao::TAvisos avisos;
  const TFoto foto = Foto();
  ASSERT_NO_FATAL_FAILURE(Coerentes());
  EXPECT_EQ(foto, antes) << Diferencas(foto, antes);
  ASSERT_EQ(avisos.textos.size(), 1) << avisos.textos.join("\n---\n").toStdString();
  EXPECT_TRUE(avisos.textos[0].startsWith("A gravação da baixa 001 de 20/03/2025"));
  EXPECT_TRUE(avisos.textos[0].contains("O que restava dela foi excluído e os saldos seguintes "
                                        "do bem foram atualizados."))
      << avisos.textos[0].toStdString();
  EXPECT_TRUE(RegistrosMortos().isEmpty());
}

// A save cut before its first line, of a write-off with a sale: calculated with the debit
// account the words carry; with none, the user is told to give it again.
TEST_F(BaixaInterrompida, ASaveCutBeforeItsLinesIsCalculatedWithTheAccountItWasGiven) {
  for (bool g : {true, false, true}) Opera(g);
  const TFoto inteira = Foto();
  for (const QString& conta : {ativo::kCaixa, QString()}) {
    SCOPED_TRACE(conta.toStdString());
    Opera(false);
    ASSERT_TRUE(MorreDentro([conta] { SoOCadastro(conta); }));
    estacao::TAvisos avisos;
    const TFoto foto = Foto();
    ASSERT_NO_FATAL_FAILURE(Coerentes());
    // Without the account the calculation itself also says the write-off needs an edit.
    const QStringList deste = avisos.textos.filter("A gravação da baixa 001 de 20/03/2025");
    ASSERT_EQ(deste.size(), 1) << avisos.textos.join("\n---\n").toStdString();
    EXPECT_EQ(avisos.textos.size(), conta.isEmpty() ? 2 : 1);
    EXPECT_TRUE(deste[0].contains("\rA baixa foi calculada de novo.")) << deste[0].toStdString();
    EXPECT_EQ(deste[0].contains("Nenhum lançamento guardava a conta de débito da venda"),
              conta.isEmpty());
    EXPECT_TRUE(RegistrosMortos().isEmpty()) << RegistrosMortos().join(u' ').toStdString();
    if (!conta.isEmpty()) {
      EXPECT_EQ(foto, inteira) << Diferencas(foto, inteira);
    }
  }
}

// The month's asset document posted before the cut no longer agrees with the write-offs:
// the message names the month to post again.
TEST_F(BaixaInterrompida, TheMonthsWhoseAssetDocumentIsPostedAreNamed) {
  for (bool g : {true, false, true}) Opera(g);
  {
    TZrTable cgac, cgas, cgal, cgab, cgpc;
    ASSERT_TRUE(AbreBens(cgac, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreSaldosBens(cgas, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreLancamentosBaixa(cgal, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreBaixasBens(cgab, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreArquivo(cgpc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    TTabelasAtivo t{&cgac, &cgas, &cgal, &cgab, &cgpc};
    ASSERT_TRUE(LancamentosAtivo(livro::kEmpresa, livro::kAno,
                                 TContextoMes::DaEmpresa(livro::kEmpresa, livro::kAno, 3).Digitos,
                                 t, {3}, true, true, {}, {})
                    .Ok());
  }
  // A removal that had done all but end.
  ASSERT_TRUE(MorreDentro([] { Opera(false); }));
  estacao::TAvisos avisos;
  Foto();
  ASSERT_NO_FATAL_FAILURE(Coerentes());
  ASSERT_EQ(avisos.textos.size(), 1) << avisos.textos.join("\n---\n").toStdString();
  EXPECT_TRUE(avisos.textos[0].endsWith("\rOs lançamentos do ativo já gerados em Março não "
                                        "conferem mais com as baixas.\rRefaça esses meses em "
                                        "\"Lançamentos do Ativo\"."))
      << avisos.textos[0].toStdString();
}

// While another station holds the write-offs exclusively nothing can be put right: the
// record stays, the user is told what to run, and an open after it is free does it.
TEST_F(BaixaInterrompida, ATableBusyKeepsTheRecordForTheNextOpen) {
  ASSERT_TRUE(MorreDentro([] {
    TZrTable s;
    if (!AbreSaldosBens(s, livro::kEmpresa, livro::kAno)) throw std::runtime_error("CGAS");
    dbe::NameOperation(s, PalavrasBaixa(true, {ativo::kConta, kNumero, ativo::kAquis}, kData,
                                        kSeq, ativo::kCaixa));
  }));
  int canal[2];
  ASSERT_EQ(pipe(canal), 0);
  const pid_t dono = fork();
  if (dono == 0) {
    dbe::opmark::SetHandler(nullptr);  // this station only holds the table
    TZrTable b;
    const bool aberta = AbreBaixasBens(b, livro::kEmpresa, livro::kAno, true);
    if (write(canal[1], aberta ? "x" : "n", 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  struct TMataDono {
    pid_t pid;
    int* canal;
    ~TMataDono() {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      close(canal[0]);
      close(canal[1]);
    }
  };
  {
    TMataDono mata{dono, canal};
    char c = 0;
    ASSERT_EQ(read(canal[0], &c, 1), 1);
    ASSERT_EQ(c, 'x');
    estacao::TAvisos avisos;
    TZrTable s;
    EXPECT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    ASSERT_FALSE(avisos.textos.isEmpty());
    for (const QString& t : avisos.textos)
      EXPECT_TRUE(t.contains("em uso em outra janela ou estação). Execute o \"Recálculo de "
                             "baixas\" na baixa de bens"))
          << t.toStdString();
    EXPECT_EQ(RegistrosMortos().size(), 1);
  }
  estacao::TAvisos avisos;
  Foto();
  ASSERT_EQ(avisos.textos.size(), 1) << avisos.textos.join("\n---\n").toStdString();
  EXPECT_TRUE(avisos.textos[0].contains("O que restava dela foi excluído"));
  EXPECT_TRUE(RegistrosMortos().isEmpty());
}

}  // namespace
}  // namespace baixa_morte
