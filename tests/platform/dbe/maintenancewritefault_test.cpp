// A table's index rebuild and its emptying failed at each of their writes in turn (with an
// error and as a short write): the data file stays as it was (or, for the emptying, empty and
// whole, as python3-dbfread reads it too), the failure is told, the table is refused until its
// index is rebuilt, and the rebuild gives the index a run without faults gives.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <string>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "tests/dbfengine/writefault.h"

namespace dbe {
namespace {

QByteArray MwBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

uint32_t Le32(const QByteArray& b, int at) {
  uint32_t v = 0;
  std::memcpy(&v, b.constData() + at, 4);
  return v;
}

// The header's count, length of header and record against the file's size, read apart from
// the engine.
void ExpectWholeDbf(const QByteArray& b, uint32_t count) {
  ASSERT_GE(b.size(), 32);
  EXPECT_EQ(Le32(b, 4), count);
  const int header = uint8_t(b[8]) | uint8_t(b[9]) << 8;
  const int record = uint8_t(b[10]) | uint8_t(b[11]) << 8;
  ASSERT_EQ(b.size(), header + qsizetype(count) * record + 1);
  EXPECT_EQ(b.back(), '\x1a');
}

// The records python3-dbfread reads in the data file (deleted ones included); -1 when it
// cannot read it, -2 when the reader is not installed.
int DbfreadCount(const QString& dbf) {
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys, dbfread\n"
           "t = dbfread.DBF(sys.argv[1], load=True)\n"
           "print(len(t.records) + len(t.deleted))\n",
           dbf});
  if (!p.waitForFinished(60000)) return -1;
  if (p.exitCode() != 0) return p.readAllStandardError().contains("No module") ? -2 : -1;
  bool ok = false;
  const int n = p.readAllStandardOutput().trimmed().toInt(&ok);
  return ok ? n : -1;
}

class MaintenanceWriteFault : public ::testing::Test {
 protected:
  int level = 7;
  QTemporaryDir dir;
  TTable t;
  QString dbf, mdx;
  int rebuilt = 0;  // failed runs that left the index to be rebuilt

  void SetUp() override {
    t.SetDatabaseName(dir.path());
    t.SetTableName("CGLA");
    t.DBFFieldDefs().Add("CONTA", 'C', 10);
    t.DBFFieldDefs().Add("VALOR", 'N', 12, 2);
    t.DBFFieldDefs().Add("DATA", 'D', 8);
    t.IndexDefs().Add("CGLAA", "CONTA");
    t.IndexDefs().Add("CGLAB", "DTOS(DATA)+CONTA", ixDescending);
    t.SetTableLevel(level);
    t.CreateTable();
    t.Open();
    // Past a page of keys in each tag, a few records deleted.
    for (int i = 0; i < 300; ++i) {
      t.Append();
      t.FieldByName("CONTA")->SetValue(QString::number((i * 7919) % 100000));
      t.FieldByName("VALOR")->SetValue(i * 1.25);
      t.FieldByName("DATA")->SetValue(QDate(2008, 1, 1).addDays(i % 97));
      t.Post();
      if (i % 50 == 7) t.Delete();
    }
    t.Close();
    dbf = dir.filePath("CGLA.DBF");
    mdx = dir.filePath("CGLA.MDX");
  }

  std::string Run(void (TTable::*operation)()) {
    try {
      (t.*operation)();
    } catch (const EDbeError& e) {
      return e.what();
    }
    return {};
  }

  // After a failed run: the table is refused as long as its index is not whole; the rebuild
  // puts back the index of a good run.
  void ExpectRepairedByRebuild(const QByteArray& goodDbf, const QByteArray& goodMdx) {
    if (MwBytes(mdx) != goodMdx) {
      try {
        t.Open();
        ADD_FAILURE() << "opened with its index not whole";
        t.Close();
      } catch (const EDbeError& e) {
        EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex) << e.what();
      }
      t.RegenerateIndexes();
      ++rebuilt;
    }
    EXPECT_EQ(MwBytes(dbf), goodDbf);
    EXPECT_EQ(MwBytes(mdx), goodMdx);
    t.Open();
    t.Close();
  }
};

const struct {
  const char* name;
  int64_t keep;
} kFaults[] = {{"error", -1}, {"short", 9}};

TEST_F(MaintenanceWriteFault, EveryFailedWriteOfAnIndexRebuildLeavesTheDataAndIsRepaired) {
  t.RegenerateIndexes();  // the index as a rebuild writes it
  const QByteArray goodDbf = MwBytes(dbf), goodMdx = MwBytes(mdx);
  ASSERT_FALSE(goodMdx.isEmpty());
  for (const auto& c : kFaults) {
    SCOPED_TRACE(c.name);
    dbftest::TFailNthWrite fault;
    const int runs = dbftest::EachWriteInTurn(
        fault, c.keep, false, [&] { return Run(&TTable::RegenerateIndexes); },
        [&](const std::string& error) {
          EXPECT_NE(error.find("CGLA"), std::string::npos) << error;
          ExpectWholeDbf(MwBytes(dbf), 300);
          ExpectRepairedByRebuild(goodDbf, goodMdx);
        });
    EXPECT_GT(runs, 3);
    EXPECT_GT(rebuilt, 0);
    EXPECT_EQ(MwBytes(dbf), goodDbf);
    EXPECT_EQ(MwBytes(mdx), goodMdx);
  }
}

// The emptying's data-file writes go through the engine's stream as the index's do: the sweep
// fails each of them, and those of the index it makes anew. Level 4 is the one dbfread reads.
class EmptyingWriteFault : public MaintenanceWriteFault,
                           public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    level = GetParam();
    MaintenanceWriteFault::SetUp();
  }
  void ExpectDbfreadReads(int count) {
    if (level != 4) return;
    const int n = DbfreadCount(dbf);
    if (n == -2) return;
    EXPECT_EQ(n, count);
  }
};

const struct {
  const char* name;
  const char* files;  // the files whose writes are counted and failed
} kEmptyingFiles[] = {{"every file", ""}, {"data file", ".DBF"}};

TEST_P(EmptyingWriteFault, EveryFailedWriteOfAnEmptyingLeavesItWholeOrIsRepaired) {
  const QByteArray full = MwBytes(dbf), fullMdx = MwBytes(mdx);
  ASSERT_TRUE(QFile::copy(dbf, dir.filePath("FULL.DBF")));
  ASSERT_TRUE(QFile::copy(mdx, dir.filePath("FULL.MDX")));
  ExpectDbfreadReads(300);
  t.EmptyTable();
  t.Close();
  const QByteArray emptyDbf = MwBytes(dbf), emptyMdx = MwBytes(mdx);
  ExpectWholeDbf(emptyDbf, 0);
  ExpectDbfreadReads(0);
  for (const auto& files : kEmptyingFiles) {
    for (const auto& c : kFaults) {
      SCOPED_TRACE(std::string(files.name) + ", " + c.name);
      dbftest::TFailNthWrite fault;
      fault.suffix = QString::fromLatin1(files.files);
      const int runs = dbftest::EachWriteInTurn(
          fault, c.keep, false,
          [&] {
            // Each try from the full table.
            QFile(dbf).remove();
            QFile(mdx).remove();
            EXPECT_TRUE(QFile::copy(dir.filePath("FULL.DBF"), dbf));
            EXPECT_TRUE(QFile::copy(dir.filePath("FULL.MDX"), mdx));
            return Run(&TTable::EmptyTable);
          },
          [&](const std::string& error) {
            EXPECT_NE(error.find("CGLA"), std::string::npos) << error;
            const QByteArray now = MwBytes(dbf);
            if (now == full) {
              ExpectDbfreadReads(300);
              ExpectRepairedByRebuild(full, fullMdx);
            } else {
              ExpectWholeDbf(now, 0);
              ExpectDbfreadReads(0);
              ExpectRepairedByRebuild(emptyDbf, emptyMdx);
            }
          });
      EXPECT_GT(runs, 3);
      EXPECT_GT(rebuilt, 0);
      t.Close();
      EXPECT_EQ(MwBytes(dbf), emptyDbf);
      EXPECT_EQ(MwBytes(mdx), emptyMdx);
      if (fault.suffix == ".DBF") {
        EXPECT_GT(runs, 4) << "the count, the mark and the cut";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EmptyingWriteFault, ::testing::Values(7, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace dbe
