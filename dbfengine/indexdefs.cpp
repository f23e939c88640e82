#include "dbfengine/indexdefs.h"

#include <QDataStream>
#include <QVariant>
#include <map>

#include "dbfengine/dbferror.h"
#include "dbfengine/indexbase.h"

namespace dbfengine {

namespace {

uint8_t KindOf(const QString& name, const char* suffix) {
  if (name == QString("TXdNTX") + suffix) return 1;
  if (name == QString("TXdNDX") + suffix) return 2;
  if (name == QString("TXdMDX") + suffix) return 3;
  if (name == QString("TXdCDX") + suffix) return 5;
  return 0;
}

// A CDX tag: a plain order under its own class name.
class TXdCDXOrder : public TXdDBFOrder {
 public:
  using TXdDBFOrder::TXdDBFOrder;
  const char* ClassName() const override { return "TXdCDXOrder"; }
};

std::map<uint8_t, TOrderFactory>& OrderClasses() {
  static std::map<uint8_t, TOrderFactory> classes = {
      {5, [](TXdDBFOrders& c) { return std::make_unique<TXdCDXOrder>(c); }}};
  return classes;
}

}  // namespace

QString IndexFileBaseName(const QString& fileName) {
  const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
  QString base = fileName.mid(slash + 1);
  const qsizetype dot = base.lastIndexOf(u'.');
  if (dot > 0) base.truncate(dot);
  return base;
}

uint8_t IndexKindOfIndexClass(const QString& className) {
  return KindOf(className, "Index");
}
uint8_t IndexKindOfBagClass(const QString& className) {
  return KindOf(className, "Bag");
}

// ---- order ----

TXdDBFOrder::TXdDBFOrder(TXdDBFOrders& collection)
    : Name("TXdDBFOrder" + QString::number(collection.Count())),
      collection_(collection),
      limitPages_(std::make_unique<TXdLimitIndexPages>()),
      outer_(std::make_unique<TXdOuterSorterProperties>()),
      collation_(std::make_unique<TXdCollation>()) {}

TXdDBFOrder::~TXdDBFOrder() {
  // No index may keep using a vanishing order: every index bound to it is closed and dropped
  // (two indexes can name the same file), searching again after each removal.
  if (TIndexes* indexes = collection_.Indexes()) {
    for (int guard = indexes->Count(); guard >= 0; --guard) {
      TIndex* bound = nullptr;
      for (int i = 0; i < indexes->Count() && !bound; ++i)
        if (indexes->Items(i)->GetIndexOrder() == this) bound = indexes->Items(i);
      if (!bound) break;
      bound->Close();
      const int at = indexes->IndexOf(bound);  // Close may already have removed it
      if (at >= 0) indexes->Delete(at);
    }
  }
}

int TXdDBFOrder::Index() const {
  return collection_.IndexOf(this);
}

void TXdDBFOrder::Assign(const TXdDBFOrder& s) {
  if (&s == this) return;
  Name = s.Name;
  KeyExpresion = s.KeyExpresion;
  ForExpresion = s.ForExpresion;
  KeyTranslate = s.KeyTranslate;
  Unique = s.Unique;
  Desc = s.Desc;
  Temp = s.Temp;
  ClipperVer = s.ClipperVer;
  OnEvaluteKey = s.OnEvaluteKey;
  OnEvaluteFor = s.OnEvaluteFor;
  OnCompareKeys = s.OnCompareKeys;
  OnCreateIndex = s.OnCreateIndex;
  SetLimitPages(s.LimitPages());
  SetOuterSorterProperties(s.OuterSorterProperties());
  SetCollation(s.Collation());
}

// ---- orders ----

TXdDBFOrders::TXdDBFOrders(TXdDBFIndexBag& bag, TOrderFactory factory)
    : bag_(bag), factory_(std::move(factory)) {}

TXdDBFOrders::~TXdDBFOrders() {
  Clear();
}

TXdDBFOrder& TXdDBFOrders::Add() {
  items_.push_back(factory_ ? factory_(*this) : std::make_unique<TXdDBFOrder>(*this));
  return *items_.back();
}

void TXdDBFOrders::Delete(int i) {
  // Out of the list first, so the order's destructor sees a consistent collection.
  std::unique_ptr<TXdDBFOrder> gone = std::move(items_[i]);
  items_.erase(items_.begin() + i);
}

void TXdDBFOrders::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TXdDBFOrders::IndexOf(const TXdDBFOrder* order) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == order) return i;
  return -1;
}

void TXdDBFOrders::Assign(const TXdDBFOrders& other) {
  if (&other == this) return;
  Clear();
  for (int i = 0; i < other.Count(); ++i) Add().Assign(*other.Items(i));
}

TIndexes* TXdDBFOrders::Indexes() const {
  return bag_.Collection().Indexes();
}

// ---- bag ----

TXdDBFIndexBag::TXdDBFIndexBag(TXdDBFIndexDefs& collection)
    : collection_(collection),
      name_("TXdDBFIndexBag" + QString::number(collection.Count())),
      orders_(std::make_unique<TXdDBFOrders>(*this, collection.OrderFactory())) {}

TXdDBFIndexBag::~TXdDBFIndexBag() {
  orders_.reset();
  stream_.Close();
}

int TXdDBFIndexBag::Index() const {
  return collection_.IndexOf(this);
}

void TXdDBFIndexBag::SetIndexFileName(const QString& fileName) {
  const bool startingName = name_ == "TXdDBFIndexBag" + QString::number(std::max(0, Index()));
  indexFileName_ = fileName;
  if (!stream_.IsOpen()) stream_.SetFileName(fileName);
  if (startingName) name_ = IndexFileBaseName(fileName);
}

void TXdDBFIndexBag::SetStorageType(TProxyStreamType t) {
  storageType_ = t;
  if (!stream_.IsOpen()) stream_.SetProxyStreamType(t);
}

void TXdDBFIndexBag::Assign(const TXdDBFIndexBag& s) {
  if (&s == this) return;
  name_ = s.name_;
  indexFileName_ = s.indexFileName_;
  if (!stream_.IsOpen()) stream_.SetFileName(indexFileName_);
  SetStorageType(s.storageType_);
  orders_->Assign(*s.orders_);
}

// ---- definitions ----

TXdDBFIndexDefs::TXdDBFIndexDefs(TIndexes* indexes, const QString& bagClassName,
                                 TBagFactory factory)
    : indexes_(indexes),
      indexKind_(IndexKindOfBagClass(bagClassName)),
      factory_(std::move(factory)) {}

TXdDBFIndexDefs::~TXdDBFIndexDefs() {
  Clear();
}

TXdDBFIndexBag& TXdDBFIndexDefs::Add() {
  items_.push_back(factory_ ? factory_(*this) : std::make_unique<TXdDBFIndexBag>(*this));
  return *items_.back();
}

void TXdDBFIndexDefs::Delete(int i) {
  std::unique_ptr<TXdDBFIndexBag> gone = std::move(items_[i]);
  items_.erase(items_.begin() + i);
}

void TXdDBFIndexDefs::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

int TXdDBFIndexDefs::IndexOf(const TXdDBFIndexBag* bag) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].get() == bag) return i;
  return -1;
}

TXdDBFIndexBag* TXdDBFIndexDefs::FindBag(const QString& name) const {
  for (const auto& b : items_)
    if (b->Name().compare(name, Qt::CaseInsensitive) == 0) return b.get();
  return nullptr;
}

TOrderFactory TXdDBFIndexDefs::OrderFactory() const {
  auto it = OrderClasses().find(indexKind_);
  return it == OrderClasses().end() ? TOrderFactory() : it->second;
}

void TXdDBFIndexDefs::RegisterOrderClass(uint8_t kind, TOrderFactory factory) {
  if (factory)
    OrderClasses()[kind] = std::move(factory);
  else
    OrderClasses().erase(kind);
}

bool TXdDBFIndexDefs::HasOrderClass(uint8_t kind) {
  return OrderClasses().count(kind) != 0;
}

// ---- streaming ----
//
// Stream layout (QDataStream, version Qt_6_0):
//   "XDIDX" (QByteArray), version (quint8 = 1), bag count (quint32)
//   per bag:   property count (quint32), (name QString, value QVariant) pairs,
//              has-orders (bool), then order count (quint32) and per order its pairs
// Only properties whose value differs from the starting value are written, except Name.

namespace {

using Props = std::vector<std::pair<QString, QVariant>>;
constexpr quint32 kMaxItems = 65536;

void WriteProps(QDataStream& out, const Props& props) {
  out << quint32(props.size());
  for (const auto& [name, value] : props) out << name << value;
}

Props ReadProps(QDataStream& in) {
  quint32 n = 0;
  in >> n;
  if (in.status() != QDataStream::Ok || n > 256)
    throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Damaged definitions stream!");
  Props props;
  for (quint32 i = 0; i < n; ++i) {
    QString name;
    QVariant value;
    in >> name >> value;
    if (in.status() != QDataStream::Ok)
      throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Damaged definitions stream!");
    props.emplace_back(name, value);
  }
  return props;
}

Props OrderProps(const TXdDBFOrder& o) {
  const TXdLimitIndexPages lp0;
  const TXdOuterSorterProperties os0;
  const TXdCollation c0;
  Props p;
  p.emplace_back("Name", o.Name);
  if (!o.KeyExpresion.isEmpty()) p.emplace_back("KeyExpresion", o.KeyExpresion);
  if (!o.ForExpresion.isEmpty()) p.emplace_back("ForExpresion", o.ForExpresion);
  if (!o.KeyTranslate) p.emplace_back("KeyTranslate", false);
  if (o.Unique) p.emplace_back("Unique", true);
  if (o.Desc) p.emplace_back("Desc", true);
  if (o.Temp) p.emplace_back("Temp", true);
  if (o.ClipperVer != TCLIPPER_VERSION::v500) p.emplace_back("ClipperVer", int(o.ClipperVer));
  const auto& lp = o.LimitPages();
  if (lp.LimitPagesType != lp0.LimitPagesType)
    p.emplace_back("LimitPages.LimitPagesType", int(lp.LimitPagesType));
  if (lp.LimitBuffers != lp0.LimitBuffers)
    p.emplace_back("LimitPages.LimitBuffers", lp.LimitBuffers);
  if (lp.PagesPerBuffer != lp0.PagesPerBuffer)
    p.emplace_back("LimitPages.PagesPerBuffer", lp.PagesPerBuffer);
  const auto& os = o.OuterSorterProperties();
  if (os.TmpPath != os0.TmpPath) p.emplace_back("OuterSorterProperties.TmpPath", os.TmpPath);
  if (os.SortItemPerInnerSorter != os0.SortItemPerInnerSorter)
    p.emplace_back("OuterSorterProperties.SortItemPerInnerSorter", os.SortItemPerInnerSorter);
  if (os.BufferSize != os0.BufferSize)
    p.emplace_back("OuterSorterProperties.BufferSize", os.BufferSize);
  const auto& c = o.Collation();
  if (c.CollationType() != c0.CollationType())
    p.emplace_back("Collation.CollationType", int(c.CollationType()));
  if (c.CustomCollatingSequence() != c0.CustomCollatingSequence())
    p.emplace_back("Collation.CustomCollatingSequence", c.CustomCollatingSequence());
  return p;
}

[[noreturn]] void BadValue(const QString& name) {
  throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Invalid value of property " + name.toStdString() +
                    "!");
}

int IntIn(const QString& name, const QVariant& v, int lo, int hi) {
  bool ok = false;
  const int i = v.toInt(&ok);
  if (!ok || v.typeId() != QMetaType::Int || i < lo || i > hi) BadValue(name);
  return i;
}

bool IndexdefsBoolOf(const QString& name, const QVariant& v) {
  if (v.typeId() != QMetaType::Bool) BadValue(name);
  return v.toBool();
}

QString StringOf(const QString& name, const QVariant& v) {
  if (v.typeId() != QMetaType::QString) BadValue(name);
  return v.toString();
}

void SetOrderProp(TXdDBFOrder& o, const QString& n, const QVariant& v) {
  constexpr int kMax = 0x7FFFFFFF, kMin = -kMax - 1;
  if (n == "Name")
    o.Name = StringOf(n, v);
  else if (n == "KeyExpresion")
    o.KeyExpresion = StringOf(n, v);
  else if (n == "ForExpresion")
    o.ForExpresion = StringOf(n, v);
  else if (n == "KeyTranslate")
    o.KeyTranslate = IndexdefsBoolOf(n, v);
  else if (n == "Unique")
    o.Unique = IndexdefsBoolOf(n, v);
  else if (n == "Desc")
    o.Desc = IndexdefsBoolOf(n, v);
  else if (n == "Temp")
    o.Temp = IndexdefsBoolOf(n, v);
  else if (n == "ClipperVer")
    o.ClipperVer = TCLIPPER_VERSION(IntIn(n, v, 0, 3));
  else if (n == "LimitPages.LimitPagesType")
    o.LimitPages().LimitPagesType = TXdLimitBuffersType(IntIn(n, v, 0, 2));
  else if (n == "LimitPages.LimitBuffers")
    o.LimitPages().LimitBuffers = IntIn(n, v, kMin, kMax);
  else if (n == "LimitPages.PagesPerBuffer")
    o.LimitPages().PagesPerBuffer = IntIn(n, v, kMin, kMax);
  else if (n == "OuterSorterProperties.TmpPath")
    o.OuterSorterProperties().TmpPath = StringOf(n, v);
  else if (n == "OuterSorterProperties.SortItemPerInnerSorter")
    o.OuterSorterProperties().SortItemPerInnerSorter = IntIn(n, v, kMin, kMax);
  else if (n == "OuterSorterProperties.BufferSize")
    o.OuterSorterProperties().BufferSize = IntIn(n, v, kMin, kMax);
  else if (n == "Collation.CollationType")
    o.Collation().SetCollationType(TXdCollationTypes(IntIn(n, v, 0, kCollationTypeCount - 1)));
  else if (n == "Collation.CustomCollatingSequence")
    o.Collation().SetCustomCollatingSequence(StringOf(n, v));
  else
    throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Property " + n.toStdString() + " does not exist!");
}

}  // namespace

void TXdDBFIndexDefs::WriteTo(QDataStream& out, const TXdDBFIndexDefs* ancestor) const {
  out.setVersion(QDataStream::Qt_6_0);
  out << QByteArray("XDIDX") << quint8(1) << quint32(Count());
  for (int i = 0; i < Count(); ++i) {
    const TXdDBFIndexBag& b = *Items(i);
    Props p;
    p.emplace_back("Name", b.Name());
    if (!b.IndexFileName().isEmpty()) p.emplace_back("IndexFileName", b.IndexFileName());
    if (b.StorageType() != TProxyStreamType::pstFile)
      p.emplace_back("StorageType", int(b.StorageType()));
    WriteProps(out, p);
    const TXdDBFIndexBag* a = ancestor && i < ancestor->Count() ? ancestor->Items(i) : nullptr;
    const bool writeOrders = a ? !a->Orders().IsEqual(b.Orders()) : b.Orders().Count() > 0;
    out << writeOrders;
    if (!writeOrders) continue;
    out << quint32(b.Orders().Count());
    for (int j = 0; j < b.Orders().Count(); ++j) WriteProps(out, OrderProps(*b.Orders().Items(j)));
  }
}

void TXdDBFIndexDefs::ReadFrom(QDataStream& in) {
  in.setVersion(QDataStream::Qt_6_0);
  Clear();
  try {
    QByteArray magic;
    quint8 version = 0;
    quint32 bags = 0;
    in >> magic >> version >> bags;
    if (in.status() != QDataStream::Ok || magic != "XDIDX" || version != 1 || bags > kMaxItems)
      throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Damaged definitions stream!");
    for (quint32 i = 0; i < bags; ++i) {
      TXdDBFIndexBag& b = Add();
      QString name = b.Name();
      for (const auto& [n, v] : ReadProps(in)) {
        if (n == "Name")
          name = StringOf(n, v);
        else if (n == "IndexFileName")
          b.SetIndexFileName(StringOf(n, v));
        else if (n == "StorageType")
          b.SetStorageType(TProxyStreamType(IntIn(n, v, 0, 2)));
        else
          throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Property " + n.toStdString() +
                            " does not exist!");
      }
      b.SetName(name);  // last: the file name would rename a bag with its starting name
      bool hasOrders = false;
      in >> hasOrders;
      quint32 orders = 0;
      if (hasOrders) in >> orders;
      if (in.status() != QDataStream::Ok || orders > kMaxItems)
        throw EXdDbfError("TXdDBFIndexDefs.ReadFrom: Damaged definitions stream!");
      for (quint32 j = 0; j < orders; ++j) {
        TXdDBFOrder& o = b.Orders().Add();
        for (const auto& [n, v] : ReadProps(in)) SetOrderProp(o, n, v);
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
}

}  // namespace dbfengine
