// The deflater against two independent inflaters (ours and zlib's through Python) and its
// zip-specific decisions: whole-file store, text detection, stored-block expansion.
#include "zip/deflate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/zip/ziptest.h"
#include "zip/decode.h"

namespace zip {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

// Text with the repetition of a table: short words, numbers, separators.
Bytes TableText(size_t n, uint32_t seed) {
  static const char* words[] = {"CONTA",      "HISTORICO", "VALOR",   "DEBITO", "CREDITO",
                                "LANCAMENTO", "SALDO",     "EMPRESA", "ANO",    "MES"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    s += words[rng() % 10];
    s += ';';
    s += std::to_string(rng() % 100000);
    s += (rng() % 7 == 0) ? "\r\n" : ";";
  }
  s.resize(n);
  return Bytes(s.begin(), s.end());
}

// Runs of a few symbols with long-distance repeats.
Bytes Repetitive(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b;
  while (b.size() < n) {
    if (b.size() > 300 && rng() % 3 == 0) {
      size_t len = 3 + rng() % 300, dist = 1 + rng() % std::min<size_t>(b.size(), 40000);
      for (size_t i = 0; i < len; ++i) b.push_back(b[b.size() - dist]);
    } else {
      b.insert(b.end(), 1 + rng() % 20, uint8_t('a' + rng() % 4));
    }
  }
  b.resize(n);
  return b;
}

Bytes Inflated(const Bytes& stream, size_t expected) {
  TDecodeParams p;
  p.method = 8;
  p.compressedSize = stream.size();
  p.uncompressedSize = expected;
  return DecodeBuffer(p, stream.data());
}

struct TCase {
  const char* name;
  Bytes data;
};

std::vector<TCase> Cases() {
  return {{"empty", {}},
          {"one byte", {'x'}},
          {"zeros 100000", Bytes(100000, 0)},
          {"random 70000", RandomBytes(70000, 1)},
          {"random 150000", RandomBytes(150000, 2)},
          {"table 150000", TableText(150000, 3)},
          {"repetitive 150000", Repetitive(150000, 4)},
          {"258 runs", Bytes(258 * 5 + 1, 'z')}};
}

TEST(Deflate, EveryLevelInflatesBackWithOurInflate) {
  for (const TCase& c : Cases()) {
    for (int level = 1; level <= 9; ++level) {
      Bytes z = DeflateBuffer(c.data.data(), c.data.size(), level);
      ASSERT_EQ(Inflated(z, c.data.size()), c.data) << c.name << " level " << level;
    }
  }
}

TEST(Deflate, ZlibInflatesEveryLevel) {
  if (!ziptest::HavePython()) GTEST_SKIP() << "no python3";
  ziptest::TempDir dir;
  std::vector<TCase> cases = Cases();
  int files = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    ziptest::WriteFile(dir.File("in" + std::to_string(i)), cases[i].data);
    for (int level = 1; level <= 9; ++level) {
      Bytes z = DeflateBuffer(cases[i].data.data(), cases[i].data.size(), level);
      ziptest::WriteFile(dir.File("z" + std::to_string(i) + "_" + std::to_string(level)), z);
      ++files;
    }
  }
  std::string script =
      "import sys, zlib, os\n"
      "d = sys.argv[1]\n"
      "for i in range(" +
      std::to_string(cases.size()) +
      "):\n"
      "    src = open(os.path.join(d, 'in%d' % i), 'rb').read()\n"
      "    for level in range(1, 10):\n"
      "        z = open(os.path.join(d, 'z%d_%d' % (i, level)), 'rb').read()\n"
      "        o = zlib.decompressobj(-15)\n"
      "        out = o.decompress(z) + o.flush()\n"
      "        if out != src or not o.eof or o.unused_data:\n"
      "            print('mismatch', i, level); sys.exit(1)\n";
  EXPECT_TRUE(ziptest::RunPython(dir, script, dir.Path())) << files << " streams";
}

TEST(Deflate, WholeFileStoredWhenOneBlockDoesNotShrink) {
  TDeflater d;
  for (const Bytes& in : {Bytes{}, RandomBytes(1000, 7)}) {
    TMemorySource src(in);
    TVectorSink sink;
    TDeflateResult r = d.Deflate(9, src, sink);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.compressedSize, in.size());
    EXPECT_EQ(sink.bytes, in);
  }
  const Bytes nothing;
  TMemorySource src(nothing);
  TVectorSink sink;
  EXPECT_EQ(d.Deflate(6, src, sink).internalAttributes, 1) << "an empty file counts as text";
}

TEST(Deflate, LongIncompressibleInputExpandsOnlyByStoredBlockHeaders) {
  Bytes in = RandomBytes(1 << 20, 11);
  TDeflater d;
  TMemorySource src(in);
  TVectorSink sink;
  TDeflateResult r = d.Deflate(6, src, sink);
  EXPECT_FALSE(r.stored);
  EXPECT_EQ(r.internalAttributes, 0);
  // A stored block holds at least the 32767 literals of a full symbol buffer.
  size_t blocks = in.size() / 32767 + 1;
  EXPECT_LE(sink.bytes.size(), in.size() + 5 * blocks + 1);
  EXPECT_EQ(Inflated(sink.bytes, in.size()), in);
}

TEST(Deflate, TextAndBinaryDetection) {
  TDeflater d;
  Bytes text = TableText(20000, 5);
  Bytes binary = RandomBytes(20000, 6);
  for (size_t i = 0; i < binary.size(); i += 3) binary[i] = 'a';  // compressible, not text
  TMemorySource t(text), b(binary);
  TVectorSink ts, bs;
  EXPECT_EQ(d.Deflate(6, t, ts).internalAttributes, 1);
  TDeflateResult rb = d.Deflate(6, b, bs);
  EXPECT_FALSE(rb.stored);
  EXPECT_EQ(rb.internalAttributes, 0);
}

TEST(Deflate, SameInputSameBytesWhateverTheReadSizes) {
  Bytes in = Repetitive(200000, 9);
  TDeflater d;
  for (int level : {1, 6, 9}) {
    TMemorySource a(in), b(in, 4097);
    TVectorSink sa, sb;
    d.Deflate(level, a, sa);
    d.Deflate(level, b, sb);
    EXPECT_EQ(sa.bytes, sb.bytes) << level;
  }
  Bytes fast = DeflateBuffer(in.data(), in.size(), 3);
  Bytes lazy = DeflateBuffer(in.data(), in.size(), 4);
  EXPECT_NE(fast, lazy);
}

TEST(Deflate, FlagBitsOfLevels) {
  const uint16_t expected[10] = {0, 4, 4, 0, 0, 0, 0, 0, 2, 2};
  for (int level = 0; level <= 9; ++level) EXPECT_EQ(DeflateFlagBits(level), expected[level]);
}

TEST(Deflate, RandomizedRoundTrip) {
  std::mt19937 rng(2024);
  TDeflater d;
  for (int round = 0; round < 40; ++round) {
    size_t n = rng() % 100000;
    Bytes in = round % 3 == 0   ? RandomBytes(n, rng())
               : round % 3 == 1 ? Repetitive(n, rng())
                                : TableText(n, rng());
    int level = 1 + int(rng() % 9);
    TMemorySource src(in, 1 + rng() % 70000);
    TVectorSink sink;
    TDeflateResult r = d.Deflate(level, src, sink);
    Bytes out = r.stored ? sink.bytes : Inflated(sink.bytes, in.size());
    ASSERT_EQ(out, in) << "round " << round << " level " << level << " size " << n;
  }
}

}  // namespace
}  // namespace zip
