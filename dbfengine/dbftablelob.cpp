// TXdDbfTable: the memo file, filter expressions and encryption wired into the table.
#include <fcntl.h>
#include <unistd.h>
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
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"
#include "zip/crc32.h"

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
  if (platform::os::ExistsInTree(found))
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

void TXdDbfTable::SettleLobChains() {
  if (!lobChainsKept_.empty()) memo_->FreeChains(lobChainsKept_);  // else their space stays unused
  lobChainsKept_.clear();
  lobChainsAdded_.clear();
}

void TXdDbfTable::DropAddedLobChains() {
  if (!lobChainsAdded_.empty()) memo_->FreeChains(lobChainsAdded_);
  lobChainsKept_.clear();
  lobChainsAdded_.clear();
}

void TXdDbfTable::SavePendingLobs(uint8_t* image) {
  if (pendingLobs_.empty()) return;
  std::vector<uint8_t> copy(image, image + recordLength_);
  struct RecordSaves {
    TXdDbfMemo& memo;
    std::vector<int64_t>& kept;
    std::vector<int64_t>& added;
    bool done = false;
    ~RecordSaves() {
      TXdDbfMemo::TChains c = memo.EndRecordSaves();
      if (done) {
        kept = std::move(c.kept);
        added = std::move(c.added);
      } else {
        memo.FreeChains(c.added);  // a later field failed: no record points at these
      }
    }
  };
  memo_->BeginRecordSaves();
  RecordSaves saves{*memo_, lobChainsKept_, lobChainsAdded_};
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
  saves.done = true;
  std::memcpy(image, copy.data(), static_cast<size_t>(recordLength_));
}

// The pack's journal, beside the table as "<name>_pck.jrn", made and synced before the fresh
// memo file replaces the old one, removed once every record points into the fresh file:
//   0   8   "XDPACKJ1"
//   8   4   LE record length
//   12  4   LE count of records
//   16  .   per record: 4-byte LE record number, the record as the file holds it
//   end 4   LE CRC-32 of every byte before
// At open a complete journal whose fresh memo file is gone (the swap was made) has its records
// written again; any other journal, and a fresh file left by it, is dropped: the old memo file
// and the records still agree.
namespace {

constexpr char kPackJournalMagic[8] = {'X', 'D', 'P', 'A', 'C', 'K', 'J', '1'};

QString PackBase(const QString& dbfFileName) {
  const QFileInfo info(dbfFileName);
  return info.path() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("_pck.") +
         info.suffix();
}

QString PackJournalName(const QString& dbfFileName) {
  const QFileInfo info(dbfFileName);
  return info.path() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("_pck.jrn");
}

void PutLE32Pack(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

uint32_t GetLE32Pack(const char* p) {
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

bool SyncFolderOf(const QString& file) {
  const platform::os::TTreeFolder folder(QFileInfo(file).absolutePath());
  return folder.Valid() && folder.SyncEntries() == 0;
}

// The journal's records, when it is whole; false for a torn or foreign file.
bool ReadPackJournal(const QString& name, int recordLength,
                     std::vector<std::pair<uint32_t, std::string>>& records) {
  // A journal of the tree, never read through a link planted at its name.
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(name, O_RDONLY | O_NONBLOCK),
                                      QIODevice::ReadOnly))
    return false;
  const int64_t most = 16 + int64_t(0xFFFFFF) * (recordLength + 4) + 4;
  if (f.size() < 20 || f.size() > most) return false;
  const QByteArray all = f.readAll();
  if (std::memcmp(all.constData(), kPackJournalMagic, 8) != 0) return false;
  const size_t body = size_t(all.size()) - 4;
  if (zip::Crc32(all.constData(), body) != GetLE32Pack(all.constData() + body)) return false;
  if (GetLE32Pack(all.constData() + 8) != uint32_t(recordLength)) return false;
  const uint32_t count = GetLE32Pack(all.constData() + 12);
  if (16 + uint64_t(count) * uint64_t(recordLength + 4) != body) return false;
  records.clear();
  for (uint32_t i = 0; i < count; ++i) {
    const char* at = all.constData() + 16 + size_t(i) * size_t(recordLength + 4);
    records.emplace_back(GetLE32Pack(at), std::string(at + 4, size_t(recordLength)));
  }
  return true;
}

}  // namespace

void TXdDbfTable::FinishMemoPack() {
  if (storageType_ != TProxyStreamType::pstFile || memoFormat_ == xBaseVersion::xUnknown) return;
  const QString journal = PackJournalName(fileName_);
  if (!platform::os::ExistsInTree(journal)) return;
  const QString base = PackBase(fileName_);
  const QString fresh = TXdDbfMemo::LobFileName(base, header_.version, memoFormat_, true);
  const QString spelt = TXdDbfMemo::LobFileName(base, header_.version, memoFormat_);
  const bool swapped = !fresh.isEmpty() && !platform::os::ExistsInTree(fresh) &&
                       (spelt.isEmpty() || !platform::os::ExistsInTree(spelt));
  std::vector<std::pair<uint32_t, std::string>> records;
  const bool whole = ReadPackJournal(journal, recordLength_, records);
  const bool writable = accessMode_.OpenReadWrite && missingRecords_ == 0;
  if (!whole || !swapped) {
    // The swap was not made: the old memo file and the records agree.
    if (writable) {
      platform::os::UnlinkInTree(journal);
      if (!fresh.isEmpty()) platform::os::UnlinkInTree(fresh);
    }
    return;
  }
  if (!writable)
    throw EXdDbfError("TXdDbfTable.InternalOpen: The memo file of " + fileName_.toStdString() +
                      " was packed and its records not yet rewritten; open the table for writing "
                      "to finish the pack");
  for (const auto& [n, image] : records) {
    if (n < 1 || n > header_.recordCount) continue;
    WriteAt(RecordPosition(header_.headerLength, recordLength_, n), image.data(), recordLength_,
            "TXdDbfTable.PackLob");
  }
  if (::fsync(proxy_.Handle()) != 0)
    throw EXdDbfError("TXdDbfTable.InternalOpen: Can not sync " + fileName_.toStdString());
  platform::os::UnlinkInTree(journal);
  SyncFolderOf(journal);
}

// Contents are copied into a fresh memo file; the records' new images go into a synced journal
// before the fresh file replaces the old one, and are written after it. A failure before the
// swap leaves file and records as they were; one after it (a kill included) leaves the journal,
// which the table's next open carries through.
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
  SettleLobChains();
  const QString lobName = memo_->Proxy().FileName();
  const QString freshBase = PackBase(fileName_);
  const QString journalName = PackJournalName(fileName_);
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
    if (::fsync(fresh.Proxy().Handle()) != 0)
      throw EXdDbfError("TXdDbfTable.PackLob: Can not sync file \"" + freshName.toStdString() +
                        "\"");
    fresh.Close();
    // The journal: the records as the file will hold them, whole or recognisably torn.
    std::string j(kPackJournalMagic, 8);
    PutLE32Pack(j, uint32_t(recordLength_));
    PutLE32Pack(j, uint32_t(rewritten.size()));
    for (auto& [n, rec] : rewritten) {
      PutLE32Pack(j, n);
      std::vector<uint8_t> stored = rec;
      EncryptRecord(n, stored.data());
      j.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    }
    PutLE32Pack(j, zip::Crc32(j.data(), j.size()));
    TProxyStream js;
    js.SetFileName(journalName);
    js.CreateProxyStream();
    const bool written = js.IsOpen() && js.Write(j.data(), int64_t(j.size())) == int64_t(j.size()) &&
                         ::fsync(js.Handle()) == 0;
    js.Close();
    if (!written || !SyncFolderOf(journalName)) {
      platform::os::UnlinkInTree(journalName);
      throw EXdDbfError("TXdDbfTable.PackLob: Can not write file \"" + journalName.toStdString() +
                        "\"");
    }
  } catch (...) {
    fresh.Close();
    platform::os::UnlinkInTree(freshName);
    throw;
  }
  memo_->Close();
  // One rename replaces the old file: there is never a moment without a memo file.
  if (!platform::os::MoveInTree(freshName, lobName)) {
    platform::os::UnlinkInTree(journalName);
    platform::os::UnlinkInTree(freshName);
    OpenLobHandler();
    throw EXdDbfError("TXdDbfTable.PackLob: Can not replace file \"" + lobName.toStdString() +
                      "\"");
  }
  SyncFolderOf(lobName);
  OpenLobHandler();
  try {
    for (auto& [n, rec] : rewritten) {
      if (!locks_.LockRecord(proxy_, n))
        throw EXdDbfError("TXdDbfTable.PackLob: Can not lock DBF record.");
      LockReleaseRecord release{locks_, proxy_, n};
      WriteRecordImage(n, rec.data(), "TXdDbfTable.PackLob");
      window_.UpdateRecord(n, rec.data());
    }
    if (::fsync(proxy_.Handle()) != 0) throw EXdDbfError("TXdDbfTable.PackLob: Can not sync");
  } catch (const std::exception& e) {
    window_.Invalidate();
    throw EXdDbfError(std::string(e.what()) + " The memo file was packed but records still point "
                      "into the old one; opening the table again finishes the pack from \"" +
                      journalName.toStdString() + "\".");
  }
  platform::os::UnlinkInTree(journalName);
  SyncFolderOf(journalName);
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
