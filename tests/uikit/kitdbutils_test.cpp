#include "uikit/kitdbutils.h"

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/apputils.h"
#include "uikit/kitmemds.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

namespace {

class ScanLocateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.SetName("mdColunas");
    ds.FieldDefs().Add("nome", ftString, 20);
    ds.FieldDefs().Add("inicio", ftInteger);
    ds.FieldDefs().Add("data", ftDate);
    ds.Open();
    ds.AppendRecord({"ABC", 1, QDate(2024, 1, 31)});
    ds.AppendRecord({"Conta", 5, QVariant()});
    ds.AppendRecord({"Valor", 9, QDate(2024, 3, 1)});
    ds.SetRecNo(2);
    ds.BeforeScroll = [this](TDataSet&) { ++scrolls; };
  }
  QString Nome() { return ds.FieldByName("nome")->AsString(); }
  TKitMemoryData ds;
  int scrolls = 0;
};

}  // namespace

TEST_F(ScanLocateTest, MatchingCurrentRecordDoesNotMove) {
  EXPECT_TRUE(ScanLocate(ds, "nome", "Conta", {}));
  EXPECT_EQ(scrolls, 0);
  EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(ScanLocateTest, NothingFoundStaysWhereItStarted) {
  EXPECT_FALSE(ScanLocate(ds, "nome", "Zzz", {}));
  EXPECT_EQ(Nome(), "Conta");
  EXPECT_FALSE(ds.ControlsDisabled());
  EXPECT_THROW(ScanLocate(ds, "semcampo", 1, {}), EDatabaseError);
}

TEST_F(ScanLocateTest, KeysAndOptionsTable) {
  const struct {
    const char* fields;
    QVariant values;
    TLocateOptions options;
    const char* found;  // nullptr: not found
  } cases[] = {
      {"nome", "AB", loPartialKey, "ABC"},
      {"nome", "AB", {}, nullptr},
      {"nome", "abc", {}, nullptr},
      {"nome", "abc", loCaseInsensitive, "ABC"},
      {"nome", "va", loCaseInsensitive | loPartialKey, "Valor"},
      {"inicio", 9, {}, "Valor"},
      {"inicio", "9", {}, "Valor"},     // converted to the field's type
      {"inicio", "nove", {}, nullptr},  // no value of that type
      {"data", QDate(2024, 1, 31), {}, "ABC"},
      {"data", QVariant(), {}, nullptr},  // a null field matches nothing
      {"nome;inicio", QVariantList{"Valor", 9}, {}, "Valor"},
      {"nome;inicio", QVariantList{"Valor", 1}, {}, nullptr},
      {"nome;inicio", QVariantList{"Valor"}, {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("%1 = %2").arg(c.fields, c.values.toString()).toStdString());
    ds.SetRecNo(2);
    EXPECT_EQ(ScanLocate(ds, c.fields, c.values, c.options), c.found != nullptr);
    EXPECT_EQ(Nome(), c.found ? c.found : "Conta");
  }
}

TEST(KitDbUtils, EmptyOrClosed) {
  TKitMemoryData ds;
  ds.FieldDefs().Add("x", ftInteger);
  EXPECT_TRUE(DataSetIsEmptyOrClosed(ds));
  ds.Open();
  EXPECT_TRUE(DataSetIsEmptyOrClosed(ds));
  ds.AppendRecord({1});
  EXPECT_FALSE(DataSetIsEmptyOrClosed(ds));
  try {
    RaiseDatabaseError("Valor inválido");
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Valor inválido");
  }
}

TEST(KitDbUtils, FieldLayoutRoundTripAndBadEntries) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TKitIniFile ini(dir.filePath("layout.ini"));
  TKitMemoryData ds;
  ds.SetName("md");
  for (const char* n : {"a", "b", "c", "d"}) ds.FieldDefs().Add(n, ftString, 10);
  ds.Open();
  auto order = [&] {
    QString s;
    for (TField* f : ds.Fields()) s += f->FieldName();
    return s;
  };
  ds.FieldByName("d")->SetIndex(0);
  ds.FieldByName("b")->SetDisplayWidth(33);
  ds.FieldByName("c")->SetVisible(false);
  EXPECT_EQ(DataSetLayoutSection(ds), "md");
  SaveFieldLayout(ds, &ini, "");
  EXPECT_EQ(ini.ReadString("md", "mdb", ""), "2,33,1");

  ds.Close();
  ds.Open();  // default fields again: a b c d
  RestoreFieldLayout(ds, &ini, "md", true);
  EXPECT_EQ(order(), "dabc");
  EXPECT_EQ(ds.FieldByName("b")->DisplayWidth(), 33);
  EXPECT_FALSE(ds.FieldByName("c")->Visible());

  ds.Close();
  ds.Open();
  ini.WriteString("md", "mda", "3 120");  // index 3, width 120, visibility left alone
  ini.WriteString("md", "mdb", "x,y,z");  // not numbers: nothing changes
  ini.WriteString("md", "mdc", "0,10,0");
  ini.WriteString("md", "mdd", "0,10,1");  // same index as c: c, first in order, wins
  const int widthB = ds.FieldByName("b")->DisplayWidth();
  RestoreFieldLayout(ds, &ini, "md", false);
  EXPECT_EQ(ds.FieldByName("a")->Index(), 3);
  EXPECT_EQ(ds.FieldByName("a")->DisplayWidth(), 120);
  EXPECT_EQ(ds.FieldByName("b")->DisplayWidth(), widthB);
  EXPECT_TRUE(ds.FieldByName("c")->Visible());  // not restored without RestoreVisible
  EXPECT_EQ(ds.FieldByName("c")->Index(), 0);
}

namespace {

class LocateObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add("codigo", ftInteger);
    ds.FieldDefs().Add("nome", ftString, 20);
    ds.FieldDefs().Add("valor", ftFloat);
    ds.FieldDefs().Add("ativo", ftBoolean);
    ds.Open();
    ds.AppendRecord({10, "Caixa", 1.5, true});
    ds.AppendRecord({20, "caixa geral", 2.25, false});
    ds.AppendRecord({30, "Bancos", 100.0, true});
    ds.AppendRecord({305, "Clientes", 7.0, false});
    ds.First();
  }
  int Codigo() { return ds.FieldByName("codigo")->AsInteger(); }
  TKitMemoryData ds;
};

}  // namespace

// Every search of the locate object lands where the scanning locate with the same options does.
TEST_F(LocateObjectTest, FindsTheRecordsScanLocateFinds) {
  const struct {
    const char* field;
    const char* value;
    bool exact, caseSensitive;
    int found;  // codigo, 0: not found
  } cases[] = {
      {"nome", "Bancos", true, true, 30},
      {"nome", "bancos", true, true, 0},
      {"nome", "bancos", true, false, 30},
      {"nome", "caixa", false, true, 20},
      {"nome", "Caixa", false, false, 10},
      {"nome", "Caixa g", true, false, 0},
      {"nome", "Zz", false, false, 0},
      {"codigo", "30", true, false, 30},
      {"codigo", "3", true, false, 0},
      {"codigo", "x", true, false, 0},  // a value no integer field can hold
      {"valor", "2,25", true, false, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.value);
    ds.Last();  // a start that matches none of the keys
    std::unique_ptr<TLocateObject> locate = CreateLocateObject(&ds);
    ASSERT_NE(dynamic_cast<TDBLocate*>(locate.get()), nullptr);
    EXPECT_EQ(locate->Locate(c.field, c.value, c.exact, c.caseSensitive), c.found != 0);
    EXPECT_EQ(Codigo(), c.found ? c.found : 305);
    EXPECT_FALSE(ds.ControlsDisabled());
    if (QString(c.field) == "nome") {  // text fields: the same answer as ScanLocate
      TLocateOptions options;
      if (!c.exact) options |= loPartialKey;
      if (!c.caseSensitive) options |= loCaseInsensitive;
      ds.Last();
      EXPECT_EQ(ScanLocate(ds, c.field, c.value, options), c.found != 0);
      EXPECT_EQ(Codigo(), c.found ? c.found : 305);
    }
  }
}

TEST_F(LocateObjectTest, InexactSearchOnNumbersMatchesTheShownStartAndErrorsReachTheCaller) {
  TDBLocate locate;
  locate.SetDataSet(&ds);
  EXPECT_TRUE(locate.Locate("codigo", "3", false, false));  // "30" starts with "3"
  EXPECT_EQ(Codigo(), 30);
  ds.First();
  EXPECT_TRUE(locate.Locate("ativo", "F", true, false));
  EXPECT_EQ(Codigo(), 20);
  EXPECT_THROW(locate.Locate("semcampo", "1", true, false), EDatabaseError);
  ds.Edit();
  ds.FieldByName("nome")->SetAsString("Caixa 2");
  EXPECT_TRUE(locate.Locate("nome", "Bancos", true, true));  // the edit is posted first
  ds.First();
  EXPECT_TRUE(locate.Locate("nome", "Caixa 2", true, true));
  TLocateObject none;
  EXPECT_FALSE(none.Locate("nome", "Bancos", true, true));  // no dataset
}
