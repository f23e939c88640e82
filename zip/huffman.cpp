#include "zip/huffman.h"

namespace zip::detail {

namespace {
uint32_t Reverse(uint32_t code, unsigned len) {
  uint32_t r = 0;
  for (unsigned i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

const TTableLayout kDefaultLayout = {
    MakeEntry(0, kBad, 0),
    [](uint32_t sym, unsigned len, unsigned rootBits) {
      return sym | (len <= rootBits ? len : len - rootBits);
    },
    [](unsigned rootBits, unsigned subBits, uint32_t offset) {
      return MakeEntry(rootBits, kSub | subBits, offset);
    },
};
}  // namespace

bool BuildTable(std::vector<uint32_t>& table, unsigned rootBits, const uint8_t* lens, unsigned n,
                const uint32_t* sym, TIncomplete policy) {
  return BuildTable(table, rootBits, lens, n, sym, policy, kDefaultLayout);
}

bool BuildTable(std::vector<uint32_t>& table, unsigned rootBits, const uint8_t* lens, unsigned n,
                const uint32_t* sym, TIncomplete policy, const TTableLayout& layout) {
  constexpr unsigned kMaxLen = 16;
  unsigned count[kMaxLen + 1] = {};
  for (unsigned s = 0; s < n; ++s) {
    if (lens[s] > kMaxLen) return false;
    ++count[lens[s]];
  }
  count[0] = 0;
  unsigned maxLen = 0;
  for (unsigned len = 1; len <= kMaxLen; ++len)
    if (count[len]) maxLen = len;

  const uint32_t rootSize = 1u << rootBits;
  table.assign(rootSize, layout.bad);
  if (maxLen == 0) return policy == TIncomplete::singleCode;

  // Kraft sum: a negative remainder is an over-subscribed code, a positive one incomplete.
  int64_t left = 1;
  for (unsigned len = 1; len <= kMaxLen; ++len) {
    left = (left << 1) - count[len];
    if (left < 0) return false;
  }
  if (left > 0 && !(policy == TIncomplete::singleCode && maxLen == 1)) return false;

  uint32_t next[kMaxLen + 2] = {};
  uint32_t code = 0;
  for (unsigned len = 1; len <= kMaxLen; ++len) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }

  // Codes longer than the root share subtables by their first rootBits bits; a subtable is as
  // deep as its longest code.
  std::vector<uint8_t> subBits(maxLen > rootBits ? rootSize : 0, 0);
  std::vector<uint32_t> codes(n, 0);
  for (unsigned s = 0; s < n; ++s) {
    if (!lens[s]) continue;
    codes[s] = Reverse(next[lens[s]]++, lens[s]);
    if (lens[s] > rootBits) {
      uint32_t prefix = codes[s] & (rootSize - 1);
      if (lens[s] - rootBits > subBits[prefix]) subBits[prefix] = lens[s] - rootBits;
    }
  }
  std::vector<uint32_t> subBase(subBits.size(), 0);
  for (uint32_t prefix = 0; prefix < subBits.size(); ++prefix) {
    if (!subBits[prefix]) continue;
    uint32_t offset = static_cast<uint32_t>(table.size());
    subBase[prefix] = offset;
    if (offset > 0xFFFF) return false;
    table[prefix] = layout.link(rootBits, subBits[prefix], offset);
    table.resize(offset + (1u << subBits[prefix]), layout.bad);
  }
  for (unsigned s = 0; s < n; ++s) {
    unsigned len = lens[s];
    if (!len) continue;
    uint32_t e = layout.code(sym[s], len, rootBits);
    if (len <= rootBits) {
      for (uint32_t i = codes[s]; i < rootSize; i += 1u << len) table[i] = e;
    } else {
      uint32_t prefix = codes[s] & (rootSize - 1);
      uint32_t base = subBase[prefix], sb = subBits[prefix], extra = len - rootBits;
      for (uint32_t i = codes[s] >> rootBits; i < (1u << sb); i += 1u << extra) table[base + i] = e;
    }
  }
  return true;
}

}  // namespace zip::detail
