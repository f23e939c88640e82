// The matching side of the deflater (RFC 1951): a 64 KB buffer holding two 32 KB halves of
// window, a 15-bit hash of the next three bytes heading chains of earlier positions with the
// same hash, and the greedy (levels 1-3) and lazy (4-9) parsers that turn the input into
// literals and (length, distance) pairs for the Huffman coder (deflatetrees.cpp).
//
// Window invariants: strStart + lookahead <= kBufSize; before each search lookahead >=
// kMinLookahead unless the input has ended, so a match of 258 bytes never reads past the
// buffer. Chain entries are window positions; sliding the upper half down subtracts kWSize
// and turns positions that fall out into 0 ("none").
#include <algorithm>
#include <bit>
#include <cstring>

#include "zip/deflate.h"
#include "zip/deflateint.h"

namespace zip {

using namespace dfl;

namespace {

struct TLevel {
  uint16_t good, lazy, nice, chain;
  bool lazyMethod;
};

constexpr TLevel kLevels[10] = {{0, 0, 0, 0, false},        {4, 4, 8, 4, false},
                                {4, 5, 16, 8, false},       {4, 6, 32, 32, false},
                                {4, 4, 16, 16, true},       {8, 16, 32, 32, true},
                                {8, 16, 128, 128, true},    {8, 32, 128, 256, true},
                                {32, 128, 258, 1024, true}, {32, 258, 258, 4096, true}};

// The bytes at p as a native T, whatever their alignment.
template <typename T>
inline T LoadNative(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Length of the common run of a and b from byte 2 up to kMaxMatch (bytes 0 and 1 agree).
inline unsigned MatchLength(const uint8_t* a, const uint8_t* b) {
  unsigned n = 2;
  while (n + 8 <= kMaxMatch) {
    uint64_t x = LoadNative<uint64_t>(a + n) ^ LoadNative<uint64_t>(b + n);
    if (x) {
      if constexpr (std::endian::native == std::endian::little)
        return n + unsigned(std::countr_zero(x) >> 3);
      else
        return n + unsigned(std::countl_zero(x) >> 3);
    }
    n += 8;
  }
  while (n < kMaxMatch && a[n] == b[n]) ++n;
  return n;
}

class TMatcher {
 public:
  explicit TMatcher(TDeflateState& s) : s_(s) {}

  void Run(bool lazy) {
    FillWindow();
    s_.insH = s_.window[0];
    UpdateHash(s_.window[1]);
    if (lazy)
      Lazy();
    else
      Fast();
  }

 private:
  void UpdateHash(unsigned c) { s_.insH = ((s_.insH << kHashShift) ^ c) & kHashMask; }

  // Enters the string at pos into its chain and returns the previous head.
  unsigned InsertString(unsigned pos) {
    UpdateHash(s_.window[pos + kMinMatch - 1]);
    unsigned h = s_.head[s_.insH];
    s_.prev[pos & kWMask] = uint16_t(h);
    s_.head[s_.insH] = uint16_t(pos);
    return h;
  }

  void Slide() {
    uint8_t* w = s_.window;
    std::memcpy(w, w + kWSize, kWSize);
    s_.matchStart -= kWSize;
    s_.strStart -= kWSize;
    s_.blockStart -= long(kWSize);
    SlideTable(s_.head, kHashSize);
    SlideTable(s_.prev, kWSize);
  }

  // Every entry loses kWSize, or becomes 0 when it falls out of the window. As kWSize is the
  // top bit of an entry, that is: keep the low 15 bits where the top bit is set. Four entries
  // at a time.
  static void SlideTable(uint16_t* table, unsigned count) {
    static_assert(kWSize == 0x8000);
    for (unsigned n = 0; n < count; n += 4) {
      uint64_t v;
      std::memcpy(&v, table + n, 8);
      uint64_t top = (v >> 15) & 0x0001000100010001ull;
      v &= top * 0x7FFF;
      std::memcpy(table + n, &v, 8);
    }
  }

  // Bytes past the end of the input take part in compares; keep them the same on every run.
  void ZeroTail() {
    unsigned end = s_.strStart + s_.lookahead;
    std::memset(s_.window + end, 0, kMaxMatch + 16);
  }

  void FillWindow() {
    do {
      if (s_.strStart >= kWSize + kMaxDist) {
        Slide();
        if (s_.eof) ZeroTail();
      }
      if (s_.eof) return;
      unsigned end = s_.strStart + s_.lookahead;
      size_t n = s_.source->Read(s_.window + end, kBufSize - end);
      if (n == 0) {
        s_.eof = true;
        ZeroTail();
        return;
      }
      s_.lookahead += unsigned(n);
    } while (s_.lookahead < kMinLookahead);
  }

  unsigned LongestMatch(unsigned curMatch) {
    unsigned chain = s_.maxChain;
    const uint8_t* w = s_.window;
    const uint8_t* scan = w + s_.strStart;
    unsigned bestLen = s_.prevLength;
    unsigned nice = std::min(s_.niceMatch, s_.lookahead);
    unsigned limit = s_.strStart > kMaxDist ? s_.strStart - kMaxDist : 0;
    if (s_.prevLength >= s_.goodMatch) chain >>= 2;
    uint16_t scanStart = LoadNative<uint16_t>(scan);
    uint16_t scanEnd = LoadNative<uint16_t>(scan + bestLen - 1);
    const uint16_t* prev = s_.prev;
    do {
      const uint8_t* match = w + curMatch;
      // The two bytes that end a longer match first, then the two that start it; the third
      // agrees whenever the first two do, as the hash keys are equal.
      if (LoadNative<uint16_t>(match + bestLen - 1) != scanEnd ||
          LoadNative<uint16_t>(match) != scanStart)
        continue;
      unsigned len = MatchLength(scan, match);
      if (len > bestLen) {
        s_.matchStart = curMatch;
        bestLen = len;
        if (len >= nice) break;
        scanEnd = LoadNative<uint16_t>(scan + bestLen - 1);
      }
    } while ((curMatch = prev[curMatch & kWMask]) > limit && --chain != 0);
    return std::min(bestLen, s_.lookahead);
  }

  void FlushBlock(bool last) {
    s_.FlushBlock(last);
    s_.blockStart = long(s_.strStart);
  }

  // Keeps the lookahead filled and inserts the string at strStart into the hash chains;
  // hashHead is the chain's previous head (0: none). False when the input is all consumed.
  bool NextString(unsigned& hashHead) {
    if (s_.lookahead < kMinLookahead) {
      FillWindow();
      if (s_.lookahead == 0) return false;
    }
    hashHead = s_.lookahead >= kMinMatch ? InsertString(s_.strStart) : 0;
    return true;
  }

  void Fast() {
    unsigned matchLength = 0;
    s_.prevLength = kMinMatch - 1;
    for (unsigned hashHead = 0; NextString(hashHead);) {
      if (hashHead != 0 && s_.strStart - hashHead <= kMaxDist) matchLength = LongestMatch(hashHead);
      bool flush;
      if (matchLength >= kMinMatch) {
        flush = s_.Tally(s_.strStart - s_.matchStart, matchLength - kMinMatch);
        s_.lookahead -= matchLength;
        if (matchLength <= s_.maxLazy && s_.lookahead >= kMinMatch) {
          --matchLength;
          do InsertString(++s_.strStart);
          while (--matchLength != 0);
          ++s_.strStart;
        } else {
          s_.strStart += matchLength;
          matchLength = 0;
          s_.insH = s_.window[s_.strStart];
          UpdateHash(s_.window[s_.strStart + 1]);
        }
      } else {
        flush = s_.Tally(0, s_.window[s_.strStart]);
        --s_.lookahead;
        ++s_.strStart;
      }
      if (flush) FlushBlock(false);
    }
    FlushBlock(true);
  }

  void Lazy() {
    unsigned matchLength = kMinMatch - 1;
    bool matchAvailable = false;
    for (unsigned hashHead = 0; NextString(hashHead);) {
      s_.prevLength = matchLength;
      unsigned prevMatch = s_.matchStart;
      matchLength = kMinMatch - 1;
      if (hashHead != 0 && s_.prevLength < s_.maxLazy && s_.strStart - hashHead <= kMaxDist) {
        matchLength = LongestMatch(hashHead);
        if (matchLength == kMinMatch && s_.strStart - s_.matchStart > kTooFar)
          matchLength = kMinMatch - 1;
      }
      if (s_.prevLength >= kMinMatch && matchLength <= s_.prevLength) {
        // The match at the previous position wins: emit it and hash the strings it covers.
        unsigned maxInsert = s_.strStart + s_.lookahead - kMinMatch;
        bool flush = s_.Tally(s_.strStart - 1 - prevMatch, s_.prevLength - kMinMatch);
        s_.lookahead -= s_.prevLength - 1;
        unsigned n = s_.prevLength - 2;
        do {
          if (++s_.strStart <= maxInsert) InsertString(s_.strStart);
        } while (--n != 0);
        matchAvailable = false;
        matchLength = kMinMatch - 1;
        ++s_.strStart;
        if (flush) FlushBlock(false);
      } else if (matchAvailable) {
        if (s_.Tally(0, s_.window[s_.strStart - 1])) FlushBlock(false);
        ++s_.strStart;
        --s_.lookahead;
      } else {
        matchAvailable = true;
        ++s_.strStart;
        --s_.lookahead;
      }
    }
    if (matchAvailable) s_.Tally(0, s_.window[s_.strStart - 1]);
    FlushBlock(true);
  }

  TDeflateState& s_;
};

}  // namespace

size_t TMemorySource::Read(uint8_t* buffer, size_t count) {
  const size_t n = std::min({count, chunk_, size_ - pos_});
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

void TVectorSink::Write(const uint8_t* data, size_t count) {
  bytes.insert(bytes.end(), data, data + count);
}

uint16_t DeflateFlagBits(int level) {
  if (level == 1 || level == 2) return 4;
  if (level == 8 || level == 9) return 2;
  return 0;
}

TDeflater::TDeflater() : s_(std::make_unique<TDeflateState>()) {}
TDeflater::~TDeflater() = default;

TDeflateResult TDeflater::Deflate(int level, TDeflateSource& source, TDeflateSink& sink,
                                  bool allowStore) {
  TDeflateState& s = *s_;
  level = std::clamp(level, 1, 9);
  const TLevel& row = kLevels[level];
  s.level = level;
  s.goodMatch = row.good;
  s.maxLazy = row.lazy;
  s.niceMatch = row.nice;
  s.maxChain = row.chain;
  s.source = &source;
  s.sink = &sink;
  s.allowStore = allowStore;
  s.insH = s.strStart = s.lookahead = s.matchStart = s.prevLength = 0;
  s.blockStart = 0;
  s.eof = false;
  s.attributes = -1;
  s.bitBuf = 0;
  s.bitCount = 0;
  s.outLen = 0;
  s.total = 0;
  s.stored = false;
  std::fill_n(s.head, kHashSize, 0);
  s.InitBlock();

  TMatcher(s).Run(row.lazyMethod);

  TDeflateResult r;
  r.compressedSize = s.total;
  r.stored = s.stored;
  r.internalAttributes = uint16_t(s.attributes < 0 ? 1 : s.attributes);
  s.source = nullptr;
  s.sink = nullptr;
  return r;
}

std::vector<uint8_t> DeflateBuffer(const uint8_t* data, size_t size, int level) {
  TDeflater d;
  TMemorySource src(data, size);
  TVectorSink sink;
  d.Deflate(level, src, sink, false);
  return std::move(sink.bytes);
}

}  // namespace zip
