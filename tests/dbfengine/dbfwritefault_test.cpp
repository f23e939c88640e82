// The plain table's write paths (creation, append, edit, delete, recall; no index) driven
// through each of their writes in turn, failed with an error and as a short write: after each,
// the files are as before the operation (or the error names what may be damaged), and the
// operation retried goes through.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <string>

#include "dbfengine/dbferror.h"
#include "platform/db/field.h"
#include "tests/dbfengine/dbftesthelpers.h"
#include "tests/dbfengine/writefault.h"

namespace dbfengine {
namespace {

constexpr uint32_t kRw = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

enum class Op { Append, Edit, Delete, Recall };

// Records 1..3 (N, NAME), record 2 deleted; ID numbered by the engine where the level has it.
void WfMakeTable(const QString& path, xBaseVersion version) {
  TXdDbfTable t;
  t.SetDBFFileName(path);
  t.SetDbfVersion(version);
  if (version == xBaseVersion::xBaseVII) t.DBFFieldDefs().Add("ID", '+', 4, 0);
  t.DBFFieldDefs().Add("N", 'N', 4, 0);
  t.DBFFieldDefs().Add("NAME", 'C', 8, 0);
  t.CreateTable();
  t.AccessMode().SetAccessMode(kRw);
  t.Open();
  for (int i = 1; i <= 3; ++i) {
    t.Append();
    t.FieldByName("N")->SetAsInteger(i);
    t.FieldByName("NAME")->SetAsString(QString("r%1").arg(i));
    t.Post();
  }
  t.SetRecNo(2);
  t.Delete();
  t.Close();
}

// The table at path opened for writing.
void WfOpen(TXdDbfTable& t, const QString& path) {
  t.SetDBFFileName(path);
  t.AccessMode().SetAccessMode(kRw);
  t.Open();
}

std::string WfPerform(TXdDbfTable& t, Op op) {
  try {
    switch (op) {
      case Op::Append:
        t.Append();
        t.FieldByName("N")->SetAsInteger(4);
        t.FieldByName("NAME")->SetAsString("novo");
        t.Post();
        break;
      case Op::Edit:
        t.SetRecNo(3);
        t.Edit();
        t.FieldByName("N")->SetAsInteger(33);
        t.FieldByName("NAME")->SetAsString("trocado");
        t.Post();
        break;
      case Op::Delete:
        t.SetRecNo(1);
        t.Delete();
        break;
      case Op::Recall:
        t.SetRecNo(2);
        t.Recall();
        break;
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The records as dbfread reads them: deleted flag, N, NAME.
QString WfPeerRecords(const QString& path) {
  return dbftest::RunPython(R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True)
rows = [('*' if d else ' ') + str(r['N']) + ':' + r['NAME'] for d, rs in ((True, t.deleted), (False, t.records)) for r in rs]
print(' '.join(sorted(rows, key=lambda s: s[1:])))
)",
                            {path});
}

TEST(DbfWriteFault, EveryFailedWriteOfAPlainTableLeavesTheFileAsItWas) {
  const bool peer = dbftest::HasPythonModule("dbfread");  // no peer reads level 7
  const struct {
    const char* name;
    xBaseVersion version;
  } levels[] = {{"dBASE III", xBaseVersion::xBaseIII},
                {"level 7, numbered", xBaseVersion::xBaseVII}};
  const struct {
    Op op;
    const char* name;
    const char* after;  // as dbfread reads the file after the operation
  } ops[] = {{Op::Append, "append", " 1:r1 *2:r2  3:r3  4:novo\n"},
             {Op::Edit, "edit", " 1:r1 *2:r2  33:trocado\n"},
             {Op::Delete, "delete", "*1:r1 *2:r2  3:r3\n"},
             {Op::Recall, "recall", " 1:r1  2:r2  3:r3\n"}};
  for (const auto& level : levels) {
    for (const auto& o : ops) {
      for (const int64_t keep : {int64_t(-1), int64_t(3)}) {
        SCOPED_TRACE(std::string(level.name) + ", " + o.name + (keep < 0 ? ", error" : ", short"));
        QTemporaryDir dir;
        const QString path = dir.filePath("t.dbf");
        WfMakeTable(path, level.version);
        const QByteArray before = dbftest::FileBytes(path);
        TXdDbfTable t;
        WfOpen(t, path);
        dbftest::TFailNthWrite fault;
        fault.suffix = ".dbf";
        const int at = dbftest::EachWriteInTurn(
            fault, keep, false, [&] { return WfPerform(t, o.op); },
            [&](const std::string&) {
              if (t.State() != dsBrowse) t.Cancel();
              t.Close();  // a writer's close: the end mark after the records it counts
              ASSERT_EQ(dbftest::FileBytes(path), before);
              t.Open();
            });
        EXPECT_GT(at, 1);
        t.Close();
        if (peer && level.version == xBaseVersion::xBaseIII) {
          EXPECT_EQ(WfPeerRecords(path), o.after);
        }
        if (level.version == xBaseVersion::xBaseVII && o.op == Op::Append) {
          t.Open();
          t.Last();
          EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 4);  // numbered once, after 3
        }
      }
    }
  }
}

// A disk that takes part of the record and then nothing, not even the old bytes back: the
// error names the record and the file it may have damaged.
TEST(DbfWriteFault, RecordThatCannotBePutBackIsNamed) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.dbf");
  WfMakeTable(path, xBaseVersion::xBaseIII);
  TXdDbfTable t;
  WfOpen(t, path);
  dbftest::TFailNthWrite fault;
  fault.suffix = ".dbf";
  std::string error;
  {
    dbftest::TWriteFaultScope scope(&fault);
    fault.Arm(1, 3, true);
    error = WfPerform(t, Op::Edit);
    fault.Disarm();
  }
  EXPECT_NE(error.find("record 3 of"), std::string::npos) << error;
  EXPECT_NE(error.find("t.dbf\" may be damaged"), std::string::npos) << error;
}

// A table made (with its memo file) failed at each write in turn: the creation raises and no
// file of the table stays, for a half-made one would open as a table; made again, it opens.
TEST(DbfWriteFault, EveryFailedWriteOfACreationLeavesNoTable) {
  for (const xBaseVersion version :
       {xBaseVersion::xBaseIII, xBaseVersion::xBaseIV, xBaseVersion::xFoxPro}) {
    for (const int64_t keep : {int64_t(-1), int64_t(3)}) {
      SCOPED_TRACE(std::to_string(int(version)) + (keep < 0 ? ", error" : ", short"));
      QTemporaryDir dir;
      dbftest::TFailNthWrite fault;
      int at = 1;
      for (;; ++at) {
        SCOPED_TRACE(at);
        TXdDbfTable t;
        t.SetDBFFileName(dir.filePath("c.dbf"));
        t.SetDbfVersion(version);
        t.DBFFieldDefs().Add("NAME", 'C', 10, 0);
        t.DBFFieldDefs().Add("NOTE", 'M', 10, 0);
        std::string error;
        {
          dbftest::TWriteFaultScope scope(&fault);
          fault.Arm(at, keep);
          try {
            t.CreateTable();
          } catch (const std::exception& e) {
            error = e.what();
          }
          fault.Disarm();
        }
        if (!fault.hit) {
          EXPECT_EQ(error, "");
          break;
        }
        if (error.empty()) {
          // A failed cut of the new file, which holds nothing past its end: a table all the same.
          TXdDbfTable r;
          r.SetDBFFileName(dir.filePath("c.dbf"));
          r.Open();
          EXPECT_EQ(r.RecordCount(), 0);
          r.Close();
          for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
          continue;
        }
        ASSERT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
      }
      EXPECT_GT(at, 2);
      TXdDbfTable t;
      t.SetDBFFileName(dir.filePath("c.dbf"));
      t.AccessMode().SetAccessMode(kRw);
      t.Open();
      t.AppendRecord({"um", "nota"});
      EXPECT_EQ(t.RecordCount(), 1);
    }
  }
}

}  // namespace
}  // namespace dbfengine
