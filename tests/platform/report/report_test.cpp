#include "platform/report/report.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace {

// A ledger with three levels of groups (year, month forcing a new page, first digit of the
// account as a zero-height break detector with a child caption), a sub-detail of notes per
// entry, child bands, sums that reset after printing, a suppressed band, a rewritten item,
// a memo that grows, page numbers in the page footer. Pages are 1000 high with margins of
// 100 and a 50 page footer: bodies end at 850.
class LedgerReport : public ::testing::Test {
 protected:
  void SetUp() override {
    entries = MakeEntries({
        {"2025", "01", "11", "a", 10.0, ""},
        {"2025", "01", "12", "troca", 20.0, ""},
        {"2025", "01", "21", "OCULTO", 5.0, ""},
        {"2025", "02", "11", "b", 1.0, "l1\nl2\nl3"},
        {"2025", "02", "11", "c", 2.0, ""},
        {"2026", "02", "31", "d", 100.0, ""},
    });
    notes = std::make_unique<TListDataSet>();
    notes->SetName(QStringLiteral("qryNotas"));
    notes->FieldDefs().Add(QStringLiteral("CONTA"), ftString, 5);
    notes->FieldDefs().Add(QStringLiteral("NOTA"), ftString, 20);
    notes->Open();
    notes->AppendRecord({"12", "nota 1"});
    notes->AppendRecord({"12", "nota 2"});
    notes->OnFilterRecord = [this](TDataSet& ds, bool& accept) {
      accept = ds.FieldByName(QStringLiteral("CONTA"))->AsString() ==
               entries->FieldByName(QStringLiteral("CONTA"))->AsString();
    };
    notes->SetFiltered(true);

    r.Title = QStringLiteral("Razão");
    r.Page.Paper = TPaperSize::Custom;
    r.Page.CustomWidth = 2000;
    r.Page.CustomHeight = 1000;
    r.Page.LeftMargin = r.Page.TopMargin = r.Page.RightMargin = r.Page.BottomMargin = 100;
    r.DataSet = entries.get();

    TRBand* ph = r.AddBand(TRBandType::PageHeader, QStringLiteral("ph"));
    ph->Height = 60;
    auto* pg = ph->Add<TRSysData>(QStringLiteral("pgNum"));
    pg->Text = QStringLiteral("Página ");
    pg->Width = 500;
    pg->Height = 40;
    TRBand* title = r.AddBand(TRBandType::Title, QStringLiteral("title"));
    title->Height = 40;
    Label(title, QStringLiteral("lblTitle"), QStringLiteral("RAZÃO"));
    TRBand* col = r.AddBand(TRBandType::ColumnHeader, QStringLiteral("col"));
    col->Height = 40;
    Label(col, QStringLiteral("lblCol"), QStringLiteral("HISTÓRICO"));

    gAno = r.AddGroup(QStringLiteral("gAno"), QStringLiteral("ANO"));
    gAno->Height = 40;
    gAno->ReprintOnNewPage = true;
    Expr(gAno, QStringLiteral("xAno"), QStringLiteral("'Ano ' + ANO"));
    gMes = r.AddGroup(QStringLiteral("gMes"), QStringLiteral("qryLanc.MES"));
    gMes->Height = 40;
    gMes->ForceNewPage = true;
    Expr(gMes, QStringLiteral("xMes"), QStringLiteral("'Mês ' + MES"));
    gGrau = r.AddGroup(QStringLiteral("gGrau"), QStringLiteral("COPY(CONTA,1,1)"));
    gGrau->Height = 0;  // break detector
    TRChildBand* cGrau = r.AddChild(gGrau, QStringLiteral("cGrau"));
    cGrau->Height = 40;
    Expr(cGrau, QStringLiteral("xGrau"), QStringLiteral("'Grupo ' + COPY(CONTA,1,1)"));

    detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
    detail->Height = 40;
    auto* hist = detail->Add<TRDBText>(QStringLiteral("dbHist"));
    hist->DataSet = entries.get();
    hist->DataField = QStringLiteral("HIST");
    hist->Width = 800;
    hist->Height = 40;
    hist->OnPrint = [](TRTextItem&, QString& text) {
      if (text == u"troca") text = QStringLiteral("TROCADO");
    };
    auto* valor = detail->Add<TRDBText>(QStringLiteral("dbValor"));
    valor->DataSet = entries.get();
    valor->DataField = QStringLiteral("VALOR");
    valor->Mask = QStringLiteral("#,##0.00");
    valor->Left = 1000;
    valor->Width = 400;
    valor->Height = 40;
    valor->Alignment = TTextAlign::Right;
    detail->BeforePrint = [this](TRBand&, bool& print) {
      print = entries->FieldByName(QStringLiteral("HIST"))->AsString() != u"OCULTO";
    };
    TRChildBand* cObs = r.AddChild(detail, QStringLiteral("cObs"));
    cObs->Height = 10;
    memo = cObs->Add<TRMemo>(QStringLiteral("mObs"));
    memo->Left = 100;
    memo->Width = 1500;
    memo->Height = 10;
    cObs->BeforePrint = [this](TRBand&, bool& print) {
      const QString obs = entries->FieldByName(QStringLiteral("OBS"))->AsString();
      print = !obs.isEmpty();
      memo->Lines = obs.split(QLatin1Char('\n'));
    };

    TRSubDetail* sd = r.AddSubDetail(QStringLiteral("sdNotas"), notes.get());
    sd->Height = 30;
    auto* nota = sd->Add<TRDBText>(QStringLiteral("dbNota"));
    nota->DataSet = notes.get();
    nota->DataField = QStringLiteral("NOTA");
    nota->Left = 200;
    nota->Width = 600;
    nota->Height = 30;
    sd->HeaderBand = r.AddBand(TRBandType::GroupHeader, QStringLiteral("sdHead"));
    sd->HeaderBand->Height = 30;
    Label(sd->HeaderBand, QStringLiteral("lblNotas"), QStringLiteral("Notas:"));
    sd->FooterBand = r.AddBand(TRBandType::GroupFooter, QStringLiteral("sdFoot"));
    sd->FooterBand->Height = 30;
    Expr(sd->FooterBand, QStringLiteral("xNotas"), QStringLiteral("COUNT()"))->Master = sd;

    TRBand* fMes = r.AddBand(TRBandType::GroupFooter, QStringLiteral("fMes"));
    fMes->Height = 40;
    Expr(fMes, QStringLiteral("xSomaMes"), QStringLiteral("SUM(VALOR)"), true);
    gMes->FooterBand = fMes;
    TRBand* fAno = r.AddBand(TRBandType::GroupFooter, QStringLiteral("fAno"));
    fAno->Height = 40;
    Expr(fAno, QStringLiteral("xSomaAno"), QStringLiteral("SUM(VALOR)"), true);
    gAno->FooterBand = fAno;

    TRBand* summary = r.AddBand(TRBandType::Summary, QStringLiteral("summary"));
    summary->Height = 40;
    Expr(summary, QStringLiteral("xTotal"), QStringLiteral("SUM(VALOR)"));
    TRBand* pf = r.AddBand(TRBandType::PageFooter, QStringLiteral("pf"));
    pf->Height = 50;
    auto* pfNum = pf->Add<TRSysData>(QStringLiteral("pfNum"));
    pfNum->Text = QStringLiteral("fl. ");
    pfNum->Width = 300;
    pfNum->Height = 40;
  }

  TRLabel* Label(TRBand* band, const QString& name, const QString& caption) {
    auto* label = band->Add<TRLabel>(name);
    label->Caption = caption;
    label->Width = 800;
    label->Height = band->Height;
    return label;
  }
  TRExpr* Expr(TRBand* band, const QString& name, const QString& text, bool reset = false) {
    auto* expr = band->Add<TRExpr>(name);
    expr->SetExpression(text);
    expr->ResetAfterPrint = reset;
    expr->Width = 800;
    expr->Height = band->Height;
    return expr;
  }

  std::unique_ptr<TListDataSet> entries, notes;
  TReport r;
  TRGroup *gAno = nullptr, *gMes = nullptr, *gGrau = nullptr;
  TRBand* detail = nullptr;
  TRMemo* memo = nullptr;
};

TEST_F(LedgerReport, PageSetItemByItem) {
  const int lh = r.LineHeight(r.Font);
  ASSERT_GT(lh, 10);
  const TPageSet& set = r.Prepare();
  EXPECT_TRUE(set.Finished());
  QStringList expected = {
      // page 1: header, title, column header, then the groups open
      "1 100 pgNum Página 1",
      "1 160 lblTitle RAZÃO",
      "1 200 lblCol HISTÓRICO",
      "1 240 xAno Ano 2025",
      "1 280 xMes Mês 01",
      "1 320 xGrau Grupo 1",
      "1 360 dbHist a",
      "1 360 dbValor 10,00",
      "1 400 dbHist TROCADO",
      "1 400 dbValor 20,00",  // rewritten by OnPrint
      "1 440 lblNotas Notas:",
      "1 470 dbNota nota 1",
      "1 500 dbNota nota 2",
      "1 530 xNotas 2",
      "1 560 xGrau Grupo 2",  // the suppressed "OCULTO" line leaves no trace
      "1 600 xSomaMes 35",    // but its value counts in the sums
      "1 850 pfNum fl. 1",
      // page 2: the month forces a new page; the year header reprints
      "2 100 pgNum Página 2",
      "2 160 lblCol HISTÓRICO",
      "2 200 xAno Ano 2025",
      "2 240 xMes Mês 02",
      "2 280 xGrau Grupo 1",
      "2 320 dbHist b",
      "2 320 dbValor 1,00",
      "2 360 mObs l1",
      QStringLiteral("2 %1 mObs l2").arg(360 + lh),
      QStringLiteral("2 %1 mObs l3").arg(360 + 2 * lh),
  };
  const int y = 360 + 3 * lh;  // the memo band grew to three lines
  expected << QStringLiteral("2 %1 dbHist c").arg(y) << QStringLiteral("2 %1 dbValor 2,00").arg(y)
           << QStringLiteral("2 %1 xSomaMes 3").arg(y + 40)  // restarted after page 1's print
           << QStringLiteral("2 %1 xSomaAno 38").arg(y + 80)
           // the new year opens here, then its month forces a page and the year reprints
           << QStringLiteral("2 %1 xAno Ano 2026").arg(y + 120) << "2 850 pfNum fl. 2"
           << "3 100 pgNum Página 3"
           << "3 160 lblCol HISTÓRICO"
           << "3 200 xAno Ano 2026"
           << "3 240 xMes Mês 02"
           << "3 280 xGrau Grupo 3"
           << "3 320 dbHist d"
           << "3 320 dbValor 100,00"
           << "3 360 xSomaMes 100"
           << "3 400 xSomaAno 100"
           << "3 440 xTotal 138"
           << "3 850 pfNum fl. 3";
  EXPECT_EQ(Dump(set), expected);
}

}  // namespace
