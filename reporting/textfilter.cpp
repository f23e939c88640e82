#include "reporting/textfilter.h"

#include "platform/report/pageset.h"
#include "reporting/exportsettings.h"
#include "reporting/funcexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "platform/os/savefile.h"
#include <algorithm>
#include <cmath>

namespace {

// A hostile page (huge positions) must not make the grid grow without bound.
constexpr int kTextMaxLines = 20000;
constexpr int kTextMaxColumns = 4000;

int RowStep(TTextLineSpacing spacing) {
  return static_cast<int>(spacing) - static_cast<int>(TTextLineSpacing::lsNoBlank) + 1;
}

}  // namespace

tzrRptTextFilter::tzrRptTextFilter(const QString& fileName) : tzrRptDocumentFilter(fileName) {}

tzrRptTextFilter::~tzrRptTextFilter() = default;

double tzrRptTextFilter::ConvertX(double x) const {
  return tzrRptDocumentFilter::ConvertX(x) / charWidth_;
}

double tzrRptTextFilter::ConvertY(double y) const {
  return tzrRptDocumentFilter::ConvertY(y) / lineHeight_;
}

void tzrRptTextFilter::Start(const TPageSet& pageSet) {
  const QSizeF w = TamanhoTexto(pageSet.DefaultFont, QStringLiteral("W"));
  const double scale = ExportSettings().Text().XScaleFactor;
  charWidth_ = std::max(0.01, w.width() / (scale > 0 ? scale : 1.0));
  lineHeight_ = std::max(0.01, w.height());
  tzrRptDocumentFilter::Start(pageSet);
}

void tzrRptTextFilter::BeginJob() {
  const tzrRptTextSettings& s = ExportSettings().Text();
  if (s.SingleFile) {
    file_ = std::make_unique<platform::os::TTreeSaveFile>();
    if (!OpenOutput(*file_, OutputName())) {
      file_.reset();
      return;
    }
  }
  items_.clear();
  lines_.clear();
  const QString suffix = QLatin1Char('.') + FileExtension();
  baseName_ = OutputName();
  if (baseName_.endsWith(suffix, Qt::CaseInsensitive))
    baseName_.chop(suffix.size());
  else if (!QFileInfo(baseName_).suffix().isEmpty())
    baseName_.chop(QFileInfo(baseName_).suffix().size() + 1);
  ExportSettings().FileList.clear();
}

QString tzrRptTextFilter::PageFileName(int page) const {
  const QFileInfo base(baseName_);
  return base.dir().filePath(QStringLiteral("%1%2.%3")
                                 .arg(base.fileName())
                                 .arg(page, 4, 10, QLatin1Char('0'))
                                 .arg(FileExtension()));
}

void tzrRptTextFilter::BeginPage() {
  tzrRptDocumentFilter::BeginPage();
  if (!InRange()) return;
  lines_.clear();
  if (!ExportSettings().Text().SingleFile) ExportSettings().FileList << PageFileName(PageNumber());
}

void tzrRptTextFilter::TextItem(const tzrRptTextRec& received) {
  tzrRptTextRec rec = received;
  if (rec.Alignment == 1) rec.X -= rec.Text.size();
  if (rec.Alignment == 2) rec.X = rec.X - rec.Text.size() / 2.0 + 1;
  // Walk back past every item the new one comes before (higher up, or same height and
  // further left); it goes right after the stopping place.
  size_t at = items_.size();
  while (at > 0) {
    const tzrRptTextRec& prev = items_[at - 1];
    if (rec.ReceivedY < prev.ReceivedY || (rec.ReceivedY == prev.ReceivedY && rec.X < prev.X))
      --at;
    else
      break;
  }
  if (!items_.empty()) {
    // Texts less than half a line apart share a line; otherwise the line distance to the
    // neighbour is the rounded distance of the received positions.
    const tzrRptTextRec& nb = items_[at > 0 ? at - 1 : 0];
    if (nb.ReceivedY > 0) {
      const double d = std::abs(rec.ReceivedY - nb.ReceivedY);
      if (d > 0.5)
        rec.Y = nb.ReceivedY >= rec.ReceivedY ? nb.Y - std::round(d) : nb.Y + std::round(d);
      else
        rec.Y = nb.Y;
    }
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), rec);
}

void tzrRptTextFilter::WriteItem(const tzrRptTextRec& rec, int line) {
  if (line < 1) line = 1;
  if (line > kTextMaxLines) return;
  const int width = std::clamp(int(std::lround(PageWidth)), 0, kTextMaxColumns);
  while (lines_.size() < line) lines_ << QString(width, u' ');
  QString& row = lines_[line - 1];
  const long column = std::lround(rec.X);
  const qsizetype index = std::max(0L, column - 1);
  if (index >= kTextMaxColumns) return;
  // The text overwrites; a column past the line's end appends it.
  if (index >= row.size())
    row += rec.Text;
  else
    row.replace(index, std::min(rec.Text.size(), row.size() - index), rec.Text);
}

void tzrRptTextFilter::EndPage(const TPage& page) {
  if (InRange()) {
    const tzrRptTextSettings& s = ExportSettings().Text();
    const bool actual = s.LineSpacing == TTextLineSpacing::lsActual;
    const int step = actual ? 0 : RowStep(s.LineSpacing);
    const int width = std::clamp(int(std::lround(PageWidth)), 0, kTextMaxColumns);
    int counter = 0;
    long lastRow = -1;
    for (const tzrRptTextRec& rec : items_) {
      const long row = std::lround(rec.Y);
      if (actual) {
        WriteItem(rec, int(std::clamp(row, -1L, long(kTextMaxLines) + 1)));
        continue;
      }
      if (row != lastRow) {
        counter += step;
        lastRow = row;
      }
      WriteItem(rec, counter);
    }
    if (actual) {
      const int height = std::clamp(int(std::lround(PageHeight)), 0, kTextMaxLines);
      while (lines_.size() < height) lines_ << QString(width, u' ');
    } else {
      for (int i = 0; i < step - 1; ++i) lines_ << QString(width, u' ');
    }
    if (s.PageEndLines) lines_ << QString(width, u'-');
    if (s.PageBreaks) lines_ << QStringLiteral("\f");
    QByteArray bytes;
    for (const QString& line : lines_) bytes += ToAnsi(line) + "\r\n";
    if (s.SingleFile) {
      if (file_) WriteOutput(*file_, bytes);
    } else {
      platform::os::TTreeSaveFile out;
      if (OpenOutput(out, PageFileName(PageNumber()))) {
        if (WriteOutput(out, bytes)) CommitOutput(out);
      }
    }
  }
  items_.clear();
  tzrRptDocumentFilter::EndPage(page);
}

void tzrRptTextFilter::EndJob() {
  items_.clear();
  lines_.clear();
  if (file_) CommitOutput(*file_);
  file_.reset();
}
