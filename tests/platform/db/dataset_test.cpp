// The dataset state machine, events, navigation, editing checks, filters, bookmarks,
// searching and calculated/lookup fields, on the in-memory list dataset.
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/listdataset.h"

#include "test_printers.h"
#include "tests/platform/db/event_log.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <stdexcept>

namespace {

// Four people in a list dataset, on the first record.
struct People {
  People() {
    ds.SetName(QStringLiteral("tabPessoas"));
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger, 0, true);
    ds.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("SALARIO"), ftCurrency);
    ds.Open();
    for (const auto& row : {QVariantList{1, "Ana", 1000.0}, QVariantList{2, "Bruno", 2000.0},
                            QVariantList{3, "Carla", 3000.0}, QVariantList{4, "abel", 4000.0}})
      ds.AppendRecord(row);
    ds.First();
  }
  int Id() { return ds.FieldByName(QStringLiteral("ID"))->AsInteger(); }
  QList<int> WalkIds() {
    QList<int> ids;
    for (ds.First(); !ds.Eof(); ds.Next()) ids << Id();
    return ids;
  }
  TField* F(const char* name) { return ds.FieldByName(QLatin1String(name)); }

  EventLog log;  // before ds: the dataset's events outlive nothing they write to
  TListDataSet ds;
};

class DataSetTest : public ::testing::Test, public People {};

// A name written in the code is looked up without a QString made of it: each must find what
// the same name as a QString finds, case folded, lengths alike, UTF-8 and unknown names included.
TEST(DataSetFieldNameTest, NamesInTheCodeFindWhatTheirTextFinds) {
  TListDataSet ds;
  for (const char* name : {"LANC", "DATA", "CRED", "DEB", "DEB_AUX", "HISTÓRIA", "Valor"})
    ds.FieldDefs().Add(QString::fromUtf8(name), ftString, 10);
  ds.Open();
  for (const char* name : {"LANC", "lanc", "Data", "CRED", "CREDX", "CRE", "DEB", "deb_aux",
                           "HISTÓRIA", "história", "HISTORIA", "VALOR", "valor", "", "NADA"}) {
    SCOPED_TRACE(name);
    const QString text = QString::fromUtf8(name);
    EXPECT_EQ(ds.FindField(name), ds.FindField(text));
    EXPECT_EQ(ds.Fields().FindField(name), ds.FindField(text));
    if (ds.FindField(text)) {
      EXPECT_EQ(ds.FieldByName(name), ds.FindField(text));
    } else {
      EXPECT_THROW(ds.FieldByName(name), EDatabaseError);
    }
  }
  EXPECT_EQ(ds.FindField("DATA")->FieldName(), QStringLiteral("DATA"));
}

TEST(DataSetOpenTest, OpenCreatesDefaultFieldsAndCloseDestroysThem) {
  TListDataSet ds;
  ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  ds.FieldDefs().Add(QStringLiteral("NOME"), ftString, 30, true);
  EventLog log;
  log.Attach(ds);
  EXPECT_THROW(ds.First(), EDatabaseError);
  ds.Open();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof() && ds.Eof());
  ASSERT_EQ(ds.FieldCount(), 2);
  EXPECT_TRUE(ds.DefaultFields());
  EXPECT_EQ(ds.Fields()[1]->Size(), 30);
  EXPECT_TRUE(ds.Fields()[1]->Required());
  EXPECT_EQ(ds.Fields()[1]->FieldNo(), 2);
  EXPECT_NE(dynamic_cast<TStringField*>(ds.Fields()[1]), nullptr);
  EXPECT_EQ(ds.GetFieldNames(), (QStringList{"ID", "NOME"}));
  // An empty dataset opens without AfterScroll.
  EXPECT_EQ(log.Take(), "BeforeOpen AfterOpen");
  ds.Close();
  EXPECT_EQ(log.Take(), "BeforeClose AfterClose");
  EXPECT_EQ(ds.State(), dsInactive);
  EXPECT_EQ(ds.FieldCount(), 0);
  try {
    ds.FieldByName(QStringLiteral("ID"));
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'ID' not found");
  }
}

TEST(DataSetOpenTest, PersistentCalculatedFieldKeepsDefaultDataFieldsAndFollowsThem) {
  TListDataSet ds;
  ds.FieldDefs().Add(QStringLiteral("A"), ftInteger);
  ds.CreateField(ftInteger, QStringLiteral("DOBRO"), 0, fkCalculated);
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("DOBRO"))
        ->SetAsInteger(2 * d.FieldByName(QStringLiteral("A"))->AsInteger());
  };
  ds.Open();
  ASSERT_EQ(ds.FieldCount(), 2);
  EXPECT_EQ(ds.Fields()[0]->FieldName(), "A");
  ds.AppendRecord({21});
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DOBRO"))->AsInteger(), 42);
  ds.Close();
  EXPECT_EQ(ds.FieldCount(), 1);  // the persistent calculated field stays
  ds.Open();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DOBRO"))->AsInteger(), 42);
  EXPECT_THROW(ds.FieldByName(QStringLiteral("DOBRO"))->SetFieldName(QStringLiteral("X")),
               EDatabaseError);  // structure changes need a closed dataset
}

TEST(DataSetOpenTest, PersistentDataFieldMissingFromDefinitionsFailsOpenAndLeavesItClosed) {
  TListDataSet ds;
  ds.FieldDefs().Add(QStringLiteral("A"), ftInteger);
  ds.CreateField(ftInteger, QStringLiteral("B"));
  EXPECT_THROW(ds.Open(), EDatabaseError);
  EXPECT_FALSE(ds.Active());
  ds.Fields()[0]->SetFieldName(QStringLiteral("A"));
  ds.Open();
  EXPECT_TRUE(ds.Active());
}

TEST_F(DataSetTest, NavigationFlagsAndEvents) {
  log.Attach(ds);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(ds.RecNo(), 1);
  EXPECT_EQ(ds.RecordCount(), 4);
  ds.Next();
  EXPECT_FALSE(ds.Bof());
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(log.Take(), "BeforeScroll AfterScroll");
  ds.Last();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(Id(), 4);
  ds.Next();  // already at the end: nothing moves
  EXPECT_EQ(Id(), 4);
  ds.Prior();
  EXPECT_EQ(Id(), 3);
  EXPECT_FALSE(ds.Eof());
  // Walking past the end and back returns to the neighbour of the last record.
  ds.Last();
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  ds.Prior();
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(ds.MoveBy(-10), -2);
  EXPECT_TRUE(ds.Bof());
  EXPECT_EQ(Id(), 1);
  EXPECT_EQ(ds.MoveBy(2), 2);
  EXPECT_EQ(ds.RecNo(), 3);
  ds.SetRecNo(2);
  EXPECT_EQ(Id(), 2);
  ds.SetRecNo(99);  // no such record: the cursor stays
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(WalkIds(), (QList<int>{1, 2, 3, 4}));
}

TEST_F(DataSetTest, EditPostAndCancelPaths) {
  log.Attach(ds);
  ds.Next();
  log.Take();
  ds.Edit();
  EXPECT_EQ(ds.State(), dsEdit);
  EXPECT_FALSE(ds.Modified());
  F("NOME")->SetAsString(QStringLiteral("Bruna"));
  EXPECT_TRUE(ds.Modified());
  EXPECT_EQ(F("NOME")->OldValue().toString(), "Bruno");
  EXPECT_EQ(F("NOME")->NewValue().toString(), "Bruna");
  ds.Post();
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforePost AfterPost");
  EXPECT_EQ(F("NOME")->AsString(), "Bruna");

  ds.Edit();
  F("NOME")->SetAsString(QStringLiteral("Zé"));
  ds.Cancel();
  EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforeCancel AfterCancel");
  EXPECT_EQ(F("NOME")->AsString(), "Bruna");
  EXPECT_EQ(Id(), 2);
  ds.Next();
  EXPECT_EQ(Id(), 3);  // the cursor still knows where it is after a cancel
  log.Take();

  // Navigation posts a modified record and drops an unmodified edit.
  ds.Edit();
  F("SALARIO")->SetAsFloat(3500.5);
  ds.Prior();
  EXPECT_EQ(log.Take(), "BeforeEdit AfterEdit BeforePost AfterPost BeforeScroll AfterScroll");
  ds.Next();
  EXPECT_DOUBLE_EQ(F("SALARIO")->AsCurrency(), 3500.5);
}

TEST_F(DataSetTest, InsertAppendAndDelete) {
  log.Attach(ds);
  ds.Next();  // on 2
  log.Take();
  ds.Insert();
  EXPECT_EQ(ds.State(), dsInsert);
  EXPECT_TRUE(F("ID")->IsNull());
  EXPECT_FALSE(ds.IsEmpty());
  EXPECT_EQ(log.Take(), "BeforeInsert BeforeScroll OnNewRecord AfterInsert AfterScroll");
  F("ID")->SetAsInteger(10);
  ds.Post();
  EXPECT_EQ(Id(), 10);  // the new record is current
  EXPECT_EQ(WalkIds(), (QList<int>{1, 10, 2, 3, 4}));

  ds.SetRecNo(2);
  ds.Append();
  F("ID")->SetAsInteger(11);
  ds.Post();
  EXPECT_EQ(Id(), 11);
  EXPECT_EQ(WalkIds(), (QList<int>{1, 10, 2, 3, 4, 11}));

  // Cancelling an insert shows the record that was current before.
  ds.SetRecNo(3);
  ds.Insert();
  F("ID")->SetAsInteger(12);
  ds.Cancel();
  EXPECT_EQ(Id(), 2);
  EXPECT_EQ(ds.RecordCount(), 6);

  // Delete moves to the following record, or to the new last one.
  log.Take();
  ds.Delete();
  EXPECT_EQ(log.Take(), "BeforeDelete BeforeScroll AfterDelete AfterScroll");
  EXPECT_EQ(Id(), 3);
  ds.Last();
  ds.Delete();
  EXPECT_EQ(Id(), 4);
  EXPECT_EQ(WalkIds(), (QList<int>{1, 10, 3, 4}));
  while (!ds.IsEmpty()) ds.Delete();
  EXPECT_TRUE(ds.Bof() && ds.Eof());
  try {
    ds.Delete();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on an empty dataset");
  }
  // Edit on an empty dataset starts an insert, as the classic framework does.
  ds.Edit();
  EXPECT_EQ(ds.State(), dsInsert);
  ds.Cancel();
  EXPECT_TRUE(ds.IsEmpty());
}

TEST_F(DataSetTest, OnNewRecordDefaultsDoNotMarkTheRecordModified) {
  ds.OnNewRecord = [](TDataSet& d) { d.FieldByName(QStringLiteral("SALARIO"))->SetAsFloat(1.5); };
  ds.Append();
  EXPECT_DOUBLE_EQ(F("SALARIO")->AsFloat(), 1.5);
  EXPECT_FALSE(ds.Modified());
  ds.First();  // the browse check cancels an untouched new record
  EXPECT_EQ(ds.RecordCount(), 4);
}

TEST_F(DataSetTest, EditingChecksRaiseTheFixedTexts) {
  struct Case {
    const char* what;
    std::function<void(People&)> act;
    const char* message;
  };
  const Case cases[] = {
      {"write in browse", [](People& t) { t.F("NOME")->SetAsString("x"); },
       "Dataset not in edit or insert mode"},
      {"post in browse", [](People& t) { t.ds.Post(); }, "Dataset not in edit or insert mode"},
      {"required field",
       [](People& t) {
         t.ds.Append();
         t.F("NOME")->SetAsString("sem id");
         t.ds.Post();
       },
       "Field 'ID' must have a value"},
      {"required uses the display label",
       [](People& t) {
         t.F("ID")->SetDisplayLabel("Código");
         t.ds.Append();
         t.ds.Post();
       },
       "Field 'Código' must have a value"},
      {"read-only field",
       [](People& t) {
         t.F("NOME")->SetReadOnly(true);
         t.ds.Edit();
         t.F("NOME")->SetAsString("x");
       },
       "Field 'NOME' cannot be modified"},
      {"read-only dataset",
       [](People& t) {
         t.ds.SetReadOnly(true);
         t.ds.Edit();
       },
       "Cannot modify a read-only dataset"},
      {"read-only dataset delete",
       [](People& t) {
         t.ds.SetReadOnly(true);
         t.ds.Delete();
       },
       "Cannot modify a read-only dataset"},
      {"unknown field", [](People& t) { t.ds.FieldByName("NADA"); }, "Field 'NADA' not found"},
      {"bad integer text",
       [](People& t) {
         t.ds.Edit();
         t.F("ID")->SetAsString("12a");
       },
       "'12a' is not a valid integer value"},
      {"closed dataset",
       [](People& t) {
         t.ds.Close();
         t.ds.Next();
       },
       "Cannot perform this operation on a closed dataset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    People fresh;
    try {
      c.act(fresh);
      ADD_FAILURE() << "no exception";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
  }
}

TEST_F(DataSetTest, FailedPostKeepsTheEditAndValidateCanRefuse) {
  ds.Append();
  EXPECT_THROW(ds.Post(), EDatabaseError);
  EXPECT_EQ(ds.State(), dsInsert);  // nothing lost: the user can complete the record
  F("ID")->SetAsInteger(5);
  ds.Post();
  EXPECT_EQ(ds.RecordCount(), 5);

  F("SALARIO")->OnValidate = [](TField& f) {
    if (f.AsFloat() < 0) DatabaseError(QStringLiteral("negativo"));
  };
  int changes = 0;
  F("SALARIO")->OnChange = [&](TField&) { ++changes; };
  ds.Edit();
  EXPECT_THROW(F("SALARIO")->SetAsFloat(-1), EDatabaseError);
  EXPECT_DOUBLE_EQ(F("SALARIO")->AsFloat(), 0.0);  // refused value never stored
  F("SALARIO")->SetAsFloat(7);
  EXPECT_EQ(changes, 1);
  ds.Post();
}

TEST_F(DataSetTest, BeforePostAbortAndPostErrorActions) {
  ds.BeforePost = [](TDataSet&) { Abort(); };
  ds.Edit();
  F("NOME")->SetAsString(QStringLiteral("X"));
  EXPECT_THROW(ds.Post(), EAbort);
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Cancel();
  ds.BeforePost = nullptr;

  // A derived InternalPost failure reaches OnPostError, which may ask for a retry.
  struct Flaky : TListDataSet {
    int failures = 1;
    void InternalPost() override {
      if (failures-- > 0) throw EDatabaseError(QStringLiteral("disco cheio"));
      TListDataSet::InternalPost();
    }
  } flaky;
  flaky.FieldDefs().Add(QStringLiteral("A"), ftInteger);
  flaky.Open();
  QStringList seen;
  flaky.OnPostError = [&](TDataSet&, std::exception& e, TDataAction& action) {
    seen << QString::fromUtf8(e.what());
    action = daRetry;
  };
  flaky.AppendRecord({1});
  EXPECT_EQ(seen, QStringList{"disco cheio"});
  EXPECT_EQ(flaky.RecordCount(), 1);
  flaky.failures = 1;
  flaky.OnPostError = [](TDataSet&, std::exception&, TDataAction& action) { action = daAbort; };
  flaky.Edit();
  flaky.Fields()[0]->SetAsInteger(2);
  EXPECT_THROW(flaky.Post(), EAbort);
  EXPECT_EQ(flaky.State(), dsEdit);
  flaky.Cancel();
  EXPECT_EQ(flaky.Fields()[0]->AsInteger(), 1);
}

TEST_F(DataSetTest, FilterWithOnFilterRecordAndFilteredToggling) {
  ds.OnFilterRecord = [](TDataSet& d, bool& accept) {
    EXPECT_EQ(d.State(), dsFilter);
    accept = d.FieldByName(QStringLiteral("SALARIO"))->AsFloat() >= 2000;
  };
  EXPECT_EQ(WalkIds(), (QList<int>{1, 2, 3, 4}));  // not filtered yet
  ds.SetFiltered(true);
  EXPECT_EQ(Id(), 2);  // switching the filter on goes to the first visible record
  EXPECT_EQ(WalkIds(), (QList<int>{2, 3, 4}));
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Last();
  ds.Prior();
  EXPECT_EQ(ds.RecNo(), 2);
  EXPECT_FALSE(ds.Locate(QStringLiteral("ID"), 1, {}));  // hidden records are not found

  // A record edited out of the filter gives way to a visible neighbour after Post.
  ds.First();
  ds.Edit();
  F("SALARIO")->SetAsFloat(10);
  ds.Post();
  EXPECT_EQ(Id(), 3);
  EXPECT_EQ(WalkIds(), (QList<int>{3, 4}));
  ds.SetFiltered(false);
  EXPECT_EQ(WalkIds(), (QList<int>{1, 2, 3, 4}));
  ds.SetFiltered(true);
  ds.OnFilterRecord = [](TDataSet&, bool& accept) { accept = false; };
  ds.First();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof() && ds.Eof());
}

TEST_F(DataSetTest, BookmarkRoundTrip) {
  ds.SetRecNo(3);
  TBookmark mark = ds.GetBookmark();
  ASSERT_FALSE(mark.isEmpty());
  EXPECT_TRUE(ds.BookmarkValid(mark));
  ds.First();
  TBookmark first = ds.GetBookmark();
  EXPECT_LT(ds.CompareBookmarks(first, mark), 0);
  EXPECT_GT(ds.CompareBookmarks(mark, first), 0);
  EXPECT_EQ(ds.CompareBookmarks(mark, mark), 0);
  EXPECT_EQ(ds.CompareBookmarks(TBookmark(), TBookmark()), 0);
  EXPECT_LT(ds.CompareBookmarks(TBookmark(), mark), 0);
  ds.GotoBookmark(mark);
  EXPECT_EQ(Id(), 3);
  ds.Next();  // navigation continues from the bookmarked record
  EXPECT_EQ(Id(), 4);
  // A deleted record's bookmark is invalid and going there fails, leaving the cursor.
  ds.GotoBookmark(mark);
  ds.Delete();
  EXPECT_FALSE(ds.BookmarkValid(mark));
  EXPECT_EQ(Id(), 4);
  try {
    ds.GotoBookmark(mark);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Record not found");
  }
  EXPECT_EQ(Id(), 4);
  ds.Prior();
  EXPECT_EQ(Id(), 2);
  ds.FreeBookmark(mark);
  EXPECT_TRUE(mark.isEmpty());
  ds.Append();
  EXPECT_TRUE(ds.GetBookmark().isEmpty());  // a record not yet stored has none
  ds.Cancel();
}

TEST_F(DataSetTest, LocateWithOptions) {
  struct Case {
    const char* fields;
    QVariant values;
    TLocateOptions options;
    int expectedId;  // 0: not found
  };
  const Case cases[] = {
      {"NOME", "Carla", {}, 3},
      {"NOME", "carla", {}, 0},
      {"NOME", "carla", loCaseInsensitive, 3},
      {"NOME", "Ca", {}, 0},
      {"NOME", "Ca", loPartialKey, 3},
      {"NOME", "A", loPartialKey, 1},
      {"NOME", "a", loPartialKey, 4},
      {"NOME", "a", loPartialKey | loCaseInsensitive, 1},
      {"ID", 4, {}, 4},
      {"ID", "2", {}, 2},
      {"ID", "x", {}, 0},
      {"SALARIO", 3000, {}, 3},
      {"ID;NOME", QVariantList{2, "Bruno"}, {}, 2},
      {"ID;NOME", QVariantList{2, "Ana"}, {}, 0},
      {"NOME", QVariant(), {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((QString::fromLatin1(c.fields) + " " + c.values.toString()).toStdString());
    ds.SetRecNo(2);
    const bool found = ds.Locate(QLatin1String(c.fields), c.values, c.options);
    EXPECT_EQ(found, c.expectedId != 0);
    EXPECT_EQ(Id(), found ? c.expectedId : 2);  // a failed locate leaves the cursor
    ds.Next();
    EXPECT_EQ(Id(), found ? std::min(c.expectedId + 1, 4) : 3);
  }
  EXPECT_THROW(ds.Locate(QStringLiteral("NADA"), 1, {}), EDatabaseError);
}

TEST_F(DataSetTest, LookupDoesNotMoveTheCursor) {
  ds.SetRecNo(2);
  log.Attach(ds);
  EXPECT_EQ(ds.Lookup(QStringLiteral("ID"), 3, QStringLiteral("NOME")).toString(), "Carla");
  EXPECT_EQ(ds.Lookup(QStringLiteral("NOME"), "abel", QStringLiteral("ID;SALARIO")),
            QVariant(QVariantList{4, 4000.0}));
  EXPECT_FALSE(ds.Lookup(QStringLiteral("ID"), 99, QStringLiteral("NOME")).isValid());
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(Id(), 2);
  ds.Next();
  EXPECT_EQ(Id(), 3);
}

TEST(DataSetFieldsTest, CalculatedAndLookupFields) {
  TListDataSet cities;
  cities.FieldDefs().Add(QStringLiteral("COD"), ftString, 5);
  cities.FieldDefs().Add(QStringLiteral("NOME"), ftString, 30);
  cities.Open();
  cities.AppendRecord({"SP", "São Paulo"});
  cities.AppendRecord({"RJ", "Rio de Janeiro"});

  TListDataSet people;
  people.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
  people.FieldDefs().Add(QStringLiteral("CIDADE"), ftString, 5);
  people.FieldDefs().Add(QStringLiteral("HORAS"), ftInteger);
  for (const char* n : {"NOME", "CIDADE", "HORAS"})
    people.CreateField(people.FieldDefs().Find(QLatin1String(n))->DataType(), QLatin1String(n),
                       people.FieldDefs().Find(QLatin1String(n))->Size());
  TField* cityName = people.CreateField(ftString, QStringLiteral("NOMECIDADE"), 30, fkLookup);
  cityName->SetLookupDataSet(&cities);
  cityName->SetKeyFields(QStringLiteral("CIDADE"));
  cityName->SetLookupKeyFields(QStringLiteral("COD"));
  cityName->SetLookupResultField(QStringLiteral("NOME"));
  TField* minutes = people.CreateField(ftInteger, QStringLiteral("MINUTOS"), 0, fkCalculated);
  int calcRuns = 0;
  people.OnCalcFields = [&](TDataSet& d) {
    ++calcRuns;
    EXPECT_EQ(d.State(), dsCalcFields);
    // The lookup is resolved before OnCalcFields runs.
    EXPECT_EQ(d.FieldByName(QStringLiteral("NOMECIDADE"))->IsNull(),
              d.FieldByName(QStringLiteral("CIDADE"))->AsString() == "XX" ||
                  d.FieldByName(QStringLiteral("CIDADE"))->IsNull());
    if (!d.FieldByName(QStringLiteral("HORAS"))->IsNull())
      d.FieldByName(QStringLiteral("MINUTOS"))
          ->SetAsInteger(60 * d.FieldByName(QStringLiteral("HORAS"))->AsInteger());
    EXPECT_THROW(d.FieldByName(QStringLiteral("HORAS"))->SetAsInteger(1), EDatabaseError);
  };
  people.Open();
  EXPECT_FALSE(people.DefaultFields());
  people.AppendRecord({"Ana", "RJ", 2});
  people.AppendRecord({"Rui", "XX", 1});
  people.First();
  EXPECT_EQ(cityName->AsString(), "Rio de Janeiro");
  EXPECT_EQ(minutes->AsInteger(), 120);
  EXPECT_THROW(minutes->SetAsInteger(5), EDatabaseError);  // browse: not editable
  people.Next();
  EXPECT_TRUE(cityName->IsNull());
  EXPECT_EQ(minutes->AsInteger(), 60);

  // Changing a key field while editing recomputes both at once.
  people.Edit();
  people.FieldByName(QStringLiteral("CIDADE"))->SetAsString(QStringLiteral("SP"));
  people.FieldByName(QStringLiteral("HORAS"))->SetAsInteger(3);
  EXPECT_EQ(cityName->AsString(), "São Paulo");
  EXPECT_EQ(minutes->AsInteger(), 180);
  people.Cancel();
  EXPECT_TRUE(cityName->IsNull());
  EXPECT_EQ(minutes->AsInteger(), 60);
  EXPECT_GT(calcRuns, 0);
  EXPECT_EQ(cities.RecNo(), 2);  // the lookup dataset's current record stays
}

TEST(DataSetFieldsTest, IncompleteLookupDefinitionFailsOpen) {
  TListDataSet ds;
  ds.FieldDefs().Add(QStringLiteral("A"), ftInteger);
  ds.CreateField(ftString, QStringLiteral("L"), 10, fkLookup);
  try {
    ds.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Lookup information for field 'L' is incomplete");
  }
  EXPECT_FALSE(ds.Active());
}

TEST_F(DataSetTest, FieldValuesAndClearFields) {
  ds.SetRecNo(2);
  EXPECT_EQ(ds.FieldValues(QStringLiteral("ID;NOME")), QVariant(QVariantList{2, "Bruno"}));
  ds.Edit();
  ds.SetFieldValues(QStringLiteral("NOME;SALARIO"), QVariantList{"Beto", 5.5});
  EXPECT_EQ(F("NOME")->AsString(), "Beto");
  ds.ClearFields();
  EXPECT_TRUE(F("NOME")->IsNull());
  ds.Cancel();
  EXPECT_EQ(F("NOME")->AsString(), "Bruno");
}

TEST_F(DataSetTest, RefreshKeepsTheRecord) {
  ds.SetRecNo(3);
  ds.Refresh();
  EXPECT_EQ(Id(), 3);
}

}  // namespace

namespace {

TEST_F(DataSetTest, PeekRecordReadsNeighboursWithoutMoving) {
  ds.SetRecNo(2);
  log.Attach(ds);
  QStringList seen;
  auto readName = [&](TDataSet& d) {
    seen << QStringLiteral("%1:%2").arg(d.RecNo()).arg(
        d.FieldByName(QStringLiteral("NOME"))->AsString());
    EXPECT_THROW(d.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("x")),
                 EDatabaseError);
  };
  for (int distance : {-1, 0, 1, 2, 3, -2})
    EXPECT_EQ(ds.PeekRecord(distance, readName), distance <= 2 && distance >= -1);
  EXPECT_EQ(seen, (QStringList{"1:Ana", "2:Bruno", "3:Carla", "4:abel"}));
  EXPECT_EQ(log.Take(), "");
  EXPECT_EQ(Id(), 2);
  ds.Next();
  EXPECT_EQ(Id(), 3);
  // While editing, neighbours can be read and the edit is kept.
  ds.Edit();
  F("NOME")->SetAsString(QStringLiteral("Carol"));
  seen.clear();
  EXPECT_TRUE(ds.PeekRecord(-1, readName));
  EXPECT_EQ(seen, QStringList{"2:Bruno"});
  EXPECT_EQ(F("NOME")->AsString(), "Carol");
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Post();
  ds.Append();
  EXPECT_FALSE(ds.PeekRecord(-1, readName));
  ds.Cancel();
}

}  // namespace

// --- the derived-dataset protocol ------------------------------------------------------

namespace {

// A table with the keyed search and master link a derived dataset builds on the base:
// SetKey collects key values in its own buffer (dsSetKey), GotoKey repositions the cursor
// and resynchronises, and a link follows a master's scrolling by the same distance.
class KeyedTable : public TListDataSet {
 public:
  ~KeyedTable() override { Close(); }
  void SetKey() {
    CheckBrowseMode();
    if (!keyBuffer_) keyBuffer_ = AllocRecordBuffer();
    InternalInitRecord(keyBuffer_);
    SetState(dsSetKey);
  }
  bool GotoKey(const QString& keyField) {
    const QVariant key = FieldByName(keyField)->Value();  // read from the key buffer
    CheckBrowseMode();                                    // leaves dsSetKey
    TBookmark target;
    // Walk quietly to find the row, then move there with the repositioning recipe.
    for (int d = 1 - RecNo();
         PeekRecord(d,
                    [&](TDataSet& ds) {
                      if (target.isEmpty() && ds.FieldByName(keyField)->Value() == key)
                        target = ds.GetBookmark();
                    });
         ++d) {
    }
    if (target.isEmpty()) return false;
    DoBeforeScroll();
    InternalGotoBookmark(target);
    Resync({});
    DoAfterScroll();
    return true;
  }
  // Follows a master without key fields: moves as far as the master moved.
  struct FollowLink : TDataLink {
    KeyedTable* detail = nullptr;
    void DataSetScrolled(int distance) override { detail->MoveBy(distance); }
  } link;

 protected:
  TRecordBuffer GetActiveRecordBuffer() override {
    return State() == dsSetKey ? keyBuffer_ : TListDataSet::GetActiveRecordBuffer();
  }
  void InternalClose() override {
    if (keyBuffer_) FreeRecordBuffer(keyBuffer_);
    TListDataSet::InternalClose();
  }

 private:
  TRecordBuffer keyBuffer_ = nullptr;
};

TEST(DataSetProtocolTest, SetKeyStateAndRepositioningRecipe) {
  KeyedTable t;
  t.FieldDefs().Add(QStringLiteral("COD"), ftString, 5);
  t.Open();
  for (const char* c : {"A", "B", "C", "D", "E"}) t.AppendRecord({c});
  t.First();
  t.FieldByName(QStringLiteral("COD"))->SetReadOnly(true);  // key values may still be set
  QStringList events;
  t.AfterScroll = [&](TDataSet& d) { events << d.FieldByName(QStringLiteral("COD"))->AsString(); };
  t.SetKey();
  EXPECT_EQ(t.State(), dsSetKey);
  t.FieldByName(QStringLiteral("COD"))->SetAsString(QStringLiteral("D"));
  EXPECT_FALSE(t.Modified());
  EXPECT_TRUE(t.GotoKey(QStringLiteral("COD")));
  EXPECT_EQ(t.State(), dsBrowse);
  EXPECT_EQ(t.RecNo(), 4);
  EXPECT_EQ(events, QStringList{"D"});
  t.Next();  // the base continues from where the derived cursor put it
  EXPECT_EQ(t.FieldByName(QStringLiteral("COD"))->AsString(), "E");
  t.SetKey();
  t.FieldByName(QStringLiteral("COD"))->SetAsString(QStringLiteral("Z"));
  EXPECT_FALSE(t.GotoKey(QStringLiteral("COD")));
  EXPECT_EQ(t.FieldByName(QStringLiteral("COD"))->AsString(), "E");
  t.SetKey();
  t.Cancel();
  EXPECT_EQ(t.State(), dsBrowse);
}

TEST(DataSetProtocolTest, DetailFollowsMasterScrollDistance) {
  KeyedTable master, detail;
  for (KeyedTable* t : {&master, &detail}) {
    t->FieldDefs().Add(QStringLiteral("N"), ftInteger);
    t->Open();
    for (int i = 1; i <= 6; ++i) t->AppendRecord({i * (t == &master ? 1 : 10)});
    t->First();
  }
  TDataSource masterSource(&master);
  detail.link.detail = &detail;
  detail.link.SetDataSource(&masterSource);
  master.MoveBy(3);
  EXPECT_EQ(detail.FieldByName(QStringLiteral("N"))->AsInteger(), 40);
  master.Prior();
  EXPECT_EQ(detail.FieldByName(QStringLiteral("N"))->AsInteger(), 30);
  detail.link.SetDataSource(nullptr);
}

}  // namespace

namespace {

TEST(DataSetFilterTest, FilterOnACalculatedFieldCountsAsNavigationSees) {
  TListDataSet ds;
  ds.FieldDefs().Add(QStringLiteral("N"), ftInteger);
  ds.CreateField(ftBoolean, QStringLiteral("PAR"), 0, fkCalculated);
  ds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName(QStringLiteral("PAR"))
        ->SetAsBoolean(d.FieldByName(QStringLiteral("N"))->AsInteger() % 2 == 0);
  };
  ds.Open();
  for (int i = 1; i <= 7; ++i) ds.AppendRecord({i});
  ds.OnFilterRecord = [](TDataSet& d, bool& accept) {
    accept = d.FieldByName(QStringLiteral("PAR"))->AsBoolean();
  };
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 3);
  ds.Last();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("N"))->AsInteger(), 6);
  EXPECT_EQ(ds.RecNo(), 3);
  int peekedRecNo = 0;
  EXPECT_TRUE(ds.PeekRecord(-1, [&](TDataSet& d) { peekedRecNo = d.RecNo(); }));
  EXPECT_EQ(peekedRecNo, 2);
  ds.Prior();  // counting left the cursor where navigation expects it
  EXPECT_EQ(ds.FieldByName(QStringLiteral("N"))->AsInteger(), 4);
}

// The scope guard nests with other disabling and gives the controls back when left by an
// exception.
TEST_F(DataSetTest, ControlsDisabledForAScope) {
  {
    TControlsDisabled outer(ds);
    {
      TControlsDisabled inner(ds);
      EXPECT_TRUE(ds.ControlsDisabled());
    }
    EXPECT_TRUE(ds.ControlsDisabled());
  }
  EXPECT_FALSE(ds.ControlsDisabled());
  try {
    TControlsDisabled guard(ds);
    throw std::runtime_error("falha");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(ds.ControlsDisabled());
}

}  // namespace
