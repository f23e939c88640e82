#include "dbfengine/ntxindex.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "dbfengine/accessmode.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfntx.h"
#include "dbfengine/ntxcompact.h"
#include "dbftesthelpers.h"
#include "writefault.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

using namespace dbfengine;

namespace {

constexpr uint32_t kExclusive = TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive;
constexpr uint32_t kNtxShared = TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone;

using Pairs = std::vector<std::pair<std::string, uint32_t>>;

// Names with many repeats so equal keys are ordered by record number.
std::vector<std::string> NtxindexMakeTable(const QString& path, int records, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::vector<std::string> names;
  TXdDbfTable t;
  dbftest::CreateDbf3(t, path, {{"N", 'N', 6, 0}, {"NAME", 'C', 8, 0}}, kExclusive);
  for (int i = 1; i <= records; ++i) {
    std::string s;
    for (int k = 0; k < 3; ++k) s += char('A' + rng() % 5);
    names.push_back(s);
    t.Append();
    t.FieldByName("N")->SetAsInteger(int(rng() % 2000) - 1000);
    t.FieldByName("NAME")->SetAsString(QString::fromStdString(s));
    t.Post();
  }
  t.Close();
  return names;
}

Pairs NtxindexExpected(const std::vector<std::string>& names, bool unique = false) {
  Pairs v;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string k = names[i];
    k.resize(8, ' ');
    v.push_back({k, uint32_t(i + 1)});
  }
  std::sort(v.begin(), v.end());
  if (unique)
    v.erase(std::unique(v.begin(), v.end(),
                        [](const auto& a, const auto& b) { return a.first == b.first; }),
            v.end());
  return v;
}

// The keys with their records in the index's order, walked from the first key or (backward)
// from the last.
Pairs NtxindexWalk(TXdNTXIndex& ix, bool backward = false) {
  Pairs v;
  for (auto r = backward ? ix.LastKey() : ix.FirstKey(); r == dbfengine::grOK;
       r = backward ? ix.PriorKey() : ix.NextKey()) {
    std::string k;
    ix.GetCurrentKey(k);
    v.push_back({k, ix.GetCurrentRec()});
  }
  if (backward) std::reverse(v.begin(), v.end());
  return v;
}

// An index of the key expression on the table, built from its records.
TXdNTXIndex& BuiltIndex(TXdDBFNTX& t, const QString& path, const char* key) {
  TXdNTXIndex& ix = t.AddIndex(path);
  ix.SetKeyExpresion(key);
  ix.CreateIndex(false, 65536);
  return ix;
}

// The text the table's refusal of the step raises with; "done" when it went through.
std::string Refusal(const std::function<void()>& step) {
  try {
    step();
  } catch (const EXdDbfError& e) {
    return e.what();
  }
  return "done";
}

Pairs WalkBack(TXdNTXIndex& ix) {
  return NtxindexWalk(ix, true);
}

// Perl's XBase::Index reads NTX files: the independent view of what we wrote.
bool HasPerlXBase() {
  QProcess p;
  p.start("/usr/bin/perl", {"-MXBase::Index", "-e", "1"});
  return p.waitForFinished(30000) && p.exitCode() == 0;
}

Pairs PerlWalk(const QString& file) {
  QProcess p;
  static const char* kScript =
      "my $i = XBase::Index->new($ARGV[0], type => 'C') or die XBase::Index->errstr;"
      " $i->prepare_select;"
      " while (my ($k, $v) = $i->fetch) { print \"$k|$v\\n\" }";
  p.start("/usr/bin/perl", {"-MXBase::Index", "-e", kScript, file});
  p.waitForFinished(60000);
  const QByteArray err = p.readAllStandardError();
  if (!err.isEmpty()) ADD_FAILURE() << err.toStdString();
  Pairs v;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    if (line.isEmpty()) continue;
    const int bar = line.lastIndexOf('|');
    std::string k = line.left(bar).toStdString();
    k.resize(8, ' ');
    v.push_back({k, line.mid(bar + 1).toUInt()});
  }
  return v;
}

void OpenTable(TXdDBFNTX& t, const QString& dbf, uint32_t mode = kExclusive) {
  t.SetDBFFileName(dbf);
  t.AccessMode().SetAccessMode(mode);
  t.Open();
}

struct NtxFixture {
  QTemporaryDir dir;
  QString dbf, ntx;
  std::vector<std::string> names;
  explicit NtxFixture(int records) {
    dbf = dir.filePath("t.dbf");
    ntx = dir.filePath("names.ntx");
    names = NtxindexMakeTable(dbf, records);
  }
  // t opened in the mode, with the index on NAME added but not built.
  TXdNTXIndex& NameIndex(TXdDBFNTX& t, uint32_t mode = kExclusive) const {
    OpenTable(t, dbf, mode);
    TXdNTXIndex& ix = t.AddIndex(ntx);
    ix.SetKeyExpresion("NAME");
    return ix;
  }
  TXdNTXIndex& BuiltNameIndex(TXdDBFNTX& t, uint32_t mode = kExclusive) const {
    TXdNTXIndex& ix = NameIndex(t, mode);
    ix.CreateIndex(false, 65536);
    return ix;
  }
  // The index file on NAME, built and closed.
  void BuildNameIndex() const {
    TXdDBFNTX t;
    BuiltNameIndex(t);
  }
};

// A table of one NAME field whose index file, ordered BYNAME, is defined with it; shared.
void DefineNamesTable(TXdDBFNTX& t, const QString& dbf, const QString& ntx) {
  t.SetDBFFileName(dbf);
  t.DBFFieldDefs().Add("NAME", 'C', 8, 0);
  TXdDBFIndexBag& bag = t.DBFIndexDefs().Add();
  bag.SetIndexFileName(ntx);
  TXdDBFOrder& o = bag.Orders().Add();
  o.Name = "BYNAME";
  o.KeyExpresion = "NAME";
  t.AccessMode().SetAccessMode(kNtxShared);
}

// A table with a built NAME index, open exclusive unless told otherwise.
struct Built {
  NtxFixture f;
  TXdDBFNTX t;
  TXdNTXIndex* ix;
  explicit Built(int records, uint32_t mode = kExclusive) : f(records) {
    OpenTable(t, f.dbf, mode);
    ix = &t.AddIndex(f.ntx);
    ix->SetKeyExpresion("NAME");
    ix->CreateIndex(false, 65536);
  }
  uint16_t FileCounter() {
    return GetU16(reinterpret_cast<const uint8_t*>(dbftest::FileBytes(f.ntx).constData()) + 2);
  }
};

}  // namespace

TEST(NtxFormat, GeometryFromKeySize) {
  const struct {
    int key, item, max, half;
  } cases[] = {{8, 16, 54, 27}, {10, 18, 50, 25}, {250, 258, 2, 1}, {330, 338, 2, 1}};
  for (const auto& c : cases) {
    const TNtxGeometry g = TNtxGeometry::For(c.key);
    EXPECT_EQ(g.itemSize, c.item);
    EXPECT_EQ(g.maxItems, c.max);
    EXPECT_EQ(g.halfPage, c.half);
  }
  EXPECT_FALSE(TNtxGeometry::For(331).Valid());
}

// Every build path gives the same entries as a full sort, seen by us and by Perl.
TEST(NtxBuild, EveryBuildAgreesWithFullSortAndPerl) {
  NtxFixture f(1500);
  const Pairs want = NtxindexExpected(f.names);
  const bool perl = HasPerlXBase();
  for (int way = 0; way < 6; ++way) {
    SCOPED_TRACE(way);
    QFile::remove(f.ntx);
    TXdDBFNTX t;
    TXdNTXIndex& ix = f.NameIndex(t);
    switch (way) {
      case 0:
        ix.CreateIndex(false, 2000);
        break;  // several sorter batches
      case 1:
        ix.CreateIndexUsingSorter(TXdSorterClass::QuickSorter, false);
        break;
      case 2:
        ix.CreateIndexUsingSorter(TXdSorterClass::RedBlackTreeSorter, false);
        break;
      case 3:
        ix.CreateIndexUsingSorter(TXdSorterClass::MergeSorter, false);
        break;
      case 4:
        ix.CreateCompactIndex(4096, false, true);
        break;  // many blocks, merged pairwise
      case 5:
        ix.CreateCompactIndex(60000, false, false);
        break;
    }
    ASSERT_TRUE(ix.IsOpen());
    EXPECT_EQ(NtxindexWalk(ix), want);
    EXPECT_EQ(WalkBack(ix), want);
    t.Close();
    if (perl) {
      EXPECT_EQ(PerlWalk(f.ntx), want);
    }
    const QByteArray bytes = dbftest::FileBytes(f.ntx);
    ASSERT_GE(bytes.size(), 2048);
    EXPECT_EQ(bytes.size() % 1024, 0);
    EXPECT_EQ(uint8_t(bytes[0]), 6);
    EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(bytes.data()) + ntxh::KeySize), 8);
    EXPECT_EQ(QByteArray(bytes.constData() + ntxh::KeyExpr), QByteArray("NAME"));
  }
  if (!perl) GTEST_SKIP() << "libdbd-xbase-perl missing";
}

TEST(NtxBuild, UniqueKeepsLowestRecordInEveryBuild) {
  NtxFixture f(400);
  const Pairs want = NtxindexExpected(f.names, true);
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    QFile::remove(f.ntx);
    TXdDBFNTX t;
    TXdNTXIndex& ix = f.NameIndex(t);
    ix.SetUnique(true);
    if (way == 0) ix.CreateIndex(false, 1000);
    if (way == 1) ix.CreateIndexUsingSorter(TXdSorterClass::AVLTreeSorter, false);
    if (way == 2) ix.CreateCompactIndex(2048, false, true);
    EXPECT_EQ(NtxindexWalk(ix), want);
  }
}

// Keys that repeat across the whole table: K000..K249, record i holding key (i * 7) % 250, so
// that a key's records lie far apart, in different blocks and sorter batches.
std::vector<std::string> NtxindexSpreadKeys(const QString& path, int records) {
  std::vector<std::string> names;
  TXdDbfTable t;
  dbftest::CreateDbf3(t, path, {{"N", 'N', 6, 0}, {"NAME", 'C', 8, 0}}, kExclusive);
  for (int i = 0; i < records; ++i) {
    char k[8];
    std::snprintf(k, sizeof k, "K%03d", (i * 7) % 250);
    names.emplace_back(k);
    t.AppendRecord({i, QString(k)});
  }
  t.Close();
  return names;
}

// A build through an outer merge sorter whose runs are small: many runs in the work file,
// merged in passes before they are read.
std::function<void(TXdNTXIndex&)> MergeInRuns(TXdSorterClass sorter, const QString& tmp) {
  return [sorter, tmp](TXdNTXIndex& ix) {
    ix.OuterSorterProperties().TmpPath = tmp;
    ix.OuterSorterProperties().BufferSize = 8 + 12 * 9;
    ix.OuterSorterProperties().SortItemPerInnerSorter = 50;
    ix.CreateIndexUsingSorter(sorter, false);
  };
}

// Every build of a key order, ascending and descending, unique or not, gives the same entries
// when its data passes its thresholds: several sorter batches (CreateIndex's memory), several
// compact blocks (three and more, so that a merged pair meets a later block) and page splits.
// A unique index keeps each key's lowest record in every build.
TEST(NtxBuild, BuildsAgreePastTheirThresholds) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("t.dbf"), ntx = dir.filePath("k.ntx");
  const std::vector<std::string> names = NtxindexSpreadKeys(dbf, 900);
  for (const bool desc : {false, true}) {
    for (const bool unique : {false, true}) {
      Pairs want = NtxindexExpected(names, unique);
      if (desc) {
        // Equal keys keep their record order in a descending index too.
        std::stable_sort(want.begin(), want.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
      }
      const struct {
        const char* name;
        std::function<void(TXdNTXIndex&)> build;
      } ways[] = {
          {"CreateIndex in batches", [](TXdNTXIndex& ix) { ix.CreateIndex(false, 1200); }},
          {"CreateIndex at once", [](TXdNTXIndex& ix) { ix.CreateIndex(false, 65536); }},
          {"RedBlackTree sorter",
           [](TXdNTXIndex& ix) {
             ix.CreateIndexUsingSorter(TXdSorterClass::RedBlackTreeSorter, false);
           }},
          {"Merge sorter",
           [](TXdNTXIndex& ix) { ix.CreateIndexUsingSorter(TXdSorterClass::MergeSorter, false); }},
          {"compact, 3 blocks", [](TXdNTXIndex& ix) { ix.CreateCompactIndex(4096, false, true); }},
          {"compact, many blocks",
           [](TXdNTXIndex& ix) { ix.CreateCompactIndex(1024, false, true); }},
          // Runs of 50 in blocks of 9 entries: 18 runs, merged in passes of 2, 4 and 8.
          {"Merge sorter, many runs", MergeInRuns(TXdSorterClass::MergeSorter, dir.path())},
          {"Merge4Path sorter, many runs",
           MergeInRuns(TXdSorterClass::Merge4PathSorter, dir.path())},
          {"Merge8Path sorter, many runs",
           MergeInRuns(TXdSorterClass::Merge8PathSorter, dir.path())},
      };
      for (const auto& way : ways) {
        SCOPED_TRACE(std::string(way.name) + (desc ? " desc" : " asc") +
                     (unique ? " unique" : ""));
        QFile::remove(ntx);
        TXdDBFNTX t;
        OpenTable(t, dbf);
        TXdNTXIndex& ix = t.AddIndex(ntx);
        ix.SetKeyExpresion("NAME");
        ix.SetUnique(unique);
        ix.SetDesc(desc);
        way.build(ix);
        ASSERT_TRUE(ix.IsOpen());
        EXPECT_EQ(NtxindexWalk(ix), want);
        EXPECT_EQ(WalkBack(ix), want);
        // The tree has more than its root: page splits were reached.
        EXPECT_GE(dbftest::FileBytes(ntx).size(), 4 * 1024);
        // No work file or block left beside them.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"k.ntx", "t.dbf"}));
      }
    }
  }
}

// Refused instead of written past their fields.
TEST(NtxBuild, OversizedKeyAndExpressionsAreRefused) {
  NtxFixture f(5);
  TXdDBFNTX t;
  TXdNTXIndex& ix = f.NameIndex(t);
  ix.OnEvaluteKey = [](TXdIndexObject&, std::string& key) { key.assign(331, 'x'); };
  EXPECT_THROW(ix.CreateIndex(false, 65536), EXdDbfError);
  ix.OnEvaluteKey = nullptr;
  ix.SetKeyExpresion(QString("NAME") + QString(300, ' ') + "+NAME");
  EXPECT_THROW(ix.CreateIndexUsingSorter(TXdSorterClass::QuickSorter, false), EXdDbfError);
  ix.SetKeyExpresion("NAME");
  ix.SetForExpresion(QString("NAME <> 'A'") + QString(260, ' '));
  EXPECT_THROW(ix.CreateCompactIndex(8192, false, true), EXdDbfError);
  EXPECT_THROW(ix.CreateCompactIndex(20, false, true), EXdDbfError);  // capacity wraps
}

TEST(NtxBuild, OrderNameLongerThanItsFieldIsRefused) {
  NtxFixture f(3);
  TXdDBFNTX t;
  OpenTable(t, f.dbf);
  TXdDBFIndexBag& bag = t.DBFIndexDefs().Add();
  bag.SetIndexFileName(f.dir.filePath("o.ntx"));
  TXdDBFOrder& o = bag.Orders().Add();
  o.KeyExpresion = "NAME";
  o.Name = "ABCDEFGHI";
  static_cast<TXdNTXBag&>(bag).CreateBag();
  EXPECT_THROW(o.CreateOrder(), EXdDbfError);
  o.Name = "ABCDEFGH";
  EXPECT_TRUE(o.CreateOrder());
  EXPECT_EQ(dbftest::FileBytes(f.dir.filePath("o.ntx")).size(), 2048);
}

TEST(NtxBuild, BlockThatCannotBeReadBackFailsTheBuild) {
  QTemporaryDir dir;
  const QString name = dir.filePath("blk");
  QByteArray half(100, '\0');
  half[0] = 3;
  ASSERT_TRUE(dbftest::WriteFile(name, half));
  TXdNTXBlockIterator it(name, 8, 4096);
  EXPECT_THROW(it.Open(), EXdDbfError);
  TXdNTXBlockIterator missing(dir.filePath("none"), 8, 4096);
  EXPECT_THROW(missing.Open(), EXdDbfError);
}

// Random inserts and deletes checked against a re-sort, in both delete styles.
TEST(NtxUpdate, RandomInsertsAndDeletesMatchResort) {
  for (auto style : {TDeleteKeyStyle::dksClipper, TDeleteKeyStyle::dksNoRebalance}) {
    SCOPED_TRACE(int(style));
    NtxFixture f(1);
    TXdDBFNTX t;
    TXdNTXIndex& ix = f.BuiltNameIndex(t, kNtxShared);
    ix.DeleteKeyStyle = style;
    std::mt19937 rng(style == TDeleteKeyStyle::dksClipper ? 1 : 2);
    Pairs model = NtxindexWalk(ix);
    for (int step = 0; step < 3000; ++step) {
      const bool del = !model.empty() && rng() % 3 == 0;
      ASSERT_TRUE(ix.FLock());
      ix.StartUpdate(false);
      if (del) {
        const size_t at = rng() % model.size();
        ix.DeleteKey(model[at].first, int(model[at].second));
        model.erase(model.begin() + std::ptrdiff_t(at));
      } else {
        std::string k = std::to_string(rng() % 300);
        k.resize(8, ' ');
        const uint32_t rec = rng() % 5000 + 1;
        if (std::find(model.begin(), model.end(), std::make_pair(k, rec)) != model.end()) {
          ix.Flush();
          ix.FUnLock();
          continue;
        }
        ix.AddKey(k, int(rec));
        model.push_back({k, rec});
      }
      ix.Flush();
      ix.FUnLock();
    }
    std::sort(model.begin(), model.end());
    EXPECT_EQ(NtxindexWalk(ix), model);
    EXPECT_EQ(WalkBack(ix), model);
    t.Close();
    if (HasPerlXBase()) {
      const Pairs perl = PerlWalk(f.ntx);
      EXPECT_EQ(perl.size(), model.size());
      if (perl.size() > model.size())
        ADD_FAILURE() << "extra " << perl.back().first << "/" << perl.back().second;
      for (size_t i = 0; i < std::min(perl.size(), model.size()); ++i)
        if (perl[i] != model[i]) {
          ADD_FAILURE() << "first difference at " << i << ": " << perl[i].first << "/"
                        << perl[i].second << " against " << model[i].first << "/"
                        << model[i].second;
          break;
        }
    }
  }
}

TEST(NtxUpdate, SplitsGrowTheRootAndDeletesShrinkIt) {
  NtxFixture f(1);
  TXdDBFNTX t;
  TXdNTXIndex& ix = f.BuiltNameIndex(t, kNtxShared);
  ix.DeleteKey("", 1);
  ix.FLock();
  ix.StartUpdate(false);
  ix.DeleteKey(f.names[0], 1);
  for (int i = 1; i <= 55; ++i) ix.AddKey(std::to_string(1000 + i), i);  // 54 per page
  ix.Flush();
  ix.FUnLock();
  const uint32_t root = GetU32(ix.HeaderImage() + ntxh::Root);
  EXPECT_NE(root, 1024u);
  ix.FLock();
  ix.StartUpdate(false);
  for (int i = 1; i <= 55; ++i) ix.DeleteKey(std::to_string(1000 + i), i);
  ix.Flush();
  ix.FUnLock();
  EXPECT_EQ(ix.FirstKey(), dbfengine::grEOF);
  EXPECT_EQ(ix.LastKey(), dbfengine::grBOF);
  EXPECT_NE(GetU32(ix.HeaderImage() + ntxh::FreeList), 0u);
}

TEST(NtxSearch, SeeksAndSoftSeeks) {
  NtxFixture f(300);
  TXdDBFNTX t;
  TXdNTXIndex& ix = f.BuiltNameIndex(t);
  const Pairs all = NtxindexExpected(f.names);
  EXPECT_EQ(ix.FindKey(all[0].first, false, false, 0), int(all[0].second));
  EXPECT_EQ(ix.FindKey("AA", false, false, 0), 0);  // short key without partial
  EXPECT_EQ(ix.FindKey(all[5].first.substr(0, 2), true, false, 0) != 0, true);
  EXPECT_FALSE(ix.FindKeyPosition("ZZZZZZZZ", true));
  EXPECT_TRUE(ix.Found());
  EXPECT_EQ(ix.FoundRec(), all.back().second);
  EXPECT_TRUE(ix.FindKeyPosition(all[10].first, false));
  std::string k;
  int rec = 0;
  ASSERT_TRUE(ix.LastKeyWithRec(k, rec));
  EXPECT_EQ(uint32_t(rec), all.back().second);
}

TEST(NtxTable, RangeNeedsAnIndexOverTheFieldsAndHidesOthers) {
  NtxFixture f(50);
  TXdDBFNTX t;
  OpenTable(t, f.dbf);
  EXPECT_THROW(t.SetRangeByValues("NAME", {QString("AB")}), EXdDbfError);
  TXdNTXIndex& byName = BuiltIndex(t, f.ntx, "NAME");
  BuiltIndex(t, f.dir.filePath("n.ntx"), "STR(N,6)");
  t.SetIndexName("N");
  EXPECT_EQ(t.IndexName(), "n");
  t.SetIndexName("nothing");
  EXPECT_EQ(t.IndexName(), "n");
  t.SetIndexName("NAMES");
  EXPECT_EQ(t.IndexName(), "names");
  EXPECT_THROW(t.SetRangeByValues("N;NAME", {1, QString("A")}), EXdDbfError);
  byName.NTXRange().LoKey = "B";
  byName.NTXRange().HiKey = "C";
  byName.NTXRange().SetActive(true);
  EXPECT_TRUE(byName.InRange("BAA     "));
  EXPECT_TRUE(byName.InRange("CEE     "));
  EXPECT_FALSE(byName.InRange("DAA     "));
  EXPECT_FALSE(byName.InRange("AEE     "));
  int visible = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string n = t.FieldByName("NAME")->AsString().toStdString();
    EXPECT_TRUE(n[0] == 'B' || n[0] == 'C') << n;
    ++visible;
  }
  int inRange = 0;
  for (const auto& n : f.names) inRange += (n[0] == 'B' || n[0] == 'C');
  EXPECT_EQ(visible, inRange);
  std::vector<uint8_t> buf(size_t(t.RecordLength()) * 500);
  std::vector<int32_t> recs(500);
  EXPECT_EQ(byName.FillFirstBufRecords(t.Proxy(), buf.data(), 500, t.RecordLength(), recs.data(),
                                       t.HeaderLength()),
            inRange);
  t.DropRange();
  EXPECT_FALSE(byName.IsRangeActive());
}

// Ranges walked forward and backward through the table's window (seven records per fill) give
// the same records: high bounds that no key starts with, that lie beyond every key, or an empty
// low bound included.
TEST(NtxTable, RangesWalkTheSameRecordsForwardAndBackward) {
  NtxFixture f(300);
  TXdDBFNTX t;
  t.SetBufferSize(7 * 15);  // record length 15
  TXdNTXIndex& ix = f.BuiltNameIndex(t);
  t.SetIndexName("NAMES");
  struct Case {
    const char* lo;
    const char* hi;
  };
  const Case cases[] = {{"B", "CZ"}, {"B", "BZ"}, {"A", "Z"}, {"B", "C"}, {"BB", "BD"},
                        {"", "B"},   {"C", "Z"},  {"F", "Z"}, {"A", "A"}, {"CZ", "D"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lo) + ".." + c.hi);
    std::vector<int> want;
    for (const auto& [key, rec] : NtxindexExpected(f.names))
      if (key.compare(0, strlen(c.lo), c.lo) >= 0 && key.compare(0, strlen(c.hi), c.hi) <= 0)
        want.push_back(int(rec));
    ix.NTXRange().LoKey = c.lo;
    ix.NTXRange().HiKey = c.hi;
    ix.NTXRange().SetActive(true);
    std::vector<int> forward, backward;
    for (t.First(); !t.Eof(); t.Next()) forward.push_back(t.RecNo());
    for (t.Last(); !t.Bof(); t.Prior()) backward.push_back(t.RecNo());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, want);
    EXPECT_EQ(backward, want);
  }
}

// An append or a key change whose index file another station holds locked fails before it
// writes: no record without its key, and the next append after the lock is released is whole.
TEST(NtxTable, AppendRefusedByAnIndexLockWritesNothing) {
  NtxFixture f(5);
  f.BuildNameIndex();
  TXdDBFNTX other;
  TXdNTXIndex& held = other.AddIndex(f.ntx);
  OpenTable(other, f.dbf, kNtxShared);
  ASSERT_TRUE(held.Open());
  TXdDBFNTX t;
  t.SetWaitBusyRes(1);
  OpenTable(t, f.dbf, kNtxShared);
  TXdNTXIndex& ix = t.AddIndex(f.ntx);
  ASSERT_TRUE(ix.Open());
  const QByteArray table = dbftest::FileBytes(f.dbf), index = dbftest::FileBytes(f.ntx);
  // The post refused with the text, both files as they were.
  const auto refused = [&](const char* text) {
    EXPECT_EQ(Refusal([&] { t.Post(); }), text);
    EXPECT_EQ(dbftest::FileBytes(f.dbf), table);
    EXPECT_EQ(dbftest::FileBytes(f.ntx), index);
  };
  ASSERT_TRUE(held.FLock());
  t.Append();
  t.FieldByName("NAME")->SetAsString("AAAA");
  refused("TXdDbfTable.InternalAddRecord: Can not add key to index file (FLock is false).");
  EXPECT_FALSE(ix.LockHeld());
  t.Cancel();

  // A post that changes the key fails alike; one that keeps it needs no index lock.
  t.SetRecNo(2);
  t.Edit();
  t.FieldByName("NAME")->SetAsString("ZZZZ");
  refused("TXdDbfTable.InternalPost: Can not Delete/add key to index file (FLock is false).");
  t.Cancel();
  t.Edit();
  t.FieldByName("NAME")->SetAsString(t.FieldByName("NAME")->AsString());
  t.Post();

  ASSERT_TRUE(held.FUnLock());
  t.Append();
  t.FieldByName("NAME")->SetAsString("AAAA");
  t.Post();
  EXPECT_EQ(t.RecordCount(), 6);
  EXPECT_EQ(NtxindexWalk(ix).size(), 6u);
}

// The records the header counts and the index's entries, as a table opened afresh reads them.
std::pair<int, Pairs> NtxindexOnDisk(const NtxFixture& f) {
  TXdDBFNTX r;
  OpenTable(r, f.dbf, TAccessMode::kShareDenyNone);
  TXdNTXIndex& ix = r.AddIndex(f.ntx);
  if (!ix.Open()) return {-1, {}};
  return {int(r.Header().recordCount), NtxindexWalk(ix)};
}

// The fixture's table open shared with its name index built and opened.
TXdNTXIndex& OpenWithNames(NtxFixture& f, TXdDBFNTX& t) {
  f.BuildNameIndex();
  OpenTable(t, f.dbf, kNtxShared);
  TXdNTXIndex& ix = t.AddIndex(f.ntx);
  EXPECT_TRUE(ix.Open());
  return ix;
}

// Fails each write of the name index in turn (as TFailNthWrite::Arm says) while a post saves
// what `change` made: after each failure the index reads as before, the table too where
// sameTable, the index rebuilt first where the error says so. Answers the runs it took.
int EachIndexWriteOfAPost(const NtxFixture& f, TXdDBFNTX& t, TXdNTXIndex& ix, int64_t keep,
                          bool persistent, bool sameTable, const std::function<void()>& change) {
  const auto before = NtxindexOnDisk(f);
  const QByteArray table = dbftest::FileBytes(f.dbf);
  dbftest::TFailNthWrite fault;
  fault.suffix = ".ntx";
  return dbftest::EachWriteInTurn(
      fault, keep, persistent,
      [&] {
        change();
        const std::string error = Refusal([&] { t.Post(); });
        return error == "done" ? std::string() : error;
      },
      [&](const std::string& error) {
        t.Cancel();
        if (error.find("must be rebuilt") != std::string::npos) ix.Reindex(false);
        ASSERT_EQ(NtxindexOnDisk(f), before);
        if (sameTable) {
          ASSERT_EQ(dbftest::FileBytes(f.dbf), table);
        }
      });
}

// An append whose index write fails, at each write in turn, with an error or as a short write,
// once or from then on, is undone: the header counts the records it counted and the index holds
// the keys it held; when the index cannot be put back the error says to rebuild it, and the
// rebuild restores it. The post retried appends the record once.
TEST(NtxTable, AppendWhoseIndexWriteFailsIsUndone) {
  const struct {
    const char* name;
    int64_t keep;
    bool persistent;
  } cases[] = {{"error", -1, false}, {"short", 7, false}, {"disk gone", -1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NtxFixture f(200);
    TXdDBFNTX t;
    TXdNTXIndex& ix = OpenWithNames(f, t);
    ASSERT_TRUE(ix.IsOpen());
    ASSERT_EQ(NtxindexOnDisk(f).first, 200);
    const int at = EachIndexWriteOfAPost(f, t, ix, c.keep, c.persistent, false, [&] {
      t.Append();
      t.FieldByName("NAME")->SetAsString("AAAA");
    });
    EXPECT_GT(at, 1);
    auto names = f.names;
    names.push_back("AAAA");
    const auto after = NtxindexOnDisk(f);
    EXPECT_EQ(after.first, 201);
    EXPECT_EQ(after.second, NtxindexExpected(names));
    t.Close();
    if (HasPerlXBase()) {
      EXPECT_EQ(PerlWalk(f.ntx), NtxindexExpected(names));
    }
  }
}

// A post that changes a key, failed at each write of its index in turn: the record and the
// index read as before (or the error names the index to rebuild, and the rebuild restores it);
// the post retried goes through.
TEST(NtxTable, PostWhoseIndexWriteFailsIsUndone) {
  for (const int64_t keep : {int64_t(-1), int64_t(7)}) {
    SCOPED_TRACE(keep);
    NtxFixture f(200);
    TXdDBFNTX t;
    TXdNTXIndex& ix = OpenWithNames(f, t);
    ASSERT_TRUE(ix.IsOpen());
    const int at = EachIndexWriteOfAPost(f, t, ix, keep, false, true, [&] {
      t.SetRecNo(57);
      t.Edit();
      t.FieldByName("NAME")->SetAsString("ZZZZ");
    });
    EXPECT_GT(at, 1);
    auto names = f.names;
    names[56] = "ZZZZ";
    EXPECT_EQ(NtxindexOnDisk(f).second, NtxindexExpected(names));
  }
}

// Every build of an index file, failed at each of its writes in turn (with an error and as a
// short write): the build raises naming the file, and the file left behind is refused at its
// next open (never read as an index that lacks keys); the build repeated restores it.
TEST(NtxBuild, EveryFailedWriteOfABuildLeavesAFileThatIsRefused) {
  NtxFixture f(700);
  f.BuildNameIndex();
  const Pairs want = NtxindexExpected(f.names);
  const struct {
    const char* name;
    std::function<void(TXdNTXIndex&)> build;
  } ways[] = {
      {"Reindex", [](TXdNTXIndex& ix) { ix.Reindex(false); }},
      {"CreateIndex in batches", [](TXdNTXIndex& ix) { ix.CreateIndex(false, 1200); }},
      {"sorter",
       [](TXdNTXIndex& ix) {
         ix.CreateIndexUsingSorter(TXdSorterClass::RedBlackTreeSorter, false);
       }},
      {"compact", [](TXdNTXIndex& ix) { ix.CreateCompactIndex(4096, false, true); }},
  };
  // What a table opened afresh makes of the file: its entries, or the refusal.
  const auto onDisk = [&]() -> std::pair<std::string, Pairs> {
    TXdDBFNTX r;
    OpenTable(r, f.dbf, TAccessMode::kShareDenyNone);
    TXdNTXIndex& ix = r.AddIndex(f.ntx);
    try {
      if (!ix.Open()) return {"not opened", {}};
      return {"", NtxindexWalk(ix)};
    } catch (const std::exception& e) {
      return {e.what(), {}};
    }
  };
  dbftest::TFailNthWrite fault;
  fault.suffix = ".ntx";
  for (const auto& way : ways) {
    for (const int64_t keep : {int64_t(-1), int64_t(9)}) {
      int at = 1;
      for (;; ++at) {
        SCOPED_TRACE(std::string(way.name) + (keep < 0 ? ", error" : ", short") + " at " +
                     std::to_string(at));
        std::string error;
        {
          TXdDBFNTX t;
          OpenTable(t, f.dbf);
          TXdNTXIndex& ix = t.AddIndex(f.ntx);
          ix.SetKeyExpresion("NAME");
          if (std::string(way.name) == "Reindex") {
            ASSERT_TRUE(ix.Open());
          }
          dbftest::TWriteFaultScope scope(&fault);
          fault.Arm(at, keep);
          error = Refusal([&] { way.build(ix); });
          fault.Disarm();
        }
        if (!fault.hit) {
          EXPECT_EQ(error, "done");
          break;
        }
        const auto [refusal, entries] = onDisk();
        if (error == "done") {  // a cut that failed: the pages beyond the index are unused
          ASSERT_EQ(entries, want);
          continue;
        }
        EXPECT_NE(error.find("names.ntx"), std::string::npos) << error;
        if (refusal.empty()) {
          ASSERT_EQ(entries, want);  // the failed write was one the build did not need
        } else {
          EXPECT_NE(refusal.find("names.ntx"), std::string::npos) << refusal;
          f.BuildNameIndex();  // the repair
          ASSERT_EQ(onDisk().second, want);
        }
      }
      EXPECT_GT(at, 3);
      EXPECT_EQ(onDisk().second, want);
    }
  }
}

TEST(NtxTable, AppendAndPostKeepIndexesInStep) {
  NtxFixture f(20);
  {
    TXdDBFNTX t;
    f.BuiltNameIndex(t, kNtxShared);
    t.Append();
    t.FieldByName("NAME")->SetAsString("AAAA");
    t.Post();
    t.SetRecNo(1);
    t.Edit();
    t.FieldByName("NAME")->SetAsString("ZZZZ");
    t.Post();
    t.Close();
  }
  TXdDBFNTX t;
  OpenTable(t, f.dbf, kNtxShared);
  TXdNTXIndex& ix = t.AddIndex(f.ntx);
  ASSERT_TRUE(ix.Open());
  auto names = f.names;
  names[0] = "ZZZZ";
  names.push_back("AAAA");
  EXPECT_EQ(NtxindexWalk(ix), NtxindexExpected(names));
}

// Moving a field in the dataset's list (SetIndex) must not move the index's key onto another
// field: the keys of appended and edited records stay those of the key field.
TEST(NtxTable, KeysFollowTheirFieldAfterFieldsAreReordered) {
  Built b(20, kNtxShared);
  TXdDBFNTX& t = b.t;
  t.SetIndexName("names");
  t.FieldByName("NAME")->SetIndex(0);
  ASSERT_EQ(t.Fields()[0]->FieldName(), "NAME");
  t.Append();
  t.FieldByName("N")->SetAsInteger(77);
  t.FieldByName("NAME")->SetAsString("AAAA");
  t.Post();
  t.SetRecNo(2);
  t.Edit();
  t.FieldByName("NAME")->SetAsString("ZZZZ");
  t.Post();
  auto names = b.f.names;
  names[1] = "ZZZZ";
  names.push_back("AAAA");
  EXPECT_EQ(NtxindexWalk(*b.ix), NtxindexExpected(names));
  t.First();
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "AAAA");
  EXPECT_TRUE(t.Locate("NAME", "ZZZZ", {}));
  EXPECT_EQ(t.RecNo(), 2);
}

// A build after a field was moved in the list (SetIndex) takes its keys from the key field,
// not from the field now at the key field's old position: two text fields of one width, so
// that reading the wrong one still gives keys of the right size.
TEST(NtxTable, BuildsAfterFieldsAreReorderedTakeTheKeyField) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("r.dbf");
  std::vector<std::string> names;
  {
    TXdDbfTable t;
    dbftest::CreateDbf3(t, dbf, {{"OTHER", 'C', 8, 0}, {"NAME", 'C', 8, 0}}, kExclusive);
    std::mt19937 rng(11);
    for (int i = 0; i < 60; ++i) {
      std::string s, o;
      for (int k = 0; k < 4; ++k) s += char('A' + rng() % 6);
      o = std::to_string(99 - i);  // descending: the other field's order is the reverse
      names.push_back(s);
      t.Append();
      t.FieldByName("OTHER")->SetAsString(QString::fromStdString(o));
      t.FieldByName("NAME")->SetAsString(QString::fromStdString(s));
      t.Post();
    }
    t.Close();
  }
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    TXdDBFNTX t;
    OpenTable(t, dbf);
    t.FieldByName("NAME")->SetIndex(0);
    ASSERT_EQ(t.Fields()[1]->FieldName(), "OTHER");
    TXdNTXIndex& ix = t.AddIndex(dir.filePath(build ? "c.ntx" : "n.ntx"));
    ix.SetKeyExpresion("NAME");
    if (build)
      ix.CreateCompactIndex(4096, false, false);
    else
      ix.CreateIndex(false, 65536);
    EXPECT_EQ(NtxindexWalk(ix), NtxindexExpected(names));
    t.Close();
  }
}

namespace {

// A table's bytes in memory whose reads fail once told to.
class FailingTableStream : public TXdMemoryStream {
 public:
  bool fail = false;
  int64_t Read(void* buffer, int64_t count) override {
    return fail ? -1 : TXdMemoryStream::Read(buffer, count);
  }
};

}  // namespace

// A build whose read of the table fails raises: an index without the keys past the failure
// would pass for a whole one. Each of the three builds.
TEST(NtxTable, BuildOnAFailingTableReadRaises) {
  NtxFixture f(40);
  for (int build = 0; build < 3; ++build) {
    SCOPED_TRACE(build);
    FailingTableStream stream;
    ASSERT_TRUE(stream.LoadFromFile(f.dbf));
    TXdDBFNTX t;
    t.SetStorageType(TProxyStreamType::pstOuterStream);
    t.SetOuterStream(&stream);
    t.AccessMode().SetAccessMode(kExclusive);
    t.Open();
    TXdNTXIndex& ix = t.AddIndex(f.dir.filePath(QString("falha%1.ntx").arg(build)));
    ix.SetKeyExpresion("NAME");
    stream.fail = true;
    if (build == 0)
      EXPECT_THROW(ix.CreateIndex(false, 65536), EXdDbfError);
    else if (build == 1)
      EXPECT_THROW(ix.CreateCompactIndex(4096, false, false), EXdDbfError);
    else
      EXPECT_THROW(ix.CreateIndexUsingSorter(TXdSorterClass::MergeSorter, false), EXdDbfError);
    stream.fail = false;
    t.Close();
  }
}

// A key-order step reads the index under its lock: while another station holds it the step
// raises instead of passing for the end of the table.
TEST(NtxTable, KeyOrderReadWithoutTheIndexLockRaises) {
  NtxFixture f(20);
  f.BuildNameIndex();
  TXdDBFNTX outra;
  OpenTable(outra, f.dbf, kNtxShared);
  TXdNTXIndex& dela = outra.AddIndex(f.ntx);
  ASSERT_TRUE(dela.Open());
  TXdDBFNTX t;
  t.SetBufferSize(2 * 15);  // windows of two records
  OpenTable(t, f.dbf, kNtxShared);
  TXdNTXIndex& ix = t.AddIndex(f.ntx);
  ASSERT_TRUE(ix.Open());
  t.SetIndexName("names");
  t.First();
  ASSERT_FALSE(t.Eof());
  ASSERT_TRUE(dela.FLock());
  t.Next();  // still inside the window read before the lock was taken
  EXPECT_EQ(Refusal([&] { t.Next(); }),
            "TXdDbfTable: Can not read from index file (FLock is false).");
  ASSERT_TRUE(dela.FUnLock());
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) ++n;
  EXPECT_EQ(n, 20);
}

// In key order the table reads whole windows through the index: a walk either way gives the
// index's order with one fill per window, a record another station appends shows up at the
// next window, Prior on the first record stays there, and a record outside a FOR condition
// leads to the record that stands for its key.
TEST(NtxTable, KeyOrderReadsWindowsThroughTheIndex) {
  NtxFixture f(9);
  f.BuildNameIndex();
  std::vector<uint32_t> order;
  for (const auto& p : NtxindexExpected(f.names)) order.push_back(p.second);
  TXdDBFNTX t;
  t.SetBufferSize(3 * 15);
  OpenTable(t, f.dbf, kNtxShared);
  TXdNTXIndex& ix = t.AddIndex(f.ntx);
  ASSERT_TRUE(ix.Open());
  t.SetIndexName("names");
  ASSERT_EQ(t.Window().Capacity(), 3);
  std::vector<uint32_t> seen, firsts;
  for (t.First(); !t.Eof(); t.Next()) {
    seen.push_back(uint32_t(t.RecNo()));
    if (t.Window().Slot() == 0) firsts.push_back(t.Window().RecNoAt(0));
  }
  EXPECT_EQ(seen, order);
  EXPECT_EQ(firsts, (std::vector<uint32_t>{order[0], order[3], order[6]}));
  seen.clear();
  for (t.Last(); !t.Bof(); t.Prior()) seen.insert(seen.begin(), uint32_t(t.RecNo()));
  EXPECT_EQ(seen, order);

  t.First();
  t.Prior();
  EXPECT_TRUE(t.Bof());
  EXPECT_EQ(uint32_t(t.RecNo()), order[0]);
  t.Next();
  EXPECT_EQ(uint32_t(t.RecNo()), order[1]);

  // Another station appends a record whose key sorts last.
  {
    TXdDBFNTX outra;
    OpenTable(outra, f.dbf, kNtxShared);
    outra.AddIndex(f.ntx).Open();
    outra.Append();
    outra.FieldByName("NAME")->SetAsString("ZZZ");
    outra.Post();
  }
  t.SetRecNo(int(order[7]));
  seen.clear();
  for (; !t.Eof(); t.Next()) seen.push_back(uint32_t(t.RecNo()));
  EXPECT_EQ(seen, (std::vector<uint32_t>{order[7], order[8], 10}));
}

TEST(NtxTable, KeyOrderRecordWithoutEntryLeadsToItsKeysPlace) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("f.dbf");
  {
    TXdDbfTable t;
    dbftest::CreateDbf3(t, dbf, {{"NAME", 'C', 4, 0}}, kExclusive);
    for (const char* n : {"D", "B", "C", "A", "E"}) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(n);
      t.Post();
    }
  }
  TXdDBFNTX t;
  t.SetBufferSize(2 * 5);
  OpenTable(t, dbf);
  TXdNTXIndex& ix = t.AddIndex(dir.filePath("f.ntx"));
  ix.SetKeyExpresion("NAME");
  ix.SetForExpresion("NAME <> 'C   '");
  ix.CreateIndex(true, 65536);
  std::vector<int> seen;
  for (t.First(); !t.Eof(); t.Next()) seen.push_back(t.RecNo());
  EXPECT_EQ(seen, (std::vector<int>{4, 2, 1, 5}));
  t.SetRecNo(3);  // "C" has no entry: the table stands on "D", the next key
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "D");
  t.Next();
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "E");
}

// Stored settings read in any order take effect when loading ends: the index name, then the
// table created anew (its old records gone), then opened.
TEST(NtxTable, LoadingEndAppliesIndexNameCreateNowAndActive) {
  NtxFixture f(5);
  TXdDBFNTX t;
  t.SetDBFFileName(f.dbf);
  t.SetDbfVersion(xBaseVersion::xBaseIII);
  t.DBFFieldDefs().Add("N", 'N', 6, 0);
  t.DBFFieldDefs().Add("NAME", 'C', 8, 0);
  t.AccessMode().SetAccessMode(kExclusive);
  t.BeginLoading();
  EXPECT_TRUE(t.IndexTableLoading());
  t.SetActiveOnLoad(true);
  t.SetCreateNow(true);
  EXPECT_FALSE(t.CreateNow());
  EXPECT_FALSE(t.Active());
  t.Loaded();
  EXPECT_FALSE(t.IndexTableLoading());
  ASSERT_TRUE(t.Active());
  EXPECT_EQ(t.RecordCount(), 0);  // created anew before it opened
  t.Close();
  // Outside loading, CreateNow creates at once.
  t.SetCreateNow(true);
  t.Open();
  EXPECT_EQ(t.RecordCount(), 0);
}

// Damaged files give a clear error: no crash, no hang.
TEST(NtxHostile, DamagedFilesRaise) {
  NtxFixture f(400);
  f.BuildNameIndex();
  const QByteArray good = dbftest::FileBytes(f.ntx);
  const uint32_t root = GetU32(reinterpret_cast<const uint8_t*>(good.data()) + 4);
  auto put32 = [](QByteArray b, int at, uint32_t v) {
    PutU32(reinterpret_cast<uint8_t*>(b.data()) + at, v);
    return b;
  };
  auto put16 = [](QByteArray b, int at, uint16_t v) {
    PutU16(reinterpret_cast<uint8_t*>(b.data()) + at, v);
    return b;
  };
  const uint16_t slot0 = GetU16(reinterpret_cast<const uint8_t*>(good.data()) + root + 2);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"signature", put16(good, 0, 5)},
      {"truncated", good.left(1500)},
      {"header only", good.left(1024)},
      {"root beyond file", put32(good, 4, 0x100000)},
      {"root unaligned", put32(good, 4, 1030)},
      {"root is header", put32(good, 4, 0)},
      {"bad item count", put16(good, int(root), 999)},
      {"slot outside page", put16(good, int(root) + 2, 1020)},
      {"looping pages", put32(good, int(root) + slot0, root)},
      {"key size", put16(good, 14, 400)},
      {"items per page", put16(good, 18, 100)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(dbftest::WriteFile(f.ntx, c.bytes));
    TXdDBFNTX t;
    OpenTable(t, f.dbf);
    TXdNTXIndex& ix = t.AddIndex(f.ntx);
    try {
      if (ix.Open()) {
        NtxindexWalk(ix);
        WalkBack(ix);
        ix.FindKeyPosition("CCC", true);
        ADD_FAILURE() << "no error";
      }
    } catch (const EXdDbfError& e) {
      EXPECT_NE(std::string(e.what()).find("TXdNTXIndex"), std::string::npos) << e.what();
    }
  }
}

// The table moves in the active index's order; switching indexes keeps the record.
TEST(NtxTable, MovesInKeyOrderAndSwitchesIndexes) {
  NtxFixture f(120);
  TXdDBFNTX t;
  OpenTable(t, f.dbf, kNtxShared);
  BuiltIndex(t, f.ntx, "NAME");
  TXdNTXIndex& byN = t.AddIndex(f.dir.filePath("n.ntx"));
  byN.SetKeyExpresion("N");  // numeric keys: negatives sort first
  byN.CreateIndexUsingSorter(TXdSorterClass::Merge4PathSorter, false);
  auto recs = [&](bool backward) {
    std::vector<uint32_t> v;
    if (backward) {
      for (t.Last(); !t.Bof(); t.Prior()) v.insert(v.begin(), uint32_t(t.RecNo()));
    } else {
      for (t.First(); !t.Eof(); t.Next()) v.push_back(uint32_t(t.RecNo()));
    }
    return v;
  };
  std::vector<uint32_t> physical(120);
  for (uint32_t i = 0; i < 120; ++i) physical[i] = i + 1;
  EXPECT_EQ(recs(false), physical);
  t.SetIndexName("names");
  std::vector<uint32_t> byNameOrder;
  for (const auto& p : NtxindexExpected(f.names)) byNameOrder.push_back(p.second);
  EXPECT_EQ(recs(false), byNameOrder);
  EXPECT_EQ(recs(true), byNameOrder);
  t.SetRecNo(int(byNameOrder[50]));
  t.Next();
  EXPECT_EQ(uint32_t(t.RecNo()), byNameOrder[51]);
  // Switching keeps the record and then follows the other order.
  t.SetIndexName("n");
  const int here = t.RecNo();
  EXPECT_EQ(uint32_t(here), byNameOrder[51]);
  double last = -1e9;
  for (t.First(); !t.Eof(); t.Next()) {
    const double v = t.FieldByName("N")->AsFloat();
    EXPECT_LE(last, v);
    last = v;
  }
  // A posted key change moves the record to its new place.
  t.SetIndexName("names");
  t.First();
  const int first = t.RecNo();
  t.Edit();
  t.FieldByName("NAME")->SetAsString("ZZZZ");
  t.Post();
  t.Last();
  EXPECT_EQ(t.RecNo(), first);
}

TEST(NtxLock, ChangeCounterMovesOnFlushWrapsAndStandsStillInBuilds) {
  Built b(30, kNtxShared);
  EXPECT_FALSE(b.ix->UpdateMode());
  EXPECT_EQ(b.FileCounter(), 1);
  ASSERT_TRUE(b.ix->FLock());
  ASSERT_TRUE(b.ix->FLock());
  b.ix->StartUpdate(false);
  EXPECT_TRUE(b.ix->UpdateMode());
  b.ix->AddKey("QQQ", 1);
  PutU16(const_cast<uint8_t*>(b.ix->HeaderImage()) + ntxh::Counter, 0xFFFB);
  b.ix->Flush();
  EXPECT_TRUE(b.ix->FUnLock());
  EXPECT_FALSE(b.ix->LockHeld());  // locks are not counted
  EXPECT_EQ(b.FileCounter(), 0);
  b.ix->BeginCreateIndexProcess();
  for (int r = 1; r <= 30; ++r) b.ix->AddKey(b.f.names[size_t(r - 1)], r);
  b.ix->EndCreateIndexProcess();
  EXPECT_EQ(b.FileCounter(), 1);  // Truncate set it; the build's flush left it
  EXPECT_EQ(NtxindexWalk(*b.ix), NtxindexExpected(b.f.names));
}

TEST(NtxLock, ExclusiveTableKeepsIndexInUpdateMode) {
  Built b(5, kExclusive);
  b.ix->Close();
  ASSERT_TRUE(b.ix->Open());
  EXPECT_TRUE(b.ix->UpdateMode());
}

namespace {
void PostRecord(TXdDBFNTX& t, int recNo, const char* field, const QVariant& value) {
  t.SetRecNo(recNo);
  t.Edit();
  t.FieldByName(field)->SetValue(value);
  t.Post();
}
}  // namespace

// Posts that change no key leave the index file as it was (shared or exclusive); a key change
// moves the counter once in a shared table at the post, in an exclusive one at the close, and
// the exclusive table's index stays in update mode from post to post.
TEST(NtxLock, PostsMoveTheCounterOnlyForKeyChanges) {
  for (const uint32_t mode : {kNtxShared, kExclusive}) {
    SCOPED_TRACE(mode);
    const bool shared = mode == kNtxShared;
    Built b(40, mode);
    const QByteArray built = dbftest::FileBytes(b.f.ntx);
    const uint16_t start = b.FileCounter();
    for (int r = 1; r <= 5; ++r) PostRecord(b.t, r, "N", r * 7);
    EXPECT_EQ(b.ix->UpdateMode(), !shared);
    EXPECT_EQ(dbftest::FileBytes(b.f.ntx), built);
    PostRecord(b.t, 3, "NAME", "ZZZZ");
    PostRecord(b.t, 4, "NAME", "AAAA");
    EXPECT_EQ(b.ix->UpdateMode(), !shared);
    EXPECT_EQ(b.FileCounter(), shared ? start + 2 : start);
    b.t.Close();
    EXPECT_EQ(b.FileCounter(), shared ? start + 2 : start + 1);
    auto names = b.f.names;
    names[2] = "ZZZZ";
    names[3] = "AAAA";
    if (HasPerlXBase()) {
      EXPECT_EQ(PerlWalk(b.f.ntx), NtxindexExpected(names));
    }
    TXdDBFNTX t;
    OpenTable(t, b.f.dbf, mode);
    TXdNTXIndex& ix = t.AddIndex(b.f.ntx);
    ASSERT_TRUE(ix.Open());
    EXPECT_EQ(NtxindexWalk(ix), NtxindexExpected(names));
    const QByteArray before = dbftest::FileBytes(b.f.ntx);
    t.Close();
    EXPECT_EQ(dbftest::FileBytes(b.f.ntx), before);  // open and close alone write nothing
  }
}

// DOS products wrote "NAMES.NTX": asked for as names.ntx it is found and kept up to date, and
// a build asked for in lower case replaces it instead of leaving a twin.
TEST(NtxIndexObject, UpperCaseFileIsFound) {
  NtxFixture f(30);
  const QString upper = f.dir.filePath("NAMES.NTX");
  {
    TXdDBFNTX t;
    OpenTable(t, f.dbf);
    BuiltIndex(t, upper, "NAME");
  }
  ASSERT_FALSE(QFile::exists(f.ntx));
  TXdDBFNTX t;
  OpenTable(t, f.dbf, kNtxShared);
  TXdNTXIndex& ix = t.AddIndex(f.ntx);
  ASSERT_TRUE(ix.Open());
  EXPECT_EQ(NtxindexWalk(ix), NtxindexExpected(f.names));
  PostRecord(t, 1, "NAME", "ZZZZ");
  ix.CreateIndex(false, 65536);
  t.Close();
  auto names = f.names;
  names[0] = "ZZZZ";
  EXPECT_EQ(QDir(f.dir.path()).entryList({"*.ntx", "*.NTX"}, QDir::Files),
            QStringList({"NAMES.NTX"}));
  if (HasPerlXBase()) {
    EXPECT_EQ(PerlWalk(upper), NtxindexExpected(names));
  }
}

TEST(NtxIndexObject, NamesOrderAndExpressions) {
  Built b(5);
  TXdNTXIndex& other = b.t.AddIndex("C:\\DATA\\CUST.IDX.NTX");
  EXPECT_EQ(other.Name(), "CUST");
  other.SetKeyExpresion("NAME\tX");
  EXPECT_TRUE(other.KeyExpresion().isEmpty());
  b.ix->SetOrder("ABCDEFGHIJ");
  EXPECT_EQ(b.ix->GetOrder(), "ABCDEFGH");
  EXPECT_EQ(b.ix->Name(), "ABCDEFGH");
  b.ix->Reindex(false);  // keeps expression, key size, flags and order name
  const QByteArray h = dbftest::FileBytes(b.f.ntx).left(1024);
  EXPECT_EQ(GetU16(reinterpret_cast<const uint8_t*>(h.constData()) + 2), 1);
  EXPECT_EQ(QByteArray(h.constData() + ntxh::OrderName), QByteArray("ABCDEFGH"));
  EXPECT_EQ(QByteArray(h.constData() + ntxh::KeyExpr), QByteArray("NAME"));
  EXPECT_EQ(NtxindexWalk(*b.ix), NtxindexExpected(b.f.names));
  b.ix->Truncate();
  EXPECT_EQ(b.ix->FirstKey(), dbfengine::grEOF);
  EXPECT_EQ(b.ix->KeySize(), 8);
}

TEST(NtxIndexObject, SignatureFiveIsNotNtx) {
  Built b(3);
  b.t.Close();
  QByteArray bytes = dbftest::FileBytes(b.f.ntx);
  bytes[0] = 5;
  ASSERT_TRUE(dbftest::WriteFile(b.f.ntx, bytes));
  TXdDBFNTX t;
  OpenTable(t, b.f.dbf);
  TXdNTXIndex& ix = t.AddIndex(b.f.ntx);
  try {
    ix.Open();
    ADD_FAILURE();
  } catch (const EXdDbfError& e) {
    EXPECT_EQ(std::string(e.what()),
              "TXdNTXIndex.Open: File \"" + b.f.ntx.toStdString() + "\" is not NTX file");
  }
  EXPECT_FALSE(ix.IsOpen());
}

TEST(NtxIndexObject, TempIndexDeletesItsFileOnClose) {
  Built b(3);
  b.ix->Temp = true;
  b.ix->Close();  // removes the index from the collection
  EXPECT_FALSE(QFile::exists(b.f.ntx));
  EXPECT_EQ(b.t.Indexes().Count(), 0);
}

TEST(NtxRange, BoundsCompareOnTheirOwnLength) {
  Built b(5);
  TXdNTXRange& r = b.ix->NTXRange();
  r.HiKey = "";
  EXPECT_FALSE(b.ix->InRange("AAA     "));
  r.HiKey = "M";
  EXPECT_TRUE(b.ix->InRange("MZZ     "));
  EXPECT_TRUE(b.ix->InRange("AAA     "));
  EXPECT_FALSE(b.ix->InRange("N       "));
}

TEST(NtxFill, PriorFillsFromTheLastSlotAndNextStopsAtTheEnd) {
  Built b(40);
  const Pairs all = NtxindexExpected(b.f.names);
  const int len = b.t.RecordLength();
  std::vector<uint8_t> buf(size_t(len) * 5);
  std::vector<int32_t> recs(5, 0);
  ASSERT_TRUE(b.ix->SetToRecord(all[3].first, int(all[3].second)));
  const int got =
      b.ix->FillPriorBufRecords(b.t.Proxy(), buf.data(), 5, len, recs.data(), b.t.HeaderLength());
  ASSERT_EQ(got, 3);
  EXPECT_EQ(uint32_t(recs[2]), all[0].second);
  EXPECT_EQ(uint32_t(recs[4]), all[2].second);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()) + 4 * len + 7, 3),
            all[2].first.substr(0, 3));
  ASSERT_TRUE(b.ix->SetToRecord(all.back().first, int(all.back().second)));
  EXPECT_EQ(
      b.ix->FillNextBufRecords(b.t.Proxy(), buf.data(), 5, len, recs.data(), b.t.HeaderLength()),
      0);
  EXPECT_EQ(
      b.ix->FillFirstBufRecords(b.t.Proxy(), buf.data(), 0, len, recs.data(), b.t.HeaderLength()),
      0);
}

TEST(NtxFill, SubIndexVisitsBetweenBoundsAndStopsOnRequest) {
  Built b(60);
  std::vector<std::string> seen;
  int stopAfter = 1000;
  b.ix->OnSubIndex = [&](TXdIndexObject&, std::string& key, uint32_t, int& stop) {
    seen.push_back(key);
    if (int(seen.size()) >= stopAfter) stop = 1;
  };
  ASSERT_TRUE(b.ix->SubIndex("B", "C"));
  int want = 0;
  for (const auto& n : b.f.names) want += n[0] == 'B' || n[0] == 'C';
  EXPECT_EQ(int(seen.size()), want);
  seen.clear();
  EXPECT_TRUE(b.ix->SubIndex("", ""));
  EXPECT_TRUE(seen.empty());
  stopAfter = 1;
  EXPECT_TRUE(b.ix->SubIndex("", "Z"));
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], NtxindexExpected(b.f.names)[0].first);
}

TEST(NtxSearch, UniqueSetToRecordMovesToTheKeysEntry) {
  NtxFixture f(50);
  TXdDBFNTX t;
  TXdNTXIndex& ix = f.NameIndex(t);
  ix.SetUnique(true);
  ix.CreateIndex(false, 65536);
  // A record whose key another (lower) record holds.
  size_t dup = 0;
  for (size_t i = 1; i < f.names.size() && !dup; ++i)
    for (size_t j = 0; j < i && !dup; ++j)
      if (f.names[i] == f.names[j]) dup = i;
  ASSERT_NE(dup, 0u);
  std::string key = f.names[dup];
  key.resize(8, ' ');
  ASSERT_TRUE(ix.SetToRecord(key, int(dup + 1)));
  EXPECT_NE(ix.GetCurrentRec(), uint32_t(dup + 1));
  EXPECT_LT(ix.GetCurrentRec(), uint32_t(dup + 1));
}

TEST(NtxBuild, AllRecordsFailingTheForConditionGiveAnEmptyIndex) {
  NtxFixture f(30);
  TXdDBFNTX t;
  TXdNTXIndex& ix = f.NameIndex(t);
  ix.SetForExpresion("NAME = 'ZZZ'");
  ix.CreateCompactIndex(4096, false, true);
  EXPECT_EQ(ix.FirstKey(), dbfengine::grEOF);
  EXPECT_EQ(dbftest::FileBytes(f.ntx).size(), 2048);
  EXPECT_TRUE(ix.IsForIndex());
}

// Index files defined with the table are made with it and kept up by appends.
TEST(NtxTable, CreateTableMakesDefinedIndexFiles) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("c.dbf"), ntx = dir.filePath("byname.ntx");
  {
    TXdDBFNTX t;
    DefineNamesTable(t, dbf, ntx);
    t.CreateTable();
    ASSERT_EQ(dbftest::FileBytes(ntx).size(), 2048);
    t.Open();
    ASSERT_EQ(t.Indexes().Count(), 1);
    for (const char* n : {"PERA", "MACA", "UVA", "ABACAXI"}) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(n);
      t.Post();
    }
    t.Close();
  }
  if (!HasPerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl missing";
  const Pairs got = PerlWalk(ntx);
  const Pairs want = {{"ABACAXI ", 4}, {"MACA    ", 2}, {"PERA    ", 1}, {"UVA     ", 3}};
  EXPECT_EQ(got, want);
}

// An index file that cannot be made fails the creation, and no table that needs it stays.
TEST(NtxTable, CreateTableWhoseIndexFileCannotBeMadeLeavesNoTable) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("c.dbf");
  TXdDBFNTX t;
  DefineNamesTable(t, dbf, dir.filePath("missing/byname.ntx"));
  EXPECT_THROW(t.CreateTable(), EXdDbfError);
  EXPECT_FALSE(t.Active());
  EXPECT_FALSE(QFileInfo::exists(dbf));
}

// ---- the indexed table: enciphered pages, the master link, locate through an index ----

namespace {

void SetCipher(TXdDbfTable& t, TCryptMethod method) {
  if (method == TCryptMethod::cmNone) return;
  t.Crypt.CryptMethod = method;
  t.Crypt.Password = "segredo";
  t.Crypt.SetActive(true);
}

void OpenWith(TXdDBFNTX& t, const QString& dbf, uint32_t mode = kExclusive,
              TCryptMethod method = TCryptMethod::cmNone) {
  t.SetDBFFileName(dbf);
  t.AccessMode().SetAccessMode(mode);
  SetCipher(t, method);
  t.Open();
}

// Keys like "K0417QX": distinct, easy to find in raw bytes, shuffled in file order.
std::vector<QString> MakeNames(int count, unsigned seed) {
  std::vector<QString> v;
  for (int i = 0; i < count; ++i) v.push_back(QString("K%1QX").arg(i, 4, 10, QChar('0')));
  std::shuffle(v.begin(), v.end(), std::mt19937(seed));
  return v;
}

// CODE C(4), NAME C(8), N N(6); records enciphered when a method is given.
void MakeCodeTable(const QString& dbf, const std::vector<std::pair<QString, QString>>& rows,
                   TCryptMethod method = TCryptMethod::cmNone) {
  TXdDbfTable t;
  dbftest::CreateDbf3(t, dbf, {{"CODE", 'C', 4, 0}, {"NAME", 'C', 8, 0}, {"N", 'N', 6, 0}});
  t.AccessMode().SetAccessMode(kExclusive);
  SetCipher(t, method);
  t.Open();
  int n = 0;
  for (const auto& [code, name] : rows) {
    t.Append();
    t.FieldByName("CODE")->SetAsString(code);
    t.FieldByName("NAME")->SetAsString(name);
    t.FieldByName("N")->SetAsInteger(++n);
    t.Post();
  }
  t.Close();
}

std::vector<QString> NamesInTableOrder(TXdDBFNTX& t) {
  std::vector<QString> v;
  for (t.First(); !t.Eof(); t.Next()) v.push_back(t.FieldByName("NAME")->AsString().trimmed());
  return v;
}

}  // namespace

// Index pages of an enciphered table are stored enciphered by every build and by key upkeep;
// the table still moves in key order after reopening, and the header stays readable.
TEST(DbfNtxCrypt, EncipheredIndexReadsBackInKeyOrder) {
  for (TCryptMethod method : {TCryptMethod::cmGost, TCryptMethod::cmXOR}) {
    for (int way = 0; way < 4; ++way) {
      SCOPED_TRACE(int(method) * 10 + way);
      QTemporaryDir dir;
      const QString dbf = dir.filePath("c.dbf"), ntx = dir.filePath("names.ntx");
      std::vector<QString> names = MakeNames(400, 3 + unsigned(way));
      std::vector<std::pair<QString, QString>> rows;
      for (const QString& n : names) rows.push_back({"A", n});
      MakeCodeTable(dbf, rows, method);
      {
        TXdDBFNTX t;
        OpenWith(t, dbf, kNtxShared, method);
        TXdNTXIndex& ix = t.AddIndex(ntx);
        ix.SetKeyExpresion("NAME");
        ix.LimitPages().PagesPerBuffer = 2;  // several buffers are flushed and reloaded
        switch (way) {
          case 0:
            ix.CreateIndex(false, 2000);
            break;
          case 1:
            ix.CreateIndexUsingSorter(TXdSorterClass::QuickSorter, false);
            break;
          case 2:
            ix.CreateCompactIndex(2048, false, true);  // merged through plain temporary files
            break;
          case 3:
            ix.CreateCompactIndex(60000, false, false);
            break;
        }
        // Appends split pages through the cache.
        for (int i = 0; i < 120; ++i) {
          const QString n = QString("K%1ZZ").arg(i * 37 % 500, 4, 10, QChar('0'));
          names.push_back(n);
          t.Append();
          t.FieldByName("CODE")->SetAsString("B");
          t.FieldByName("NAME")->SetAsString(n);
          t.Post();
        }
        t.Close();
      }
      std::sort(names.begin(), names.end());
      const QByteArray bytes = dbftest::FileBytes(ntx);
      ASSERT_GT(bytes.size(), 4096);
      EXPECT_EQ(QByteArray(bytes.constData() + ntxh::KeyExpr), QByteArray("NAME"));
      int plainKeys = 0;
      for (const QString& n : names) plainKeys += bytes.contains(n.toLatin1());
      EXPECT_EQ(plainKeys, 0);

      TXdDBFNTX t;
      OpenWith(t, dbf, kNtxShared, method);
      t.AddIndex(ntx);
      ASSERT_TRUE(t.Indexes().Items(0)->Open());
      t.SetIndexName("names");
      EXPECT_EQ(NamesInTableOrder(t), names);
      // Buffer fills hand over deciphered records (NAME follows the 1-byte flag and CODE).
      auto& ix = static_cast<TXdNTXIndex&>(*t.Indexes().Items(0));
      std::vector<uint8_t> buf(size_t(t.RecordLength()) * 4);
      std::vector<int32_t> recs(4);
      ASSERT_EQ(ix.FillFirstBufRecords(t.Proxy(), buf.data(), 4, t.RecordLength(), recs.data(),
                                       t.HeaderLength()),
                4);
      for (int k = 0; k < 4; ++k)
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(buf.data()) + k * t.RecordLength() + 5, 8)
                .trimmed(),
            names[size_t(k)].toLatin1());
      t.Close();
      // The pages are only readable with the cipher.
      TXdDBFNTX plain;
      OpenWith(plain, dbf, kNtxShared);
      plain.AddIndex(ntx);
      bool readable = true;
      try {
        plain.Indexes().Items(0)->Open();
        plain.SetIndexName("names");
        int n = 0;
        for (plain.First(); !plain.Eof() && n < 1000; plain.Next()) ++n;
        readable = n == int(names.size());
      } catch (const EXdDbfError&) {
        readable = false;
      }
      EXPECT_FALSE(readable);
    }
  }
}

// Index files defined with an enciphered table get an enciphered empty root.
TEST(DbfNtxCrypt, CreateTableEnciphersTheEmptyRoot) {
  QTemporaryDir dir;
  const QString dbf = dir.filePath("c.dbf"), ntx = dir.filePath("byname.ntx");
  TXdDBFNTX t;
  DefineNamesTable(t, dbf, ntx);
  SetCipher(t, TCryptMethod::cmGost);
  t.CreateTable();
  const QByteArray bytes = dbftest::FileBytes(ntx);
  ASSERT_EQ(bytes.size(), 2048);
  EXPECT_NE(bytes.mid(1024, 2), QByteArray(2, '\0'));  // an empty root, enciphered
  t.Open();
  for (const char* n : {"PERA", "MACA", "UVA", "ABACAXI"}) {
    t.Append();
    t.FieldByName("NAME")->SetAsString(n);
    t.Post();
  }
  t.SetIndexName("BYNAME");
  const std::vector<QString> want = {"ABACAXI", "MACA", "PERA", "UVA"};
  EXPECT_EQ(NamesInTableOrder(t), want);
  t.Close();
  EXPECT_FALSE(dbftest::FileBytes(ntx).contains("ABACAXI"));
}

namespace {
// A detail table whose CODE+NAME index serves ranges on CODE.
struct MasterDetail {
  QTemporaryDir dir;
  QString master, detail;
  TXdDBFNTX m, d;
  TDataSource source{&m};
  MasterDetail() {
    master = dir.filePath("m.dbf");
    detail = dir.filePath("d.dbf");
    MakeCodeTable(master, {{"B", "BETA"}, {"A", "ALFA"}, {"X", "SEM"}, {"C", "GAMA"}});
    MakeCodeTable(detail, {{"A", "PERA"},
                           {"B", "UVA"},
                           {"A", "ABACAXI"},
                           {"C", "KIWI"},
                           {"A", "MACA"},
                           {"B", "FIGO"}});
    OpenWith(m, master, kNtxShared);
    TXdDBFNTX maker;
    OpenWith(maker, detail);
    BuiltIndex(maker, dir.filePath("codename.ntx"), "CODE+NAME");
    BuiltIndex(maker, dir.filePath("namecode.ntx"), "NAME+CODE");  // CODE is not a leading field
    maker.Close();
    d.SetDBFFileName(detail);
    d.AccessMode().SetAccessMode(kNtxShared);
  }
};
}  // namespace

// The detail shows the master's records through the index range, in key order, and follows
// every move of the master; clearing MasterFields shows all records again.
TEST(DbfNtxMasterLink, DetailFollowsMasterThroughIndexRange) {
  MasterDetail md;
  md.d.AddIndex(md.dir.filePath("codename.ntx"));
  md.d.SetMasterFields("CODE");
  md.d.SetDataSource(&md.source);
  md.d.Open();
  const std::vector<std::vector<QString>> want = {
      {"FIGO", "UVA"}, {"ABACAXI", "MACA", "PERA"}, {}, {"KIWI"}};
  size_t row = 0;
  for (md.m.First(); !md.m.Eof(); md.m.Next(), ++row) {
    SCOPED_TRACE(row);
    ASSERT_LT(row, want.size());
    EXPECT_EQ(NamesInTableOrder(md.d), want[row]);
  }
  EXPECT_EQ(row, want.size());
  md.m.First();
  md.m.Next();  // A
  md.d.First();
  EXPECT_EQ(md.d.FieldByName("NAME")->AsString().trimmed(), "ABACAXI");
  md.d.Last();
  EXPECT_EQ(md.d.FieldByName("NAME")->AsString().trimmed(), "PERA");
  md.d.SetMasterFields("");
  const std::vector<QString> all = {"ABACAXI", "MACA", "PERA", "FIGO", "UVA", "KIWI"};
  EXPECT_EQ(NamesInTableOrder(md.d), all);
}

TEST(DbfNtxMasterLink, NoIndexOverTheMasterFieldsIsRefusedAtOpen) {
  MasterDetail md;
  md.d.AddIndex(md.dir.filePath("namecode.ntx"));
  md.d.SetMasterFields("CODE");
  md.d.SetDataSource(&md.source);
  try {
    md.d.Open();
    ADD_FAILURE() << "opened without a range index";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDbfTable: There is no suitable index for range!");
  }
}

namespace {
// Names with repeats; record 3 (a repeat of record 7's name) is deleted.
struct Located {
  QTemporaryDir dir;
  QString dbf;
  std::vector<std::pair<QString, QString>> rows = {
      {"A", "UVA"},  {"B", "PERA"}, {"A", "MACA"},    {"C", "KIWI"}, {"B", "FIGO"},
      {"C", "MACA"}, {"A", "MACA"}, {"B", "ABACAXI"}, {"A", "KIWI"}, {"C", "LIMA"}};
  Located() {
    dbf = dir.filePath("l.dbf");
    MakeCodeTable(dbf, rows);
    TXdDBFNTX t;
    OpenWith(t, dbf);
    BuiltIndex(t, dir.filePath("name.ntx"), "NAME");
    BuiltIndex(t, dir.filePath("codename.ntx"), "CODE+NAME");
    t.SetRecNo(3);
    t.Delete();
    t.Close();
  }
  void OpenIndexed(TXdDBFNTX& t) {
    OpenWith(t, dbf, kNtxShared);
    t.AddIndex(dir.filePath("name.ntx")).Open();
    t.AddIndex(dir.filePath("codename.ntx")).Open();
    t.SetIndexName("name");
  }
};
}  // namespace

// Searches through an index agree with the scan of an unindexed table over the same file,
// with deleted records hidden and a filter on; the cursor lands on the record and then moves
// on in key order.
TEST(DbfNtxLocate, IndexAnswersEqualTheScan) {
  Located l;
  TXdDBFNTX t, scan;
  l.OpenIndexed(t);
  OpenWith(scan, l.dbf, kNtxShared);
  // Blank-padded texts compare equal to their values only when trimmed.
  t.SetTrimInLocate(true);
  scan.SetTrimInLocate(true);
  const struct {
    const char* fields;
    QVariant values;
    TLocateOptions options;
  } cases[] = {
      {"NAME", QString("MACA"), {}},
      {"NAME", QString("KIWI"), {}},
      {"NAME", QString("NADA"), {}},
      {"NAME", QVariant(), {}},
      {"CODE;NAME", QVariantList{QString("A"), QString("KIWI")}, {}},
      {"CODE;NAME", QVariantList{QString("C"), QString("MACA")}, {}},
      {"CODE;NAME", QVariantList{QString("C"), QString("UVA")}, {}},
      {"NAME", QString("ABA"), loPartialKey},
      {"NAME", QString("maca"), loCaseInsensitive},  // keys keep their case: the scan answers
      {"N", 7, {}},                                  // no index over N: the scan answers
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (TXdDBFNTX* x : {&t, &scan}) {
      x->SetSetDeleted(pass >= 1);
      x->SetFilter("N > 6");
      x->SetFiltered(pass == 2);
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.fields) + " " + c.values.toString().toStdString() + " pass " +
                   std::to_string(pass));
      scan.First();
      const bool want = scan.Locate(c.fields, c.values, c.options);
      t.First();
      const bool got = t.Locate(c.fields, c.values, c.options);
      ASSERT_EQ(got, want);
      if (!got) continue;
      EXPECT_EQ(t.RecNo(), scan.RecNo());
      EXPECT_EQ(t.FieldByName("NAME")->AsString(), scan.FieldByName("NAME")->AsString());
      t.SetLookupOptions(c.options);
      scan.SetLookupOptions(c.options);
      EXPECT_EQ(t.Lookup(c.fields, c.values, "N"), scan.Lookup(c.fields, c.values, "N"));
    }
  }
  // After a locate the table goes on in key order: MACA (7) is followed by PERA (2).
  t.SetFiltered(false);
  t.SetSetDeleted(true);
  ASSERT_TRUE(t.Locate("NAME", QString("MACA"), {}));
  EXPECT_EQ(t.RecNo(), 6);
  t.Next();
  EXPECT_EQ(t.RecNo(), 7);
  t.Next();
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "PERA");
  // A lookup leaves the cursor; one that finds nothing gives an empty value.
  EXPECT_EQ(t.Lookup("NAME", QString("UVA"), "CODE").toString().trimmed(), "A");
  EXPECT_FALSE(t.Lookup("NAME", QString("NADA"), "CODE").isValid());
  EXPECT_EQ(t.FieldByName("NAME")->AsString().trimmed(), "PERA");
}

// The index collections saved with the component come back into another one, which opens with
// them; an ancestor with equal indexes leaves "IndexData" out (bags never compare equal).
TEST(DbfNtxStreaming, DefinitionsRoundTrip) {
  Located l;
  QByteArray saved;
  {
    TXdDBFNTX t;
    t.SetDBFFileName(l.dbf);
    TXdNTXIndex& a = t.AddIndex(l.dir.filePath("name.ntx"));
    a.SetDesc(true);
    a.DeleteKeyStyle = TDeleteKeyStyle::dksNoRebalance;
    TXdNTXIndex& b = t.AddIndex(l.dir.filePath("codename.ntx"));
    b.KeyTranslate = false;
    b.ClipperVer = TCLIPPER_VERSION::v520;
    TXdDBFIndexBag& bag = t.DBFIndexDefs().Add();
    bag.SetIndexFileName(l.dir.filePath("extra.ntx"));
    TXdDBFOrder& o = bag.Orders().Add();
    o.Name = "EXTRA";
    o.KeyExpresion = "CODE";
    QDataStream out(&saved, QIODevice::WriteOnly);
    t.WriteDefinitions(out);
  }
  TXdDBFNTX r;
  {
    QDataStream in(saved);
    r.ReadDefinitions(in);
  }
  ASSERT_EQ(r.Indexes().Count(), 2);
  auto& a = static_cast<TXdNTXIndex&>(*r.Indexes().Items(0));
  auto& b = static_cast<TXdNTXIndex&>(*r.Indexes().Items(1));
  EXPECT_EQ(a.Name(), "name");
  EXPECT_EQ(a.NTXFileName(), l.dir.filePath("name.ntx"));
  EXPECT_TRUE(a.Desc());
  EXPECT_EQ(a.DeleteKeyStyle, TDeleteKeyStyle::dksNoRebalance);
  EXPECT_FALSE(b.KeyTranslate);
  EXPECT_EQ(b.ClipperVer, TCLIPPER_VERSION::v520);
  ASSERT_EQ(r.DBFIndexDefs().Count(), 1);
  ASSERT_EQ(r.DBFIndexDefs().Items(0)->Orders().Count(), 1);
  EXPECT_EQ(r.DBFIndexDefs().Items(0)->Orders().Items(0)->KeyExpresion, "CODE");

  // The read indexes open with the table and serve it.
  r.DBFIndexDefs().Clear();
  r.SetDBFFileName(l.dbf);
  r.AccessMode().SetAccessMode(kNtxShared);
  r.Open();
  EXPECT_TRUE(a.IsOpen() && b.IsOpen());
  r.SetIndexName("codename");
  r.First();
  EXPECT_EQ(r.FieldByName("NAME")->AsString().trimmed(), "KIWI");  // A KIWI leads CODE+NAME
  r.Close();

  QByteArray again;
  {
    QDataStream out(&again, QIODevice::WriteOnly);
    r.WriteDefinitions(out, &r);
  }
  TXdDBFNTX empty;
  QDataStream in(again);
  empty.ReadDefinitions(in);
  EXPECT_EQ(empty.Indexes().Count(), 0);
  EXPECT_EQ(empty.DBFIndexDefs().Count(), r.DBFIndexDefs().Count());
}

TEST(DbfNtxStreaming, DamagedStreamsRaiseAndLeaveNoIndexes) {
  QByteArray saved;
  {
    TXdDBFNTX t;
    t.AddIndex("/dados/a.ntx").SetKeyExpresion("NAME");
    t.AddIndex("/dados/b.ntx").SetUnique(true);
    QDataStream out(&saved, QIODevice::WriteOnly);
    t.WriteDefinitions(out);
  }
  for (int cut = 0; cut < saved.size(); ++cut) {
    TXdDBFNTX r;
    QDataStream in(saved.left(cut));
    EXPECT_THROW(r.ReadDefinitions(in), EXdDbfError) << cut;
    EXPECT_EQ(r.Indexes().Count(), 0) << cut;
  }
  QByteArray unknown;
  {
    QDataStream out(&unknown, QIODevice::WriteOnly);
    out << QByteArray("XDNTX") << quint8(1) << quint32(1) << QString("IndexData") << quint32(1)
        << quint32(1) << QString("Color") << QVariant(3);
  }
  TXdDBFNTX r;
  QDataStream in(unknown);
  try {
    r.ReadDefinitions(in);
    ADD_FAILURE();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDBFNTX.ReadDefinitions: Property Color does not exist!");
  }
  EXPECT_EQ(r.Indexes().Count(), 0);
}
