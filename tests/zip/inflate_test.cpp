#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/zip/ziptest.h"
#include "zip/decode.h"
#include "zip/zipexcept.h"

using namespace zip;
using ziptest::BitWriter;

namespace {

// Records the block sizes the decoder hands out.
class BlockOutput : public TVectorOutput {
 public:
  void WriteBlock(const uint8_t* data, size_t count) override {
    maxBlock = std::max(maxBlock, count);
    TVectorOutput::WriteBlock(data, count);
  }
  size_t maxBlock = 0;
};

std::vector<uint8_t> InflateBytes(const std::vector<uint8_t>& comp, uint64_t limit = UINT64_MAX) {
  TMemoryInput in(comp.data(), comp.size());
  TVectorOutput out(limit);
  Inflate(comp.size(), in, out);
  return out.Bytes();
}

const char kMakeStreams[] = R"(
import os, random, sys, zlib
out = sys.argv[1]
rnd = random.Random(1234)
words = [bytes(rnd.choice(b'abcdefghijklmnopqrstuvwxyz') for _ in range(rnd.randint(1, 9))) for _ in range(3000)]
text = b' '.join(rnd.choice(words) for _ in range(520000))[:3 * 1024 * 1024]
cases = {
  'empty': b'',
  'one': b'A',
  'short': b'hello, hello, hello world',
  'runs': b'a' * 100000 + b'b' * 70000 + bytes(300000) + b'xy' * 40000,
  'random': rnd.randbytes(200000),
  'text': text,
}
strategies = {'def': zlib.Z_DEFAULT_STRATEGY, 'fix': zlib.Z_FIXED, 'huf': zlib.Z_HUFFMAN_ONLY, 'rle': zlib.Z_RLE}
for name, data in cases.items():
  open(os.path.join(out, name + '.raw'), 'wb').write(data)
  for level in (0, 1, 6, 9):
    for sname, strategy in strategies.items():
      if sname != 'def' and level != 6: continue
      c = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
      if name == 'text' and sname == 'def':
        # flushes put empty stored blocks and block boundaries mid-stream
        third = len(data) // 3
        comp = c.compress(data[:third]) + c.flush(zlib.Z_SYNC_FLUSH) + c.compress(data[third:2*third]) + c.flush(zlib.Z_FULL_FLUSH) + c.compress(data[2*third:]) + c.flush()
      else:
        comp = c.compress(data) + c.flush()
      open(os.path.join(out, '%s.%d.%s' % (name, level, sname)), 'wb').write(comp)
)";

}  // namespace

TEST(Inflate, DecodesEveryStreamZlibWrites) {
  if (!ziptest::HavePython()) GTEST_SKIP() << "no python3";
  ziptest::TempDir dir;
  ASSERT_TRUE(ziptest::RunPython(dir, kMakeStreams, dir.Path()));
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    std::string file = entry.path().filename().string();
    if (file.find(".raw") != std::string::npos || file == "script.py") continue;
    std::string name = file.substr(0, file.find('.'));
    auto comp = ziptest::ReadFile(entry.path().string());
    auto expected = ziptest::ReadFile(dir.File(name + ".raw"));
    TMemoryInput in(comp.data(), comp.size());
    BlockOutput out;
    ASSERT_NO_THROW(Inflate(comp.size(), in, out)) << file;
    EXPECT_TRUE(out.Bytes() == expected) << file;
    EXPECT_LE(out.maxBlock, kZipBlockSize) << file;
    ++checked;
  }
  EXPECT_EQ(checked, 6 * 4 + 6 * 3);
}

TEST(Inflate, EveryTruncationIsADataError) {
  if (!ziptest::HavePython()) GTEST_SKIP() << "no python3";
  ziptest::TempDir dir;
  ASSERT_TRUE(ziptest::RunPython(dir, R"(
import sys, zlib
data = b''.join(b'line %d of the journal, account %d\n' % (i, i * 7 % 13) for i in range(300))
for level, name in ((6, 'dyn'), (0, 'stored')):
  c = zlib.compressobj(level, zlib.DEFLATED, -15)
  open(sys.argv[1] + '/' + name, 'wb').write(c.compress(data) + c.flush())
)",
                                 dir.Path()));
  for (const char* name : {"dyn", "stored"}) {
    auto comp = ziptest::ReadFile(dir.File(name));
    ASSERT_GT(comp.size(), 100u);
    EXPECT_NO_THROW(InflateBytes(comp));
    for (size_t n = 0; n < comp.size(); ++n) {
      std::vector<uint8_t> cut(comp.begin(), comp.begin() + n);
      EXPECT_THROW(InflateBytes(cut), EZipDataError) << name << " cut at " << n;
    }
  }
}

TEST(Inflate, HostileStreamsRaiseDataErrors) {
  struct Case {
    const char* expected;  // part of the message
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"invalid block type", {0x07}});
  cases.push_back({"invalid stored block lengths", {0x01, 0x05, 0x00, 0x00, 0x00, 'a'}});
  {
    BitWriter w;  // dynamic header announcing 287 literal/length codes
    w.Put(1, 1), w.Put(2, 2), w.Put(30, 5), w.Put(0, 5), w.Put(0, 4);
    cases.push_back({"too many length or distance symbols", w.Bytes()});
  }
  {
    BitWriter w;  // 19 code-length codes of one bit: over-subscribed
    w.Put(1, 1), w.Put(2, 2), w.Put(0, 5), w.Put(0, 5), w.Put(15, 4);
    for (int i = 0; i < 19; ++i) w.Put(1, 3);
    cases.push_back({"invalid code lengths set", w.Bytes()});
  }
  {
    BitWriter w;  // code-length code {16, 17, 18, 0} of two bits each, then a repeat first
    w.Put(1, 1), w.Put(2, 2), w.Put(0, 5), w.Put(0, 5), w.Put(0, 4);
    for (int i = 0; i < 4; ++i) w.Put(2, 3);
    w.PutCode(1, 2);  // codes go by symbol value: 0 -> 00, 16 -> 01, 17 -> 10, 18 -> 11
    cases.push_back({"invalid bit length repeat", w.Bytes()});
  }
  {
    BitWriter w;  // code lengths that leave no end-of-block code
    w.Put(1, 1), w.Put(2, 2), w.Put(0, 5), w.Put(0, 5), w.Put(0, 4);
    for (int i = 0; i < 4; ++i) w.Put(2, 3);
    // 257 zero lengths by two runs of code 18, then one more zero
    w.PutCode(3, 2), w.Put(127, 7), w.PutCode(3, 2), w.Put(108, 7), w.PutCode(0, 2);
    cases.push_back({"missing end-of-block code", w.Bytes()});
  }
  {
    BitWriter w;  // fixed block: literal 'a', then length 3 at distance 2
    w.Put(1, 1), w.Put(1, 2);
    w.PutCode(0x30 + 'a', 8);
    w.PutCode(1, 7);  // length code 257
    w.PutCode(1, 5);  // distance code 1 = distance 2
    w.PutCode(0, 7);
    cases.push_back({"invalid distance too far back", w.Bytes()});
  }
  {
    BitWriter w;  // fixed block with distance code 30
    w.Put(1, 1), w.Put(1, 2);
    w.PutCode(0x30 + 'a', 8), w.PutCode(1, 7), w.PutCode(30, 5), w.PutCode(0, 7);
    cases.push_back({"invalid distance code", w.Bytes()});
  }
  {
    BitWriter w;  // fixed block with literal/length code 286
    w.Put(1, 1), w.Put(1, 2);
    w.PutCode(0xC6, 8);
    cases.push_back({"invalid literal/length code", w.Bytes()});
  }
  {
    BitWriter w;  // empty fixed blocks that never reach a last one
    for (int i = 0; i < 5000; ++i) w.Put(0, 1), w.Put(1, 2), w.PutCode(0, 7);
    cases.push_back({"unexpected end of data", w.Bytes()});
  }
  for (const auto& c : cases) {
    try {
      InflateBytes(c.bytes);
      ADD_FAILURE() << "no error for " << c.expected;
    } catch (const EZipDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.expected << " vs " << e.what();
    }
  }
}

TEST(Inflate, OutputLimitAndInputErrorsPassThrough) {
  BitWriter w;  // one fixed block: 'a' and 100 matches of 258 bytes
  w.Put(1, 1), w.Put(1, 2), w.PutCode(0x30 + 'a', 8);
  for (int i = 0; i < 100; ++i) w.PutCode(0xC5, 8), w.PutCode(0, 5);
  w.PutCode(0, 7);
  auto bytes = w.Bytes();
  EXPECT_EQ(InflateBytes(bytes), std::vector<uint8_t>(1 + 25800, 'a'));
  EXPECT_THROW(InflateBytes(bytes, 1000), EBiggerThanUncompressed);
  // An input that runs dry before the compressed size reports it as the input's own error.
  TMemoryInput in(bytes.data(), 3);
  TVectorOutput out;
  EXPECT_THROW(Inflate(bytes.size(), in, out), EFatalUnzipError);
}

namespace {

// Fixed-code deflate symbols, for streams whose every match is chosen by the test.
void PutFixedSymbol(BitWriter& w, unsigned sym) {
  if (sym < 144)
    w.PutCode(0x30 + sym, 8);
  else if (sym < 256)
    w.PutCode(0x190 + sym - 144, 9);
  else if (sym < 280)
    w.PutCode(sym - 256, 7);
  else
    w.PutCode(0xC0 + sym - 280, 8);
}

void PutFixedMatch(BitWriter& w, unsigned len, unsigned dist) {
  static const unsigned lenBase[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                     15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                     67, 83, 99, 115, 131, 163, 195, 227, 258};
  unsigned s = 28;
  while (lenBase[s] > len) --s;
  PutFixedSymbol(w, 257 + s);
  unsigned lenExtra = s < 8 || s == 28 ? 0 : (s - 4) / 4;
  w.Put(len - lenBase[s], lenExtra);
  unsigned d = 0, base = 1, extra = 0;
  for (; base + (1u << extra) <= dist; ++d) {  // the distance codes go in pairs per extra count
    base += 1u << extra;
    if (d >= 2 && d % 2 == 1) ++extra;
  }
  w.PutCode(d, 5);
  w.Put(dist - base, extra);
}

// Decodes each stream of a folder and compares with what zlib made of it (NAME.out, or
// NAME.bad when zlib refused it): the same bytes, or a data error.
const char kZlibVerdicts[] = R"(
import os, sys, zlib
for name in os.listdir(sys.argv[1]):
  if not name.endswith('.bin'): continue
  data = open(os.path.join(sys.argv[1], name), 'rb').read()
  d = zlib.decompressobj(-15)
  try:
    out = d.decompress(data)
    ok = d.eof
  except zlib.error:
    ok = False
  base = os.path.join(sys.argv[1], name[:-4])
  if ok: open(base + '.out', 'wb').write(out)
  else: open(base + '.bad', 'wb').close()
)";

// Returns the names zlib refused.
std::vector<std::string> CompareWithZlib(const ziptest::TempDir& dir,
                                         const std::vector<std::string>& names) {
  EXPECT_TRUE(ziptest::RunPython(dir, kZlibVerdicts, dir.Path()));
  std::vector<std::string> refused;
  for (const std::string& name : names) {
    auto comp = ziptest::ReadFile(dir.File(name + ".bin"));
    if (std::filesystem::exists(dir.File(name + ".bad"))) {
      EXPECT_THROW(InflateBytes(comp), EZipDataError) << name;
      refused.push_back(name);
      continue;
    }
    std::vector<uint8_t> ours;
    EXPECT_NO_THROW(ours = InflateBytes(comp)) << name;
    EXPECT_TRUE(ours == ziptest::ReadFile(dir.File(name + ".out"))) << name;
  }
  return refused;
}

}  // namespace

// Short periods and short matches take their own copies, long output crosses the point where
// the window is written out and slid, and a stream may end at any bit: zlib is the judge.
TEST(Inflate, MatchCopiesAndEveryEndAgreeWithZlib) {
  if (!ziptest::HavePython()) GTEST_SKIP() << "no python3";
  ziptest::TempDir dir;
  std::vector<std::string> names;
  auto add = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    ziptest::WriteFile(dir.File(name + ".bin"), bytes);
    names.push_back(name);
  };
  // Every distance up to 20 with lengths around the copy widths, after distinct literals.
  for (unsigned dist = 1; dist <= 20; ++dist)
    for (unsigned len : {3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 100u, 258u}) {
      BitWriter w;
      w.Put(1, 1), w.Put(1, 2);
      for (unsigned i = 0; i < dist; ++i) PutFixedSymbol(w, 'a' + i * 7 % 26);
      PutFixedMatch(w, len, dist), PutFixedSymbol(w, 'z'), PutFixedMatch(w, len, dist + 1);
      PutFixedSymbol(w, 256);
      add("d" + std::to_string(dist) + "l" + std::to_string(len), w.Bytes());
    }
  // Matches of 258 bytes past 300 KB of output, shifted by 0..8 literals so that one of them
  // straddles each point where the window is written out; far distances across the slide.
  for (unsigned dist : {1u, 3u, 8u, 300u, 32768u})
    for (unsigned shift = 0; shift <= 8; ++shift) {
      BitWriter w;
      w.Put(1, 1), w.Put(1, 2);
      for (unsigned i = 0; i < std::max(dist, shift); ++i)
        PutFixedSymbol(w, (i * 131 + i / 7) & 255);
      for (int i = 0; i < 1200; ++i) PutFixedMatch(w, 258 - (i % 3 == 0 ? i % 11 : 0), dist);
      PutFixedSymbol(w, 256);
      add("far" + std::to_string(dist) + "s" + std::to_string(shift), w.Bytes());
    }
  // Dynamic codes short enough for pairs of literals, cut at every bit of their last bytes:
  // bits past the end-of-block code may go, any other cut is a data error.
  ASSERT_TRUE(ziptest::RunPython(dir, R"(
import sys, zlib
data = b''.join(b'%d\n' % i for i in range(1, 30000)) + b'0123' * 500 + b'01' * 300
for level in (1, 6, 9):
  c = zlib.compressobj(level, zlib.DEFLATED, -15)
  open('%s/digits%d' % (sys.argv[1], level), 'wb').write(c.compress(data) + c.flush())
)",
                                 dir.Path()));
  for (int level : {1, 6, 9}) {
    auto comp = ziptest::ReadFile(dir.File("digits" + std::to_string(level)));
    ASSERT_GT(comp.size(), 40u);
    add("digits" + std::to_string(level), comp);
    for (size_t keep = comp.size() - 24; keep < comp.size(); ++keep)
      for (unsigned bits = 0; bits < 8; ++bits) {
        std::vector<uint8_t> cut(comp.begin(), comp.begin() + keep + 1);
        cut.back() &= static_cast<uint8_t>((1u << bits) - 1);
        if (bits == 0) cut.pop_back();
        add("digits" + std::to_string(level) + "cut" + std::to_string(keep) + "." +
                std::to_string(bits),
            cut);
      }
  }
  auto refused = CompareWithZlib(dir, names);
  EXPECT_GT(refused.size(), 3 * 20 * 8u);  // all but the cuts into the padding
  for (const std::string& name : refused) EXPECT_NE(name.find("cut"), std::string::npos) << name;
}
