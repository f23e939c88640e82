// The ".rpag" report file: a page set as it was generated, so that a saved report can be
// previewed, printed and exported again without its data.
//
// All integers little-endian. Version 1:
//
//   offset  size  meaning
//   0       8     magic "ORBRPAG\0"
//   8       2     version (1)
//   10      2     flags: bit 0 finished, bit 1 cancelled
//   12      str   title
//           2     paper code (TPaperSize order)
//           1     orientation: 0 portrait, 1 landscape
//           4 x 6 custom width, custom height, left, top, right, bottom margins (0.1 mm)
//           font  default font
//           4     page count P
//   then P pages:
//           4     page number
//           4     item count N
//           N items:
//             1     kind (TPageItemKind)
//             4 x 4 x, y, width, height (signed, 0.1 mm)
//             str   text
//             font  font
//             col   colour, background
//             1     alignment: 0 left, 1 right, 2 centre
//             4     pen width
//             col   brush
//             bytes picture as PNG (length 0: none)
//             str   source item name
//
//   str   = 4-byte byte length + UTF-8 bytes
//   bytes = 4-byte length + bytes
//   font  = str family, 4-byte point size x 100, 1 byte style: bit 0 bold, 1 italic,
//           2 underline, 3 strike-out
//   col   = 1 byte valid flag + 4-byte ARGB
//
// The reader checks every length against the bytes left, so a damaged file gives
// ERptFileError, never a read past the end or a huge allocation.
#include "platform/report/pagesetfile.h"
#include "platform/report/pageset.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstring>

namespace {

constexpr char kMagic[8] = {'O', 'R', 'B', 'R', 'P', 'A', 'G', '\0'};
constexpr quint16 kVersion = 1;
constexpr int kMinItemBytes = 1 + 16 + 4 + 9 + 10 + 1 + 4 + 5 + 4 + 4;

class Writer {
 public:
  void U8(quint8 v) { out_.append(static_cast<char>(v)); }
  void U16(quint16 v) {
    U8(v & 0xFF);
    U8(v >> 8);
  }
  void U32(quint32 v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void I32(qint32 v) { U32(static_cast<quint32>(v)); }
  void Bytes(const QByteArray& b) {
    U32(static_cast<quint32>(b.size()));
    out_.append(b);
  }
  void Str(const QString& s) { Bytes(s.toUtf8()); }
  void Color(const QColor& c) {
    U8(c.isValid() ? 1 : 0);
    U32(c.isValid() ? c.rgba() : 0);
  }
  void Font(const QFont& f) {
    Str(f.family());
    U32(static_cast<quint32>(qRound(f.pointSizeF() * 100)));
    U8((f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) |
       (f.strikeOut() ? 8 : 0));
  }
  QByteArray out_;
};

class Reader {
 public:
  explicit Reader(const QByteArray& in) : in_(in) {}
  void Need(qint64 n) const {
    if (n < 0 || n > in_.size() - pos_) throw ERptFileError(QString::fromUtf8(rptmsg::SDamaged));
  }
  qint64 Left() const { return in_.size() - pos_; }
  quint8 U8() {
    Need(1);
    return static_cast<quint8>(in_[pos_++]);
  }
  quint16 U16() {
    const quint16 lo = U8();
    return static_cast<quint16>(lo | (U8() << 8));
  }
  quint32 U32() {
    const quint32 lo = U16();
    return lo | (static_cast<quint32>(U16()) << 16);
  }
  qint32 I32() { return static_cast<qint32>(U32()); }
  QByteArray Bytes() {
    const quint32 n = U32();
    Need(n);
    QByteArray b = in_.mid(pos_, n);
    pos_ += n;
    return b;
  }
  QString Str() { return QString::fromUtf8(Bytes()); }
  QColor Color() {
    const bool valid = U8() != 0;
    const QRgb rgba = U32();
    return valid ? QColor::fromRgba(rgba) : QColor();
  }
  QFont Font() {
    QFont f(Str());
    const quint32 size = U32();
    if (size == 0 || size > 100000) throw ERptFileError(QString::fromUtf8(rptmsg::SDamaged));
    f.setPointSizeF(size / 100.0);
    const quint8 style = U8();
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
  }

 private:
  const QByteArray& in_;
  qint64 pos_ = 0;
};

void Damaged() {
  throw ERptFileError(QString::fromUtf8(rptmsg::SDamaged));
}

// A picture's PNG bytes, decoded only when they can really fill the size its header gives:
// deflate yields at most 1032 bytes per byte, and a byte holds at most 8 pixels. Without this
// a few bytes could ask for the decoder's whole allocation limit.
QImage Picture(QByteArray png) {
  QBuffer buffer(&png);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "PNG");
  const QSize size = reader.size();
  const qint64 pixels = qint64(size.width()) * size.height();
  if (!size.isValid() || (pixels > (qint64(1) << 20) && pixels / (8 * 1032) > png.size()))
    Damaged();
  QImage image;
  if (!reader.read(&image)) Damaged();
  return image;
}

}  // namespace

QByteArray TPageSet::SaveToBytes() const {
  Writer w;
  w.out_.append(kMagic, sizeof kMagic);
  w.U16(kVersion);
  w.U16((finished_ ? 1 : 0) | (cancelled_ ? 2 : 0));
  w.Str(Title);
  w.U16(static_cast<quint16>(Setup.Paper));
  w.U8(Setup.Orientation == TPageOrientation::Landscape ? 1 : 0);
  for (int v : {Setup.CustomWidth, Setup.CustomHeight, Setup.LeftMargin, Setup.TopMargin,
                Setup.RightMargin, Setup.BottomMargin})
    w.I32(v);
  w.Font(DefaultFont);
  w.U32(static_cast<quint32>(pages_.size()));
  for (int p = 0; p < PageCount(); ++p) {
    const TPage& page = Page(p);
    w.I32(page.Number);
    w.U32(static_cast<quint32>(page.Items.size()));
    for (const TPageItem& item : page.Items) {
      w.U8(static_cast<quint8>(item.Kind));
      for (int v : {item.X, item.Y, item.Width, item.Height}) w.I32(v);
      w.Str(item.Text);
      w.Font(item.Font);
      w.Color(item.Color);
      w.Color(item.Background);
      w.U8(static_cast<quint8>(item.Align));
      w.I32(item.PenWidth);
      w.Color(item.Brush);
      QByteArray png;
      if (!item.Picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        item.Picture.save(&buffer, "PNG");
      }
      w.Bytes(png);
      w.Str(item.Source);
    }
  }
  return w.out_;
}

void TPageSet::LoadFromBytes(const QByteArray& bytes) {
  if (bytes.size() < 12 || std::memcmp(bytes.constData(), kMagic, sizeof kMagic) != 0)
    throw ERptFileError(QString::fromUtf8(rptmsg::SNotReportFile));
  Reader r(bytes);
  r.Need(8);
  for (int i = 0; i < 8; ++i) r.U8();
  const quint16 version = r.U16();
  if (version != kVersion) throw ERptFileError(QString::fromUtf8(rptmsg::SBadVersion).arg(version));
  const quint16 flags = r.U16();
  TPageSet loaded;
  loaded.finished_ = flags & 1;
  loaded.cancelled_ = flags & 2;
  loaded.Title = r.Str();
  const quint16 paper = r.U16();
  if (paper > static_cast<quint16>(TPaperSize::Custom)) Damaged();
  loaded.Setup.Paper = static_cast<TPaperSize>(paper);
  const quint8 orientation = r.U8();
  if (orientation > 1) Damaged();
  loaded.Setup.Orientation = orientation ? TPageOrientation::Landscape : TPageOrientation::Portrait;
  int* setup[] = {&loaded.Setup.CustomWidth, &loaded.Setup.CustomHeight,
                  &loaded.Setup.LeftMargin,  &loaded.Setup.TopMargin,
                  &loaded.Setup.RightMargin, &loaded.Setup.BottomMargin};
  for (int* v : setup) *v = r.I32();
  loaded.DefaultFont = r.Font();
  const quint32 pageCount = r.U32();
  if (pageCount > r.Left() / 8) Damaged();  // a page takes at least 8 bytes
  loaded.pages_.reserve(pageCount);
  for (quint32 p = 0; p < pageCount; ++p) {
    TPage& page = loaded.AddPage();
    page.Number = r.I32();
    const quint32 itemCount = r.U32();
    if (itemCount > r.Left() / kMinItemBytes) Damaged();
    page.Items.reserve(itemCount);
    for (quint32 i = 0; i < itemCount; ++i) {
      TPageItem item;
      const quint8 kind = r.U8();
      if (kind < 1 || kind > 5) Damaged();
      item.Kind = static_cast<TPageItemKind>(kind);
      item.X = r.I32();
      item.Y = r.I32();
      item.Width = r.I32();
      item.Height = r.I32();
      item.Text = r.Str();
      item.Font = r.Font();
      item.Color = r.Color();
      item.Background = r.Color();
      const quint8 align = r.U8();
      if (align > 2) Damaged();
      item.Align = static_cast<TTextAlign>(align);
      item.PenWidth = r.I32();
      item.Brush = r.Color();
      const QByteArray png = r.Bytes();
      if (!png.isEmpty()) item.Picture = Picture(png);
      item.Source = r.Str();
      page.Items.push_back(std::move(item));
    }
  }
  if (r.Left() != 0) Damaged();
  *this = std::move(loaded);
}

void TPageSet::SaveToFile(const QString& fileName) const {
  platform::os::TTreeSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw ERptFileError(QString::fromUtf8(rptmsg::SCannotWrite).arg(fileName));
  const QByteArray bytes = SaveToBytes();
  if (file.write(bytes) != bytes.size() || !platform::os::CommitWhole(file))
    throw ERptFileError(QString::fromUtf8(rptmsg::SCannotWrite).arg(fileName));
}

void TPageSet::LoadFromFile(const QString& fileName) {
  // Saved where the user chose, maybe in the office's tree: read by its own name there.
  QFile file;
  if (!platform::os::OpenOnDescriptor(file, platform::os::OpenInTree(fileName, O_RDONLY),
                                      QIODevice::ReadOnly))
    throw ERptFileError(QString::fromUtf8(rptmsg::SCannotOpen).arg(fileName));
  LoadFromBytes(file.readAll());
}
