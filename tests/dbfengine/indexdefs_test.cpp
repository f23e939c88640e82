#include "dbfengine/indexdefs.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <random>

#include "dbfengine/dbferror.h"
#include "dbfengine/indexbase.h"
#include "dbfengine/ntxindex.h"

namespace dbfengine {
namespace {

// These cases look at the base orders: the NTX driver registers its order class once any
// indexed table exists in the process, so take it away for their length.
struct WithoutRegisteredNtxOrders {
  WithoutRegisteredNtxOrders() : was(TXdDBFIndexDefs::HasOrderClass(1)) {
    TXdDBFIndexDefs::RegisterOrderClass(1, {});
  }
  ~WithoutRegisteredNtxOrders() {
    if (was) RegisterNTXOrderClass();
  }
  bool was;
};

TEST(IndexDefs, KindsFromClassNames) {
  struct Case {
    const char* bag;
    const char* index;
    uint8_t kind;
  } cases[] = {{"TXdNTXBag", "TXdNTXIndex", 1}, {"TXdNDXBag", "TXdNDXIndex", 2},
               {"TXdMDXBag", "TXdMDXIndex", 3}, {"TXdCDXBag", "TXdCDXIndex", 5},
               {"TXdntxBag", "TXdntxIndex", 0}, {"Other", "Other", 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(IndexKindOfBagClass(c.bag), c.kind) << c.bag;
    EXPECT_EQ(IndexKindOfIndexClass(c.index), c.kind) << c.index;
    EXPECT_EQ(TXdDBFIndexDefs(nullptr, c.bag).IndexKind(), c.kind);
  }
}

TEST(IndexDefs, OrderClassFollowsTheKind) {
  TXdDBFIndexDefs plain(nullptr, "Other"), cdx(nullptr, "TXdCDXBag");
  EXPECT_STREQ(plain.Add().Orders().Add().ClassName(), "TXdDBFOrder");
  EXPECT_STREQ(cdx.Add().Orders().Add().ClassName(), "TXdCDXOrder");

  struct MdxOrder : TXdDBFOrder {
    using TXdDBFOrder::TXdDBFOrder;
    const char* ClassName() const override { return "TXdMDXOrder"; }
  };
  TXdDBFIndexDefs::RegisterOrderClass(
      3, [](TXdDBFOrders& c) { return std::make_unique<MdxOrder>(c); });
  TXdDBFIndexDefs mdx(nullptr, "TXdMDXBag");
  EXPECT_STREQ(mdx.Add().Orders().Add().ClassName(), "TXdMDXOrder");
  TXdDBFIndexDefs::RegisterOrderClass(3, {});
  EXPECT_STREQ(mdx.Add().Orders().Add().ClassName(), "TXdDBFOrder");
}

TEST(IndexDefs, StartingValuesAndBagNaming) {
  WithoutRegisteredNtxOrders plainOrders;
  TXdDBFIndexDefs defs(nullptr, "TXdNTXBag");
  TXdDBFIndexBag& b0 = defs.Add();
  TXdDBFIndexBag& b1 = defs.Add();
  EXPECT_EQ(b0.Name(), "TXdDBFIndexBag0");
  EXPECT_EQ(b1.Name(), "TXdDBFIndexBag1");
  EXPECT_EQ(b0.StorageType(), TProxyStreamType::pstFile);
  b0.SetIndexFileName("/dados/CLIENTES.NTX");
  EXPECT_EQ(b0.Name(), "CLIENTES");
  EXPECT_EQ(b0.Stream().FileName(), "/dados/CLIENTES.NTX");
  b0.SetIndexFileName("/dados/OUTRO.NTX");  // no longer its starting name: kept
  EXPECT_EQ(b0.Name(), "CLIENTES");
  b1.SetName("Manual");
  b1.SetIndexFileName("x.ntx");
  EXPECT_EQ(b1.Name(), "Manual");
  EXPECT_EQ(defs.FindBag("clientes"), &b0);
  EXPECT_EQ(defs.FindBag("nada"), nullptr);

  TXdDBFOrder& o = b0.Orders().Add();
  EXPECT_EQ(o.Name, "TXdDBFOrder0");
  EXPECT_EQ(b0.Orders().Add().Name, "TXdDBFOrder1");
  EXPECT_TRUE(o.KeyTranslate);
  EXPECT_FALSE(o.Unique || o.Desc || o.Temp);
  EXPECT_EQ(o.ClipperVer, TCLIPPER_VERSION::v500);
  EXPECT_EQ(o.LimitPages().LimitPagesType, TXdLimitBuffersType::lbtAuto);
  EXPECT_EQ(o.LimitPages().PagesPerBuffer, 4);
  EXPECT_EQ(o.OuterSorterProperties().SortItemPerInnerSorter, -32);
  EXPECT_EQ(o.OuterSorterProperties().BufferSize, 65536);
  EXPECT_EQ(o.OuterSorterProperties().InnerSorterClass, TXdSorterClass::AVLTreeSorter);
  EXPECT_EQ(o.Collation().CollationType(), TXdCollationTypes::cltNone);
  EXPECT_FALSE(o.CreateOrder());
  EXPECT_FALSE(b0.Open());
  EXPECT_FALSE(b0.IsOpen());
  EXPECT_FALSE(b0.CreateBag());
}

TEST(IndexDefs, SettingsSettersCopyIntoTheOwnedObject) {
  TXdDBFIndexDefs defs(nullptr, "Other");
  TXdDBFOrder& o = defs.Add().Orders().Add();
  TXdLimitIndexPages* owned = &o.LimitPages();
  TXdLimitIndexPages lp;
  lp.LimitPagesType = TXdLimitBuffersType::lbtLimited;
  lp.LimitBuffers = 9;
  lp.PagesPerBuffer = 2;
  o.SetLimitPages(lp);
  EXPECT_EQ(&o.LimitPages(), owned);
  EXPECT_EQ(o.LimitPages(), lp);
  TXdOuterSorterProperties os;
  os.TmpPath = "/tmp/x";
  os.InnerSorterClass = TXdSorterClass::TrieTreeSorter;
  TXdOuterSorterProperties* ownedOs = &o.OuterSorterProperties();
  o.SetOuterSorterProperties(os);
  EXPECT_EQ(&o.OuterSorterProperties(), ownedOs);
  EXPECT_EQ(o.OuterSorterProperties(), os);
}

void Fill(TXdDBFIndexDefs& defs) {
  TXdDBFIndexBag& a = defs.Add();
  a.SetIndexFileName("C:\\DADOS\\CONTAS.NTX");
  a.SetStorageType(TProxyStreamType::pstInnerStream);
  TXdDBFOrder& o1 = a.Orders().Add();
  o1.Name = "CONTAS";
  o1.KeyExpresion = "CODIGO+DTOS(DATA)";
  o1.ForExpresion = "!DELETED()";
  o1.KeyTranslate = false;
  o1.Unique = true;
  o1.Desc = true;
  o1.Temp = true;
  o1.ClipperVer = TCLIPPER_VERSION::v530;
  o1.LimitPages().LimitPagesType = TXdLimitBuffersType::lbtLimited;
  o1.LimitPages().LimitBuffers = 12;
  o1.LimitPages().PagesPerBuffer = 8;
  o1.OuterSorterProperties().TmpPath = "/var/tmp";
  o1.OuterSorterProperties().SortItemPerInnerSorter = 1000;
  o1.OuterSorterProperties().BufferSize = 4096;
  o1.Collation().SetCollationType(TXdCollationTypes::cltCustom);
  o1.Collation().SetCustomCollatingSequence("65;66;");
  a.Orders().Add().KeyExpresion = "NOME";
  defs.Add().SetName("Vazio");  // a bag without orders
}

QByteArray Write(const TXdDBFIndexDefs& defs, const TXdDBFIndexDefs* ancestor = nullptr) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  defs.WriteTo(out, ancestor);
  return bytes;
}

void IndexdefsRead(TXdDBFIndexDefs& defs, const QByteArray& bytes) {
  QDataStream in(bytes);
  defs.ReadFrom(in);
}

TEST(IndexDefs, StreamingRoundTrip) {
  TXdDBFIndexDefs src(nullptr, "Other"), dst(nullptr, "Other");
  Fill(src);
  IndexdefsRead(dst, Write(src));
  ASSERT_EQ(dst.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TXdDBFIndexBag &a = *src.Items(i), &b = *dst.Items(i);
    EXPECT_EQ(b.Name(), a.Name());
    EXPECT_EQ(b.IndexFileName(), a.IndexFileName());
    EXPECT_EQ(b.StorageType(), a.StorageType());
    ASSERT_EQ(b.Orders().Count(), a.Orders().Count());
    for (int j = 0; j < a.Orders().Count(); ++j) {
      const TXdDBFOrder &x = *a.Orders().Items(j), &y = *b.Orders().Items(j);
      EXPECT_EQ(y.Name, x.Name);
      EXPECT_EQ(y.KeyExpresion, x.KeyExpresion);
      EXPECT_EQ(y.ForExpresion, x.ForExpresion);
      EXPECT_EQ(y.KeyTranslate, x.KeyTranslate);
      EXPECT_EQ(y.Unique, x.Unique);
      EXPECT_EQ(y.Desc, x.Desc);
      EXPECT_EQ(y.Temp, x.Temp);
      EXPECT_EQ(y.ClipperVer, x.ClipperVer);
      EXPECT_EQ(y.LimitPages(), x.LimitPages());
      EXPECT_EQ(y.OuterSorterProperties(), x.OuterSorterProperties());
      EXPECT_EQ(y.Collation(), x.Collation());
    }
  }
  EXPECT_EQ(Write(dst), Write(src));
}

TEST(IndexDefs, OrdersAreStreamedOnlyWhenTheRuleAsks) {
  TXdDBFIndexDefs noOrders(nullptr, "Other"), withOrders(nullptr, "Other");
  noOrders.Add();
  withOrders.Add().Orders().Add();
  // Without an ancestor an empty bag writes no orders; against an ancestor whose bag has
  // orders the (empty) collection is written so the inherited orders are replaced.
  const QByteArray alone = Write(noOrders), inherited = Write(noOrders, &withOrders);
  EXPECT_EQ(inherited.size(), alone.size() + 4);
  TXdDBFIndexDefs back(nullptr, "Other");
  IndexdefsRead(back, inherited);
  EXPECT_EQ(back.Items(0)->Orders().Count(), 0);
  // Orders never compare equal, so an ancestor with the same orders still gets them written.
  EXPECT_GT(Write(withOrders, &withOrders).size(), alone.size());
}

TEST(IndexDefs, DamagedStreamsRaiseAndLeaveNothing) {
  TXdDBFIndexDefs src(nullptr, "Other");
  Fill(src);
  const QByteArray good = Write(src);
  std::mt19937 rng(17);
  int raised = 0;
  for (int n = 0; n < int(good.size()) + 300; ++n) {
    QByteArray bad = good;
    if (n < good.size()) {
      bad.truncate(n % good.size());
    } else {
      for (int k = 0; k < 3; ++k) bad[int(rng() % bad.size())] = char(rng());
    }
    TXdDBFIndexDefs dst(nullptr, "Other");
    try {
      IndexdefsRead(dst, bad);
    } catch (const EXdDbfError&) {
      ++raised;
      EXPECT_EQ(dst.Count(), 0);
    }
  }
  EXPECT_GE(raised, int(good.size()));  // every truncation at least
  TXdDBFIndexDefs dst(nullptr, "Other");
  QByteArray unknown;
  {
    QDataStream out(&unknown, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << QByteArray("XDIDX") << quint8(1) << quint32(1) << quint32(1) << QString("Colour")
        << QVariant(3);
  }
  try {
    IndexdefsRead(dst, unknown);
    FAIL();
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(), "TXdDBFIndexDefs.ReadFrom: Property Colour does not exist!");
  }
}

TEST(IndexDefs, AssignCopiesBagsAndOrders) {
  TXdDBFIndexDefs src(nullptr, "Other"), dst(nullptr, "Other");
  Fill(src);
  TXdDBFIndexBag& b = dst.Add();
  b.Assign(*src.Items(0));
  EXPECT_EQ(b.Name(), "CONTAS");
  ASSERT_EQ(b.Orders().Count(), 2);
  EXPECT_EQ(b.Orders().Items(0)->KeyExpresion, "CODIGO+DTOS(DATA)");
  EXPECT_EQ(b.Orders().Items(0)->Collation().CustomCollatingSequence(), "65;66;");
  b.SetOrders(src.Items(1)->Orders());
  EXPECT_EQ(b.Orders().Count(), 0);
}

// An index bound to an order: destroying the order must close and drop it.
struct BoundIndex : TIndex {
  using TIndex::TIndex;
  TXdDBFOrder* order = nullptr;
  bool open = true;
  int* closes = nullptr;
  TXdDBFOrder* GetIndexOrder() override { return order; }
  bool IsOpen() override { return open; }
  void Close() override {
    open = false;
    ++*closes;
  }
};

TEST(IndexDefs, DestroyingAnOrderClosesAndRemovesItsIndex) {
  WithoutRegisteredNtxOrders plainOrders;
  int closes = 0;
  TIndexes indexes(nullptr, "TXdNTXIndex",
                   [](TIndexes& c) { return std::make_unique<BoundIndex>(c); });
  TXdDBFIndexDefs defs(&indexes, "TXdNTXBag");
  TXdDBFIndexBag& bag = defs.Add();
  TXdDBFOrder& o0 = bag.Orders().Add();
  TXdDBFOrder& o1 = bag.Orders().Add();
  auto& i0 = static_cast<BoundIndex&>(indexes.Add());
  auto& i1 = static_cast<BoundIndex&>(indexes.Add());
  i0.order = &o0;
  i1.order = &o1;
  i0.closes = i1.closes = &closes;
  i1.SetActive(true);
  bag.Orders().Delete(1);
  EXPECT_EQ(closes, 1);
  ASSERT_EQ(indexes.Count(), 1);
  EXPECT_EQ(indexes.Items(0), &i0);
  EXPECT_EQ(indexes.ActiveIndex(), nullptr);
  defs.Clear();  // the bag takes its remaining order, and that order its index
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(indexes.Count(), 0);
}

}  // namespace
}  // namespace dbfengine
