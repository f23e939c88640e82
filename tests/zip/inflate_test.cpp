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
