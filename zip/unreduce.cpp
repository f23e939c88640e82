// Unreduce: the decoder of the Reduce methods (2 to 5, compression factor 1 to 4).
//
// Stream: follower sets for bytes 255 down to 0 (a 6-bit count, then as many 8-bit bytes),
// then characters: after a byte with followers, one bit chooses between a follower (its index
// in as many bits as the count needs) and 8 raw bits; after one without, 8 raw bits.
// The characters are then expanded: 144 (DLE) 0 is a 144; DLE V [extra] D is a match of
// (V & lengthMask) [+ extra when that equals lengthMask] + 3 bytes at distance
// ((V >> shift) & distMask) * 256 + D + 1.
#include <memory>

#include "zip/decode.h"
#include "zip/legacyio.h"
#include "zip/zipexcept.h"

namespace zip {

namespace {

constexpr uint8_t kDle = 144;
constexpr uint32_t kLengthMask[5] = {0, 0x7F, 0x3F, 0x1F, 0x0F};
constexpr unsigned kDistShift[5] = {0, 7, 6, 5, 4};
constexpr uint32_t kDistMask[5] = {0, 1, 3, 7, 15};

// Bits that hold an index below n (at least one).
unsigned IndexBits(unsigned n) {
  unsigned b = 1;
  while ((1u << b) < n) ++b;
  return b;
}

}  // namespace

void Unreduce(int factor, uint64_t compressedSize, uint64_t uncompressedSize,
              TCompressedInput& input, TDecodedOutput& output) {
  using namespace detail;
  if (factor < 1 || factor > 4) throw EZipDataError("invalid reduce factor");
  TBitReader br(compressedSize, input);
  TRingOutput<16384> out(output);
  auto followers = std::make_unique<uint8_t[][64]>(256);
  uint8_t count[256] = {};
  for (int x = 255; x >= 0; --x) {
    count[x] = static_cast<uint8_t>(br.Get(6));
    for (unsigned i = 0; i < count[x]; ++i) followers[x][i] = static_cast<uint8_t>(br.Get(8));
  }

  enum { kPlain, kAfterDle, kExtraLength, kDistance } state = kPlain;
  uint32_t v = 0, length = 0;
  uint8_t last = 0;
  while (out.Total() < uncompressedSize) {
    uint8_t c;
    if (count[last] == 0 || br.Get(1)) {
      c = static_cast<uint8_t>(br.Get(8));
    } else {
      uint32_t index = br.Get(IndexBits(count[last]));
      if (index >= count[last]) throw EZipDataError("follower index out of range");
      c = followers[last][index];
    }
    switch (state) {
      case kPlain:
        if (c == kDle)
          state = kAfterDle;
        else
          out.Put(c);
        break;
      case kAfterDle:
        if (c == 0) {
          out.Put(kDle);
          state = kPlain;
        } else {
          v = c;
          length = v & kLengthMask[factor];
          state = length == kLengthMask[factor] ? kExtraLength : kDistance;
        }
        break;
      case kExtraLength:
        length += c;
        state = kDistance;
        break;
      case kDistance: {
        uint64_t dist = (((v >> kDistShift[factor]) & kDistMask[factor]) << 8) + c + 1;
        for (uint32_t n = length + 3; n > 0 && out.Total() < uncompressedSize; --n)
          out.Put(out.Back(dist));
        state = kPlain;
        break;
      }
    }
    last = c;
  }
  out.Finish();
}

}  // namespace zip
