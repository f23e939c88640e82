// The books' operations that replace or rewrite whole files (renumbering, cost-centre
// processing, consolidation) against other stations, which are forked processes, and against
// a process killed midway.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <map>

#include "core/recuperacao.h"
#include "journal/ccprocessa.h"
#include "journal/consolidacao.h"
#include "journal/renumera.h"
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/swaprecovery.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/outra_estacao.h"
#include "tests/common/posse_estacao.h"
#include "tests/common/rede.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"
#include "tests/platform/dbe/otherstation.h"

using namespace livro;

namespace {

const QString kCentralPosse = "0100", kMembroPosse = "0002";
using namespace posse_teste;

void GravaConteudo(const QString& pasta, const TConteudo& c) {
  for (const QString& f : QDir(pasta).entryList(QDir::Files)) QFile::remove(QDir(pasta).filePath(f));
  for (const auto& [nome, bytes] : c) {
    QFile arq(QDir(pasta).filePath(nome));
    ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
    arq.write(bytes);
  }
}

class PosseLivros : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    DefineRacc("S");
    Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
    {
      auto mes = AbreMes();
      GravaLancamento(*mes, Novo("00020", "00001", kCaixa, kVendas, 100.00, 20));
      GravaLancamento(*mes, Novo("00010", "00002", kCaixa, kBanco, 50.00, 15));
      GravaLancamento(*mes, Novo("00010", "00003", kAluguel, kCaixa, 10.01, 2));
    }
    d.Empresa(kCentralPosse, "CENTRAL", kAno, {}, {}, {}, "1");
    d.ConfigPlano(kCentralPosse, kAno, kMascara, {1, 1, 2, 2, 4});
    d.Empresa(kMembroPosse, "MEMBRO", kAno, {}, {}, kCentralPosse, "1");
    d.ConfigPlano(kMembroPosse, kAno, kMascara, {1, 1, 2, 2, 4});
    for (const QString& e : {kCentralPosse, kMembroPosse}) {
      TZrTable o, dst;
      ASSERT_TRUE(AbreArquivo(o, "CGPC", kEmpresa, kAno, {}, false, false, true));
      ASSERT_TRUE(AbreArquivo(dst, "CGPC", e, kAno, {}, false, false, true));
      for (o.First(); !o.Eof(); o.Next()) {
        dst.Append();
        for (const char* c : {"CODIGO", "NOME", "TIPO"})
          dst.FieldByName(c)->SetAsString(o.FieldByName(c)->AsString());
        dst.Post();
      }
    }
    TZrTable la;
    ASSERT_TRUE(AbreLancamentosMes(la, kMembroPosse, kAno, 3));
    TLancamento l;
    l.LANC = "00001";
    l.DOC = "00010";
    l.DATA = QDate(2025, 3, 5);
    l.DEB = kCaixa;
    l.CRED = kVendas;
    l.VALOR = 30.00;
    l.HIST = "ENTRADA";
    la.Append();
    l.GravaNoRegistro(la);
    la.Post();
  }
  void TearDown() override {
    dbe::folderhold_internal::AfterTake = nullptr;
    dbe::swapjournal_internal::AfterStep = nullptr;
    TLivroTeste::TearDown();
  }

  static QString Pasta(const QString& empresa, const QString& ano = {}) {
    return QDir::currentPath() + "/" + empresa + (ano.isEmpty() ? QString() : "/" + ano);
  }

  // An operation: the company whose files it replaces, and how it runs (empty: it was done,
  // else what it told).
  struct TOperacao {
    const char* nome;
    QString empresa;
    std::function<QString()> executa;
  };
  std::vector<TOperacao> Operacoes() {
    return {
        {"renumeração", kEmpresa,
         [] {
           try {
             RenumeraMes({kEmpresa, kAno, 3, TOrdemRenumeracao::Data, 500});
             return QString();
           } catch (const EProcessoMes& e) {
             return e.Mensagem();
           }
         }},
        {"centros de custo", kEmpresa,
         [] {
           try {
             ProcessaCentroCustoMes(kEmpresa, kAno, 3, TRateiosAno::Le(kEmpresa, kAno));
             return QString();
           } catch (const EProcessoMes& e) {
             return e.Mensagem();
           }
         }},
        {"consolidação", kCentralPosse,
         [] {
           TConsolidacao c;
           TOpcoesConsolidacao o;
           o.ItemCentral = kCentralPosse + " - CENTRAL";
           o.MesInicial = 3;
           o.MesFinal = 3;
           QString erro;
           return c.Executa(o, erro) == TFimConsolidacao::Concluida ? QString() : erro;
         }},
    };
  }
};

}  // namespace

TEST_F(PosseLivros, AnotherStationWithATableOpenRefusesTheOperationAndNothingChanges) {
  for (const TOperacao& op : Operacoes()) {
    const QString pasta = Pasta(op.empresa);
    const TConteudo antes = ConteudoPasta(pasta);
    {
      dbe::TOtherStation outra(Pasta(op.empresa, kAno), "CGPC.DBF");
      ASSERT_TRUE(outra.Ok()) << op.nome;
      const QString dito = op.executa();
      EXPECT_TRUE(dito.contains("em uso em outra estação") && dito.contains("CGPC.DBF"))
          << op.nome << ": " << dito.toStdString();
      EXPECT_EQ(ConteudoPasta(pasta), antes) << op.nome;
      EXPECT_TRUE(outra.Leave());
    }
    EXPECT_EQ(op.executa(), QString()) << op.nome;
  }
}

// Another window of this program with the central company's chart open: the consolidation's
// undo would swap the file under it. Refused, naming it; the central stays as it was.
TEST_F(PosseLivros, AnotherWindowWithTheCentralOpenRefusesTheConsolidation) {
  const std::vector<TOperacao> ops = Operacoes();
  const TOperacao& op = ops.back();
  const QString pasta = Pasta(op.empresa);
  const TConteudo antes = ConteudoPasta(pasta);
  {
    TZrTable janela;
    ASSERT_TRUE(AbreArquivo(janela, "CGPC", op.empresa, kAno, {}, false, false, true));
    const QString dito = op.executa();
    EXPECT_TRUE(dito.contains("abertos em outra janela") && dito.contains("CGPC.DBF"))
        << dito.toStdString();
    EXPECT_EQ(ConteudoPasta(pasta), antes);
  }
  EXPECT_EQ(op.executa(), QString());
}

TEST_F(PosseLivros, AStationOpeningTheCompanyMidwayIsKeptOut) {
  for (const TOperacao& op : Operacoes()) {
    const QString ano = Pasta(op.empresa, kAno);
    ExpectStationsKeptOut(ano, "CGPC.DBF", op.executa, op.nome);
    EXPECT_EQ(TentaAbrir(ano, "CGPC.DBF"), 0) << op.nome;
  }
}

// The kill cases, on the local path (the redo log) and a network file system's.
using PosseLivrosCaminho = rede_teste::TNosDoisCaminhos<PosseLivros>;
INSTANTIATE_TEST_SUITE_P(Caminho, PosseLivrosCaminho, ::testing::Bool(), rede_teste::NomeCaminho);

// Killed after each step of the swap, the month is found before or after at the next open.
TEST_P(PosseLivrosCaminho, RenumberingKilledAtEachStepLeavesTheMonthBeforeOrAfter) {
  // A killed process loses nothing the system holds: syncs only cost time here.
  dbe::SetSyncFunction([](int) { return 0; });
  struct Restaura {
    ~Restaura() { dbe::SetSyncFunction(nullptr); }
  } restaura;
  const QString ano = Pasta(kEmpresa, kAno);
  auto mes = [] {
    TConteudo c;
    for (const char* a : {"CGLA", "CGLC", "CGMM"}) {
      TZrTable t;
      if (!AbreArquivoMes(t, a, kEmpresa, kAno, 3)) continue;
      QStringList linhas;
      for (t.First(); !t.Eof(); t.Next()) {
        QStringList campos;
        for (TField* f : t.Fields()) campos << f->AsString().trimmed();
        linhas << campos.join('|');
      }
      linhas.sort();
      c[a] = linhas.join('\n').toUtf8();
    }
    return c;
  };
  const TConteudo arquivos = ConteudoPasta(ano);
  const TConteudo antes = mes();
  RenumeraMes({kEmpresa, kAno, 3, TOrdemRenumeracao::Data, 500});
  const TConteudo depois = mes();
  ASSERT_NE(antes, depois);
  for (int passo = 0;; ++passo) {
    GravaConteudo(ano, arquivos);
    const pid_t pid = fork();
    if (pid == 0) {
      dbe::swapjournal_internal::AfterStep = [passo](int s) {
        if (s == passo) raise(SIGKILL);
      };
      RenumeraMes({kEmpresa, kAno, 3, TOrdemRenumeracao::Data, 500});
      _exit(0);
    }
    const int fim = FimDe(pid);
    const TConteudo visto = mes();  // the next open
    EXPECT_TRUE(visto == antes || visto == depois) << "passo " << passo;
    if (fim == 0) break;  // past the last step
    ASSERT_EQ(fim, 100 + SIGKILL);
    EXPECT_EQ(visto, depois) << "passo " << passo;  // the journal was there: finished
    ASSERT_LT(passo, 40);
  }
}

// Killed at changes drawn from seeds (its copies being made, its swap, its cleaning up), the
// next open of the month succeeds and finds the month before or after, told which run it
// finished or took back, and nothing of the run is left in the tree.
TEST_P(PosseLivrosCaminho, RenumberingKilledAtSeededMomentsIsToldAndLeavesNothing) {
  const QString ano = QDir(Pasta(kEmpresa, kAno)).absolutePath();
  auto mes = [] {
    TConteudo c;
    for (const char* a : {"CGLA", "CGLC", "CGMM"}) {
      TZrTable t;
      if (!AbreArquivoMes(t, a, kEmpresa, kAno, 3)) continue;
      QStringList linhas;
      for (t.First(); !t.Eof(); t.Next()) {
        QStringList campos;
        for (TField* f : t.Fields()) campos << f->AsString().trimmed();
        linhas << campos.join('|');
      }
      linhas.sort();
      c[a] = linhas.join('\n').toUtf8();
    }
    return c;
  };
  const TConteudo arquivos = ConteudoPasta(ano);
  const TConteudo antes = mes();
  estacao::TComoMorta morta;
  InstalaRecuperacaoOperacoes();
  InstalaAvisoTrocas();
  struct TSemAviso {
    ~TSemAviso() { dbe::SetSwapRecoveredHandler(nullptr); }
  } semAviso;
  TConteudo depois;
  const QString aviso = "A renumeração dos lançamentos de Março de outra estação na empresa "
                        "0001, exercício 2025, foi interrompida antes de terminar.";
  estacao::RodadasDeMorte(
      estacao::Rodadas(22, 4), ano, [&] { GravaConteudo(ano, arquivos); },
      [] { RenumeraMes({kEmpresa, kAno, 3, TOrdemRenumeracao::Data, 500}); },
      [&](int rodada, bool& interrompida) {
        estacao::TAvisos avisos;
        TConteudo visto;
        ASSERT_NO_THROW(visto = mes());  // the next open
        if (rodada < 0) depois = visto;
        EXPECT_TRUE(estacoes::Restos(QDir::currentPath()).isEmpty())
            << estacoes::Restos(QDir::currentPath()).join(u' ').toStdString();
        const QStringList deste = avisos.textos.filter(aviso);
        interrompida = !deste.isEmpty();
        if (interrompida) {
          ASSERT_EQ(deste.size(), 1) << avisos.textos.join(u'\n').toStdString();
          EXPECT_TRUE(deste[0].startsWith(aviso)) << deste[0].toStdString();
          const bool concluida = deste[0].contains("concluída");
          EXPECT_EQ(visto, concluida ? depois : antes) << deste[0].toStdString();
        } else {
          EXPECT_TRUE(visto == antes || visto == depois) << "a month half renumbered, untold";
        }
      });
}

// Killed midway, the consolidation is undone whole at the next open of the central company.
TEST_P(PosseLivrosCaminho, ConsolidationKilledMidwayIsUndoneAtTheNextOpen) {
  const QString pasta = Pasta(kCentralPosse);
  const TConteudo antes = ConteudoPasta(pasta);
  for (const char* onde : {"Inserindo C.Custos", "Gravando Saldos"}) {
    const pid_t pid = fork();
    if (pid == 0) {
      TConsolidacao c;
      const QString marca = QString::fromUtf8(onde);
      c.Passo = [marca](const QString& texto) {
        if (texto.startsWith(marca)) raise(SIGKILL);
      };
      TOpcoesConsolidacao o;
      o.ItemCentral = kCentralPosse + " - CENTRAL";
      o.MesInicial = 3;
      o.MesFinal = 3;
      QString erro;
      c.Executa(o, erro);
      _exit(0);
    }
    ASSERT_EQ(FimDe(pid), 100 + SIGKILL) << onde;
    EXPECT_TRUE(dbe::HasSwapJournal(pasta)) << onde;
    {
      TZrTable t;  // the next open
      ASSERT_TRUE(AbreArquivo(t, "CGPC", kCentralPosse, kAno, {}, false, false, true));
    }
    EXPECT_FALSE(dbe::HasSwapJournal(pasta)) << onde;
    EXPECT_EQ(ConteudoPasta(pasta), antes) << onde;
  }
}

TEST_F(PosseLivros, ConsolidationCancelledLeavesTheCentralAsItWas) {
  const QString pasta = Pasta(kCentralPosse);
  const TConteudo antes = ConteudoPasta(pasta);
  TConsolidacao c;
  int perguntas = 0;
  c.Cancelada = [&] { return ++perguntas > 3; };
  TOpcoesConsolidacao o;
  o.ItemCentral = kCentralPosse + " - CENTRAL";
  o.MesInicial = 3;
  o.MesFinal = 3;
  QString erro;
  EXPECT_EQ(c.Executa(o, erro), TFimConsolidacao::Cancelada);
  EXPECT_TRUE(erro.contains("ficou como estava")) << erro.toStdString();
  EXPECT_EQ(ConteudoPasta(pasta), antes);
}
