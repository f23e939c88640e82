// Pages are checked against the tag that reaches them: trees pointing at another tag's pages,
// at headers, at themselves or at one node many times give DamagedIndex on reading and on
// inserting, never another exception, a crash or an endless walk.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

using test::CharKey;
using test::NumKey;
using test::U;

// Tag 0 "VALOR": 12-byte numeric keys; tag 1 "NOME": 100-byte keys, nine to a node, so that
// its tree is four levels deep.
QByteArray TwoTagFile(const QString& path) {
  return test::BuildMdx(path, [](TMdxFile& f) {
    TMdxTag& byValue = f.AddTag(test::TagDef("VALOR", 'N', 0));
    TMdxTag& byName = f.AddTag(test::TagDef("NOME", 'C', 100));
    std::mt19937 rng(5);
    for (uint32_t i = 1; i <= 1500; ++i) {
      byValue.Insert(U(NumKey(double(rng() % 100000) / 100)), i);
      byName.Insert(U(CharKey("N" + std::to_string(rng() % 100000), 100)), i);
    }
  });
}

// Reading the published layout straight from the bytes.
struct TLayout {
  QByteArray& b;
  uint32_t At(int64_t off) const {
    return GetLe32(reinterpret_cast<const uint8_t*>(b.data()) + off);
  }
  void Put(int64_t off, uint32_t v) { PutLe32(reinterpret_cast<uint8_t*>(b.data()) + off, v); }
  uint32_t Header(int slot) const { return At(kMdxTagTableOffset + kMdxTagEntryLength * slot); }
  uint32_t Root(int slot) const { return At(int64_t(Header(slot)) * kMdxPageUnit); }
  int Rec(int slot) const {
    return GetLe16(reinterpret_cast<const uint8_t*>(b.data()) + Header(slot) * kMdxPageUnit + 18);
  }
  int64_t PtrAt(uint32_t page, int slot, int i) const {
    return int64_t(page) * kMdxPageUnit + kMdxNodeHeader + int64_t(i) * Rec(slot);
  }
  int Keys(uint32_t page) const { return int(At(int64_t(page) * kMdxPageUnit)); }
  bool Branch(uint32_t page, int slot) const { return At(PtrAt(page, slot, Keys(page))) != 0; }
  uint32_t Child(uint32_t page, int slot, int i) const { return At(PtrAt(page, slot, i)); }
  uint32_t FirstLeaf(int slot) const {
    uint32_t p = Root(slot);
    while (Branch(p, slot)) p = Child(p, slot, 0);
    return p;
  }
  // Every branch of the tag, top down.
  std::vector<uint32_t> Branches(int slot) const {
    std::vector<uint32_t> out, level{Root(slot)};
    while (!level.empty() && Branch(level[0], slot)) {
      std::vector<uint32_t> next;
      for (uint32_t p : level) {
        out.push_back(p);
        for (int i = 0; i <= Keys(p); ++i) next.push_back(Child(p, slot, i));
      }
      level.swap(next);
    }
    return out;
  }
};

// Reads every tag both ways and seeks, then inserts and removes a key in every tag. True
// when all of it worked, false on DamagedIndex; any other exception fails the test.
bool Exercise(const QString& path) {
  try {
    auto f = test::OpenMdx(path, false);
    for (int i = 0; i < f->TagCount(); ++i) {
      TMdxTag& t = f->Tag(i);
      t.KeyCount();
      for (bool ok = t.Last(); ok; ok = t.Prior()) {
      }
      const std::string k = t.KeyType() == 'N' ? NumKey(500) : CharKey("N5", t.KeyLength());
      t.SeekGE(U(k), t.KeyLength());
    }
    EXPECT_TRUE(f->Lock());
    f->BeginUpdate();
    for (int i = 0; i < f->TagCount(); ++i) {
      TMdxTag& t = f->Tag(i);
      const std::string k = t.KeyType() == 'N' ? NumKey(123.45) : CharKey("N777", t.KeyLength());
      t.Insert(U(k), 99999);
      t.Remove(U(k), 99999);
    }
    f->EndUpdate();
    f->Unlock();
    return true;
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex) << e.what();
    return false;
  }
}

TEST(MdxTagPages, PagesThatDoNotBelongToTheTagAreDamage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("P.MDX");
  const QByteArray good = TwoTagFile(path);
  ASSERT_TRUE(Exercise(path));
  constexpr int kValor = 0, kNome = 1;
  struct Case {
    const char* what;
    std::function<void(TLayout&)> damage;
  } cases[] = {
      {"one root for two tags", [](TLayout& l) { l.Put(l.Header(kNome) * 512, l.Root(kValor)); }},
      {"long-key tree reaching a short-key leaf",
       [](TLayout& l) { l.Put(l.PtrAt(l.Root(kNome), kNome, 0), l.FirstLeaf(kValor)); }},
      {"short-key tree reaching a long-key leaf",
       [](TLayout& l) { l.Put(l.PtrAt(l.Root(kValor), kValor, 0), l.FirstLeaf(kNome)); }},
      {"tree reaching a tag header",
       [](TLayout& l) { l.Put(l.PtrAt(l.Root(kNome), kNome, 0), l.Header(kValor)); }},
      {"grandchild pointing back at the root",
       [](TLayout& l) {
         const uint32_t child = l.Child(l.Root(kNome), kNome, 0);
         l.Put(l.PtrAt(child, kNome, 0), l.Root(kNome));
       }},
      {"every branch leading to its first child only",
       [](TLayout& l) {
         for (uint32_t p : l.Branches(kNome))
           for (int i = 1; i <= l.Keys(p); ++i) l.Put(l.PtrAt(p, kNome, i), l.Child(p, kNome, 0));
       }},
      {"deep child beyond the file",
       [](TLayout& l) { l.Put(l.PtrAt(l.Branches(kNome).back(), kNome, 0), 1u << 24); }},
      {"deep child on an odd page",
       [](TLayout& l) {
         const uint32_t p = l.Branches(kNome).back();
         l.Put(l.PtrAt(p, kNome, 0), l.Child(p, kNome, 0) + 1);
       }},
      {"key length beyond its key records",
       [](TLayout& l) { l.b[int(l.Header(kNome) * 512 + 12)] = char(101); }},
      {"key length beyond the largest key",
       [](TLayout& l) { l.b[int(l.Header(kNome) * 512 + 12)] = char(200); }},
      {"cut in half", [](TLayout& l) { l.b.truncate(l.b.size() / 2); }},
      {"last block cut short", [](TLayout& l) { l.b.chop(1); }},
  };
  for (const Case& c : cases) {
    QByteArray bytes = good;
    TLayout layout{bytes};
    c.damage(layout);
    ASSERT_TRUE(test::WriteBytes(path, bytes));
    EXPECT_FALSE(Exercise(path)) << c.what;
  }
}

}  // namespace
}  // namespace dbe
