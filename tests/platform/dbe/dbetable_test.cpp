#include "platform/dbe/dbetable.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include <sys/resource.h>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/mdxindex.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

// A ledger-like table: code, month, name, value, date.
void DefineLedger(TTable& t, const QTemporaryDir& dir, const QString& name = "CGLA") {
  t.SetDatabaseName(dir.path());
  t.SetTableName(name);
  auto& f = t.DBFFieldDefs();
  f.Clear();
  f.Add("CONTA", 'C', 6);
  f.Add("MES", 'C', 2);
  f.Add("HISTORICO_COMPLETO", 'C', 20);
  f.Add("VALOR", 'N', 12, 2);
  f.Add("DATA", 'D', 8);
  t.IndexDefs().Clear();
  t.IndexDefs().Add("CGLAA", "CONTA+MES");
  t.IndexDefs().Add("CGLAB", "DTOS(DATA)+CONTA");
  t.IndexDefs().Add("VALOR", "VALOR", ixDescending, "VALOR > 0");
}

// A table of one field, indexed by a tag of the field's name, made and open.
void CreateIndexedByItsField(TTable& t, const QTemporaryDir& dir, const QString& name,
                             const QString& field, char type, int len, int dec) {
  t.SetDatabaseName(dir.path());
  t.SetTableName(name);
  t.DBFFieldDefs().Add(field, type, len, dec);
  t.IndexDefs().Add(field, field);
  t.CreateTable();
  t.Open();
}

void Append(TTable& t, const QString& conta, const QString& mes, const QString& hist, double valor,
            QDate data) {
  t.Append();
  t.FieldByName("CONTA")->SetValue(conta);
  t.FieldByName("MES")->SetValue(mes);
  t.FieldByName("HISTORICO_COMPLETO")->SetValue(hist);
  t.FieldByName("VALOR")->SetValue(valor);
  t.FieldByName("DATA")->SetValue(data);
  t.Post();
}

QStringList Walk(TTable& t, const char* field = "CONTA") {
  QStringList out;
  for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(field)->AsString().trimmed();
  return out;
}

class DbeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefineLedger(t, dir);
    t.CreateTable();
    t.Open();
    Append(t, "300", "02", "c", 30, QDate(2008, 3, 1));
    Append(t, "100", "01", "a", 10, QDate(2008, 1, 5));
    Append(t, "200", "01", "b", -5, QDate(2008, 2, 1));
    Append(t, "100", "03", "d", 40, QDate(2008, 1, 1));
  }
  QTemporaryDir dir;
  TTable t;
};

TEST_F(DbeTableTest, CreatesLevel7WithProductionIndexAndReadsDefinitionsBack) {
  t.Close();
  const QString dbf = dir.filePath("CGLA.DBF");
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("CGLA.MDX")));
  EXPECT_TRUE(ProductionIndexFlag(dbf));
  QFile f(dbf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray h = f.readAll();
  // Level 7: version byte 4, 68 header bytes with the driver name, 48-byte descriptors, the
  // long field name kept whole.
  EXPECT_EQ(uint8_t(h[0]) & 0x07, 4);
  EXPECT_EQ(h.mid(32, 8), QByteArray("DBWINUS0"));
  EXPECT_EQ(h.mid(68 + 2 * 48, 18), QByteArray("HISTORICO_COMPLETO"));
  EXPECT_EQ(h.mid(68, 5), QByteArray("CONTA"));
  EXPECT_EQ(h[68 + 48 * 5], char(0x0D));
  EXPECT_GE(uint8_t(h[8]) | (uint8_t(h[9]) << 8), 68 + 48 * 5 + 1);

  TTable other;
  other.SetDatabaseName(dir.path());
  other.SetTableName("cgla.dbf");
  other.SetTableName("CGLA.DBF");
  other.Open();
  EXPECT_EQ(other.RecordCount(), 4);
  ASSERT_EQ(other.FieldDefs().Count(), 5);
  EXPECT_EQ(other.FieldDefs()[2]->Name(), "HISTORICO_COMPLETO");
  const TDbeIndexDefs& ix = other.IndexDefs();
  ASSERT_EQ(ix.Count(), 3);
  EXPECT_EQ(ix.Items(0).Name, "CGLAA");
  EXPECT_EQ(ix.Items(0).Expression, "CONTA+MES");
  EXPECT_EQ(ix.Items(1).Expression, "DTOS(DATA)+CONTA");
  EXPECT_EQ(ix.Items(2).Fields, "VALOR");
  EXPECT_TRUE(ix.Items(2).Options & ixDescending);
  EXPECT_FALSE(ix.Items(2).Options & ixExpression);
  EXPECT_EQ(ix.Items(2).Filter, "VALOR > 0");
}

// Moving fields in the dataset's list leaves each tag's key on its own fields: appended and
// edited records take their place by their code, month and date.
TEST_F(DbeTableTest, TagsKeepTheirFieldsWhenFieldsAreReordered) {
  t.FieldByName("DATA")->SetIndex(0);
  t.FieldByName("VALOR")->SetIndex(1);
  ASSERT_EQ(t.Fields()[0]->FieldName(), "DATA");
  Append(t, "050", "01", "e", 1, QDate(2008, 1, 2));
  t.SetIndexName("CGLAA");
  EXPECT_EQ(Walk(t), QStringList({"050", "100", "100", "200", "300"}));
  t.SetIndexName("CGLAB");
  EXPECT_EQ(Walk(t), QStringList({"100", "050", "100", "200", "300"}));
  t.Last();
  t.Edit();
  t.FieldByName("CONTA")->SetValue("010");
  t.FieldByName("DATA")->SetValue(QDate(2007, 12, 31));
  t.Post();
  EXPECT_EQ(Walk(t), QStringList({"010", "100", "050", "100", "200"}));
  t.SetIndexName("CGLAA");
  EXPECT_EQ(Walk(t), QStringList({"010", "050", "100", "100", "200"}));
}

TEST_F(DbeTableTest, OrdersAndKeyedSearch) {
  EXPECT_EQ(Walk(t), QStringList({"300", "100", "200", "100"}));  // natural order
  t.SetIndexName("CGLAA");
  EXPECT_EQ(Walk(t, "MES"), QStringList({"01", "03", "01", "02"}));
  t.SetIndexName("CGLAB");
  EXPECT_EQ(Walk(t, "HISTORICO_COMPLETO"), QStringList({"d", "a", "b", "c"}));
  t.SetIndexName("VALOR");  // descending, FOR VALOR > 0
  EXPECT_EQ(Walk(t, "VALOR"), QStringList({"40", "30", "10"}));
  t.SetIndexFieldNames("CONTA;MES");
  EXPECT_EQ(t.IndexName(), "CGLAA");
  EXPECT_EQ(t.KeyFieldNames(), QStringList({"CONTA", "MES"}));

  // exact key on both fields, then a partial key on the first
  EXPECT_TRUE(t.FindKey({"100", "03"}));
  EXPECT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString().trimmed(), "d");
  EXPECT_TRUE(t.FindKey({"200"}));
  EXPECT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString().trimmed(), "b");
  // a value beyond the key fields is ignored
  EXPECT_TRUE(t.FindKey({"100", "01", "extra"}));
  EXPECT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString().trimmed(), "a");
  // not found: the cursor stays
  EXPECT_FALSE(t.FindKey({"150"}));
  EXPECT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString().trimmed(), "a");
  // nearest
  t.FindNearest({"150"});
  EXPECT_EQ(t.FieldByName("CONTA")->AsString().trimmed(), "200");
  // the SetKey protocol
  t.SetKey();
  t.FieldByName("CONTA")->SetValue("300");
  t.SetKeyFieldCount(1);
  EXPECT_TRUE(t.GotoKey());
  EXPECT_EQ(t.FieldByName("MES")->AsString().trimmed(), "02");
  t.SetKey();
  t.FieldByName("CONTA")->SetValue("250");
  t.SetKeyFieldCount(1);
  t.GotoNearest();
  EXPECT_EQ(t.FieldByName("CONTA")->AsString().trimmed(), "300");
}

// Locate by a field that is not the tag's key: the cursor lands on the found record and walks
// on from it in the tag's order.
TEST_F(DbeTableTest, LocateThroughATagLandsOnTheFoundRecord) {
  for (const char* tag : {"CGLAA", "CGLAB"}) {
    SCOPED_TRACE(tag);
    t.SetIndexName(tag);
    t.First();
    ASSERT_TRUE(t.Locate("HISTORICO_COMPLETO", "b", {}));
    EXPECT_EQ(t.FieldByName("CONTA")->AsString(), "200");
    EXPECT_EQ(t.RecNo(), 3);
    t.Next();
    EXPECT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString(), "c");
    EXPECT_FALSE(t.Locate("HISTORICO_COMPLETO", "z", {}));
  }
}

// Deleted records keep their keys in the tag: searches must pass over them as walks do.
TEST_F(DbeTableTest, SearchesPassOverDeletedRecordsAndTextsLoseTheirBlanks) {
  Append(t, "100", "01", "e", 50, QDate(2008, 1, 6));
  t.SetIndexName("CGLAA");
  ASSERT_TRUE(t.FindKey({"100", "01"}));
  ASSERT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString(), "a");  // no trailing blanks
  t.Delete();
  ASSERT_TRUE(t.FindKey({"100", "01"}));
  EXPECT_EQ(t.FieldByName("HISTORICO_COMPLETO")->AsString(), "e");
  t.Delete();
  EXPECT_FALSE(t.FindKey({"100", "01"}));
  ASSERT_TRUE(t.FindKey({"100"}));  // partial key: the next visible record under it
  EXPECT_EQ(t.FieldByName("MES")->AsString(), "03");
  t.Delete();
  EXPECT_FALSE(t.FindKey({"100"}));
  t.FindNearest({"100"});
  EXPECT_EQ(t.FieldByName("CONTA")->AsString(), "200");
  EXPECT_EQ(Walk(t), QStringList({"200", "300"}));
}

// The index check counts an exclusive cursor through a named tag, then in natural order: a
// tag that lost keys must show it, and counting must not move the cursor.
TEST_F(DbeTableTest, RecordCountThroughATagCountsItsKeys) {
  EXPECT_EQ(t.RecordCount(), 4);
  t.SetIndexName("VALOR");  // FOR VALOR > 0: three keys
  t.First();
  t.Next();
  EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), 30);
  EXPECT_EQ(t.RecordCount(), 3);
  t.Next();
  EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), 10);
  t.SetIndexName("");
  EXPECT_EQ(t.RecordCount(), 4);
}

// Opening through a tag whose keys all sort below an empty record's key: the tag found
// nothing to stay on while the table was still opening and moved to its first key with no
// record buffer yet (the read failed as a damaged index, or worse).
TEST(DbeTableOpen, OpeningThroughATagWithEveryKeyBelowABlankOneLandsOnTheFirst) {
  QTemporaryDir dir;
  {
    TTable t;
    CreateIndexedByItsField(t, dir, "NEG", "VALOR", 'N', 12, 2);
    for (const double v : {-5.0, -7.0}) {
      t.Append();
      t.FieldByName("VALOR")->SetValue(v);
      t.Post();
    }
  }
  TTable t;
  t.SetDatabaseName(dir.path());
  t.SetTableName("NEG");
  t.SetIndexName("VALOR");
  ASSERT_NO_THROW(t.Open());
  EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), -7);
  t.Next();
  EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), -5);
}

TEST_F(DbeTableTest, KeysFollowEditsAndRangesLimitTheOrder) {
  t.SetIndexName("CGLAA");
  ASSERT_TRUE(t.FindKey({"300"}));
  t.Edit();
  t.FieldByName("CONTA")->SetValue("050");
  t.Post();
  EXPECT_EQ(Walk(t), QStringList({"050", "100", "100", "200"}));
  EXPECT_FALSE(t.FindKey({"300"}));
  EXPECT_TRUE(t.FindKey({"050"}));

  t.SetRange({"100"}, {"200"});
  EXPECT_EQ(Walk(t), QStringList({"100", "100", "200"}));
  t.Last();
  EXPECT_EQ(t.FieldByName("CONTA")->AsString().trimmed(), "200");
  t.Prior();
  t.Prior();
  EXPECT_EQ(t.FieldByName("MES")->AsString(), "01");
  t.Prior();
  EXPECT_TRUE(t.Bof());
  t.SetRange({"100", "02"}, {"100", "09"});
  EXPECT_EQ(Walk(t, "MES"), QStringList({"03"}));
  t.SetRange({"110"}, {"190"});
  EXPECT_TRUE(t.IsEmpty());
  t.SetRange({"150"}, {"999"});
  t.Last();
  EXPECT_EQ(t.FieldByName("CONTA")->AsString().trimmed(), "200");
  t.SetRange({"250"}, {"999"});
  t.Last();
  EXPECT_TRUE(t.IsEmpty());
  t.SetRange({"000"}, {"050"});
  EXPECT_EQ(Walk(t), QStringList({"050"}));
  t.CancelRange();
  EXPECT_EQ(Walk(t).size(), 4);
  EXPECT_EQ(t.RecordCount(), 4);
}

// Ranges over an MDX tag walked forward and backward give the same records, the bounds being
// whole keys (values padded with blanks) as this table's ranges take them.
TEST(DbeTableRanges, RangesWalkTheSameRecordsForwardAndBackward) {
  QTemporaryDir dir;
  std::vector<std::string> names;
  TTable t;
  CreateIndexedByItsField(t, dir, "NOMES", "NAME", 'C', 8, 0);
  std::mt19937 rng(7);
  for (int i = 0; i < 300; ++i) {
    std::string s;
    for (int k = 0; k < 3; ++k) s += char('A' + rng() % 5);
    names.push_back(s);
    t.Append();
    t.FieldByName("NAME")->SetAsString(QString::fromStdString(s));
    t.Post();
  }
  t.SetIndexName("NAME");
  std::sort(names.begin(), names.end());
  const std::pair<const char*, const char*> cases[] = {
      {"B", "CZ"}, {"B", "BZ"}, {"A", "Z"}, {"B", "C"}, {"BB", "BD"},
      {"", "B"},   {"C", "Z"},  {"F", "Z"}, {"A", "A"}, {"CZ", "D"}};
  for (const auto& [lo, hi] : cases) {
    SCOPED_TRACE(std::string(lo) + ".." + hi);
    std::vector<std::string> want;
    for (const std::string& n : names)
      if (n >= lo && n <= hi) want.push_back(n);  // blanks sort below letters
    t.SetRange({QString(lo)}, {QString(hi)});
    std::vector<std::string> forward, backward;
    for (t.First(); !t.Eof(); t.Next())
      forward.push_back(t.FieldByName("NAME")->AsString().trimmed().toStdString());
    for (t.Last(); !t.Bof(); t.Prior())
      backward.push_back(t.FieldByName("NAME")->AsString().trimmed().toStdString());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, want);
    EXPECT_EQ(backward, want);
  }
}

TEST_F(DbeTableTest, AddDeleteRegenerateEmptyAndRename) {
  t.SetIndexName("CGLAA");
  t.AddIndex("HIST", "HISTORICO_COMPLETO");
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(t.IndexName(), "CGLAA");
  ASSERT_EQ(t.IndexDefs().Count(), 4);
  t.SetIndexName("HIST");
  EXPECT_EQ(Walk(t, "HISTORICO_COMPLETO"), QStringList({"a", "b", "c", "d"}));
  EXPECT_THROW(t.AddIndex("hist", "CONTA"), EDbeError);
  t.DeleteIndex("VALOR");
  EXPECT_EQ(t.IndexDefs().Count(), 3);
  EXPECT_EQ(t.IndexDefs().IndexOf("VALOR"), -1);
  EXPECT_THROW(t.SetIndexName("VALOR"), EDbeError);

  // a missing index file of a table marked as having one is a damaged index; without the mark
  // the table opens in natural order
  t.Close();
  ASSERT_TRUE(QFile::rename(dir.filePath("CGLA.MDX"), dir.filePath("CGLA.BAK")));
  try {
    t.Open();
    ADD_FAILURE() << "opened without its index file";
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex);
  }
  ASSERT_TRUE(SetProductionIndexFlag(dir.filePath("CGLA.DBF"), false));
  t.SetIndexName(QString());
  t.Open();
  EXPECT_EQ(t.IndexDefs().Count(), 0);
  EXPECT_EQ(Walk(t).size(), 4);
  t.Close();
  ASSERT_TRUE(QFile::rename(dir.filePath("CGLA.BAK"), dir.filePath("CGLA.MDX")));
  ASSERT_TRUE(SetProductionIndexFlag(dir.filePath("CGLA.DBF"), true));
  t.SetIndexName("HIST");
  t.Open();

  // a damaged index file is rebuilt from the records
  t.Close();
  {
    QFile m(dir.filePath("CGLA.MDX"));
    ASSERT_TRUE(m.open(QIODevice::ReadWrite));
    m.resize(600);
  }
  EXPECT_THROW(t.Open(), EDbeError);
  t.RegenerateIndexes();
  t.SetIndexName("CGLAA");
  t.Open();
  EXPECT_EQ(Walk(t), QStringList({"100", "100", "200", "300"}));

  t.Close();
  t.RenameTable("CGLA01");
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("CGLA.DBF")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("CGLA.MDX")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("CGLA01.MDX")));
  t.Open();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_TRUE(t.FindKey({"200"}));

  t.EmptyTable();
  EXPECT_TRUE(t.Active());
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_EQ(Walk(t).size(), 0);
  Append(t, "900", "01", "z", 1, QDate(2009, 1, 1));
  EXPECT_TRUE(t.FindKey({"900"}));
}

// A rename to a name something already holds (a file, a link leading nowhere) is refused as
// such and moves nothing: the table keeps its files, the name what it held.
TEST(DbeTableRename, ANameAlreadyTakenIsRefusedAndNothingMoves) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link" : "a file");
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    {
      TTable t;
      t.SetDatabaseName(tmp.path());
      t.SetTableName("SALDOS.DBF");
      t.DBFFieldDefs().Add("CODIGO", 'C', 10);
      t.IndexDefs().Add("CODIGO", "CODIGO");
      t.CreateTable();
    }
    if (link) {
      ASSERT_TRUE(QFile::link(dir.filePath("ALVO"), dir.filePath("OUTRO.DBF")));
    } else {
      QFile f(dir.filePath("OUTRO.DBF"));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("outro") == 5);
    }
    TTable t;
    t.SetDatabaseName(tmp.path());
    t.SetTableName("SALDOS.DBF");
    try {
      t.RenameTable("OUTRO.DBF");
      ADD_FAILURE() << "renamed over it";
    } catch (const EDbeError& e) {
      EXPECT_EQ(e.kind(), TDbeErrorKind::NotSupported) << e.what();
    }
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("SALDOS.DBF")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("SALDOS.MDX")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("OUTRO.MDX")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("ALVO")));
    if (link) {
      EXPECT_TRUE(QFileInfo(dir.filePath("OUTRO.DBF")).isSymLink());
    } else {
      QFile f(dir.filePath("OUTRO.DBF"));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), QByteArray("outro"));
    }
  }
}

// A rebuild keys each record by its own values, a deleted one included: it once keyed a
// deleted record with the values of the last record shown before it, and a search that passed
// over deleted keys lost its way there and missed live records.
TEST_F(DbeTableTest, ARebuildKeysDeletedRecordsByTheirOwnValues) {
  t.SetIndexName("CGLAA");
  ASSERT_TRUE(t.FindKey({"200", "01"}));
  t.Delete();
  t.Close();
  t.RegenerateIndexes();
  t.Open();
  ASSERT_TRUE(t.FindKey({"100", "01"}));
  t.Delete();
  ASSERT_TRUE(t.FindKey({"100"}));
  EXPECT_EQ(t.FieldByName("MES")->AsString(), "03");
  EXPECT_FALSE(t.FindKey({"200"}));
  EXPECT_EQ(Walk(t), QStringList({"100", "300"}));
}

// The ledger in dir, made and open, for a disk that fills: the files may be held under a
// size limit (a write past it fails as on a full disk), livre the limit to put back.
void OpenLedgerOnAFullDisk(TTable& t, const QTemporaryDir& dir, rlimit& livre) {
  ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &livre), 0);
  DefineLedger(t, dir);
  t.CreateTable();
  t.Open();
}

// Posts with the files held under limite bytes (0: as they are); true when the disk refused
// the post, then cancelled.
bool RefusedByTheDisk(TTable& t, const rlimit& livre, qint64 limite,
                      const std::function<void()>& post) {
  const rlimit cheio{rlim_t(limite), livre.rlim_max};
  if (limite > 0) {
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &cheio), 0);
  }
  bool recusado = false;
  try {
    post();
  } catch (const EDbeError& e) {
    recusado = true;
    EXPECT_EQ(e.kind(), TDbeErrorKind::WriteFailed) << e.what();  // a disk, not a handle
    t.Cancel();
  }
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &livre), 0);
  return recusado;
}

// A disk that fills while a post's keys go to the index (the limit at the index file's size:
// its pages in place can be written, a new one cannot): the index's new pages are written
// first, so the refusal finds nothing overwritten, and the index and the record are put back
// as they were. The post fails; the table holds and finds what it held before.
TEST(DbeTableFullDisk, AnAppendWhoseIndexCannotGrowLeavesTableAndIndexAsTheyWere) {
  rlimit livre{};
  QTemporaryDir dir;
  TTable t;
  ASSERT_NO_FATAL_FAILURE(OpenLedgerOnAFullDisk(t, dir, livre));
  const QString dbf = dir.filePath("CGLA.DBF"), mdx = dir.filePath("CGLA.MDX");
  int recusas = 0, linhas = 0;
  for (int i = 0; i < 600 && recusas < 3; ++i) {
    const QString conta = QString::number(100000 + (i * 7919) % 900000);
    const qint64 dados = QFileInfo(dbf).size(), indice = QFileInfo(mdx).size();
    const bool limita = indice > dados + t.RecordLength() + 1;
    if (!RefusedByTheDisk(t, livre, limita ? indice : 0, [&] {
          Append(t, conta, "01", "h", i + 1, QDate(2008, 1, 1 + i % 28));
        })) {
      ++linhas;
      continue;
    }
    SCOPED_TRACE(i);
    ++recusas;
    EXPECT_EQ(QFileInfo(dbf).size(), dados);
    EXPECT_EQ(QFileInfo(mdx).size(), indice);
    for (const char* tag : {"CGLAA", "CGLAB"}) {
      t.SetIndexName(tag);
      EXPECT_EQ(Walk(t).size(), linhas);
    }
    t.SetIndexName(QString());
    EXPECT_EQ(Walk(t).size(), linhas);
    t.SetIndexName("CGLAA");
    EXPECT_FALSE(t.FindKey({conta}));
    Append(t, conta, "01", "h", i + 1, QDate(2008, 1, 1 + i % 28));  // the disk has room again
    ++linhas;
    EXPECT_TRUE(t.FindKey({conta}));
    t.SetIndexName(QString());
  }
  EXPECT_GT(recusas, 0);
  t.Close();
  t.Open();  // nothing left marked
  EXPECT_EQ(Walk(t).size(), linhas);
}

// A disk that refuses an index's pages in place part-way through a post (a file-size limit
// inside the index file: the pages before it are written, the next one is not): the pages
// written go back as they were, and the record with them. The post fails; the index file is
// byte for byte what it was, and the table holds and finds what it held before.
void ExpectRefusedAppendsPutBackWhole(size_t cache);

// With a cache of a few pages the update writes pages while the keys go in, before its end:
// a refusal there leaves the post half-way, record written and keys half in.
TEST(DbeTableFullDisk, APostWhosePagesInPlaceAreRefusedHalfWayIsPutBackWhole) {
  for (const size_t cache : {TMdxFile::kDefaultCacheLimit, size_t(6)}) {
    SCOPED_TRACE(cache);
    ExpectRefusedAppendsPutBackWhole(cache);
  }
}

void ExpectRefusedAppendsPutBackWhole(size_t cache) {
  rlimit livre{};
  QTemporaryDir dir;
  TTable t;
  ASSERT_NO_FATAL_FAILURE(OpenLedgerOnAFullDisk(t, dir, livre));
  dynamic_cast<TXdMDXBag*>(t.IndexTableDefs()->Items(0))->File()->SetCacheLimit(cache);
  const QString dbf = dir.filePath("CGLA.DBF"), mdx = dir.filePath("CGLA.MDX");
  auto conta = [](int i) { return QString::number(100000 + (i * 7919) % 900000); };
  int linhas = 0;
  for (; linhas < 400; ++linhas)
    Append(t, conta(linhas), "01", "h", linhas + 1, QDate(2008, 1, 1 + linhas % 28));
  auto bytes = [](const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  int recusas = 0;
  const qint64 menor = QFileInfo(dbf).size() + 4 * t.RecordLength();
  for (qint64 limite = menor; limite < QFileInfo(mdx).size(); limite += 512) {
    SCOPED_TRACE(limite);
    const QByteArray indice = bytes(mdx);
    const qint64 dados = QFileInfo(dbf).size();
    if (!RefusedByTheDisk(t, livre, limite, [&] {
          Append(t, conta(linhas), "02", "h", linhas + 1, QDate(2008, 2, 1 + linhas % 28));
        })) {
      ++linhas;
      continue;
    }
    ++recusas;
    EXPECT_EQ(QFileInfo(dbf).size(), dados);
    EXPECT_TRUE(bytes(mdx) == indice);
    for (const char* tag : {"CGLAA", "CGLAB", "VALOR"}) {
      t.SetIndexName(tag);
      EXPECT_EQ(Walk(t).size(), linhas) << tag;
    }
    t.SetIndexName(QString());
    EXPECT_EQ(Walk(t).size(), linhas);
    t.SetIndexName("CGLAA");
    EXPECT_FALSE(t.FindKey({conta(linhas), "02"}));
    t.SetIndexName(QString());
  }
  EXPECT_GT(recusas, 3);
  t.Close();
  t.Open();  // nothing left marked
  EXPECT_EQ(Walk(t).size(), linhas);
}

TEST_F(DbeTableTest, BatchMoveAppendsUpdatesAndCopiesThroughAMapping) {
  TTable dest;
  dest.SetDatabaseName(dir.path());
  dest.SetTableName("SALDOS");
  dest.DBFFieldDefs().Add("CODIGO", 'C', 6);
  dest.DBFFieldDefs().Add("SALDO", 'N', 12, 2);
  dest.IndexDefs().Add("SALDOSA", "CODIGO");
  dest.CreateTable();
  dest.SetIndexName("SALDOSA");
  dest.Open();
  dest.AppendRecord({"100", 1});
  dest.AppendRecord({"999", 9});

  auto move = [&](TBatchMode mode, TDataSet& source) {
    TBatchMove bm;
    bm.Source = &source;
    bm.Destination = &dest;
    bm.Mode = mode;
    bm.Mappings = QStringList{"CODIGO=CONTA", "SALDO=VALOR"};
    bm.Execute();
    return bm.MovedCount();
  };
  // update: only keys already there (100 twice: the last record wins)
  EXPECT_EQ(move(TBatchMode::batUpdate, t), 2);
  EXPECT_EQ(dest.RecordCount(), 2);
  ASSERT_TRUE(dest.FindKey({"100"}));
  EXPECT_DOUBLE_EQ(dest.FieldByName("SALDO")->AsFloat(), 40);
  // append-update: 300 and 200 come in, 100 is replaced again
  EXPECT_EQ(move(TBatchMode::batAppendUpdate, t), 4);
  EXPECT_EQ(Walk(dest, "CODIGO"), QStringList({"100", "200", "300", "999"}));
  // append: every record
  EXPECT_EQ(move(TBatchMode::batAppend, t), 4);
  EXPECT_EQ(dest.RecordCount(), 8);

  // copy: a new table of the mapped source fields
  TTable copy;
  copy.SetDatabaseName(dir.path());
  copy.SetTableName("COPIA");
  TBatchMove bm;
  bm.Source = &t;
  bm.Destination = &copy;
  bm.Mode = TBatchMode::batCopy;
  bm.Mappings = QStringList{"CONTA", "HIST=HISTORICO_COMPLETO"};
  bm.Execute();
  EXPECT_EQ(bm.MovedCount(), 4);
  ASSERT_EQ(copy.FieldCount(), 2);
  EXPECT_EQ(copy.Fields()[1]->FieldName(), "HIST");
  EXPECT_EQ(Walk(copy, "HIST"), QStringList({"c", "a", "b", "d"}));
}

TEST_F(DbeTableTest, DamagedIndexBytesGiveAnErrorNeverACrash) {
  for (int i = 0; i < 200; ++i)
    Append(t, QString::number(1000 + i * 7 % 500), "01", "x", i, QDate(2008, 1, 1 + i % 28));
  t.Close();
  QFile mdx(dir.filePath("CGLA.MDX"));
  ASSERT_TRUE(mdx.open(QIODevice::ReadOnly));
  const QByteArray pristine = mdx.readAll();
  mdx.close();
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    QByteArray bytes = pristine;
    // header and tag table in the first rounds, anywhere later
    const int span = round < 30 ? std::min<int>(1024, bytes.size()) : bytes.size();
    for (int k = 0; k < 1 + round % 4; ++k) bytes[int(rng() % span)] = char(rng());
    if (round % 10 == 9) bytes.truncate(int(rng() % bytes.size()));
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mdx.write(bytes);
    mdx.close();
    for (const char* tag : {"CGLAA", "CGLAB", "VALOR"}) {
      SCOPED_TRACE(testing::Message() << round << " " << tag);
      try {
        t.SetIndexName(tag);
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof() && n < 1000; t.Next()) ++n;
        t.FindNearest({"1200"});
      } catch (const std::exception&) {
      }
      t.Close();
    }
  }
}

TEST(DbeTable, LevelFourReadsInDbfread) {
  if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  QTemporaryDir dir;
  TTable t;
  DefineLedger(t, dir, "NIVEL4");
  t.DBFFieldDefs().Delete(2);
  t.DBFFieldDefs().Add("HIST", 'C', 20);
  t.IndexDefs().Clear();
  t.IndexDefs().Add("CONTA", "CONTA");
  t.SetTableLevel(4);
  t.CreateTable();
  t.Open();
  t.Append();
  t.FieldByName("CONTA")->SetValue("1.1");
  t.FieldByName("MES")->SetValue("12");
  t.FieldByName("HIST")->SetValue(QString::fromUtf8("Saldo"));
  t.FieldByName("VALOR")->SetValue(-1234.5);
  t.FieldByName("DATA")->SetValue(QDate(2008, 12, 31));
  t.Post();
  t.Close();
  QProcess p;
  p.start(
      "/usr/bin/python3",
      {"-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1])\n"
       "print(t.dbversion if hasattr(t,'dbversion') else '')\n"
       "for r in t: print(r['CONTA'], r['MES'], r['HIST'], r['VALOR'], r['DATA'].isoformat())\n",
       dir.filePath("NIVEL4.DBF")});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (p.exitCode() != 0 && p.readAllStandardError().contains("No module")) GTEST_SKIP();
  EXPECT_TRUE(out.contains("1.1 12 Saldo -1234.5 2008-12-31")) << out.toStdString();
  QFile f(dir.filePath("NIVEL4.DBF"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(uint8_t(f.read(1)[0]) & 0x07, 3);  // dBASE IV
}

}  // namespace
}  // namespace dbe

namespace dbe {
namespace {

// Keys of character fields are read straight from the record once the expression engine has
// agreed on enough records: past that point every key must still be the one the engine gives,
// accents and empty fields included, and edits must move their keys.
TEST(DbeTableSimpleKeys, KeysReadFromTheRecordAgreeWithTheExpressionPastTheAgreement) {
  QTemporaryDir dir;
  TTable t;
  DefineLedger(t, dir);
  t.CreateTable();
  t.Open();
  std::mt19937 rng(11);
  const QStringList nomes = {"AÇÃO", "ÁGUA", "", "ZÉ", "abc", "ÇÇ", " X"};
  QStringList esperadas;
  for (int i = 0; i < 300; ++i) {
    const QString conta = i % 17 == 0 ? QString() : nomes[int(rng() % nomes.size())] +
                                                     QString::number(int(rng() % 1000));
    const QString mes = QString::number(1 + int(rng() % 12)).rightJustified(2, '0');
    const QDate data = i % 13 == 0 ? QDate() : QDate(2008, 1, 1).addDays(int(rng() % 400));
    Append(t, conta, mes, "h", 1, data);
    esperadas << conta.leftJustified(6, ' ', true) + mes;
  }
  // a DTOS key walks in date order, blank dates first
  t.SetIndexName("CGLAB");
  QString anterior;
  int lidos = 0;
  for (t.First(); !t.Eof(); t.Next(), ++lidos) {
    const QDate d = t.FieldByName("DATA")->AsDateTime().date();
    const QString chave = (d.isValid() ? d.toString("yyyyMMdd") : QString(8, ' ')) +
                          t.FieldByName("CONTA")->AsString().leftJustified(6, ' ', true);
    EXPECT_LE(anterior, chave);
    anterior = chave;
  }
  EXPECT_EQ(lidos, 300);
  // every record found by its own key, and the tag walks in key order
  t.SetIndexName("CGLAA");
  QStringList andadas;
  for (t.First(); !t.Eof(); t.Next())
    andadas << t.FieldByName("CONTA")->AsString().leftJustified(6, ' ', true) +
                   t.FieldByName("MES")->AsString();
  EXPECT_EQ(andadas.size(), esperadas.size());
  for (const QString& k : esperadas) {
    ASSERT_TRUE(t.FindKey({k.left(6), k.mid(6)})) << k.toStdString();
  }
  // an edit past the agreement moves the record's key
  ASSERT_TRUE(t.FindKey({esperadas.back().left(6), esperadas.back().mid(6)}));
  t.Edit();
  t.FieldByName("CONTA")->SetValue("ÚLTIMO");
  t.Post();
  EXPECT_TRUE(t.FindKey({"ÚLTIMO", esperadas.back().mid(6)}));
  t.Close();
  // the index read by a fresh cursor agrees (nothing stale in the file)
  TTable u;
  DefineLedger(u, dir);
  u.Open();
  u.SetIndexName("CGLAA");
  EXPECT_TRUE(u.FindKey({"ÚLTIMO", esperadas.back().mid(6)}));
  int n = 0;
  for (u.First(); !u.Eof(); u.Next()) ++n;
  EXPECT_EQ(n, 300);
}

// Past the agreement an edit tells a kept key by its fields' bytes, and works the old keys out
// only when one of them changes: each tag must still hold every record once, under its own
// key, whichever fields the edit changed (none of the keys, one tag's, both tags').
TEST(DbeTableSimpleKeys, EditsPastTheAgreementMoveOnlyTheKeysTheyChange) {
  struct TCaso {
    const char* campo;
    QVariant valor;
  };
  const TCaso casos[] = {
      {"HISTORICO_COMPLETO", QStringLiteral("outro")},  // no key
      {"VALOR", 99.5},                                  // no key
      {"DATA", QDate(2001, 1, 1)},                      // CGLAB's only
      {"MES", QStringLiteral("00")},                    // CGLAA's only
      {"CONTA", QStringLiteral("AAAAAA")},              // both
  };
  QTemporaryDir dir;
  TTable t;
  DefineLedger(t, dir);
  t.IndexDefs().Remove(2);  // no FOR condition: the bytes alone decide
  t.CreateTable();
  t.Open();
  for (int i = 0; i < 100; ++i)
    Append(t, QString::number(500 + i), QString::number(1 + i % 12).rightJustified(2, '0'), "h",
           i, QDate(2008, 1, 1).addDays(i));
  auto chaves = [](TTable& tabela, const char* tag) {
    tabela.SetIndexName(tag);
    QStringList out;
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
      const QString conta = tabela.FieldByName("CONTA")->AsString().leftJustified(6, ' ');
      const QString data = tabela.FieldByName("DATA")->AsDateTime().date().toString("yyyyMMdd");
      out << (QLatin1String(tag) == QLatin1String("CGLAA")
                  ? conta + tabela.FieldByName("MES")->AsString()
                  : data + conta);
    }
    return out;
  };
  int editado = 0;
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.campo);
    t.SetIndexName("CGLAA");
    ASSERT_TRUE(t.FindKey({QString::number(510 + editado * 7)}));
    t.Edit();
    t.FieldByName(c.campo)->SetValue(c.valor);
    t.Post();
    ++editado;
    for (const char* tag : {"CGLAA", "CGLAB"}) {
      const QStringList andadas = chaves(t, tag);
      EXPECT_EQ(andadas.size(), 100) << tag;
      QStringList ordenadas = andadas;
      std::sort(ordenadas.begin(), ordenadas.end());
      EXPECT_EQ(andadas, ordenadas) << tag;
    }
  }
  // each record found by its own key on each tag, also by a cursor that reads the file anew
  t.Close();
  TTable u;
  DefineLedger(u, dir);
  u.Open();
  u.SetIndexName("CGLAA");
  TTable v;
  DefineLedger(v, dir);
  v.Open();
  v.SetIndexName("CGLAB");
  for (u.First(); !u.Eof(); u.Next()) {
    const QDate data = u.FieldByName("DATA")->AsDateTime().date();
    ASSERT_TRUE(v.FindKey({data, u.FieldByName("CONTA")->AsString()}))
        << u.FieldByName("CONTA")->AsString().toStdString();
    EXPECT_EQ(v.RecNo(), u.RecNo());
  }
  EXPECT_EQ(chaves(u, "CGLAA").size(), 100);
}


// A date or number tag on one field reads the field without the evaluator once the two ways
// have agreed on enough records. The same field in parentheses always goes through the
// evaluator: past the agreement both tags must still hold the same bytes for every record,
// whatever the value (blank, bounds, negative, rounded, integer and float fields).
TEST(DbeTableSimpleKeys, DateAndNumberKeysOfOneFieldAreTheEvaluatorsPastTheAgreement) {
  QTemporaryDir dir;
  TTable t;
  t.SetDatabaseName(dir.path());
  t.SetTableName("VALORES");
  auto& f = t.DBFFieldDefs();
  f.Add("DATA", 'D', 8);
  f.Add("VALOR", 'N', 15, 2);
  f.Add("QTD", 'N', 6, 0);
  f.Add("TAXA", 'F', 20, 6);
  const char* const campos[] = {"DATA", "VALOR", "QTD", "TAXA"};
  for (const char* c : campos) {
    t.IndexDefs().Add(c, QString::fromLatin1(c).toLower() + ' ');
    t.IndexDefs().Add(QStringLiteral("P%1").arg(c).left(10), QStringLiteral("(%1)").arg(c));
  }
  t.CreateTable();
  t.Open();
  struct TCaso {
    QVariant data, valor, qtd, taxa;
  };
  const TCaso casos[] = {
      {QVariant(), QVariant(), QVariant(), QVariant()},
      {QDate(1, 1, 1), 0.0, 0, 0.0},
      {QDate(9999, 12, 31), -0.01, -99999, -0.000001},
      {QDate(1899, 12, 30), 999999999999.99, 999999, 1234567890123.123456},
      {QDate(2025, 2, 28), 0.005, 1, 0.1234565},
      {QDate(2024, 2, 29), -123.455, 42, 1.0 / 3},
      {QDate(1970, 1, 1), -0.004, -1, -2.5},
      {QDate(2000, 1, 1), -99999999999.99, -5, 1e-7},
  };
  std::mt19937 rng(5);
  for (int i = 0; i < 400; ++i) {
    t.Append();
    if (i < 100 || i % 3 == 0) {  // varied values first, to earn the agreement
      t.FieldByName("DATA")->SetValue(QDate(1990, 1, 1).addDays(int(rng() % 20000)));
      t.FieldByName("VALOR")->SetValue(double(int64_t(rng() % 2000000) - 1000000) / 100);
      t.FieldByName("QTD")->SetValue(int(rng() % 2000) - 1000);
      t.FieldByName("TAXA")->SetValue(double(int64_t(rng())) / 7919 - 250000);
    } else {
      const TCaso& c = casos[size_t(i) % std::size(casos)];
      t.FieldByName("DATA")->SetValue(c.data);
      t.FieldByName("VALOR")->SetValue(c.valor);
      t.FieldByName("QTD")->SetValue(c.qtd);
      t.FieldByName("TAXA")->SetValue(c.taxa);
    }
    t.Post();
  }
  // an edit past the agreement moves both tags' keys alike
  t.First();
  t.Edit();
  t.FieldByName("VALOR")->SetValue(-7.77);
  t.FieldByName("DATA")->SetValue(QVariant());
  t.Post();
  t.Close();
  auto mdx = test::OpenMdx(dir.filePath("VALORES.MDX"), false);
  for (const char* c : campos) {
    SCOPED_TRACE(c);
    std::map<uint32_t, std::string> lidas, avaliadas;
    for (const auto& [nome, chaves] :
         {std::pair{QString::fromLatin1(c), &lidas}, std::pair{QStringLiteral("P%1").arg(c).left(10), &avaliadas}}) {
      TMdxTag* tag = mdx->FindTag(nome.toStdString());
      ASSERT_TRUE(tag);
      std::string why;
      std::vector<std::pair<std::string, uint32_t>> pares;
      ASSERT_TRUE(tag->Verify(&why, &pares)) << why;
      for (auto& [chave, rec] : pares) (*chaves)[rec] = chave;
    }
    ASSERT_EQ(lidas.size(), 400u);
    EXPECT_EQ(lidas, avaliadas);
  }
}


// An edit's old values are read from the record as the edit found it, not copied at Edit:
// each field must answer the value it had then, whatever the edit wrote since, and the value
// now once the edit is posted or cancelled.
TEST(DbeTableOldValues, EachFieldAnswersItsValueAsTheEditFoundIt) {
  QTemporaryDir dir;
  TTable t;
  DefineLedger(t, dir);
  t.CreateTable();
  t.Open();
  Append(t, QString::fromUtf8("AÇÃO"), "07", QString::fromUtf8("histórico"), -1234.56,
         QDate(2024, 2, 29));
  Append(t, "", "", "", 0, QDate());
  const char* const campos[] = {"CONTA", "MES", "HISTORICO_COMPLETO", "VALOR", "DATA"};
  const QVariant novos[] = {QStringLiteral("ZZ"), QStringLiteral("12"), QVariant(), 99.99,
                            QDate(1999, 1, 1)};
  for (int rec : {1, 2}) {
    SCOPED_TRACE(rec);
    t.SetRecNo(rec);
    QVariantList antes;
    for (const char* c : campos) antes << t.FieldByName(c)->Value();
    t.Edit();
    for (size_t i = 0; i < std::size(campos); ++i) t.FieldByName(campos[i])->SetValue(novos[i]);
    for (size_t i = 0; i < std::size(campos); ++i) {
      const QVariant velho = t.FieldByName(campos[i])->OldValue();
      EXPECT_EQ(velho, antes[qsizetype(i)]) << campos[i];
      EXPECT_EQ(velho.typeId(), antes[qsizetype(i)].typeId()) << campos[i];
    }
    if (rec == 1) t.Post(); else t.Cancel();
    for (const char* c : campos)
      EXPECT_EQ(t.FieldByName(c)->OldValue(), t.FieldByName(c)->Value()) << c;
  }
}


// Float fields are read and written without a QVariant where the table can: each value must
// give the bytes, the value back and the refusal SetValue gives, blank fields included.
TEST(DbeTableTypedFields, FloatsReadAndWrittenDirectlyAsThroughValues) {
  QTemporaryDir dir;
  TTable t;
  DefineLedger(t, dir);
  t.CreateTable();
  t.Open();
  const double valores[] = {0.0,        -0.0,          0.005,           -0.005,
                            1234.565,   -123456789.99, 999999999.99,    -99999999.99,
                            1e-9,       0.1 + 0.2,     1000000000000.0, -1234567890.5};
  for (const double v : valores) {
    SCOPED_TRACE(v);
    QByteArray bytes[2];
    bool refused[2] = {false, false};
    for (int way = 0; way < 2; ++way) {
      t.Append();
      try {
        if (way == 0)
          t.FieldByName("VALOR")->SetAsFloat(v);
        else
          t.FieldByName("VALOR")->SetValue(v);
      } catch (const std::exception&) {
        refused[way] = true;
      }
      bytes[way] = QByteArray(reinterpret_cast<const char*>(t.RecordImage()), t.RecordLength());
      EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), t.FieldByName("VALOR")->Value().toDouble());
      EXPECT_EQ(t.FieldByName("VALOR")->IsNull(), !t.FieldByName("VALOR")->Value().isValid());
      t.Cancel();
    }
    EXPECT_EQ(refused[0], refused[1]);
    EXPECT_EQ(bytes[0], bytes[1]);
  }
  // a blank field reads as null and 0, a written one as its value, also from the file
  Append(t, "A", "01", "h", 0, QDate());
  t.Edit();
  t.FieldByName("VALOR")->SetValue(QVariant());
  EXPECT_TRUE(t.FieldByName("VALOR")->IsNull());
  EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), 0.0);
  t.FieldByName("VALOR")->SetAsFloat(-12.34);
  t.Post();
  t.Close();
  t.Open();
  t.Last();
  EXPECT_FALSE(t.FieldByName("VALOR")->IsNull());
  EXPECT_EQ(t.FieldByName("VALOR")->AsFloat(), -12.34);
}


// Text fields likewise: each text must give the bytes and the value back that SetValue and
// Value give, cut to the field, accents, blanks and zeros included.
TEST(DbeTableTypedFields, TextsReadAndWrittenDirectlyAsThroughValues) {
  QTemporaryDir dir;
  TTable t;
  DefineLedger(t, dir);
  t.CreateTable();
  t.Open();
  const QString textos[] = {QString(),
                            QStringLiteral(""),
                            QStringLiteral("   "),
                            QStringLiteral("  AB"),
                            QString::fromUtf8("AÇÃO€ é"),
                            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
                            QString(QChar(0)) + QStringLiteral("Z") + QChar(0),
                            QString::fromUtf8("日本")};
  for (const QString& texto : textos) {
    SCOPED_TRACE(texto.toStdString());
    for (const char* campo : {"CONTA", "HISTORICO_COMPLETO"}) {
      SCOPED_TRACE(campo);
      QByteArray bytes[2];
      QString lidos[2];
      for (int way = 0; way < 2; ++way) {
        t.Append();
        if (way == 0)
          t.FieldByName(campo)->SetAsString(texto);
        else
          t.FieldByName(campo)->SetValue(texto);
        bytes[way] = QByteArray(reinterpret_cast<const char*>(t.RecordImage()), t.RecordLength());
        lidos[way] = t.FieldByName(campo)->AsString();
        const QVariant v = t.FieldByName(campo)->Value();
        EXPECT_EQ(lidos[way], v.isValid() ? v.toString() : QString());
        EXPECT_EQ(lidos[way].isNull(), !v.isValid());
        t.Cancel();
      }
      EXPECT_EQ(bytes[0], bytes[1]);
      EXPECT_EQ(lidos[0], lidos[1]);
    }
  }
}

// GotoKeyTexts writes the key fields of the active tag straight into the key buffer, through
// fields it keeps per tag: each search must land where SetKey, SetAsString and GotoKey land,
// found or not (the cursor then stays, and walks on as it would have), whatever the tag, the
// spelling of the names, a validating field or a reopen did to what is kept.
TEST(DbeTableKeyTexts, LandWhereTheKeyStateLandsWhateverChangedTheKeptFields) {
  QTemporaryDir dir;
  TTable t;
  t.SetDatabaseName(dir.path());
  t.SetTableName("SALDOS");
  t.DBFFieldDefs().Add("CONTA", 'C', 6);
  t.DBFFieldDefs().Add("MES", 'C', 2);
  t.DBFFieldDefs().Add("HIST", 'C', 10);
  t.IndexDefs().Add("CM", "CONTA+MES");
  t.IndexDefs().Add("MC", "MES+CONTA");
  t.CreateTable();
  t.Open();
  const char* linhas[][3] = {{"300", "02", "c"},
                             {"100", "01", "a"},
                             {"200", "01", "b"},
                             {"100", "03", "d"},
                             {"02", "30", "e"}};
  for (const auto& l : linhas) {
    t.Append();
    t.FieldByName("CONTA")->SetAsString(l[0]);
    t.FieldByName("MES")->SetAsString(l[1]);
    t.FieldByName("HIST")->SetAsString(l[2]);
    t.Post();
  }
  struct TCaso {
    const char* nome;
    const char* tag;
    std::vector<std::pair<QString, QString>> textos;
    bool acha;
    bool reabre = false;
    bool valida = false;
  };
  const TCaso casos[] = {
      {"whole key", "CM", {{"CONTA", "100"}, {"MES", "03"}}, true},
      {"first field", "CM", {{"CONTA", "200"}}, true},
      {"a miss", "CM", {{"CONTA", "150"}, {"MES", "01"}}, false},
      // CM's fields kept for MC would write "30" as the account and miss
      {"another tag", "MC", {{"MES", "30"}, {"CONTA", "02"}}, true},
      {"another tag, found", "MC", {{"MES", "01"}, {"CONTA", "200"}}, true},
      {"names off the tag's key", "MC", {{"CONTA", "100"}}, false},
      {"back on the first tag", "CM", {{"CONTA", "300"}, {"MES", "02"}}, true},
      {"names in small letters", "CM", {{"conta", "100"}, {"mes", "01"}}, true},
      {"a validating field", "CM", {{"CONTA", "200"}, {"MES", "01"}}, true, false, true},
      {"a text past the field", "CM", {{"CONTA", "1000000"}}, false},
      {"after a reopen", "CM", {{"CONTA", "100"}, {"MES", "03"}}, true, true},
      {"a miss after a reopen", "CM", {{"CONTA", "999"}}, false, true},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    if (c.reabre) {
      t.Close();
      t.Open();
    }
    if (c.valida) t.FieldByName("CONTA")->OnValidate = [](TField&) {};
    t.SetIndexName(c.tag);
    struct TPouso {
      bool achou;
      int rec, seguinte;
    } pousos[2];
    for (int way = 0; way < 2; ++way) {
      t.First();
      t.Next();  // a miss leaves the cursor on a record that is not the first
      const int antes = t.RecNo();
      bool achou = false;
      if (way == 0) {
        t.SetKey();
        for (const auto& [campo, texto] : c.textos) t.FieldByName(campo)->SetAsString(texto);
        t.SetKeyFieldCount(int(c.textos.size()));
        achou = t.GotoKey();
      } else {
        ASSERT_LE(c.textos.size(), size_t(2));
        const auto& a = c.textos[0];
        const auto& b = c.textos.size() > 1 ? c.textos[1] : a;
        achou = c.textos.size() == 1 ? t.GotoKeyTexts({{a.first, a.second}})
                                     : t.GotoKeyTexts({{a.first, a.second}, {b.first, b.second}});
      }
      const int rec = t.RecNo();
      EXPECT_EQ(achou, c.acha) << way;
      if (!achou) {
        EXPECT_EQ(rec, antes) << way;
      }
      t.Next();
      pousos[way] = {achou, rec, t.Eof() ? 0 : t.RecNo()};
    }
    EXPECT_EQ(pousos[0].achou, pousos[1].achou);
    EXPECT_EQ(pousos[0].rec, pousos[1].rec);
    EXPECT_EQ(pousos[0].seguinte, pousos[1].seguinte);
    t.FieldByName("CONTA")->OnValidate = nullptr;
  }
}

}  // namespace
}  // namespace dbe
