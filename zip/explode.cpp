// Explode: the decoder of PKWARE's Implode method (6).
//
// Stream: [literal tree, when flag bit 2] length tree, distance tree, then items until the
// uncompressed size is out. Each item starts with one bit:
//   1  literal: a literal-tree code, or 8 raw bits without a literal tree
//   0  match: 6 (4K dictionary) or 7 (8K, flag bit 1) low distance bits, a distance-tree code
//      for the high bits; a length-tree code, plus 8 raw bits when it is 63; the length adds
//      the minimum match of 3 (literal tree) or 2.
// A tree is sent as run-length coded bit lengths (count-1 in the high nibble, length-1 in the
// low one). Its codes are Shannon-Fano codes, which read as the complement of canonical
// prefix codes, so the tables are those of inflate indexed with inverted bits.
#include <vector>

#include "zip/decode.h"
#include "zip/huffman.h"
#include "zip/legacyio.h"
#include "zip/zipexcept.h"

namespace zip {

namespace {

using namespace detail;

struct TExplodeTree {
  std::vector<uint32_t> table;
  unsigned root = 0;
};

void ReadTree(TBitReader& br, unsigned n, unsigned root, TExplodeTree& tree) {
  uint8_t lens[256] = {};
  unsigned bytes = br.Get(8) + 1, k = 0;
  for (unsigned i = 0; i < bytes; ++i) {
    uint32_t b = br.Get(8);
    unsigned len = (b & 15) + 1, count = (b >> 4) + 1;
    if (k + count > n) throw EZipDataError("bit lengths describe too many values");
    for (unsigned j = 0; j < count; ++j) lens[k++] = static_cast<uint8_t>(len);
  }
  if (k != n) throw EZipDataError("bit lengths describe too few values");
  uint32_t sym[256];
  for (uint32_t s = 0; s < n; ++s) sym[s] = MakeEntry(0, 0, s);
  tree.root = root;
  if (!BuildTable(tree.table, root, lens, n, sym, TIncomplete::refuse))
    throw EZipDataError("invalid Shannon-Fano tree");
}

uint32_t Decode(TBitReader& br, const TExplodeTree& tree) {
  uint32_t e = tree.table[~br.Peek(tree.root) & ((1u << tree.root) - 1)];
  if (EntryOp(e) & kSub) {
    br.Drop(tree.root);
    unsigned sb = EntryOp(e) & 15;
    e = tree.table[EntryValue(e) + (~br.Peek(sb) & ((1u << sb) - 1))];
  }
  if (EntryOp(e) & kBad) throw EZipDataError("invalid code");
  br.Drop(EntryBits(e));
  return EntryValue(e);
}

}  // namespace

void Explode(uint16_t flags, uint64_t compressedSize, uint64_t uncompressedSize,
             TCompressedInput& input, TDecodedOutput& output) {
  TBitReader br(compressedSize, input);
  TRingOutput<32768> out(output);
  const bool literalTree = flags & 4;
  const unsigned lowBits = (flags & 2) ? 7 : 6;
  const unsigned minMatch = literalTree ? 3 : 2;
  TExplodeTree lit, len, dist;
  if (literalTree) ReadTree(br, 256, 9, lit);
  ReadTree(br, 64, 7, len);
  ReadTree(br, 64, compressedSize > 200000 ? 8 : 7, dist);

  while (out.Total() < uncompressedSize) {
    if (br.Get(1)) {
      out.Put(static_cast<uint8_t>(literalTree ? Decode(br, lit) : br.Get(8)));
      continue;
    }
    uint64_t d = br.Get(lowBits);
    d |= static_cast<uint64_t>(Decode(br, dist)) << lowBits;
    d += 1;
    uint32_t n = Decode(br, len);
    if (n == 63) n += br.Get(8);
    n += minMatch;
    for (; n > 0 && out.Total() < uncompressedSize; --n) out.Put(out.Back(d));
  }
  out.Finish();
}

}  // namespace zip
