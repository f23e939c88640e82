// The one settings object of the program's export filters. Callers set it before they
// create a filter; filters read it while they run, so it must not change during an export.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class tzrRptExportFilter;

enum class TTextLineSpacing {
  lsActual,  // each text on the line of its own position
  lsNoBlank,
  lsOneBlank,
  lsTwoBlank,
  lsThreeBlank,
  lsFourBlank,
  lsFiveBlank
};

class tzrRptTextSettings {
 public:
  TTextLineSpacing LineSpacing = TTextLineSpacing::lsNoBlank;
  bool PageBreaks = true;     // a form-feed line after every page
  bool PageEndLines = false;  // a dashed line after every page
  bool SingleFile = true;     // else one file per page
  double XScaleFactor = 1.15;
};

enum class TZRPixelFormat { pf8bit, pf24bit, pf32bit };
enum class TPDFCompressionMethod { cmFastest, cmNormal, cmMaxCompress };
enum class TZRImageFormat { ifGIF, ifJPG, ifBMP };
enum class TPDFFontEncoding {
  feWinAnsiEncoding,
  feMacRomanEncoding,
  feMacExpertEncoding,
  feStandardEncoding,
  fePDFDocEncoding
};
enum class TZRRichTextEncodingType { rtImage, rtPlainText };

class TZRRptDocumentFilterSettings {
 public:
  QString Author, Keywords, Subject, Title;
  QString Creator = QStringLiteral("Didadiri");
  bool ExportImages = true;
  int ImageDPI = -1;  // -1: keep the picture's size
  TZRPixelFormat ImagePixelFormat = TZRPixelFormat::pf24bit;
  bool ExportRichText = true;
  bool OptimizeBackgroundPainting = true;

  int JPEGQuality() const { return jpegQuality_; }
  void SetJPEGQuality(int quality);  // kept within 1 to 100

 private:
  int jpegQuality_ = 100;
};

class TZRRptPDFSettings : public TZRRptDocumentFilterSettings {
 public:
  bool Compressed = true;
  TPDFCompressionMethod CompressionMethod = TPDFCompressionMethod::cmMaxCompress;
  TPDFFontEncoding FontEncoding = TPDFFontEncoding::feWinAnsiEncoding;
  TZRRichTextEncodingType RichTextEncodingType = TZRRichTextEncodingType::rtImage;

  TZRImageFormat ExportImageFormat() const { return imageFormat_; }
  // JPEG and BMP only; any other format is refused with an error box and the value stays.
  void SetExportImageFormat(TZRImageFormat format);

 private:
  TZRImageFormat imageFormat_ = TZRImageFormat::ifBMP;
};

enum class tzrRptFilterKind { fkText };
using tzrRptVisibleFilters = unsigned;  // bits of 1 << tzrRptFilterKind
inline constexpr tzrRptVisibleFilters FilterBit(tzrRptFilterKind kind) {
  return 1u << static_cast<unsigned>(kind);
}

class tzrRptExportSettings {
 public:
  using tzrRptNotifyEvent = std::function<void(tzrRptExportFilter& filter)>;

  tzrRptExportSettings();   // registers the text filter
  ~tzrRptExportSettings();  // unregisters the filters it registered
  tzrRptExportSettings(const tzrRptExportSettings&) = delete;
  tzrRptExportSettings& operator=(const tzrRptExportSettings&) = delete;

  // Registers the filters of kinds newly added with the filter library and unregisters
  // those of kinds removed.
  tzrRptVisibleFilters VisibleFilters() const { return visible_; }
  void SetVisibleFilters(tzrRptVisibleFilters filters);

  tzrRptTextSettings& Text() { return text_; }
  TZRRptPDFSettings& PDF() { return pdf_; }
  void SetText(const tzrRptTextSettings& text) { text_ = text; }
  void SetPDF(const TZRRptPDFSettings& pdf) { pdf_ = pdf; }

  tzrRptNotifyEvent OnBeginJob, OnBeginPage, OnEndJob, OnEndPage;
  // Files written page by page by the last export in per-page mode.
  QStringList FileList;

 private:
  tzrRptVisibleFilters visible_ = 0;
  tzrRptTextSettings text_;
  TZRRptPDFSettings pdf_;
};

// The program's instance, made at first use.
tzrRptExportSettings& ExportSettings();
