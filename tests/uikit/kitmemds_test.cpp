// The in-memory dataset through the dataset model's state machine, and its own rules:
// identities, auto-increment numbering, emptying, filters, blobs and ordering.
#include "uikit/kitmemds.h"

#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "tests/platform/db/event_log.h"

#include <gtest/gtest.h>
#include <QIODevice>
#include <QStringList>
#include <climits>
#include <cstring>

namespace {

qint64 IdOf(const TBookmark& b) {
  qint64 id = 0;
  if (b.size() == sizeof id) std::memcpy(&id, b.constData(), sizeof id);
  return id;
}

// Counts what the linked controls are told.
class CountingLink : public TDataLink {
 public:
  int changes = 0, records = 0;

 protected:
  void DataSetChanged() override { ++changes; }
  void RecordChanged(TField*) override { ++records; }
};

class KitMemoryDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    md.SetName("mdMeses");
    md.FieldDefs().Add("mes", ftInteger, 0, true);
    md.FieldDefs().Add("titulo", ftString, 10);
    md.FieldDefs().Add("valor", ftFloat);
    md.Open();
    for (int i = 1; i <= 3; ++i) md.AppendRecord({i, QString("Mês %1").arg(i), i * 1.5});
    md.First();
  }
  TField* F(const char* name) { return md.FieldByName(name); }
  int Mes() { return F("mes")->AsInteger(); }
  QList<int> Walk() {
    QList<int> ids;
    for (md.First(); !md.Eof(); md.Next()) ids << Mes();
    return ids;
  }
  EventLog log;  // before md: the dataset's events outlive nothing they write to
  TKitMemoryData md;
};

}  // namespace

TEST_F(KitMemoryDataTest, NavigationAndRecordNumbers) {
  EXPECT_TRUE(md.Bof());
  EXPECT_EQ(md.RecNo(), 1);
  EXPECT_EQ(md.RecordCount(), 3);
  md.Last();
  EXPECT_TRUE(md.Eof());
  EXPECT_EQ(md.RecNo(), 3);
  md.Next();
  EXPECT_EQ(Mes(), 3);
  md.Prior();
  EXPECT_EQ(Mes(), 2);
  md.SetRecNo(1);
  EXPECT_EQ(Mes(), 1);
  log.Attach(md);
  md.SetRecNo(0);  // outside 1..count: nothing happens
  md.SetRecNo(4);
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(Mes(), 1);
  md.SetRecNo(3);
  EXPECT_EQ(Mes(), 3);
  EXPECT_EQ(log.Take(), "BeforeScroll AfterScroll");
  EXPECT_TRUE(md.IsSequenced());
}

TEST_F(KitMemoryDataTest, EditPostCancelAndRequiredField) {
  log.Attach(md);
  md.Next();
  log.Take();
  md.Edit();
  F("titulo")->SetAsString("Fevereiro!!!");  // kept to the field's 10 characters
  md.Post();
  EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforePost AfterPost");
  EXPECT_EQ(F("titulo")->AsString(), "Fevereiro!");
  md.Edit();
  F("valor")->SetAsFloat(99);
  md.Cancel();
  EXPECT_DOUBLE_EQ(F("valor")->AsFloat(), 3.0);
  md.Edit();
  F("titulo")->SetAsString("");  // an empty text reads back as null
  EXPECT_TRUE(F("titulo")->IsNull());
  md.Post();
  EXPECT_TRUE(F("titulo")->IsNull());

  md.Append();
  F("titulo")->SetAsString("sem mês");
  try {
    md.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'mes' must have a value");
  }
  EXPECT_EQ(md.State(), dsInsert);
  md.Cancel();
  EXPECT_EQ(md.RecordCount(), 3);
  md.First();
  EXPECT_THROW(F("mes")->SetAsInteger(5), EDatabaseError);  // browse: not editing
}

TEST_F(KitMemoryDataTest, InsertAppendDeleteAndIdentities) {
  md.First();
  EXPECT_EQ(IdOf(md.GetBookmark()), INT_MIN + 1);
  md.Last();
  EXPECT_EQ(IdOf(md.GetBookmark()), INT_MIN + 3);

  md.SetRecNo(2);
  md.Insert();  // on the second of three: the new record becomes the second
  F("mes")->SetAsInteger(10);
  md.Post();
  EXPECT_EQ(Mes(), 10);
  EXPECT_EQ(md.RecNo(), 2);
  EXPECT_EQ(Walk(), (QList<int>{1, 10, 2, 3}));

  md.Last();
  md.Delete();  // the last one: the new last becomes current
  EXPECT_EQ(Mes(), 2);
  md.SetRecNo(2);
  md.Delete();  // the following record becomes current
  EXPECT_EQ(Mes(), 2);
  EXPECT_EQ(Walk(), (QList<int>{1, 2}));
  md.First();
  md.Delete();
  md.Delete();
  EXPECT_TRUE(md.IsEmpty());
  md.Insert();  // into an empty dataset: first, with identities started again
  F("mes")->SetAsInteger(7);
  md.Post();
  EXPECT_EQ(IdOf(md.GetBookmark()), INT_MIN + 1);
  EXPECT_EQ(md.RecNo(), 1);
}

TEST_F(KitMemoryDataTest, ClearAllRecordsRestartsIdentitiesNotAutoIncrement) {
  TKitMemoryData ds;
  ds.FieldDefs().Add("seq", ftAutoInc);
  ds.FieldDefs().Add("nome", ftString, 20);
  TDataSource source;
  source.SetDataSet(&ds);
  CountingLink link;
  link.SetDataSource(&source);
  ds.Open();
  for (const char* n : {"a", "b", "c"}) ds.AppendRecord({QVariant(), n});
  ds.First();
  QList<int> seqs;
  QList<qint64> ids;
  for (; !ds.Eof(); ds.Next()) {
    seqs << ds.FieldByName("seq")->AsInteger();
    ids << IdOf(ds.GetBookmark());
  }
  EXPECT_EQ(seqs, (QList<int>{1, 2, 3}));
  EXPECT_EQ(ids, (QList<qint64>{INT_MIN + 1, INT_MIN + 2, INT_MIN + 3}));

  ds.Edit();
  ds.FieldByName("nome")->SetAsString("pendente");
  link.changes = 0;
  ds.ClearAllRecords();  // posts the edit, then empties
  EXPECT_TRUE(ds.Active());
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(ds.RecordCount(), 0);
  EXPECT_GT(link.changes, 0);
  ds.AppendRecord({QVariant(), "d"});
  EXPECT_EQ(IdOf(ds.GetBookmark()), INT_MIN + 1);
  EXPECT_EQ(ds.FieldByName("seq")->AsInteger(), 4);

  ds.Close();
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());  // nothing survives a close
  ds.AppendRecord({QVariant(), "e"});
  EXPECT_EQ(ds.FieldByName("seq")->AsInteger(), 1);
  TKitMemoryData closed;
  closed.ClearAllRecords();  // closed: nothing to do
}

TEST_F(KitMemoryDataTest, FiltersCountAndDeleteBackwards) {
  md.OnFilterRecord = [](TDataSet& d, bool& accept) {
    accept = d.FieldByName("mes")->AsInteger() != 2;
  };
  md.SetFiltered(true);
  EXPECT_FALSE(md.IsSequenced());
  EXPECT_EQ(Walk(), (QList<int>{1, 3}));
  EXPECT_EQ(md.RecordCount(), 3);  // the stored records, filter or not
  md.Last();
  md.Delete();  // moves back over the rejected record 2
  EXPECT_EQ(Mes(), 1);

  md.OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  md.First();
  EXPECT_TRUE(md.Bof() && md.Eof());

  // A failing filter handler does not stop browsing: the record counts as accepted.
  md.OnFilterRecord = [](TDataSet&, bool&) { throw std::runtime_error("falhou"); };
  md.First();
  EXPECT_EQ(Walk(), (QList<int>{1, 2}));
  md.SetFiltered(false);
}

TEST_F(KitMemoryDataTest, Bookmarks) {
  md.SetRecNo(2);
  const TBookmark second = md.GetBookmark();
  md.First();
  const TBookmark first = md.GetBookmark();
  EXPECT_LT(md.CompareBookmarks(first, second), 0);
  EXPECT_EQ(md.CompareBookmarks(TBookmark(), TBookmark()), 0);
  EXPECT_LT(md.CompareBookmarks(TBookmark(), first), 0);
  md.GotoBookmark(second);
  EXPECT_EQ(Mes(), 2);
  md.Delete();
  // A deleted record's bookmark is invalid and going there fails without moving.
  EXPECT_FALSE(md.BookmarkValid(second));
  EXPECT_TRUE(md.BookmarkValid(first));
  EXPECT_THROW(md.GotoBookmark(second), EDatabaseError);
  EXPECT_EQ(Mes(), 3);
  // A bookmark of a record the filter hides leaves the cursor where it was.
  md.OnFilterRecord = [](TDataSet& d, bool& a) { a = d.FieldByName("mes")->AsInteger() != 1; };
  md.SetFiltered(true);
  md.GotoBookmark(first);
  EXPECT_EQ(Mes(), 3);
  md.Close();
  EXPECT_FALSE(md.BookmarkValid(first));
}

TEST(KitMemoryDataFields, CalculatedFieldBesideDefinitions) {
  TKitMemoryData ds;
  ds.FieldDefs().Add("valor", ftCurrency);
  ds.FieldDefs().Add("conta", ftString, 20);
  TField* desc = ds.CreateField(ftString, "descricao", 40, fkCalculated);
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("descricao")
        ->SetAsString("Baixa " + d.FieldByName("conta")->AsString() + " " +
                      QString::number(d.FieldByName("valor")->AsFloat()));
  };
  ds.Open();
  EXPECT_TRUE(ds.DefaultFields());
  ds.AppendRecord({10.5, "1.1.01"});
  EXPECT_EQ(desc->AsString(), "Baixa 1.1.01 10.5");
  ds.Edit();
  ds.FieldByName("valor")->SetAsFloat(2);
  EXPECT_EQ(desc->AsString(), "Baixa 1.1.01 2");
  ds.Cancel();
  EXPECT_EQ(desc->AsString(), "Baixa 1.1.01 10.5");
}

TEST(KitMemoryDataFields, PersistentFieldsDefineTheRecordAndNeedStorage) {
  TKitMemoryData ds;
  ds.FieldDefs().Add("ignorada", ftInteger);
  ds.CreateField(ftString, "volume", 20);
  ds.Open();
  EXPECT_EQ(ds.FieldDefs().Count(), 1);
  EXPECT_EQ(ds.FieldDefs()[0]->Name(), "volume");
  ds.AppendRecord({"DISCO 1"});
  EXPECT_EQ(ds.FieldByName("volume")->AsString(), "DISCO 1");
  ds.Close();

  TKitMemoryData bad;
  bad.FieldDefs().Add("cursor", ftCursor);
  try {
    bad.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'cursor' is of an unknown type");
  }
  EXPECT_FALSE(bad.Active());
}

TEST(KitMemoryDataFields, BlobStreamsFollowEditAndCancel) {
  TKitMemoryData ds;
  ds.FieldDefs().Add("nome", ftString, 50);
  ds.FieldDefs().Add("F30", ftBlob);
  ds.Open();
  ds.AppendRecord({"a", QByteArray("antigo")});
  TField* blob = ds.FieldByName("F30");
  EXPECT_THROW(ds.CreateBlobStream(blob, bmWrite), EDatabaseError);  // browse

  ds.Edit();
  {
    auto s = ds.CreateBlobStream(blob, bmWrite);
    s->write("novo conteúdo");
  }
  ds.Post();
  EXPECT_EQ(blob->AsBytes(), QByteArray("novo conteúdo"));
  ds.Edit();
  {
    auto s = ds.CreateBlobStream(blob, bmWrite);
    s->write("descartado");
  }
  ds.Cancel();
  EXPECT_EQ(blob->AsBytes(), QByteArray("novo conteúdo"));
  auto r = ds.CreateBlobStream(blob, bmRead);
  EXPECT_EQ(r->readAll(), QByteArray("novo conteúdo"));

  blob->SetReadOnly(true);
  ds.Edit();
  try {
    ds.CreateBlobStream(blob, bmWrite);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'F30' cannot be modified");
  }
  ds.Cancel();
}

TEST(KitMemoryDataFields, SortingByKeyFields) {
  TKitMemoryData ds;
  ds.FieldDefs().Add("nome", ftString, 20);
  ds.FieldDefs().Add("n", ftInteger);
  ds.Open();
  for (const QVariantList& row : {QVariantList{"beta", 2}, QVariantList{"Alfa", 3},
                                  QVariantList{QVariant(), 1}, QVariantList{"alfa", 3}})
    ds.AppendRecord(row);
  auto names = [&] {
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("nome")->AsString();
    return out;
  };
  ds.SortOnFields("n");
  EXPECT_EQ(names(), (QStringList{"", "beta", "Alfa", "alfa"}));  // ties keep their order
  ds.SortOnFields("n", false, true);
  EXPECT_EQ(names(), (QStringList{"alfa", "Alfa", "beta", ""}));
  ds.SortOnFields("nome;n", true);
  EXPECT_EQ(names().first(), "");  // null first
  EXPECT_THROW(ds.SortOnFields("nada"), EDatabaseError);
}

TEST_F(KitMemoryDataTest, LocateScansAndFiresScrollEvents) {
  log.Attach(md);
  EXPECT_TRUE(md.Locate("titulo", "mês 2", loCaseInsensitive));
  EXPECT_EQ(Mes(), 2);
  EXPECT_TRUE(log.Take().endsWith("AfterScroll"));
  EXPECT_TRUE(md.Locate("mes;valor", QVariantList{3, 4.5}, {}));
  EXPECT_EQ(Mes(), 3);
  EXPECT_FALSE(md.Locate("titulo", "Mês 9", {}));
  EXPECT_EQ(Mes(), 3);
  EXPECT_THROW(md.Locate("nada", 1, {}), EDatabaseError);
}
