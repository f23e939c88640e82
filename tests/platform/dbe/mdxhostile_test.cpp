// Damaged MDX files: opening and walking report DamagedIndex, never crash or loop.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

using test::CharKey;
using test::U;

QByteArray GoodFile(const QString& path) {
  return test::BuildMdx(path, [](TMdxFile& f) {
    TMdxTag& tag = f.AddTag(test::TagDef("NOME", 'C', 20));
    for (uint32_t i = 1; i <= 800; ++i)
      tag.Insert(U(CharKey(std::to_string(i * 7919 % 1000), 20)), i);
  });
}

// Opens, verifies and walks; true when all of it succeeded, false on DamagedIndex.
bool OpenAndWalk(const QString& path, int64_t* count = nullptr) {
  try {
    auto f = test::OpenMdx(path, false);
    int64_t n = 0;
    for (int i = 0; i < f->TagCount(); ++i) {
      std::string why;
      f->Tag(i).Verify(&why, nullptr);
      n += f->Tag(i).KeyCount();
      const std::string k = CharKey("5", 20);
      f->Tag(i).SeekGE(U(k), 1);
      f->Tag(i).Last();
      while (f->Tag(i).Prior()) {
      }
    }
    if (count) *count = n;
    return true;
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex) << e.what();
    return false;
  }
}

void PutLe32At(QByteArray& b, int at, uint32_t v) {
  PutLe32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
}

TEST(MdxHostile, DamagedFilesAreReportedAsDamagedIndex) {
  QTemporaryDir dir;
  const QString path = dir.filePath("H.MDX");
  const QByteArray good = GoodFile(path);
  int64_t count = 0;
  ASSERT_TRUE(OpenAndWalk(path, &count));
  ASSERT_EQ(count, 800);
  const uint32_t tagHeader = GetLe32(reinterpret_cast<const uint8_t*>(good.data()) + 544);
  const uint32_t root = GetLe32(reinterpret_cast<const uint8_t*>(good.data()) + tagHeader * 512);
  const int rootAt = int(root) * 512;
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  } cases[] = {
      {"empty file", [](QByteArray& b) { b.clear(); }},
      {"header cut", [](QByteArray& b) { b.truncate(300); }},
      {"tag table cut", [](QByteArray& b) { b.truncate(2000); }},
      {"last page cut", [](QByteArray& b) { b.chop(100); }},
      {"wrong signature", [](QByteArray& b) { b[0] = 3; }},
      {"block size", [](QByteArray& b) { b[20] = 4; }},
      {"page count beyond the file", [](QByteArray& b) { PutLe32At(b, 32, 1u << 30); }},
      {"tag header beyond the file", [](QByteArray& b) { PutLe32At(b, 544, 1u << 20); }},
      {"tag header inside the file header", [](QByteArray& b) { PutLe32At(b, 544, 2); }},
      {"tag header on an odd page", [&](QByteArray& b) { PutLe32At(b, 544, tagHeader + 1); }},
      {"root beyond the file", [&](QByteArray& b) { PutLe32At(b, tagHeader * 512, 1u << 20); }},
      {"root is the tag header", [&](QByteArray& b) { PutLe32At(b, tagHeader * 512, tagHeader); }},
      {"key length too long", [&](QByteArray& b) { b[tagHeader * 512 + 12] = char(200); }},
      {"key type unknown", [&](QByteArray& b) { b[tagHeader * 512 + 9] = 'X'; }},
      {"too many tags", [](QByteArray& b) { b[28] = 60; }},
      {"tag count beyond the entries", [](QByteArray& b) { b[28] = 2; }},
      {"node key count huge", [&](QByteArray& b) { PutLe32At(b, rootAt, 0x7FFFFFFF); }},
      {"child beyond the file", [&](QByteArray& b) { PutLe32At(b, rootAt + 8, 1u << 24); }},
      {"child is its own parent", [&](QByteArray& b) { PutLe32At(b, rootAt + 8, root); }},
      {"interrupted update", [](QByteArray& b) { b[27] = 1; }},
      {"free list beyond the file", [](QByteArray& b) { PutLe32At(b, 36, 1u << 20); }},
  };
  for (const Case& c : cases) {
    QByteArray bytes = good;
    c.damage(bytes);
    ASSERT_TRUE(test::WriteBytes(path, bytes));
    EXPECT_FALSE(OpenAndWalk(path)) << c.what;
  }
}

// Random bytes over a good file: whatever they hit, the result is a walk or DamagedIndex.
TEST(MdxHostile, RandomDamageNeverCrashes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("R.MDX");
  const QByteArray good = GoodFile(path);
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    QByteArray bytes = good;
    const int hits = 1 + int(rng() % 8);
    for (int i = 0; i < hits; ++i) bytes[int(rng() % bytes.size())] = char(rng());
    if (rng() % 4 == 0) bytes.truncate(int(rng() % bytes.size()));
    ASSERT_TRUE(test::WriteBytes(path, bytes));
    OpenAndWalk(path);
  }
}

}  // namespace
}  // namespace dbe
