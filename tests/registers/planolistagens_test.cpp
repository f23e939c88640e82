// The chart's listings through the report entry: the preview's pages exported to PDF and read
// back by pdftotext, and the rules of the lines.
#include "registers/planolistagens.h"

#include <QProcess>
#include <QSpinBox>

#include "core/relatorios.h"
#include "platform/report/exportfilter.h"
#include "platform/ui/scoped_responder.h"
#include "registers/planolistagens_form.h"
#include "registers/planorel.h"
#include "reporting/pdffilter.h"
#include "reporting/previewprovider.h"
#include "tests/common/preview_pdf.h"
#include "tests/registers/plano_fixture.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

// The preview exports what it is shown to a PDF file and closes.
class ListagensTeste : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
    PlanoPequeno();
    Conta("1110200001", "BANCO A", "A", "012", "");
    Conta("2100000000", "CIRCULANTE", "S");
    pdf = d.estacao + "/lista.pdf";
    anterior = RegisterPreviewInterface(std::make_unique<TPreviewPdf>(pdf));
    impressoras = ContaImpressoras;
    ContaImpressoras = [] { return 1; };
    AutoVisualizarRelatorios = true;
  }
  void TearDown() override {
    if (anterior) RegisterPreviewInterface(std::move(anterior));
    if (impressoras) ContaImpressoras = impressoras;
    PlanoTeste::TearDown();
  }
  QString pdf;
  std::unique_ptr<TRptPreviewInterface> anterior;
  std::function<int()> impressoras;
};

TEST_F(ListagensTeste, GeneralListingLinesAndPageNumbers) {
  TOpcoesPlanoRel o;
  o.data = QDate(2024, 3, 31);
  o.paginaInicial = 1;
  auto l = ListagemPlanoGeral(c, plano, nullptr, nullptr, o);
  ASSERT_EQ(l->linhas.size(), 10u);
  std::vector<bool> brancos;
  for (const auto& k : l->linhas) brancos.push_back(k.branco);
  // Level-1 accounts get a blank line above them (the very first never prints one).
  EXPECT_EQ(brancos, (std::vector<bool>{true, false, false, false, false, false, false, false, true,
                                        false}));
  o.saltoPorGrupo = true;
  EXPECT_TRUE(ListagemPlanoGeral(c, plano, nullptr, nullptr, o)->linhas[3].branco);
  o.contaInicial = "1110100000";
  o.contaFinal = "1110200001";
  o.saltoPorGrupo = false;
  l = ListagemPlanoGeral(c, plano, nullptr, nullptr, o);
  ASSERT_EQ(l->linhas.size(), 5u);
  EXPECT_EQ(l->linhas[4].textos, QStringList({"1.1.1.02.00001", "012", "5", "A", "    BANCO A"}));
}

TEST_F(ListagensTeste, AuxiliaryChartBelowAnAccountOfTheLevelBefore) {
  EXPECT_EQ(VerificaContaAuxiliar(c, plano, ""), "Nenhuma conta foi informada.");
  EXPECT_EQ(VerificaContaAuxiliar(c, plano, "1120100000"),
            "Conta informada não existe no plano de contas.");
  EXPECT_EQ(VerificaContaAuxiliar(c, plano, "1110000000"),
            "Conta informada não é uma conta de penultimo grau. Relatório não poderá ser "
            "impresso.");
  EXPECT_EQ(VerificaContaAuxiliar(c, plano, "1110100000"), "");
  auto l = ListagemPlanoAuxiliar(c, plano, "1110100000", true);
  ASSERT_EQ(l->linhas.size(), 2u);
  EXPECT_EQ(l->linhas[0].textos[3], "CAIXA GERAL");
  EXPECT_EQ(l->linhas[1].textos[0], "1.1.1.01.00002");
  l = ListagemPlanoAuxiliar(c, plano, "1110200000", false);
  ASSERT_EQ(l->linhas.size(), 1u);
  EXPECT_EQ(l->linhas[0].textos[1], "012.00000");

  ScopedResponder r(FalhaMensagem);
  TfrmPlanoCERelAux dlg(c, &plano);
  dlg.medtConta->SetText("1110000000");
  r.Expect(mrOk).WithCaption("Atenção !");
  EXPECT_FALSE(dlg.bbtnOkClick());
  dlg.medtConta->SetText("1110100000");
  ASSERT_TRUE(dlg.bbtnOkClick());
  EXPECT_EQ(plano.FieldByName("CODIGO")->AsString(), "1110100000");
  const QString texto = PdfTexto(pdf);
  EXPECT_TRUE(texto.contains("PLANO AUXILIAR DA CONTA : 1.1.1.01.00000 - CAIXA"))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains("CLASSIFICACAO : CODIGO DA CONTA"));
  EXPECT_TRUE(texto.contains("1.1.1.01.00002"));
  EXPECT_TRUE(texto.contains("ANALITICA"));
}

TEST(RegraTracejada, CutOnlyWhenExportedOtherThanAsText) {
  EXPECT_EQ(RegraTracejada(130, false, {}).size(), 130);
  EXPECT_EQ(RegraTracejada(130, true, "Filtro PDF").size(), 114);
  EXPECT_EQ(RegraTracejada(130, true, "Text file").size(), 130);
}

}  // namespace
