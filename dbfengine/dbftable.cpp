#include "dbfengine/dbftable.h"

#include <QDate>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbflocate.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbfrecordcodec.h"
#include "dbfengine/memmgr.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

namespace dbfengine {

namespace {

constexpr int kRecNoOffset = 0;  // after the image
constexpr int kStatusOffset = 4;
constexpr int kFlagOffset = 5;
constexpr int kControlBytes = 6;

std::string quoted(const QString& name) {
  return "\"" + name.toStdString() + "\"";
}

// Releases the header or record lock when a write leaves early. The release is kept as it is
// (no std::function): a post takes two, and their captures would be allocated.
template <class Fn>
class LockRelease {
 public:
  explicit LockRelease(Fn release) : release_(std::move(release)) {}
  ~LockRelease() {
    if (armed_) release_();
  }
  void Done() {
    if (armed_) release_();
    armed_ = false;
  }
  LockRelease(const LockRelease&) = delete;
  LockRelease& operator=(const LockRelease&) = delete;

 private:
  Fn release_;
  bool armed_ = true;
};

}  // namespace

TXdDbfTable::TXdDbfTable()
    : dbfFieldDefs_(std::make_unique<TXdDBFFieldDefs>(version_)),
      ownMemo_(std::make_unique<TXdDbfMemo>()),
      memo_(ownMemo_.get()),
      masterLink_(std::make_unique<TXdDataLink>(*this)) {
  UpdateContext();
}

TXdDbfTable::~TXdDbfTable() {
  try {
    Close();
  } catch (...) {
    InternalHandleException();
  }
  for (TXdDbfTable* n : std::vector<TXdDbfTable*>(nested_)) n->MasterDestroyed();
  ReleaseOpenState();
  if (proxy_.IsOpen()) proxy_.Close();
}

// --- settings ---------------------------------------------------------------------------

void TXdDbfTable::SetDBFFileName(const QString& name) {
  CheckInactive();
  fileName_ = name;
}

void TXdDbfTable::SetStorageType(TProxyStreamType type) {
  CheckInactive();
  storageType_ = type;
}

void TXdDbfTable::SetBufferSize(int size) {
  CheckInactive();
  bufferSize_ = size;
  bufferSizeSet_ = true;
}

void TXdDbfTable::SetDbfVersion(xBaseVersion version) {
  version_ = version;
  dbfFieldDefs_->SetVersion(version);
  UpdateContext();
}

void TXdDbfTable::SetLockProtocol(LockProtocolType protocol) {
  if (Active())
    throw EXdDbfError(
        "TXdDbfTable.SetLockProtocol: Can't change lock protocol while dataset is active!");
  locks_.LockProtocol = protocol;
}

void TXdDbfTable::SetLobLockProtocol(LockProtocolType protocol) {
  if (Active())
    throw EXdDbfError(
        "TXdDbfTable.SetLobLockProtocol: Can't change lock protocol while dataset is active!");
  locks_.LobLockProtocol = protocol;
}

void TXdDbfTable::SetSetDeleted(bool hide) {
  if (hide == setDeleted_) return;
  if (Active()) {
    CheckBrowseMode();
    setDeleted_ = hide;
    Refresh();
  } else {
    setDeleted_ = hide;
  }
}

// A text that does not parse is refused before anything changes.
void TXdDbfTable::SetFilterText(const QString& text) {
  if (Active() && Filtered() && text != Filter()) {
    CheckBrowseMode();
    auto parser = ParseFilter(text);
    filterParser_ = std::move(parser);
  }
  TDataSet::SetFilterText(text);
}

void TXdDbfTable::SetFiltered(bool filtered) {
  if (Active() && filtered && !Filtered()) {
    CheckBrowseMode();
    auto parser = ParseFilter(Filter());
    filterParser_ = std::move(parser);
  }
  TDataSet::SetFiltered(filtered);
}

void TXdDbfTable::SetRangeByValues(const QString&, const QVariantList&) {}
void TXdDbfTable::SetRangeByVariant(const QString&, const QVariant&) {}

void TXdDbfTable::UpdateContext() {
  ctx_.dialect = version_;
  ctx_.trimCType = trimCType_;
  ctx_.oem = oem_;
  ctx_.nullFlagsOffset = dbfFieldDefs_->NullFlagsOffset;
  ctx_.nullFlagsLength = dbfFieldDefs_->NullFlagsLength;
  ctx_.autoIncAssign = false;
  if (ownMemo_) ownMemo_->OEM = oem_;
}

// --- open and close ---------------------------------------------------------------------

void TXdDbfTable::InternalOpen() {
  missingRecords_ = 0;
  headerPending_ = false;
  locks_.Reset();
  CloseLobHandler();
  pendingLobs_.clear();
  if (Crypt.Active()) {  // rebuilt from the current password and method
    Crypt.SetActive(false);
    Crypt.SetActive(true);
  }

  proxy_.SetFileName(fileName_);
  proxy_.AccessMode().SetAccessMode(accessMode_.AccessMode());
  proxy_.SetProxyStreamType(storageType_);
  proxy_.SetOuterStream(outerStream_);
  proxy_.OnLockEvent = OnOuterStreamLock;
  proxy_.OnUnlockEvent = OnOuterStreamUnlock;
  if (storageType_ == TProxyStreamType::pstOuterStream && !outerStream_)
    throw EXdDbfError("TXdDbfTable.InternalOpen: Open error " + quoted(fileName_));
  proxy_.Open();
  if (!proxy_.IsOpen())
    throw EXdDbfError("TXdDbfTable.InternalOpen: Open error " + quoted(fileName_));

  try {
    TDbfStructure st = ReadStructure();
    missingRecords_ = st.missingRecords;
    if (missingRecords_ != 0) ReopenReadOnly();
    header_ = st.header;
    tableFlag_.SetTableFlag(header_.tableFlags);
    version_ = st.version.dialect;
    memoFormat_ = st.version.hasMemo ? st.version.memoFormat : xBaseVersion::xUnknown;
    recordLength_ = header_.recordLength;
    FinishMemoPack();
    // Left unset, the buffer holds at least one record, however long the format lets it be.
    if (!bufferSizeSet_ && recordLength_ > bufferSize_) bufferSize_ = recordLength_;

    const int capacity = recordLength_ > 0 ? bufferSize_ / recordLength_ : 0;
    if (bufferSize_ <= 0 || capacity == 0)
      throw EXdDbfError("TXdDbfTable.InternalOpen: BufferSize too small!");
    window_.Setup(this, &proxy_, header_.headerLength, recordLength_, capacity);
    window_.SetHeldRecords(std::max(st.recordCount, header_.recordCount));
    window_.OnRecordRead = [this](uint32_t n, uint8_t* image) { DecryptRecord(n, image); };
    scratch_ = static_cast<uint8_t*>(XdDBFMemManager().GetMem(this, bufferSize_));

    OpenLobHandler();

    // Field definitions from the descriptors just read; then the field objects, each bound
    // to its definition by full name.
    FieldDefs().Clear();
    dbfFieldDefs_->Clear();
    dbfFieldDefs_->SetVersion(version_);
    int nullBit = 0;
    LoadFieldDefs(*dbfFieldDefs_, st.fields, nullBit);
    CheckLobFileOpen();
    UpdateContext();
    for (int i = 0; i < dbfFieldDefs_->Count(); ++i) {
      const TXdDBFFieldDef* d = dbfFieldDefs_->Items(i);
      if (d->DataType() == ftUnknown) continue;
      TFieldDef* fd = FieldDefs().Add(d->Name, d->DataType(), d->DataSize(), false);
      fd->SetPrecision(d->Precision());
    }
    CreateFields();
    BindFields(true);
    for (TField* f : Fields()) {
      if (f->FieldKind() != fkData) continue;
      TXdDBFFieldDef* def = nullptr;
      for (int i = 0; i < dbfFieldDefs_->Count() && !def; ++i)
        if (dbfFieldDefs_->Items(i)->Name == f->FullName()) def = dbfFieldDefs_->Items(i);
      if (!def) def = dbfFieldDefs_->Find(f->FullName());
      f->SetDriverData(def);
    }

    if (!creatingTable_ && !OpenIndexes()) {
      CloseIndexes();
      throw EXdDbfError("TXdDbfTable.InternalOpen: Can not open the indexes of " +
                        quoted(fileName_));
    }

    blankBuffer_ = AllocRecordBuffer();
    filterBuffer_ = AllocRecordBuffer();
    // The window stays empty: the data set's first fetch (InternalFirst) reads it.
    if (Filtered() && !Filter().isEmpty()) CompileFilter();
    BookmarkSize = 4;
  } catch (...) {
    ReleaseOpenState();
    CloseLobHandler();
    proxy_.Close();
    throw;
  }
}

// A cut file is only read: whatever was asked for, the table writes nothing into it.
void TXdDbfTable::ReopenReadOnly() {
  if (!(accessMode_.OpenReadWrite || accessMode_.OpenWrite)) return;
  proxy_.Close();
  proxy_.AccessMode().SetAccessMode(OpenAccessMode().AccessMode());
  proxy_.Open();
  if (!proxy_.IsOpen())
    throw EXdDbfError("TXdDbfTable.InternalOpen: Open error " + quoted(fileName_));
}

TAccessMode TXdDbfTable::OpenAccessMode() const {
  TAccessMode mode = accessMode_;
  if (missingRecords_ != 0)
    mode.SetAccessMode(mode.AccessMode() &
                       ~(TAccessMode::kOpenWrite | TAccessMode::kOpenReadWrite));
  return mode;
}

// Another writer may append while the structure is read: its new header count can then be
// read against the file size taken before its record landed. A structure refused while the
// file grew is read again.
TDbfStructure TXdDbfTable::ReadStructure() {
  for (int attempt = 0;; ++attempt) {
    const int64_t before = proxy_.Size();
    try {
      // Only a file on disk may be a cut table; a nested image that is short is damaged.
      return ReadDbfStructure(proxy_, fileName_, storageType_ == TProxyStreamType::pstFile);
    } catch (const EXdDbfError&) {
      if (attempt >= 20 || proxy_.Size() == before) throw;
    }
  }
}

void TXdDbfTable::LoadFieldDefs(TXdDBFFieldDefs& defs, const std::vector<TDbfFieldLayout>& layouts,
                                int& nullBit) {
  for (const TDbfFieldLayout& l : layouts) {
    std::string raw = l.descriptor.name;
    if (oem_) raw = OemToAnsi(raw);
    QString name = AnsiToQString(NormaliseFieldName(raw));
    TXdDBFFieldDef* d = defs.Add();
    d->LoadFromLayout(l, name);
    if (version_ == xBaseVersion::xVisualFoxPro && d->FieldFlag.CanStoreNull &&
        d->field_type != '0')
      d->SetNullBit(nullBit++);
    if (d->DataType() == ftAutoInc) defs.HasAutoInc = true;
    if (d->field_type == '0' && d->Name == QLatin1String("_NULLFLAGS")) {
      defs.NullFlagsOffset = d->Offset();
      defs.NullFlagsLength = d->Width();
    }
    if (!l.nested.empty()) LoadFieldDefs(d->DBFFieldDefs(), l.nested, nullBit);
  }
}

void TXdDbfTable::InternalInitFieldDefs() {
  // The definitions are built by InternalOpen from the descriptors it has just checked.
  if (!proxy_.IsOpen())
    throw EXdDbfError(
        "TXdDbfTable.InternalInitFieldDefs: Can not define fields while DataSet is closed!");
}

void TXdDbfTable::ReleaseOpenState() {
  window_.Release();
  XdDBFMemManager().FreeMem(scratch_);
  scratch_ = nullptr;
  if (blankBuffer_) FreeRecordBuffer(blankBuffer_);
  if (filterBuffer_) FreeRecordBuffer(filterBuffer_);
  evalBuffer_ = nullptr;
  filterParser_.reset();
  filterSource_.reset();
  pendingLobs_.clear();
  masterFields_.clear();
}

void TXdDbfTable::InternalClose() {
  for (TXdDbfTable* n : std::vector<TXdDbfTable*>(nested_)) n->Close();
  FlushIndexes();
  ReleaseOpenState();
  CloseIndexes();
  SettleLobChains();
  CloseLobHandler();
  if (proxy_.IsOpen()) {
    if (accessMode_.OpenReadWrite && missingRecords_ == 0) {
      try {
        WritePendingHeader();
        WriteEndMark();
      } catch (...) {
        locks_.UnlockAllRecords(proxy_);
        proxy_.Close();
        throw;
      }
    }
    locks_.UnlockAllRecords(proxy_);
    proxy_.Close();
  }
}

// The end mark goes after the last record. It is written under the header lock: another
// writer appending at the same moment would otherwise get the mark over its first byte.
void TXdDbfTable::WriteEndMark() {
  if (!locks_.LockHeader(proxy_)) return;  // another writer is appending; it ends the file
  LockRelease release([this] { locks_.UnlockHeader(proxy_); });
  int64_t size = proxy_.Size();
  if (size <= header_.headerLength) size = header_.headerLength;
  // Only after whole records: a partial record at the end (a killed append) is left for repair
  // tools, and a mark after it would complete it into a record nobody wrote whole. Nor after a
  // tail never written (a hole): a reader that reads to the mark would read its zeros.
  const int64_t end = RecordPosition(
      header_.headerLength, recordLength_,
      RecordsHeld(proxy_, size, header_.headerLength, recordLength_, header_.recordCount) + 1);
  uint8_t last = 0;
  const int64_t probe = end < size ? end : size - 1;
  if (probe >= 0 && proxy_.Seek(probe, 0) >= 0 && proxy_.Read(&last, 1) == 1 && last == kEofMark)
    return;
  const uint8_t mark = kEofMark;
  WriteAt(end, &mark, 1, "TXdDbfTable.InternalClose");
}

// --- record buffers ---------------------------------------------------------------------

TRecordBuffer TXdDbfTable::AllocRecordBuffer() {
  auto* b =
      static_cast<TRecordBuffer>(XdDBFMemManager().GetMem(this, recordLength_ + kControlBytes));
  std::memset(b, 0, recordLength_ + kControlBytes);
  return b;
}

void TXdDbfTable::FreeRecordBuffer(TRecordBuffer& buffer) {
  XdDBFMemManager().FreeMem(buffer);
  buffer = nullptr;
}

uint32_t TXdDbfTable::BufferRecNo(TRecordBuffer buffer, int recordLength) {
  uint32_t n;
  std::memcpy(&n, buffer + recordLength + kRecNoOffset, 4);
  return n;
}

void TXdDbfTable::InternalInitRecord(TRecordBuffer buffer) {
  InitBlankRecord(*dbfFieldDefs_, reinterpret_cast<uint8_t*>(buffer), recordLength_, version_);
  const uint32_t zero = 0;
  std::memcpy(buffer + recordLength_ + kRecNoOffset, &zero, 4);
  buffer[recordLength_ + kStatusOffset] = 2;
  buffer[recordLength_ + kFlagOffset] = char(bfInserted);
}

TBookmark TXdDbfTable::GetBookmarkData(TRecordBuffer buffer) {
  return TBookmark(buffer + recordLength_ + kRecNoOffset, 4);
}

void TXdDbfTable::SetBookmarkData(TRecordBuffer buffer, const TBookmark& data) {
  uint32_t n = 0;
  if (data.size() == 4) std::memcpy(&n, data.constData(), 4);
  std::memcpy(buffer + recordLength_ + kRecNoOffset, &n, 4);
}

TBookmarkFlag TXdDbfTable::GetBookmarkFlag(TRecordBuffer buffer) {
  return TBookmarkFlag(uint8_t(buffer[recordLength_ + kFlagOffset]));
}

void TXdDbfTable::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  buffer[recordLength_ + kFlagOffset] = char(flag);
}

// --- cursor -----------------------------------------------------------------------------

TGetResult TXdDbfTable::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  bool ok = false;
  TGetResult fail = ::grError;
  switch (mode) {
    case gmCurrent:
      ok = window_.HasCurrent();
      break;
    case gmNext:
      ok = window_.Next();
      fail = ::grEOF;
      break;
    case gmPrior:
      ok = window_.Prior();
      fail = ::grBOF;
      break;
  }
  if (!ok) {
    InitBlankRecord(*dbfFieldDefs_, reinterpret_cast<uint8_t*>(buffer), recordLength_, version_);
    return fail;
  }
  std::memcpy(buffer, window_.Current(), recordLength_);
  const uint32_t n = window_.CurrentRecNo();
  std::memcpy(buffer + recordLength_ + kRecNoOffset, &n, 4);
  buffer[recordLength_ + kStatusOffset] = 0;
  buffer[recordLength_ + kFlagOffset] = char(bfCurrent);
  return ::grOK;
}

void TXdDbfTable::InternalFirst() {
  window_.First();
}
void TXdDbfTable::InternalLast() {
  window_.Last();
}

void TXdDbfTable::InternalGotoBookmark(const TBookmark& bookmark) {
  uint32_t n = 0;
  if (bookmark.size() == 4) std::memcpy(&n, bookmark.constData(), 4);
  if (!window_.FindSlot(n)) window_.GotoRecord(n);
}

void TXdDbfTable::InternalRefresh() {
  if (window_.HasCurrent())
    window_.GotoRecord(window_.CurrentRecNo());
  else
    window_.Invalidate();
}

int TXdDbfTable::GetRecordCount() {
  CheckActive();
  uint32_t n = window_.FileRecordCount();
  header_.recordCount = n;
  return int(n);
}

int TXdDbfTable::GetRecNo() {
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!b) return -1;
  return int(BufferRecNo(b, recordLength_));
}

void TXdDbfTable::SetRecNo(int recNo) {
  CheckBrowseMode();
  if (recNo < 1 || !window_.HasRecord(uint32_t(recNo))) return;
  // Read the record aside and test it before moving: an invisible record leaves the cursor.
  const int64_t pos = RecordPosition(header_.headerLength, recordLength_, uint32_t(recNo));
  if (proxy_.Seek(pos, 0) != pos) throw EXdDbfError(kRecordReadError);
  const int64_t got = proxy_.Read(blankBuffer_, recordLength_);
  if (got < 0) throw EXdDbfError(kRecordReadError);
  if (got != recordLength_) return;
  DecryptRecord(uint32_t(recNo), reinterpret_cast<uint8_t*>(blankBuffer_));
  const uint32_t n = uint32_t(recNo);
  std::memcpy(blankBuffer_ + recordLength_ + kRecNoOffset, &n, 4);
  bool visible = true;
  if (FilterActive()) {
    evalBuffer_ = blankBuffer_;
    try {
      visible = RecordVisible(blankBuffer_);
    } catch (...) {
      evalBuffer_ = nullptr;
      throw;
    }
    evalBuffer_ = nullptr;
  }
  if (!visible) return;
  DoBeforeScroll();
  window_.GotoRecord(n);
  Resync({});
  DoAfterScroll();
}

bool TXdDbfTable::BookmarkValid(const TBookmark& bookmark) {
  if (bookmark.size() != 4) return false;
  uint32_t n;
  std::memcpy(&n, bookmark.constData(), 4);
  return n != 0 && Active() && window_.HasRecord(n);
}

int TXdDbfTable::CompareBookmarks(const TBookmark& a, const TBookmark& b) {
  const bool ha = a.size() == 4, hb = b.size() == 4;
  if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
  uint32_t x, y;
  std::memcpy(&x, a.constData(), 4);
  std::memcpy(&y, b.constData(), 4);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// --- visibility -------------------------------------------------------------------------

bool TXdDbfTable::FilterActive() const {
  return setDeleted_ || HasActiveRange() ||
         (Filtered() && (static_cast<bool>(OnFilterRecord) || !Filter().isEmpty()));
}

bool TXdDbfTable::RecordVisible(TRecordBuffer buffer) {
  if (setDeleted_ && RecordDeleted(reinterpret_cast<const uint8_t*>(buffer))) return false;
  if (!RecordInRange(buffer)) return false;
  if (!Filtered()) return true;
  if (OnFilterRecord && !TDataSet::RecordVisible(buffer)) return false;
  if (!Filter().isEmpty()) {
    TRecordBuffer saved = evalBuffer_;
    evalBuffer_ = buffer;
    bool ok;
    try {
      ok = FilterExpressionAccepts(buffer);
    } catch (...) {
      evalBuffer_ = saved;
      throw;
    }
    evalBuffer_ = saved;
    if (!ok) return false;
  }
  return true;
}

bool TXdDbfTable::WindowRecordVisible() {
  if (!FilterActive()) return true;
  std::memcpy(filterBuffer_, window_.Current(), recordLength_);
  const uint32_t n = window_.CurrentRecNo();
  std::memcpy(filterBuffer_ + recordLength_ + kRecNoOffset, &n, 4);
  return RecordVisible(filterBuffer_);
}

void TXdDbfTable::RestOnVisibleRecord() {
  if (!window_.HasCurrent()) return;
  if (WindowRecordVisible()) return;
  const uint32_t from = window_.CurrentRecNo();
  while (window_.Next())
    if (WindowRecordVisible()) return;
  window_.GotoRecord(from);
  while (window_.Prior())
    if (WindowRecordVisible()) return;
  window_.Invalidate();
}

bool TXdDbfTable::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  UpdateCursorPos();
  // The walk moves the window; a search that finds nothing leaves it for the active record.
  CursorPosChanged();
  bool hit = false;
  if (goForward) {
    if (restart) window_.First();
    while (!hit && window_.Next()) hit = WindowRecordVisible();
  } else {
    if (restart) window_.Last();
    while (!hit && window_.Prior()) hit = WindowRecordVisible();
  }
  if (!hit) return false;
  Resync(rmExact | rmCenter);
  SetFound(true);
  DoAfterScroll();
  return true;
}

TRecordBuffer TXdDbfTable::GetActiveRecordBuffer() {
  if (evalBuffer_) return evalBuffer_;
  return TDataSet::GetActiveRecordBuffer();
}

// --- field access -----------------------------------------------------------------------

TXdDBFFieldDef* TXdDbfTable::FieldDefOf(const TField& field) {
  return static_cast<TXdDBFFieldDef*>(field.DriverData());
}

QVariant TXdDbfTable::GetFieldData(const TField& field) {
  const TXdDBFFieldDef* def = FieldDefOf(field);
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!def || !b) return QVariant();
  const auto* rec = reinterpret_cast<const uint8_t*>(b);
  if (IsMemoReference(*def)) {
    if (b == ActiveBuffer() && (State() == dsEdit || State() == dsInsert)) {
      auto pending = pendingLobs_.find(def);
      if (pending != pendingLobs_.end()) return pending->second;
    }
    QVariant ref = ReadFieldVariant(*def, rec, RecordContext());
    if (!ref.isValid()) return QVariant();
    return ReadLob(*def, ref.toByteArray());
  }
  return ReadFieldVariant(*def, rec, RecordContext());
}

namespace {

// The fields whose value is a double read and written by ReadFieldData and WriteFieldData
// alone: what ReadFieldVariant and WriteFieldVariant do for them, without the QVariant.
bool PlainDoubleField(const TXdDBFFieldDef* def) {
  return def && def->DataType() == ftFloat && (def->field_type == 'N' || def->field_type == 'F');
}

}  // namespace

bool TXdDbfTable::GetFieldDouble(const TField& field, double& value, bool& present) {
  const TXdDBFFieldDef* def = FieldDefOf(field);
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!PlainDoubleField(def) || !b) return false;
  present = ReadFieldData(*def, reinterpret_cast<const uint8_t*>(b), &value, RecordContext());
  return true;
}

bool TXdDbfTable::SetFieldDouble(TField& field, double value) {
  const TXdDBFFieldDef* def = FieldDefOf(field);
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!PlainDoubleField(def) || !b) return false;
  WriteFieldData(*def, reinterpret_cast<uint8_t*>(b), &value, RecordContext());
  return true;
}

bool TXdDbfTable::GetFieldText(const TField& field, QString& value, bool& present) {
  const TXdDBFFieldDef* def = FieldDefOf(field);
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!def || !b || !TextField(*def) || IsMemoReference(*def)) return false;
  present = dbfengine::ReadFieldText(*def, reinterpret_cast<const uint8_t*>(b), RecordContext(), value);
  return true;
}

bool TXdDbfTable::SetFieldText(TField& field, QStringView value) {
  const TXdDBFFieldDef* def = FieldDefOf(field);
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!def || !b || !TextField(*def) || IsMemoReference(*def)) return false;
  dbfengine::WriteFieldText(*def, reinterpret_cast<uint8_t*>(b), value, RecordContext());
  return true;
}

bool TXdDbfTable::GetFieldBuffer(const TXdDBFFieldDef& def, void* dest) {
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!b) return false;
  return ReadFieldData(def, reinterpret_cast<const uint8_t*>(b), dest, RecordContext());
}

void TXdDbfTable::SetFieldData(TField& field, const QVariant& value) {
  const TXdDBFFieldDef* def = FieldDefOf(field);
  TRecordBuffer b = GetActiveRecordBuffer();
  if (!def || !b) return;
  auto* rec = reinterpret_cast<uint8_t*>(b);
  if (IsMemoReference(*def)) {
    WriteLob(*def, rec, value);
    return;
  }
  WriteFieldVariant(*def, rec, value, RecordContext());
}

bool TXdDbfTable::IsDeleted() {
  TRecordBuffer b = GetActiveRecordBuffer();
  return b && RecordDeleted(reinterpret_cast<const uint8_t*>(b));
}

// --- writing ----------------------------------------------------------------------------

bool TXdDbfTable::GetCanModify() const {
  return TDataSet::GetCanModify() && (accessMode_.OpenReadWrite || accessMode_.OpenWrite) &&
         missingRecords_ == 0;
}

void TXdDbfTable::WriteAt(int64_t pos, const void* data, int64_t size, const char* operation) {
  (void)operation;
  errno = 0;
  if (proxy_.Seek(pos, 0) < 0 || proxy_.Write(data, size) != size) {
    std::string text = errno ? std::strerror(errno) : "write failed";
    if (text.size() > 500) text.resize(500);
    throw EXdDbfError("TXdDbfTable: " + text);
  }
}

void TXdDbfTable::WriteRecordImage(uint32_t recNo, const uint8_t* image, const char* operation) {
  const int64_t pos = RecordPosition(header_.headerLength, recordLength_, recNo);
  if (!Crypt.Active()) {
    WriteAt(pos, image, recordLength_, operation);
    return;
  }
  // The window keeps plain images; a cipher works on a copy.
  std::string ciphered(reinterpret_cast<const char*>(image), size_t(recordLength_));
  auto* out = reinterpret_cast<uint8_t*>(ciphered.data());
  EncryptRecord(recNo, out);
  WriteAt(pos, out, recordLength_, operation);
}

void TXdDbfTable::OverwriteRecord(uint32_t recNo, const uint8_t* image, const char* operation,
                                  const uint8_t* onDisk) {
  const int64_t pos = RecordPosition(header_.headerLength, recordLength_, recNo);
  std::vector<uint8_t> was(static_cast<size_t>(recordLength_));
  // A plain image is the file's bytes only when nothing enciphers them.
  if (Crypt.Active()) onDisk = nullptr;
  if (onDisk) std::memcpy(was.data(), onDisk, was.size());
  const bool kept = onDisk || (proxy_.Seek(pos, 0) == pos &&
                               proxy_.Read(was.data(), recordLength_) == recordLength_);
  try {
    WriteRecordImage(recNo, image, operation);
  } catch (const EXdDbfError& e) {
    // The bytes as read (enciphered too) go back as they were.
    if (kept && proxy_.Seek(pos, 0) == pos &&
        proxy_.Write(was.data(), recordLength_) == recordLength_)
      throw;
    throw EXdDbfError(std::string(e.what()) + "; record " + std::to_string(recNo) + " of " +
                      quoted(fileName_) + " may be damaged");
  }
}

void TXdDbfTable::TakeBackPost(uint32_t count, uint32_t recNo, const uint8_t* oldImage) {
  // The old image points at the chains the post kept; the chains it added are left unused
  // rather than freed, for a buffer that still points at them may be posted again.
  lobChainsKept_.clear();
  lobChainsAdded_.clear();
  if (recNo && oldImage) {
    WriteRecordImage(recNo, oldImage, "TXdDbfTable.TakeBackPost");
    window_.UpdateRecord(recNo, oldImage);
  }
  if (header_.recordCount > count) {
    header_.recordCount = count;
    if (locks_.TableHeld()) locks_.SetHeldRecordCount(count);
    uint8_t raw[kDbfHeaderSize];
    header_.Encode(raw);
    WriteAt(0, raw, kDbfHeaderSize, "TXdDbfTable.TakeBackPost");
    // The file ends after the records it keeps; a writer's close puts the end mark there.
    const int64_t end = RecordPosition(header_.headerLength, recordLength_, count + 1);
    if (proxy_.Seek(end, 0) != end) throw EXdDbfError("TXdDbfTable.TakeBackPost: Can not cut the file.");
    proxy_.SetEndOfFile();
    window_.Invalidate();
  }
}

void TXdDbfTable::InternalEdit() {
  pendingLobs_.clear();
  RememberKeys();
}

void TXdDbfTable::InternalInsert() {
  pendingLobs_.clear();
}

void TXdDbfTable::InternalCancel() {
  pendingLobs_.clear();
}

void TXdDbfTable::InternalPost() {
  if (State() == dsInsert) {
    InternalAddRecord(ActiveBuffer(), true);
    return;
  }
  PostEditedRecord(ActiveBuffer());
}

void TXdDbfTable::PostEditedRecord(TRecordBuffer b, const uint8_t* onDisk) {
  const uint32_t n = BufferRecNo(b, recordLength_);
  const int64_t savedPos = proxy_.Seek(0, 1);
  if (HoldsRecordLock(n))
    locks_.AdoptRecordLock(n);
  else if (!locks_.LockRecord(proxy_, n))
    throw EXdDbfError("TXdDbfTable.InternalPost: Can not lock DBF record.");
  LockRelease release([this, n, savedPos] {
    locks_.UnlockRecord(proxy_, n);
    if (savedPos >= 0) proxy_.Seek(savedPos, 0);
  });
  LockIndexesForWrite(b, false);
  LockRelease indexRelease([this] { ReleaseWriteLocks(); });
  SettleLobChains();
  // The pointers reach the buffer only with the record written: a failed write leaves the
  // buffer pointing at the chains the file's record still holds.
  std::vector<uint8_t> posted(reinterpret_cast<const uint8_t*>(b),
                              reinterpret_cast<const uint8_t*>(b) + recordLength_);
  SavePendingLobs(posted.data());
  const uint8_t* image = posted.data();
  lastWritten_ = 0;
  try {
    OverwriteRecord(n, image, "TXdDbfTable.InternalPost", onDisk);
  } catch (...) {
    DropAddedLobChains();
    throw;
  }
  std::memcpy(b, image, size_t(recordLength_));
  image = reinterpret_cast<const uint8_t*>(b);
  pendingLobs_.clear();
  lastWritten_ = n;
  window_.UpdateRecord(n, image);
  UpdateKeys(b, n);
  indexRelease.Done();
  if (!fastPostRecord_) {
    if (!window_.FindSlot(n)) window_.GotoRecord(n);
    RestOnVisibleRecord();
  }
}

void TXdDbfTable::AssignAutoIncrements(uint8_t* image,
                                       std::vector<std::pair<int64_t, uint32_t>>& kept) {
  const int size = DescriptorSize(version_);
  TDbfRecordContext ctx = ctx_;
  ctx.autoIncAssign = true;
  {
    for (int i = 0; i < dbfFieldDefs_->Count(); ++i) {
      const TXdDBFFieldDef& d = *dbfFieldDefs_->Items(i);
      if (d.DataType() != ftAutoInc) continue;
      uint8_t raw[48];
      if (proxy_.Seek(d.OffsetHD(), 0) < 0 || proxy_.Read(raw, size) != size)
        throw EXdDbfError("TXdDbfTable.InternalAddRecord: Can not read field descriptor.");
      TDbfFieldDescriptor desc = TDbfFieldDescriptor::Decode(raw, size);
      const int32_t value = int32_t(desc.nextAutoIncrement);
      const uint32_t step = size == 48 ? 1 : desc.autoIncrementStep;
      // Only the counter changes: bytes 19-22 of a 32-byte descriptor, 42-45 of a 48-byte one.
      uint8_t next[4];
      dbfcodec::putLE32(next, desc.nextAutoIncrement + step);
      const int64_t at = d.OffsetHD() + (size == 48 ? 42 : 19);
      kept.emplace_back(at, desc.nextAutoIncrement);
      WriteAt(at, next, 4, "TXdDbfTable.InternalAddRecord");
      WriteFieldData(d, image, &value, ctx);
    }
  }
}

void TXdDbfTable::InternalAddRecord(TRecordBuffer buffer, bool) {
  CheckActive();
  SettleLobChains();
  // A new record points at no old content: its memos can be saved before the header lock.
  // They reach the buffer with the record in the file; until then they stay pending.
  std::vector<uint8_t> lobbed(reinterpret_cast<const uint8_t*>(buffer),
                              reinterpret_cast<const uint8_t*>(buffer) + recordLength_);
  SavePendingLobs(lobbed.data());
  bool recordWritten = false;
  LockRelease lobRelease([this, &recordWritten] {
    if (!recordWritten) DropAddedLobChains();
  });
  if (!locks_.LockHeader(proxy_))
    throw EXdDbfError("TXdDbfTable.InternalAddRecord: Can not lock DBF header.");
  LockRelease headerRelease([this] { locks_.UnlockHeader(proxy_); });
  LockIndexesForWrite(buffer, true);
  LockRelease indexRelease([this] { ReleaseWriteLocks(); });
  auto* image = lobbed.data();
  std::vector<std::pair<int64_t, uint32_t>> counters;

  // The record number comes from the file size read under the header lock (or, while the
  // table is held, from the count its last append left).
  const uint32_t held = locks_.HeldRecordCount();
  const uint32_t count = held ? held : window_.FileRecordCount();
  // The new record needs no lock of its own: no other writer can append under the header
  // lock, and none can have locked a record that did not exist.
  const uint32_t n = count + 1;

  lastWritten_ = 0;
  std::memcpy(buffer + recordLength_ + kRecNoOffset, &n, 4);
  buffer[recordLength_ + kStatusOffset] = 0;
  buffer[recordLength_ + kFlagOffset] = char(bfCurrent);
  uint8_t oldHeader[kDbfHeaderSize];
  header_.Encode(oldHeader);
  bool headerTouched = false;
  try {
    if (dbfFieldDefs_->HasAutoInc) AssignAutoIncrements(image, counters);
    WriteRecordImage(n, image, "TXdDbfTable.InternalAddRecord");
    if (!locks_.TableHeld()) {
      TDbfHeader h = header_;
      h.recordCount = n;
      uint8_t raw[kDbfHeaderSize];
      h.Encode(raw);
      headerTouched = true;
      WriteAt(0, raw, kDbfHeaderSize, "TXdDbfTable.InternalAddRecord");
    }
  } catch (...) {
    // A short write (a full disk) leaves part of the record after the last one, and a header
    // that failed leaves a record it does not count: the header as it was, the record cut, so
    // that the file holds the records it held before the failed append.
    try {
      if (headerTouched) WriteAt(0, oldHeader, kDbfHeaderSize, "TXdDbfTable.InternalAddRecord");
    } catch (...) {
    }
    // The counters go back too: a number handed to no record is handed out again, and a
    // counter torn by a short write would hand out numbers already taken.
    for (const auto& [at, value] : counters) {
      uint8_t raw[4];
      dbfcodec::putLE32(raw, value);
      try {
        WriteAt(at, raw, 4, "TXdDbfTable.InternalAddRecord");
      } catch (...) {
      }
    }
    if (proxy_.Seek(RecordPosition(header_.headerLength, recordLength_, n), 0) >= 0)
      proxy_.SetEndOfFile();
    throw;
  }
  recordWritten = true;
  std::memcpy(buffer, image, size_t(recordLength_));
  pendingLobs_.clear();
  lastWritten_ = n;
  window_.Written(n);

  header_.recordCount = n;
  if (locks_.TableHeld()) {
    // No other writer comes in before the hold ends, and readers count from the file's size.
    headerPending_ = true;
    locks_.SetHeldRecordCount(n);
  }

  AddKeys(buffer, n);
  indexRelease.Done();
  if (!fastPostRecord_) {
    window_.GotoRecord(n);
    RestOnVisibleRecord();
  }
  headerRelease.Done();
}

void TXdDbfTable::WritePendingHeader() {
  if (!headerPending_) return;
  uint8_t raw[kDbfHeaderSize];
  header_.Encode(raw);
  WriteAt(0, raw, kDbfHeaderSize, "TXdDbfTable.WritePendingHeader");
  headerPending_ = false;
}

void TXdDbfTable::InternalDelete() {
  DeleteRecallRecord(true);
}

void TXdDbfTable::CheckWritable() const {
  if (!GetCanModify()) DatabaseError(QString::fromLatin1(dbmsg::SDataSetReadOnly));
}

void TXdDbfTable::DeleteRecallRecord(bool doDelete) {
  CheckActive();
  CheckWritable();
  TRecordBuffer b = ActiveBuffer();
  if (!b || !HasActiveRecord() || State() == dsInsert)
    DatabaseError(QString::fromLatin1(dbmsg::SDataSetEmpty));
  const uint32_t n = BufferRecNo(b, recordLength_);
  // The buffer takes the flag only once it is in the file: a refused lock or a failed write
  // must not leave a flag that the record's next post would write.
  std::string image(reinterpret_cast<const char*>(b), size_t(recordLength_));
  image[0] = doDelete ? kDeletedFlag : kLiveFlag;
  const int64_t savedPos = proxy_.Seek(0, 1);
  {
    if (!locks_.LockRecord(proxy_, n))
      throw EXdDbfError("TXdDbfTable.InternalPost: Can not lock DBF record.");
    LockRelease release([this, n, savedPos] {
      locks_.UnlockRecord(proxy_, n);
      if (savedPos >= 0) proxy_.Seek(savedPos, 0);
    });
    const auto* written = reinterpret_cast<const uint8_t*>(image.data());
    OverwriteRecord(n, written, "TXdDbfTable.DeleteRecallRecord");
    b[0] = image[0];
    window_.UpdateRecord(n, written);
  }
  if (fastPostRecord_) return;
  if (!window_.FindSlot(n)) window_.GotoRecord(n);
  RestOnVisibleRecord();
  if (!doDelete) {
    // A recall outside the base's Delete: show the record as it now is.
    SetModified(true);
    Resync({});
  }
}

}  // namespace dbfengine
