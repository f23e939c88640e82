// TXdDbfTable: the memo file, filter expressions and encryption wired into the table.
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <vector>

#include "dbfengine/codepage.h"
#include "dbfengine/companionfile.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/dbftable.h"
#include "platform/db/field.h"

namespace dbfengine {

namespace {

bool IsNestedKind(const TXdDBFFieldDef& def) {
  const uint8_t k = static_cast<uint8_t>(def.extend_type) & 0x7F;
  return def.field_type == 'E' && (k == static_cast<uint8_t>(TXdDBFType::dbftDBFDataSet) ||
                                   k == static_cast<uint8_t>(TXdDBFType::dbftDBFDataSet_NB));
}

bool HoldsMemoReferences(const TXdDBFFieldDefs& defs) {
  for (int i = 0; i < defs.Count(); ++i)
    if (IsMemoReference(*defs.Items(i))) return true;
  return false;
}

// A nested table's image points into the memo file being packed: its own contents (and those
// of the tables nested in it) are copied into the fresh file and its pointers rewritten, or a
// pack would leave them pointing at space it dropped.
void RepackNestedImage(const TXdDBFFieldDef& def, QByteArray& image, TXdDbfMemo& from,
                       TXdDbfMemo& to) {
  if (image.isEmpty() || !HoldsMemoReferences(def.DBFFieldDefs())) return;
  TXdDbfTable t;
  t.SetStorageType(TProxyStreamType::pstInnerStream);
  TXdMemoryStream& inner = t.Proxy().InnerStream();
  inner.SetSize(0);
  inner.Seek(0, 0);
  inner.Write(image.constData(), image.size());
  inner.Seek(0, 0);
  t.Open();
  const int64_t headerLength = t.HeaderLength();
  const int64_t recordLength = t.RecordLength();
  const int64_t count = t.Header().recordCount;
  std::vector<const TXdDBFFieldDef*> lobs;
  for (int i = 0; i < t.DBFFieldDefs().Count(); ++i)
    if (IsMemoReference(*t.DBFFieldDefs().Items(i))) lobs.push_back(t.DBFFieldDefs().Items(i));
  t.Close();
  for (int64_t n = 0; n < count; ++n) {
    const int64_t at = headerLength + n * recordLength;
    if (at + recordLength > image.size()) break;  // the table reads no further either
    auto* rec = reinterpret_cast<uint8_t*>(image.data() + at);
    for (const TXdDBFFieldDef* d : lobs) {
      uint8_t* field = rec + d->Offset();
      QByteArray content = from.Read(*d, field, d->Width());
      if (content.isNull()) continue;
      if (IsNestedKind(*d)) RepackNestedImage(*d, content, from, to);
      to.Save(*d, field, d->Width(), content);
    }
  }
}

bool IsTextLob(const TXdDBFFieldDef& def) {
  return def.DataType() == ftMemo || def.DataType() == ftFmtMemo;
}

// The table's fields as expressions see them: widths and decimals from the field definitions,
// values straight from the record under evaluation (untrimmed when asked for as stored).
class TTableExprSource : public TExprDataSetSource {
 public:
  explicit TTableExprSource(TXdDbfTable& table) : TExprDataSetSource(table), table_(table) {}

  TExprValue FieldValue(int index, bool asStored) override {
    TField* f = FieldAt(index);
    const TXdDBFFieldDef* def = TXdDbfTable::FieldDefOf(*f);
    const uint8_t* rec = table_.RecordImage();
    if (!def || !rec || IsMemoReference(*def) || f->FieldKind() != fkData)
      return TExprDataSetSource::FieldValue(index, asStored);
    TDbfRecordContext ctx = table_.RecordContext();
    if (asStored) ctx.trimCType = false;
    return VariantToExprValue(ReadFieldVariant(*def, rec, ctx), f->DataType());
  }

 protected:
  void FieldSize(const TField& field, int& width, int& decimals) const override {
    const TXdDBFFieldDef* def = TXdDbfTable::FieldDefOf(field);
    if (!def) return TExprDataSetSource::FieldSize(field, width, decimals);
    width = def->len;
    decimals = def->dec;
  }

 private:
  TXdDbfTable& table_;
};

struct LockReleaseRecord {
  TXdDBFLocks& locks;
  TProxyStream& proxy;
  uint32_t n;
  ~LockReleaseRecord() { locks.UnlockRecord(proxy, n); }
};

}  // namespace

// --- encryption -------------------------------------------------------------------------

void TXdDbfTable::EncryptRecord(uint32_t recNo, uint8_t* image) {
  if (Crypt.Active()) Crypt.EncryptRecord(recNo, image, recordLength_);
}

void TXdDbfTable::DecryptRecord(uint32_t recNo, uint8_t* image) {
  if (Crypt.Active()) Crypt.DecryptRecord(recNo, image, recordLength_);
}

// --- memo file --------------------------------------------------------------------------

void TXdDbfTable::PrepareLobHandler(uint8_t version, bool create) {
  memo_->Locks = &locks_;
  memo_->Crypt = &Crypt;
  memo_->OEM = oem_;
  memo_->LobBlockSize = lobBlockSize_;
  memo_->Prepare(fileName_, version, memoFormat_, accessMode_, storageType_, nullptr, create);
}

void TXdDbfTable::OpenLobHandler() {
  memo_->Locks = &locks_;
  memo_->Crypt = &Crypt;
  memo_->OEM = oem_;
  if (memoFormat_ == xBaseVersion::xUnknown) return;
  if (memo_->Open(fileName_, header_.version, memoFormat_, OpenAccessMode(), storageType_, nullptr))
    lobBlockSize_ = memo_->LobBlockSize;
}

void TXdDbfTable::CheckLobFileOpen() {
  if (memo_ != ownMemo_.get() || memo_->IsOpen() || storageType_ != TProxyStreamType::pstFile)
    return;
  const QString name = TXdDbfMemo::LobFileName(fileName_, header_.version, memoFormat_);
  if (name.isEmpty() || !HoldsMemoReferences(*dbfFieldDefs_)) return;
  const QString found = FindCompanionFile(name);
  if (QFileInfo::exists(found))
    throw EXdDbfError("TXdDbfTable.InternalOpen: Can not open memo file \"" + found.toStdString() +
                      "\"");
  throw EXdDbfError("TXdDbfTable.InternalOpen: Memo file \"" + name.toStdString() + "\" not found");
}

void TXdDbfTable::CloseLobHandler() {
  memo_->Close();
}

QVariant TXdDbfTable::LobValue(const TXdDBFFieldDef& def, const QByteArray& bytes) const {
  if (bytes.isNull()) return QVariant();
  if (IsTextLob(def))
    return AnsiToQString(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return bytes;
}

QByteArray TXdDbfTable::LobBytes(const TXdDBFFieldDef& def, const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return QByteArray();
  if (IsTextLob(def) || value.typeId() == QMetaType::QString) {
    const std::string ansi = QStringToAnsi(value.toString());
    return QByteArray(ansi.data(), static_cast<qsizetype>(ansi.size()));
  }
  return value.toByteArray();
}

QVariant TXdDbfTable::ReadLob(const TXdDBFFieldDef& def, const QByteArray&) {
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!b) return QVariant();
  const auto* rec = reinterpret_cast<const uint8_t*>(b);
  return LobValue(def, memo_->Read(def, rec + def.Offset(), def.Width()));
}

// Kept until Post (see SavePendingLobs).
void TXdDbfTable::WriteLob(const TXdDBFFieldDef& def, uint8_t*, const QVariant& value) {
  const bool empty = !value.isValid() || value.isNull();
  if (!empty && !memo_->IsOpen())
    throw EXdDbfError("TXdDbfTable.SetFieldData: No memo file for field \"" +
                      def.Name.toStdString() + "\"");
  pendingLobs_[&def] = empty ? QVariant() : value;
}

void TXdDbfTable::SavePendingLobs(uint8_t* image) {
  if (pendingLobs_.empty()) return;
  std::vector<uint8_t> copy(image, image + recordLength_);
  for (const auto& [def, value] : pendingLobs_) {
    uint8_t* field = copy.data() + def->Offset();
    const QByteArray bytes = LobBytes(*def, value);
    // A nested table's master may still drop the image that points at the old content (its
    // own Cancel): that content must stay where it is.
    if (memo_ != ownMemo_.get()) WriteFieldVariant(*def, copy.data(), QVariant(), ctx_);
    if (memo_->IsOpen()) {
      memo_->Save(*def, field, def->Width(), bytes);
    } else if (bytes.isEmpty()) {
      WriteFieldVariant(*def, copy.data(), QVariant(), ctx_);
    } else {
      throw EXdDbfError("TXdDbfTable.InternalPost: No memo file for field \"" +
                        def->Name.toStdString() + "\"");
    }
  }
  std::memcpy(image, copy.data(), static_cast<size_t>(recordLength_));
  pendingLobs_.clear();
}

// Contents are copied into a fresh memo file first and the records rewritten only after it
// has replaced the old one: a failure before the swap leaves file and records as they were.
void TXdDbfTable::PackLob() {
  CheckBrowseMode();
  CheckWritable();
  if (!memo_->IsOpen() || storageType_ != TProxyStreamType::pstFile) return;
  // The fresh file holds the contents read here: a memo another station writes meanwhile into
  // the old file would be lost with it.
  if (accessMode_.IsShared())
    throw EXdDbfError(
        "TXdDbfTable.PackLob: The table must be open exclusively or denying writes to others");
  std::vector<const TXdDBFFieldDef*> lobs;
  for (TField* f : Fields()) {
    const TXdDBFFieldDef* def = FieldDefOf(*f);
    if (def && f->FieldKind() == fkData && IsMemoReference(*def)) lobs.push_back(def);
  }
  if (lobs.empty()) return;
  const QString lobName = memo_->Proxy().FileName();
  const QFileInfo info(fileName_);
  const QString freshBase = info.path() + QStringLiteral("/") + info.completeBaseName() +
                            QStringLiteral("_pck.") + info.suffix();
  TXdDbfMemo fresh;
  fresh.Crypt = &Crypt;
  fresh.OEM = oem_;
  fresh.LobBlockSize = lobBlockSize_ > 0 ? lobBlockSize_ : 512;
  TAccessMode exclusive;
  exclusive.SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
  fresh.Prepare(freshBase, header_.version, memoFormat_, exclusive, TProxyStreamType::pstFile,
                nullptr, true);
  const QString freshName = fresh.Proxy().FileName();
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> rewritten;
  try {
    if (!fresh.Open(freshBase, header_.version, memoFormat_, exclusive, TProxyStreamType::pstFile,
                    nullptr))
      throw EXdDbfError("TXdDbfTable.PackLob: Can not open file \"" + freshName.toStdString() +
                        "\"");
    std::vector<uint8_t> image(static_cast<size_t>(recordLength_));
    const uint32_t count = window_.FileRecordCount();
    for (uint32_t n = 1; n <= count; ++n) {
      const int64_t pos = RecordPosition(header_.headerLength, recordLength_, n);
      if (proxy_.Seek(pos, 0) < 0 || proxy_.Read(image.data(), recordLength_) != recordLength_)
        throw EXdDbfError("TXdDbfTable.PackLob: Can not read record " + std::to_string(n));
      DecryptRecord(n, image.data());
      bool changed = false;
      for (const TXdDBFFieldDef* def : lobs) {
        uint8_t* field = image.data() + def->Offset();
        QByteArray content = memo_->Read(*def, field, def->Width());
        if (content.isNull()) continue;
        if (IsNestedKind(*def)) RepackNestedImage(*def, content, *memo_, fresh);
        fresh.Save(*def, field, def->Width(), content);
        changed = true;
      }
      if (changed) rewritten.emplace_back(n, image);
    }
    fresh.Close();
  } catch (...) {
    fresh.Close();
    QFile::remove(freshName);
    throw;
  }
  memo_->Close();
  // One rename replaces the old file: there is never a moment without a memo file.
  if (std::rename(QFile::encodeName(freshName).constData(),
                  QFile::encodeName(lobName).constData()) != 0) {
    QFile::remove(freshName);
    OpenLobHandler();
    throw EXdDbfError("TXdDbfTable.PackLob: Can not replace file \"" + lobName.toStdString() +
                      "\"");
  }
  OpenLobHandler();
  for (auto& [n, rec] : rewritten) {
    if (!locks_.LockRecord(proxy_, n))
      throw EXdDbfError("TXdDbfTable.PackLob: Can not lock DBF record.");
    LockReleaseRecord release{locks_, proxy_, n};
    WriteRecordImage(n, rec.data(), "TXdDbfTable.PackLob");
    window_.UpdateRecord(n, rec.data());
  }
  Resync({});
}

// --- filter expressions ------------------------------------------------------------------

std::unique_ptr<TXdDBFExprParser> TXdDbfTable::ParseFilter(const QString& text) {
  if (text.isEmpty()) return nullptr;
  if (!filterSource_) filterSource_ = std::make_unique<TTableExprSource>(*this);
  auto parser = std::make_unique<TXdDBFExprParser>(filterSource_.get());
  parser->ParseFilterExpression(oem_ ? QStringToOem(text) : QStringToAnsi(text));
  return parser;
}

void TXdDbfTable::CompileFilter() {
  filterParser_.reset();
  filterParser_ = ParseFilter(Filter());
}

bool TXdDbfTable::FilterExpressionAccepts(TRecordBuffer) {
  if (!filterParser_) return true;
  const TExprValue v = filterParser_->Evaluate();
  return v.type == TExprValueType::Boolean && v.b;
}

}  // namespace dbfengine

// --- nested tables ------------------------------------------------------------------------

namespace dbfengine {

void TXdDbfTable::LoadNestedTable(TXdDbfTable& nested, TField& field, TXdMemoryStream& stream) {
  const TXdDBFFieldDef* def = field.DataSet() == this ? FieldDefOf(field) : nullptr;
  if (!def || !IsNestedKind(*def)) throw EXdDbfError("TXdDbfTable: Nested stream create error!");
  nested.oem_ = oem_;
  nested.setDeleted_ = setDeleted_;
  nested.lobBlockSize_ = lobBlockSize_;
  nested.UpdateContext();
  QByteArray image = memo_->IsOpen() ? field.Value().toByteArray() : QByteArray();
  if (image.isEmpty()) {
    // An empty table of the field's child definitions, made in memory; nothing reaches the
    // master before the nested table's first post.
    TXdDbfTable blank;
    blank.SetStorageType(TProxyStreamType::pstInnerStream);
    blank.SetDbfVersion(version_);
    blank.SetLockProtocol(locks_.LockProtocol);
    blank.SetLobLockProtocol(locks_.LobLockProtocol);
    blank.SetLobBlockSize(lobBlockSize_);
    blank.SetDBFFieldDefs(def->DBFFieldDefs());
    blank.CreateTable();
    const std::vector<uint8_t>& data = blank.Proxy().InnerStream().Data();
    image =
        QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  }
  stream.SetSize(0);
  stream.Seek(0, 0);
  if (stream.Write(image.constData(), image.size()) != image.size())
    throw EXdDbfError("TXdDbfTable: Nested stream create error!");
  stream.Seek(0, 0);
}

void TXdDbfTable::SaveToLob(TField& field, const QByteArray& image, bool inPlace) {
  const TXdDBFFieldDef* def = field.DataSet() == this ? FieldDefOf(field) : nullptr;
  if (!def || !IsMemoReference(*def)) throw EXdDbfError("TXdDbfTable: Lob stream save error!");
  const bool editing = State() == dsEdit || State() == dsInsert;
  TRecordBuffer b = ActiveBuffer();
  if (inPlace && !editing && b && memo_->IsOpen()) {
    // The pointer stays, so the record itself needs no rewrite.
    std::vector<uint8_t> ref(reinterpret_cast<const uint8_t*>(b) + def->Offset(),
                             reinterpret_cast<const uint8_t*>(b) + def->Offset() + def->Width());
    const std::vector<uint8_t> before = ref;
    if (!memo_->Read(*def, ref.data(), def->Width()).isEmpty()) {
      memo_->Save(*def, ref.data(), def->Width(), image, true);
      if (ref == before) return;
    }
  }
  if (!editing) Edit();
  WriteLob(*def, reinterpret_cast<uint8_t*>(ActiveBuffer()), QVariant(image));
  // Told like any field write: the record counts as modified and links see the new content.
  SetModified(true);
  field.Change();
  DataEvent(deFieldChange, reinterpret_cast<qintptr>(&field));
}

void TXdDbfTable::AttachNested(TXdDbfTable* nested) {
  DetachNested(nested);
  nested_.push_back(nested);
}

void TXdDbfTable::DetachNested(TXdDbfTable* nested) {
  std::erase(nested_, nested);
}

// All are closed before any opens again: one whose new content is damaged must not leave the
// others showing (and posting into) the previous record's tables. Tables nested in them open
// again after their own master, from its new content.
void TXdDbfTable::ReloadNested() {
  std::vector<TXdDbfTable*> reopen;
  std::function<void(TXdDbfTable&)> collect = [&](TXdDbfTable& master) {
    for (TXdDbfTable* n : master.nested_) {
      if (!n->Active()) continue;
      reopen.push_back(n);
      collect(*n);
    }
  };
  collect(*this);
  for (TXdDbfTable* n : std::vector<TXdDbfTable*>(nested_))
    if (n->Active()) n->Close();
  std::exception_ptr first;
  for (TXdDbfTable* n : reopen) {
    try {
      if (!n->Active()) n->Open();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TXdDbfTable::DoAfterScroll() {
  ReloadNested();
  TDataSet::DoAfterScroll();
}

void TXdDbfTable::DoAfterCancel() {
  ReloadNested();
  TDataSet::DoAfterCancel();
}

}  // namespace dbfengine
