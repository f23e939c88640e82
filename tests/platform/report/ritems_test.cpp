#include "platform/report/report.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplyEditMaskTest, AccountMasks) {
  const struct {
    const char* mask;
    const char* value;
    const char* text;
  } cases[] = {
      {"9\\.9\\.99\\.9999;0;_", "1120300001", "1.1.20.3000"},
      {"9\\.9\\.99\\.9999;0;_", "112", "1.1.2"},
      {"9.9.99;0;_", "1120", "1.1.20"},
      {"9.9.99;1;_", "1.1.20", "1.1.20"},  // the value already holds the literals
      {"", "123", ""},
      {"!>LL-000;0; ", "AB123", "AB-123"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyEditMask(QString::fromUtf8(c.mask), QString::fromUtf8(c.value)),
              QString::fromUtf8(c.text))
        << c.mask;
}

TEST(ReportItemsTest, DataTextsUseTheFieldsEditMaskAndMemosWrapAtTheirWidth) {
  auto ds = MakeEntries({{"2025", "01", "1120300001", "", 1.0, ""}});
  ds->FieldByName(QStringLiteral("CONTA"))->SetEditMask(QStringLiteral("9\\.9\\.99;0;_"));
  TReport r;
  r.DataSet = ds.get();
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
  detail->Height = 40;
  auto* conta = DataText(detail, QStringLiteral("conta"), ds.get(), QStringLiteral("CONTA"));
  conta->Width = 500;
  conta->Height = 40;
  auto* memo = detail->Add<TRMemo>(QStringLiteral("memo"));
  memo->Top = 40;
  memo->Width = r.TextWidth(r.Font, QStringLiteral("palavra palavra"));
  memo->Lines = {QStringLiteral("palavra palavra palavra"), QStringLiteral("fim")};
  const TPageSet& set = r.Prepare();
  const int lh = r.LineHeight(r.Font);
  EXPECT_EQ(Dump(set), QStringList({"1 100 conta 1.1.20", "1 140 memo palavra palavra",
                                    QStringLiteral("1 %1 memo palavra").arg(140 + lh),
                                    QStringLiteral("1 %1 memo fim").arg(140 + 2 * lh)}));
  EXPECT_EQ(detail->PrintedHeight(), 40 + 3 * lh);
}

TEST(ReportItemsTest, ShapesPicturesAndTextsWithoutStretchStayInTheirBox) {
  TReport r;
  TRBand* detail = r.AddBand(TRBandType::Detail, QStringLiteral("detail"));
  detail->Height = 100;
  auto* line = detail->Add<TRShape>(QStringLiteral("rule"));
  line->Width = 1000;
  line->Height = 10;
  auto* box = detail->Add<TRShape>(QStringLiteral("box"));
  box->Shape = TRShapeKind::Rectangle;
  box->Width = box->Height = 50;
  auto* pic = detail->Add<TRImage>(QStringLiteral("chart"));
  pic->Width = pic->Height = 80;
  auto* empty = detail->Add<TRImage>(QStringLiteral("none"));
  empty->Width = 10;
  pic->Picture = QImage(4, 4, QImage::Format_RGB32);
  pic->Picture.fill(Qt::red);
  auto* label = detail->Add<TRLabel>(QStringLiteral("lbl"));
  label->Caption = QStringLiteral("um\ndois");
  label->Height = 10;  // one line only: no stretch
  const TPageSet& set = r.Prepare();
  EXPECT_EQ(Dump(set), QStringList({"1 105 rule <line>", "1 100 box <shape>",
                                    "1 100 chart <picture>", "1 100 lbl um"}));
  EXPECT_EQ(detail->PrintedHeight(), 100);
}

}  // namespace
