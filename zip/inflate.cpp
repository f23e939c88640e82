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

constexpr unsigned kLitRoot = 11;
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

// Entries of this decoder's tables (32 bits), made so that one shift drops a code with its
// extra bits and the hot loop tests one flag per symbol:
//   bits 0-7    bits to drop: the code and its extra bits, or both codes of a literal pair
//   bits 8-11   the code's own length, where its extra bits start; in a link, the subtable's bits
//   bits 12-15  kInfLit (with kInfPair: two literals), kInfLink, kInfEnd (value 0: end of
//               block, 1: a code no stream may use); none for lengths and distances
//   bits 16-31  literal (a pair: first | second << 8), base length or distance, code-length
//               symbol, or a link's subtable offset
// Codes longer than the root bits continue in a subtable indexed by the bits after the root.
// The drop and the value lie where the shared tables keep theirs: EntryBits and EntryValue
// read them.
enum : uint32_t { kInfLit = 0x1000, kInfPair = 0x2000, kInfLink = 0x4000, kInfEnd = 0x8000 };

constexpr uint32_t InfEntry(uint32_t drop, uint32_t codeLen, uint32_t flags, uint32_t value) {
  return drop | codeLen << 8 | flags | value << 16;
}
inline unsigned InfCodeLen(uint32_t e) {
  return (e >> 8) & 0xF;
}
// A code's value plus its extra bits, from the bits it was read from.
inline uint32_t InfWithExtra(uint32_t e, uint64_t bits) {
  return EntryValue(e) +
         static_cast<uint32_t>((bits & ((uint64_t{1} << EntryBits(e)) - 1)) >> InfCodeLen(e));
}

const TTableLayout kInfLayout = {
    InfEntry(0, 0, kInfEnd, 1),
    // A template holds its extra bits in the drop field; the code's length joins them.
    [](uint32_t sym, unsigned len, unsigned) { return sym + len + (len << 8); },
    [](unsigned rootBits, unsigned subBits, uint32_t offset) {
      return InfEntry(rootBits, subBits, kInfLink, offset);
    },
};

struct TSymbols {
  uint32_t lit[288];
  uint32_t dist[32];
  uint32_t codeLen[19];
  TSymbols() {
    for (uint32_t s = 0; s < 256; ++s) lit[s] = InfEntry(0, 0, kInfLit, s);
    lit[256] = InfEntry(0, 0, kInfEnd, 0);
    for (uint32_t s = 0; s < 29; ++s) lit[257 + s] = InfEntry(kLenExtra[s], 0, 0, kLenBase[s]);
    lit[286] = lit[287] = kInfLayout.bad;
    for (uint32_t s = 0; s < 30; ++s) dist[s] = InfEntry(kDistExtra[s], 0, 0, kDistBase[s]);
    dist[30] = dist[31] = kInfLayout.bad;
    for (uint32_t s = 0; s < 19; ++s) codeLen[s] = InfEntry(0, 0, 0, s);
  }
};
const TSymbols kSymbols;

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define ORB_INFLATE_BMI2 __attribute__((target("bmi2")))
bool InfHasBmi2() {
  static const bool has = __builtin_cpu_supports("bmi2");
  return has;
}
#endif

// The literal/length table for its code lengths, with a root entry that holds two literals
// wherever both codes fit in the root bits. False for a code deflate refuses.
bool BuildLitTable(std::vector<uint32_t>& table, const uint8_t* lens, unsigned n,
                   TIncomplete policy) {
  if (!BuildTable(table, kLitRoot, lens, n, kSymbols.lit, policy, kInfLayout)) return false;
  // Downwards, so that the second code is looked up among entries still single.
  for (uint32_t i = (1u << kLitRoot); i-- > 0;) {
    uint32_t first = table[i];
    if (!(first & kInfLit) || EntryBits(first) >= kLitRoot) continue;
    uint32_t second = table[i >> EntryBits(first)];
    if (!(second & kInfLit) || EntryBits(second) > kLitRoot - EntryBits(first)) continue;
    unsigned both = EntryBits(first) + EntryBits(second);
    table[i] =
        InfEntry(both, both, kInfLit | kInfPair, EntryValue(first) | EntryValue(second) << 8);
  }
  return true;
}

// The tables of the fixed codes, built once: many small entries are one fixed block each.
struct TFixedTables {
  std::vector<uint32_t> lit, dist;
  TFixedTables() {
    uint8_t lens[288 + 32];
    std::memset(lens, 8, 144);
    std::memset(lens + 144, 9, 112);
    std::memset(lens + 256, 7, 24);
    std::memset(lens + 280, 8, 8);
    std::memset(lens + 288, 5, 32);
    BuildLitTable(lit, lens, 288, TIncomplete::refuse);
    BuildTable(dist, kDistRoot, lens + 288, 32, kSymbols.dist, TIncomplete::refuse, kInfLayout);
  }
};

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
        case 1: {
          static const TFixedTables fixed;
          Codes(fixed.lit.data(), fixed.dist.data());
          break;
        }
        case 2:
          DynamicTables();
          Codes(lit_.data(), dist_.data());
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

  // The entry of the next code, its bits not yet dropped (at least 32 are in the buffer).
  uint32_t DecodeSlow(const uint32_t* t, unsigned root) {
    if (bitcnt_ < 32) SlowRefill();
    uint32_t e = t[bitbuf_ & ((1u << root) - 1)];
    if (e & kInfLink) e = t[EntryValue(e) + ((bitbuf_ >> root) & ((1u << InfCodeLen(e)) - 1))];
    return e;
  }

  // Drops the entry's code and extra bits; returns its value with the extra bits added.
  uint32_t Take(uint32_t e) {
    uint64_t bits = bitbuf_;
    Drop(EntryBits(e));
    return InfWithExtra(e, bits);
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

  void DynamicTables() {
    unsigned nlen = Bits(5) + 257, ndist = Bits(5) + 1, ncode = Bits(4) + 4;
    if (nlen > 286 || ndist > 30) DataError("too many length or distance symbols");
    uint8_t clens[19] = {};
    for (unsigned i = 0; i < ncode; ++i) clens[kCodeLenOrder[i]] = static_cast<uint8_t>(Bits(3));
    if (!BuildTable(lit_, kCodeLenRoot, clens, 19, kSymbols.codeLen, TIncomplete::refuse,
                    kInfLayout))
      DataError("invalid code lengths set");
    uint8_t lens[286 + 30] = {};
    unsigned i = 0;
    while (i < nlen + ndist) {
      uint32_t e = DecodeSlow(lit_.data(), kCodeLenRoot);
      if (e & kInfEnd) DataError("invalid code lengths set");
      uint32_t sym = Take(e);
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
    if (!BuildLitTable(lit_, lens, nlen, TIncomplete::singleCode))
      DataError("invalid literal/lengths set");
    if (!BuildTable(dist_, kDistRoot, lens + nlen, ndist, kSymbols.dist, TIncomplete::singleCode,
                    kInfLayout))
      DataError("invalid distances set");
  }

  static void CopyMatch(uint8_t*& out, size_t dist, size_t len) {
    uint8_t* end = out + len;
    const uint8_t* src = out - dist;
    if (dist >= 16) {
      // Sixteen bytes at a time; up to fifteen bytes past the match land in the slack.
      do {
        std::memcpy(out, src, 16);
        out += 16;
        src += 16;
      } while (out < end);
    } else if (dist >= 8 || dist >= len) {
      // Eight bytes at a time: each read ends before what the copy writes, or (a match no
      // longer than its distance) what it reads past the match only lands past it.
      do {
        std::memcpy(out, src, 8);
        out += 8;
        src += 8;
      } while (out < end);
    } else if (dist == 1) {
      // A run of one byte, eight at a time.
      const uint64_t run = out[-1] * uint64_t{0x0101010101010101};
      for (; out < end; out += 8) std::memcpy(out, &run, 8);
    } else {
      // Short periods (lines of text, columns of numbers): the output repeats every dist
      // bytes, so also every p = the first multiple of dist of at least 8. Once p - dist bytes
      // are copied one by one, the p bytes behind out all belong to the repetition and the
      // rest goes eight bytes at a time from p back.
      static constexpr uint8_t kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};
      const size_t p = kPeriod[dist];
      const uint8_t* head = std::min(end, out + (p - dist));
      while (out < head) *out++ = *src++;
      for (src = out - p; out < end; out += 8, src += 8) std::memcpy(out, src, 8);
    }
    out = end;
  }

  // Decodes literal/length and distance codes until the end-of-block code.
  void Codes(const uint32_t* lit, const uint32_t* dist) {
    for (;;) {
      if (static_cast<size_t>(inEnd_ - in_) < kInAhead && left_) FillInput();
      if (out_ >= flushAt_) FlushOut(false);
      if (static_cast<size_t>(inEnd_ - in_) >= kInAhead && FastLoopAny(lit, dist)) return;
      if (out_ >= flushAt_ || static_cast<size_t>(inEnd_ - in_) >= kInAhead) continue;

      // Near the end of the input: one symbol at a time, with the end-of-data checks.
      uint32_t e = DecodeSlow(lit, kLitRoot);
      if (e & kInfEnd) {
        if (EntryValue(e)) DataError("invalid literal/length code");
        Drop(EntryBits(e));
        return;
      }
      size_t len = Take(e);
      if (e & kInfLit) {
        *out_++ = static_cast<uint8_t>(len);
        if (e & kInfPair) *out_++ = static_cast<uint8_t>(len >> 8);
        continue;
      }
      e = DecodeSlow(dist, kDistRoot);
      if (e & kInfEnd) DataError("invalid distance code");
      size_t d = Take(e);
      if (d > static_cast<size_t>(out_ - win_.get())) DataError("invalid distance too far back");
      CopyMatch(out_, d, len);
    }
  }

  // The hot loop: at least 16 input bytes ahead and room for a whole match. After a 64-bit
  // refill at least 56 bits are in the buffer: a length/distance pair needs at most
  // 15+5+15+13 = 48 of them, three literal entries 15+11+11. The next literal/length entry is
  // looked up before the match is copied, from bits a refill leaves in place. Returns true at
  // the end of the block.
  [[gnu::always_inline]] inline bool FastLoop(const uint32_t* lit, const uint32_t* dist) {
    uint8_t* in = in_;
    const uint8_t* const inLimit = inEnd_ - kInAhead;
    uint8_t* out = out_;
    uint8_t* const outLimit = flushAt_;
    const uint8_t* const winStart = win_.get();
    uint64_t bb = bitbuf_;
    unsigned cnt = bitcnt_;
    constexpr uint64_t litMask = (1u << kLitRoot) - 1, distMask = (1u << kDistRoot) - 1;
    auto refill = [&] {
      bb |= InLoad64(in) << cnt;
      in += (63 - cnt) >> 3;
      cnt |= 56;
    };
    auto literal = [&](uint32_t e) {
      uint16_t v = static_cast<uint16_t>(EntryValue(e));
      std::memcpy(out, &v, 2);  // the second byte is overwritten unless a pair
      out += 1 + ((e & kInfPair) >> 13);
      bb >>= EntryBits(e);
      cnt -= EntryBits(e);
    };
    bool eob = false;
    refill();
    uint32_t e = lit[bb & litMask];
    while (in <= inLimit && out < outLimit) {
      // Each way round ends with a refill: at least 56 bits here.
      if (e & kInfLink) e = lit[EntryValue(e) + ((bb >> kLitRoot) & ((1u << InfCodeLen(e)) - 1))];
      if (e & kInfLit) {
        literal(e);
        e = lit[bb & litMask];
        if (e & kInfLit) {
          literal(e);
          e = lit[bb & litMask];
          if (e & kInfLit) {
            literal(e);
            e = lit[bb & litMask];
          }
        }
        refill();
        continue;
      }
      if (e & kInfEnd) {
        if (EntryValue(e)) DataError("invalid literal/length code");
        bb >>= EntryBits(e);
        cnt -= EntryBits(e);
        eob = true;
        break;
      }
      size_t len = InfWithExtra(e, bb);
      bb >>= EntryBits(e);
      cnt -= EntryBits(e);
      uint32_t de = dist[bb & distMask];
      if (de & kInfLink)
        de = dist[EntryValue(de) + ((bb >> kDistRoot) & ((1u << InfCodeLen(de)) - 1))];
      if (de & kInfEnd) DataError("invalid distance code");
      size_t d = InfWithExtra(de, bb);
      bb >>= EntryBits(de);
      cnt -= EntryBits(de);
      if (d > static_cast<size_t>(out - winStart)) DataError("invalid distance too far back");
      // Mostly enough bits are left for the next lookup, which then need not wait for the
      // refill.
      e = lit[bb & litMask];
      bool shortOfBits = cnt < kLitRoot;
      refill();
      if (shortOfBits) [[unlikely]]
        e = lit[bb & litMask];
      CopyMatch(out, d, len);
    }
    in_ = in;
    out_ = out;
    bitbuf_ = bb;
    bitcnt_ = cnt;
    return eob;
  }

  bool FastLoopPlain(const uint32_t* lit, const uint32_t* dist) { return FastLoop(lit, dist); }
#ifdef ORB_INFLATE_BMI2
  // The same with shifts by a register that need not go through CL (most of the loop's work).
  ORB_INFLATE_BMI2 bool FastLoopBmi2(const uint32_t* lit, const uint32_t* dist) {
    return FastLoop(lit, dist);
  }
#endif
  bool FastLoopAny(const uint32_t* lit, const uint32_t* dist) {
#ifdef ORB_INFLATE_BMI2
    if (InfHasBmi2()) return FastLoopBmi2(lit, dist);
#endif
    return FastLoopPlain(lit, dist);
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
