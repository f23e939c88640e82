// An MDX update on disk failed at each of its writes in turn (with an error, as a short write,
// and with the disk gone from then on): the file is put back byte for byte as it was, or it
// stays marked, is refused at its next open as damaged (so that it is rebuilt), and the error
// says so.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"
#include "tests/dbfengine/writefault.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

QByteArray MdxBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MdxWriteFault, EveryFailedWriteOfAnUpdateIsUndoneOrLeftMarked) {
  const struct {
    const char* name;
    int64_t keep;
    bool persistent;
  } cases[] = {{"error", -1, false}, {"short", 9, false}, {"disk gone", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("T.MDX");
    std::mt19937 rng(11);
    uint32_t rec = 0;
    const auto insert = [&](TMdxFile& f) {
      ++rec;
      ASSERT_TRUE(f.Tag(0).Insert(test::U(test::CharKey(std::to_string(rng() % 90000), 8)), rec));
      ASSERT_TRUE(f.Tag(1).Insert(test::U(test::CharKey(std::to_string(rng() % 90000), 12)), rec));
    };
    // Past a page of keys in each tag, so that an insert may split a node.
    const QByteArray before = test::BuildMdx(path, [&](TMdxFile& f) {
      f.AddTag(test::TagDef("A", 'C', 8));
      f.AddTag(test::TagDef("B", 'C', 12));
      for (int i = 0; i < 500; ++i) insert(f);
    });
    ASSERT_FALSE(before.isEmpty());
    const uint32_t built = rec;
    dbftest::TFailNthWrite fault;
    fault.suffix = ".mdx";
    int at = 1;
    int marked = 0;
    for (;; ++at) {
      SCOPED_TRACE(at);
      rec = built;
      rng.seed(uint32_t(at));  // each try its own keys: some stay in a page, some split it
      std::string error;
      bool undone = false;
      {
        test::TOpenMdx m = test::OpenMdx(path, false);
        ASSERT_TRUE(m->Lock());
        dbftest::TWriteFaultScope scope(&fault);
        fault.Arm(at, c.keep, c.persistent);
        try {
          m->BeginUpdate();
          for (int i = 0; i < 40; ++i) insert(*m);
          m->EndUpdate();
        } catch (const EDbeError& e) {
          error = e.what();
          EXPECT_EQ(e.kind(), TDbeErrorKind::WriteFailed) << error;
        }
        fault.Disarm();
        undone = m->UpdateUndone();
        m->Unlock();
      }
      if (!fault.hit) {
        EXPECT_EQ(error, "");
        break;
      }
      ASSERT_NE(error, "");
      if (MdxBytes(path) == before) continue;  // put back, or never changed
      // Only a disk that refuses the undo too may leave the file changed.
      ASSERT_TRUE(c.persistent) << error;
      EXPECT_FALSE(undone);
      // Nothing could be put back: the mark stays, the error and the next open say so.
      ++marked;
      EXPECT_NE(error.find("stays marked"), std::string::npos) << error;
      try {
        test::OpenMdx(path, false);
        ADD_FAILURE() << "opened";
      } catch (const EDbeError& e) {
        EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex) << e.what();
      }
      ASSERT_TRUE(test::WriteBytes(path, before));  // the rebuild, in this test's terms
    }
    EXPECT_GT(at, 3);
    if (c.persistent) {
      EXPECT_GT(marked, 0);
    }
    EXPECT_NE(MdxBytes(path), before);
    EXPECT_NO_THROW(test::OpenMdx(path, false));
  }
}

}  // namespace
}  // namespace dbe
