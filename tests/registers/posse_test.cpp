// Deleting a company and copying a chart into one against other stations (forked processes)
// and against a process killed midway.
#include <gtest/gtest.h>
#include <signal.h>

#include "core/recuperacao.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/swaprecovery.h"
#include "platform/ui/message_service.h"
#include "registers/copiaplano.h"
#include "registers/empresas.h"
#include "tests/common/outra_estacao.h"
#include "tests/common/posse_estacao.h"
#include "tests/platform/dbe/otherstation.h"
#include "tests/registers/copiaplano_fixture.h"

using namespace posse_teste;

namespace {

class PosseEmpresa : public CopiaPlanoTeste {
 protected:
  void SetUp() override {
    CopiaPlanoTeste::SetUp();
    if (IsSkipped()) return;
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
    t.AppendRecord({"1900000000", "", "", "SO NO DESTINO", "S", "01", ""});
  }
  void TearDown() override {
    dbe::folderhold_internal::AfterTake = nullptr;
    CopiaPlanoTeste::TearDown();
  }
  QString Pasta() const { return d.dados + "/0002"; }
  QString PastaAno() const { return d.dados + "/0002/2025"; }
  bool Cadastrada() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    return t.Locate("CODIGO", "0002", {});
  }

  struct TOperacao {
    const char* nome;
    std::function<QString()> executa;  // empty: done; else what it told
  };
  std::vector<TOperacao> Operacoes() {
    return {
        {"cópia do plano",
         [this] {
           TCopiaPlano copia;
           QString erro;
           return copia.Executa(o, erro) ? QString() : erro;
         }},
        {"exclusão da empresa",  // last: the company goes
         [this] {
           TZrTable t;
           EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
           EXPECT_TRUE(t.Locate("CODIGO", "0002", {}));
           const TExclusaoEmpresa r =
               ExcluiEmpresa(t, DiretorioGeral, DiretorioDados,
                             [](const QString& p) { return QDir(p).removeRecursively(); });
           return r.resultado == TResultadoExclusao::Excluida ? QString() : r.mensagem;
         }},
    };
  }
};

}  // namespace

TEST_F(PosseEmpresa, AnotherStationWithATableOpenRefusesTheOperationAndNothingChanges) {
  for (const TOperacao& op : Operacoes()) {
    const TConteudo antes = ConteudoPasta(Pasta());
    {
      dbe::TOtherStation outra(PastaAno(), "CGPC.DBF");
      ASSERT_TRUE(outra.Ok()) << op.nome;
      const QString dito = op.executa();
      EXPECT_TRUE(dito.contains("em uso em outra estação") && dito.contains("CGPC.DBF"))
          << op.nome << ": " << dito.toStdString();
      EXPECT_EQ(ConteudoPasta(Pasta()), antes) << op.nome;
      EXPECT_TRUE(Cadastrada()) << op.nome;
      EXPECT_TRUE(outra.Leave());
    }
    EXPECT_EQ(op.executa(), QString()) << op.nome;
  }
  EXPECT_FALSE(QDir(Pasta()).exists());
  EXPECT_FALSE(Cadastrada());
}

TEST_F(PosseEmpresa, AStationOpeningTheCompanyMidwayIsKeptOut) {
  for (const TOperacao& op : Operacoes()) {
    ExpectStationsKeptOut(PastaAno(), "CGPC.DBF", op.executa, op.nome);
  }
  // The deleted company's station finds no table where the company was.
  EXPECT_NE(TentaAbrir(PastaAno(), "CGPC.DBF"), 0);
}

// The boxes shown while it is installed.
class TAvisosCopia : public platform::ui::Responder {
 public:
  TAvisosCopia() : anterior_(platform::ui::SetResponder(this)) {}
  ~TAvisosCopia() override { platform::ui::SetResponder(anterior_); }
  TAvisosCopia(const TAvisosCopia&) = delete;
  TAvisosCopia& operator=(const TAvisosCopia&) = delete;
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    textos << r.text;
    return {platform::ui::mrOk, {}};
  }
  QStringList textos;

 private:
  platform::ui::Responder* anterior_;
};

// A copy killed midway is undone at the next open of the destination: no half copy, nothing
// of the run left, and the user told which run was undone.
TEST_F(PosseEmpresa, ChartCopyKilledMidwayIsUndoneAtTheNextOpen) {
  InstalaAvisoTrocas();
  struct TSemAviso {
    ~TSemAviso() { dbe::SetSwapRecoveredHandler(nullptr); }
  } semAviso;
  TAvisosCopia avisos;
  const TConteudo antes = ConteudoPasta(Pasta());
  const pid_t pid = fork();
  if (pid == 0) {
    TCopiaPlano copia;
    copia.Progresso = [](const QString& p) {
      if (p.startsWith("Copiando Intervalo")) raise(SIGKILL);
    };
    QString erro;
    copia.Executa(o, erro);
    _exit(0);
  }
  ASSERT_EQ(FimDe(pid), 100 + SIGKILL);
  EXPECT_TRUE(dbe::HasSwapJournal(Pasta()));
  {
    TZrTable t;  // the next open
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
    EXPECT_EQ(t.RecordCount(), 1);
  }
  EXPECT_FALSE(dbe::HasSwapJournal(Pasta()));
  EXPECT_EQ(ConteudoPasta(Pasta()), antes);
  EXPECT_TRUE(estacoes::Restos(Pasta()).isEmpty()) << estacoes::Restos(Pasta()).join(' ').toStdString();
  ASSERT_EQ(avisos.textos.size(), 1) << avisos.textos.join('\n').toStdString();
  EXPECT_TRUE(avisos.textos[0].startsWith("A cópia do plano de contas de outra estação na empresa "
                                          "0002, exercício 2025, foi interrompida antes de terminar."))
      << avisos.textos[0].toStdString();
  EXPECT_TRUE(avisos.textos[0].contains("desfeito")) << avisos.textos[0].toStdString();
}
