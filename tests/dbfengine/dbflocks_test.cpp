#include "dbfengine/dbflocks.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>

#include "dbfengine/dbfutil.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {
namespace {

using P = LockProtocolType;
constexpr uint32_t kShared = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;
const P kAll[] = {P::lpNone, P::lpDB4Lock, P::lpClipperLock, P::lpFoxLock, P::lpClipperForFoxLob};

TEST(DbfLocks, OffsetsOfEachProtocol) {
  struct Row {
    P protocol;
    int64_t rec1, rec5, header, memo;
  };
  const Row rows[] = {
      {P::lpDB4Lock, 0xEFFFFFFD, 0xEFFFFFF9, 0xEFFFFFFF, 0xEFFFFFFF},
      {P::lpClipperLock, 1000000001, 1000000005, 1000000000, 1000000000},
      {P::lpFoxLock, 0x7FFFFFFD, 0x7FFFFFF9, 0x7FFFFFFE, 0x40000000},
      {P::lpClipperForFoxLob, 1, 5, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(RecordLockOffset(r.protocol, 1), r.rec1);
    EXPECT_EQ(RecordLockOffset(r.protocol, 5), r.rec5);
    EXPECT_EQ(HeaderLockOffset(r.protocol), r.header);
    EXPECT_EQ(MemoLockOffset(r.protocol), r.memo);
  }
  EXPECT_EQ(RecordLockOffset(P::lpNone, 1), std::nullopt);
  EXPECT_EQ(HeaderLockOffset(static_cast<P>(9)), std::nullopt);
  EXPECT_FALSE(IsValidLockProtocol(static_cast<P>(5)));
}

// An outer stream whose lock handler counts the calls and refuses when told to.
struct CountingStream {
  TXdMemoryStream outer;
  TProxyStream proxy;
  int locks = 0;
  int unlocks = 0;
  bool grant = true;
  explicit CountingStream(uint32_t mode) {
    proxy.SetProxyStreamType(TProxyStreamType::pstOuterStream);
    proxy.SetOuterStream(&outer);
    proxy.AccessMode().SetAccessMode(mode);
    proxy.OnLockEvent = [this](TProxyStream&, TProxyStreamType, TXdStream*, bool& ok) {
      ++locks;
      ok = grant;
    };
    proxy.OnUnlockEvent = [this](TProxyStream&, TProxyStreamType, TXdStream*, bool& ok) {
      ++unlocks;
      ok = true;
    };
    proxy.Open();
  }
};

TEST(DbfLocks, ExclusiveOrDenyWriteNeverLocks) {
  for (uint32_t mode : {TAccessMode::kShareExclusive | TAccessMode::kOpenReadWrite,
                        TAccessMode::kShareDenyWrite | TAccessMode::kOpenReadWrite}) {
    CountingStream s(mode);
    TXdDBFLocks l;
    l.LockProtocol = l.LobLockProtocol = P::lpClipperLock;
    EXPECT_TRUE(l.LockRecord(s.proxy, 3));
    EXPECT_TRUE(l.LockHeader(s.proxy));
    EXPECT_TRUE(l.LockMemo(s.proxy));
    EXPECT_TRUE(l.UnlockRecord(s.proxy, 3));
    EXPECT_TRUE(l.UnlockHeader(s.proxy));
    EXPECT_TRUE(l.UnlockMemo(s.proxy));
    EXPECT_EQ(s.locks + s.unlocks, 0);
  }
}

TEST(DbfLocks, RetryCountFollowsWaitBusyRes) {
  for (int wait : {0, 1, 5}) {
    CountingStream s(kShared);
    s.grant = false;
    TXdDBFLocks l;
    l.LockProtocol = P::lpClipperLock;
    l.WaitBusyRes = wait;
    EXPECT_FALSE(l.LockRecord(s.proxy, 1));
    EXPECT_EQ(s.locks, std::max(1, wait)) << wait;
    EXPECT_FALSE(l.IsRecordLocked(1));
    s.locks = 0;
    EXPECT_FALSE(l.LockHeader(s.proxy));
    EXPECT_FALSE(l.HeaderLocked());
    EXPECT_EQ(s.locks, std::max(1, wait));
  }
}

TEST(DbfLocks, HeldLocksAreGrantedFromTheList) {
  CountingStream s(kShared);
  TXdDBFLocks l;
  l.LockProtocol = P::lpClipperLock;
  EXPECT_TRUE(l.LockRecord(s.proxy, 5));
  EXPECT_TRUE(l.LockRecord(s.proxy, 5));
  EXPECT_EQ(s.locks, 1);
  EXPECT_TRUE(l.LockHeader(s.proxy));
  EXPECT_TRUE(l.LockHeader(s.proxy));  // not counted
  EXPECT_EQ(s.locks, 2);
  EXPECT_TRUE(l.UnlockHeader(s.proxy));
  EXPECT_FALSE(l.HeaderLocked());  // the first unlock releases it
  EXPECT_TRUE(l.UnlockHeader(s.proxy));
  EXPECT_EQ(s.unlocks, 1);
  EXPECT_TRUE(l.UnlockRecord(s.proxy, 5));
  EXPECT_FALSE(l.IsRecordLocked(5));
  l.LockRecord(s.proxy, 7);
  l.Reset();
  EXPECT_TRUE(l.LockedRecords().empty());
}

TEST(DbfLocks, UnknownProtocolFailsEveryLock) {
  CountingStream s(kShared);
  TXdDBFLocks l;
  l.LockProtocol = static_cast<P>(7);
  l.WaitBusyRes = 2;
  EXPECT_FALSE(l.LockRecord(s.proxy, 1));
  EXPECT_FALSE(l.UnlockRecord(s.proxy, 1));
  EXPECT_FALSE(l.LockHeader(s.proxy));
  EXPECT_EQ(s.locks, 0);
}

class DbfLocksOnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    name_ = dir_.filePath("t.dbf");
    QFile f(name_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
  }
  void OpenShared(TProxyStream& p) {
    p.SetFileName(name_);
    p.AccessMode().SetAccessMode(kShared);
    p.Open();
    ASSERT_TRUE(p.IsOpen());
  }
  // The other process's handle and locks; no assertion there, the child checks what it needs.
  void OpenInChild(TProxyStream& p, TXdDBFLocks& l, P protocol, int waits) {
    p.SetFileName(name_);
    p.AccessMode().SetAccessMode(kShared);
    p.Open();
    l.LockProtocol = protocol;
    l.WaitBusyRes = waits;
  }
  QTemporaryDir dir_;
  QString name_;
};

TEST_F(DbfLocksOnFile, TwoHandlesContendUnderEveryProtocol) {
  for (P protocol : kAll) {
    TProxyStream a, b, probe;
    OpenShared(a);
    OpenShared(b);
    OpenShared(probe);
    TXdDBFLocks la, lb;
    la.LockProtocol = lb.LockProtocol = protocol;
    la.LobLockProtocol = lb.LobLockProtocol = protocol;
    la.WaitBusyRes = lb.WaitBusyRes = 2;
    const bool real = protocol != P::lpNone;
    const int p = static_cast<int>(protocol);

    ASSERT_TRUE(la.LockRecord(a, 5)) << p;
    EXPECT_EQ(lb.LockRecord(b, 5), !real) << p;
    EXPECT_TRUE(lb.LockRecord(b, 6)) << p;
    if (real) {
      // The byte the protocol names is the one held.
      EXPECT_FALSE(LockRegion(probe.Handle(), *RecordLockOffset(protocol, 5), 1)) << p;
    }
    ASSERT_TRUE(la.LockHeader(a)) << p;
    EXPECT_EQ(lb.LockHeader(b), !real) << p;
    if (real) {
      EXPECT_FALSE(LockRegion(probe.Handle(), *HeaderLockOffset(protocol), 1)) << p;
    }
    ASSERT_TRUE(la.LockMemo(a)) << p;
    EXPECT_EQ(lb.LockMemo(b), !real) << p;
    if (real) {
      EXPECT_FALSE(LockRegion(probe.Handle(), *MemoLockOffset(protocol), 1)) << p;
    }

    EXPECT_TRUE(la.UnlockRecord(a, 5));
    EXPECT_TRUE(la.UnlockHeader(a));
    EXPECT_TRUE(la.UnlockMemo(a));
    EXPECT_TRUE(lb.LockRecord(b, 5)) << p;
    EXPECT_TRUE(lb.LockHeader(b)) << p;
    EXPECT_TRUE(lb.LockMemo(b)) << p;
  }
}

// Runs fn in a child process that opens the table through its own handle; returns its exit
// code. The child never returns into the test runner.
template <typename Fn>
int InChild(Fn fn) {
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

TEST_F(DbfLocksOnFile, ProcessWaitsForOrFailsOnAHeldRecord) {
  for (P protocol : {P::lpDB4Lock, P::lpClipperLock, P::lpFoxLock, P::lpClipperForFoxLob}) {
    TProxyStream a;
    OpenShared(a);
    TXdDBFLocks la;
    la.LockProtocol = protocol;
    ASSERT_TRUE(la.LockRecord(a, 12));

    // Few attempts: the other process gives up.
    const int code = InChild([this, protocol] {
      TProxyStream b;
      TXdDBFLocks lb;
      OpenInChild(b, lb, protocol, 3);
      if (!b.IsOpen()) return 2;
      if (lb.LockRecord(b, 12)) return 1;
      return lb.LockRecord(b, 13) ? 0 : 3;
    });
    EXPECT_EQ(code, 0) << static_cast<int>(protocol);

    // Many attempts: the other process waits until the holder lets go.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      TProxyStream b;
      TXdDBFLocks lb;
      OpenInChild(b, lb, protocol, 60000);
      const char go = 'g';
      if (write(ready[1], &go, 1) != 1) _exit(4);
      _exit(lb.LockRecord(b, 12) ? 0 : 1);
    }
    close(ready[1]);
    char go = 0;
    ASSERT_EQ(read(ready[0], &go, 1), 1);
    close(ready[0]);
    EXPECT_TRUE(la.UnlockRecord(a, 12));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(protocol);
  }
}

}  // namespace
}  // namespace dbfengine
