#include "platform/dbe/mdxfile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "platform/dbe/dbeerrors.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

using test::CharKey;
using test::NumKey;
using test::U;
using Pairs = std::vector<std::pair<std::string, uint32_t>>;

class MdxFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString Path() const { return dir.filePath("T.MDX"); }

  // A fresh file with the given tags.
  test::TOpenMdx Make(const std::vector<TMdxTagDef>& defs) {
    auto f = test::OpenMdx(Path(), true);
    EXPECT_TRUE(f->Lock());
    f->BeginUpdate();
    for (const auto& d : defs) f->AddTag(d);
    f->EndUpdate();
    f->Unlock();
    return f;
  }
  test::TOpenMdx Reopen() { return test::OpenMdx(Path(), false); }
};

TMdxTagDef Def(const char* name, char type, int len, bool unique = false, bool desc = false) {
  TMdxTagDef d;
  d.name = name;
  d.keyExpression = name;
  d.keyType = type;
  d.keyLength = len;
  d.unique = unique;
  d.descending = desc;
  return d;
}

// The tag's pairs in order, checked against a stable sort of the model by key.
void ExpectAgrees(TMdxTag& tag, const std::map<uint32_t, std::string>& model) {
  std::string why;
  Pairs walked;
  ASSERT_TRUE(tag.Verify(&why, &walked)) << why;
  Pairs sorted;
  for (const auto& [rec, key] : model) sorted.emplace_back(key, rec);
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
    return tag.Compare(U(a.first), U(b.first), tag.KeyLength()) < 0;
  });
  ASSERT_EQ(walked.size(), sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i)
    ASSERT_EQ(tag.Compare(U(walked[i].first), U(sorted[i].first), tag.KeyLength()), 0) << i;
  // Same pairs, whatever the order among equal keys.
  Pairs a = walked, b = sorted;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  ASSERT_EQ(a, b);
  // The cursor walks the same sequence both ways.
  size_t i = 0;
  for (bool ok = tag.First(); ok; ok = tag.Next(), ++i)
    ASSERT_EQ(tag.CurrentRec(), walked[i].second);
  ASSERT_EQ(i, walked.size());
  for (bool ok = tag.Last(); ok; ok = tag.Prior()) ASSERT_EQ(tag.CurrentRec(), walked[--i].second);
  ASSERT_EQ(i, 0u);
}

// Also with a cache of a few nodes, where changed nodes leave memory in the middle of an update.
TEST_F(MdxFileTest, RandomAppendsEditsDeletesAgreeWithAFullResort) {
  struct Case {
    TMdxTagDef def;
    std::function<std::string(std::mt19937&)> key;
  } cases[] = {{Def("NOME", 'C', 12),
                [](std::mt19937& r) { return CharKey("K" + std::to_string(r() % 700), 12); }},
               {Def("VALOR", 'N', 12, false, true),
                [](std::mt19937& r) { return NumKey((int(r() % 2000) - 1000) / 8.0); }},
               {Def("DATA", 'D', 8), [](std::mt19937& r) {
                  uint8_t b[8];
                  EncodeDateKey(36000 + r() % 400, false, b);
                  return std::string(reinterpret_cast<char*>(b), 8);
                }}};
  for (size_t limit : {TMdxFile::kDefaultCacheLimit, size_t(6)})
    for (auto& c : cases) {
      SCOPED_TRACE(c.def.name + " cache " + std::to_string(limit));
      auto f = Make({c.def});
      f->SetCacheLimit(limit);
      TMdxTag& tag = f->Tag(0);
      std::mt19937 rng(42);
      std::map<uint32_t, std::string> model;
      uint32_t nextRec = 1;
      for (int round = 0; round < 6000; ++round) {
        ASSERT_TRUE(f->Lock());
        f->BeginUpdate();
        for (int change = round % 3; change >= 0; --change) {
          const unsigned op = rng() % 10;
          if (op < 5 || model.empty()) {  // append
            const std::string k = c.key(rng);
            ASSERT_TRUE(tag.Insert(U(k), nextRec));
            model[nextRec++] = k;
          } else {
            auto it = model.begin();
            std::advance(it, rng() % model.size());
            ASSERT_TRUE(tag.Remove(U(it->second), it->first));
            if (op < 8) {  // edit: the key moves
              it->second = c.key(rng);
              ASSERT_TRUE(tag.Insert(U(it->second), it->first));
            } else {
              model.erase(it);
            }
          }
        }
        f->EndUpdate();
        f->Unlock();
        ASSERT_LE(f->CachedNodes(), limit);
        if (round % 1500 == 0) ExpectAgrees(tag, model);
      }
      ExpectAgrees(tag, model);
      f.reset();
      auto g = Reopen();
      ExpectAgrees(g->Tag(0), model);
    }
}

TEST_F(MdxFileTest, SeekExactNearestAndPartial) {
  auto f = Make({Def("COD", 'C', 6)});
  TMdxTag& tag = f->Tag(0);
  ASSERT_TRUE(f->Lock());
  f->BeginUpdate();
  Pairs pairs;
  for (uint32_t i = 1; i <= 3000; ++i)
    pairs.emplace_back(CharKey(std::to_string(i * 2 + 100000), 6), i);
  tag.BuildSorted(pairs);
  f->EndUpdate();
  f->Unlock();
  const std::string k = CharKey("100500", 6);
  ASSERT_TRUE(tag.SeekGE(U(k), 6));
  EXPECT_EQ(tag.CurrentRec(), 250u);
  const std::string near = CharKey("100501", 6);
  ASSERT_TRUE(tag.SeekGE(U(near), 6));
  EXPECT_EQ(tag.CurrentKey(), CharKey("100502", 6));
  ASSERT_TRUE(tag.SeekGE(U(std::string("1010")), 4));
  EXPECT_EQ(tag.CurrentKey(), CharKey("101000", 6));
  EXPECT_FALSE(tag.SeekGE(U(CharKey("999999", 6)), 6));
  ASSERT_TRUE(tag.Locate(U(k), 250));
  EXPECT_FALSE(tag.Locate(U(k), 251));
}

TEST_F(MdxFileTest, UniqueTagRefusesASecondKey) {
  auto f = Make({Def("U", 'C', 4, true)});
  ASSERT_TRUE(f->Lock());
  f->BeginUpdate();
  EXPECT_TRUE(f->Tag(0).Insert(U(CharKey("A", 4)), 1));
  EXPECT_FALSE(f->Tag(0).Insert(U(CharKey("A", 4)), 2));
  EXPECT_TRUE(f->Tag(0).Insert(U(CharKey("B", 4)), 2));
  f->EndUpdate();
  f->Unlock();
  EXPECT_EQ(f->Tag(0).KeyCount(), 2);
}

// The count reads the pages on disk in runs, but a node changed and not written yet (inside
// an update, or left out by a small cache) counts as it is in memory; a handle that never
// read the tree counts what the disk holds.
TEST_F(MdxFileTest, KeyCountSeesChangedNodesBeforeTheDisk) {
  auto f = Make({Def("A", 'C', 30), Def("B", 'C', 6)});
  ASSERT_TRUE(f->Lock());
  f->BeginUpdate();
  for (uint32_t i = 1; i <= 3000; ++i) {
    f->Tag(0).Insert(U(CharKey(std::to_string(i * 7919 % 3001), 30)), i);
    f->Tag(1).Insert(U(CharKey(std::to_string(i), 6)), i);
  }
  f->EndUpdate();
  f->Unlock();
  for (size_t limit : {size_t(0), size_t(8)}) {
    f->SetCacheLimit(limit);
    ASSERT_TRUE(f->Lock());
    f->BeginUpdate();
    for (uint32_t i = 3001; i <= 3400; ++i) f->Tag(0).Insert(U(CharKey(std::to_string(i), 30)), i);
    EXPECT_EQ(f->Tag(0).KeyCount(), 3400) << limit;
    for (uint32_t i = 3001; i <= 3400; ++i) f->Tag(0).Remove(U(CharKey(std::to_string(i), 30)), i);
    EXPECT_EQ(f->Tag(0).KeyCount(), 3000) << limit;
    f->EndUpdate();
    f->Unlock();
  }
  f.reset();  // made with the file opened for itself
  auto again = Reopen();
  EXPECT_EQ(again->Tag(0).KeyCount(), 3000);
  EXPECT_EQ(again->Tag(1).KeyCount(), 3000);
  EXPECT_EQ(again->CachedNodes(), 0u);  // counted without filling the cache
}

TEST_F(MdxFileTest, TagsKeepTheirDefinitionsAcrossReopen) {
  TMdxTagDef a = Def("CGLAA", 'N', 0);
  a.keyExpression = "LANC";
  TMdxTagDef b = Def("CGLAE", 'C', 30, false, true);
  b.keyExpression = "CONTA+DTOS(DATA)";
  b.forExpression = "VALOR>0";
  Make({a, b});
  auto f = Reopen();
  ASSERT_EQ(f->TagCount(), 2);
  TMdxTag* e = f->FindTag("cglae");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Header().keyExpression, "CONTA+DTOS(DATA)");
  EXPECT_EQ(e->Header().forExpression, "VALOR>0");
  EXPECT_TRUE(e->Descending());
  EXPECT_EQ(f->Tag(0).KeyType(), 'N');
  EXPECT_EQ(f->Tag(0).KeyLength(), 12);
}

TEST_F(MdxFileTest, BadDefinitionsAreRefused) {
  auto f = Make({Def("A", 'C', 5)});
  ASSERT_TRUE(f->Lock());
  f->BeginUpdate();
  for (const TMdxTagDef& d : {Def("A", 'C', 5), Def("TOOLONGNAME1", 'C', 5), Def("B", 'C', 101),
                              Def("C", 'X', 5), Def("", 'C', 5)})
    EXPECT_THROW(f->AddTag(d), EDbeError) << d.name;
  f->EndUpdate();
  f->Unlock();
}

// A tag table another station left bad is refused at every lock, not only the first: the tags
// half taken from it are never used for the file's.
TEST_F(MdxFileTest, ABadTagTableIsRefusedAtEveryLock) {
  Make({Def("A", 'C', 5), Def("B", 'C', 5)});
  auto f = Reopen();
  f->SetShared(true);
  {
    QFile raw(Path());
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
    QByteArray bytes = raw.readAll();
    // tag B given tag A's header page, and the change counter moved as a writer moves it
    std::memcpy(bytes.data() + kMdxTagTableOffset + kMdxTagEntryLength,
                bytes.constData() + kMdxTagTableOffset, 4);
    bytes[48] = char(bytes[48] + 1);
    ASSERT_TRUE(raw.seek(0));
    ASSERT_EQ(raw.write(bytes), bytes.size());
  }
  for (int turn = 0; turn < 2; ++turn) {
    try {
      if (f->Lock()) f->Unlock();
      ADD_FAILURE() << "locked at turn " << turn;
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex) << turn;
    }
  }
}

// A file whose update was cut off keeps its mark and is reported damaged at the next open.
TEST_F(MdxFileTest, InterruptedUpdateIsReportedDamaged) {
  auto f = Make({Def("A", 'C', 5)});
  ASSERT_TRUE(f->Lock());
  f->BeginUpdate();
  f->Tag(0).Insert(U(CharKey("X", 5)), 1);
  // The bytes as a crash here leaves them (the lock dies with the process).
  ASSERT_TRUE(QFile::copy(Path(), dir.filePath("C.MDX")));
  try {
    test::OpenMdx(dir.filePath("C.MDX"), false);
    FAIL() << "opened";
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex);
    EXPECT_EQ(e.code(), 8965);
  }
  f->EndUpdate();
  f->Unlock();
}

// A file whose disk takes no byte at or past limit (a write across it puts the bytes before
// it, as a file-size limit does), and, once it has refused one, no byte at all when
// refuseAfter is set (a disk that fails for good).
class TRefusingStream : public dbfengine::TXdMemoryStream {
 public:
  int64_t limit = INT64_MAX;
  bool refuseAfter = false;
  bool refused = false;
  int64_t Write(const void* buffer, int64_t count) override {
    const int64_t at = Position();
    if (refuseAfter && refused) return -1;
    if (at + count <= limit) return TXdMemoryStream::Write(buffer, count);
    refused = true;
    return at >= limit ? -1 : TXdMemoryStream::Write(buffer, limit - at);
  }
};

// An update whose pages in place are refused half-way (some written, the next one not): the
// pages written go back as they were, the appended ones go, and the file is byte for byte
// what it was; the next update writes it as usual. A disk that refuses even that leaves the
// file marked for a rebuild, and the error says so.
TEST(MdxFileRefused, AnUpdateRefusedHalfWayIsPutBackWholeOrLeftMarked) {
  TRefusingStream disk;
  dbfengine::TProxyStream s;
  s.SetProxyStreamType(dbfengine::TProxyStreamType::pstOuterStream);
  s.SetOuterStream(&disk);
  s.CreateProxyStream();
  TMdxFile f(s);
  f.Create("T");
  std::mt19937 rng(7);
  std::map<uint32_t, std::string> a, b;
  uint32_t rec = 0;
  auto insert = [&] {
    ++rec;
    a[rec] = CharKey(std::to_string(rng() % 100000), 8);
    b[rec] = CharKey(std::to_string(rng() % 100000), 12);
    ASSERT_TRUE(f.Tag(0).Insert(U(a[rec]), rec));
    ASSERT_TRUE(f.Tag(1).Insert(U(b[rec]), rec));
  };
  ASSERT_TRUE(f.Lock());
  f.BeginUpdate();
  f.AddTag(Def("A", 'C', 8));
  f.AddTag(Def("B", 'C', 12));
  for (int i = 0; i < 600; ++i) insert();
  f.EndUpdate();
  f.Unlock();

  int undone = 0;
  const auto size = int64_t(disk.Data().size());
  for (int64_t limit = 2048; limit < size; limit += 512) {
    SCOPED_TRACE(limit);
    const std::vector<uint8_t> before = disk.Data();
    disk.limit = limit;
    ASSERT_TRUE(f.Lock());
    f.BeginUpdate();
    insert();
    try {
      f.EndUpdate();
      disk.limit = INT64_MAX;
      f.Unlock();
      continue;
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::WriteFailed);
    }
    disk.limit = INT64_MAX;
    f.Unlock();
    ASSERT_TRUE(f.UpdateUndone());
    EXPECT_TRUE(disk.Data() == before);
    a.erase(rec);
    b.erase(rec);
    ExpectAgrees(f.Tag(0), a);
    ExpectAgrees(f.Tag(1), b);
    ++undone;
  }
  EXPECT_GT(undone, 3);

  // The same refusal, and then none of the undo's writes either.
  ASSERT_TRUE(f.Lock());
  f.BeginUpdate();
  disk.limit = size - 512;
  disk.refuseAfter = true;
  disk.refused = false;
  for (int i = 0; i < 20; ++i) insert();
  try {
    f.EndUpdate();
    ADD_FAILURE() << "written";
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::WriteFailed);
    EXPECT_NE(std::string(e.what()).find("stays marked"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(f.UpdateUndone());
  f.Unlock();
  disk.limit = INT64_MAX;
  disk.refuseAfter = false;
  dbfengine::TProxyStream again;
  again.SetProxyStreamType(dbfengine::TProxyStreamType::pstOuterStream);
  again.SetOuterStream(&disk);
  again.Open();
  TMdxFile reread(again);
  try {
    reread.Open();
    ADD_FAILURE() << "opened";
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex) << e.what();
  }
}

}  // namespace
}  // namespace dbe
