// Shared by the sorter tests: key sets, a reference order and a driver that runs a sorter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dbfengine/collation.h"
#include "dbfengine/sorter.h"

namespace dbfengine::sorttest {

struct Entry {
  uint32_t recNo;
  std::string key;
  bool operator==(const Entry& o) const { return recNo == o.recNo && key == o.key; }
};
inline void PrintTo(const Entry& e, std::ostream* os) {
  *os << e.recNo << ':';
  for (unsigned char c : e.key) *os << std::hex << int(c) << std::dec << '.';
}

// Keys of bytes 1..255 (no zero byte, so plain and weighted rules see whole keys).
inline std::vector<std::string> MakeKeys(const std::string& kind, int n, int keySize,
                                         unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::vector<std::string> keys;
  auto random = [&] {
    std::string k(keySize, '\0');
    for (char& c : k) c = char(1 + rng() % 255);
    return k;
  };
  for (int i = 0; i < n; ++i) keys.push_back(random());
  if (kind == "sorted") std::sort(keys.begin(), keys.end());
  if (kind == "reversed") std::sort(keys.rbegin(), keys.rend());
  if (kind == "equal") std::fill(keys.begin(), keys.end(), keys.empty() ? "" : keys[0]);
  if (kind == "dups") {
    std::vector<std::string> pool(keys.begin(), keys.begin() + std::max(1, n / 10));
    for (auto& k : keys) k = pool[rng() % pool.size()];
  }
  if (kind == "firstbyte") {  // every key in one default-hash bucket
    for (auto& k : keys) k[0] = 'A';
  }
  return keys;
}

// What every sorter must give: the items in key order under the weights (null: bytes), equal
// keys in the order added (record numbers rise with it), only the first of a key when unique.
inline std::vector<Entry> Reference(const std::vector<std::string>& keys, const uint8_t* weights,
                                    bool unique) {
  std::vector<Entry> v;
  for (size_t i = 0; i < keys.size(); ++i) v.push_back({uint32_t(i + 1), keys[i]});
  auto less = [&](const Entry& a, const Entry& b) {
    return CompareKeyBytes(reinterpret_cast<const uint8_t*>(a.key.data()),
                           reinterpret_cast<const uint8_t*>(b.key.data()), unsigned(a.key.size()),
                           weights) < 0;
  };
  std::stable_sort(v.begin(), v.end(), less);
  if (unique)
    v.erase(std::unique(v.begin(), v.end(),
                        [&](const Entry& a, const Entry& b) { return !less(a, b) && !less(b, a); }),
            v.end());
  return v;
}

// The comparison an index hands over, with the weight table as its sender.
inline int WeightedItems(void* sender, const uint8_t* a, const uint8_t* b, unsigned len) {
  return CompareKeyBytes(a + kSortItemHeader, b + kSortItemHeader, len,
                         static_cast<const uint8_t*>(sender));
}
inline int WeightedChars(void* sender, uint8_t a, uint8_t b) {
  const uint8_t* w = static_cast<const uint8_t*>(sender);
  return w ? int(w[a]) - int(w[b]) : int(a) - int(b);
}

inline TXdSorterParams Params(uint32_t capacity, uint16_t keySize, const uint8_t* weights,
                              bool unique) {
  TXdSorterParams p;
  p.Capacity = capacity;
  p.KeySize = keySize;
  if (weights) {
    p.CompareItems = WeightedItems;
    p.CompareChars = WeightedChars;
    p.Sender = const_cast<uint8_t*>(weights);
  }
  p.Unique = unique;
  return p;
}

inline std::vector<uint8_t> Item(uint32_t recNo, const std::string& key) {
  std::vector<uint8_t> item(kSortItemHeader + key.size());
  SetSortItemHeader(item.data(), 0, recNo);
  std::copy(key.begin(), key.end(), item.begin() + kSortItemHeader);
  return item;
}

// Adds keys with record numbers 1.., sorts, reads back.
inline std::vector<Entry> SortAll(TXdSorterAbstract& s, const std::vector<std::string>& keys) {
  for (size_t i = 0; i < keys.size(); ++i) s.Add(Item(uint32_t(i + 1), keys[i]).data());
  s.Sort();
  std::vector<Entry> out;
  for (bool end = s.FirstSortItem(); !end; end = s.NextSortItem()) {
    const uint8_t* p = s.GetCurrentSortItem();
    if (!p) continue;
    out.push_back(
        {SortItemRecNo(p), std::string(reinterpret_cast<const char*>(p + 8), s.KeySize())});
  }
  return out;
}

}  // namespace dbfengine::sorttest
