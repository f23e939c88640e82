// Bases of the program's own export filters.
//
// tzrRptExportFilter counts pages, keeps an optional page range and fires the settings'
// page notifications. tzrRptDocumentFilter turns the engine's items into records positioned
// in the output's own unit through overridable conversions; a subclass supplies the unit
// (ConvertX/ConvertY), BeginJob, TextItem and the rendering of pictures and shapes.
#pragma once

#include "platform/report/exportfilter.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class TPageSet;

struct tzrRptFontAttrib {
  quint8 Charset = 0;
  QString Name;
  quint8 Pitch = 0;
  int Size = 0;  // points, absolute value
  QColor Color = Qt::black;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;

  static tzrRptFontAttrib FromFont(const QFont& font, const QColor& color);
};

// One text in output units.
struct tzrRptTextRec {
  double X = 0;
  double Y = 0;
  double ReceivedY = 0;  // Y as converted, before the filter moved it onto a line
  double TextWidth = 0;
  double TextHeight = 0;
  tzrRptFontAttrib Font;
  QColor Background;
  quint8 Alignment = 0;  // 0 left, 1 right, 2 centre
  QString Text;
};

class tzrRptExportFilter : public TExportFilter {
 public:
  QString Description() const override;
  void Start(const TPageSet& pageSet) override;
  void NewPage(const TPage& page) override;
  void EndPage(const TPage& page) override;

  int PageNumber() const { return pageNumber_; }
  int LastEndedPage() const { return lastEndedPage_; }
  // 1-based range of pages to write; 0 and 0: every page.
  int FirstPage = 0;
  int LastPage = 0;
  // The page being exported is written (pages outside the range are only counted).
  bool InRange() const;

 protected:
  virtual void BeginPage();

 private:
  int pageNumber_ = 0;
  int lastEndedPage_ = 0;
};

class tzrRptDocumentFilter : public tzrRptExportFilter {
 public:
  explicit tzrRptDocumentFilter(const QString& fileName);

  void Start(const TPageSet& pageSet) override;
  void TextOut(const TPageItem& item) override;
  void Shape(const TPageItem& item) override;
  void Picture(const TPageItem& item) override;
  void EndPage(const TPage& page) override;
  void Finish() override;

  QString OutputName() const { return outputName_; }

 protected:
  // Output unit of x and y given in 0.1 mm; the base answers 96-dpi screen pixels.
  virtual double ConvertX(double x) const;
  virtual double ConvertY(double y) const;
  QRectF ConvertRect(const QRectF& r) const;
  virtual QString EscapeText(const QString& text) const { return text; }
  // Whether text records carry their measured size; measuring is the dearest part of a
  // text out, so a filter that places texts by position alone answers false.
  virtual bool MeasuresText() const { return true; }
  virtual QString FormatNumber(double value) const;

  virtual void BeginJob() = 0;
  virtual void TextItem(const tzrRptTextRec& rec) = 0;
  virtual void EndJob() {}
  // Renderings of a picture, a shape and a page's background into the page text; the
  // base writes nothing.
  virtual QString RenderPicture(const TPageItem& item, const QRectF& rect) {
    (void)item, (void)rect;
    return QString();
  }
  virtual QString RenderShape(const TPageItem& item, const QRectF& rect) {
    (void)item, (void)rect;
    return QString();
  }
  void BeginPageContent();

  QString Title;
  int ReportPageCount = 0;
  double PageWidth = 0, PageHeight = 0;  // output units
  double MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  tzrRptFontAttrib DefaultFont;
  QFont ReportFont;
  QString PendingPageText;  // content collected since the page's content began
  bool ContentBegun = false;
  int ItemCount = 0;

 private:
  QString outputName_;
};
