#include "reporting/exportsettings.h"

#include "platform/ui/scoped_responder.h"
#include "reporting/filterlibrary.h"
#include "reporting/textfilter.h"

#include <gtest/gtest.h>
#include <QMap>

using namespace platform::ui;

namespace {

bool TextFilterListed() {
  for (const TExportFilterClass& c : ExportFilterLibrary())
    if (c.Name == tzrRptTextFilter::kFilterName) return true;
  return false;
}

TEST(ExportSettingsTest, Defaults) {
  // Fresh objects: the program's instance may have been changed by other tests.
  struct {
    tzrRptTextSettings t;
    TZRRptPDFSettings p;
    tzrRptTextSettings& Text() { return t; }
    TZRRptPDFSettings& PDF() { return p; }
  } s;
  EXPECT_EQ(s.Text().LineSpacing, TTextLineSpacing::lsNoBlank);
  EXPECT_TRUE(s.Text().PageBreaks);
  EXPECT_FALSE(s.Text().PageEndLines);
  EXPECT_TRUE(s.Text().SingleFile);
  EXPECT_DOUBLE_EQ(s.Text().XScaleFactor, 1.15);
  EXPECT_EQ(s.PDF().Creator, "Didadiri");
  EXPECT_EQ(s.PDF().JPEGQuality(), 100);
  EXPECT_EQ(s.PDF().ImageDPI, -1);
  EXPECT_EQ(s.PDF().ExportImageFormat(), TZRImageFormat::ifBMP);
  EXPECT_EQ(s.PDF().CompressionMethod, TPDFCompressionMethod::cmMaxCompress);
  EXPECT_EQ(ExportSettings().VisibleFilters(), FilterBit(tzrRptFilterKind::fkText));
}

TEST(ExportSettingsTest, UnsupportedImageFormatIsRefusedWithAMessage) {
  TZRRptPDFSettings pdf;
  pdf.SetExportImageFormat(TZRImageFormat::ifJPG);
  {
    ScopedResponder answers;
    answers.Expect(mrOk)
        .WithText(QStringLiteral("Formato de imagem não suportado!"))
        .WithIcon(MsgIcon::Error);
    pdf.SetExportImageFormat(TZRImageFormat::ifGIF);
  }
  EXPECT_EQ(pdf.ExportImageFormat(), TZRImageFormat::ifJPG);
  pdf.SetJPEGQuality(0);
  EXPECT_EQ(pdf.JPEGQuality(), 1);
  pdf.SetJPEGQuality(500);
  EXPECT_EQ(pdf.JPEGQuality(), 100);
}

TEST(ExportSettingsTest, VisibleFiltersRegisterTheTextFilterWithTheLibrary) {
  tzrRptExportSettings& s = ExportSettings();
  EXPECT_TRUE(TextFilterListed());
  s.SetVisibleFilters(0);
  EXPECT_FALSE(TextFilterListed());
  s.SetVisibleFilters(FilterBit(tzrRptFilterKind::fkText));
  ASSERT_TRUE(TextFilterListed());
  for (const TExportFilterClass& c : ExportFilterLibrary())
    if (c.Name == tzrRptTextFilter::kFilterName) {
      EXPECT_EQ(c.Extension, "TXT");
      EXPECT_EQ(c.Description, "Printable Text export (ASCII) filter");
      EXPECT_EQ(c.Create(QStringLiteral("x.txt"))->FilterName(), "Text file");
    }
}

TEST(ExportSettingsTest, AssigningTextSettingsCopiesTheirValues) {
  tzrRptExportSettings& s = ExportSettings();
  const tzrRptTextSettings saved = s.Text();
  tzrRptTextSettings t;
  t.LineSpacing = TTextLineSpacing::lsTwoBlank;
  t.PageBreaks = false;
  s.SetText(t);
  t.PageBreaks = true;
  EXPECT_EQ(s.Text().LineSpacing, TTextLineSpacing::lsTwoBlank);
  EXPECT_FALSE(s.Text().PageBreaks);
  s.SetText(saved);
}

}  // namespace

namespace {

TEST(ExportSettingsTest, TheDocumentExportsAreRegisteredByNameAndExtension) {
  ExportSettings();
  QMap<QString, QString> registered;  // name -> extension
  for (const TExportFilterClass& c : ExportFilterLibrary()) {
    registered[c.Name] = c.Extension;
    ASSERT_TRUE(c.Create);
    EXPECT_TRUE(c.Create(QStringLiteral("x")));
  }
  EXPECT_EQ(registered.value(QStringLiteral("Filtro PDF")), "pdf");
  EXPECT_EQ(registered.value(QStringLiteral("Excel spreadsheet")), "XLS");
  EXPECT_EQ(registered.value(QStringLiteral("RTF File")), "RTF");
  EXPECT_EQ(registered.value(QStringLiteral("HTML document")), "HTM");
  EXPECT_EQ(registered.value(QStringLiteral("Comma separated")), "CSV");
}

}  // namespace
