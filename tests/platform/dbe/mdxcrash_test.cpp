// A station killed in the middle of posting: the table and its MDX open again, and the MDX
// either agrees with the table or is reported damaged (so that it is rebuilt).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <random>

#include "dbfengine/dbftable.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"
#include "tests/common/morte_contada.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

using test::CharKey;
using test::U;
using Pairs = std::vector<std::pair<std::string, uint32_t>>;

constexpr uint32_t kRwShared =
    dbfengine::TAccessMode::kOpenReadWrite | dbfengine::TAccessMode::kShareDenyNone;

void OpenTable(dbfengine::TXdDbfTable& t, const QString& path) {
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRwShared);
  t.Open();
}

// The child: appends and edits until it kills itself at its change to a file number killAt
// after its first post; every post goes through the MDX protocol. It writes to ready once its
// first post is in.
[[noreturn]] void PostForever(const QString& dbf, const QString& mdx, unsigned seed, int ready,
                              long killAt) {
  dbfengine::TXdDbfTable t;
  OpenTable(t, dbf);
  auto f = test::OpenMdx(mdx, false);
  TMdxTag& tag = f->Tag(0);
  std::mt19937 rng(seed);
  for (;;) {
    f->Lock();
    f->BeginUpdate();
    const std::string key = CharKey("N" + std::to_string(rng() % 5000), 12);
    if (t.RecordCount() == 0 || rng() % 3 != 0) {
      t.Append();
      t.FieldByName("NOME")->SetAsString(QString::fromStdString(key));
      t.Post();
      tag.Insert(U(key), uint32_t(t.RecNo()));
    } else {
      t.SetRecNo(1 + int(rng() % t.RecordCount()));
      const std::string old = CharKey(t.FieldByName("NOME")->AsString().toStdString(), 12);
      t.Edit();
      t.FieldByName("NOME")->SetAsString(QString::fromStdString(key));
      t.Post();
      tag.Remove(U(old), uint32_t(t.RecNo()));
      tag.Insert(U(key), uint32_t(t.RecNo()));
    }
    f->EndUpdate();
    f->Unlock();
    if (ready >= 0) {
      if (write(ready, "x", 1) != 1) _exit(4);
      ready = -1;
      morte::MataNaMudanca(killAt);  // between posts too, not only inside them
    }
  }
}

TEST(MdxCrash, KilledPostLeavesAnAgreeingOrDamagedIndex) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("T.DBF"), mdx = dir.filePath("T.MDX");
  {
    dbfengine::TXdDbfTable t;
    t.SetDBFFileName(dbf);
    t.SetDbfVersion(dbfengine::xBaseVersion::xBaseVII);
    t.DBFFieldDefs().Add("NOME", 'C', 12);
    t.CreateTable();
  }
  const TMdxTagDef tagDef = test::TagDef("TA", 'C', 12, "NOME");
  ASSERT_FALSE(test::BuildMdx(mdx, [&](TMdxFile& f) { f.AddTag(tagDef); }).isEmpty());
  int agreed = 0, damaged = 0;
  size_t records = 0;
  for (int round = 0; round < 8; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        // Later rounds post longer: the table and its tree grow over the rounds.
        std::mt19937 at(unsigned(round) * 7919u + 3u);
        PostForever(dbf, mdx, unsigned(round), ready[1], 1 + long(at() % (300u + 400u * unsigned(round))));
      } catch (...) {
        _exit(3);
      }
    }
    close(ready[1]);  // a child that fails before its first post ends the read
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child did not post";
    close(ready[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child stopped by itself: " << status;

    dbfengine::TXdDbfTable t;
    OpenTable(t, dbf);
    Pairs table;
    for (t.First(); !t.Eof(); t.Next())
      table.emplace_back(CharKey(t.FieldByName("NOME")->AsString().toStdString(), 12),
                         uint32_t(t.RecNo()));
    records = table.size();
    try {
      auto f = test::OpenMdx(mdx, false);
      Pairs walked;
      std::string why;
      ASSERT_TRUE(f->Tag(0).Verify(&why, &walked)) << why;
      std::sort(walked.begin(), walked.end());
      std::sort(table.begin(), table.end());
      EXPECT_EQ(walked, table) << "round " << round;
      ++agreed;
    } catch (const EDbeError& e) {
      ASSERT_EQ(e.kind(), TDbeErrorKind::DamagedIndex);
      ++damaged;
      // Rebuilt from the table, as the table layer does, and the next round goes on from it.
      std::stable_sort(table.begin(), table.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      ASSERT_FALSE(test::BuildMdx(mdx, [&](TMdxFile& f) {
                     f.AddTag(tagDef).BuildSorted(table);
                   }).isEmpty());
    }
  }
  EXPECT_EQ(agreed + damaged, 8);
  EXPECT_GT(records, 0u);
  std::printf("kill -9 rounds: %d agreed, %d reported damaged; %zu records at the end\n", agreed,
              damaged, records);
}

}  // namespace
}  // namespace dbe

namespace dbe {
namespace {

// Two stations (processes) adding and removing keys of one tag at the same time: each sees the
// other's pages after taking the lock, so no key is lost and the tree stays whole.
TEST(MdxStations, TwoProcessesUpdateOneTagWithoutLoss) {
  QTemporaryDir dir;
  const QString mdx = dir.filePath("S.MDX");
  ASSERT_FALSE(test::BuildMdx(mdx, [](TMdxFile& f) { f.AddTag(test::TagDef("S", 'C', 8)); })
                   .isEmpty());
  constexpr int kPerStation = 1500;
  pid_t pids[2];
  for (int s = 0; s < 2; ++s) {
    pids[s] = fork();
    ASSERT_GE(pids[s], 0);
    if (pids[s] != 0) continue;
    int rc = 0;
    try {
      auto f = test::OpenMdx(mdx, false);
      while (!QFile::exists(dir.filePath("GO"))) usleep(1000);  // both start together
      std::mt19937 rng{unsigned(s)};
      for (int i = 0; i < kPerStation; ++i) {
        if (!f->Lock()) _exit(4);
        f->BeginUpdate();
        const uint32_t rec = uint32_t(s * 100000 + i + 1);
        const std::string k = CharKey(std::to_string(rng() % 1000), 8);
        f->Tag(0).Insert(U(k), rec);
        if (i % 3 == 2) f->Tag(0).Insert(U(CharKey("DEL", 8)), rec + 50000);
        if (i % 3 == 2) f->Tag(0).Remove(U(CharKey("DEL", 8)), rec + 50000);
        f->EndUpdate();
        f->Unlock();
      }
    } catch (...) {
      rc = 3;
    }
    _exit(rc);
  }
  {
    QFile go(dir.filePath("GO"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  auto f = test::OpenMdx(mdx, false);
  Pairs walked;
  std::string why;
  ASSERT_TRUE(f->Tag(0).Verify(&why, &walked)) << why;
  ASSERT_EQ(walked.size(), size_t(2 * kPerStation));
  std::vector<uint32_t> recs;
  for (const auto& p : walked) recs.push_back(p.second);
  std::sort(recs.begin(), recs.end());
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i < kPerStation; ++i)
      EXPECT_EQ(recs[size_t(s * kPerStation + i)], uint32_t(s * 100000 + i + 1));
}

}  // namespace
}  // namespace dbe
