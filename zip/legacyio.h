// Internal to the older decoders (shrink, reduce, implode): a bit reader over the entry's
// compressed bytes and a circular output window.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "zip/decode.h"
#include "zip/zipexcept.h"

namespace zip::detail {

// Bits come least significant first. Only bits that exist in the data count: Peek shows zeros
// past the end, but dropping them is an "unexpected end of data".
class TBitReader {
 public:
  TBitReader(uint64_t compressedSize, TCompressedInput& input)
      : input_(input), left_(compressedSize), buf_(new uint8_t[kZipBlockSize]) {}

  bool Has(unsigned n) {
    if (cnt_ < n) Fill();
    return cnt_ >= n;
  }
  uint32_t Peek(unsigned n) {
    if (cnt_ < n) Fill();
    return static_cast<uint32_t>(bb_ & ((uint64_t{1} << n) - 1));
  }
  void Drop(unsigned n) {
    if (n > cnt_) throw EZipDataError("unexpected end of data");
    bb_ >>= n;
    cnt_ -= n;
  }
  uint32_t Get(unsigned n) {
    uint32_t v = Peek(n);
    Drop(n);
    return v;
  }

 private:
  void Fill() {
    while (cnt_ <= 56) {
      if (pos_ == end_) {
        if (!left_) return;
        end_ = static_cast<size_t>(std::min<uint64_t>(left_, kZipBlockSize));
        input_.ReadBlock(buf_.get(), end_);
        left_ -= end_;
        pos_ = 0;
      }
      bb_ |= static_cast<uint64_t>(buf_[pos_++]) << cnt_;
      cnt_ += 8;
    }
  }

  TCompressedInput& input_;
  uint64_t left_;  // compressed bytes not yet read
  std::unique_ptr<uint8_t[]> buf_;
  size_t pos_ = 0, end_ = 0;
  uint64_t bb_ = 0;
  unsigned cnt_ = 0;
};

// A circular window of kSize bytes (a power of two) written out each time it fills.
template <size_t kSize>
class TRingOutput {
 public:
  explicit TRingOutput(TDecodedOutput& output) : output_(output), win_(new uint8_t[kSize]) {}

  void Put(uint8_t c) {
    win_[pos_++] = c;
    ++total_;
    if (pos_ == kSize) {
      output_.WriteBlock(win_.get(), kSize);
      pos_ = 0;
    }
  }
  // The byte dist positions back; zero before the first byte of the output.
  uint8_t Back(uint64_t dist) const {
    return dist > total_ ? 0 : win_[(pos_ - dist) & (kSize - 1)];
  }
  uint64_t Total() const { return total_; }
  void Finish() {
    if (pos_) output_.WriteBlock(win_.get(), pos_);
    pos_ = 0;
  }

 private:
  static_assert((kSize & (kSize - 1)) == 0 && kSize <= kZipBlockSize);
  TDecodedOutput& output_;
  std::unique_ptr<uint8_t[]> win_;
  size_t pos_ = 0;
  uint64_t total_ = 0;
};

}  // namespace zip::detail
