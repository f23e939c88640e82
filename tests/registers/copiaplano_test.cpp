// Copying a chart between companies: a range read back in the destination, the options that
// replace or keep accounts, the checks made before anything is written and the undoing of a
// copy that fails half-way.
#include "registers/copiaplano.h"

#include <QCheckBox>
#include <QComboBox>

#include "core/situacaomes.h"
#include "platform/ui/scoped_responder.h"
#include "registers/copiaplano_form.h"
#include "uikit/kitmaskedits.h"

#include "tests/registers/copiaplano_fixture.h"
#include "uikit/modalminimiser.h"

namespace {

class CopiaTeste : public CopiaPlanoTeste {
 protected:
  void SetUp() override {
    CopiaPlanoTeste::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(plano.LocalizaChave({"1110100001"}));
    plano.Edit();
    plano.FieldByName("CONTA_SPED")->SetAsString("1.01.01.01.01");
    plano.Post();
  }
  QStringList Contas() {
    TZrTable t;
    QStringList l;
    if (!QFile::exists(d.dados + "/0002/2025/CGPC.DBF")) return l;
    EXPECT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
    for (t.First(); !t.Eof(); t.Next()) l << t.FieldByName("CODIGO")->AsString();
    return l;
  }
  TCopiaPlano copia;
};

TEST_F(CopiaTeste, RangeIsCopiedWithStructureAndReadBack) {
  QStringList passos;
  copia.Progresso = [&](const QString& p) { passos << p; };
  QString erro;
  ASSERT_TRUE(copia.Executa(o, erro)) << erro.toStdString();
  EXPECT_EQ(Contas(), QStringList({"1000000000", "1100000000", "1110000000", "1110100000",
                                   "1110100001", "1110100002", "1110200000"}));
  TContextoPlano destino;
  ASSERT_TRUE(TContextoPlano::DaConfiguracao("0002", "2025", destino));
  EXPECT_EQ(destino.Digitos, c.Digitos);
  EXPECT_EQ(destino.Mascara, c.Mascara);
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
  ASSERT_TRUE(t.LocalizaChave({"1110100001"}));
  EXPECT_EQ(t.FieldByName("ACESSO")->AsString(), "001");
  EXPECT_EQ(t.FieldByName("CONTA_SPED")->AsString(), "");  // the referential link stays behind
  EXPECT_EQ(passos.first(), "Copiando configurações do Plano de Contas...");
  EXPECT_TRUE(passos.contains("Copiando Intervalo do Plano de Contas..."));
}

TEST_F(CopiaTeste, ExistingAccountsAreReplacedOnlyWhenAsked) {
  QString erro;
  o.contaFinal = "1110100001";
  ASSERT_TRUE(copia.Executa(o, erro));
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
    ASSERT_TRUE(t.LocalizaChave({"1110100001"}));
    t.Edit();
    t.FieldByName("NOME")->SetAsString("CAIXA DO DESTINO");
    t.Post();
    t.AppendRecord({"1900000000", "", "", "SO NO DESTINO", "S", "01", ""});
  }
  auto nome = [] {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
    EXPECT_TRUE(t.LocalizaChave({"1110100001"}));
    return t.FieldByName("NOME")->AsString();
  };
  o.contaFinal = "1999999999";
  ASSERT_TRUE(copia.Executa(o, erro));
  EXPECT_EQ(nome(), "CAIXA DO DESTINO");
  EXPECT_TRUE(Contas().contains("1110200000"));
  o.sobrepor = true;
  ASSERT_TRUE(copia.Executa(o, erro));
  EXPECT_EQ(nome(), "CAIXA GERAL");
  EXPECT_TRUE(Contas().contains("1900000000"));
  o.excluirIntervalo = true;
  ASSERT_TRUE(copia.Executa(o, erro));
  EXPECT_FALSE(Contas().contains("1900000000"));
}

TEST_F(CopiaTeste, ChecksComeBeforeAnyWrite) {
  // Codes compare as texts; only the check of the range's order reads them as numbers.
  EXPECT_GT(ComparaCodigos("2", "10"), 0);
  EXPECT_TRUE((TIntervaloCodigos{"9999999999999999999", "1999999999999999999"}
                   .InvertidoComoNumeros()));
  EXPECT_FALSE((TIntervaloCodigos{"3", "11"}.InvertidoComoNumeros()));
  Linha("CGCX", {}, {"CONTA"}, {"1110100001"});
  Linha("CGCX", {}, {"CONTA"}, {"2000000000"});
  struct Caso {
    std::function<void(TOpcoesCopiaPlano&)> muda;
    const char* mensagem;
  };
  const Caso casos[] = {
      {[](TOpcoesCopiaPlano& x) { x.empDestino = "0001", x.anoDestino = "2024"; },
       "Empresa origem e destino são as mesmas."},
      {[](TOpcoesCopiaPlano& x) { x.empOrigem.clear(); },
       "Empresa origem ainda não foi selecionada."},
      {[](TOpcoesCopiaPlano& x) { x.contaInicial = "2000000000", x.contaFinal = "19999"; },
       "Conta inicial está maior que conta final."},
      {[](TOpcoesCopiaPlano& x) { x.contaInicial = "3000000000", x.contaFinal = "3999999999"; },
       "Intervalo especificado não retornou nenhuma conta."},
      {[](TOpcoesCopiaPlano& x) { x.contaInicial = "_._._.__._____"; },
       "Informe o intervalo de contas a ser copiado."},
      // Typed short, "2" is the code 2000000000 of this chart: after 1999999999.
      {[](TOpcoesCopiaPlano& x) { x.contaInicial = "2", x.contaFinal = "1999999999"; },
       "Conta inicial está maior que conta final."},
      {[](TOpcoesCopiaPlano& x) { x.livroCaixa = true; },
       "O Livro Caixa possui contas que não estão\rno plano de contas ou no intervalo de\rcontas "
       "que foi copiado!"},
      {[](TOpcoesCopiaPlano& x) { x.movimento = true, x.mesInicial = 5, x.mesFinal = 2; },
       "Mês inicial está maior que mês final."},
  };
  for (const Caso& k : casos) {
    TOpcoesCopiaPlano x = o;
    k.muda(x);
    QString erro;
    EXPECT_FALSE(copia.Executa(x, erro));
    EXPECT_EQ(erro, k.mensagem);
  }
  // A damaged origin table is named, not reported in the engine's words.
  {
    QFile cx(d.dados + "/0001/2024/CGCX.DBF");
    ASSERT_TRUE(cx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cx.write("damaged");
  }
  TOpcoesCopiaPlano x = o;
  x.livroCaixa = true;
  QString campo;
  EXPECT_EQ(copia.Verifica(x, &campo), "A tabela CGCX origem está corrompida!");
  EXPECT_EQ(campo, "tabela");
  // Nothing reached the destination.
  EXPECT_FALSE(QFile::exists(d.dados + "/0002/2025/CGCF.DBF"));
  EXPECT_FALSE(QFile::exists(d.dados + "/0002/2025/CGPC.DBF"));
}

TEST_F(CopiaTeste, AFailedCopyLeavesTheDestinationAsItWas) {
  Linha("CGLA", "03", {"LANC", "DEB", "CRED", "VALOR"}, {"00001", "1110100001", "2000000000", "5"});
  QString erro;
  o.movimento = true;
  EXPECT_FALSE(copia.Executa(o, erro));
  EXPECT_EQ(erro, "A exportação do movimento mensal não está disponível nesta instalação.");

  std::vector<int> meses;
  DefineReconstrucaoMes([&](const QString& emp, const QString& ano, int mes, QString& e) {
    meses.push_back(mes);
    // The reprocessing marks its month in CGLM before it writes: the undoing takes it back.
    EXPECT_TRUE(MarcaMesReprocessar(emp, ano, mes));
    e = "Falha ao reconstruir os saldos.";
    return mes != 3;
  });
  o.mesInicial = 3;
  o.mesFinal = 3;
  EXPECT_FALSE(copia.Executa(o, erro));
  EXPECT_EQ(erro,
            "Falha ao reconstruir os saldos.\rNenhuma alteração foi mantida na empresa "
            "destino.");
  EXPECT_EQ(meses, std::vector<int>{3});
  EXPECT_TRUE(Contas().isEmpty());
  EXPECT_FALSE(QFile::exists(d.dados + "/0002/2025/CGLA03.DBF"));
  EXPECT_FALSE(MesPrecisaReprocessar("0002", "2025", 3));

  // A month with entries in the destination refuses the movement before anything is written.
  DefineReconstrucaoMes([](const QString&, const QString&, int, QString&) { return true; });
  ASSERT_TRUE(copia.Executa(o, erro)) << erro.toStdString();
  {
    TZrTable la;
    ASSERT_TRUE(AbreArquivo(la, "CGLA", "0002", "2025", "03", false, false, true));
    EXPECT_EQ(la.RecordCount(), 1);
  }
  EXPECT_FALSE(copia.Executa(o, erro));
  EXPECT_TRUE(erro.startsWith("Por medidas de segurança"));
  DefineReconstrucaoMes({});
}

// Rebuilding a copied month reads the destination's standard histories and cost centres:
// they are there, copied, before the first month is rebuilt.
TEST_F(CopiaTeste, CopiedMonthsAreRebuiltWithTheCopiedHistoriesAndCostCentres) {
  {
    TZrTable hp;
    ASSERT_TRUE(AbreArquivo(hp, "CGHP", "0001", "", "", false, false, true));
    hp.Append();
    hp.FieldByName("CODIGO")->SetAsString("00012");
    hp.FieldByName("NOME")->SetAsString("PAGTO CONFORME NF");
    hp.Post();
  }
  Linha("CGCC", "", {"CODIGO", "NOME"}, {"0001", "VENDAS"});
  Linha("CGLA", "03", {"LANC", "DEB", "CRED", "VALOR", "CODHIST", "HIST"},
        {"00001", "1110100001", "1110100002", "5", "00012", "NF 12"});
  std::vector<std::pair<int, int>> vistos;  // (histories, cost centres) at each rebuild
  DefineReconstrucaoMes([&](const QString& emp, const QString& ano, int, QString&) {
    auto linhas = [](TZrTable& t) { return t.Active() ? int(t.RecordCount()) : -1; };
    TZrTable hp, cc;
    AbreArquivo(hp, "CGHP", emp, "", "", false, false, true);
    AbreArquivo(cc, "CGCC", emp, ano, "", false, false, true);
    vistos.push_back({linhas(hp), linhas(cc)});
    return true;
  });
  o.movimento = o.historicos = o.centros = true;
  o.mesInicial = o.mesFinal = 3;
  QString erro;
  const bool copiou = copia.Executa(o, erro);
  DefineReconstrucaoMes({});
  ASSERT_TRUE(copiou) << erro.toStdString();
  EXPECT_EQ(vistos, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// A table of the destination open in another window of this program: a failed copy's undo
// would swap its file under that window, whose next post would be lost. Refused first.
TEST_F(CopiaTeste, AnotherWindowWithTheDestinationOpenRefusesTheCopy) {
  {
    TZrTable janela;
    ASSERT_TRUE(AbreArquivo(janela, "CGCF", "0002", "2025", "", false, false, true));
    QString erro;
    EXPECT_FALSE(copia.Executa(o, erro));
    EXPECT_TRUE(erro.contains("abertos em outra janela") && erro.contains("CGCF.DBF"))
        << erro.toStdString();
    EXPECT_TRUE(Contas().isEmpty());
  }
  QString erro;
  EXPECT_TRUE(copia.Executa(o, erro)) << erro.toStdString();
  EXPECT_FALSE(Contas().isEmpty());
}

TEST_F(CopiaTeste, DialogFillsTheRangeKeepsItsOptionRulesAndCopies) {
  platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  QDir().mkpath(d.dados + "/0002/2025");
  TfrmCopiaPlanoCon f;
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(f.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  ASSERT_EQ(f.cboEmpOrigem->count(), 2);
  f.cboEmpOrigem->setCurrentIndex(0);
  f.cboAnoOrigem->setCurrentText("2024");
  EXPECT_EQ(f.Opcoes().contaInicial, "1.0.0.00.00000");
  EXPECT_EQ(f.Opcoes().contaFinal, "2.0.0.00.00000");
  f.chkSobrepor->setChecked(true);
  f.chkExcluir->setChecked(true);
  EXPECT_FALSE(f.chkSobrepor->isChecked());
  EXPECT_FALSE(f.chkSobrepor->isEnabled());
  f.chkDLPA->setChecked(true);
  EXPECT_TRUE(f.chkHistoricos->isChecked());
  EXPECT_FALSE(f.chkHistoricos->isEnabled());
  f.chkMovimento->setChecked(true);
  EXPECT_EQ(f.Opcoes().mesFinal, 12);
  f.chkMovimento->setChecked(false);
  r.Expect(platform::ui::mrOk).WithText("Empresa destino ainda não foi selecionada.");
  f.bbtnOkClick();
  f.cboEmpDestino->setCurrentIndex(1);
  EXPECT_EQ(f.cboAnoDestino->currentText(), "2025");
  r.Expect(platform::ui::mrYes).WithCaption("Atenção!");
  r.Expect(platform::ui::mrOk)
      .WithText("O Plano de Contas e suas configurações foram copiados com sucesso !");
  f.bbtnOkClick();
  EXPECT_EQ(Contas().size(), 8);
}

}  // namespace
