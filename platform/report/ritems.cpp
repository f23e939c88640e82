#include "platform/report/ritems.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/rbands.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

TReport& TRPrintable::Report() const {
  return band_->Report();
}

TPageItem TRPrintable::PageItem(TPageItemKind kind, int x, int y, int w, int h) const {
  TPageItem item;
  item.Kind = kind;
  std::tie(item.X, item.Y, item.Width, item.Height) = std::tie(x, y, w, h);
  item.Source = Name;
  return item;
}

namespace {

// Breaks one paragraph at spaces so each line fits width; words wider than the item are cut.
void WrapParagraph(const TReport& report, const QFont& font, const QString& text, int width,
                   QStringList& out) {
  if (width <= 0 || report.TextWidth(font, text) <= width) {
    out << text;
    return;
  }
  QString line;
  const QStringList words = text.split(QLatin1Char(' '));
  for (qsizetype w = 0; w < words.size(); ++w) {
    QString word = words[w];
    const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (report.TextWidth(font, candidate) <= width) {
      line = candidate;
      continue;
    }
    if (!line.isEmpty()) out << line;
    line.clear();
    while (!word.isEmpty() && report.TextWidth(font, word) > width) {
      qsizetype n = word.size() - 1;
      while (n > 1 && report.TextWidth(font, word.left(n)) > width) --n;
      out << word.left(n);
      word = word.mid(n);
    }
    line = word;
  }
  out << line;
}

}  // namespace

void TRTextItem::Prepare() {
  text_ = GetText();
  if (OnPrint) OnPrint(*this, text_);
  lines_.clear();
  // Most texts are one line: no split, which a book would pay on every item.
  if (!text_.contains(QLatin1Char('\n')) && !text_.contains(QLatin1Char('\r'))) {
    if (WordWrap)
      WrapParagraph(Report(), Font, text_, Width, lines_);
    else
      lines_ << text_;
    return;
  }
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  const QStringList paragraphs = text_.split(breaks);
  for (const QString& p : paragraphs) {
    if (WordWrap)
      WrapParagraph(Report(), Font, p, Width, lines_);
    else
      lines_ << p;
  }
}

int TRTextItem::PreparedHeight() const {
  if (!AutoStretch) return Height;
  return std::max(Height, static_cast<int>(lines_.size()) * Report().LineHeight(Font));
}

void TRTextItem::Emit(int x, int y, std::vector<TPageItem>& out) {
  const int lineHeight = Report().LineHeight(Font);
  const int height = PreparedHeight();
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const int top = y + static_cast<int>(i) * lineHeight;
    // Without stretch only the lines inside the item print (always the first one).
    if (i > 0 && top + lineHeight > y + height) break;
    TPageItem item = PageItem(TPageItemKind::Text, x, top,
                              Width > 0 ? Width : Report().TextWidth(Font, lines_[i]), lineHeight);
    item.Text = lines_[i];
    item.Font = Font;
    item.Color = Color;
    item.Background = Background;
    item.Align = Alignment;
    out.push_back(std::move(item));
  }
}

QString TRDBText::GetText() {
  if (!DataSet || !DataSet->Active()) return QString();
  const TField* field = DataSet->FindField(DataField);
  if (!field) throw ERptExprError(QStringLiteral("Campo desconhecido: %1.").arg(DataField));
  if (!Mask.isEmpty()) return FormatReportValue(field->Value(), Mask);
  if (!field->EditMask().isEmpty()) return ApplyEditMask(field->EditMask(), field->AsString());
  return field->DisplayText();
}

QVariant TRExpr::Value() const {
  const TReport& report = Report();
  return expr_.Evaluate(
      [&report](const QString& name, bool& found) { return report.FieldValue(name, found); });
}

QString TRExpr::GetText() {
  return FormatReportValue(Value(), Mask);
}

void TRExpr::AfterEmit() {
  if (ResetAfterPrint) expr_.Reset();
}

QString TRSysData::GetText() {
  const TReport& report = Report();
  switch (Data) {
    case TRSysDataKind::PageNumber:
      return Text + QString::number(report.PageNumber());
    case TRSysDataKind::Date:
      return Text + FormatReportValue(QDate::currentDate(), QString());
    case TRSysDataKind::Time:
      return Text + FormatReportValue(QTime::currentTime(), QString());
    case TRSysDataKind::DateTime:
      return Text + FormatReportValue(QDateTime::currentDateTime(), QString());
    case TRSysDataKind::ReportTitle:
      return Text + report.Title;
    case TRSysDataKind::DetailNo:
      return Text + QString::number(report.DetailNo());
  }
  return Text;
}

void TRSysData::Emit(int x, int y, std::vector<TPageItem>& out) {
  TRTextItem::Prepare();
  TRTextItem::Emit(x, y, out);
}

void TRShape::Emit(int x, int y, std::vector<TPageItem>& out) {
  TPageItem item = PageItem(TPageItemKind::Text, x, y, Width, Height);
  item.Color = PenColor;
  item.PenWidth = PenWidth;
  switch (Shape) {
    case TRShapeKind::HorLine:
      item.Kind = TPageItemKind::Line;
      item.Y = y + Height / 2;
      item.Height = 0;
      break;
    case TRShapeKind::VertLine:
      item.Kind = TPageItemKind::Line;
      item.X = x + Width / 2;
      item.Width = 0;
      break;
    case TRShapeKind::Rectangle:
      item.Kind = TPageItemKind::Rectangle;
      item.Brush = BrushColor;
      break;
    case TRShapeKind::Ellipse:
      item.Kind = TPageItemKind::Ellipse;
      item.Brush = BrushColor;
      break;
  }
  out.push_back(std::move(item));
}

void TRImage::Emit(int x, int y, std::vector<TPageItem>& out) {
  if (Picture.isNull()) return;
  TPageItem item = PageItem(TPageItemKind::Picture, x, y, Width, Height);
  item.Picture = Picture;
  out.push_back(std::move(item));
}

QString ApplyEditMask(const QString& mask, const QString& value) {
  // Split off the sections, honouring "\;" inside the mask.
  QString pattern;
  QStringList sections;
  QString current;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    if (mask[i] == u'\\' && i + 1 < mask.size()) {
      current += mask[i];
      current += mask[++i];
    } else if (mask[i] == u';') {
      sections << current;
      current.clear();
    } else {
      current += mask[i];
    }
  }
  sections << current;
  pattern = sections[0];
  const bool valueHasLiterals = sections.size() > 1 && sections[1] != u"0";
  if (valueHasLiterals) return value;
  static const QString placeholders = QStringLiteral("09#LlAaCc");
  QString out;
  qsizetype v = 0;
  for (qsizetype i = 0; i < pattern.size() && v < value.size(); ++i) {
    const QChar c = pattern[i];
    if (c == u'\\' && i + 1 < pattern.size()) {
      out += pattern[++i];
    } else if (c == u'>' || c == u'<' || c == u'!') {
      continue;  // case switches and blank trimming do not change a printed value
    } else if (placeholders.contains(c)) {
      out += value[v++];
    } else {
      out += c;
    }
  }
  return out;
}
