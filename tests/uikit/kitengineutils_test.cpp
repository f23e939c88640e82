#include "uikit/kitengineutils.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/kitdbutils.h"

namespace {

// An engine table: CODIGO and NOME each with a tag of its own, and an expression tag.
class EngineLocateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t.SetDatabaseName(dir.path());
    t.SetTableName("CADA");
    t.DBFFieldDefs().Add("CODIGO", 'N', 6);
    t.DBFFieldDefs().Add("NOME", 'C', 20);
    t.IndexDefs().Add("CODIGO", "CODIGO");
    t.IndexDefs().Add("NOME", "NOME");
    t.IndexDefs().Add("NOMEUP", "UPPER(NOME)");
    t.CreateTable();
    t.Open();
    const struct {
      int codigo;
      const char* nome;
    } rows[] = {{305, "Clientes"}, {10, "Caixa"}, {40, "Bancos"}, {20, "caixa geral"}, {30, "Agua"}};
    for (const auto& r : rows) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsInteger(r.codigo);
      t.FieldByName("NOME")->SetAsString(r.nome);
      t.Post();
    }
    t.SetIndexName("CODIGO");
  }
  int Codigo() { return t.FieldByName("CODIGO")->AsInteger(); }
  QTemporaryDir dir;
  dbe::TTable t;
};

// Tells which search ran.
class WatchedLocate : public TDBLocate {
 public:
  bool byKey = false, byFilter = false;

 protected:
  bool LocateByKey() override {
    byKey = true;
    return TDBLocate::LocateByKey();
  }
  bool LocateByFilter() override {
    byFilter = true;
    return TDBLocate::LocateByFilter();
  }
};

// Only the walk from the first record.
class ScanOnlyLocate : public TLocateObject {
 protected:
  bool FilterSearchPossible() override { return false; }
};

}  // namespace

// A clone stands on its source's record in its source's order and filter; reset, it has no
// order nor filter and starts at the first record; read-only, it refuses changes.
TEST_F(EngineLocateTest, CloneTakesTheCursorOfItsSource) {
  t.SetFilter("CODIGO > 15");
  t.SetFiltered(true);
  t.First();
  t.Next();  // 30 after 20
  ASSERT_EQ(Codigo(), 30);
  TCloneTable clone;
  clone.SetReadOnly(true);
  clone.TakeCursorOf(t, false);
  EXPECT_EQ(clone.IndexName(), "CODIGO");
  EXPECT_TRUE(clone.Filtered());
  EXPECT_EQ(clone.FieldByName("CODIGO")->AsInteger(), 30);
  clone.Next();
  EXPECT_EQ(clone.FieldByName("CODIGO")->AsInteger(), 40);
  EXPECT_EQ(Codigo(), 30);  // the source did not move
  EXPECT_THROW(clone.Edit(), EDatabaseError);
  EXPECT_THROW(clone.SetReadOnly(false), EDatabaseError);

  clone.TakeCursorOf(t, true);
  EXPECT_EQ(clone.IndexName(), "");
  EXPECT_FALSE(clone.Filtered());
  EXPECT_EQ(clone.RecNo(), 1);

  TCloneDbDataset data;
  data.TakeCursorOf(t, false);
  EXPECT_EQ(data.IndexName(), "");
  EXPECT_EQ(data.RecNo(), t.RecNo());
  // A closed source leaves the clone closed.
  t.Close();
  data.TakeCursorOf(t, false);
  EXPECT_FALSE(data.Active());
}

// A case-sensitive search of a field with its own tag is a key search, on the table's own order
// or on a clone of its cursor, and lands where the walk lands; the table keeps its order.
// Case-insensitive searches and the start of a number are no key searches.
TEST_F(EngineLocateTest, KeySearchFindsWhatTheWalkFinds) {
  const struct {
    const char* index;
    const char* field;
    const char* value;
    bool exact, caseSensitive;
    bool key;
    int found;  // CODIGO, 0: not found
  } cases[] = {
      {"CODIGO", "NOME", "Bancos", true, true, true, 40},
      {"CODIGO", "NOME", "Bancos", true, false, false, 40},
      {"CODIGO", "NOME", "bancos", true, true, true, 0},
      {"CODIGO", "NOME", "Cai", false, true, true, 10},
      {"CODIGO", "NOME", "cai", false, true, true, 20},
      {"CODIGO", "NOME", "cai", false, false, false, 10},
      {"CODIGO", "NOME", "Caixa g", true, true, true, 0},
      {"CODIGO", "NOME", "Zz", false, true, true, 0},
      {"NOME", "NOME", "Cl", false, true, true, 305},
      {"NOME", "CODIGO", "40", true, false, true, 40},
      {"CODIGO", "CODIGO", "20", true, false, true, 20},
      {"CODIGO", "CODIGO", "21", true, false, true, 0},
      {"CODIGO", "CODIGO", "4", false, false, false, 40},  // the start of the shown number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.index) + ": " + c.field + "=" + c.value);
    t.SetIndexName(c.index);
    t.Last();  // a start that matches none of the keys
    const int start = Codigo();
    WatchedLocate locate;
    locate.SetDataSet(&t);
    EXPECT_EQ(locate.Locate(c.field, c.value, c.exact, c.caseSensitive), c.found != 0);
    EXPECT_EQ(locate.byKey, c.key);
    EXPECT_EQ(Codigo(), c.found ? c.found : start);
    EXPECT_EQ(t.IndexName(), c.index);
    EXPECT_FALSE(t.ControlsDisabled());

    t.Last();
    ScanOnlyLocate scan;
    scan.SetDataSet(&t);
    EXPECT_EQ(scan.Locate(c.field, c.value, c.exact, c.caseSensitive), c.found != 0);
    EXPECT_EQ(Codigo(), c.found ? c.found : start);
  }
}

// An exclusive table allows no second handle: only a search in its own order is a key search,
// the rest walk it, with the same answers.
TEST_F(EngineLocateTest, ExclusiveTableIsSearchedWithoutClone) {
  t.Close();
  t.SetExclusive(true);
  t.Open();
  t.SetIndexName("CODIGO");
  t.Last();
  WatchedLocate byName;
  byName.SetDataSet(&t);
  EXPECT_TRUE(byName.Locate("NOME", "Cai", false, true));
  EXPECT_FALSE(byName.byKey);
  EXPECT_EQ(Codigo(), 10);
  WatchedLocate byCode;
  byCode.SetDataSet(&t);
  EXPECT_TRUE(byCode.Locate("CODIGO", "30", false, false));
  EXPECT_EQ(Codigo(), 30);
  EXPECT_TRUE(byCode.Locate("CODIGO", "40", true, false));
  EXPECT_TRUE(byCode.byKey);
  EXPECT_EQ(Codigo(), 40);
}
