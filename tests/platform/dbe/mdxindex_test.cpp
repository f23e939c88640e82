#include "platform/dbe/mdxindex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <set>

#include "dbfengine/dbfexpr.h"
#include "platform/dbe/dbeerrors.h"

namespace dbe {
namespace {

using dbfengine::TExprFieldInfo;
using dbfengine::TExprValue;

struct Row {
  std::string nome;
  double valor;
  double data;  // day number
};

// A table in memory: what the driver needs of the table and of its fields.
class FakeTable : public dbfengine::TXdIndexTable, public dbfengine::TExprFieldSource {
 public:
  std::vector<Row> rows;
  int cur = 1;
  dbfengine::TXdDBFIndexDefs* defs = nullptr;

  bool IndexTableActive() const override { return true; }
  int IndexTableRecNo() override { return cur; }
  void IndexTableSetRecNo(int recNo) override { cur = recNo; }
  void IndexTableFirst() override { cur = 1; }
  int IndexTableRecordCount() override { return int(rows.size()); }
  dbfengine::TXdDBFIndexDefs* IndexTableDefs() override { return defs; }

  bool FindField(const std::string& name, TExprFieldInfo& info) const override {
    if (name == "NOME")
      info = {0, ftString, 10, 0};
    else if (name == "VALOR")
      info = {1, ftFloat, 12, 2};
    else if (name == "DATA")
      info = {2, ftDate, 8, 0};
    else
      return false;
    return true;
  }
  TExprValue FieldValue(int index, bool) override {
    if (rows.empty()) return TExprValue::MakeNull();
    const Row& r = rows[cur - 1];
    if (index == 0) {
      std::string s = r.nome;
      s.resize(10, ' ');
      return TExprValue::MakeString(s);
    }
    if (index == 1) return TExprValue::MakeFloat(r.valor);
    return TExprValue::MakeTemporal(dbfengine::TExprValueType::Date, r.data);
  }
};

class MdxIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i)
      table.rows.push_back({"N" + std::to_string(rng() % 900),
                            double(int(rng() % 100000) - 50000) / 100, 40000.0 + rng() % 500});
    table.defs = &defs;
    bag = &defs.Add();
    bag->SetIndexFileName(dir.filePath("T.MDX"));
  }
  TXdMDXIndex& AddIndex(const char* name, const char* expr, const char* forExpr = "",
                        bool unique = false, bool desc = false) {
    dbfengine::TXdDBFOrder& o = bag->Orders().Add();
    o.Name = name;
    o.KeyExpresion = expr;
    o.ForExpresion = forExpr;
    o.Unique = unique;
    o.Desc = desc;
    auto& ix = static_cast<TXdMDXIndex&>(indexes.Add());
    ix.SetName(name);
    ix.SetIndexFileName(bag->IndexFileName());
    ix.SetFieldSource(&table);
    return ix;
  }
  // Record numbers in the index's order.
  static std::vector<int> Walk(TXdMDXIndex& ix) {
    std::vector<int> recs;
    for (auto r = ix.FirstKey(); r == dbfengine::grOK; r = ix.NextKey())
      recs.push_back(int(ix.GetCurrentRec()));
    return recs;
  }
  template <class Less>
  std::vector<int> Expected(Less less, std::function<bool(const Row&)> keep = {}) {
    std::vector<int> recs;
    for (int i = 1; i <= int(table.rows.size()); ++i)
      if (!keep || keep(table.rows[i - 1])) recs.push_back(i);
    std::stable_sort(recs.begin(), recs.end(),
                     [&](int a, int b) { return less(table.rows[a - 1], table.rows[b - 1]); });
    return recs;
  }

  QTemporaryDir dir;
  FakeTable table;
  dbfengine::TIndexes indexes{&table, "TXdMDXIndex", MakeMdxIndexFactory()};
  dbfengine::TXdDBFIndexDefs defs{&indexes, "TXdMDXBag", MakeMdxBagFactory()};
  dbfengine::TXdDBFIndexBag* bag = nullptr;
};

TEST_F(MdxIndexTest, TagsFromOrdersBuildInKeyOrderPerType) {
  auto& byName = AddIndex("TNOME", "NOME");
  auto& byValue = AddIndex("TVALOR", "VALOR", "", false, true);
  auto& byDate = AddIndex("TDATA", "DATA", "VALOR > 0");
  EXPECT_EQ(indexes.IndexKind(), 3);
  for (auto* ix : {&byName, &byValue, &byDate}) ASSERT_TRUE(ix->Open());
  EXPECT_EQ(byName.Tag()->KeyType(), 'C');
  EXPECT_EQ(byName.Tag()->KeyLength(), 10);
  EXPECT_EQ(byValue.Tag()->KeyType(), 'N');
  EXPECT_EQ(byDate.Tag()->KeyType(), 'D');
  EXPECT_TRUE(byValue.IsDescIndex());
  EXPECT_TRUE(byDate.IsForIndex());
  auto keyOf = [](const Row& r) {
    std::string s = r.nome;
    s.resize(10, ' ');
    return s;
  };
  EXPECT_EQ(Walk(byName),
            Expected([&](const Row& a, const Row& b) { return keyOf(a) < keyOf(b); }));
  EXPECT_EQ(Walk(byValue), Expected([](const Row& a, const Row& b) { return a.valor > b.valor; }));
  EXPECT_EQ(Walk(byDate), Expected([](const Row& a, const Row& b) { return a.data < b.data; },
                                   [](const Row& r) { return r.valor > 0; }));
  // All three tags live in one file, and come back from it.
  indexes.CloseAll();
  ASSERT_EQ(bag->Orders().Count(), 3);
  static_cast<TXdMDXBag*>(bag)->Close();
  ASSERT_TRUE(byDate.Open());
  EXPECT_EQ(static_cast<TXdMDXBag*>(bag)->File()->TagCount(), 3);
  EXPECT_EQ(Walk(byDate).size(), Expected([](const Row&, const Row&) { return false; },
                                          [](const Row& r) { return r.valor > 0; })
                                     .size());
}

TEST_F(MdxIndexTest, EverySorterClassBuildsTheSameTag) {
  auto& byValue = AddIndex("TVALOR", "VALOR", "", false, true);
  auto& unique = AddIndex("TUNICO", "NOME", "", true);
  auto& byDate = AddIndex("TDATA", "DATA");
  for (auto* ix : {&byValue, &unique, &byDate}) ASSERT_TRUE(ix->Open());
  const std::vector<int> expected = Walk(byValue), firsts = Walk(unique), dates = Walk(byDate);
  // The unique tag holds the first record of every name.
  std::set<std::string> names;
  for (const Row& r : table.rows) names.insert(r.nome);
  ASSERT_EQ(firsts.size(), names.size());
  for (int rec : firsts)
    for (int i = 1; i < rec; ++i) ASSERT_NE(table.rows[i - 1].nome, table.rows[rec - 1].nome);
  using dbfengine::TXdSorterClass;
  for (TXdSorterClass cls : {TXdSorterClass::QuickSorter, TXdSorterClass::BinaryTreeSorter,
                             TXdSorterClass::RedBlackTreeSorter, TXdSorterClass::AVLTreeSorter,
                             TXdSorterClass::TrieTreeSorter, TXdSorterClass::MergeSorter,
                             TXdSorterClass::Merge4PathSorter, TXdSorterClass::Merge8PathSorter}) {
    SCOPED_TRACE(int(cls));
    for (auto* ix : {&byValue, &unique, &byDate}) {
      ix->OuterSorterProperties().TmpPath = dir.path();
      ix->CreateIndexUsingSorter(cls, false);
    }
    EXPECT_EQ(Walk(byValue), expected);
    EXPECT_EQ(Walk(unique), firsts);
    EXPECT_EQ(Walk(byDate), dates);
  }
  // No work file is left behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"T.MDX"});
}

TEST_F(MdxIndexTest, KeyUpkeepOnAppendPostAndDeleteAndSearches) {
  auto& ix = AddIndex("TNOME", "NOME");
  ASSERT_TRUE(ix.Open());
  // append
  table.rows.push_back({"AAA", 1, 40000});
  table.cur = int(table.rows.size());
  std::string key;
  ix.EvaluteKey(key);
  ASSERT_TRUE(ix.FLock());
  ix.StartUpdate(false);
  ix.AddKey(key, table.cur);
  ix.Flush();
  ix.FUnLock();
  EXPECT_EQ(ix.FindKey(ix.KeyOfText("AAA"), false, false, 0), table.cur);
  // post: the key moves
  const std::string old = key;
  table.rows.back().nome = "ZZZ";
  ix.EvaluteKey(key);
  ix.DeleteKey(old, table.cur);
  ix.AddKey(key, table.cur);
  EXPECT_EQ(ix.FindKey(ix.KeyOfText("AAA"), false, false, 0), 0);
  EXPECT_EQ(ix.FindKey("ZZ", true, false, 0), table.cur);
  ASSERT_EQ(ix.LastKey(), dbfengine::grOK);
  EXPECT_EQ(int(ix.GetCurrentRec()), table.cur);
  // nearest key
  EXPECT_TRUE(ix.Seek("N0", true, true));
  EXPECT_FALSE(ix.Seek(ix.KeyOfText("N0"), false));
  EXPECT_TRUE(ix.Seek(ix.KeyOfText("N0"), true));
  // delete
  ix.DeleteKey(key, table.cur);
  EXPECT_EQ(ix.FindKey("ZZ", true, false, 0), 0);
  EXPECT_EQ(Walk(ix).size(), table.rows.size() - 1);
}

TEST_F(MdxIndexTest, MissingOrDamagedFileIsADamagedIndex) {
  auto& ix = AddIndex("TNOME", "NOME");
  ASSERT_TRUE(ix.Open());
  indexes.CloseAll();
  static_cast<TXdMDXBag*>(bag)->Close();
  {
    QFile f(bag->IndexFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(1000);
  }
  try {
    ix.Open();
    FAIL();
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex);
  }
  // No order and no file: opening a tag of a missing file reports the damage too.
  QFile::remove(bag->IndexFileName());
  auto& other = static_cast<TXdMDXIndex&>(indexes.Add());
  other.SetName("OUTRO");
  other.SetIndexFileName(dir.filePath("X.MDX"));
  try {
    other.Open();
    FAIL();
  } catch (const EDbeError& e) {
    EXPECT_EQ(e.kind(), TDbeErrorKind::DamagedIndex);
  }
}

TEST(MdxHelpers, FileNamesAndProductionFlag) {
  EXPECT_EQ(MdxFileNameFor("/d/CGLA03.DBF"), "/d/CGLA03.MDX");
  EXPECT_EQ(MdxFileNameFor("/d/cgla03.dbf"), "/d/cgla03.mdx");
  EXPECT_EQ(MdxFileNameFor("GECE"), "GECE.MDX");
  QTemporaryDir dir;
  const QString t = dir.filePath("T.DBF");
  QFile f(t);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(64, '\0'));
  f.close();
  EXPECT_FALSE(ProductionIndexFlag(t));
  ASSERT_TRUE(SetProductionIndexFlag(t, true));
  EXPECT_TRUE(ProductionIndexFlag(t));
  ASSERT_TRUE(SetProductionIndexFlag(t, false));
  EXPECT_FALSE(ProductionIndexFlag(t));
  EXPECT_FALSE(SetProductionIndexFlag(dir.filePath("none.dbf"), true));
}

}  // namespace
}  // namespace dbe
