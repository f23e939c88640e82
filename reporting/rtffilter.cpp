// RTF 1.x writer. Every line ends in CR LF. Control words emitted:
//
//   header      {\rtf1 \ansi \deff0 \deftab720 [\paperh<n> \paperw<n> \psz<code>]
//               \margl<n> \margr<n> \margt<n> \margb<n> [\landscape]
//               {\fonttbl {\f<n>\fnil|\froman|\fswiss|\fmodern|\fscript|\fdecor|\ftech|\fbidi
//               <name>;} ...}
//               {\colortbl \red<r>\green<g>\blue<b>; x18}   \deflang1033
//   page break  {\page }
//   paragraph   \pard\plain [\sb<twips>] per text: \tql|\tqr|\tqc \tx<twips>
//               {\plain per text: \tab\plain [\f<n>] \fs<half points> [\b] [\i] [\ul]
//               [\strike] [\cf<n>] <text> {\fs1\par}}
//   end         \par }
//   text        \\ \{ \} and \'hh for the bytes of Windows-1252 beyond ASCII
//
// Units: 0.1 mm x 1440 / 254 = twips; one vertical slot per point (254 / 72 of 0.1 mm).
#include "reporting/rtffilter.h"

#include "platform/report/pageset.h"
#include "reporting/funcexport.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnitsPerSlot = 254.0 / 72.0;
constexpr double kTwipsPerUnit = 1440.0 / 254.0;
constexpr int kParagraphOffset = 50;  // twips

const char* const kFamilyWords[] = {"\\fnil",    "\\froman", "\\fswiss", "\\fmodern",
                                    "\\fscript", "\\fdecor", "\\ftech",  "\\fbidi"};

const QRgb kColours[18] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                           0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                           0x0000FF, 0xFF00FF, 0x00FFFF, 0xC0C0C0, 0x808080, 0xFFFFFF};

// The family number a font table entry carries; fonts do not tell it here, so it is read
// from the face: fixed pitch, symbol sets, sans and serif names.
int FamilyOf(const QString& family) {
  if (QFontDatabase::isFixedPitch(family)) return 3;
  if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) return 6;
  if (family.contains(QLatin1String("Sans"), Qt::CaseInsensitive)) return 2;
  if (family.contains(QLatin1String("Script"), Qt::CaseInsensitive)) return 4;
  for (const char* s : {"Serif", "Roman", "Times", "Bookman", "Georgia", "C059", "P052"})
    if (family.contains(QLatin1String(s), Qt::CaseInsensitive)) return 1;
  return 0;
}

// Rounded and kept within int, whatever size a damaged page set gives.
int Round(double v) {
  return int(std::clamp(std::round(v), -2147483647.0, 2147483647.0));
}

}  // namespace

TExportFilterClass TRptRTFExportFilter::FilterClass() {
  return FilterClassOf<TRptRTFExportFilter>(kFilterName, kExtension,
                                            QStringLiteral("RTF Export filter"));
}

TRptRTFExportFilter::TRptRTFExportFilter(const QString& fileName) : fileName_(fileName) {}

QString TRptRTFExportFilter::EscapeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += QLatin1Char('\\');
      out += c;
    } else if (u < 0x80) {
      out += c;
    } else {
      const auto b = static_cast<unsigned char>(ToAnsi(QString(c)).at(0));
      out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
    }
  }
  return out;
}

void TRptRTFExportFilter::WriteLine(const QString& line) {
  WriteOutput(file_, line.toLatin1() + "\r\n");
}

void TRptRTFExportFilter::Start(const TPageSet& pageSet) {
  const TPageSetup& setup = pageSet.Setup;
  pageLength_ = setup.Height() * kTwipsPerUnit;
  pageWidth_ = setup.Width() * kTwipsPerUnit;
  marginLeft_ = setup.LeftMargin * kTwipsPerUnit;
  marginRight_ = setup.RightMargin * kTwipsPerUnit;
  marginTop_ = setup.TopMargin * kTwipsPerUnit;
  marginBottom_ = setup.BottomMargin * kTwipsPerUnit;
  landscape_ = setup.Orientation == TPageOrientation::Landscape;

  QStringList families = QFontDatabase::families();
  std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  fonts_.clear();
  families_.clear();
  for (QString f : families) {
    // Families found with more than one foundry come as "Name [foundry]".
    const qsizetype bracket = f.indexOf(QLatin1String(" ["));
    if (bracket > 0) f.truncate(bracket);
    if (!fonts_.isEmpty() && fonts_.last().compare(f, Qt::CaseInsensitive) == 0) continue;
    fonts_ << f;
    families_.push_back(FamilyOf(f));
  }
  pageBreakPending_ = false;
  // Keeps a hostile paper size from allocating without bound.
  lineCount_ = std::clamp(Round(setup.Height() / kUnitsPerSlot), 0, 100000);

  if (!OpenOutput(file_, fileName_)) return;
  QString head = QStringLiteral("{\\rtf1\\ansi\\deff0\\deftab720");
  if (pageLength_ > 0) {
    // Paper codes follow the engine's order of paper sizes; a size of one's own is 256.
    const int code = setup.Paper == TPaperSize::Custom    ? 256
                     : setup.Paper == TPaperSize::Default ? 9
                                                          : int(setup.Paper);
    head += QStringLiteral("\\paperh%1\\paperw%2\\psz%3")
                .arg(Round(pageLength_))
                .arg(Round(pageWidth_))
                .arg(code);
  }
  head += QStringLiteral("\\margl%1\\margr%2\\margt%3\\margb%4")
              .arg(Round(marginLeft_))
              .arg(Round(marginRight_))
              .arg(Round(marginTop_))
              .arg(Round(marginBottom_));
  if (landscape_) head += QStringLiteral("\\landscape");
  head += QStringLiteral("{\\fonttbl");
  for (int n = 0; n < fonts_.size(); ++n)
    head += QStringLiteral("{\\f%1%2 %3;}")
                .arg(n)
                .arg(QLatin1String(kFamilyWords[families_[size_t(n)] & 7]))
                .arg(EscapeText(fonts_[n]));
  head += QLatin1Char('}');
  WriteLine(head);
  QString colours = QStringLiteral("{\\colortbl");
  for (QRgb c : kColours)
    colours +=
        QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
  WriteLine(colours + QLatin1Char('}'));
  WriteLine(QStringLiteral("\\deflang1033"));
}

void TRptRTFExportFilter::NewPage(const TPage&) {
  slots_.assign(size_t(lineCount_), TRptRTFLineItem());
}

void TRptRTFExportFilter::TextOut(const TPageItem& item) {
  if (Aborted()) return;
  TRptRTFItem rec;
  // The alignment's anchor: the left edge, the right edge or the centre of the text's box.
  rec.X = item.X;
  if (item.Align == TTextAlign::Right) rec.X += item.Width;
  if (item.Align == TTextAlign::Center) rec.X += item.Width / 2.0;
  rec.Y = item.Y;
  rec.Alignment = int(item.Align);
  rec.Font = int(fonts_.indexOf(item.Font.family()));
  rec.Color = item.Color;
  rec.Bold = item.Font.bold();
  rec.Italic = item.Font.italic();
  rec.Underline = item.Font.underline();
  rec.StrikeOut = item.Font.strikeOut();
  rec.Size = std::max(1, Round(item.Font.pointSizeF() * 2));
  rec.Text = EscapeText(item.Text);
  const long slot = std::lround(rec.Y / kUnitsPerSlot);
  // Texts below the last slot (or above the first) are dropped.
  if (slot < 0 || slot >= long(slots_.size())) return;
  auto& items = slots_[size_t(slot)].Items;
  const auto at = std::upper_bound(items.begin(), items.end(), rec.X,
                                   [](double x, const TRptRTFItem& i) { return x < i.X; });
  items.insert(at, rec);
}

void TRptRTFExportFilter::EndPage(const TPage&) {
  if (Aborted()) return;
  if (pageBreakPending_) WriteLine(QStringLiteral("{\\page }"));
  double previousBottom = marginTop_ / kTwipsPerUnit;
  int largest = 0;
  for (const TRptRTFLineItem& slot : slots_) {
    if (slot.Items.empty()) continue;
    QString head = QStringLiteral("\\pard\\plain");
    const long space = std::lround((slot.Items.front().Y - previousBottom) * kTwipsPerUnit) -
                       10L * largest - kParagraphOffset;
    if (space > 0) head += QStringLiteral("\\sb%1").arg(space);
    QString body;
    for (const TRptRTFItem& item : slot.Items) {
      largest = std::max(largest, item.Size);
      previousBottom = std::max(previousBottom, item.Y);
      head += item.Alignment == 1   ? QStringLiteral("\\tqr")
              : item.Alignment == 2 ? QStringLiteral("\\tqc")
                                    : QStringLiteral("\\tql");
      head += QStringLiteral("\\tx%1").arg(std::lround(item.X * kTwipsPerUnit - marginLeft_) + 20);
      body += QStringLiteral("\\tab\\plain");
      if (item.Font >= 0) body += QStringLiteral("\\f%1").arg(item.Font);
      body += QStringLiteral("\\fs%1").arg(item.Size);
      if (item.Bold) body += QStringLiteral("\\b");
      if (item.Italic) body += QStringLiteral("\\i");
      if (item.Underline) body += QStringLiteral("\\ul");
      if (item.StrikeOut) body += QStringLiteral("\\strike");
      const QRgb rgb = item.Color.isValid() ? item.Color.rgb() & 0xFFFFFF : 0;
      for (int n = 1; n <= 17; ++n)
        if (kColours[n] == rgb) {
          body += QStringLiteral("\\cf%1").arg(n);
          break;
        }
      // One blank ends the control words; the text follows it unchanged.
      body += QLatin1Char(' ') + item.Text;
    }
    WriteLine(head);
    WriteLine(QStringLiteral("{\\plain") + body + QStringLiteral("{\\fs1\\par}}"));
    pageBreakPending_ = true;
  }
}

void TRptRTFExportFilter::Finish() {
  slots_.clear();
  if (!file_.isOpen()) return;
  WriteLine(QStringLiteral("\\par }"));
  CommitOutput(file_);
}
