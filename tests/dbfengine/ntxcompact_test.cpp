#include "dbfengine/ntxcompact.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "dbfengine/dbferror.h"
#include "dbfengine/proxystream.h"
#include "dbftesthelpers.h"

using namespace dbfengine;

namespace {

std::array<uint8_t, kNtxPageSize> Header(int keySize) {
  std::array<uint8_t, kNtxPageSize> h{};
  const TNtxGeometry g = TNtxGeometry::For(keySize);
  PutU16(h.data(), 6);
  PutU16(h.data() + ntxh::ItemSize, uint16_t(g.itemSize));
  PutU16(h.data() + ntxh::KeySize, uint16_t(keySize));
  PutU16(h.data() + ntxh::MaxItems, uint16_t(g.maxItems));
  PutU16(h.data() + ntxh::HalfPage, uint16_t(g.halfPage));
  return h;
}

std::string Key(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%08d", i);
  return b;
}

// Writes n sorted entries and reads them back through the NTX iterator.
std::vector<uint32_t> RoundTrip(const QString& file, int n, QByteArray* bytes = nullptr) {
  TXdNTXCompactIndex w(4);
  w.TargetFileName = file;
  const auto h = Header(8);
  w.CreateEmptyIndex(h.data());
  for (int i = 1; i <= n; ++i) w.AddItem({0, uint32_t(i), Key(i)});
  w.CloseIndex();
  if (bytes) *bytes = dbftest::FileBytes(file);
  TXdNTXIterator it(file);
  it.Open();
  std::vector<uint32_t> recs;
  std::string last;
  for (; !it.Eof; it.Next()) {
    EXPECT_LT(last, it.Current.key);
    last = it.Current.key;
    recs.push_back(it.Current.rec);
  }
  it.Close();
  EXPECT_FALSE(QFile::exists(file));  // the iterator's file goes with it
  return recs;
}

}  // namespace

TEST(NtxCompact, WriterRoundTripsEveryCount) {
  QTemporaryDir dir;
  for (int n : {0, 1, 54, 55, 56, 108, 109, 2970, 2971, 5000}) {
    SCOPED_TRACE(n);
    const auto recs = RoundTrip(dir.filePath("w.ntx"), n);
    ASSERT_EQ(int(recs.size()), n);
    for (int i = 0; i < n; ++i) ASSERT_EQ(recs[size_t(i)], uint32_t(i + 1));
  }
}

TEST(NtxCompact, OneMoreThanAPageIsBalancedOverTwoLeaves) {
  QTemporaryDir dir;
  QByteArray b;
  RoundTrip(dir.filePath("w.ntx"), 55, &b);
  ASSERT_EQ(b.size(), 4 * 1024);
  const auto* p = reinterpret_cast<const uint8_t*>(b.constData());
  const uint32_t root = GetU32(p + ntxh::Root);
  EXPECT_EQ(root, 3u * 1024);
  EXPECT_EQ(GetU16(p + root), 1);
  EXPECT_EQ(GetU16(p + 1024), 27);  // left leaf
  EXPECT_EQ(GetU16(p + 2048), 27);  // right leaf: 26 moved entries and the old separator
  const uint8_t* sep = p + root + GetU16(p + root + 2);
  EXPECT_EQ(GetU32(sep + 4), 28u);
}

TEST(NtxCompact, EmptyWriterMakesHeaderAndEmptyRoot) {
  QTemporaryDir dir;
  QByteArray b;
  EXPECT_TRUE(RoundTrip(dir.filePath("e.ntx"), 0, &b).empty());
  ASSERT_EQ(b.size(), 2048);
  EXPECT_EQ(GetU32(reinterpret_cast<const uint8_t*>(b.constData()) + ntxh::Root), 1024u);
}

TEST(NtxCompact, EmptyBlockIsAtItsEndAtOnce) {
  QTemporaryDir dir;
  const QString name = dir.filePath("b");
  ASSERT_TRUE(dbftest::WriteFile(name, QByteArray(512, '\0')));
  TXdNTXBlockIterator it(name, 8, 512);
  it.Open();
  EXPECT_TRUE(it.Eof);
  it.Close();
  EXPECT_FALSE(QFile::exists(name));
}

TEST(NtxCompact, DamagedIntermediateFilesRaise) {
  QTemporaryDir dir;
  const QString name = dir.filePath("d.ntx");
  QByteArray b;
  {
    TXdNTXCompactIndex w(1);
    w.TargetFileName = name;
    const auto h = Header(8);
    w.CreateEmptyIndex(h.data());
    for (int i = 1; i <= 200; ++i) w.AddItem({0, uint32_t(i), Key(i)});
    w.CloseIndex();
    b = dbftest::FileBytes(name);
  }
  const uint32_t root = GetU32(reinterpret_cast<const uint8_t*>(b.constData()) + ntxh::Root);
  auto looped = b;
  const uint16_t slot = GetU16(reinterpret_cast<const uint8_t*>(b.constData()) + root + 2);
  PutU32(reinterpret_cast<uint8_t*>(looped.data()) + root + slot, root);
  for (const QByteArray& bad : {b.left(1024), looped}) {
    ASSERT_TRUE(dbftest::WriteFile(name, bad));
    TXdNTXIterator it(name);
    EXPECT_THROW(
        {
          it.Open();
          for (int guard = 0; !it.Eof && guard < 100000; ++guard) it.Next();
        },
        EXdDbfError);
  }
}
