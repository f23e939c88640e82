// The Huffman side of the deflater: code lengths from the block's symbol counts (limited to 15
// bits, 7 for the code-length alphabet), the choice between a stored, fixed or dynamic block,
// and the emission of the block's symbols (RFC 1951, section 3.2).
#include <algorithm>
#include <cstring>

#include "zip/deflateint.h"

namespace zip {

using namespace dfl;

namespace {

constexpr int kRep3_6 = 16;      // repeat the previous length 3 to 6 times
constexpr int kRepZ3_10 = 17;    // 3 to 10 zero lengths
constexpr int kRepZ11_138 = 18;  // 11 to 138 zero lengths

bool Smaller(const uint32_t* freq, const uint8_t* depth, int n, int m) {
  return freq[n] < freq[m] || (freq[n] == freq[m] && depth[n] <= depth[m]);
}

void DownHeap(TDeflateState& s, const uint32_t* freq, int k) {
  int v = s.heap[k];
  int j = k << 1;
  while (j <= s.heapLen) {
    if (j < s.heapLen && Smaller(freq, s.depth, s.heap[j + 1], s.heap[j])) ++j;
    if (Smaller(freq, s.depth, v, s.heap[j])) break;
    s.heap[k] = s.heap[j];
    k = j;
    j <<= 1;
  }
  s.heap[k] = v;
}

// Lengths of every leaf from the tree in heap[heapMax..]; lengths over maxLength are cut and
// the overflow repaid by lengthening the deepest shorter codes, keeping the Kraft sum at one.
void GenBitLengths(TDeflateState& s, TTreeDesc& d) {
  std::fill(std::begin(s.blCount), std::end(s.blCount), 0);
  d.len[s.heap[s.heapMax]] = 0;  // the root
  int overflow = 0;
  int h;
  for (h = s.heapMax + 1; h < kHeapSize; ++h) {
    int n = s.heap[h];
    int bits = d.len[d.dad[n]] + 1;
    if (bits > d.maxLength) bits = d.maxLength, ++overflow;
    d.len[n] = uint16_t(bits);
    if (n > d.maxCode) continue;  // an inner node
    ++s.blCount[bits];
    int xbits = d.extraBits && n >= d.extraBase ? d.extraBits[n - d.extraBase] : 0;
    uint64_t f = d.freq[n];
    s.optLen += f * unsigned(bits + xbits);
    if (d.staticLen) s.staticLen += f * unsigned(d.staticLen[n] + xbits);
  }
  if (overflow == 0) return;
  do {
    int bits = d.maxLength - 1;
    while (s.blCount[bits] == 0) --bits;
    --s.blCount[bits];
    s.blCount[bits + 1] += 2;
    --s.blCount[d.maxLength];
    overflow -= 2;
  } while (overflow > 0);
  // Hand the new lengths out again, longest first, to the leaves in order of frequency.
  h = kHeapSize;
  for (int bits = d.maxLength; bits != 0; --bits) {
    int n = s.blCount[bits];
    while (n != 0) {
      int m = s.heap[--h];
      if (m > d.maxCode) continue;
      if (d.len[m] != bits) {
        s.optLen += (uint64_t(bits) - d.len[m]) * d.freq[m];
        d.len[m] = uint16_t(bits);
      }
      --n;
    }
  }
}

void GenCodes(uint16_t* code, const uint16_t* len, int maxCode, const uint16_t* blCount) {
  uint16_t next[kMaxBits + 1];
  unsigned c = 0;
  for (int bits = 1; bits <= kMaxBits; ++bits) {
    c = (c + blCount[bits - 1]) << 1;
    next[bits] = uint16_t(c);
  }
  for (int n = 0; n <= maxCode; ++n) {
    if (len[n] == 0) continue;
    code[n] = uint16_t(BitReverse(next[len[n]]++, len[n]));
  }
}

void BuildTree(TDeflateState& s, TTreeDesc& d) {
  int maxCode = -1;
  s.heapLen = 0;
  s.heapMax = kHeapSize;
  for (int n = 0; n < d.elems; ++n) {
    if (d.freq[n] != 0) {
      s.heap[++s.heapLen] = maxCode = n;
      s.depth[n] = 0;
    } else {
      d.len[n] = 0;
    }
  }
  // A code needs two symbols at least: a lone (or no) symbol gets a partner of weight one.
  while (s.heapLen < 2) {
    int node = s.heap[++s.heapLen] = maxCode < 2 ? ++maxCode : 0;
    d.freq[node] = 1;
    s.depth[node] = 0;
    --s.optLen;
    if (d.staticLen) s.staticLen -= d.staticLen[node];
  }
  d.maxCode = maxCode;
  for (int n = s.heapLen / 2; n >= 1; --n) DownHeap(s, d.freq, n);
  int node = d.elems;
  do {
    int n = s.heap[1];
    s.heap[1] = s.heap[s.heapLen--];
    DownHeap(s, d.freq, 1);
    int m = s.heap[1];
    s.heap[--s.heapMax] = n;
    s.heap[--s.heapMax] = m;
    d.freq[node] = d.freq[n] + d.freq[m];
    s.depth[node] = uint8_t(std::max(s.depth[n], s.depth[m]) + 1);
    d.dad[n] = d.dad[m] = uint16_t(node);
    s.heap[1] = node++;
    DownHeap(s, d.freq, 1);
  } while (s.heapLen >= 2);
  s.heap[--s.heapMax] = s.heap[1];
  GenBitLengths(s, d);
  GenCodes(d.code, d.len, maxCode, s.blCount);
}

// Counts (scan) or sends the run-length coded lengths of a tree; len[maxCode + 1] is a guard.
template <bool kSend>
void WalkTree(TDeflateState& s, uint16_t* len, int maxCode) {
  int prevLen = -1;
  int nextLen = len[0];
  int count = 0;
  int maxCount = 7, minCount = 4;
  if (nextLen == 0) maxCount = 138, minCount = 3;
  len[maxCode + 1] = 0xFFFF;
  auto sendCode = [&](int sym) {
    if constexpr (kSend)
      s.SendBits(s.bltree.code[sym], s.bltree.len[sym]);
    else
      ++s.bltree.freq[sym];
  };
  for (int n = 0; n <= maxCode; ++n) {
    int curLen = nextLen;
    nextLen = len[n + 1];
    if (++count < maxCount && curLen == nextLen) continue;
    if (count < minCount) {
      if constexpr (kSend) {
        do sendCode(curLen);
        while (--count != 0);
      } else {
        s.bltree.freq[curLen] += unsigned(count);
      }
    } else if (curLen != 0) {
      if (curLen != prevLen) {
        sendCode(curLen);
        --count;
      }
      sendCode(kRep3_6);
      if constexpr (kSend) s.SendBits(unsigned(count - 3), 2);
    } else if (count <= 10) {
      sendCode(kRepZ3_10);
      if constexpr (kSend) s.SendBits(unsigned(count - 3), 3);
    } else {
      sendCode(kRepZ11_138);
      if constexpr (kSend) s.SendBits(unsigned(count - 11), 7);
    }
    count = 0;
    prevLen = curLen;
    if (nextLen == 0)
      maxCount = 138, minCount = 3;
    else if (curLen == nextLen)
      maxCount = 6, minCount = 3;
    else
      maxCount = 7, minCount = 4;
  }
}

// Builds the code-length tree; returns the index in kBLOrder of the last length to send.
int BuildBLTree(TDeflateState& s) {
  WalkTree<false>(s, s.ltree.len, s.ldesc.maxCode);
  WalkTree<false>(s, s.dtree.len, s.ddesc.maxCode);
  BuildTree(s, s.bldesc);
  int maxIndex;
  for (maxIndex = kBLCodes - 1; maxIndex >= 3; --maxIndex)
    if (s.bltree.len[kBLOrder[maxIndex]] != 0) break;
  s.optLen += 3 * (unsigned(maxIndex) + 1) + 5 + 5 + 4;
  return maxIndex;
}

void SendAllTrees(TDeflateState& s, int lcodes, int dcodes, int blcodes) {
  s.SendBits(unsigned(lcodes - 257), 5);
  s.SendBits(unsigned(dcodes - 1), 5);
  s.SendBits(unsigned(blcodes - 4), 4);
  for (int rank = 0; rank < blcodes; ++rank) s.SendBits(s.bltree.len[kBLOrder[rank]], 3);
  WalkTree<true>(s, s.ltree.len, lcodes - 1);
  WalkTree<true>(s, s.dtree.len, dcodes - 1);
}

void CompressBlock(TDeflateState& s, const uint16_t* lcode, const uint16_t* llen,
                   const uint16_t* dcode, const uint16_t* dlen) {
  const TStaticTables& t = kTables;
  for (unsigned i = 0; i < s.lastLit; ++i) {
    unsigned dist = s.dbuf[i];
    unsigned lc = s.lbuf[i];
    if (dist == 0) {
      s.SendBits(lcode[lc], llen[lc]);
      continue;
    }
    unsigned code = t.lengthCode[lc];
    unsigned sym = code + kLiterals + 1;
    // Length code and its extra bits go out together (at most 15 + 5 bits).
    unsigned bits = lcode[sym];
    unsigned n = llen[sym];
    if (unsigned extra = kExtraLBits[code]) {
      bits |= (lc - t.baseLength[code]) << n;
      n += extra;
    }
    s.SendBits(bits, n);
    --dist;
    code = t.DCode(dist);
    bits = dcode[code];
    n = dlen[code];
    if (unsigned extra = kExtraDBits[code]) {
      bits |= (dist - t.baseDist[code]) << n;
      n += extra;
    }
    s.SendBits(bits, n);
  }
  s.SendBits(lcode[kEndBlock], llen[kEndBlock]);
}

void StoredBlocks(TDeflateState& s, const uint8_t* buf, size_t len, bool last) {
  // A stored block holds at most 65535 bytes.
  do {
    size_t n = std::min<size_t>(len, 0xFFFF);
    len -= n;
    s.SendBits(last && len == 0 ? 1 : 0, 3);
    s.BitWindup();
    uint8_t hdr[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)};
    s.PutBytes(hdr, 4);
    s.PutBytes(buf, n);
    buf += n;
  } while (len != 0);
}

}  // namespace

TDeflateState::TDeflateState()
    : windowMem(new uint8_t[kBufSize + kMaxMatch + 16]()),
      prevMem(new uint16_t[kWSize]()),
      headMem(new uint16_t[kHashSize]()),
      window(windowMem.get()),
      prev(prevMem.get()),
      head(headMem.get()),
      lbufMem(new uint8_t[kLitBufSize]),
      dbufMem(new uint16_t[kLitBufSize]),
      lbuf(lbufMem.get()),
      dbuf(dbufMem.get()) {
  ldesc = {ltree.freq,  ltree.len,     ltree.code, ltree.dad, kTables.lLen,
           kExtraLBits, kLiterals + 1, kLCodes,    kMaxBits,  0};
  ddesc = {dtree.freq,  dtree.len, dtree.code, dtree.dad, kTables.dLen,
           kExtraDBits, 0,         kDCodes,    kMaxBits,  0};
  bldesc = {bltree.freq,  bltree.len, bltree.code, bltree.dad, nullptr,
            kExtraBLBits, 0,          kBLCodes,    kMaxBLBits, 0};
}

void TDeflateState::InitBlock() {
  std::fill_n(ltree.freq, kLCodes, 0);
  std::fill_n(dtree.freq, kDCodes, 0);
  std::fill_n(bltree.freq, kBLCodes, 0);
  ltree.freq[kEndBlock] = 1;
  optLen = staticLen = 0;
  lastLit = lastDist = 0;
}

bool TDeflateState::TruncateBlock() const {
  uint64_t outLength = uint64_t(lastLit) * 8;
  uint64_t inLength = uint64_t(long(strStart) - blockStart);
  for (int d = 0; d < kDCodes; ++d) outLength += uint64_t(dtree.freq[d]) * (5 + kExtraDBits[d]);
  outLength >>= 3;
  return lastDist < lastLit / 2 && outLength < inLength / 2;
}

void TDeflateState::PutBytes(const uint8_t* p, size_t n) {
  // Callers have emptied the bit buffer to a byte boundary first.
  while (n) {
    if (outLen == sizeof out) FlushOut();
    size_t k = std::min(n, sizeof out - outLen);
    std::memcpy(out + outLen, p, k);
    outLen += k;
    p += k;
    n -= k;
  }
}

void TDeflateState::BitWindup() {
  while (bitCount > 0) {
    if (outLen == sizeof out) FlushOut();
    out[outLen++] = uint8_t(bitBuf);
    bitBuf >>= 8;
    bitCount = bitCount > 8 ? bitCount - 8 : 0;
  }
  bitBuf = 0;
}

void TDeflateState::FlushBlock(bool last) {
  const uint8_t* buf = blockStart >= 0 ? window + blockStart : nullptr;
  uint64_t storedLen = uint64_t(long(strStart) - blockStart);

  if (attributes < 0) {
    // Text when control bytes and bytes above 127 are rare among the literals.
    uint64_t bin = 0, ascii = 0;
    for (int n = 0; n < 7; ++n) bin += ltree.freq[n];
    for (int n = 7; n < 128; ++n) ascii += ltree.freq[n];
    for (int n = 128; n < kLiterals; ++n) bin += ltree.freq[n];
    attributes = bin > ascii / 4 ? 0 : 1;
  }

  BuildTree(*this, ldesc);
  BuildTree(*this, ddesc);
  int maxBLIndex = BuildBLTree(*this);
  uint64_t optLenB = (optLen + 3 + 7) >> 3;
  uint64_t staticLenB = (staticLen + 3 + 7) >> 3;
  if (staticLenB <= optLenB) optLenB = staticLenB;

  if (allowStore && last && BitsOut() == 0 && storedLen <= optLenB && buf) {
    // One block that does not shrink: the file goes out as it is (zip method 0).
    PutBytes(buf, storedLen);
    stored = true;
  } else if (storedLen + 4 <= optLenB && buf) {
    StoredBlocks(*this, buf, storedLen, last);
  } else if (staticLenB == optLenB) {
    SendBits((1 << 1) + (last ? 1 : 0), 3);
    CompressBlock(*this, kTables.lCode, kTables.lLen, kTables.dCode, kTables.dLen);
  } else {
    SendBits((2 << 1) + (last ? 1 : 0), 3);
    SendAllTrees(*this, ldesc.maxCode + 1, ddesc.maxCode + 1, maxBLIndex + 1);
    CompressBlock(*this, ltree.code, ltree.len, dtree.code, dtree.len);
  }
  InitBlock();
  if (last) {
    BitWindup();
    FlushOut();
  }
}

}  // namespace zip
