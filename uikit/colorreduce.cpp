#include "uikit/colorreduce.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

TReductionMethod DefaultReduction = rmPopularity;

namespace {

constexpr int kLevels4[] = {0, 85, 170, 255};
constexpr int kLevels6[] = {0, 51, 102, 153, 204, 255};
constexpr int kLevels7[] = {0, 43, 85, 128, 170, 213, 255};
constexpr int kLevels8[] = {0, 36, 73, 109, 146, 182, 219, 255};

const int* LevelTable(int levels) {
  switch (levels) {
    case 4:
      return kLevels4;
    case 6:
      return kLevels6;
    case 7:
      return kLevels7;
    case 8:
      return kLevels8;
    default:
      return nullptr;
  }
}

// Channel value → index of the nearest level, built once (a tie goes to the lower index).
struct LevelIndexes {
  std::array<std::array<uint8_t, 256>, 9> table{};
  LevelIndexes() {
    for (int levels : {4, 6, 7, 8}) {
      const int* values = LevelTable(levels);
      for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (int i = 1; i < levels; ++i)
          if (std::abs(values[i] - v) < std::abs(values[best] - v)) best = i;
        table[levels][v] = static_cast<uint8_t>(best);
      }
    }
  }
};
const LevelIndexes& Levels() {
  static const LevelIndexes levels;
  return levels;
}

constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kBlack = 0xFF000000;

// ---- Popularity: the 256 most frequent colours of a histogram of at most 2049 colours ----
class Popularity {
 public:
  static constexpr int kEntries = 2049;
  static constexpr int kSlots = 5191;

  uint32_t Run(const uint8_t* bgr, int rowBytes, int width, int height, uint8_t* indexes,
               std::array<QRgb, 256>& palette) {
    while (!Build(bgr, rowBytes, width, height)) DropBit();
    ChoosePalette(palette);
    for (int y = 0; y < height; ++y) {
      const uint8_t* p = bgr + static_cast<ptrdiff_t>(y) * rowBytes;
      for (int x = 0; x < width; ++x, p += 3)
        indexes[static_cast<size_t>(y) * width + x] =
            entries_[static_cast<size_t>(Find(p[2], p[1], p[0]))].index;
    }
    return 0;
  }

 private:
  struct Entry {
    uint8_t r, g, b;
    uint8_t index;
    uint32_t count;
    bool taken;
  };

  int Slot(int r, int g, int b) const { return ((r + g) * (b + g) * (r + b)) % kSlots; }

  // Slot of the masked colour; the entry is added when absent. -1 when the histogram is full.
  int Find(int r, int g, int b) {
    r &= rMask_;
    g &= gMask_;
    b &= bMask_;
    for (int s = Slot(r, g, b);; s = (s + 1) % kSlots) {
      int e = slots_[static_cast<size_t>(s)];
      if (e < 0) {
        if (static_cast<int>(entries_.size()) == kEntries) return -1;
        slots_[static_cast<size_t>(s)] = static_cast<int>(entries_.size());
        entries_.push_back(Entry{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                 static_cast<uint8_t>(b), 0, 0, false});
        return static_cast<int>(entries_.size()) - 1;
      }
      const Entry& en = entries_[static_cast<size_t>(e)];
      if (en.r == r && en.g == g && en.b == b) return e;
    }
  }

  bool Build(const uint8_t* bgr, int rowBytes, int width, int height) {
    slots_.assign(kSlots, -1);
    entries_.clear();
    for (int y = 0; y < height; ++y) {
      const uint8_t* p = bgr + static_cast<ptrdiff_t>(y) * rowBytes;
      for (int x = 0; x < width; ++x, p += 3) {
        int e = Find(p[2], p[1], p[0]);
        if (e < 0) return false;
        ++entries_[static_cast<size_t>(e)].count;
      }
    }
    return true;
  }

  // Starting from equal masks the bits go in the order blue, red, green.
  void DropBit() {
    if (rMask_ < gMask_)
      gMask_ &= gMask_ - 1;
    else if (bMask_ < rMask_)
      rMask_ &= rMask_ - 1;
    else
      bMask_ &= bMask_ - 1;
  }

  void ChoosePalette(std::array<QRgb, 256>& palette) {
    palette.fill(kGrey);
    const int chosen = std::min<int>(256, static_cast<int>(entries_.size()));
    for (int i = 0; i < chosen; ++i) {
      Entry* best = nullptr;
      for (Entry& e : entries_)
        if (!e.taken && (best == nullptr || e.count > best->count)) best = &e;
      best->taken = true;
      best->index = static_cast<uint8_t>(i);
      palette[static_cast<size_t>(i)] = qRgb(best->r, best->g, best->b);
    }
    for (Entry& e : entries_) {
      if (e.taken) continue;
      int bestIndex = 0;
      long bestDistance = -1;
      for (int i = 0; i < 256; ++i) {
        const QRgb c = palette[static_cast<size_t>(i)];
        const long dr = qRed(c) - e.r, dg = qGreen(c) - e.g, db = qBlue(c) - e.b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
          bestDistance = d;
          bestIndex = i;
        }
      }
      e.index = static_cast<uint8_t>(bestIndex);
    }
  }

  std::vector<int> slots_;
  std::vector<Entry> entries_;
  int rMask_ = 255, gMask_ = 255, bMask_ = 255;
};

// ---- Median cut over a histogram of 12-bit colours (4 bits per channel) ----
uint32_t MedianCut(const uint8_t* bgr, int rowBytes, int width, int height, uint8_t* indexes,
                   std::array<QRgb, 256>& palette) {
  auto cellOf = [](const uint8_t* p) {
    return ((p[2] >> 4) << 8) | ((p[1] >> 4) << 4) | (p[0] >> 4);
  };
  auto channel = [](int cell, int c) {
    return (cell >> (8 - 4 * c)) & 15;
  };  // 0 red, 1 green, 2 blue
  std::vector<uint32_t> histogram(4096, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = bgr + static_cast<ptrdiff_t>(y) * rowBytes;
    for (int x = 0; x < width; ++x, p += 3) ++histogram[static_cast<size_t>(cellOf(p))];
  }
  struct Box {
    int first, count;  // range of `cells`
    uint32_t pixels;
    int lo[3], hi[3];
  };
  std::vector<int> cells;
  for (int c = 0; c < 4096; ++c)
    if (histogram[static_cast<size_t>(c)] != 0) cells.push_back(c);
  std::vector<Box> boxes;
  boxes.push_back(Box{0,
                      static_cast<int>(cells.size()),
                      static_cast<uint32_t>(static_cast<uint64_t>(width) * height),
                      {0, 0, 0},
                      {255, 255, 255}});
  while (boxes.size() < 256) {
    int bestBox = -1, bestChannel = 0, bestExtent = -1;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].count <= 1) continue;
      for (int c = 0; c < 3; ++c) {
        const int extent = boxes[b].hi[c] - boxes[b].lo[c];
        if (extent > bestExtent) {
          bestExtent = extent;
          bestBox = static_cast<int>(b);
          bestChannel = c;
        }
      }
    }
    if (bestBox < 0) break;
    Box& box = boxes[static_cast<size_t>(bestBox)];
    auto begin = cells.begin() + box.first;
    std::stable_sort(begin, begin + box.count, [&](int a, int b) {
      return channel(a, bestChannel) < channel(b, bestChannel);
    });
    const uint32_t half = box.pixels / 2;
    uint32_t sum = 0;
    int split = box.count - 2;  // keeps at least one cell on each side
    for (int i = 0; i < box.count - 1; ++i) {
      sum += histogram[static_cast<size_t>(begin[i])];
      if (sum + histogram[static_cast<size_t>(begin[i + 1])] > half) {
        split = i;
        break;
      }
    }
    uint32_t lower = 0;
    for (int i = 0; i <= split; ++i) lower += histogram[static_cast<size_t>(begin[i])];
    Box upper = box;
    upper.first = box.first + split + 1;
    upper.count = box.count - split - 1;
    upper.pixels = box.pixels - lower;
    upper.lo[bestChannel] = channel(begin[split + 1], bestChannel) * 16;
    box.count = split + 1;
    box.pixels = lower;
    box.hi[bestChannel] = channel(begin[split], bestChannel) * 16;
    boxes.push_back(upper);  // invalidates `box`
  }
  palette.fill(kBlack);
  std::vector<uint8_t> boxOfCell(4096, 0);
  for (size_t b = 0; b < boxes.size(); ++b) {
    const Box& box = boxes[b];
    int sums[3] = {0, 0, 0};
    for (int i = 0; i < box.count; ++i) {
      const int cell = cells[static_cast<size_t>(box.first + i)];
      boxOfCell[static_cast<size_t>(cell)] = static_cast<uint8_t>(b);
      for (int c = 0; c < 3; ++c) sums[c] += channel(cell, c);
    }
    int rgb[3] = {0, 0, 0};
    if (box.count > 0)
      for (int c = 0; c < 3; ++c) rgb[c] = std::min(255, (sums[c] * 16 + 15) / box.count);
    if (rgb[0] <= 16 && rgb[1] <= 16 && rgb[2] <= 16) rgb[0] = rgb[1] = rgb[2] = 0;
    palette[b] = qRgb(rgb[0], rgb[1], rgb[2]);
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = bgr + static_cast<ptrdiff_t>(y) * rowBytes;
    for (int x = 0; x < width; ++x, p += 3)
      indexes[static_cast<size_t>(y) * width + x] = boxOfCell[static_cast<size_t>(cellOf(p))];
  }
  return cells.empty() ? 0 : static_cast<uint32_t>(boxes.size());
}

template <typename PixelFn>
void MapPixels(const uint8_t* bgr, int rowBytes, int width, int height, uint8_t* indexes,
               PixelFn fn) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* p = bgr + static_cast<ptrdiff_t>(y) * rowBytes;
    for (int x = 0; x < width; ++x, p += 3)
      indexes[static_cast<size_t>(y) * width + x] = fn(x, y, p[2], p[1], p[0]);
  }
}

void Put16(QByteArray& out, int v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(QByteArray& out, uint32_t v) {
  Put16(out, static_cast<int>(v & 0xFFFF));
  Put16(out, static_cast<int>(v >> 16));
}

// One byte per pixel in `indexes` (bottom row first) packed at `bits` into a bitmap file.
QByteArray WriteIndexedBitmap(int width, int height, int bits, const QRgb* palette,
                              uint32_t colorsUsed, const uint8_t* indexes) {
  const int rowBytes = BytesPerScanLine(width, bits);
  const int entries = 1 << bits;
  const uint32_t imageSize = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
  const uint32_t offset = 14 + 40 + 4 * static_cast<uint32_t>(entries);
  QByteArray out;
  out.reserve(static_cast<qsizetype>(offset + imageSize));
  out.append("BM");
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, bits);
  Put32(out, 0);
  Put32(out, imageSize);
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, colorsUsed);
  Put32(out, 0);
  for (int i = 0; i < entries; ++i) {
    out.append(static_cast<char>(qBlue(palette[i])));
    out.append(static_cast<char>(qGreen(palette[i])));
    out.append(static_cast<char>(qRed(palette[i])));
    out.append('\0');
  }
  std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const uint8_t* src = indexes + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const int bit = x * bits;
      row[static_cast<size_t>(bit / 8)] |=
          static_cast<uint8_t>((src[x] & (entries - 1)) << (8 - bits - bit % 8));
    }
    out.append(reinterpret_cast<const char*>(row.data()), rowBytes);
  }
  return out;
}

// An indexed picture (Mono or Indexed8 with at most 2^bits colours) as a bitmap file.
QByteArray SaveIndexed(const QImage& image, int bits) {
  const int w = image.width(), h = image.height();
  std::vector<uint8_t> indexes(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      indexes[static_cast<size_t>(h - 1 - y) * w + x] =
          static_cast<uint8_t>(image.pixelIndex(x, y));
  std::array<QRgb, 256> palette;
  palette.fill(kBlack);
  const QList<QRgb> table = image.colorTable();
  for (int i = 0; i < table.size() && i < (1 << bits); ++i)
    palette[static_cast<size_t>(i)] = table[i];
  return WriteIndexedBitmap(w, h, bits, palette.data(), 0, indexes.data());
}

QList<QRgb> Vga16() {
  return {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
          0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
          0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
}

}  // namespace

int NearestLevel(int levels, int value) {
  if (LevelTable(levels) == nullptr) return 0;
  return Levels()
      .table[static_cast<size_t>(levels)][static_cast<size_t>(std::clamp(value, 0, 255))];
}

int BytesPerScanLine(int width, int bits) {
  return ((width * bits + 31) / 32) * 4;
}

TPixelFormat GetBitmapPixelFormat(const QImage& bitmap) {
  switch (bitmap.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
      return pf1bit;
    case QImage::Format_Indexed8:
      return pf8bit;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
      return pf24bit;
    case QImage::Format_RGB555:
      return pf15bit;
    case QImage::Format_RGB16:
      return pf16bit;
    case QImage::Format_Invalid:
      return pfDevice;
    default:
      return bitmap.depth() == 32 ? pf32bit : pfCustom;
  }
}

uint32_t ReduceColors(TReductionMethod method, const uint8_t* bgr, int rowBytes, int width,
                      int height, uint8_t* indexes, std::array<QRgb, 256>& palette) {
  const LevelIndexes& lv = Levels();
  switch (method) {
    case rmPopularity: {
      auto popularity = std::make_unique<Popularity>();
      return popularity->Run(bgr, rowBytes, width, height, indexes, palette);
    }
    case rmMedianCut:
      return MedianCut(bgr, rowBytes, width, height, indexes, palette);
    case rmFixed7x8x4:
      palette.fill(kGrey);
      for (int r = 0; r < 7; ++r)
        for (int g = 0; g < 8; ++g)
          for (int b = 0; b < 4; ++b)
            palette[static_cast<size_t>(r * 32 + g * 4 + b)] =
                qRgb(kLevels7[r], kLevels8[g], kLevels4[b]);
      MapPixels(bgr, rowBytes, width, height, indexes, [&](int, int, int r, int g, int b) {
        return static_cast<uint8_t>(lv.table[7][r] * 32 + lv.table[8][g] * 4 + lv.table[4][b]);
      });
      return 224;
    case rmFixed6x6x6:
      palette.fill(kGrey);
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
          for (int b = 0; b < 6; ++b)
            palette[static_cast<size_t>(r * 36 + g * 6 + b)] =
                qRgb(kLevels6[r], kLevels6[g], kLevels6[b]);
      MapPixels(bgr, rowBytes, width, height, indexes, [&](int, int, int r, int g, int b) {
        return static_cast<uint8_t>(lv.table[6][r] * 36 + lv.table[6][g] * 6 + lv.table[6][b]);
      });
      return 216;
    case rmChannelStripes:
      palette.fill(kBlack);
      for (int i = 0; i < 64; ++i) {
        palette[static_cast<size_t>(i)] = qRgb(4 * i, 0, 0);
        palette[static_cast<size_t>(64 + i)] = qRgb(0, 4 * i, 0);
        palette[static_cast<size_t>(128 + i)] = qRgb(0, 0, 4 * i);
      }
      MapPixels(bgr, rowBytes, width, height, indexes, [](int x, int y, int r, int g, int b) {
        switch ((x + y) % 3) {
          case 0:
            return static_cast<uint8_t>(r >> 2);
          case 1:
            return static_cast<uint8_t>(64 + (g >> 2));
          default:
            return static_cast<uint8_t>(128 + (b >> 2));
        }
      });
      return 0;
    case rmGray:
      for (int i = 0; i < 256; ++i) palette[static_cast<size_t>(i)] = qRgb(i, i, i);
      MapPixels(bgr, rowBytes, width, height, indexes, [](int, int, int r, int g, int b) {
        return static_cast<uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
      });
      return 0;
  }
  return 0;
}

QByteArray BitmapToDibStream(const QImage& bitmap, TPixelFormat target, TReductionMethod method) {
  if (bitmap.isNull()) throw EInvalidGraphicOperation("Bitmap image is not valid");
  const TPixelFormat current = GetBitmapPixelFormat(bitmap);
  if (current == target && method != rmGray) {
    if (target == pf1bit) return SaveIndexed(bitmap, 1);
    if (target == pf8bit) return SaveIndexed(bitmap, 8);
  }
  switch (target) {
    case pf1bit:
      return SaveIndexed(
          bitmap.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::AvoidDither), 1);
    case pf4bit:
      return SaveIndexed(bitmap.convertToFormat(QImage::Format_Indexed8, Vga16(),
                                                Qt::ThresholdDither | Qt::AvoidDither),
                         4);
    case pf8bit: {
      const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
      const int w = rgb.width(), h = rgb.height();
      const int rowBytes = BytesPerScanLine(w, 24);
      std::vector<uint8_t> bgr(static_cast<size_t>(rowBytes) * h, 0);
      for (int y = 0; y < h; ++y) {
        const uchar* src = rgb.constScanLine(y);
        uint8_t* dst = bgr.data() + static_cast<size_t>(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x) {
          dst[3 * x] = src[3 * x + 2];
          dst[3 * x + 1] = src[3 * x + 1];
          dst[3 * x + 2] = src[3 * x];
        }
      }
      std::vector<uint8_t> indexes(static_cast<size_t>(w) * h);
      std::array<QRgb, 256> palette;
      const uint32_t used =
          ReduceColors(method, bgr.data(), rowBytes, w, h, indexes.data(), palette);
      return WriteIndexedBitmap(w, h, 8, palette.data(), used, indexes.data());
    }
    default:
      throw EInvalidGraphicOperation("Function not yet implemented");
  }
}
