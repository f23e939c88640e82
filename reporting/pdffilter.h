// PDF 1.3 export of our own making: uncompressed content streams, TrueType font references
// with measured widths, pictures as image objects, an information dictionary and a
// cross-reference table. Behaviour follows ExportSettings().PDF(). The object layout is
// drawn at the top of pdffilter.cpp.
#pragma once

#include "reporting/exportfilters.h"
#include "reporting/filterlibrary.h"

#include <QByteArray>
#include <memory>

class TZRRptPDFFilter : public tzrRptDocumentFilter {
 public:
  static inline const QString kFilterName = QStringLiteral("Filtro PDF");
  static inline const QString kExtension = QStringLiteral("pdf");
  static inline const QString kProducer = QStringLiteral("ORBALISTRA");
  // What the user reads first when the file cannot be created; FailureText says why.
  static inline const QString kErroCriacao = QStringLiteral("Erro ao criar arquivo!");
  static TExportFilterClass FilterClass();

  // The page range of the base must stay unset: every page gets its page object.
  explicit TZRRptPDFFilter(const QString& fileName);
  ~TZRRptPDFFilter() override;

  QString FilterName() const override { return kFilterName; }
  QString FileExtension() const override { return kExtension; }
  void Start(const TPageSet& pageSet) override;
  void NewPage(const TPage& page) override;
  void Line(const TPageItem& item) override;
  void EndPage(const TPage& page) override;
  // The output file could not be created (nothing was written).
  bool CreationFailed() const { return creationFailed_; }

  // Fixed point with 4 decimals and "." whatever the locale: 12.3400, -0.5000.
  static QByteArray Num(double value);
  // The creation date's zone from a bias in minutes (UTC = local + bias): 180 -> -03'00'.
  static QByteArray TimeZoneSuffix(int biasMinutes);

 protected:
  double ConvertX(double x) const override;  // points
  double ConvertY(double y) const override;  // points from the bottom of the page
  QString EscapeText(const QString& text) const override;
  void BeginJob() override;
  void TextItem(const tzrRptTextRec& rec) override;
  void EndJob() override;
  QString RenderPicture(const TPageItem& item, const QRectF& rect) override;
  QString RenderShape(const TPageItem& item, const QRectF& rect) override;

 private:
  struct State;
  std::unique_ptr<State> d_;
  bool creationFailed_ = false;
};
