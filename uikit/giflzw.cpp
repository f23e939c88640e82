#include "uikit/giflzw.h"

#include <algorithm>
#include <array>
#include <memory>

namespace gif {
namespace {

constexpr int kMaxCodes = 4096;  // 12-bit codes
constexpr int kMaxBits = 12;

// Pulls codes out of the sub-blocks. A sub-block whose length runs past the data, or data that
// ends without the terminator, ends the stream (`damaged` tells which).
class CodeReader {
 public:
  CodeReader(const uint8_t* data, size_t length) : data_(data), length_(length), pos_(1) {}

  // -1 when no further complete code exists.
  int Next(int size) {
    while (bitCount_ < size) {
      if (blockLeft_ == 0) {
        if (ended_ || pos_ >= length_) {
          ended_ = true;
          return -1;
        }
        blockLeft_ = data_[pos_++];
        if (blockLeft_ == 0) {  // terminator
          ended_ = true;
          return -1;
        }
        if (pos_ + blockLeft_ > length_) {
          damaged_ = true;
          blockLeft_ = static_cast<int>(length_ - pos_);  // use what is there
          if (blockLeft_ == 0) {
            ended_ = true;
            return -1;
          }
        }
      }
      bits_ |= static_cast<uint32_t>(data_[pos_++]) << bitCount_;
      bitCount_ += 8;
      --blockLeft_;
    }
    int code = static_cast<int>(bits_ & ((1u << size) - 1));
    bits_ >>= size;
    bitCount_ -= size;
    return code;
  }
  bool Damaged() const { return damaged_; }
  size_t Position() const { return pos_; }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t pos_;
  int blockLeft_ = 0;
  uint32_t bits_ = 0;
  int bitCount_ = 0;
  bool ended_ = false;
  bool damaged_ = false;
};

// Walks the rows in the order the file stores them.
class RowCursor {
 public:
  RowCursor(int width, int height, bool interlaced)
      : width_(width), height_(height), interlaced_(interlaced) {
    SkipEmptyPasses();
  }
  bool Done() const { return row_ >= height_ || width_ <= 0; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  void Advance() {
    if (++column_ < width_) return;
    column_ = 0;
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += kStep[pass_];
    SkipEmptyPasses();
  }

 private:
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  void SkipEmptyPasses() {
    if (!interlaced_) return;
    while (row_ >= height_ && pass_ < 3) {
      ++pass_;
      row_ = kStart[pass_];
    }
  }
  int width_, height_;
  bool interlaced_;
  int pass_ = 0;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace

LzwDecodeResult LzwDecode(const uint8_t* raster, size_t length, int width, int height,
                          int bitsPerPixel, bool interlaced, uint8_t* pixels,
                          const LzwProgress& progress) {
  LzwDecodeResult result;
  auto fail = [&result](const char* why) {
    result.corrupted = true;
    if (result.message.empty()) result.message = why;
  };
  if (width <= 0 || height <= 0) return result;
  if (length == 0) {
    fail("no raster data");
    return result;
  }
  int minimum = raster[0];
  if (minimum < 2 || minimum > 9) {
    fail("minimum code size out of range");
    minimum = std::clamp(minimum, 2, 9);
  }
  const uint8_t mask = static_cast<uint8_t>((1u << std::clamp(bitsPerPixel, 1, 8)) - 1);
  const int clear = 1 << minimum;
  const int end = clear + 1;

  std::array<uint16_t, kMaxCodes> prefix{};
  std::array<uint8_t, kMaxCodes> suffix{};
  std::array<uint8_t, kMaxCodes + 1> stack{};
  for (int i = 0; i < clear; ++i) suffix[i] = static_cast<uint8_t>(i);

  CodeReader reader(raster, length);
  RowCursor cursor(width, height, interlaced);
  int size = minimum + 1;
  int next = clear + 2;
  int old = -1;
  uint8_t first = 0;

  int reported = -1;
  while (!cursor.Done()) {
    int code = reader.Next(size);
    if (progress) {
      const int percent =
          static_cast<int>(std::min<size_t>(reader.Position(), length) * 100 / length);
      if (percent != reported) progress(reported = percent);
    }
    if (code < 0) {
      fail(reader.Damaged() ? "raster data cut short" : "raster data ends before the last row");
      break;
    }
    if (code == clear) {
      size = minimum + 1;
      next = clear + 2;
      old = -1;
      continue;
    }
    if (code == end) {
      fail("end code before the last row");
      break;
    }
    if (old < 0) {
      if (code >= clear) {  // the first code after a clear must be a root
        fail("LZW code beyond the table");
        break;
      }
      old = code;
      first = static_cast<uint8_t>(code);
      pixels[static_cast<size_t>(cursor.Row()) * width + cursor.Column()] = first & mask;
      cursor.Advance();
      continue;
    }
    if (code > next || (code == next && next >= kMaxCodes)) {
      fail("LZW code beyond the table");
      break;
    }
    // Unwind the string of `code` (or of `old` plus its first pixel for the code being defined).
    int depth = 0;
    int walk = code;
    if (code == next) {
      stack[depth++] = first;
      walk = old;
    }
    while (walk >= clear) {
      if (depth >= kMaxCodes) break;
      stack[depth++] = suffix[walk];
      walk = prefix[walk];
    }
    if (depth >= kMaxCodes) {
      fail("LZW string too deep");
      break;
    }
    stack[depth++] = static_cast<uint8_t>(walk);
    first = static_cast<uint8_t>(walk);
    while (depth > 0 && !cursor.Done()) {
      pixels[static_cast<size_t>(cursor.Row()) * width + cursor.Column()] = stack[--depth] & mask;
      cursor.Advance();
    }
    // A full table takes no entry until the next clear code.
    if (next < kMaxCodes) {
      prefix[next] = static_cast<uint16_t>(old);
      suffix[next] = first;
      ++next;
      if (next == (1 << size) && size < kMaxBits) ++size;
    }
    old = code;
  }
  if (reader.Damaged()) fail("raster data cut short");
  return result;
}

namespace {

// Packs codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(int code, int size) {
    bits_ |= static_cast<uint32_t>(code) << bitCount_;
    bitCount_ += size;
    while (bitCount_ >= 8) {
      Byte(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      bitCount_ -= 8;
    }
  }
  void Finish() {
    if (bitCount_ > 0) Byte(static_cast<uint8_t>(bits_ & 0xFF));
    bits_ = 0;
    bitCount_ = 0;
    Flush();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_[blockLength_++] = b;
    if (blockLength_ == 255) Flush();
  }
  void Flush() {
    if (blockLength_ == 0) return;
    out_.push_back(static_cast<uint8_t>(blockLength_));
    out_.insert(out_.end(), block_.begin(), block_.begin() + blockLength_);
    blockLength_ = 0;
  }
  std::vector<uint8_t>& out_;
  std::array<uint8_t, 255> block_{};
  int blockLength_ = 0;
  uint32_t bits_ = 0;
  int bitCount_ = 0;
};

// String table looked up through open hashing on (prefix code, pixel).
class StringTable {
 public:
  static constexpr int kSlots = 17777;
  StringTable() { Reset(); }
  void Reset() { keys_.fill(-1); }
  int Find(int prefix, uint8_t pixel) const {
    const int32_t key = (prefix << 8) | pixel;
    for (int slot = Hash(key);; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == -1) return -1;
      if (keys_[slot] == key) return codes_[slot];
    }
  }
  void Add(int prefix, uint8_t pixel, int code) {
    const int32_t key = (prefix << 8) | pixel;
    int slot = Hash(key);
    while (keys_[slot] != -1) slot = (slot + 1) % kSlots;
    keys_[slot] = key;
    codes_[slot] = static_cast<uint16_t>(code);
  }

 private:
  static int Hash(int32_t key) {
    return static_cast<int>((static_cast<uint32_t>(key) * 2654435761u) % kSlots);
  }
  std::array<int32_t, kSlots> keys_;
  std::array<uint16_t, kSlots> codes_{};
};

}  // namespace

std::vector<uint8_t> LzwEncode(const uint8_t* pixels, int width, int height, ptrdiff_t stride,
                               int bitCount, const LzwProgress& progress) {
  const int minimum = bitCount <= 1 ? 2 : bitCount;
  const int clear = 1 << minimum;
  const int end = clear + 1;
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>(minimum));
  CodeWriter writer(out);
  auto table = std::make_unique<StringTable>();
  int size = minimum + 1;
  int next = clear + 2;
  writer.Put(clear, size);
  int pending = -1;
  int reported = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + y * stride;
    for (int x = 0; x < width; ++x) {
      const uint8_t p = static_cast<uint8_t>(row[x] & (clear - 1));
      if (pending < 0) {
        pending = p;
        continue;
      }
      int code = table->Find(pending, p);
      if (code >= 0) {
        pending = code;
        continue;
      }
      writer.Put(pending, size);
      // The decoder defines each code one step later, hence the width grows once `next` passes it.
      if (next >= 4094) {
        writer.Put(clear, size);
        table->Reset();
        size = minimum + 1;
        next = clear + 2;
      } else {
        if (next >= (1 << size) && size < kMaxBits) ++size;
        table->Add(pending, p, next++);
      }
      pending = p;
    }
    if (progress) {
      const int percent = static_cast<int>(static_cast<int64_t>(y + 1) * 100 / height);
      if (percent != reported) progress(reported = percent);
    }
  }
  if (pending >= 0) writer.Put(pending, size);
  if (next >= (1 << size) && size < kMaxBits) ++size;
  writer.Put(end, size);
  writer.Finish();
  return out;
}

}  // namespace gif
