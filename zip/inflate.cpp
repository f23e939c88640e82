// Inflate: the decoder of RFC 1951 (deflate) streams.
//
// Buffers:
//   in_    compressed bytes, refilled from the input a block at a time; the fast loop needs 16
//          bytes ahead, the slow path takes them one by one.
//   win_   [ up to 32K of history | new output ... flushAt_ | slack for one match ]
//          new output is written out and the last 32K slid to the front each time flushAt_ is
//          passed, so matches copy within one linear buffer and never wrap.
//
// Bit buffer: bitbuf_ holds bitcnt_ valid bits, least significant first. Bits above bitcnt_ are
// zero or equal to the bits of the bytes at in_, so a refill may OR a whole 64-bit load in.
// Past the end of the compressed data the slow refill adds zero bits and counts them in pad_;
// consuming any of them is an "unexpected end of data", which bounds every hostile stream.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "zip/decode.h"
#include "zip/huffman.h"
#include "zip/zipexcept.h"

namespace zip {

namespace {

using namespace detail;

static_assert(std::endian::native == std::endian::little, "the bit buffer loads little-endian");

constexpr unsigned kLitRoot = 10;
constexpr unsigned kDistRoot = 8;
constexpr unsigned kCodeLenRoot = 7;
constexpr size_t kHist = 32768;
constexpr size_t kChunk = 4 * 32768;
constexpr size_t kSlack = 258 + 64;
constexpr size_t kInAhead = 16;
constexpr uint64_t kDirectStored = 4096;  // stored bytes worth a read that skips in_

constexpr uint16_t kLenBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                   31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kCodeLenOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

struct TSymbols {
  uint32_t lit[288];
  uint32_t dist[32];
  uint32_t codeLen[19];
  TSymbols() {
    for (uint32_t s = 0; s < 256; ++s) lit[s] = MakeEntry(0, kLit, s);
    lit[256] = MakeEntry(0, kEob, 0);
    for (uint32_t s = 0; s < 29; ++s) lit[257 + s] = MakeEntry(0, kLenExtra[s], kLenBase[s]);
    lit[286] = lit[287] = MakeEntry(0, kBad, 0);
    for (uint32_t s = 0; s < 30; ++s) dist[s] = MakeEntry(0, kDistExtra[s], kDistBase[s]);
    dist[30] = dist[31] = MakeEntry(0, kBad, 0);
    for (uint32_t s = 0; s < 19; ++s) codeLen[s] = MakeEntry(0, 0, s);
  }
};
const TSymbols kSymbols;

inline uint64_t InLoad64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

[[noreturn]] void DataError(const char* what) {
  throw EZipDataError(what);
}

class TInflater {
 public:
  TInflater(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output)
      : input_(input),
        output_(output),
        left_(compressedSize),
        inBuf_(new uint8_t[kZipBlockSize + kInAhead]),
        win_(new uint8_t[kHist + kChunk + kSlack]) {
    in_ = inEnd_ = inBuf_.get();
    out_ = flushStart_ = win_.get();
    flushAt_ = win_.get() + kHist + kChunk;
  }

  void Run() {
    bool last = false;
    while (!last) {
      last = Bits(1);
      switch (Bits(2)) {
        case 0:
          StoredBlock();
          break;
        case 1:
          FixedTables();
          Codes();
          break;
        case 2:
          DynamicTables();
          Codes();
          break;
        default:
          DataError("invalid block type");
      }
    }
    FlushOut(true);
  }

 private:
  void FillInput() {
    size_t keep = static_cast<size_t>(inEnd_ - in_);
    std::memmove(inBuf_.get(), in_, keep);
    in_ = inBuf_.get();
    inEnd_ = in_ + keep;
    size_t n = static_cast<size_t>(std::min<uint64_t>(left_, kZipBlockSize));
    if (n) {
      input_.ReadBlock(inEnd_, n);
      inEnd_ += n;
      left_ -= n;
    }
  }

  void SlowRefill() {
    while (bitcnt_ < 56) {
      if (in_ == inEnd_ && left_) FillInput();
      if (in_ < inEnd_)
        bitbuf_ |= static_cast<uint64_t>(*in_++) << bitcnt_;
      else
        pad_ += 8;
      bitcnt_ += 8;
    }
  }

  void Drop(unsigned n) {
    bitbuf_ >>= n;
    bitcnt_ -= n;
    if (bitcnt_ < pad_) DataError("unexpected end of data");
  }

  uint32_t Bits(unsigned n) {
    if (bitcnt_ < n) SlowRefill();
    uint32_t v = static_cast<uint32_t>(bitbuf_ & ((uint64_t{1} << n) - 1));
    Drop(n);
    return v;
  }

  uint32_t DecodeSlow(const uint32_t* t, unsigned root) {
    if (bitcnt_ < 32) SlowRefill();
    uint32_t e = t[bitbuf_ & ((1u << root) - 1)];
    if (EntryOp(e) & kSub) {
      Drop(root);
      e = t[EntryValue(e) + (bitbuf_ & ((1u << (EntryOp(e) & 15)) - 1))];
    }
    Drop(EntryBits(e));
    return e;
  }

  void FlushOut(bool final) {
    for (uint8_t* p = flushStart_; p < out_;) {
      size_t n = std::min<size_t>(static_cast<size_t>(out_ - p), kZipBlockSize);
      output_.WriteBlock(p, n);
      p += n;
    }
    if (!final) {
      size_t keep = std::min<size_t>(static_cast<size_t>(out_ - win_.get()), kHist);
      std::memmove(win_.get(), out_ - keep, keep);
      out_ = win_.get() + keep;
    }
    flushStart_ = out_;
  }

  void StoredBlock() {
    Drop(bitcnt_ & 7);
    uint32_t len = Bits(16);
    if (len != (~Bits(16) & 0xFFFF)) DataError("invalid stored block lengths");
    // Whole bytes already in the bit buffer come first.
    while (len && bitcnt_ >= 8) {
      if (out_ >= flushAt_) FlushOut(false);
      *out_++ = static_cast<uint8_t>(Bits(8));
      --len;
    }
    if (bitcnt_ == 0) bitbuf_ = 0;  // in_ moves on directly below
    while (len) {
      if (out_ >= flushAt_) FlushOut(false);
      if (in_ == inEnd_ && left_ >= kDirectStored) {
        // Nothing buffered: the bytes go from the input straight into the window.
        size_t n = static_cast<size_t>(std::min<uint64_t>(
            {len, left_, static_cast<uint64_t>(flushAt_ - out_), kZipBlockSize}));
        input_.ReadBlock(out_, n);
        left_ -= n;
        out_ += n;
        len -= static_cast<uint32_t>(n);
        continue;
      }
      if (in_ == inEnd_) {
        FillInput();
        if (in_ == inEnd_) DataError("unexpected end of data");
      }
      size_t n = std::min<size_t>(
          {len, static_cast<size_t>(inEnd_ - in_), static_cast<size_t>(flushAt_ - out_)});
      std::memcpy(out_, in_, n);
      out_ += n;
      in_ += n;
      len -= static_cast<uint32_t>(n);
    }
  }

  void FixedTables() {
    uint8_t lens[288 + 32];
    std::memset(lens, 8, 144);
    std::memset(lens + 144, 9, 112);
    std::memset(lens + 256, 7, 24);
    std::memset(lens + 280, 8, 8);
    std::memset(lens + 288, 5, 32);
    BuildTable(lit_, kLitRoot, lens, 288, kSymbols.lit, TIncomplete::refuse);
    BuildTable(dist_, kDistRoot, lens + 288, 32, kSymbols.dist, TIncomplete::refuse);
  }

  void DynamicTables() {
    unsigned nlen = Bits(5) + 257, ndist = Bits(5) + 1, ncode = Bits(4) + 4;
    if (nlen > 286 || ndist > 30) DataError("too many length or distance symbols");
    uint8_t clens[19] = {};
    for (unsigned i = 0; i < ncode; ++i) clens[kCodeLenOrder[i]] = static_cast<uint8_t>(Bits(3));
    if (!BuildTable(lit_, kCodeLenRoot, clens, 19, kSymbols.codeLen, TIncomplete::refuse))
      DataError("invalid code lengths set");
    uint8_t lens[286 + 30] = {};
    unsigned i = 0;
    while (i < nlen + ndist) {
      uint32_t e = DecodeSlow(lit_.data(), kCodeLenRoot);
      if (EntryOp(e) & kBad) DataError("invalid code lengths set");
      uint32_t sym = EntryValue(e);
      if (sym < 16) {
        lens[i++] = static_cast<uint8_t>(sym);
        continue;
      }
      uint8_t value = 0;
      unsigned rep;
      if (sym == 16) {
        if (i == 0) DataError("invalid bit length repeat");
        value = lens[i - 1];
        rep = 3 + Bits(2);
      } else if (sym == 17) {
        rep = 3 + Bits(3);
      } else {
        rep = 11 + Bits(7);
      }
      if (i + rep > nlen + ndist) DataError("invalid bit length repeat");
      std::memset(lens + i, value, rep);
      i += rep;
    }
    if (lens[256] == 0) DataError("missing end-of-block code");
    if (!BuildTable(lit_, kLitRoot, lens, nlen, kSymbols.lit, TIncomplete::singleCode))
      DataError("invalid literal/lengths set");
    if (!BuildTable(dist_, kDistRoot, lens + nlen, ndist, kSymbols.dist, TIncomplete::singleCode))
      DataError("invalid distances set");
  }

  static void CopyMatch(uint8_t*& out, size_t dist, size_t len) {
    uint8_t* end = out + len;
    const uint8_t* src = out - dist;
    if (dist >= 8) {
      // Eight bytes at a time; up to seven bytes past the match land in the slack.
      do {
        std::memcpy(out, src, 8);
        out += 8;
        src += 8;
      } while (out < end);
    } else if (dist == 1) {
      std::memset(out, out[-1], len);
    } else {
      // Short periods (lines of text, columns of numbers): the output repeats every dist
      // bytes, so also every p = the first multiple of dist of at least 8. Once p - dist bytes
      // are copied one by one, the p bytes behind out all belong to the repetition and the
      // rest goes eight bytes at a time from p back.
      const size_t p = dist * ((8 + dist - 1) / dist);
      const uint8_t* head = std::min(end, out + (p - dist));
      while (out < head) *out++ = *src++;
      for (src = out - p; out < end; out += 8, src += 8) std::memcpy(out, src, 8);
    }
    out = end;
  }

  // Decodes literal/length and distance codes until the end-of-block code.
  void Codes() {
    const uint32_t* lit = lit_.data();
    const uint32_t* dist = dist_.data();
    for (;;) {
      if (static_cast<size_t>(inEnd_ - in_) < kInAhead && left_) FillInput();
      if (out_ >= flushAt_) FlushOut(false);
      if (static_cast<size_t>(inEnd_ - in_) >= kInAhead && FastLoop(lit, dist)) return;
      if (out_ >= flushAt_ || static_cast<size_t>(inEnd_ - in_) >= kInAhead) continue;

      // Near the end of the input: one symbol at a time, with the end-of-data checks.
      uint32_t e = DecodeSlow(lit, kLitRoot);
      uint32_t op = EntryOp(e);
      if (op & kLit) {
        *out_++ = static_cast<uint8_t>(EntryValue(e));
        continue;
      }
      if (op & kEob) return;
      if (op & kBad) DataError("invalid literal/length code");
      size_t len = EntryValue(e) + Bits(op);
      e = DecodeSlow(dist, kDistRoot);
      op = EntryOp(e);
      if (op & 0xF0) DataError("invalid distance code");
      size_t d = EntryValue(e) + Bits(op);
      if (d > static_cast<size_t>(out_ - win_.get())) DataError("invalid distance too far back");
      CopyMatch(out_, d, len);
    }
  }

  // The hot loop: at least 16 input bytes ahead and room for a whole match, one 64-bit refill
  // per symbol pair (a length/distance pair needs at most 15+5+15+13 = 48 bits). Returns true
  // at the end of the block.
  bool FastLoop(const uint32_t* lit, const uint32_t* dist) {
    uint8_t* in = in_;
    const uint8_t* inLimit = inEnd_ - kInAhead;
    uint8_t* out = out_;
    uint8_t* const outLimit = flushAt_;
    const uint8_t* const winStart = win_.get();
    uint64_t bb = bitbuf_;
    unsigned cnt = bitcnt_;
    bool eob = false;
    const uint64_t litMask = (1u << kLitRoot) - 1, distMask = (1u << kDistRoot) - 1;
    while (in <= inLimit && out < outLimit) {
      bb |= InLoad64(in) << cnt;
      in += (63 - cnt) >> 3;
      cnt |= 56;
      uint32_t e = lit[bb & litMask];
      uint32_t op = EntryOp(e);
      if (op & kSub) {
        bb >>= kLitRoot;
        cnt -= kLitRoot;
        e = lit[EntryValue(e) + (bb & ((1u << (op & 15)) - 1))];
        op = EntryOp(e);
      }
      bb >>= EntryBits(e);
      cnt -= EntryBits(e);
      if (op & kLit) {
        *out++ = static_cast<uint8_t>(EntryValue(e));
        // A second literal often fits in the bits left (codes are at most 15 bits).
        if (cnt >= 15 + 5) {
          uint32_t e2 = lit[bb & litMask];
          if (EntryOp(e2) == kLit) {
            bb >>= EntryBits(e2);
            cnt -= EntryBits(e2);
            *out++ = static_cast<uint8_t>(EntryValue(e2));
          }
        }
        continue;
      }
      if (op & (kEob | kBad)) {
        if (op & kBad) {
          in_ = in, out_ = out, bitbuf_ = bb, bitcnt_ = cnt;
          DataError("invalid literal/length code");
        }
        eob = true;
        break;
      }
      size_t len = EntryValue(e) + (bb & ((1u << op) - 1));
      bb >>= op;
      cnt -= op;
      e = dist[bb & distMask];
      op = EntryOp(e);
      if (op & kSub) {
        bb >>= kDistRoot;
        cnt -= kDistRoot;
        e = dist[EntryValue(e) + (bb & ((1u << (op & 15)) - 1))];
        op = EntryOp(e);
      }
      bb >>= EntryBits(e);
      cnt -= EntryBits(e);
      if (op & 0xF0) {
        in_ = in, out_ = out, bitbuf_ = bb, bitcnt_ = cnt;
        DataError("invalid distance code");
      }
      size_t d = EntryValue(e) + (bb & ((1u << op) - 1));
      bb >>= op;
      cnt -= op;
      if (d > static_cast<size_t>(out - winStart)) {
        in_ = in, out_ = out, bitbuf_ = bb, bitcnt_ = cnt;
        DataError("invalid distance too far back");
      }
      CopyMatch(out, d, len);
    }
    in_ = in;
    out_ = out;
    bitbuf_ = bb;
    bitcnt_ = cnt;
    return eob;
  }

  TCompressedInput& input_;
  TDecodedOutput& output_;
  uint64_t left_;  // compressed bytes not yet read from the input

  std::unique_ptr<uint8_t[]> inBuf_;
  uint8_t* in_;     // next unread byte
  uint8_t* inEnd_;  // end of the bytes read

  uint64_t bitbuf_ = 0;
  unsigned bitcnt_ = 0;
  unsigned pad_ = 0;  // zero bits added past the end of the data

  std::unique_ptr<uint8_t[]> win_;
  uint8_t* out_;         // next byte of output
  uint8_t* flushStart_;  // first byte not yet written out
  uint8_t* flushAt_;     // output beyond this is written out and the history slid down

  std::vector<uint32_t> lit_;   // literal/length table (also the code-length table)
  std::vector<uint32_t> dist_;  // distance table
};

}  // namespace

void Inflate(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output) {
  TInflater(compressedSize, input, output).Run();
}

}  // namespace zip
