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
    SysText(ph, QStringLiteral("pgNum"), QStringLiteral("Página "), 500);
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
    auto* hist = DataText(detail, QStringLiteral("dbHist"), entries.get(), QStringLiteral("HIST"));
    hist->Width = 800;
    hist->Height = 40;
    hist->OnPrint = [](TRTextItem&, QString& text) {
      if (text == u"troca") text = QStringLiteral("TROCADO");
    };
    auto* valor =
        DataText(detail, QStringLiteral("dbValor"), entries.get(), QStringLiteral("VALOR"));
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
    auto* nota = DataText(sd, QStringLiteral("dbNota"), notes.get(), QStringLiteral("NOTA"));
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
    SysText(pf, QStringLiteral("pfNum"), QStringLiteral("fl. "), 300);
  }

  // A system text (the page number, as made) after its caption, a line high.
  static void SysText(TRBand* band, const QString& name, const QString& caption, int width) {
    auto* text = band->Add<TRSysData>(name);
    text->Text = caption;
    text->Width = width;
    text->Height = 40;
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

TEST_F(LedgerReport, EveryRunStartsAfreshAndReportsItsOutput) {
  int runs = 0, starts = 0, ends = 0;
  QStringList seen;
  r.BeforePrint = [&](TReport& rep) {
    ++runs;
    seen << QStringLiteral("output %1 %2").arg(int(rep.Output())).arg(rep.FilterName());
  };
  r.OnStartPage = [&](TReport&) { ++starts; };
  r.OnEndPage = [&](TReport&) { ++ends; };
  const QStringList first = Dump(r.Prepare());
  const QStringList second = Dump(r.Prepare(TReportOutput::Export, QStringLiteral("Texto")));
  EXPECT_EQ(first, second);  // sums, groups and page numbers restart with each run
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(starts, 6);
  EXPECT_EQ(ends, 6);
  EXPECT_EQ(seen, QStringList({"output 0 ", "output 2 Texto"}));
}

TEST_F(LedgerReport, EventsReadThePageAndForceNewPages) {
  // The "b" line asks for a page of its own from its BeforePrint, as layouts do when the
  // room left is too small; the page header and the open groups come first on it.
  QStringList log;
  detail->BeforePrint = [&](TRBand&, bool& print) {
    const QString hist = entries->FieldByName(QStringLiteral("HIST"))->AsString();
    print = hist != u"OCULTO";
    if (hist == u"b") {
      log << QStringLiteral("before %1 y %2").arg(r.PageNumber()).arg(r.CurrentY());
      r.NewPage();
      log << QStringLiteral("after %1 y %2").arg(r.PageNumber()).arg(r.CurrentY());
    }
  };
  const TPageSet& set = r.Prepare();
  EXPECT_EQ(log, QStringList({"before 2 y 320", "after 3 y 240"}));
  EXPECT_EQ(set.PageCount(), 4);
  EXPECT_EQ(r.PageLength(), 1000);
  EXPECT_EQ(r.BodyBottom(), 850);
  // Page 3 starts with the header, column header and the reprinted year only.
  QStringList page3;
  for (const QString& line : Dump(set))
    if (line.startsWith(u"3 ")) page3 << line;
  EXPECT_EQ(page3.mid(0, 4), QStringList({"3 100 pgNum Página 3", "3 160 lblCol HISTÓRICO",
                                          "3 200 xAno Ano 2025", "3 240 dbHist b"}));
}

TEST_F(LedgerReport, BandsAndItemsChangeWhileTheReportRuns) {
  // A footer resized and re-captioned from its own event, an item moved, a band disabled.
  TRBand* fMes = r.FindBand(QStringLiteral("fMes"));
  ASSERT_NE(fMes, nullptr);
  auto* somaMes = static_cast<TRExpr*>(r.FindItem(QStringLiteral("xSomaMes")));
  fMes->BeforePrint = [&](TRBand& band, bool&) {
    band.Height = 80;
    somaMes->Top = 40;
  };
  r.FindBand(QStringLiteral("cGrau"))->Enabled = false;
  const QStringList dump = Dump(r.Prepare());
  // Without the account-group captions page 1 is 80 shorter; the sum sits 40 into its band.
  EXPECT_TRUE(dump.contains("1 560 xSomaMes 35")) << dump.join('\n').toStdString();
  for (const QString& line : dump) EXPECT_FALSE(line.contains(u"xGrau"));
  // Page 2: "b" at 280, its memo, "c", then the 80 high month footer and the year footer.
  const int lh = r.LineHeight(r.Font);
  EXPECT_TRUE(dump.contains(QStringLiteral("2 %1 xSomaMes 3").arg(320 + 3 * lh + 80)));
  EXPECT_TRUE(dump.contains(QStringLiteral("2 %1 xSomaAno 38").arg(320 + 3 * lh + 120)))
      << dump.join('\n').toStdString();
}

TEST_F(LedgerReport, CancelStopsTheRunAndAfterPrintStillFires) {
  bool after = false;
  r.OnProgress = [](TReport& rep, int pages) {
    if (pages == 1) rep.Cancel();
  };
  r.AfterPrint = [&](TReport&) { after = true; };
  const TPageSet& set = r.Prepare();
  EXPECT_TRUE(set.Cancelled());
  EXPECT_FALSE(set.Finished());
  EXPECT_EQ(set.PageCount(), 1);
  EXPECT_TRUE(after);
  EXPECT_FALSE(r.Running());
}

TEST(ReportPagesTest, DetailsBreakPagesAndOnlyReprintingGroupsRepeat) {
  QList<QVariantList> rows;
  for (int i = 1; i <= 30; ++i)
    rows << QVariantList{"2025", "01", "11", QStringLiteral("h%1").arg(i), double(i), ""};
  auto ds = MakeEntries(rows);
  TReport r;
  r.Page.Paper = TPaperSize::Custom;
  r.Page.CustomWidth = 2000;
  r.Page.CustomHeight = 1000;
  r.Page.TopMargin = r.Page.BottomMargin = 100;
  r.DataSet = ds.get();
  TRGroup* gAno = r.AddGroup(QStringLiteral("gAno"), QStringLiteral("ANO"));
  gAno->Height = 50;
  gAno->ReprintOnNewPage = true;
  TRGroup* gMes = r.AddGroup(QStringLiteral("gMes"), QStringLiteral("MES"));
  gMes->Height = 50;  // not reprinted
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
  detail->Height = 100;
  auto* hist = DataText(detail, QStringLiteral("dbHist"), ds.get(), QStringLiteral("HIST"));
  hist->Height = 100;
  int yearHeaders = 0, monthHeaders = 0;
  gAno->BeforePrint = [&](TRBand&, bool&) { ++yearHeaders; };
  gMes->BeforePrint = [&](TRBand&, bool&) { ++monthHeaders; };
  const TPageSet& set = r.Prepare();
  // Page 1: 100 + 50 + 50, then 7 lines to 900; later pages: 100 + the reprinted 50, then
  // 7 lines to 850 (an eighth would end at 950).
  ASSERT_EQ(set.PageCount(), 5);
  EXPECT_EQ(set.Page(0).Items.size(), 7u);
  EXPECT_EQ(set.Page(1).Items.size(), 7u);
  EXPECT_EQ(set.Page(1).Items.front().Text, "h8");
  EXPECT_EQ(set.Page(1).Items.front().Y, 150);
  EXPECT_EQ(set.Page(4).Items.size(), 2u);
  EXPECT_EQ(set.Page(4).Items.back().Text, "h30");
  EXPECT_EQ(yearHeaders, 5);
  EXPECT_EQ(monthHeaders, 1);
}

TEST(ReportPagesTest, ABandTallerThanAPagePrintsOnAFreshPageAndTheRunEnds) {
  auto ds = MakeEntries({{"2025", "01", "11", "a", 1.0, ""}, {"2025", "01", "11", "b", 2.0, ""}});
  TReport r;
  r.DataSet = ds.get();
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
  detail->Height = 5000;
  const TPageSet& set = r.Prepare();
  EXPECT_EQ(set.PageCount(), 2);
  EXPECT_TRUE(set.Finished());
}

TEST(ReportPagesTest, SubDetailPrintIfEmptyAndNeedData) {
  TListDataSet empty;
  empty.FieldDefs().Add(QStringLiteral("X"), ftString, 5);
  empty.Open();
  TReport r;
  int remaining = 3;
  r.OnNeedData = [&](TReport&, bool& more) { more = remaining-- > 0; };
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
  detail->Height = 40;
  auto* n = detail->Add<TRSysData>(QStringLiteral("n"));
  n->Data = TRSysDataKind::DetailNo;
  n->Height = 40;
  n->Width = 300;
  TRSubDetail* sd = r.AddSubDetail(QStringLiteral("sd"), &empty);
  sd->Height = 40;
  sd->PrintIfEmpty = true;
  sd->HeaderBand = r.AddBand(TRBandType::GroupHeader, QStringLiteral("sdHead"));
  sd->HeaderBand->Height = 20;
  auto* head = sd->HeaderBand->Add<TRLabel>(QStringLiteral("head"));
  head->Caption = QStringLiteral("vazio");
  head->Height = 20;
  head->Width = 300;
  const QStringList dump = Dump(r.Prepare());
  EXPECT_EQ(dump, QStringList({"1 100 n 1", "1 140 head vazio", "1 160 n 2", "1 200 head vazio",
                               "1 220 n 3", "1 260 head vazio"}));
  sd->PrintIfEmpty = false;
  remaining = 1;
  EXPECT_EQ(Dump(r.Prepare()), QStringList({"1 100 n 1"}));
}

TEST(ReportPagesTest, ScrollEventsAndCalculatedFieldsFireWhilePagesAreMade) {
  auto ds = MakeEntries({{"2025", "01", "11", "a", 1.0, ""}, {"2025", "02", "11", "b", 2.0, ""}});
  ds->Close();
  ds->CreateField(ftString, QStringLiteral("DOBRO"), 10, fkCalculated);
  ds->OnCalcFields = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("DOBRO"))
        ->SetAsString(d.FieldByName(QStringLiteral("HIST"))->AsString().repeated(2));
  };
  int scrolls = 0;
  ds->AfterScroll = [&](TDataSet&) { ++scrolls; };
  ds->Open();
  TReport r;
  r.DataSet = ds.get();
  TRGroup* g = r.AddGroup(QStringLiteral("g"), QStringLiteral("DOBRO"));
  g->Height = 40;
  auto* x = g->Add<TRExpr>(QStringLiteral("x"));
  x->SetExpression(QStringLiteral("DOBRO + '/' + UPPER(qryLanc.HIST)"));
  x->Height = 40;
  x->Width = 500;
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
  detail->Height = 0;
  const QStringList dump = Dump(r.Prepare());
  EXPECT_EQ(dump, QStringList({"1 100 x aa/A", "1 140 x bb/B"}));
  EXPECT_GE(scrolls, 2);
}

TEST(ReportPagesTest, NestedSubDetailsWithTheirOwnGroups) {
  // Accounts -> their entries (grouped by month) -> the notes of each entry.
  TListDataSet accounts;
  accounts.SetName(QStringLiteral("tabPlano"));
  accounts.FieldDefs().Add(QStringLiteral("CONTA"), ftString, 5);
  accounts.Open();
  accounts.AppendRecord({"11"});
  accounts.AppendRecord({"12"});
  auto entries = MakeEntries({{"2025", "01", "11", "a", 1.0, ""},
                              {"2025", "01", "11", "b", 2.0, ""},
                              {"2025", "02", "11", "c", 4.0, ""},
                              {"2025", "02", "12", "d", 8.0, ""}});
  entries->OnFilterRecord = [&](TDataSet& ds, bool& accept) {
    accept = ds.FieldByName(QStringLiteral("CONTA"))->AsString() ==
             accounts.FieldByName(QStringLiteral("CONTA"))->AsString();
  };
  entries->SetFiltered(true);
  TListDataSet notes;
  notes.SetName(QStringLiteral("qryNotas"));
  notes.FieldDefs().Add(QStringLiteral("HIST"), ftString, 5);
  notes.FieldDefs().Add(QStringLiteral("NOTA"), ftString, 10);
  notes.Open();
  notes.AppendRecord({"b", "nb"});
  notes.OnFilterRecord = [&](TDataSet& ds, bool& accept) {
    accept = ds.FieldByName(QStringLiteral("HIST"))->AsString() ==
             entries->FieldByName(QStringLiteral("HIST"))->AsString();
  };
  notes.SetFiltered(true);

  TReport r;
  r.DataSet = &accounts;
  auto text = [](TRBand* band, const QString& name, const QString& expr) {
    band->Height = 10;
    auto* x = band->Add<TRExpr>(name);
    x->SetExpression(expr);
    x->Width = 500;
    x->Height = 10;
    return x;
  };
  text(r.AddBand(TRBandType::Detail, QStringLiteral("d")), QStringLiteral("conta"),
       QStringLiteral("'conta ' + tabPlano.CONTA"));
  TRSubDetail* sdLanc = r.AddSubDetail(QStringLiteral("sdLanc"), entries.get());
  text(sdLanc, QStringLiteral("lanc"), QStringLiteral("HIST"));
  TRGroup* gMes = r.AddGroup(QStringLiteral("gMes"), QStringLiteral("MES"), sdLanc);
  text(gMes, QStringLiteral("mes"), QStringLiteral("'mes ' + MES"));
  gMes->FooterBand = r.AddBand(TRBandType::GroupFooter, QStringLiteral("fMes"));
  text(gMes->FooterBand, QStringLiteral("soma"), QStringLiteral("'soma ' + STR(SUM(VALOR))"))
      ->Master = sdLanc;
  static_cast<TRExpr*>(r.FindItem(QStringLiteral("soma")))->ResetAfterPrint = true;
  TRSubDetail* sdNotas = r.AddSubDetail(QStringLiteral("sdNotas"), &notes, sdLanc);
  text(sdNotas, QStringLiteral("nota"), QStringLiteral("'  ' + NOTA"));
  QStringList texts;
  for (const TPageItem& item : r.Prepare().Page(0).Items) texts << item.Text;
  EXPECT_EQ(texts, QStringList({"conta 11", "mes 01", "a", "b", "  nb", "soma 3", "mes 02", "c",
                                "soma 4", "conta 12", "mes 02", "d", "soma 8"}));
}

}  // namespace
