#include "uikit/gifimage.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "uikit/giflzw.h"

namespace {

// A frame larger than this is refused instead of decoded: the descriptor's 16-bit sizes would
// otherwise let a few bytes ask for gigabytes.
constexpr qint64 kMaxFramePixels = qint64(1) << 26;
// Frames up to this size are decoded whatever their data, so that a cut-short frame still shows
// what it holds.
constexpr qint64 kCheapFramePixels = qint64(1) << 20;

// The most pixels `rasterBytes` of LZW data can give: every code takes at least 3 bits, and the
// k-th code after a clear stands for at most k pixels (each table entry is an older one plus one
// pixel), never more than the 4096 entries of a full table.
qint64 MostPixelsOfRaster(qint64 rasterBytes) {
  const qint64 codes = rasterBytes * 8 / 3;
  return std::min(codes * (codes + 1) / 2, codes * 4097);
}

[[noreturn]] void Fail(const char* text) {
  throw EInvalidGraphicOperation(text);
}
[[noreturn]] void ReadError() {
  Fail("Stream read error");
}

// Bounds-checked reading of the file held in memory.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes)
      : data_(reinterpret_cast<const uint8_t*>(bytes.constData())),
        size_(static_cast<size_t>(bytes.size())) {}
  bool AtEnd() const { return pos_ >= size_; }
  size_t Left() const { return size_ - pos_; }
  uint8_t Byte() {
    if (pos_ >= size_) ReadError();
    return data_[pos_++];
  }
  int Word() {
    int lo = Byte();
    return lo | (Byte() << 8);
  }
  QByteArray Bytes(size_t n) {
    if (n > Left()) ReadError();
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), static_cast<qsizetype>(n));
    pos_ += n;
    return out;
  }
  QList<QRgb> Table(int entries) {
    QList<QRgb> colors;
    const QByteArray raw = Bytes(static_cast<size_t>(entries) * 3);
    for (int i = 0; i < entries; ++i)
      colors.append(qRgb(static_cast<uint8_t>(raw[3 * i]), static_cast<uint8_t>(raw[3 * i + 1]),
                         static_cast<uint8_t>(raw[3 * i + 2])));
    return colors;
  }
  // The next non-zero byte, or 0 at the end of the data.
  uint8_t Separator() {
    while (pos_ < size_) {
      if (data_[pos_] != 0) return data_[pos_++];
      ++pos_;
    }
    return 0;
  }
  // Data sub-blocks up to the terminator; false when the data ends inside them.
  bool SubBlocks(QList<QByteArray>& out) {
    for (;;) {
      if (pos_ >= size_) return false;
      const uint8_t n = data_[pos_++];
      if (n == 0) return true;
      if (n > Left()) {
        pos_ = size_;
        return false;
      }
      out.append(Bytes(n));
    }
  }
  const uint8_t* Data() const { return data_; }
  size_t Size() const { return size_; }
  size_t& Pos() { return pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

int BitsFor(int count) {
  int bits = 1;
  while ((1 << bits) < count && bits < 8) ++bits;
  return bits;
}

// The table padded to the power of two its bit count names, so a header never promises more
// entries than the file holds.
QList<QRgb> Padded(QList<QRgb> colors, int bits) {
  while (colors.size() < (1 << bits)) colors.append(qRgb(0, 0, 0));
  return colors;
}

int PaletteIndexOf(const QList<QRgb>& colors, const QColor& color) {
  if (!color.isValid()) return -1;
  const QRgb want = color.rgb() | 0xFF000000u;
  for (int i = 0; i < colors.size(); ++i)
    if ((colors[i] | 0xFF000000u) == want) return i;
  return -1;
}

void PutWord(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

void PutTable(QByteArray& out, const QList<QRgb>& colors) {
  for (QRgb c : colors) {
    out.append(static_cast<char>(qRed(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qBlue(c)));
  }
}

void PutSubBlocks(QByteArray& out, const QList<QByteArray>& blocks) {
  for (const QByteArray& b : blocks) {
    for (qsizetype at = 0; at < b.size(); at += 255) {
      const QByteArray part = b.mid(at, 255);
      out.append(static_cast<char>(part.size()));
      out.append(part);
    }
  }
  out.append('\0');
}

bool IsLoopBlock(const TExtension& e, int& repeat) {
  if (e.Fixed.size() < 12) return false;
  const QByteArray id = e.Fixed.mid(1, 11);
  if (id != "NETSCAPE2.0" && id != "ANIMEXTS1.0") return false;
  if (e.Data.isEmpty() || e.Data[0].size() < 3 || e.Data[0][0] != 1) return false;
  repeat = std::min(30000,
                    static_cast<uint8_t>(e.Data[0][1]) | (static_cast<uint8_t>(e.Data[0][2]) << 8));
  return true;
}

}  // namespace

int ColorCountToBits(int count) {
  for (int bits = 1; bits <= 8; ++bits)
    if (count == (1 << bits)) return bits;
  Fail("Wrong number of colors; must be a power of 2");
}

// ---------------------------------------------------------------- frames

TKitGIFFrame::TKitGIFFrame(TKitGIFImage* owner)
    : owner_(owner), item_(std::make_shared<TKitGIFItem>()) {}

QStringList TKitGIFFrame::Comment() const {
  QStringList lines;
  for (const auto& e : extensions_)
    if (e->Kind_ == TExtension::geComment)
      for (const QByteArray& b : e->Data) lines.append(QString::fromLatin1(b));
  return lines;
}

const QImage& TKitGIFFrame::Bitmap() {
  if (!bitmap_.isNull() || item_->ImageData.isEmpty()) return bitmap_;
  const int bpp = item_->BitsPerPixel;
  int n;
  if (bpp == 1)
    n = 1;
  else if (bpp >= 2 && bpp <= 4)
    n = 4;
  else if (bpp >= 5 && bpp <= 8)
    n = 8;
  else
    Fail("Wrong number of colors; must be a power of 2");
  const int w = item_->Width, h = item_->Height;
  // A large frame its data cannot fill is refused before width × height bytes are asked for.
  const qint64 area = static_cast<qint64>(w) * h;
  if (area > kMaxFramePixels ||
      (area > kCheapFramePixels && area > MostPixelsOfRaster(item_->ImageData.size())))
    Fail("GIF image too large");
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 0);
  gif::LzwDecodeResult r;
  owner_->WithProgress([&](const std::function<void(int)>& running) {
    r = gif::LzwDecode(reinterpret_cast<const uint8_t*>(item_->ImageData.constData()),
                       static_cast<size_t>(item_->ImageData.size()), w, h, bpp, interlaced_,
                       pixels.data(), running);
  });
  if (r.corrupted) {
    corrupted_ = true;
    if (corruptionMessage_.isEmpty()) corruptionMessage_ = QString::fromStdString(r.message);
  }
  QImage image(w, h, QImage::Format_Indexed8);
  if (image.isNull()) Fail("GIF image too large");
  QList<QRgb> table = item_->Colors.mid(0, 1 << n);
  while (table.size() < (1 << n)) table.append(qRgb(128, 128, 128));
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(y) * w, w, image.scanLine(y));
  bitmap_ = image;
  return bitmap_;
}

void TKitGIFFrame::LoadFrame(const uint8_t* data, size_t length, size_t& pos) {
  try {
    auto need = [&](size_t n) {
      if (n > length - pos) ReadError();
    };
    need(9);
    const uint8_t* d = data + pos;
    const int left = d[0] | (d[1] << 8), top = d[2] | (d[3] << 8);
    int width = d[4] | (d[5] << 8), height = d[6] | (d[7] << 8);
    const uint8_t packed = d[8];
    pos += 9;
    interlaced_ = (packed & 0x40) != 0;
    if (packed & 0x80) {
      const int entries = 1 << ((packed & 7) + 1);
      need(static_cast<size_t>(entries) * 3);
      item_->Colors.clear();
      for (int i = 0; i < entries; ++i)
        item_->Colors.append(qRgb(data[pos + 3 * i], data[pos + 3 * i + 1], data[pos + 3 * i + 2]));
      pos += static_cast<size_t>(entries) * 3;
      item_->BitsPerPixel = (packed & 7) + 1;
      localColors_ = true;
    } else {
      item_->Colors.clear();
      localColors_ = false;
    }
    need(1);
    QByteArray& raster = item_->ImageData;
    raster.clear();
    raster.append(static_cast<char>(data[pos++]));
    while (pos < length) {
      const uint8_t n = data[pos];
      if (n == 0) {
        raster.append('\0');
        ++pos;
        break;
      }
      if (static_cast<size_t>(n) + 1 > length - pos) {
        corrupted_ = true;
        corruptionMessage_ = QStringLiteral("raster data cut short");
        pos = length;
        break;
      }
      raster.append(reinterpret_cast<const char*>(data + pos), n + 1);
      pos += static_cast<size_t>(n) + 1;
    }
    origin_ = QPoint(left, top);
    if (width == 0) width = owner_->screenWidth_;
    if (height == 0) height = owner_->screenHeight_;
    item_->Width = width;
    item_->Height = height;
    item_->Packed = packed;
    if (!localColors_) item_->Colors = owner_->data_->Colors;
    animateInterval_ = 0;
    for (const auto& e : extensions_) {
      if (e->Kind_ != TExtension::geGraphicControl || e->Fixed.size() < 5) continue;
      const uint8_t flags = static_cast<uint8_t>(e->Fixed[1]);
      const int delay =
          static_cast<uint8_t>(e->Fixed[2]) | (static_cast<uint8_t>(e->Fixed[3]) << 8);
      const int index = static_cast<uint8_t>(e->Fixed[4]);
      transparentColor_ = ((flags & 1) && index < item_->Colors.size())
                              ? QColor::fromRgb(item_->Colors[index])
                              : QColor();
      animateInterval_ = std::max(delay * 10, animateInterval_);
      disposal_ = (flags >> 2) & 7;
    }
  } catch (...) {
    item_->ImageData.clear();
    throw;
  }
}

void TKitGIFFrame::AssignFrame(const TKitGIFFrame& source) {
  item_ = source.item_;
  localColors_ = source.owner_ == owner_ ? source.localColors_ : true;
  origin_ = source.origin_;
  interlaced_ = source.interlaced_;
  bitmap_ = source.bitmap_;
  transparentColor_ = source.transparentColor_;
  animateInterval_ = source.animateInterval_;
  disposal_ = source.disposal_;
  corrupted_ = source.corrupted_;
  corruptionMessage_ = source.corruptionMessage_;
  extensions_.clear();
  const QStringList comment = source.Comment();
  if (!comment.isEmpty()) {
    auto e = std::make_unique<TExtension>();
    e->Kind_ = TExtension::geComment;
    for (const QString& line : comment) e->Data.append(line.toLatin1());
    extensions_.push_back(std::move(e));
  }
}

void TKitGIFFrame::AssignImage(const QImage& image) {
  item_ = std::make_shared<TKitGIFItem>();
  bitmap_ = QImage();
  if (image.isNull()) return;
  if (image.hasAlphaChannel() && image.format() != QImage::Format_Indexed8) {
    // Transparent pixels take a colour of their own, which becomes the frame's transparent one.
    QImage opaque = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = qRgb(255, 0, 255);
    bool any = false;
    for (int y = 0; y < opaque.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(opaque.scanLine(y));
      for (int x = 0; x < opaque.width(); ++x)
        if (qAlpha(line[x]) < 128) {
          line[x] = key;
          any = true;
        }
    }
    bitmap_ = opaque.convertToFormat(QImage::Format_RGB32);
    if (any) transparentColor_ = QColor::fromRgb(key);
  } else {
    bitmap_ = image;
  }
  item_->Width = bitmap_.width();
  item_->Height = bitmap_.height();
  owner_->FitScreenSize();
}

void TKitGIFFrame::EncodeFrame() {
  if (bitmap_.isNull()) Fail("No GIF Data to write");
  const TPixelFormat format = GetBitmapPixelFormat(bitmap_);
  const bool keep = format == pf1bit || format == pf8bit;
  EncodeDib(BitmapToDibStream(bitmap_, keep ? format : pf8bit, DefaultReduction));
}

void TKitGIFFrame::EncodeDib(const QByteArray& dib) {
  auto u16 = [&dib](int at) {
    return static_cast<uint8_t>(dib[at]) | (static_cast<uint8_t>(dib[at + 1]) << 8);
  };
  auto u32 = [&](int at) {
    return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16);
  };
  if (dib.size() < 54) Fail("GIF image encoding error");
  const int bits = u16(28);
  if (bits != 1 && bits != 4 && bits != 8) Fail("GIF image encoding error");
  const int width = static_cast<int>(u32(18));
  const int height = static_cast<int>(u32(22));
  uint32_t count = u32(46);
  if (count == 0 || count > (1u << bits)) count = 1u << bits;
  const int rowBytes = BytesPerScanLine(width, bits);
  const qsizetype offset = 54 + 4 * (qsizetype(1) << bits);
  if (width <= 0 || height <= 0 || dib.size() < offset + qsizetype(rowBytes) * height)
    Fail("GIF image encoding error");
  QList<QRgb> colors;
  for (uint32_t i = 0; i < count; ++i) {
    const int at = 54 + 4 * static_cast<int>(i);
    colors.append(qRgb(static_cast<uint8_t>(dib[at + 2]), static_cast<uint8_t>(dib[at + 1]),
                       static_cast<uint8_t>(dib[at])));
  }
  const int frameBits = BitsFor(static_cast<int>(count));
  colors = Padded(colors, frameBits);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(dib.constData()) + offset +
                         static_cast<qsizetype>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      pixels[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
    }
  }
  auto item = std::make_shared<TKitGIFItem>();
  std::vector<uint8_t> raster;
  owner_->WithProgress([&](const std::function<void(int)>& running) {
    raster = gif::LzwEncode(pixels.data(), width, height, width, bits, running);
  });
  item->ImageData = QByteArray(reinterpret_cast<const char*>(raster.data()),
                               static_cast<qsizetype>(raster.size()));
  item->Width = width;
  item->Height = height;
  item->BitsPerPixel = frameBits;
  item->Colors = colors;
  interlaced_ = false;
  item_ = item;
  owner_->NewData();  // detach before changing shared header data
  TKitGIFData& global = *owner_->data_;
  if (global.Colors.isEmpty()) {
    global.Colors = colors;
    global.BitsPerPixel = frameBits;
    global.ColorResBits = frameBits;
    localColors_ = false;
  } else {
    localColors_ = global.Colors != colors;
  }
  owner_->FitScreenSize();
}

void TKitGIFFrame::SyncControlExtension() {
  const bool wanted = animateInterval_ != 0 || transparentColor_.isValid() || disposal_ != 0;
  auto isControl = [](const auto& e) { return e->Kind_ == TExtension::geGraphicControl; };
  if (wanted && std::none_of(extensions_.begin(), extensions_.end(), isControl)) {
    auto e = std::make_unique<TExtension>();
    e->Kind_ = TExtension::geGraphicControl;
    e->Fixed = QByteArray("\x04\x00\x00\x00\x00\x00", 6);
    extensions_.insert(extensions_.begin(), std::move(e));
  }
  for (auto& e : extensions_) {
    if (!isControl(e)) continue;
    e->Fixed.resize(6);
    uint8_t flags = static_cast<uint8_t>(e->Fixed[1]) & ~0x1D;
    const int delay = animateInterval_ / 10;
    e->Fixed[2] = static_cast<char>(delay & 0xFF);
    e->Fixed[3] = static_cast<char>((delay >> 8) & 0xFF);
    const int index = PaletteIndexOf(item_->Colors, transparentColor_);
    if (index >= 0) {
      flags |= 1;
      e->Fixed[4] = static_cast<char>(index);
    }
    flags |= static_cast<uint8_t>(disposal_ << 2);
    e->Fixed[1] = static_cast<char>(flags);
  }
  extensions_.erase(std::remove_if(extensions_.begin(), extensions_.end(),
                                   [](const auto& e) {
                                     return e->Kind_ == TExtension::geComment && e->Data.isEmpty();
                                   }),
                    extensions_.end());
  if (!extensions_.empty()) owner_->version_ = QStringLiteral("89a");
}

// ---------------------------------------------------------------- pictures

TKitGIFImage::TKitGIFImage() : data_(std::make_shared<TKitGIFData>()) {}
TKitGIFImage::~TKitGIFImage() = default;

void TKitGIFImage::NewData() {
  if (data_.use_count() > 1) data_ = std::make_shared<TKitGIFData>(*data_);
}

void TKitGIFImage::Clear() {
  data_ = std::make_shared<TKitGIFData>();
  frames_.clear();
  frameIndex_ = -1;
  screenWidth_ = screenHeight_ = 0;
  background_ = QColor();
  repeatCount_ = 1;
  looping_ = false;
  version_.clear();
}

void TKitGIFImage::SetComment(const QStringList& lines) {
  NewData();
  data_->Comment = lines;
}

void TKitGIFImage::SetFrameIndex(int index) {
  frameIndex_ = (index >= 0 && index < Count()) ? index : -1;
}

void TKitGIFImage::LoadFromBytes(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  ReadGifStream(bytes.size(), buffer, true);
}

void TKitGIFImage::LoadFromStream(QIODevice& stream) {
  ReadGifStream(stream.size() - stream.pos(), stream, true);
}

void TKitGIFImage::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) ReadError();
  LoadFromStream(file);
}

void TKitGIFImage::ReadData(QIODevice& stream) {
  char raw[4];
  if (stream.read(raw, 4) != 4) ReadError();
  const qint64 length = static_cast<uint8_t>(raw[0]) | (static_cast<uint8_t>(raw[1]) << 8) |
                        (static_cast<uint8_t>(raw[2]) << 16) |
                        (qint64(static_cast<uint8_t>(raw[3])) << 24);
  ReadGifStream(length, stream, true);
}

void TKitGIFImage::ReadGifStream(qint64 length, QIODevice& stream, bool decodeFirst) {
  Clear();
  if (length < 0 || length > stream.size() - stream.pos()) ReadError();
  const QByteArray bytes = stream.read(length);
  if (bytes.size() != length) ReadError();
  if (length > 0) {
    Reader in(bytes);
    const QByteArray signature = in.Bytes(std::min<size_t>(6, in.Left()));
    if (signature.size() < 6 || signature.left(3).toUpper() != "GIF" ||
        (signature.mid(3).toLower() != "87a" && signature.mid(3).toLower() != "89a"))
      Fail("Unknown GIF version");
    version_ = QString::fromLatin1(signature.mid(3).toLower());
    screenWidth_ = in.Word();
    screenHeight_ = in.Word();
    const uint8_t packed = in.Byte();
    const uint8_t backgroundIndex = in.Byte();
    data_->AspectRatio = in.Byte();
    data_->BitsPerPixel = (packed & 7) + 1;
    data_->ColorResBits = ((packed >> 4) & 7) + 1;
    if (packed & 0x80) {
      data_->Colors = in.Table(1 << data_->BitsPerPixel);
      if (backgroundIndex < data_->Colors.size())
        background_ = QColor::fromRgb(data_->Colors[backgroundIndex]);
    }
    uint8_t separator = in.Separator();
    while (separator != 0 && separator != ';' && !in.AtEnd()) {
      std::vector<std::unique_ptr<TExtension>> blocks;
      while (separator == '!') {
        if (in.AtEnd()) {
          separator = ';';
          break;
        }
        const uint8_t label = in.Byte();
        auto e = std::make_unique<TExtension>();
        bool complete = true;
        switch (label) {
          case TExtension::geGraphicControl: {
            e->Kind_ = TExtension::geGraphicControl;
            QList<QByteArray> blocksRead;
            complete = in.SubBlocks(blocksRead);
            QByteArray fixed = blocksRead.isEmpty() ? QByteArray() : blocksRead.first();
            fixed.resize(4, '\0');
            e->Fixed = char(4) + fixed + '\0';
            break;
          }
          case TExtension::gePlainText:
          case TExtension::geApplication: {
            e->Kind_ = static_cast<TExtension::Kind>(label);
            if (in.AtEnd()) {
              complete = false;
              break;
            }
            const uint8_t size = in.Byte();
            if (size > in.Left()) {
              complete = false;
              break;
            }
            e->Fixed = char(size) + in.Bytes(size);
            complete = in.SubBlocks(e->Data);
            break;
          }
          case TExtension::geComment:
            e->Kind_ = TExtension::geComment;
            complete = in.SubBlocks(e->Data);
            break;
          default:
            throw EInvalidGraphicOperation(QStringLiteral("Unrecognized extension block: %1")
                                               .arg(label, 2, 16, QLatin1Char('0'))
                                               .toStdString());
        }
        if (!complete) {
          separator = ';';
          break;
        }
        if (e->Kind_ == TExtension::gePlainText) {
          blocks.clear();
        } else if (e->Kind_ == TExtension::geApplication) {
          int repeat = 0;
          if (IsLoopBlock(*e, repeat)) {
            looping_ = true;
            repeatCount_ = repeat;
          }
        } else {
          blocks.push_back(std::move(e));
        }
        separator = in.Separator();
        if (separator == 0) separator = ';';
      }
      if (separator == ',') {
        auto frame = std::make_unique<TKitGIFFrame>(this);
        if (!data_->Colors.isEmpty())
          frame->item_->BitsPerPixel = ColorCountToBits(data_->Colors.size());
        frame->extensions_ = std::move(blocks);
        frame->LoadFrame(in.Data(), in.Size(), in.Pos());
        frames_.push_back(std::move(frame));
        separator = in.Separator();
        if (separator == 0) separator = ';';
        if (separator != '!' && separator != ',' && separator != ';') break;
        continue;
      }
      // Blocks with no image after them: the first such set is the picture's comment.
      if (data_->Comment.isEmpty() && !blocks.empty()) {
        bool firstBlock = true;
        for (const auto& e : blocks) {
          if (e->Kind_ != TExtension::geComment) continue;
          if (!firstBlock) data_->Comment.append(QStringLiteral("\r\n\r\n"));
          firstBlock = false;
          for (const QByteArray& line : e->Data) data_->Comment.append(QString::fromLatin1(line));
        }
      } else if (separator != 0 && separator != ';') {
        ReadError();
      }
      break;
    }
  }
  if (!frames_.empty()) {
    frameIndex_ = 0;
    if (decodeFirst) {
      try {
        frames_.front()->Bitmap();
      } catch (...) {
        frames_.erase(frames_.begin());
        frameIndex_ = frames_.empty() ? -1 : 0;
        throw;
      }
    }
  }
}

QByteArray TKitGIFImage::SaveToBytes() {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteGifStream(buffer, false);
  return buffer.data();
}

void TKitGIFImage::SaveToStream(QIODevice& stream) {
  WriteGifStream(stream, false);
}
void TKitGIFImage::WriteData(QIODevice& stream) {
  WriteGifStream(stream, true);
}

void TKitGIFImage::WriteGifStream(QIODevice& stream, bool withLength) {
  if (frames_.empty()) Fail("No GIF Data to write");
  for (auto& f : frames_)
    if (f->item_->ImageData.isEmpty()) f->EncodeFrame();
  for (auto& f : frames_) f->SyncControlExtension();
  if (!data_->Comment.isEmpty()) version_ = QStringLiteral("89a");
  if (version_.isEmpty()) version_ = QStringLiteral("87a");
  FitScreenSize();

  QByteArray out("GIF");
  out.append(version_.toLatin1());
  PutWord(out, screenWidth_);
  PutWord(out, screenHeight_);
  QList<QRgb> global = data_->Colors;
  if (!global.isEmpty()) {
    const int bits = BitsFor(static_cast<int>(global.size()));
    global = Padded(global, bits);
    const int resolution = std::clamp(data_->ColorResBits, 1, 8);
    out.append(static_cast<char>(0x80 | ((resolution - 1) << 4) | (bits - 1)));
    out.append(static_cast<char>(std::max(0, PaletteIndexOf(global, background_))));
  } else {
    out.append('\0');
    out.append('\0');
  }
  out.append(static_cast<char>(data_->AspectRatio));
  PutTable(out, global);
  if (looping_ && frames_.size() > 1) {
    out.append("!\xFF\x0BNETSCAPE2.0\x03\x01", 16);
    PutWord(out, repeatCount_);
    out.append('\0');
  }
  for (auto& f : frames_) {
    for (const auto& e : f->extensions_) {
      out.append('!');
      out.append(static_cast<char>(e->Kind_));
      if (e->Kind_ == TExtension::geGraphicControl) {
        out.append(e->Fixed.left(6));
        continue;
      }
      out.append(e->Fixed);
      PutSubBlocks(out, e->Data);
    }
    const TKitGIFItem& item = *f->item_;
    out.append(',');
    PutWord(out, f->origin_.x());
    PutWord(out, f->origin_.y());
    PutWord(out, item.Width);
    PutWord(out, item.Height);
    uint8_t packed = 0;
    QList<QRgb> local;
    if (f->localColors_ && !item.Colors.isEmpty()) {
      const int bits = BitsFor(static_cast<int>(item.Colors.size()));
      local = Padded(item.Colors, bits);
      packed = static_cast<uint8_t>(0x80 + bits - 1);
    }
    if (f->interlaced_) packed |= 0x40;
    out.append(static_cast<char>(packed));
    PutTable(out, local);
    out.append(item.ImageData);
  }
  if (!data_->Comment.isEmpty()) {
    out.append("!\xFE", 2);
    for (const QString& line : data_->Comment) {
      const QByteArray bytes = line.toLatin1().left(255);
      if (bytes.isEmpty()) continue;
      out.append(static_cast<char>(bytes.size()));
      out.append(bytes);
    }
    out.append('\0');
  }
  out.append(';');
  if (withLength) {
    QByteArray length;
    PutWord(length, static_cast<int>(out.size() & 0xFFFF));
    PutWord(length, static_cast<int>((out.size() >> 16) & 0xFFFF));
    stream.write(length);
  }
  stream.write(out);
}

void TKitGIFImage::FitScreenSize() {
  int w = 0, h = 0;
  for (const auto& f : frames_) {
    w = std::max(w, f->item_->Width + f->origin_.x());
    h = std::max(h, f->item_->Height + f->origin_.y());
  }
  screenWidth_ = std::max(screenWidth_, w);
  screenHeight_ = std::max(screenHeight_, h);
}

void TKitGIFImage::Assign(const TKitGIFImage& source) {
  if (&source == this) return;
  Clear();
  data_ = source.data_;
  version_ = source.version_;
  background_ = source.background_;
  repeatCount_ = source.repeatCount_;
  looping_ = source.looping_;
  for (const auto& sf : source.frames_) {
    auto f = std::make_unique<TKitGIFFrame>(this);
    f->AssignFrame(*sf);
    f->localColors_ = sf->localColors_;
    frames_.push_back(std::move(f));
  }
  screenWidth_ = source.screenWidth_;
  screenHeight_ = source.screenHeight_;
  frameIndex_ = source.frameIndex_;
}

void TKitGIFImage::Assign(const QImage& bitmap) {
  Clear();
  AppendFrame(bitmap);
}

int TKitGIFImage::AppendFrame(const QImage& bitmap) {
  frames_.push_back(std::make_unique<TKitGIFFrame>(this));
  frameIndex_ = Count() - 1;
  frames_.back()->AssignImage(bitmap);
  if (version_.isEmpty()) version_ = QStringLiteral("87a");
  if (Count() > 1) version_ = QStringLiteral("89a");
  return frameIndex_;
}

void TKitGIFImage::Draw(QPainter& canvas, const QRect& rect) {
  if (frameIndex_ < 0 || frameIndex_ >= Count()) return;
  TKitGIFFrame& f = *frames_[static_cast<size_t>(frameIndex_)];
  const QImage& bitmap = f.Bitmap();
  if (bitmap.isNull()) return;
  if (Transparent() && f.transparentColor_.isValid()) {
    // Pixels of the transparent colour stay unpainted.
    QImage masked = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = f.transparentColor_.rgb() | 0xFF000000u;
    for (int y = 0; y < masked.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
      for (int x = 0; x < masked.width(); ++x)
        if ((line[x] | 0xFF000000u) == key) line[x] = 0;
    }
    canvas.drawImage(rect, masked);
  } else {
    canvas.drawImage(rect, bitmap);
  }
}

int TKitGIFImage::Width() {
  if (Empty() || frameIndex_ < 0 || frameIndex_ >= Count()) return 0;
  return frames_[static_cast<size_t>(frameIndex_)]->Bitmap().width();
}

int TKitGIFImage::Height() {
  if (Empty() || frameIndex_ < 0 || frameIndex_ >= Count()) return 0;
  return frames_[static_cast<size_t>(frameIndex_)]->Bitmap().height();
}

bool TKitGIFImage::Empty() const {
  if (frames_.empty()) return true;
  const int index = std::clamp(frameIndex_, 0, Count() - 1);
  const TKitGIFFrame& f = *frames_[static_cast<size_t>(index)];
  return f.bitmap_.isNull() && f.item_->ImageData.isEmpty();
}

bool TKitGIFImage::Transparent() const {
  if (!transparent_) return false;
  return std::any_of(frames_.begin(), frames_.end(),
                     [](const auto& f) { return f->transparentColor_.isValid(); });
}

void TKitGIFImage::SetWidth(int) {
  Fail("Cannot change the Size of a GIF image");
}
void TKitGIFImage::SetHeight(int) {
  Fail("Cannot change the Size of a GIF image");
}

void TKitGIFImage::Progress(TProgressStage stage, int percent, const QString& message) {
  if (OnProgress) OnProgress(this, stage, percent, false, QRect(), message);
}

void TKitGIFImage::WithProgress(const std::function<void(const std::function<void(int)>&)>& work) {
  Progress(psStarting, 0);
  const std::function<void(int)> running = [this](int percent) { Progress(psRunning, percent); };
  try {
    work(OnProgress ? running : std::function<void(int)>());
  } catch (const std::exception& e) {
    Progress(psEnding, 100, QString::fromUtf8(e.what()));
    throw;
  }
  Progress(psEnding, 100);
}
