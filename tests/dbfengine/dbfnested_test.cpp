#include "dbfengine/dbfnested.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "dbfengine/dbferror.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "tests/dbfengine/dbftesthelpers.h"

namespace dbfengine {
namespace {

using dbftest::FileBytes;
using dbftest::WriteFile;

constexpr uint32_t kRwSharedNested = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

// n open on the master's ITEMS field.
void OpenItems(TXdNestedDBF& n, TXdDbfTable& m) {
  n.SetDataSetField(m.FieldByName("ITEMS"));
  n.Open();
}

// NAME C(10), ITEMS holding a table of CODE C(5) and QTY N(5), on two master records; with
// notes, CODE C(5) and NOTE M on one master record. nested, when given, is opened on ITEMS.
void MakeMaster(TXdDbfTable& m, const QString& path, xBaseVersion v, TXdDBFType kind,
                bool notes = false, TXdNestedDBF* nested = nullptr) {
  m.SetDBFFileName(path);
  m.SetDbfVersion(v);
  m.DBFFieldDefs().Add("NAME", 'C', 10);
  TXdDBFFieldDef* items = m.DBFFieldDefs().Add("ITEMS", 'E', 0, 0, kind);
  items->DBFFieldDefs().Add("CODE", 'C', 5);
  if (notes)
    items->DBFFieldDefs().Add("NOTE", 'M', 10);
  else
    items->DBFFieldDefs().Add("QTY", 'N', 5);
  m.CreateTable();
  m.AccessMode().SetAccessMode(kRwSharedNested);
  m.Open();
  m.AppendRecord({"um"});
  if (!notes) {
    m.AppendRecord({"dois"});
    m.First();
  }
  if (nested) OpenItems(*nested, m);
}

void MakeMemoMaster(TXdDbfTable& m, const QString& path, xBaseVersion v, TXdDBFType kind,
                    TXdNestedDBF* nested = nullptr) {
  MakeMaster(m, path, v, kind, true, nested);
}

// The master table at path, open (in the mode, when one is given).
void OpenMaster(TXdDbfTable& m, const QString& path, uint32_t mode = 0) {
  m.SetDBFFileName(path);
  if (mode) m.AccessMode().SetAccessMode(mode);
  m.Open();
}

// The master table at path open, and n on its ITEMS field.
void OpenMaster(TXdDbfTable& m, const QString& path, TXdNestedDBF& n) {
  OpenMaster(m, path);
  OpenItems(n, m);
}

QStringList Codes(TXdDbfTable& t) {
  QStringList out;
  for (t.First(); !t.Eof(); t.Next())
    out << (t.IsDeleted() ? "*" : "") + t.FieldByName("CODE")->AsString().trimmed();
  return out;
}

QByteArray FieldBytes(TXdDbfTable& t, const char* name) {
  const TXdDBFFieldDef* d = TXdDbfTable::FieldDefOf(*t.FieldByName(name));
  return QByteArray(reinterpret_cast<const char*>(t.RecordImage()) + d->Offset(), d->Width());
}

TEST(DbfNested, RoundTripThroughTheMaster) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.dbf");
  {
    TXdDbfTable m;
    MakeMaster(m, path, xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
    TXdNestedDBF n;
    n.SetDataSetField(m.FieldByName("ITEMS"));
    n.Open();  // empty field: an empty table of the child definitions
    EXPECT_EQ(n.RecordCount(), 0);
    ASSERT_EQ(n.Fields().Count(), 2);
    EXPECT_EQ(n.Fields()[1]->FieldName(), "QTY");

    n.AppendRecord({"A1", 3});
    n.AppendRecord({"A2", 4});
    EXPECT_EQ(m.State(), dsEdit);  // the master keeps the new pointer until its own post
    m.Post();
    EXPECT_EQ(FieldBytes(m, "ITEMS").trimmed().toInt(), 1);

    m.Next();  // the other master record holds no table
    EXPECT_EQ(Codes(n), QStringList());
    m.Prior();
    EXPECT_EQ(Codes(n), QStringList({"A1", "A2"}));

    // A deletion mark rewrites the image where it is: same pointer, master not edited.
    const QByteArray pointer = FieldBytes(m, "ITEMS");
    n.First();
    n.Delete();
    EXPECT_EQ(m.State(), dsBrowse);
    EXPECT_EQ(FieldBytes(m, "ITEMS"), pointer);
  }
  TXdDbfTable m;
  TXdNestedDBF n;
  OpenMaster(m, path, n);
  EXPECT_EQ(Codes(n), QStringList({"*A1", "A2"}));
  m.SetSetDeleted(true);  // the nested table hides deleted records as its master does
  n.Close();
  n.Open();
  EXPECT_EQ(Codes(n), QStringList({"A2"}));
}

// FoxPro keeps the image behind a binary pointer in a block of type 0 with its length.
TEST(DbfNested, FoxProBinaryPointerBlock) {
  QTemporaryDir dir;
  TXdDbfTable m;
  TXdNestedDBF n;
  MakeMaster(m, dir.filePath("f.dbf"), xBaseVersion::xFoxPro, TXdDBFType::dbftDBFDataSet_NB, false,
             &n);
  n.AppendRecord({"X", 1});
  m.Post();
  const QByteArray ref = FieldBytes(m, "ITEMS");
  ASSERT_EQ(ref.size(), 4);
  const uint32_t raw = uint32_t(uint8_t(ref[0])) | uint32_t(uint8_t(ref[1])) << 8 |
                       uint32_t(uint8_t(ref[2])) << 16 | uint32_t(uint8_t(ref[3])) << 24;
  ASSERT_TRUE(raw & 0x80000000u);
  const QByteArray fpt = FileBytes(dir.filePath("f.fpt"));
  const int blockSize = int(uint8_t(fpt[6])) << 8 | uint8_t(fpt[7]);
  const int at = int(raw & 0x7FFFFFFF) * blockSize;
  ASSERT_GT(fpt.size(), at + 8);
  EXPECT_EQ(fpt.mid(at, 4), QByteArray(4, 0));  // binary content
  const int length = int(uint8_t(fpt[at + 6])) << 8 | uint8_t(fpt[at + 7]);
  const std::vector<uint8_t>& image = n.Proxy().InnerStream().Data();
  EXPECT_EQ(fpt.mid(at + 8, length),
            QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size())));
  m.Close();
  m.Open();
  n.Open();
  EXPECT_EQ(Codes(n), QStringList({"X"}));
}

TEST(DbfNested, RefusesFieldsThatHoldNoTable) {
  QTemporaryDir dir;
  TXdDbfTable m;
  MakeMaster(m, dir.filePath("m.dbf"), xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
  TXdNestedDBF n;
  n.SetDataSetField(m.FieldByName("NAME"));
  try {
    n.Open();
    FAIL() << "opened";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDbfTable: Nested stream create error!");
  }
  EXPECT_FALSE(n.Active());

  TListDataSet other;  // a master must be a DBF table
  other.FieldDefs().Add("X", ftString, 10, false);
  other.Open();
  try {
    n.SetDataSetField(other.FieldByName("X"));
    FAIL() << "accepted";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdNestedDBF.SetDataSetField: Invalid type cast");
  }
  EXPECT_EQ(n.Master(), &m);
}

// Memo fields of a nested table keep their contents in the master's memo file, for every
// memo family; they survive closing both tables.
TEST(DbfNested, MemoFieldsLiveInTheMastersMemoFile) {
  struct Case {
    xBaseVersion version;
    TXdDBFType kind;
    const char* memoFile;
  } cases[] = {
      {xBaseVersion::xBaseIII, TXdDBFType::dbftDBFDataSet, "m.dbt"},
      {xBaseVersion::xBaseIII, TXdDBFType::dbftDBFDataSet_NB, "m.dbt"},
      {xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet, "m.dbt"},
      {xBaseVersion::xFoxPro, TXdDBFType::dbftDBFDataSet_NB, "m.fpt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.version) * 100 + int(c.kind));
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dbf");
    const QString text = QString::fromUtf8("Observação que passa de um bloco. ").repeated(20);
    {
      TXdDbfTable m;
      TXdNestedDBF n;
      MakeMemoMaster(m, path, c.version, c.kind, &n);
      n.AppendRecord({"A1", text});
      n.AppendRecord({"A2", QVariant()});
      m.Post();
      EXPECT_EQ(n.FieldByName("NOTE")->AsString(), QString());
      n.First();
      EXPECT_EQ(n.FieldByName("NOTE")->AsString(), text);
      // A changed note replaces the old one; the master keeps the image with the new pointer.
      n.Edit();
      n.FieldByName("NOTE")->SetAsString("curta");
      n.Post();
      m.Post();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("m_1.dbt")));
    EXPECT_TRUE(FileBytes(dir.filePath(c.memoFile)).contains("curta"));
    TXdDbfTable m;
    TXdNestedDBF n;
    OpenMaster(m, path, n);
    ASSERT_EQ(Codes(n), QStringList({"A1", "A2"}));
    n.First();
    EXPECT_EQ(n.FieldByName("NOTE")->AsString(), "curta");
    n.Next();
    EXPECT_TRUE(n.FieldByName("NOTE")->IsNull());
  }
}

// Until the master posts, its record still points at the old image, whose notes must stay
// where they are: a master that cancels shows them again.
TEST(DbfNested, OldNotesSurviveAMasterCancel) {
  QTemporaryDir dir;
  TXdDbfTable m;
  TXdNestedDBF n;
  MakeMemoMaster(m, dir.filePath("m.dbf"), xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet, &n);
  n.AppendRecord({"A1", "primeira nota"});
  m.Post();
  n.First();
  n.Edit();
  n.FieldByName("NOTE")->SetAsString("segunda nota, mais longa que a primeira");
  n.Post();
  n.Append();  // takes the space a freed chain would have left
  n.FieldByName("NOTE")->SetAsString("terceira");
  n.Post();
  m.Cancel();
  n.First();
  EXPECT_EQ(n.FieldByName("NOTE")->AsString(), "primeira nota");
  EXPECT_EQ(n.RecordCount(), 1);
}

// Packing the master's memo file keeps the notes of its nested tables, which it moves along
// with the images that point at them.
TEST(DbfNested, MasterMemoPackKeepsNestedNotes) {
  for (xBaseVersion v : {xBaseVersion::xBaseIV, xBaseVersion::xFoxPro}) {
    SCOPED_TRACE(int(v));
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dbf");
    const QString memoName = dir.filePath(v == xBaseVersion::xFoxPro ? "m.fpt" : "m.dbt");
    const QString big = QString("x").repeated(3000);
    qint64 before = 0;
    {
      TXdDbfTable m;
      TXdNestedDBF n;
      MakeMemoMaster(m, path, v, TXdDBFType::dbftDBFDataSet_NB, &n);
      n.AppendRecord({"A1", big});
      n.AppendRecord({"A2", "segunda"});
      m.Post();
      n.First();  // replaced contents leave space for the pack to drop
      n.Edit();
      n.FieldByName("NOTE")->SetAsString("primeira");
      n.Post();
      m.Post();
      before = QFileInfo(memoName).size();
      m.Close();
      m.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
      m.Open();
      m.PackLob();
    }
    EXPECT_LT(QFileInfo(memoName).size(), before - 2000);
    TXdDbfTable m;
    TXdNestedDBF n;
    OpenMaster(m, path, n);
    ASSERT_EQ(Codes(n), QStringList({"A1", "A2"}));
    n.First();
    EXPECT_EQ(n.FieldByName("NOTE")->AsString(), "primeira");
    n.Next();
    EXPECT_EQ(n.FieldByName("NOTE")->AsString(), "segunda");
  }
}

// The master's code page and cipher apply inside: texts of the image and its notes are OEM
// when the master's are, and image and notes are enciphered with the master's cipher.
TEST(DbfNested, MastersCodePageAndCipher) {
  QTemporaryDir dir;
  {
    TXdDbfTable m;
    m.SetOEM(true);
    MakeMemoMaster(m, dir.filePath("o.dbf"), xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
    TXdNestedDBF n;
    OpenItems(n, m);
    n.AppendRecord({QString::fromUtf8("ção"), QString::fromUtf8("anotação")});
    m.Post();
    const std::vector<uint8_t>& image = n.Proxy().InnerStream().Data();
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()))
                    .contains("\x87\xC6o"));
    EXPECT_TRUE(FileBytes(dir.filePath("o.dbt")).contains("anota\x87\xC6o"));
    n.First();
    EXPECT_EQ(n.FieldByName("NOTE")->AsString(), QString::fromUtf8("anotação"));
  }
  const QString path = dir.filePath("c.dbf");
  {
    TXdDbfTable m;
    m.Crypt.CryptMethod = TCryptMethod::cmGost;
    m.Crypt.Password = "senha";
    m.Crypt.SetActive(true);
    MakeMemoMaster(m, path, xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
    TXdNestedDBF n;
    OpenItems(n, m);
    n.AppendRecord({"A1", "nota secreta"});
    m.Post();
  }
  const QByteArray dbt = FileBytes(dir.filePath("c.dbt"));
  EXPECT_FALSE(dbt.contains("CODE"));
  EXPECT_FALSE(dbt.contains("secreta"));
  TXdDbfTable m;
  m.Crypt.CryptMethod = TCryptMethod::cmGost;
  m.Crypt.Password = "senha";
  m.Crypt.SetActive(true);
  m.SetDBFFileName(path);
  m.Open();
  TXdNestedDBF n;
  OpenItems(n, m);
  ASSERT_EQ(Codes(n), QStringList({"A1"}));
  n.First();
  EXPECT_EQ(n.FieldByName("NOTE")->AsString(), "nota secreta");
}

// A master whose memo file is not opened (a dBase IV header byte without a memo file) shows
// empty nested tables and refuses to take new images.
TEST(DbfNested, MasterWithoutMemoFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.dbf");
  {
    TXdDbfTable m;
    TXdNestedDBF n;
    MakeMaster(m, path, xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet, false, &n);
    n.AppendRecord({"A1", 1});
    m.Post();
  }
  QByteArray dbf = FileBytes(path);
  ASSERT_EQ(uint8_t(dbf[0]), 0x8B);
  dbf[0] = char(0x7B);
  ASSERT_TRUE(WriteFile(path, dbf));
  TXdDbfTable m;
  OpenMaster(m, path, kRwSharedNested);
  TXdNestedDBF n;
  n.SetDataSetField(m.FieldByName("ITEMS"));
  EXPECT_EQ(n.DataSetField(), m.FieldByName("ITEMS"));
  n.Open();
  EXPECT_EQ(n.RecordCount(), 0);
  n.Append();
  n.FieldByName("CODE")->SetAsString("B1");
  try {
    n.Post();
    FAIL() << "posted";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdNestedDBF.InternalPost: No memo file for field \"ITEMS\"");
  }
  n.Cancel();
  EXPECT_EQ(n.RecordCount(), 0);
  m.Close();
  EXPECT_FALSE(n.Active());
  EXPECT_EQ(n.DataSetField(), nullptr);  // the master's field objects are gone
}

// What the master's links see: every field change of the nested table, then the master's own
// field when a post hands it the new image.
TEST(DbfNested, FieldChangesReachTheMaster) {
  QTemporaryDir dir;
  TXdDbfTable m;
  TXdNestedDBF n;
  MakeMaster(m, dir.filePath("m.dbf"), xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet, false,
             &n);
  TDataSource source(&m);
  std::vector<TField*> seen;
  source.OnDataChange = [&](TDataSource&, TField* f) {
    if (f) seen.push_back(f);
  };
  int itemsChanged = 0;
  m.FieldByName("ITEMS")->OnChange = [&](TField&) { ++itemsChanged; };

  n.Append();
  n.FieldByName("CODE")->SetAsString("B1");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], n.FieldByName("CODE"));
  EXPECT_EQ(itemsChanged, 0);
  n.Post();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], m.FieldByName("ITEMS"));
  EXPECT_EQ(itemsChanged, 1);
  EXPECT_EQ(m.State(), dsEdit);
  EXPECT_TRUE(m.Modified());
  m.Cancel();  // the master drops the image: the nested table follows
  EXPECT_EQ(Codes(n), QStringList());
}

// Where the master could not keep a new image the nested post is refused before the nested
// table changes.
TEST(DbfNested, PostRefusedWhenTheMasterCannotTakeTheImage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.dbf");
  {
    TXdDbfTable empty;  // a master without records
    empty.SetDBFFileName(path);
    empty.DBFFieldDefs().Add("NAME", 'C', 10);
    empty.DBFFieldDefs()
        .Add("ITEMS", 'E', 0, 0, TXdDBFType::dbftDBFDataSet)
        ->DBFFieldDefs()
        .Add("CODE", 'C', 5);
    empty.CreateTable();
    empty.AccessMode().SetAccessMode(kRwSharedNested);
    empty.Open();
    TXdNestedDBF n;
    OpenItems(n, empty);
    n.Append();
    n.FieldByName("CODE")->SetAsString("X");
    try {
      n.Post();
      FAIL() << "posted";
    } catch (const EXdDbfError& e) {
      EXPECT_STREQ(e.what(), "TXdNestedDBF.InternalPost: Master table has no current record");
    }
    n.Cancel();
    EXPECT_EQ(n.RecordCount(), 0);
    EXPECT_EQ(empty.RecordCount(), 0);
    empty.AppendRecord({"um"});
  }
  TXdDbfTable m;  // read-only master
  m.SetDBFFileName(path);
  m.AccessMode().SetAccessMode(TAccessMode::kShareDenyNone);
  m.Open();
  TXdNestedDBF n;
  OpenItems(n, m);
  n.Append();
  n.FieldByName("CODE")->SetAsString("X");
  EXPECT_THROW(n.Post(), EXdDbfError);
  n.Cancel();
  EXPECT_EQ(n.RecordCount(), 0);
  EXPECT_EQ(m.State(), dsBrowse);
}

// A master destroyed first leaves its nested table closed and detached, not pointing at it.
TEST(DbfNested, MasterDestroyedFirst) {
  QTemporaryDir dir;
  TXdNestedDBF n;
  {
    TXdDbfTable m;
    MakeMaster(m, dir.filePath("m.dbf"), xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet);
    n.SetDataSetField(m.FieldByName("ITEMS"));
    n.Open();
  }
  EXPECT_FALSE(n.Active());
  EXPECT_EQ(n.Master(), nullptr);
  EXPECT_EQ(n.DataSetField(), nullptr);
}

// A table inside a table inside a table: the innermost image is kept in the root's memo file
// and every level reloads when the root moves.
TEST(DbfNested, TwoLevels) {
  QTemporaryDir dir;
  TXdDbfTable m;
  m.SetDBFFileName(dir.filePath("m.dbf"));
  m.SetDbfVersion(xBaseVersion::xBaseIV);
  m.DBFFieldDefs().Add("NAME", 'C', 10);
  TXdDBFFieldDef* items = m.DBFFieldDefs().Add("ITEMS", 'E', 0, 0, TXdDBFType::dbftDBFDataSet);
  items->DBFFieldDefs().Add("CODE", 'C', 5);
  items->DBFFieldDefs()
      .Add("PARTS", 'E', 0, 0, TXdDBFType::dbftDBFDataSet)
      ->DBFFieldDefs()
      .Add("PART", 'C', 8);
  m.CreateTable();
  m.AccessMode().SetAccessMode(kRwSharedNested);
  m.Open();
  m.AppendRecord({"um"});
  m.AppendRecord({"dois"});
  m.First();
  TXdNestedDBF n;
  OpenItems(n, m);
  TXdNestedDBF parts;
  n.AppendRecord({"A1"});
  parts.SetDataSetField(n.FieldByName("PARTS"));
  parts.Open();
  parts.AppendRecord({"parafuso"});
  n.Post();
  m.Post();
  EXPECT_EQ(Codes(n), QStringList({"A1"}));
  n.First();
  ASSERT_TRUE(parts.Active());
  ASSERT_EQ(parts.RecordCount(), 1);
  EXPECT_EQ(parts.FieldByName("PART")->AsString().trimmed(), "parafuso");
  m.Next();
  EXPECT_EQ(n.RecordCount(), 0);
  EXPECT_EQ(parts.RecordCount(), 0);
  m.First();
  n.First();
  EXPECT_EQ(parts.FieldByName("PART")->AsString().trimmed(), "parafuso");
}

// Damaged nested contents: a clear engine error, the nested table closed, never a read past
// the memo file or the image.
TEST(DbfNested, DamagedContentsRaise) {
  struct Case {
    const char* name;
    // dbf: table bytes, at: offset of the ITEMS field of record 1; dbt: memo bytes,
    // block: offset of the content's block header.
    std::function<void(QByteArray& dbf, int at, QByteArray& dbt, int block)> damage;
    const char* message;  // exact text, or null for any
  } cases[] = {
      {"pointer past the memo file",
       [](QByteArray& dbf, int at, QByteArray&, int) { dbf.replace(at, 10, "     99999"); },
       nullptr},
      {"pointer not a number",
       [](QByteArray& dbf, int at, QByteArray&, int) { dbf.replace(at, 10, "    12x456"); },
       "empty"},
      {"block signature",
       [](QByteArray&, int, QByteArray& dbt, int block) { dbt.replace(block, 4, "ABCD"); },
       "TXdDbfTable: Lob stream read block error!"},
      {"length past the memo file",
       [](QByteArray&, int, QByteArray& dbt, int block) {
         dbt.replace(block + 4, 4, QByteArray("\x00\x00\x10\x00", 4));
       },
       nullptr},
      {"memo file cut inside the image",
       [](QByteArray&, int, QByteArray& dbt, int block) { dbt.truncate(block + 8 + 40); }, nullptr},
      {"image cut inside its header",
       [](QByteArray&, int, QByteArray& dbt, int block) {
         dbt.replace(block + 4, 4, QByteArray("\x1C\x00\x00\x00", 4));  // 8 + 20 bytes
       },
       nullptr},
      {"image's record count beyond its size",
       [](QByteArray&, int, QByteArray& dbt, int block) {
         dbt.replace(block + 8 + 4, 4, QByteArray("\xFF\xFF\x00\x00", 4));
       },
       nullptr},
      {"image's header length beyond its size",
       [](QByteArray&, int, QByteArray& dbt, int block) {
         dbt.replace(block + 8 + 8, 2, QByteArray("\xFF\x7F", 2));
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dbf");
    int at = 0;
    int block = 0;
    {
      TXdDbfTable m;
      TXdNestedDBF n;
      MakeMaster(m, path, xBaseVersion::xBaseIV, TXdDBFType::dbftDBFDataSet, false, &n);
      n.AppendRecord({"A1", 3});
      m.Post();
      at = m.HeaderLength() + TXdDbfTable::FieldDefOf(*m.FieldByName("ITEMS"))->Offset();
      block = FieldBytes(m, "ITEMS").trimmed().toInt() * m.LobBlockSize();
    }
    QByteArray dbf = FileBytes(path);
    QByteArray dbt = FileBytes(dir.filePath("m.dbt"));
    ASSERT_GT(dbt.size(), block + 8);
    c.damage(dbf, at, dbt, block);
    ASSERT_TRUE(WriteFile(path, dbf));
    ASSERT_TRUE(WriteFile(dir.filePath("m.dbt"), dbt));

    TXdDbfTable m;
    OpenMaster(m, path, kRwSharedNested);
    TXdNestedDBF n;
    n.SetDataSetField(m.FieldByName("ITEMS"));
    if (c.message && std::string(c.message) == "empty") {
      n.Open();  // no pointer: no table yet
      EXPECT_EQ(n.RecordCount(), 0);
      continue;
    }
    try {
      n.Open();
      FAIL() << "opened with " << n.RecordCount() << " records";
    } catch (const EXdDbfError& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_NE(std::string(e.what()), "");
    }
    EXPECT_FALSE(n.Active());
    EXPECT_TRUE(m.Active());
  }
}

// A master moving onto a record whose table is damaged reports it; its other nested tables
// still follow the master instead of showing the previous record's tables.
TEST(DbfNested, DamagedContentOnScrollLeavesNoStaleTable) {
  QTemporaryDir dir;
  const QString path = dir.filePath("m.dbf");
  int at = 0;
  {
    TXdDbfTable m;
    m.SetDBFFileName(path);
    m.SetDbfVersion(xBaseVersion::xBaseIV);
    m.DBFFieldDefs()
        .Add("A", 'E', 0, 0, TXdDBFType::dbftDBFDataSet)
        ->DBFFieldDefs()
        .Add("CODE", 'C', 5);
    m.DBFFieldDefs()
        .Add("B", 'E', 0, 0, TXdDBFType::dbftDBFDataSet)
        ->DBFFieldDefs()
        .Add("CODE", 'C', 5);
    m.CreateTable();
    m.AccessMode().SetAccessMode(kRwSharedNested);
    m.Open();
    m.Append();
    m.Post();
    m.Append();
    m.Post();
    TXdNestedDBF a, b;
    a.SetDataSetField(m.FieldByName("A"));
    b.SetDataSetField(m.FieldByName("B"));
    for (int rec = 1; rec <= 2; ++rec) {
      m.SetRecNo(rec);
      a.Open();
      b.Open();
      a.AppendRecord({QString("A%1").arg(rec)});
      b.AppendRecord({QString("B%1").arg(rec)});
      m.Post();
    }
    at = m.HeaderLength() + m.RecordLength() +
         TXdDbfTable::FieldDefOf(*m.FieldByName("A"))->Offset();
  }
  QByteArray dbf = FileBytes(path);
  dbf.replace(at, 10, "     99999");  // record 2's A points past the memo file
  ASSERT_TRUE(WriteFile(path, dbf));

  TXdDbfTable m;
  OpenMaster(m, path, kRwSharedNested);
  TXdNestedDBF a, b;
  a.SetDataSetField(m.FieldByName("A"));
  b.SetDataSetField(m.FieldByName("B"));
  a.Open();
  b.Open();
  EXPECT_EQ(Codes(b), QStringList({"B1"}));
  EXPECT_THROW(m.Next(), EXdDbfError);
  EXPECT_FALSE(a.Active());
  ASSERT_TRUE(b.Active());
  EXPECT_EQ(Codes(b), QStringList({"B2"}));
}

}  // namespace
}  // namespace dbfengine
