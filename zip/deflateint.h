// Internal to the deflater: its state, shared by the matcher (deflate.cpp) and the Huffman
// coder (deflatetrees.cpp). Not for other users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "zip/deflate.h"

namespace zip {

namespace dfl {

constexpr unsigned kWSize = 32768;  // window; the buffer holds two of it
constexpr unsigned kWMask = kWSize - 1;
constexpr unsigned kBufSize = 2 * kWSize;
constexpr unsigned kHashSize = 32768;  // 15-bit hash of three bytes
constexpr unsigned kHashMask = kHashSize - 1;
constexpr unsigned kHashShift = 5;  // three shifts push a byte out of the 15 bits
constexpr unsigned kMinMatch = 3;
constexpr unsigned kMaxMatch = 258;
constexpr unsigned kMinLookahead = kMaxMatch + kMinMatch + 1;
constexpr unsigned kMaxDist = kWSize - kMinLookahead;
constexpr unsigned kTooFar = 4096;       // a 3-byte match further back costs more than literals
constexpr unsigned kLitBufSize = 32768;  // symbols per block (one less, see Tally)

constexpr int kLengthCodes = 29;
constexpr int kLiterals = 256;
constexpr int kLCodes = kLiterals + 1 + kLengthCodes;  // 286
constexpr int kDCodes = 30;
constexpr int kBLCodes = 19;
constexpr int kHeapSize = 2 * kLCodes + 1;
constexpr int kMaxBits = 15;
constexpr int kMaxBLBits = 7;
constexpr int kEndBlock = 256;

// One Huffman tree: frequencies, then code lengths and codes once built. Internal nodes of the
// construction follow the leaves.
template <int N>
struct TTree {
  uint32_t freq[N];
  uint16_t len[N];
  uint16_t code[N];
  uint16_t dad[N];
};

struct TTreeDesc {
  uint32_t* freq;
  uint16_t* len;
  uint16_t* code;
  uint16_t* dad;
  const uint16_t* staticLen;  // lengths of the fixed tree, or null
  const uint8_t* extraBits;   // extra bits per code from extraBase on, or null
  int extraBase;
  int elems;
  int maxLength;
  int maxCode;  // largest code with a nonzero frequency
};

inline constexpr uint8_t kExtraLBits[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
inline constexpr uint8_t kExtraDBits[kDCodes] = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                 4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
inline constexpr uint8_t kExtraBLBits[kBLCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                   0, 0, 0, 0, 0, 0, 2, 3, 7};
inline constexpr uint8_t kBLOrder[kBLCodes] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr unsigned BitReverse(unsigned code, int len) {
  unsigned res = 0;
  do {
    res |= code & 1;
    code >>= 1;
    res <<= 1;
  } while (--len > 0);
  return res >> 1;
}

// The code tables of RFC 1951: length and distance codes with their bases, and the fixed trees.
struct TStaticTables {
  uint8_t lengthCode[256];  // match length - 3 -> length code
  uint8_t distCode[512];    // distance - 1 -> code; the upper half indexed by distance >> 7
  uint16_t baseLength[kLengthCodes];
  uint16_t baseDist[kDCodes];
  uint16_t lCode[kLCodes + 2], lLen[kLCodes + 2];
  uint16_t dCode[kDCodes], dLen[kDCodes];

  constexpr TStaticTables()
      : lengthCode(), distCode(), baseLength(), baseDist(), lCode(), lLen(), dCode(), dLen() {
    int length = 0, code = 0;
    for (code = 0; code < kLengthCodes - 1; ++code) {
      baseLength[code] = uint16_t(length);
      for (int n = 0; n < (1 << kExtraLBits[code]); ++n) lengthCode[length++] = uint8_t(code);
    }
    // 258 has a code of its own; the loop above gave it to 227..257's code.
    lengthCode[length - 1] = uint8_t(code);
    int dist = 0;
    for (code = 0; code < 16; ++code) {
      baseDist[code] = uint16_t(dist);
      for (int n = 0; n < (1 << kExtraDBits[code]); ++n) distCode[dist++] = uint8_t(code);
    }
    dist >>= 7;
    for (; code < kDCodes; ++code) {
      baseDist[code] = uint16_t(dist << 7);
      for (int n = 0; n < (1 << (kExtraDBits[code] - 7)); ++n)
        distCode[256 + dist++] = uint8_t(code);
    }
    uint16_t count[kMaxBits + 1] = {};
    for (int n = 0; n < kLCodes + 2; ++n) {
      lLen[n] = n <= 143 ? 8 : n <= 255 ? 9 : n <= 279 ? 7 : 8;
      ++count[lLen[n]];
    }
    uint16_t next[kMaxBits + 1] = {};
    unsigned c = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      c = (c + count[bits - 1]) << 1;
      next[bits] = uint16_t(c);
    }
    for (int n = 0; n < kLCodes + 2; ++n) lCode[n] = uint16_t(BitReverse(next[lLen[n]]++, lLen[n]));
    for (int n = 0; n < kDCodes; ++n) {
      dLen[n] = 5;
      dCode[n] = uint16_t(BitReverse(unsigned(n), 5));
    }
  }
  unsigned DCode(unsigned dist) const {
    return dist < 256 ? distCode[dist] : distCode[256 + (dist >> 7)];
  }
};

inline constexpr TStaticTables kTables{};

}  // namespace dfl

struct TDeflateState {
  TDeflateState();

  // --- window and matcher (deflate.cpp) ---
  std::unique_ptr<uint8_t[]> windowMem;  // kBufSize + slack for word compares
  std::unique_ptr<uint16_t[]> prevMem;
  std::unique_ptr<uint16_t[]> headMem;
  // Plain views of the buffers above, for the hot loops.
  uint8_t* window;
  uint16_t* prev;  // chain link per position mod kWSize; 0 = none
  uint16_t* head;  // newest position per hash value; 0 = none
  TDeflateSource* source = nullptr;
  TDeflateSink* sink = nullptr;
  unsigned insH = 0;        // running hash of the next three bytes
  unsigned strStart = 0;    // current position in the window
  unsigned lookahead = 0;   // valid bytes from strStart on
  unsigned matchStart = 0;  // start of the best match of the last search
  unsigned prevLength = 0;  // length of the match at the previous position (lazy)
  long blockStart = 0;      // window position where the current block began; < 0 slid out
  bool eof = false;
  // level limits
  int level = 6;
  unsigned goodMatch = 0, maxLazy = 0, niceMatch = 0, maxChain = 0;

  // --- symbols of the current block ---
  std::unique_ptr<uint8_t[]> lbufMem;
  std::unique_ptr<uint16_t[]> dbufMem;
  uint8_t* lbuf;          // literal, or match length - 3
  uint16_t* dbuf;         // 0 for a literal, else the match distance
  unsigned lastLit = 0;   // symbols in the block
  unsigned lastDist = 0;  // matches in the block

  // --- Huffman coding (deflatetrees.cpp) ---
  dfl::TTree<dfl::kHeapSize> ltree;
  dfl::TTree<2 * dfl::kDCodes + 1> dtree;
  dfl::TTree<2 * dfl::kBLCodes + 1> bltree;
  dfl::TTreeDesc ldesc, ddesc, bldesc;
  int heap[dfl::kHeapSize];
  int heapLen = 0, heapMax = 0;
  uint8_t depth[dfl::kHeapSize];
  uint16_t blCount[dfl::kMaxBits + 1];
  uint64_t optLen = 0;     // bits of the block with dynamic codes
  uint64_t staticLen = 0;  // bits of the block with fixed codes
  int attributes = -1;     // text (1) / binary (0), -1 until the first block decides

  // --- output ---
  uint64_t bitBuf = 0;
  unsigned bitCount = 0;
  uint8_t out[16384];
  size_t outLen = 0;
  uint64_t total = 0;  // bytes handed to the sink
  bool stored = false;
  bool allowStore = true;

  void InitBlock();
  // Ends the block of window[blockStart, strStart); last marks the final one.
  void FlushBlock(bool last);

  void PutBytes(const uint8_t* p, size_t n);
  void FlushOut() {
    if (outLen) {
      sink->Write(out, outLen);
      total += outLen;
      outLen = 0;
    }
  }
  // value holds at most 32 bits.
  void SendBits(uint32_t value, unsigned length) {
    bitBuf |= uint64_t(value) << bitCount;
    bitCount += length;
    if (bitCount >= 32) {
      if (outLen + 4 > sizeof out) FlushOut();
      uint32_t w = uint32_t(bitBuf);
      out[outLen] = uint8_t(w);
      out[outLen + 1] = uint8_t(w >> 8);
      out[outLen + 2] = uint8_t(w >> 16);
      out[outLen + 3] = uint8_t(w >> 24);
      outLen += 4;
      bitBuf >>= 32;
      bitCount -= 32;
    }
  }
  // Pads to a byte boundary and moves whole bytes out of the bit buffer.
  void BitWindup();
  uint64_t BitsOut() const { return (total + outLen) * 8 + bitCount; }

  // Records a literal (dist 0) or a match (lc = length - 3); true when the block should end.
  bool Tally(unsigned dist, unsigned lc) {
    lbuf[lastLit] = uint8_t(lc);
    dbuf[lastLit++] = uint16_t(dist);
    if (dist == 0) {
      ++ltree.freq[lc];
    } else {
      ++lastDist;
      --dist;
      ++ltree.freq[dfl::kTables.lengthCode[lc] + dfl::kLiterals + 1];
      ++dtree.freq[dfl::kTables.DCode(dist)];
    }
    if (level > 2 && (lastLit & 0xFFF) == 0 && TruncateBlock()) return true;
    return lastLit == dfl::kLitBufSize - 1;
  }
  // The estimate that ends a block early when matches have become rare but pay well.
  bool TruncateBlock() const;
};

}  // namespace zip
