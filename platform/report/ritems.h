// Printable items of report bands. Positions are relative to the band, in 0.1 mm.
#pragma once

#include "platform/report/pageset.h"
#include "platform/report/rexpr.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDataSet;
class TRBand;
class TReport;
class TRSubDetail;

class TRPrintable {
 public:
  explicit TRPrintable(const QString& name) : Name(name) {}
  virtual ~TRPrintable() = default;
  TRPrintable(const TRPrintable&) = delete;
  TRPrintable& operator=(const TRPrintable&) = delete;

  QString Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Enabled = true;
  int Tag = 0;
  TRBand* Band() const { return band_; }
  TReport& Report() const;

 protected:
  friend class TReport;
  friend class TRBand;
  // One print of the item: Prepare computes the content (and fires OnPrint), PreparedHeight
  // answers the height it needs, Emit adds its page items at the band's sheet position.
  virtual void Prepare() {}
  virtual int PreparedHeight() const { return Height; }
  virtual void Emit(int x, int y, std::vector<TPageItem>& out) = 0;
  virtual void AfterEmit() {}
  // A page item of this item's name at the sheet position given.
  TPageItem PageItem(TPageItemKind kind, int x, int y, int w, int h) const;

 private:
  TRBand* band_ = nullptr;  // owner
};

// Base of the text items: one page text item per printed line.
class TRTextItem : public TRPrintable {
 public:
  using TPrintEvent = std::function<void(TRTextItem& item, QString& text)>;
  using TRPrintable::TRPrintable;

  QFont Font;  // the report's font when the item is added
  QColor Color = Qt::black;
  QColor Background;  // invalid: transparent
  TTextAlign Alignment = TTextAlign::Left;
  bool AutoStretch = false;  // the item (and its band) grows with its lines
  bool WordWrap = false;     // break lines at the item's width
  // Fires once per print with the text about to print; may rewrite it.
  TPrintEvent OnPrint;
  // The text of the last print, after OnPrint.
  QString PrintedText() const { return text_; }

 protected:
  virtual QString GetText() = 0;
  void Prepare() override;
  int PreparedHeight() const override;
  void Emit(int x, int y, std::vector<TPageItem>& out) override;

  QString text_;
  QStringList lines_;
};

class TRLabel : public TRTextItem {
 public:
  using TRTextItem::TRTextItem;
  QString Caption;

 protected:
  QString GetText() override { return Caption; }
};

// A field of a dataset. Mask: a FormatFloat/FormatDateTime pattern for the value; without
// one the field's display text, shaped by the field's edit mask when it has one.
class TRDBText : public TRTextItem {
 public:
  using TRTextItem::TRTextItem;
  TDataSet* DataSet = nullptr;  // borrowed; must outlive the report's runs
  QString DataField;
  QString Mask;

 protected:
  QString GetText() override;
};

// An expression; aggregates add up at every record of Master (the report's detail records
// when null) and restart after each print when ResetAfterPrint is set.
class TRExpr : public TRTextItem {
 public:
  using TRTextItem::TRTextItem;
  void SetExpression(const QString& text) { expr_.Parse(text); }
  QString Expression() const { return expr_.Text(); }
  QString Mask;
  bool ResetAfterPrint = false;
  TRSubDetail* Master = nullptr;
  QVariant Value() const;  // the expression's value now
  void Reset() { expr_.Reset(); }

 protected:
  friend class TReport;
  QString GetText() override;
  void AfterEmit() override;
  TRExpression expr_;
};

enum class TRSysDataKind { PageNumber, Date, Time, DateTime, ReportTitle, DetailNo };

// Values of the run, formatted when the item is drawn (so the page number is the page the
// item lands on). Text is put before the value.
class TRSysData : public TRTextItem {
 public:
  using TRTextItem::TRTextItem;
  TRSysDataKind Data = TRSysDataKind::PageNumber;
  QString Text;

 protected:
  QString GetText() override;
  void Prepare() override {}
  int PreparedHeight() const override { return Height; }
  void Emit(int x, int y, std::vector<TPageItem>& out) override;
};

// Lines of text; stretches and wraps by default.
class TRMemo : public TRTextItem {
 public:
  explicit TRMemo(const QString& name) : TRTextItem(name) {
    AutoStretch = true;
    WordWrap = true;
  }
  QStringList Lines;

 protected:
  QString GetText() override { return Lines.join(QLatin1Char('\n')); }
};

enum class TRShapeKind { HorLine, VertLine, Rectangle, Ellipse };

class TRShape : public TRPrintable {
 public:
  using TRPrintable::TRPrintable;
  TRShapeKind Shape = TRShapeKind::HorLine;
  int PenWidth = 0;
  QColor PenColor = Qt::black;
  QColor BrushColor;  // invalid: not filled

 protected:
  void Emit(int x, int y, std::vector<TPageItem>& out) override;
};

// A picture; callers fill it (a chart rendering, a logo) before or during the run.
class TRImage : public TRPrintable {
 public:
  using TRPrintable::TRPrintable;
  QImage Picture;

 protected:
  void Emit(int x, int y, std::vector<TPageItem>& out) override;
};

// Shapes text through an edit mask ("9.99;0;_": placeholders 0 9 # L l A a C c, "\" quotes
// the next character; section 2 "0" means the value holds no literals, so they are added).
QString ApplyEditMask(const QString& mask, const QString& value);
