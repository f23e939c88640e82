#include "dbfengine/proxystream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "dbfengine/memmgr.h"
#include "tests/dbfengine/writefault.h"

namespace dbfengine {
namespace {

constexpr uint32_t kRwSharedProxystream = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

QByteArray ProxystreamFileBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ProxystreamWriteFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Two shared read-write handles of one new file.
void OpenTwoHandles(const QString& name, TProxyStream& a, TProxyStream& b) {
  ProxystreamWriteFile(name, "x");
  for (TProxyStream* p : {&a, &b}) {
    p->SetFileName(name);
    p->AccessMode().SetAccessMode(kRwSharedProxystream);
    p->Open();
    ASSERT_TRUE(p->IsOpen());
  }
}

// The same read/write/seek/size contract on every storage kind.
void ExerciseOpenStream(TProxyStream& p) {
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.Write("0123456789", 10), 10);
  EXPECT_EQ(p.Size(), 10);
  EXPECT_EQ(p.Seek(2, 0), 2);
  EXPECT_EQ(p.Seek(3, 1), 5);
  char buf[16] = {};
  EXPECT_EQ(p.Read(buf, 16), 5);
  EXPECT_EQ(std::string(buf, 5), "56789");
  EXPECT_EQ(p.Seek(-4, 2), 6);
  p.SetEndOfFile();
  EXPECT_EQ(p.Size(), 6);
  EXPECT_EQ(p.Seek(0, 0), 0);
  EXPECT_EQ(p.Read(buf, 16), 6);
  EXPECT_EQ(p.Seek(0, 9), -1);
}

TEST(ProxyStream, FileKind) {
  QTemporaryDir dir;
  TProxyStream p;
  EXPECT_EQ(p.ProxyStreamType(), TProxyStreamType::pstFile);
  EXPECT_EQ(p.Handle(), -1);
  p.SetFileName(dir.filePath("t.dbf"));
  p.AccessMode().SetAccessMode(kRwSharedProxystream);
  p.Open();
  EXPECT_FALSE(p.IsOpen());  // no such file
  p.CreateProxyStream();
  ExerciseOpenStream(p);
  p.Close();
  EXPECT_FALSE(p.IsOpen());
  EXPECT_EQ(p.Read(nullptr, 0), -1);
  EXPECT_EQ(ProxystreamFileBytes(dir.filePath("t.dbf")), QByteArray("012345"));
  p.Open();
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.Size(), 6);
}

// A positioned write leaves the stream's position alone, and the test's fault reaches it as it
// reaches Write: refused whole, or short with the bytes that reached the file told.
TEST(ProxyStream, WriteAtKeepsThePositionAndMeetsTheFault) {
  QTemporaryDir dir;
  TProxyStream p;
  p.SetFileName(dir.filePath("t.mdx"));
  p.AccessMode().SetAccessMode(kRwSharedProxystream);
  p.CreateProxyStream();
  ASSERT_EQ(p.Write("0123456789", 10), 10);
  EXPECT_EQ(p.Seek(4, 0), 4);
  EXPECT_EQ(p.WriteAt(0, "ab", 2), 2);
  EXPECT_EQ(p.Seek(0, 1), 4);
  dbftest::TFailNthWrite fault;
  {
    dbftest::TWriteFaultScope scope(&fault);
    fault.Arm(1);
    EXPECT_EQ(p.WriteAt(6, "XYZ", 3), -1);
    fault.Arm(1, 2);
    EXPECT_EQ(p.WriteAt(6, "XYZ", 3), 2);
    EXPECT_TRUE(fault.hit);
  }
  EXPECT_EQ(ProxystreamFileBytes(dir.filePath("t.mdx")), QByteArray("ab2345XY89"));
  TProxyStream memory;
  memory.SetProxyStreamType(TProxyStreamType::pstInnerStream);
  memory.CreateProxyStream();
  EXPECT_EQ(memory.WriteAt(0, "a", 1), -1);  // a file stream's call only
}

TEST(ProxyStream, InnerKindKeepsBytesAcrossClose) {
  TProxyStream p;
  p.SetProxyStreamType(TProxyStreamType::pstInnerStream);
  EXPECT_FALSE(p.IsOpen());
  p.CreateProxyStream();
  ExerciseOpenStream(p);
  p.Seek(3, 0);
  p.Close();
  p.Open();
  EXPECT_EQ(p.Seek(0, 1), 0);  // reopened at the start
  EXPECT_EQ(p.Size(), 6);
  EXPECT_TRUE(p.Lock(1000000001, 1));  // memory needs no locks
  EXPECT_TRUE(p.Unlock(1000000001, 1));
  p.CreateProxyStream();
  EXPECT_EQ(p.Size(), 0);
}

TEST(ProxyStream, OuterKindAsksItsLockEvents) {
  TXdMemoryStream outer;
  TProxyStream p;
  p.SetProxyStreamType(TProxyStreamType::pstOuterStream);
  p.Open();
  EXPECT_FALSE(p.IsOpen());  // no outer stream yet
  p.SetOuterStream(&outer);
  p.CreateProxyStream();
  ExerciseOpenStream(p);
  EXPECT_EQ(outer.Size(), 6);

  EXPECT_TRUE(p.Lock(0, 1));  // no handler: granted
  int calls = 0;
  p.OnLockEvent = [&](TProxyStream& sender, TProxyStreamType type, TXdStream* s, bool&) {
    ++calls;  // does not set the result: refused
    EXPECT_EQ(&sender, &p);
    EXPECT_EQ(type, TProxyStreamType::pstOuterStream);
    EXPECT_EQ(s, &outer);
  };
  EXPECT_FALSE(p.Lock(5, 1));
  p.OnLockEvent = [&](TProxyStream&, TProxyStreamType, TXdStream*, bool& ok) { ok = true; };
  EXPECT_TRUE(p.Lock(5, 1));
  p.OnUnlockEvent = [&](TProxyStream&, TProxyStreamType, TXdStream*, bool&) { ++calls; };
  EXPECT_FALSE(p.Unlock(5, 1));
  EXPECT_EQ(calls, 2);
  p.Close();
  EXPECT_EQ(outer.Size(), 6);  // left to its owner
}

TEST(ProxyStream, LoadFromFileReplacesContentOnEveryKind) {
  QTemporaryDir dir;
  const QString src = dir.filePath("src.bin");
  QByteArray big(200000, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  ProxystreamWriteFile(src, big);

  // A shorter target is replaced entirely, a longer one cut.
  for (int targetSize : {10, 300000}) {
    const QString dst = dir.filePath("dst.bin");
    ProxystreamWriteFile(dst, QByteArray(targetSize, 'x'));
    TProxyStream p;
    p.SetFileName(dst);
    p.AccessMode().SetAccessMode(kRwSharedProxystream);
    p.Open();
    ASSERT_TRUE(p.IsOpen());
    const int before = XdDBFMemManager().Count();
    ASSERT_TRUE(p.LoadFromFile(src));
    EXPECT_EQ(XdDBFMemManager().Count(), before);  // the copy buffer went back
    EXPECT_EQ(p.Seek(0, 1), 0);
    EXPECT_TRUE(p.IsOpen());
    p.Close();
    EXPECT_EQ(ProxystreamFileBytes(dst), big) << targetSize;
  }

  TProxyStream inner;
  inner.SetProxyStreamType(TProxyStreamType::pstInnerStream);
  ASSERT_TRUE(inner.LoadFromFile(src));
  EXPECT_FALSE(inner.IsOpen());  // open state unchanged
  EXPECT_EQ(inner.InnerStream().Size(), big.size());

  TXdMemoryStream outer;
  outer.Write("junk", 4);
  TProxyStream op;
  op.SetProxyStreamType(TProxyStreamType::pstOuterStream);
  op.SetOuterStream(&outer);
  ASSERT_TRUE(op.LoadFromFile(src));
  EXPECT_EQ(outer.Size(), big.size());
  EXPECT_EQ(outer.Position(), 0);
  EXPECT_EQ(std::memcmp(outer.Data().data(), big.constData(), big.size()), 0);

  EXPECT_FALSE(op.LoadFromFile(dir.filePath("missing")));
}

TEST(ProxyStream, ByteRangeLocksExcludeASecondHandle) {
  QTemporaryDir dir;
  TProxyStream a;
  TProxyStream b;
  ASSERT_NO_FATAL_FAILURE(OpenTwoHandles(dir.filePath("t.dbf"), a, b));
  EXPECT_TRUE(a.Lock(1000000005, 1));
  EXPECT_FALSE(b.Lock(1000000005, 1));
  EXPECT_TRUE(b.Lock(1000000006, 1));  // another byte is free
  EXPECT_TRUE(a.Unlock(1000000005, 1));
  EXPECT_TRUE(b.Lock(1000000005, 1));
  b.Close();  // closing releases the handle's locks
  EXPECT_TRUE(a.Lock(1000000006, 1));
  EXPECT_TRUE(a.Lock(0xEFFFFFFF, 1));  // offsets beyond 2 GB work
}

// Unlocks kept back while deferring: the bytes stay excluded until deferring ends, a byte
// locked again meanwhile stays held, and the one unlock over neighbours leaves alone a byte
// still held between them.
TEST(ProxyStream, DeferredUnlocksGoTogetherAndSpareBytesStillHeld) {
  QTemporaryDir dir;
  TProxyStream a;
  TProxyStream b;
  ASSERT_NO_FATAL_FAILURE(OpenTwoHandles(dir.filePath("t.dbf"), a, b));
  constexpr int64_t kAt = 0xEFFFF000;
  a.DeferUnlocks(true);
  for (int64_t i : {0, 1, 2, 3, 5, 9}) ASSERT_TRUE(a.Lock(kAt + i, 1));
  for (int64_t i : {0, 1, 3, 5, 9}) EXPECT_TRUE(a.Unlock(kAt + i, 1));
  EXPECT_FALSE(b.Lock(kAt + 1, 1));  // kept back: still excluded
  EXPECT_TRUE(a.Lock(kAt + 5, 1));  // taken back: stays held
  a.DeferUnlocks(false);
  struct Case {
    int64_t at;
    bool free;
  };
  const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, true}, {4, true},
                        {5, false}, {6, true}, {9, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(b.Lock(kAt + c.at, 1), c.free) << c.at;
    if (c.free) {
      EXPECT_TRUE(b.Unlock(kAt + c.at, 1));
    }
  }
  // Without deferring an unlock goes at once.
  EXPECT_TRUE(a.Unlock(kAt + 2, 1));
  EXPECT_TRUE(b.Lock(kAt + 2, 1));
}

// A hold over a whole range whose gaps are let go while deferring keeps the bytes counted as
// held when the rest goes.
TEST(ProxyStream, DeferredGapsOfAHoldKeepTheKeptBytes) {
  QTemporaryDir dir;
  TProxyStream a;
  TProxyStream b;
  ASSERT_NO_FATAL_FAILURE(OpenTwoHandles(dir.filePath("t.dbf"), a, b));
  ASSERT_TRUE(a.Lock(100, 100));
  a.DeferUnlocks(true);
  EXPECT_TRUE(a.Unlock(100, 50));
  EXPECT_TRUE(a.Unlock(151, 49));
  EXPECT_FALSE(b.Lock(120, 1));
  a.DeferUnlocks(false);
  EXPECT_TRUE(b.Lock(100, 50));
  EXPECT_FALSE(b.Lock(150, 1));
  EXPECT_TRUE(b.Lock(151, 49));
  a.Close();  // the handle's bytes go with it, and nothing is kept for the next open
  EXPECT_TRUE(b.Lock(150, 1));
}

// The first lock inside the wide range while deferring takes the whole range, once: what is
// not asked for is let go with the rest, what is asked for stays held. A byte another handle
// holds there leaves the lock to the byte alone.
TEST(ProxyStream, AWideRangeIsTriedOnceAndGoesLessWhatIsHeld) {
  QTemporaryDir dir;
  TProxyStream a;
  TProxyStream b;
  ASSERT_NO_FATAL_FAILURE(OpenTwoHandles(dir.filePath("t.dbf"), a, b));
  a.DeferUnlocks(true, 0, 1000);
  ASSERT_TRUE(a.Lock(10, 1));
  EXPECT_FALSE(b.Lock(500, 1));  // the whole range is a's
  EXPECT_TRUE(a.Lock(20, 1));
  EXPECT_TRUE(a.Unlock(10, 1));
  a.DeferUnlocks(false);
  EXPECT_TRUE(b.Lock(10, 1));
  EXPECT_FALSE(b.Lock(20, 1));  // still held by a
  EXPECT_TRUE(b.Lock(500, 1));

  a.DeferUnlocks(true, 0, 1000);
  EXPECT_TRUE(a.Lock(30, 1));  // b holds 10 and 500: the byte alone
  EXPECT_TRUE(b.Lock(31, 1));
  EXPECT_FALSE(b.Lock(30, 1));
  a.DeferUnlocks(false);
  EXPECT_FALSE(b.Lock(30, 1));  // a still holds it
  EXPECT_TRUE(a.Unlock(30, 1));
  EXPECT_TRUE(b.Lock(30, 1));
}

TEST(ProxyStream, ShareModesBetweenHandles) {
  QTemporaryDir dir;
  const QString name = dir.filePath("t.dbf");
  ProxystreamWriteFile(name, "x");
  using A = TAccessMode;
  struct Case {
    uint32_t first;
    uint32_t second;
    bool secondOpens;
  };
  const Case cases[] = {
      {A::kShareDenyNone, A::kShareDenyNone, true},
      {A::kOpenReadWrite | A::kShareDenyNone, A::kOpenReadWrite | A::kShareDenyNone, true},
      {A::kShareExclusive, A::kShareDenyNone, false},
      {A::kShareDenyNone, A::kShareExclusive, false},
      {A::kShareDenyWrite, A::kShareDenyWrite, true},  // two readers
      {A::kShareDenyWrite, A::kOpenReadWrite | A::kShareDenyNone, false},
      {A::kOpenReadWrite | A::kShareDenyNone, A::kShareDenyWrite, false},
      {0, A::kShareDenyNone, false},  // value 0 is exclusive
  };
  for (const Case& c : cases) {
    TProxyStream a;
    TProxyStream b;
    a.SetFileName(name);
    b.SetFileName(name);
    a.AccessMode().SetAccessMode(c.first);
    b.AccessMode().SetAccessMode(c.second);
    a.Open();
    ASSERT_TRUE(a.IsOpen());
    b.Open();
    EXPECT_EQ(b.IsOpen(), c.secondOpens) << std::hex << c.first << " then " << c.second;
    b.Close();
    a.Close();
  }
  // Creation truncates only when nobody else has the file open.
  ProxystreamWriteFile(name, "keep");
  TProxyStream reader;
  reader.SetFileName(name);
  reader.AccessMode().SetAccessMode(A::kShareDenyNone);
  reader.Open();
  ASSERT_TRUE(reader.IsOpen());
  TProxyStream creator;
  creator.SetFileName(name);
  creator.CreateProxyStream();
  EXPECT_FALSE(creator.IsOpen());
  EXPECT_EQ(ProxystreamFileBytes(name), QByteArray("keep"));
  reader.Close();
  creator.CreateProxyStream();
  EXPECT_TRUE(creator.IsOpen());
  EXPECT_EQ(creator.Size(), 0);
}

}  // namespace
}  // namespace dbfengine
