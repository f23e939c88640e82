// The month worksheet: one A4 page of 37 ruled rows under the company's head, the column
// headings on the first row only.
#include "journal/planilha.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <map>

#include "platform/report/renderer.h"
#include "platform/report/report.h"

namespace {

TEST(Planilha, OnePageOf37RowsHeadingsOnTheFirst) {
  TfrmLancamentosContabeisPlan p;
  p.lblEmp = "EMPRESA: 0001 - EMPRESA TESTE LTDA";
  p.lblCNPJ_IE = "CNPJ: 12.345.678/0001-90  I.E.: ISENTA";
  p.lblData = "Marco de 2025";
  std::vector<int> progresso;
  p.Progresso = [&](int pct) { progresso.push_back(pct); };
  std::unique_ptr<TReport> r = p.Relatorio();
  EXPECT_EQ(r->Title, "PLANILHA DE LANÇAMENTOS CONTÁBEIS");
  EXPECT_EQ(r->Page.Paper, TPaperSize::A4);
  EXPECT_EQ(r->Page.Orientation, TPageOrientation::Portrait);
  EXPECT_EQ(r->Page.TopMargin, 100);
  EXPECT_EQ(r->Page.LeftMargin, 80);
  for (int vez = 0; vez < 2; ++vez) {  // every run starts afresh
    SCOPED_TRACE(vez);
    progresso.clear();
    TPageSet& pags = r->Prepare();
    ASSERT_EQ(pags.PageCount(), 1);
    std::map<QString, QStringList> textos;
    int linhas = 0;
    for (const TPageItem& i : pags.Page(0).Items) {
      if (i.Kind == TPageItemKind::Text) textos[i.Source] << i.Text;
      if (i.Source == "shpTopo") ++linhas;
    }
    EXPECT_EQ(linhas, TfrmLancamentosContabeisPlan::kLinhas);
    EXPECT_EQ(textos["lblTitulo"], QStringList{"PLANILHA DE LANÇAMENTOS CONTÁBEIS"});
    EXPECT_EQ(textos["lblEmp"], QStringList{p.lblEmp});
    EXPECT_EQ(textos["lblCNPJ_IE"], QStringList{p.lblCNPJ_IE});
    EXPECT_EQ(textos["lblData"], QStringList{"Marco de 2025"});
    // Empty cells print no text: each heading once, on the first row.
    const std::pair<const char*, const char*> cabecalhos[] = {
        {"lblDia", "Dia"},
        {"lblDeb", "Débito"},
        {"lblCre", "Crédito"},
        {"lblHis", "C. Hist."},
        {"lblCom", "Complemento do Histórico"},
        {"lblVal", "Valor"}};
    for (const auto& [celula, titulo] : cabecalhos) {
      const QStringList t = textos[celula];
      ASSERT_FALSE(t.isEmpty()) << celula;
      EXPECT_EQ(t.first(), QString::fromUtf8(titulo)) << celula;
      EXPECT_EQ(t.count(QString::fromUtf8(titulo)), 1) << celula;
    }
    ASSERT_EQ(progresso.size(), 37u);
    EXPECT_EQ(progresso.front(), 100 / 37);
    EXPECT_EQ(progresso.back(), 100);
  }
  // With ORB_CAPTURA naming a folder, saves the page as it prints.
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (!pasta.isEmpty()) RenderPageImage(*r->PageSet(), 0, 60).save(pasta + "/planilha.png");
}

}  // namespace
