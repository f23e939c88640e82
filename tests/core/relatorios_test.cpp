// The report entry: the print dialog or the preview with the condensed flag and the printer
// lists, the margins it sets, the refusal without printers; and the printer font table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>

#include "core/excecoes.h"
#include "core/relatorios.h"
#include "platform/print/printers.h"
#include "platform/report/report.h"
#include "platform/report/ritems.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/previewprovider.h"
#include "reporting/printdlg.h"
#include "tests/common/cups_probe.h"

namespace {

using namespace platform::ui;

const QChar LF(10), BS(8);

TEST(EntradaFontesImpressora, ThreePasses) {
  const struct {
    const char* impressora;
    QStringList fontes;
    QString esperado;
  } casos[] = {
      {"Epson LX-300",
       {"Draft 10cpi", "Draft 12cpi", "Draft 17cpi"},
       QString("0") + LF + "Draft 12cpi" + BS + "Draft 17cpi"},
      // No draft fonts: the 17 font's family (text before "17") with a 12 font.
      {"Epson LX-300",
       {"Roman 10cpi", "Roman 12cpi", "Roman 17cpi", "Sans Serif 12cpi"},
       QString("0") + LF + "Roman 12cpi" + BS + "Roman 17cpi"},
      // The last 12 font of the family wins in pass 2.
      {"Matricial",
       {"Roman 17cpi", "Roman 12cpi", "Roman 12cpi bold"},
       QString("0") + LF + "Roman 12cpi bold" + BS + "Roman 17cpi"},
      // One draft name can hold both.
      {"Matricial", {"Draft 12/17"}, QString("0") + LF + "Draft 12/17" + BS + "Draft 12/17"},
      // Only one of the two: the other stays empty.
      {"Matricial", {"Courier 10", "Courier 12"}, QString("0") + LF + "Courier 12" + BS},
      {"Matricial", {"17cpi"}, QString("0") + LF + BS + "17cpi"},  // empty prefix matches nothing
      {"Matricial", {"Courier 10"}, QString("0") + LF},
      {"Matricial", {}, QString("0") + LF},
      {"HP LaserJet 4", {"Draft 12cpi", "Draft 17cpi"}, QString("0") + LF},
  };
  for (const auto& c : casos)
    EXPECT_EQ(EntradaFontesImpressora(0, c.impressora, c.fontes), c.esperado)
        << c.impressora << " " << c.fontes.join(",").toStdString();
  EXPECT_EQ(EntradaFontesImpressora(12, "x", {}), QString("12") + LF);
}

TEST(CarregaFontesImpressoras, OneEntryPerPrinterInOrder) {
  CarregaFontesImpressoras();
  ASSERT_EQ(NomesImpressoras.size(), TabelaFontesImpressoras.size());
  for (int i = 0; i < TabelaFontesImpressoras.size(); ++i)
    EXPECT_TRUE(TabelaFontesImpressoras[i].startsWith(QString::number(i) + LF));
}

TEST(CarregaFontesImpressoras, TheRawCaptureQueueIsOfferedQuickMode) {
  if (!CupsQueueReady(kRawQueue)) GTEST_SKIP() << "no CUPS capture queue";
  CarregaFontesImpressoras();
  const int i = int(NomesImpressoras.indexOf(kRawQueue));
  ASSERT_GE(i, 0);
  EXPECT_EQ(TabelaFontesImpressoras[i], QString::number(i) + LF + "Draft 12cpi" + BS + "Draft 17cpi");
  TReport relatorio;
  for (bool condensado : {false, true}) {
    SCOPED_TRACE(condensado);
    TfrmZRPrintdlg dlg(nullptr, &TabelaFontesImpressoras, &NomesImpressoras, false, condensado, 0,
                       0, i, 1, false, &relatorio, nullptr);
    EXPECT_EQ(dlg.PrinterIndex(), i);
    EXPECT_TRUE(dlg.RBRapido->isEnabled());  // "&Rápido" is offered for the dot-matrix queue
  }
  NomesImpressoras.clear();
  TabelaFontesImpressoras.clear();
}

// Records what the preview would show and closes at once.
class PreviewGravado : public TRptPreviewInterface {
 public:
  explicit PreviewGravado(QStringList* vistos) : vistos_(vistos) {}
  QWidget* Show(TPageSet& set, TReport* r) override { return ShowModal(set, r); }
  QWidget* ShowModal(TPageSet&, TReport* r) override {
    *vistos_ << QString("%1|%2|%3|%4")
                    .arg(r ? r->Title : QString())
                    .arg(PreviewCondensado)
                    .arg(PreviewNomesImpressoras ? PreviewNomesImpressoras->join(",") : "-")
                    .arg(PreviewFontesImpressoras ? PreviewFontesImpressoras->size() : -1);
    return new QWidget;  // never shown: the preview call frees it at once
  }

 private:
  QStringList* vistos_;
};

class ProcessaPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContaImpressoras = [] { return 1; };
    NomesImpressoras = {"Matricial"};
    TabelaFontesImpressoras = {QString("0") + LF + "Draft 12cpi" + BS + "Draft 17cpi"};
    RegisterPreviewInterface(std::make_unique<PreviewGravado>(&vistos));
    relatorio.Title = "Balancete";
    TRBand* titulo = relatorio.AddBand(TRBandType::Title, "titulo");
    titulo->Height = 50;
    auto* lbl = titulo->Add<TRLabel>("lblTitulo");
    lbl->Caption = "BALANCETE";
    lbl->Width = 500;
    lbl->Height = 40;
  }
  void TearDown() override {
    RegisterPreviewInterface(nullptr);
    ContaImpressoras = [] { return 0; };
    NomesImpressoras.clear();
    TabelaFontesImpressoras.clear();
    ImprimeCondensado = false;
  }
  QStringList vistos;
  TReport relatorio;
};

TEST_F(ProcessaPreviewTest, DialogGetsTheReportAndTheCondensedFlag) {
  for (int resposta : {TfrmZRPrintdlg::mrCancelar, TfrmZRPrintdlg::mrVisualizar}) {
    SCOPED_TRACE(resposta);
    vistos.clear();
    ImprimeCondensado = true;
    relatorio.Page.TopMargin = relatorio.Page.BottomMargin = 0;
    ScopedResponder answers;
    answers.ExpectDialog([&](QDialog& d) {
      auto* dlg = qobject_cast<TfrmZRPrintdlg*>(&d);
      EXPECT_NE(dlg, nullptr);
      if (!dlg) return 0;
      EXPECT_TRUE(dlg->CondensedChosen());
      EXPECT_EQ(dlg->PrintMode(), 0);
      EXPECT_EQ(dlg->Copies(), 1);
      EXPECT_TRUE(dlg->btnpreview->isVisibleTo(dlg));
      return resposta;
    });
    ProcessaPreview(nullptr, relatorio, false);
    EXPECT_FALSE(ImprimeCondensado);
    EXPECT_EQ(relatorio.Page.TopMargin, 100);  // 10 mm
    EXPECT_EQ(relatorio.Page.BottomMargin, 150);
    EXPECT_EQ(relatorio.Page.Paper, TPaperSize::Default);
    if (resposta == TfrmZRPrintdlg::mrCancelar) {
      EXPECT_TRUE(vistos.isEmpty());
    } else {
      EXPECT_EQ(vistos, QStringList({"Balancete|1|Matricial|1"}));
    }
  }
}

TEST_F(ProcessaPreviewTest, AutoPreviewOpensThePreviewWithoutTheDialog) {
  ImprimeCondensado = true;
  AutoVisualizarRelatorios = true;
  ErroOcorrido = true;  // an earlier error is not the preview's
  {
    ScopedResponder answers;  // no box
    ProcessaPreview(relatorio);
  }
  EXPECT_EQ(vistos, QStringList({"Balancete|1|Matricial|1"}));
  EXPECT_FALSE(ImprimeCondensado);
  EXPECT_FALSE(ErroOcorrido);
}

TEST_F(ProcessaPreviewTest, WithoutPrintersNothingIsShown) {
  ContaImpressoras = [] { return 0; };
  ImprimeCondensado = true;
  {
    ScopedResponder answers;
    answers.Expect(mrOk)
        .WithCaption("Atenção !")
        .WithText(QStringLiteral("Não há impressora instalada !\rÉ necessário instalar pelo menos "
                                 "um driver de impressora."));
    ProcessaPreview(nullptr, relatorio, true);
  }
  EXPECT_TRUE(vistos.isEmpty());
  EXPECT_FALSE(ImprimeCondensado);  // not carried to the next report
}

}  // namespace
