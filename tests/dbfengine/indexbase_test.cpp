#include "dbfengine/indexbase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "dbfengine/dbferror.h"
#include "dbfengine/proxystream.h"
#include "dbfengine/sortertree.h"
#include "tests/dbfengine/sortertesthelpers.h"

namespace dbfengine {
namespace {

// A table of numbered records; logs every move.
struct FakeTable : TXdIndexTable {
  bool active = true;
  bool loading = false;
  bool oem = false;
  int recNo = 3;
  int count = 5;
  std::vector<int> moves;  // record numbers set, 0 for First
  TXdDBFIndexDefs* defs = nullptr;
  bool IndexTableActive() const override { return active; }
  bool IndexTableLoading() const override { return loading; }
  int IndexTableRecNo() override { return recNo; }
  void IndexTableSetRecNo(int r) override {
    recNo = r;
    moves.push_back(r);
  }
  void IndexTableFirst() override {
    recNo = 1;
    moves.push_back(0);
  }
  int IndexTableRecordCount() override { return count; }
  // OEM stand-in: ANSI 0xE9 (é) becomes OEM 0x82.
  void IndexTableTranslate(const uint8_t* s, uint8_t* d, unsigned len) override {
    for (unsigned i = 0; i < len; ++i) d[i] = (oem && s[i] == 0xE9) ? 0x82 : s[i];
  }
  TXdDBFIndexDefs* IndexTableDefs() override { return defs; }
};

// An index over the fake table: key of record r is keys[r]; only records in `members` are
// in the index (its FOR condition); sorted entries drive the stepping operations.
struct FakeIndex : TIndex {
  FakeTable* table;
  std::map<int, std::string> keys;
  std::set<int> members;
  bool open = false;
  std::vector<std::pair<std::string, int>> entries;
  int pos = -1;
  FakeIndex(TIndexes& c, FakeTable* t) : TIndex(c), table(t) {
    for (int r = 1; r <= 5; ++r) {
      keys[r] = std::string(1, char('F' - r));  // record 1 = E ... record 5 = A
      members.insert(r);
    }
  }
  void Rebuild() {
    entries.clear();
    for (int r : members) entries.emplace_back(keys[r], r);
    std::sort(entries.begin(), entries.end());
  }
  bool IsOpen() override { return open; }
  bool Open() override {
    ApplyCollation();
    open = true;
    return true;
  }
  void Close() override { open = false; }
  void EvaluteKey(std::string& key) override { key = keys[table->recNo]; }
  int FindKey(const std::string& key, bool, bool, int recNo) override {
    if (recNo && members.count(recNo) && keys[recNo] == key) return recNo;
    return 0;
  }
  TXdGetResult FirstKey() override {
    Rebuild();
    if (entries.empty()) return grEOF;
    pos = 0;
    return grOK;
  }
  TXdGetResult LastKey() override {
    Rebuild();
    if (entries.empty()) return grBOF;
    pos = int(entries.size()) - 1;
    return grOK;
  }
  TXdGetResult NextKey() override {
    if (pos + 1 >= int(entries.size())) return grEOF;
    ++pos;
    return grOK;
  }
  TXdGetResult PriorKey() override {
    if (pos <= 0) return grBOF;
    --pos;
    return grOK;
  }
  uint32_t GetCurrentRec() override { return pos < 0 ? 0 : uint32_t(entries[pos].second); }
  TXdGetResult GetRecordByIndex(int mode, int& recNo) override { return StepByIndex(mode, recNo); }
  void First() override { MoveTableBy(FirstKey()); }
  void Next() override { MoveTableBy(NextKey()); }
  TXdDBFOrder* bound = nullptr;
  TXdDBFOrder* GetIndexOrder() override { return bound; }
  TXdDBFOrder* Bind() { return bound = DefineBagFor("/dados/" + Name() + ".ntx"); }
  bool desc = false;
  bool IsDescIndex() const override { return desc; }
  void GetHashCode(TXdSorterAbstract*, const uint8_t* item, uint32_t& code) override {
    code = SortItemHash(item);
  }
  using TIndex::CountMatchingKeyFields;
};

struct Fixture {
  FakeTable table;
  TIndexes indexes{&table, "TXdNTXIndex",
                   [this](TIndexes& c) { return std::make_unique<FakeIndex>(c, &table); }};
  FakeIndex& Add(const QString& name) {
    auto& i = static_cast<FakeIndex&>(indexes.Add());
    i.SetName(name);
    return i;
  }
};

TEST(IndexFramework, ActivationSwitchesAndKeepsTheRecord) {
  Fixture f;
  FakeIndex& a = f.Add("A");
  FakeIndex& b = f.Add("B");
  EXPECT_EQ(f.indexes.IndexKind(), 1);
  a.SetActive(true);
  EXPECT_EQ(f.indexes.ActiveIndex(), &a);
  EXPECT_EQ(f.table.moves, (std::vector<int>{3}));  // positioned on the same record
  f.table.moves.clear();
  b.SetActive(true);  // A goes off without re-reading: B positions the table itself
  EXPECT_FALSE(a.Active());
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(f.indexes.ActiveIndex(), &b);
  EXPECT_EQ(f.table.moves, (std::vector<int>{3}));
  EXPECT_FALSE(b.DeactivatingSiblings());
  f.table.moves.clear();
  b.SetActive(true);  // no change
  EXPECT_TRUE(f.table.moves.empty());
  b.SetActive(false);  // physical order again, same record re-read
  EXPECT_EQ(f.indexes.ActiveIndex(), nullptr);
  EXPECT_EQ(f.table.moves, (std::vector<int>{3}));
  f.table.moves.clear();
  a.members.erase(3);  // record 3 fails A's FOR condition: first record
  a.SetActive(true);
  EXPECT_EQ(f.table.moves, (std::vector<int>{0}));
  f.table.active = false;
  f.table.moves.clear();
  b.SetActive(true);  // closed table: nothing moves
  EXPECT_TRUE(f.table.moves.empty());
}

TEST(IndexFramework, IndexNameChoosesByNameCaseInsensitively) {
  Fixture f;
  FakeIndex& a = f.Add("Codigo");
  FakeIndex& b = f.Add("CODIGO");
  FakeIndex& c = f.Add("Nome");
  f.indexes.SetIndexName("nome");
  EXPECT_EQ(f.indexes.ActiveIndex(), &c);
  EXPECT_EQ(f.indexes.IndexName(), "Nome");
  f.indexes.SetIndexName("nada");  // unknown: the active index stays
  EXPECT_EQ(f.indexes.ActiveIndex(), &c);
  f.indexes.SetIndexName("codigo");  // both match: the later wins
  EXPECT_EQ(f.indexes.ActiveIndex(), &b);
  EXPECT_FALSE(a.Active());
  f.table.loading = true;
  f.indexes.SetIndexName("Nome");
  EXPECT_EQ(f.indexes.ActiveIndex(), &b);  // only remembered while loading
  f.table.loading = false;
  f.indexes.Loaded();
  EXPECT_EQ(f.indexes.ActiveIndex(), &c);
  f.indexes.Delete(2);  // destroying the active index leaves none active
  EXPECT_EQ(f.indexes.ActiveIndex(), nullptr);
  EXPECT_EQ(f.indexes.IndexName(), "");
  FakeIndex& longName = f.Add(QString(300, u'x'));
  longName.SetActive(true);
  EXPECT_EQ(f.indexes.IndexName().size(), 255);
}

TEST(IndexFramework, CloseAllAndIsEqual) {
  Fixture f;
  FakeIndex& a = f.Add("A");
  FakeIndex& b = f.Add("B");
  a.Open();
  b.Open();
  f.indexes.CloseAll();
  EXPECT_FALSE(a.IsOpen() || b.IsOpen());
  Fixture g;
  g.Add("A");
  g.Add("B");
  EXPECT_FALSE(f.indexes.IsEqual(g.indexes));  // base IsEqual answers false
  Fixture e1, e2;
  EXPECT_TRUE(e1.indexes.IsEqual(e2.indexes));
}

TEST(IndexFramework, BaseIndexLooksEmptyAndUnpositioned) {
  TIndexes indexes(nullptr, "Other", {});
  TIndex& i = indexes.Add();
  EXPECT_EQ(indexes.IndexKind(), 0);
  EXPECT_EQ(i.FirstKey(), grError);
  EXPECT_EQ(i.GetCurrentRec(), 0u);
  std::string key = "x";
  int rec = 7;
  EXPECT_FALSE(i.LastKeyWithRec(key, rec));
  EXPECT_TRUE(key.empty());
  EXPECT_EQ(rec, -1);
  EXPECT_EQ(i.FindKey("A", false, false, 0), 0);
  EXPECT_FALSE(i.Open());
  EXPECT_FALSE(i.FLock());
  int n = 5;
  EXPECT_EQ(i.MatchKeyFields("A;B", n), 0);
  EXPECT_EQ(n, 0);
  i.SetOrder("TAG1");
  EXPECT_EQ(i.GetOrder(), "TAG1");
  EXPECT_EQ(i.Name(), "TAG1");
  i.SetName("");
  EXPECT_EQ(i.GetDisplayName(), "TIndex0");
  i.CreateIndexUsingQuickSorter(true);  // harmless
  TIndex& j = indexes.Add();
  j.SetName("Other");
  i.Assign(j);
  EXPECT_EQ(i.Name(), "Other");
}

TEST(IndexFramework, CollationTakesEffectOnlyAtOpen) {
  Fixture f;
  FakeIndex& a = f.Add("A");
  TXdCollation c;
  c.SetCollationType(TXdCollationTypes::cltGermanCollation);
  a.SetCollation(c);
  EXPECT_EQ(a.CollationTypeInEffect(), TXdCollationTypes::cltNone);
  a.Open();
  EXPECT_EQ(a.CollationTypeInEffect(), TXdCollationTypes::cltGermanCollation);
  EXPECT_EQ(a.CollationTable(), BuiltInCollationTable(TXdCollationTypes::cltGermanCollation));
  try {
    a.SetCollationType(TXdCollationTypes::cltNone);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(),
                 "TIndex.SetCollationType: You can set collation type only when index is not "
                 "open!");
  }
  EXPECT_EQ(a.CollationTypeInEffect(), TXdCollationTypes::cltGermanCollation);
  a.Close();  // closing keeps what is in effect
  EXPECT_EQ(a.CollationTypeInEffect(), TXdCollationTypes::cltGermanCollation);
  a.SetCollationType(TXdCollationTypes(77));  // unknown value: none
  EXPECT_EQ(a.CollationTypeInEffect(), TXdCollationTypes::cltNone);
  c.SetCollationType(TXdCollationTypes::cltCustom);
  c.SetCustomCollatingSequence("65;");
  a.SetCollation(c);
  a.Open();
  EXPECT_EQ(a.CustomSequenceInEffect(), "65;");
  EXPECT_EQ(a.CollationTable()[0], 65);
}

TEST(IndexFramework, KeyComparisonRules) {
  Fixture f;
  FakeIndex& a = f.Add("A");
  auto cmp = [&](const char* x, const char* y, unsigned len) {
    return a.CompareKeys(reinterpret_cast<const uint8_t*>(x), reinterpret_cast<const uint8_t*>(y),
                         len);
  };
  EXPECT_EQ(cmp("A\0B", "A\0C", 3), 0);  // plain: a zero byte ends the comparison
  TXdCollation c;
  c.SetCollationType(TXdCollationTypes::cltPortugueseCollation);
  a.SetCollation(c);
  a.Open();
  EXPECT_LT(cmp("A\0B", "A\0C", 3), 0);  // weights: every byte counts
  // French weights put é (OEM 0x82) right after e; the ANSI é (0xE9) would sort after z.
  c.SetCollationType(TXdCollationTypes::cltFrenchCollation);
  a.SetCollation(c);
  a.Close();
  a.Open();
  EXPECT_GT(cmp("\xE9", "f", 1), 0);
  f.table.oem = true;  // OEM table: keys are translated first
  EXPECT_LT(cmp("\xE9", "f", 1), 0);
  a.OnCompareKeys = [](TXdIndexObject&, const uint8_t*, const uint8_t*, unsigned, int& c) {
    c = 42;
  };
  EXPECT_EQ(cmp("A", "B", 1), 42);
}

// Builds through every sorter class with the index's own comparisons: a descending index
// under the German collation must come out by decreasing weight.
TEST(IndexFramework, SorterBuildsUseTheIndexComparisons) {
  using namespace sorttest;
  QTemporaryDir dir;
  Fixture f;
  FakeIndex& a = f.Add("A");
  TXdCollation c;
  c.SetCollationType(TXdCollationTypes::cltGermanCollation);
  a.SetCollation(c);
  a.ApplyCollation();
  a.desc = true;
  a.OuterSorterProperties().TmpPath = dir.path();
  a.OuterSorterProperties().BufferSize = 8 + 4 * 9;
  a.OuterSorterProperties().SortItemPerInnerSorter = 50;
  const uint8_t* w = BuiltInCollationTable(TXdCollationTypes::cltGermanCollation);
  const auto keys = MakeKeys("dups", 400, 5);
  std::vector<Entry> expected;
  for (size_t i = 0; i < keys.size(); ++i) expected.push_back({uint32_t(i + 1), keys[i]});
  std::stable_sort(expected.begin(), expected.end(), [&](const Entry& x, const Entry& y) {
    return CompareWeighted(reinterpret_cast<const uint8_t*>(y.key.data()),
                           reinterpret_cast<const uint8_t*>(x.key.data()), 5, w) < 0;
  });
  for (int cls = 0; cls <= int(TXdSorterClass::Merge8PathSorter); ++cls) {
    SCOPED_TRACE(cls);
    std::unique_ptr<TProxyStream> work;
    if (IsOuterSorterClass(TXdSorterClass(cls))) {
      work = a.CreateSorterWorkStream();
      ASSERT_TRUE(work);
      EXPECT_TRUE(work->FileName().startsWith(dir.path()));
    }
    auto sorter = CreateSorter(TXdSorterClass(cls), a.BuildSorterParams(400, 5, false, work.get()));
    EXPECT_EQ(SortAll(*sorter, keys), expected);
    sorter.reset();
    if (work) {
      const QString name = work->FileName();
      TIndex::DropSorterWorkStream(std::move(work));
      EXPECT_FALSE(QFile::exists(name));
    }
  }
  // A hash type asks the index for codes: a single bucket with htts1.
  a.HashTypeForTreeSorters = TXdHashTypeForTreeSorters::htts1;
  const TXdSorterParams p = a.BuildSorterParams(10, 5, true);
  EXPECT_EQ(p.HashBits, 0);
  EXPECT_NE(p.HashFunction, nullptr);
  EXPECT_EQ(p.MaxBitsInHashCode, 32);
  EXPECT_TRUE(p.Unique);
  TXdRedBlackTreeSorter s(p);
  EXPECT_EQ(s.HashTableSize(), 1u);
}

TEST(IndexFramework, BuildShortcutsNameTheirSorterAndPassActivate) {
  struct Recorder : TIndex {
    using TIndex::TIndex;
    std::vector<std::pair<TXdSorterClass, bool>> calls;
    void CreateIndexUsingSorter(TXdSorterClass cls, bool activate) override {
      calls.emplace_back(cls, activate);
    }
  };
  TIndexes indexes(nullptr, "Other", [](TIndexes& c) { return std::make_unique<Recorder>(c); });
  auto& r = static_cast<Recorder&>(indexes.Add());
  r.CreateIndexUsing8PathMergeSorter(true);
  r.CreateIndexUsing4PathMergeSorter(false);
  r.CreateIndexUsingMergeSorter(true);
  r.CreateIndexUsingTrieTreeSorter(false);
  r.CreateIndexUsingAVLTreeSorter(true);
  r.CreateIndexUsingRedBlackTreeSorter(false);
  r.CreateIndexUsingBinaryTreeSorter(true);
  r.CreateIndexUsingQuickSorter(false);
  using C = TXdSorterClass;
  const std::vector<std::pair<C, bool>> expected = {
      {C::Merge8PathSorter, true}, {C::Merge4PathSorter, false}, {C::MergeSorter, true},
      {C::TrieTreeSorter, false},  {C::AVLTreeSorter, true},     {C::RedBlackTreeSorter, false},
      {C::BinaryTreeSorter, true}, {C::QuickSorter, false}};
  EXPECT_EQ(r.calls, expected);
}

TEST(IndexFramework, ArrayOfConstToVariant) {
  const QVariant v = TIndex::ArrayOfConstToVariant(
      {{TVarRec::vtInteger, 5}, {TVarRec::vtBoolean, true}, {TVarRec::vtInt64, qint64(1) << 40}});
  const QVariantList list = v.toList();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].toInt(), 5);
  EXPECT_EQ(list[1].toBool(), true);
  EXPECT_FALSE(list[2].isValid());
  const QVariantList chars =
      TIndex::ArrayOfConstToVariant({{TVarRec::vtChar, QString("xy")}}).toList();
  EXPECT_EQ(chars[0].toString(), "x");
}

TEST(IndexFramework, MatchKeyFieldsCounting) {
  int total = 0;
  EXPECT_EQ(FakeIndex::CountMatchingKeyFields({"CITY", "NAME"}, "NAME;CITY", total), 2);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(FakeIndex::CountMatchingKeyFields({"NAME", "ZIP"}, "NAME;CITY", total), 1);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(FakeIndex::CountMatchingKeyFields({"NAME"}, "surname;city", total), 1);
  EXPECT_EQ(FakeIndex::CountMatchingKeyFields({"ZIP", "NAME"}, "NAME", total), 0);
}

TEST(IndexFramework, SteppingByIndexMovesTheTable) {
  Fixture f;
  FakeIndex& a = f.Add("A");  // keys: record 5 = A ... record 1 = E
  int rec = -1;
  EXPECT_EQ(a.GetRecordByIndex(1, rec), grOK);
  EXPECT_EQ(rec, 5);
  EXPECT_EQ(a.GetRecordByIndex(1, rec), grOK);
  EXPECT_EQ(rec, 4);
  rec = f.table.count;
  EXPECT_EQ(a.GetRecordByIndex(2, rec), grOK);
  EXPECT_EQ(rec, 1);
  a.pos = 0;
  EXPECT_EQ(a.GetRecordByIndex(2, rec), grBOF);
  EXPECT_EQ(rec, -1);
  a.pos = 4;
  rec = 1;
  EXPECT_EQ(a.GetRecordByIndex(1, rec), grEOF);
  EXPECT_EQ(rec, f.table.count);
  a.members.clear();
  rec = -1;
  EXPECT_EQ(a.GetRecordByIndex(1, rec), grEOF);  // empty index
  a.members = {2, 4};
  f.table.moves.clear();
  a.First();
  a.Next();
  a.Next();  // past the end: the table stays
  EXPECT_EQ(f.table.moves, (std::vector<int>{4, 2}));
}

TEST(IndexFramework, DefineBagForBindsOneOrderPerFile) {
  Fixture f;
  TXdDBFIndexDefs defs(&f.indexes, "TXdNTXBag");
  f.table.defs = &defs;
  FakeIndex& a = f.Add("CLIENTES");
  a.LimitPages().LimitBuffers = 7;
  TXdDBFOrder* o = a.Bind();
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(defs.Count(), 1);
  EXPECT_EQ(defs.Items(0)->Name(), "CLIENTES");
  EXPECT_EQ(defs.Items(0)->IndexFileName(), "/dados/CLIENTES.ntx");
  EXPECT_EQ(o->LimitPages().LimitBuffers, 7);  // a new order takes the index's settings
  FakeIndex& b = f.Add("clientes");
  EXPECT_EQ(b.Bind(), o);                     // same file, same bag and order
  EXPECT_EQ(b.LimitPages().LimitBuffers, 7);  // an existing order gives its settings
  EXPECT_EQ(defs.Count(), 1);
  FakeIndex& c = f.Add("OUTRO");
  c.SetBagName("Extra");
  c.Bind();
  ASSERT_EQ(defs.Count(), 2);
  EXPECT_EQ(defs.Items(1)->Name(), "Extra");
  f.table.defs = nullptr;
  EXPECT_EQ(c.Bind(), nullptr);
  defs.Clear();  // the orders close and remove the indexes bound to them
  EXPECT_EQ(f.indexes.Count(), 1);
  EXPECT_EQ(f.indexes.Items(0), &c);
}

}  // namespace
}  // namespace dbfengine
