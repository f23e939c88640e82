// Unshrink: the decoder of the Shrink method (1), LZW with 9- to 13-bit codes.
//
// Codes 0-255 are bytes; 256 is the control code, followed by 1 (grow the code size by one bit)
// or 2 (partial clear: free every code that is no other code's prefix); 257-8191 are strings,
// each a prefix code plus one byte, taken in order of the lowest free code. A code read while
// still free is the string just decoded plus its own first byte (the KwKwK case).
#include <memory>
#include <vector>

#include "zip/decode.h"
#include "zip/legacyio.h"
#include "zip/zipexcept.h"

namespace zip {

namespace {

constexpr unsigned kCodes = 8192;
constexpr unsigned kFirstFree = 257;
constexpr uint16_t kFree = 0xFFFF;
constexpr unsigned kMaxCodeSize = 13;

struct TShrinkTables {
  uint16_t parent[kCodes];
  uint8_t suffix[kCodes];
  uint8_t stack[kCodes + 1];
  bool hasChild[kCodes];
};

}  // namespace

void Unshrink(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output) {
  using namespace detail;
  TBitReader br(compressedSize, input);
  TRingOutput<32768> out(output);
  auto t = std::make_unique<TShrinkTables>();
  for (unsigned c = 0; c < kCodes; ++c) {
    t->parent[c] = c < 256 ? 0 : kFree;
    t->suffix[c] = static_cast<uint8_t>(c);
  }
  unsigned codeSize = 9;
  unsigned freeCode = kFirstFree;

  if (!br.Has(codeSize)) {
    out.Finish();
    return;
  }
  uint32_t old = br.Get(codeSize);
  if (old > 255) throw EZipDataError("first code is not a byte");
  uint8_t first = static_cast<uint8_t>(old);
  out.Put(first);

  // The input ends when a whole code no longer fits in what is left.
  while (br.Has(codeSize)) {
    uint32_t code = br.Get(codeSize);
    if (code == 256) {
      if (!br.Has(codeSize)) break;
      uint32_t sub = br.Get(codeSize);
      if (sub == 1) {
        if (++codeSize > kMaxCodeSize) throw EZipDataError("code size above 13 bits");
      } else if (sub == 2) {
        std::fill(std::begin(t->hasChild), std::end(t->hasChild), false);
        for (unsigned c = kFirstFree; c < kCodes; ++c)
          if (t->parent[c] != kFree && t->parent[c] >= kFirstFree) t->hasChild[t->parent[c]] = true;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
          if (!t->hasChild[c]) t->parent[c] = kFree;
        freeCode = kFirstFree;
        while (freeCode < kCodes && t->parent[freeCode] != kFree) ++freeCode;
      } else {
        throw EZipDataError("invalid control code");
      }
      continue;
    }

    // Walk the string backwards onto the stack; a chain longer than the table is a cycle.
    size_t depth = 0;
    uint32_t cur = code;
    if (code >= kFirstFree && t->parent[code] == kFree) {
      // Only the code about to be made can be used before it exists.
      if (code != freeCode) throw EZipDataError("invalid code");
      t->stack[depth++] = first;
      cur = old;
    } else if (code == 256) {
      throw EZipDataError("invalid code");
    }
    while (cur >= kFirstFree) {
      if (t->parent[cur] == kFree || depth >= kCodes) throw EZipDataError("invalid code");
      t->stack[depth++] = t->suffix[cur];
      cur = t->parent[cur];
    }
    t->stack[depth++] = static_cast<uint8_t>(cur);
    first = static_cast<uint8_t>(cur);
    while (depth) out.Put(t->stack[--depth]);

    if (freeCode < kCodes) {
      t->parent[freeCode] = static_cast<uint16_t>(old);
      t->suffix[freeCode] = first;
      while (freeCode < kCodes && t->parent[freeCode] != kFree) ++freeCode;
    }
    old = code;
  }
  out.Finish();
}

}  // namespace zip
