// TTable: where the table lies, opening and closing, order, records in key order, writes under
// the locks, and their durability (syncscope.h, redolog.h). The batch hold and its recovery,
// keyed search and ranges, and maintenance are in dbetablehold.cpp, dbetablesearch.cpp and
// dbetablemaintenance.cpp; the repair of a dead station's tables in dbetablerepair.cpp.
#include "platform/dbe/dbetable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "dbfengine/companionfile.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbflocks.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbfrecord.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/filestat.h"
#include "platform/os/treepath.h"

namespace dbe {

using dbfengine::TAccessMode;
using dbfengine::TIndex;
using dbfengine::TTableFlag;
using dbetable_internal::kHeldRecordsMax;
using dbetable_internal::TFlagWhile;
using dbetable_internal::TIndexRead;

namespace {

// The record of operations under way stands below the tables: it is given their repair before
// any table can be opened.
[[maybe_unused]] const bool repairInstalled =
    (opmark::SetRepair(&dbetable_internal::RepairUnderWay), true);

// Widths and decimals of keys come from the DBF definitions, not from the dataset fields.
class TTableFieldSource : public dbfengine::TExprDataSetSource {
 public:
  explicit TTableFieldSource(dbfengine::TXdDbfTable& table) : TExprDataSetSource(table) {}

 protected:
  void FieldSize(const ::TField& field, int& width, int& decimals) const override {
    const dbfengine::TXdDBFFieldDef* def = dbfengine::TXdDbfTable::FieldDefOf(field);
    if (!def) return TExprDataSetSource::FieldSize(field, width, decimals);
    width = def->Width();
    decimals = def->dec;
  }
};

bool LooksLikeExpression(const QString& text) {
  return text.contains('+') || text.contains('(') || text.contains('-');
}

// The field names a key expression reads: ")", "+" and "," end a token, "(" drops the
// function name read so far.
QStringList ExpressionTokens(const QString& expr) {
  QStringList out;
  QString token;
  for (QChar c : expr) {
    if (c == ')' || c == '+' || c == ',') {
      if (!token.trimmed().isEmpty()) out << token.trimmed();
      token.clear();
    } else if (c == '(') {
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.trimmed().isEmpty()) out << token.trimmed();
  return out;
}

// Held on a tag (fast), the cursor follows the tag and the records come from memory: the
// record window need not be read again around the record a post writes.
template <class Fn>
void PostKeepingTheWindow(dbfengine::TXdDbfTable& table, bool fast, Fn&& fn) {
  const bool was = table.FastPostRecord();
  if (fast) table.SetFastPostRecord(true);
  try {
    fn();
  } catch (...) {
    table.SetFastPostRecord(was);
    throw;
  }
  table.SetFastPostRecord(was);
}

}  // namespace

namespace dbetable_internal {

TIndexRead::TIndexRead(TXdMDXIndex& ix, const TTable& table) : ix_(ix) {
  // The file's name is looked up only for the message: it costs a directory search.
  if (!ix_.FLock())
    throw EDbeError(TDbeErrorKind::TableBusy, table.IndexFileName().toStdString());
}

TIndexRead::~TIndexRead() {
  ix_.FUnLock();
}

}  // namespace dbetable_internal

// ---- definitions ----

TDbeIndexDef& TDbeIndexDefs::Add(const QString& name, const QString& fieldsOrExpression,
                                 unsigned options, const QString& filter) {
  TDbeIndexDef d;
  d.Name = name;
  d.Filter = filter;
  d.Options = options;
  if ((options & ixExpression) || LooksLikeExpression(fieldsOrExpression)) {
    d.Expression = fieldsOrExpression;
    d.Options |= ixExpression;
  } else {
    d.Fields = fieldsOrExpression;
  }
  items_.push_back(d);
  return items_.back();
}

int TDbeIndexDefs::IndexOf(const QString& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].Name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// ---- table ----

TTable::TTable() : journal_(std::make_shared<THoldJournal>()) {
  indexes_ = std::make_unique<dbfengine::TIndexes>(this, "TXdMDXIndex", MakeMdxIndexFactory());
  defs_ = std::make_unique<dbfengine::TXdDBFIndexDefs>(indexes_.get(), "TXdMDXBag",
                                                       MakeMdxBagFactory());
  source_ = std::make_unique<TTableFieldSource>(*this);
  SetLockProtocol(dbfengine::LockProtocolType::lpDB4Lock);
  SetLobLockProtocol(dbfengine::LockProtocolType::lpDB4Lock);
  SetDbfVersion(dbfengine::xBaseVersion::xBaseVII);
  // As the desktop engine reads dBASE tables: deleted records hidden, texts without their
  // trailing blanks (all blanks reads as null).
  SetSetDeleted(true);
  SetTrimCType(true);
  ApplyPaths();
}

TTable::~TTable() {
  try {
    Close();
  } catch (...) {
  }
  try {
    ReleaseHold();  // touches the thread's scope state only when held
  } catch (...) {
  }
  if (inScope_) syncscope_internal::Leave(this);
  simpleKeys_.clear();
  keyFields_.clear();
  indexes_->Clear();
  defs_->Clear();
  for (auto& b : keyBuffers_)
    if (b) FreeRecordBuffer(b);
}

void TTable::CheckClosed(const char* what) const {
  if (Active())
    throw EDbeError(TDbeErrorKind::NotSupported, std::string(what) + " needs the table closed");
}

void TTable::SetDatabaseName(const QString& folder) {
  CheckClosed("DatabaseName");
  databaseName_ = folder;
  ApplyPaths();
}

void TTable::SetTableName(const QString& name) {
  CheckClosed("TableName");
  tableName_ = name;
  ApplyPaths();
}

void TTable::SetExclusive(bool exclusive) {
  CheckClosed("Exclusive");
  exclusive_ = exclusive;
  ApplyPaths();
}

void TTable::SetTableLevel(int level) {
  if (level != 4 && level != 7) throw EDbeError(TDbeErrorKind::NotSupported, "table level");
  tableLevel_ = level;
}

QString TTable::TableFileName() const {
  QString name = tableName_;
  if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".DBF");
  if (databaseName_.isEmpty() || QFileInfo(name).isAbsolute()) return name;
  return QDir(databaseName_).filePath(name);
}

QString TTable::IndexFileName() const {
  // An .MDX copied from a DOS disk may be spelled in another case than the table's extension.
  return dbfengine::FindCompanionFile(MdxFileNameFor(TableFileName()));
}

void TTable::ApplyPaths() {
  holdKey_.clear();
  SetDBFFileName(TableFileName());
  AccessMode().SetAccessMode(
      TAccessMode::kOpenReadWrite |
      (exclusive_ ? TAccessMode::kShareExclusive : TAccessMode::kShareDenyNone));
}

// ---- open and close ----

namespace {

// Whether the share modes of the stations that have the file open let this open in.
bool ShareModesAdmit(const QString& file, unsigned accessMode) {
  dbfengine::TProxyStream probe;
  probe.SetFileName(file);
  probe.AccessMode().SetAccessMode(accessMode);
  probe.Open();
  const bool ok = probe.IsOpen();
  probe.Close();
  return ok;
}

}  // namespace

void TTable::InternalOpen() {
  const QString file = TableFileName();
  // No table is opened in a folder whose files another station is replacing (folderhold.h).
  const QString folder = QFileInfo(file).absolutePath();
  folderhold_internal::AcquireShared(folder);
  heldFolder_ = folder;
  try {
    // A table of this thread holding the file lets go first: its journal is no one's to undo.
    if (syncscope_internal::InBatch()) syncscope_internal::YieldFile(this, HoldKey());
    // What a dead station left under way in the folder is put right before anything is read.
    folderhold_internal::RecoverOperations(folder);
    if (platform::os::ExistsInTree(HoldJournalPath(file))) RecoverBeforeOpen();
    try {
      OpenFiles(file);
    } catch (const ERefusedName&) {
      throw;
    } catch (const std::exception&) {
      RefusePlantedFiles(file);
      throw;
    }
    // A table opened alone writes without the log, as a hold does: no other station can
    // write it meanwhile, and the barrier below voids what was logged for it before.
    redoData_ = AttachRedo(Proxy());
    if (Memo().IsOpen()) redoMemo_ = AttachRedo(Memo().Proxy());
    if (OpenedAlone()) {
      try {
        ShieldFromLog();
      } catch (...) {
        TXdDbfTable::InternalClose();
        throw;
      }
    }
  } catch (...) {
    redoData_.reset();
    redoMemo_.reset();
    redoIndex_.reset();
    heldFolder_.clear();
    folderhold_internal::ReleaseShared(folder);
    throw;
  }
}

void TTable::RefusePlantedFiles(const QString& file) const {
  // An open that failed because a link, a pipe, a device or a folder stands at one of the
  // table's names (or a link on the way): the user is told which file, rather than that the
  // table is damaged or busy.
  const QString base = file.left(file.lastIndexOf(u'.') > file.lastIndexOf(u'/')
                                     ? file.lastIndexOf(u'.')
                                     : file.size());
  for (const QString& name : {file, MdxFileNameFor(file), base + QStringLiteral(".DBT")}) {
    struct stat st {};
    const bool seen = platform::os::StatInTree(name, st);
    if (seen ? S_ISLNK(st.st_mode) : RefusedLink(errno))
      throw ERefusedName(TRefusal::Link, QFile::encodeName(name).toStdString());
    if (seen && !S_ISREG(st.st_mode))
      throw ERefusedName(TRefusal::NotAFile, QFile::encodeName(name).toStdString());
  }
}

void TTable::OpenFiles(const QString& file) {
  // An open refused by the share modes of another station is "table busy", not a damage.
  // Another station holds a file exclusively only for an instant (the structure check of its
  // opening), so a shared open is tried again for up to a second, also when the holder came
  // between the test and the open; an exclusive one answers at once.
  const auto prazo = std::chrono::steady_clock::now() +
                     (Exclusive() ? std::chrono::milliseconds(0) : std::chrono::milliseconds(1000));
  // The open itself tests the share modes; only a refused open asks why, so an open that
  // succeeds costs no probing handle. A holder may also let go between the refusal and the
  // probe: the open is then tried once more before its error counts.
  bool triedAdmitted = false;
  for (;;) {
    const bool ultima = std::chrono::steady_clock::now() >= prazo;
    nav_ = TNavState::bof;
    rangeActive_ = false;
    editLockRec_ = 0;
    try {
      TXdDbfTable::InternalOpen();
      // The engine reads a file cut short; a data table that lost rows is refused instead,
      // so no station works on it.
      if (MissingRecords() != 0) {
        TXdDbfTable::InternalClose();
        throw dbfengine::EXdDbfDamaged(
            dbfengine::TDbfDamage::CountBeyondEnd, TableFileName(),
            "TXdDbfTable.InternalOpen: File \"" + TableFileName().toStdString() +
                "\" is damaged: record count beyond the end of the file");
      }
      return;
    } catch (const dbfengine::EXdDbfDamaged&) {
      throw;
    } catch (const dbfengine::EXdDbfError&) {
      // A link, a pipe or a folder at one of the table's names is refused at once: it is no
      // holder to wait for.
      RefusePlantedFiles(file);
      // Nothing at the table's name is not a table another station holds.
      struct stat st {};
      if (!platform::os::StatInTree(file, st)) {
        // A folder on the way this user may not pass hides the table, a root replaced
        // under its name hides the tree: told, never missing.
        if (RefusedAccess(errno) || errno == ESTALE)
          TreeFailure(QFile::encodeName(file).toStdString(), errno, "cannot open");
        throw;
      }
      // Nor is a file this user may not open so: a member's private umask, not a holder.
      const bool writes = AccessMode().OpenReadWrite || AccessMode().OpenWrite;
      if (!platform::os::TTreeFolder(QFileInfo(file).absolutePath())
               .Allows(QFileInfo(file).fileName(), R_OK | (writes ? W_OK : 0)))
        throw NoAccessTo(QFile::encodeName(file).toStdString());
      if (ShareModesAdmit(file, AccessMode().AccessMode())) {
        if (triedAdmitted) throw;
        triedAdmitted = true;
        continue;
      }
      if (ultima) throw EDbeError(TDbeErrorKind::TableBusy, file.toStdString());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void TTable::InternalClose() {
  // A hold ends with the table; another table of this thread holding the file lets it go, so
  // that the end mark finds the header lock free.
  std::string holdError;
  try {
    ReleaseHold();
  } catch (const std::exception& e) {
    holdError = e.what();
  }
  if (syncscope_internal::InBatch()) syncscope_internal::YieldFile(this, HoldKey());
  // Written inside a scope: the files are synced before their handles go, a failure kept
  // for the scope's end.
  std::string error = written_ ? SyncWrittenFiles() : std::string();
  if (!holdError.empty()) error = error.empty() ? holdError : holdError + "; " + error;
  if (inScope_) {
    syncscope_internal::Leave(this, error);
    inScope_ = false;
  }
  editLockRec_ = 0;
  searchLockRec_ = 0;
  searchLockImage_.clear();
  directLocks_.clear();  // they go with the handle
  fileIds_.clear();      // the descriptors go too
  rangeActive_ = false;
  // The end mark the close writes after the last record: past the end of every record made,
  // so no replay can write over it, and left unsynced as before.
  {
    const TFlagWhile endMark(withoutLog_);
    TXdDbfTable::InternalClose();
  }
  if (logged_) redolog::Flush();
  redoData_.reset();
  redoMemo_.reset();
  redoIndex_.reset();
  unlogged_ = logged_ = false;
  if (!heldFolder_.isEmpty()) {
    folderhold_internal::ReleaseShared(heldFolder_);
    heldFolder_.clear();
  }
}

TXdMDXIndex& TTable::AddIndexObject(const QString& name) {
  auto& ix = static_cast<TXdMDXIndex&>(indexes_->Add());
  ix.SetName(name);
  // The bag's name: IndexFileName() searches the folder when the spelling differs.
  ix.SetIndexFileName(defs_->Count() ? static_cast<TXdMDXBag*>(defs_->Items(0))->IndexFileName()
                                     : IndexFileName());
  ix.SetFieldSource(source_.get());
  return ix;
}

void TTable::ReadIndexDefsFromFile() {
  indexDefs_.Clear();
  auto* bag = defs_->Count() ? static_cast<TXdMDXBag*>(defs_->Items(0)) : nullptr;
  if (!bag || !bag->File()) return;
  TMdxFile& f = *bag->File();
  for (int i = 0; i < f.TagCount(); ++i) {
    const TMdxTag& t = f.Tag(i);
    const QString expr = QString::fromStdString(t.Header().keyExpression).trimmed();
    unsigned options = 0;
    if (t.Unique()) options |= ixUnique;
    if (t.Descending()) options |= ixDescending;
    const bool plainField = DBFFieldDefs().Find(expr) != nullptr;
    indexDefs_.Add(QString::fromStdString(t.Name()), expr,
                   options | (plainField ? 0u : unsigned(ixExpression)),
                   QString::fromStdString(t.Header().forExpression).trimmed());
  }
}

bool TTable::OpenIndexes() {
  simpleKeys_.clear();
  keyFields_.clear();
  indexes_->Clear();
  defs_->Clear();
  if (!(Header().tableFlags & TTableFlag::kHasGotIndex)) {
    indexDefs_.Clear();
    return true;
  }
  auto& bag = static_cast<TXdMDXBag&>(defs_->Add());
  const QString indexFile = IndexFileName();
  bag.SetIndexFileName(indexFile);
  bag.Stream().AccessMode().SetAccessMode(AccessMode().AccessMode());
  try {
    // A missing index file is found by the open (DamagedIndex), without a stat before it.
    if (syncscope_internal::InBatch()) syncscope_internal::YieldFile(this, HoldKey());
    bag.Open();
    redoIndex_ = AttachRedo(bag.Stream());
    bag.File()->SetBeforeLock([this] {
      if (syncscope_internal::InBatch()) syncscope_internal::YieldFile(this, HoldKey());
    });
    // Record and header locks this table lets go while its index lock is held stay until the
    // index lock goes: every other writer of the table takes that lock first. The first of
    // them tries every record's and the header's at once, so that the post's next ones (a
    // balance row's superiors, an append's header) cost no call.
    bag.File()->SetOnLockHeld([proxy = &Proxy()](bool held) {
      proxy->DeferUnlocks(held, 0, dbfengine::kDb4TableEnd);
    });
    bag.File()->SetShared(!exclusive_);
    bag.File()->SetBeforeWrite(
        [this](int64_t at, int64_t length) { BeforeHeldIndexWrite(at, length); });
    bag.File()->SetOnInterrupted([this] { return RollBackFromJournal(); });
    ReadIndexDefsFromFile();
    if (!skipIndexes_) {
      for (int i = 0; i < bag.File()->TagCount(); ++i)
        AddIndexObject(QString::fromStdString(bag.File()->Tag(i).Name())).Open();
      if (!pendingIndexName_.isEmpty()) indexes_->SetIndexName(pendingIndexName_);
      if (!pendingIndexName_.isEmpty() && !NavIndex()) {
        const QString wanted = pendingIndexName_;
        throw EDbeError(TDbeErrorKind::TagNotFound, wanted.toStdString());
      }
    }
  } catch (...) {
    simpleKeys_.clear();
    keyFields_.clear();
    indexes_->Clear();
    defs_->Clear();
    if (!skipIndexes_) throw;
  }
  if (skipIndexes_) {
    simpleKeys_.clear();
    keyFields_.clear();
    indexes_->Clear();
    defs_->Clear();
  }
  return true;
}

void TTable::CloseIndexes() {
  if (TIndex* a = NavIndex()) pendingIndexName_ = a->Name();
  simpleKeys_.clear();
  keyFields_.clear();
  indexes_->Clear();
  defs_->Clear();
  if (evalBuf_) {
    FreeRecordBuffer(evalBuf_);
    evalBuf_ = nullptr;
  }
}

void TTable::FlushIndexes() {
  for (int i = 0; i < indexes_->Count(); ++i)
    if (indexes_->Items(i)->IsOpen()) indexes_->Items(i)->Flush();
}

void TTable::UpdateDefs() {
  if (Active()) return;
  const bool was = skipIndexes_;
  skipIndexes_ = true;
  try {
    Open();
    Close();
  } catch (...) {
    skipIndexes_ = was;
    throw;
  }
  skipIndexes_ = was;
}

// ---- order ----

TXdMDXIndex* TTable::NavIndex() const {
  TIndex* a = indexes_->ActiveIndex();
  return a && a->IsOpen() ? static_cast<TXdMDXIndex*>(a) : nullptr;
}

TXdMDXIndex* TTable::AnyOpenIndex() const {
  for (int i = 0; i < indexes_->Count(); ++i)
    if (indexes_->Items(i)->IsOpen()) return static_cast<TXdMDXIndex*>(indexes_->Items(i));
  return nullptr;
}

QString TTable::IndexName() const {
  if (TIndex* a = NavIndex()) return a->Name();
  return Active() ? QString() : pendingIndexName_;
}

void TTable::SetIndexName(const QString& name) {
  indexFieldNames_.clear();
  pendingIndexName_ = name;
  if (!Active()) return;
  CheckBrowseMode();
  if (name.isEmpty()) {
    if (TIndex* a = indexes_->ActiveIndex()) a->SetActive(false);
  } else {
    indexes_->SetIndexName(name);
    if (!NavIndex() || NavIndex()->Name().compare(name, Qt::CaseInsensitive) != 0)
      throw EDbeError(TDbeErrorKind::TagNotFound, name.toStdString());
  }
  rangeActive_ = false;
  First();
}

QStringList TTable::KeyFieldNames() const {
  TXdMDXIndex* ix = NavIndex();
  if (!ix) return {};
  return KeyFieldNamesOf(*ix, 0);
}

const QStringList& TTable::KeyFieldNamesOf(const TXdMDXIndex& ix, int slot) const {
  const std::string& expression = ix.Tag()->Header().keyExpression;
  QStringList& kept = keyFields_.fields[slot];
  if (!kept.isEmpty() && keyFields_.expression[slot] == expression) return kept;
  QStringList out;
  for (const QString& t : ExpressionTokens(QString::fromStdString(expression)))
    if (const_cast<TTable*>(this)->DBFFieldDefs().Find(t)) out << t.toUpper();
  keyFields_.expression[slot] = expression;
  kept = out;
  if (slot == 0) {
    keyFields_.directReady = false;
    keyFields_.direct.clear();
  }
  return kept;
}

void TTable::SetIndexFieldNames(const QString& names) {
  const QStringList wanted = names.toUpper().split(';', Qt::SkipEmptyParts);
  if (wanted.isEmpty()) {
    SetIndexName(QString());
    return;
  }
  for (int i = 0; i < indexDefs_.Count(); ++i) {
    QStringList fields;
    for (const QString& t : ExpressionTokens(indexDefs_.Items(i).KeyText()))
      fields << t.trimmed().toUpper();
    if (fields.mid(0, wanted.size()) == wanted) {
      SetIndexName(indexDefs_.Items(i).Name);
      indexFieldNames_ = names;
      return;
    }
  }
  throw EDbeError(TDbeErrorKind::TagNotFound, "no tag over " + names.toStdString());
}

// ---- record access in key order ----

TRecordBuffer TTable::GetActiveRecordBuffer() {
  if (evalImage_) {
    if (!evalBuf_) evalBuf_ = AllocRecordBuffer();
    std::memcpy(evalBuf_, evalImage_, size_t(RecordLength()));
    return evalBuf_;
  }
  if (State() == dsSetKey) return KeyBufferOf(keyState_);
  return TXdDbfTable::GetActiveRecordBuffer();
}

bool TTable::ReadRecordInto(uint32_t recNo, TRecordBuffer buffer) {
  const int len = RecordLength();
  const int64_t pos = int64_t(HeaderLength()) + int64_t(recNo - 1) * len;
  const auto kept = held_ ? heldRecords_.find(recNo) : heldRecords_.end();
  if (recNo < 1) return false;
  const auto dirty = heldDirty_.empty() ? heldDirty_.end() : heldDirty_.find(recNo);
  if (dirty != heldDirty_.end()) {
    std::memcpy(buffer, dirty->second.data(), size_t(len));
  } else if (kept != heldRecords_.end()) {
    std::memcpy(buffer, kept->second.data(), size_t(len));
  } else if (held_ && ReadHeldBlock(recNo)) {
    std::memcpy(buffer, heldRecords_[recNo].data(), size_t(len));
  } else if (!justRead_.empty() && justReadRec_ == recNo) {
    std::memcpy(buffer, justRead_.data(), size_t(len));
    justRead_.clear();
  } else {
    if (Proxy().Seek(pos, 0) < 0 || Proxy().Read(buffer, len) != len) return false;
    DecryptRecord(recNo, reinterpret_cast<uint8_t*>(buffer));
    if (held_) {
      if (heldRecords_.size() >= kHeldRecordsMax) heldRecords_.clear();
      heldRecords_[recNo].assign(buffer, size_t(len));
    }
  }
  std::memcpy(buffer + len, &recNo, 4);
  buffer[len + 4] = 0;
  buffer[len + 5] = char(bfCurrent);
  return true;
}

int TTable::RangeSide(TXdMDXIndex& ix) {
  if (!rangeActive_) return 0;
  std::string key;
  ix.GetCurrentKey(key);
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  const int lo = int(std::min(rangeLo_.size(), key.size()));
  const int hi = int(std::min(rangeHi_.size(), key.size()));
  if (ix.Tag()->Compare(k, reinterpret_cast<const uint8_t*>(rangeLo_.data()), lo) < 0) return -1;
  if (ix.Tag()->Compare(k, reinterpret_cast<const uint8_t*>(rangeHi_.data()), hi) > 0) return 1;
  return 0;
}

TGetResult TTable::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
  TXdMDXIndex* ix = NavIndex();
  if (!ix) {
    FlushHeldRecords();  // the natural order reads the file itself
    return TXdDbfTable::GetRecord(buffer, mode, doCheck);
  }
  if (mode != gmCurrent) justRead_.clear();  // a move reads the file again
  if (mode != gmCurrent) BatchHold();
  std::optional<TIndexRead> reading;
  if (mode != gmCurrent) reading.emplace(*ix, *this);
  dbfengine::TXdGetResult r = dbfengine::grOK;
  switch (mode) {
    case gmCurrent:
      if (nav_ != TNavState::on) return ::grError;
      break;
    case gmNext:
      if (nav_ == TNavState::bof && rangeActive_)  // straight to the range's first key
        r = ix->Seek(rangeLo_, true, true) ? dbfengine::grOK : dbfengine::grEOF;
      else
        r = nav_ == TNavState::bof ? ix->FirstKey() : ix->NextKey();
      // keys come in order: past the range's end nothing more can be in it
      if (r != dbfengine::grOK || RangeSide(*ix) > 0) {
        nav_ = TNavState::eof;
        return ::grEOF;
      }
      break;
    case gmPrior:
      if (nav_ == TNavState::eof && rangeActive_) {  // the range's last key
        if (ix->Seek(rangeHi_, true, true)) {
          bool offTheEnd = false;
          while (!offTheEnd && RangeSide(*ix) <= 0) offTheEnd = ix->NextKey() != dbfengine::grOK;
          r = offTheEnd ? ix->LastKey() : ix->PriorKey();
        } else {
          r = ix->LastKey();
        }
      } else {
        r = nav_ == TNavState::eof ? ix->LastKey() : ix->PriorKey();
      }
      if (r != dbfengine::grOK || RangeSide(*ix) < 0) {
        nav_ = TNavState::bof;
        return ::grBOF;
      }
      break;
  }
  nav_ = TNavState::on;
  const uint32_t rec = ix->GetCurrentRec();
  if (!ReadRecordInto(rec, buffer))
    throw EDbeError(TDbeErrorKind::DamagedIndex,
                    "a key points past the end of the table (record " + std::to_string(rec) +
                        " of " + std::to_string(TXdDbfTable::GetRecordCount()) + ")");
  return ::grOK;
}

void TTable::InternalFirst() {
  nav_ = TNavState::bof;
  // Through a tag the records come by key: the file-order window would be read for nothing.
  if (NavIndex()) return;
  FlushHeldRecords();  // the natural order reads the file itself
  TXdDbfTable::InternalFirst();
}

void TTable::InternalLast() {
  nav_ = TNavState::eof;
  if (NavIndex()) return;
  FlushHeldRecords();
  TXdDbfTable::InternalLast();
}

void TTable::PositionIndexOn(uint32_t recNo) {
  TXdMDXIndex* ix = NavIndex();
  if (!ix) return;
  BatchHold();
  TIndexRead reading(*ix, *this);
  std::vector<char> image(size_t(RecordLength()) + 8);
  if (!ReadRecordInto(recNo, image.data())) return;
  const std::string key = EvaluateKeyOf(*ix, reinterpret_cast<const uint8_t*>(image.data()));
  ix->SetToRecord(key, int(recNo));
  nav_ = TNavState::on;
}

bool TTable::PositionIndexOnImage(uint32_t recNo, TRecordBuffer image) {
  TXdMDXIndex* ix = NavIndex();
  if (!ix || !image || recNo == 0 || BufferRecNo(image, RecordLength()) != recNo) return false;
  BatchHold();
  TIndexRead reading(*ix, *this);
  const std::string key = EvaluateKeyOf(*ix, reinterpret_cast<const uint8_t*>(image));
  if (!ix->SetToRecord(key, int(recNo))) return false;
  nav_ = TNavState::on;
  return true;
}

void TTable::InternalGotoBookmark(const TBookmark& bookmark) {
  FlushHeldRecords();
  uint32_t n = 0;
  if (bookmark.size() == 4) std::memcpy(&n, bookmark.constData(), 4);
  // Back to the active record through a tag (the dataset putting its cursor back): the tag's
  // cursor is the cursor, as in MoveToRecord, and it goes straight to the record's key.
  if (PositionIndexOnImage(n, TXdDbfTable::GetActiveRecordBuffer())) return;
  TXdDbfTable::InternalGotoBookmark(bookmark);
  PositionIndexOn(n);
}

void TTable::SetRecNo(int recNo) {
  if (!NavIndex()) {
    FlushHeldRecords();
    TXdDbfTable::SetRecNo(recNo);
    return;
  }
  CheckBrowseMode();
  if (recNo < 1 || !RecordInFile(uint32_t(recNo))) return;
  const int before = RecNo();
  PositionIndexOn(uint32_t(recNo));
  TXdDbfTable::SetRecNo(recNo);
  if (RecNo() != recNo && before > 0) PositionIndexOn(uint32_t(before));
}

bool TTable::Locate(const QString& keyFields, const QVariant& keyValues,
                    TLocateOptions options) {
  FlushHeldRecords();  // a search may read the file itself
  if (!NavIndex()) return TXdDbfTable::Locate(keyFields, keyValues, options);
  CheckBrowseMode();
  const uint32_t n = LocateRecord(keyFields, keyValues, options);
  if (n == 0) return false;
  SetRecNo(int(n));
  return RecNo() == int(n);
}

void TTable::IndexTableSetRecNo(int recNo) {
  FlushHeldRecords();
  TXdDbfTable::SetRecNo(recNo);
}

void TTable::IndexTableFirst() {
  First();
}

int TTable::IndexTableRecordCount() {
  return TXdDbfTable::GetRecordCount();
}

int TTable::GetRecordCount() {
  TXdMDXIndex* index = rangeActive_ ? nullptr : NavIndex();
  if (!index || !index->Tag()) return TXdDbfTable::GetRecordCount();
  return int(index->Tag()->KeyCount());
}

void TTable::ReadCommitted(const std::function<void()>& read) {
  TXdMDXIndex* ix = AnyOpenIndex();
  if (!ix) {
    FlushHeldRecords();
    read();
    return;
  }
  BatchHold();
  TIndexRead reading(*ix, *this);
  FlushHeldRecords();  // the reader takes the file itself
  read();
}

bool TTable::MoveToRecord(uint32_t recNo) {
  // The search left the tag's cursor on recNo's key: only the record cursor moves, without
  // reading the record once more to find its key.
  if (held_ && State() == dsBrowse) {
    // Held, the record comes from memory and the tag's cursor is the cursor: the record
    // window is not read again around it, nor the file's size asked.
    std::vector<char>& image = moveImage_;
    image.resize(size_t(RecordLength()) + 8);
    if (!ReadRecordInto(recNo, image.data())) return false;
    nav_ = TNavState::on;
    if (!RecordVisible(image.data())) return false;
    DoBeforeScroll();
    Resync({});
    DoAfterScroll();
    return true;
  }
  if (!RecordInFile(recNo)) return false;
  nav_ = TNavState::on;
  FlushHeldRecords();
  if (State() == dsBrowse) {
    // The tag's cursor is the cursor: the record is read once, not the window around it, and
    // the dataset's read of the current record that follows takes that image.
    std::vector<char>& image = moveImage_;
    image.resize(size_t(RecordLength()) + 8);
    ReleaseSearchLock();
    const bool locked = searchForEdit_ && TakeSearchLock(recNo);
    if (!ReadRecordInto(recNo, image.data())) {
      ReleaseSearchLock();
      return false;
    }
    if (locked) searchLockImage_.assign(image.data(), size_t(RecordLength()));
    if (!RecordVisible(image.data())) {
      ReleaseSearchLock();
      return false;
    }
    DoBeforeScroll();
    KeepForResync(recNo, image.data());
    Resync({});
    justRead_.clear();
    DoAfterScroll();
    return true;
  }
  // The cursor may already stand on recNo as it was before another station deleted it: the
  // record is judged as the file has it now, never by the cursor's number.
  std::vector<char>& image = moveImage_;
  image.resize(size_t(RecordLength()) + 8);
  if (!ReadRecordInto(recNo, image.data()) || !RecordVisible(image.data())) return false;
  TXdDbfTable::SetRecNo(int(recNo));
  return RecNo() == int(recNo);
}

void TTable::KeepForResync(uint32_t recNo, TRecordBuffer buffer) {
  justRead_.clear();
  if (held_ || !buffer || BufferRecNo(buffer, RecordLength()) != recNo) return;
  justReadRec_ = recNo;
  justRead_.assign(buffer, size_t(RecordLength()));
}

// ---- writing: record locks, index lock, flush ----

template <class Fn>
void TTable::UnderIndexLock(Fn&& fn, const std::function<void()>& takeBack) {
  TXdMDXIndex* ix = AnyOpenIndex();
  if (!ix) {
    fn();
    return;
  }
  if (!ix->FLock()) throw EDbeError(TDbeErrorKind::TableBusy, IndexFileName().toStdString());
  // The index file is marked as being updated from before the record is written until its
  // keys are on disk.
  try {
    ForgetLastWritten();  // a record an earlier post wrote is not this one's to take back
    HoldWrites(0, 0);  // the hold's journal begins before the index is marked
    ix->StartUpdate(false);
    fn();
  } catch (...) {
    // Failed half-way (a key refused, a page or the header that could not be written): the
    // index put back as the update found it, then the record its keys were for. Still under
    // the index lock, which every other writer of the file takes first.
    TMdxFile* f = IndexFile();
    if (takeBack && f && !held_) {
      f->AbandonUpdate();
      if (f->UpdateUndone()) {
        try {
          takeBack();
        } catch (const std::exception& e) {
          qWarning("cannot take back a post of %s: %s", qUtf8Printable(TableFileName()), e.what());
        }
      }
    }
    try {
      ix->Flush();  // nothing left when put back; else the mark stays for a rebuild
    } catch (...) {
    }
    ix->FUnLock();
    throw;
  }
  try {
    ix->Flush();
  } catch (...) {
    // Still under the index lock, which every other writer of the file takes first.
    const TMdxFile* f = IndexFile();
    if (takeBack && f && f->UpdateUndone()) {
      try {
        takeBack();
      } catch (const std::exception& e) {
        qWarning("cannot take back a post of %s: %s", qUtf8Printable(TableFileName()), e.what());
      }
    }
    ix->FUnLock();
    throw;
  }
  ix->FUnLock();
}

bool TTable::AcquireRecordLock(uint32_t recNo) {
  if (!AccessMode().IsShared() || recNo == 0) return false;
  const auto offset = dbfengine::RecordLockOffset(LockProtocol(), recNo);
  if (!offset) return false;
  // Listed, so that a batch hold that ends keeps it; the record's write releases it.
  bool ok = Locks().TableHeld();
  const int attempts = std::max(1, WaitBusyRes());
  for (int i = 0; i < attempts && !ok; ++i) {
    ok = Proxy().Lock(*offset, 1);
    if (!ok && i + 1 < attempts) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ok) throw EDbeError(TDbeErrorKind::RecordLocked, "record " + std::to_string(recNo));
  if (std::find(directLocks_.begin(), directLocks_.end(), recNo) == directLocks_.end())
    directLocks_.push_back(recNo);
  return true;
}

bool TTable::TakeSearchLock(uint32_t recNo) {
  if (!AccessMode().IsShared() || Locks().TableHeld() || held_ || editLockRec_ || recNo == 0)
    return false;
  // A lock this table took otherwise stays its own.
  if (std::find(directLocks_.begin(), directLocks_.end(), recNo) != directLocks_.end()) return false;
  const auto offset = dbfengine::RecordLockOffset(LockProtocol(), recNo);
  // Tried once: the search holds the index lock, and a station holding this record may be
  // waiting for it. The Edit then waits for the record as usual, after the search.
  if (!offset || !Proxy().Lock(*offset, 1)) return false;
  directLocks_.push_back(recNo);
  searchLockRec_ = recNo;
  try {
    RecoverInterrupted();  // what the Edit would look for before reading under its lock
  } catch (...) {
    ReleaseSearchLock();
    throw;
  }
  return true;
}

void TTable::ReleaseSearchLock() {
  if (!searchLockRec_) return;
  const uint32_t n = searchLockRec_;
  searchLockRec_ = 0;
  searchLockImage_.clear();
  if (n == editLockRec_) return;  // the edit took it over
  const auto offset = dbfengine::RecordLockOffset(LockProtocol(), n);
  ForgetDirectLock(n);
  if (offset && Proxy().IsOpen() && !Locks().TableHeld()) Proxy().Unlock(*offset, 1);
}

void TTable::SetSearchForEdit(bool on) {
  searchForEdit_ = on;
  if (!on) ReleaseSearchLock();
}

void TTable::LockRecord(uint32_t recNo) {
  AcquireRecordLock(recNo);
}

void TTable::UnlockRecord(uint32_t recNo) {
  if (recNo == editLockRec_) return;  // the edit in progress keeps its lock
  const auto offset = dbfengine::RecordLockOffset(LockProtocol(), recNo);
  if (!offset || !AccessMode().IsShared() || !Proxy().IsOpen()) return;
  ForgetDirectLock(recNo);
  if (!Locks().TableHeld()) Proxy().Unlock(*offset, 1);  // a hole in a hold lets writers in
}

void TTable::InternalEdit() {
  syncscope_internal::WritesInPlace();  // a run of appends (a document's entries) ended
  BatchHold();
  const uint32_t n = BufferRecNo(TXdDbfTable::GetActiveRecordBuffer(), RecordLength());
  if (n != 0 && n == searchLockRec_ && !held_) {
    // Read under the lock the search took, which no other station can have written since.
    editLockRec_ = n;
    std::memcpy(TXdDbfTable::GetActiveRecordBuffer(), searchLockImage_.data(),
                searchLockImage_.size());
    searchLockRec_ = 0;
    searchLockImage_.clear();
    justRead_.clear();
    TXdDbfTable::InternalEdit();
    editImageOnDisk_ = true;
    return;
  }
  ReleaseSearchLock();
  bool read = false;
  if (AcquireRecordLock(n)) {
    editLockRec_ = n;
    // The edit starts from the record as another station may have left it (or, killed in
    // its batch, as it was before that batch).
    try {
      justRead_.clear();  // read from the file, under the lock
      if (!held_) RecoverInterrupted();
      read = ReadRecordInto(n, TXdDbfTable::GetActiveRecordBuffer()) && !held_;
    } catch (...) {
      ReleaseEditLock();
      throw;
    }
  }
  TXdDbfTable::InternalEdit();
  editImageOnDisk_ = read;
}

void TTable::DeleteRecallRecord(bool doDelete) {
  // A record another station has in edit is not deleted under it; the base releases the lock
  // with its write.
  BeforeWrite();
  BatchHold();
  if (redoData_) redoData_->Ready();
  const uint32_t n = Active() && HasActiveRecord()
                         ? BufferRecNo(TXdDbfTable::GetActiveRecordBuffer(), RecordLength())
                         : 0;
  if (n && State() == dsBrowse) AcquireRecordLock(n);
  if (held_)
    HoldWritesRecord(n);
  else if (n)
    RecoverInterrupted();
  heldDirty_.erase(n);  // the image written now supersedes it
  TXdDbfTable::DeleteRecallRecord(doDelete);
  heldRecords_.erase(n);
  ForgetDirectLock(n);
  editLockRec_ = 0;  // released with the write, whether taken here or by an edit
  if (!deleting_) Written(wfData);
}

void TTable::InternalDelete() {
  syncscope_internal::WritesInPlace();
  {
    const TFlagWhile deleting(deleting_);
    TXdDbfTable::InternalDelete();
  }
  written_ |= wfData;
}

void TTable::DoAfterDelete() {
  // Synced here, once the dataset is back in browse: a failed sync leaves no edit open.
  Written(wfData);
  TXdDbfTable::DoAfterDelete();
}

void TTable::ReleaseEditLock() {
  if (!editLockRec_) return;
  const auto offset = dbfengine::RecordLockOffset(LockProtocol(), editLockRec_);
  ForgetDirectLock(editLockRec_);
  if (offset && Proxy().IsOpen() && !Locks().TableHeld()) Proxy().Unlock(*offset, 1);
  editLockRec_ = 0;
}

void TTable::InternalCancel() {
  ReleaseEditLock();
  TXdDbfTable::InternalCancel();
}

void TTable::DoAfterCancel() {
  TXdDbfTable::DoAfterCancel();
}

bool TTable::KeysUnchanged(const uint8_t* image) {
  return State() == dsEdit && KeysAsRemembered(image);
}

bool TTable::KeysAsRemembered(const uint8_t* image) {
  const bool haveImage = editImage_.size() == size_t(RecordLength());
  const auto* before = reinterpret_cast<const uint8_t*>(editImage_.data());
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdMDXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen()) continue;
    if (haveImage && SameKeyBytes(*ix, before, image)) continue;
    OldKeysNeeded();
    if (size_t(i) >= oldKeys_.size() || oldFor_[size_t(i)] != PassesFor(*ix, image) ||
        oldKeys_[size_t(i)] != EvaluateKeyOf(*ix, image))
      return false;
  }
  return true;
}

void TTable::InternalPost() {
  // An edit that keeps every key writes the record alone, under its record lock: the index
  // file is neither locked nor touched.
  BeforeWrite();
  BatchHold();
  if (redoData_) redoData_->Ready();
  TRecordBuffer written = ActiveBuffer();
  const uint32_t n = BufferRecNo(written, RecordLength());
  keysKept_ = KeysUnchanged(reinterpret_cast<const uint8_t*>(ActiveBuffer()));
  if (keysKept_) {
    const bool kept = held_ && NavIndex() && !Memo().IsOpen();
    HoldWritesRecord(n, kept);  // the edit's start looked for a killed batch's journal
    if (kept) {
      // Held on a tag: written with the hold's other records when it ends; until then this
      // table reads it from memory and the other stations wait for the hold.
      heldDirty_[n].assign(written, size_t(RecordLength()));
      const_cast<dbfengine::TXdDbfWindow&>(Window())
          .UpdateRecord(n, reinterpret_cast<const uint8_t*>(written));
      editLockRec_ = 0;
      ForgetDirectLock(n);
      KeepWritten(n, written);
      return;
    }
    PostKeepingKeys(n, written);
    KeepForResync(n, written);
    return;
  }
  // Under the index lock the check sees every other station's keys, and none can add one
  // before this post's keys are in.
  // The record as it was, to put back if its keys cannot follow (a held table's journal
  // does that for a batch).
  const bool editing = State() == dsEdit;
  UnderIndexLock([this, n] {
    if (State() == dsEdit) {
      CheckUniqueKeys(reinterpret_cast<const uint8_t*>(ActiveBuffer()),
                      BufferRecNo(ActiveBuffer(), RecordLength()));
      HoldWritesRecord(n);
      heldDirty_.erase(n);  // superseded by the image written now
    } else {
      HoldWrites(0, 0);
    }
    PostKeepingTheWindow(*this, NavIndex() != nullptr, [this] { TXdDbfTable::InternalPost(); });
  }, [&] {
    const uint32_t writtenAt = LastWritten();
    if (held_ || writtenAt == 0) return;
    if (!editing)
      TakeBackPost(writtenAt - 1, 0, nullptr);
    else if (editImageRec_ == n && editImage_.size() == size_t(RecordLength()))
      TakeBackPost(Header().recordCount, n, reinterpret_cast<const uint8_t*>(editImage_.data()));
  });
  // The base released the record lock with the write.
  editLockRec_ = 0;
  ForgetDirectLock(n);
  // An append was counted in the batch's unit by InternalAddRecord, which the base's post ran.
  // An append got its number from the base: the buffer carries it now.
  const uint32_t posted = BufferRecNo(written, RecordLength());
  KeepWritten(posted, written);
  KeepForResync(posted, written);
}

void TTable::PostKeepingKeys(uint32_t n, TRecordBuffer written) {
  // The edit's image, read under the lock the write still holds, is what a failed write puts
  // back: the file is not read for it again.
  const uint8_t* onDisk = editImageOnDisk_ && !held_ && editImageRec_ == n &&
                                  editImage_.size() == size_t(RecordLength())
                              ? reinterpret_cast<const uint8_t*>(editImage_.data())
                              : nullptr;
  editImageOnDisk_ = false;
  PostKeepingTheWindow(*this, NavIndex() != nullptr,
                       [this, written, onDisk] { TXdDbfTable::PostEditedRecord(written, onDisk); });
  editLockRec_ = 0;
  ForgetDirectLock(n);
  KeepWritten(n, written);
}

bool TTable::SetNumbersInPlace(std::span<::TField* const> fields,
                               const std::function<void(std::span<double>)>& change) {
  constexpr size_t kMost = 8;
  if (fields.empty() || fields.size() > kMost || State() != dsBrowse || !HasActiveRecord())
    return false;
  // What Edit and Post would run or tell, and a record they would read again.
  if (BeforeEdit || AfterEdit || BeforePost || AfterPost || OnEditError || OnPostError ||
      OnCalcFields || !DataSources().empty() || Memo().IsOpen() || !GetCanModify())
    return false;
  for (const ::TField* f : Fields())
    if (f->FieldKind() != fkData || f->Required()) return false;  // Post would check them
  for (const ::TField* f : fields)
    if (!f || f->DataSet() != this || f->OnValidate || f->OnChange || f->ReadOnly()) return false;
  TRecordBuffer buffer = TXdDbfTable::GetActiveRecordBuffer();
  const uint32_t n = BufferRecNo(buffer, RecordLength());
  const size_t length = size_t(RecordLength());
  if (n == 0 || n != searchLockRec_ || searchLockImage_.size() != length ||
      dbfengine::RecordDeleted(reinterpret_cast<const uint8_t*>(searchLockImage_.data())))
    return false;
  // The record as read under the lock, the base of the change and of the keys it must keep.
  std::memcpy(buffer, searchLockImage_.data(), length);
  double values[kMost];
  double read[kMost];
  for (size_t i = 0; i < fields.size(); ++i) {
    bool present = false;
    double v = 0;
    if (!GetFieldDouble(*fields[i], v, present)) return false;
    values[i] = read[i] = present ? v : 0.0;
  }
  syncscope_internal::WritesInPlace();  // as an edit: a run of appends ended
  BatchHold();
  if (held_) return false;  // the batch's hold keeps the record: the edit takes it from there
  RememberKeys();
  editImageOnDisk_ = true;  // read under the search's lock, held until the write
  change(std::span<double>(values, fields.size()));
  for (size_t i = 0; i < fields.size(); ++i)
    if (std::memcmp(&values[i], &read[i], sizeof(double)) != 0)
      SetFieldDouble(*fields[i], values[i]);
  if (!KeysAsRemembered(reinterpret_cast<const uint8_t*>(buffer))) {
    std::memcpy(buffer, editImage_.data(), length);
    return false;
  }
  // Written as a post that keeps its keys, under the lock the search took.
  BeforeWrite();
  if (redoData_) redoData_->Ready();
  editLockRec_ = n;
  searchLockRec_ = 0;
  searchLockImage_.clear();
  justRead_.clear();
  keysKept_ = true;
  try {
    PostKeepingKeys(n, buffer);
  } catch (...) {
    keysKept_ = false;
    ReleaseEditLock();
    std::memcpy(buffer, editImage_.data(), length);  // the cursor shows what the file had
    throw;
  }
  keysKept_ = false;
  Written(wfData | wfMemo);
  return true;
}

void TTable::InternalAddRecord(TRecordBuffer buffer, bool append) {
  keysKept_ = false;
  BeforeWrite();
  BatchHold();
  if (redoData_) redoData_->Ready();
  UnderIndexLock([&] {
    CheckUniqueKeys(reinterpret_cast<const uint8_t*>(buffer), 0);
    HoldWrites(0, 0);  // an append writes past the file's end, the header and the end mark
    PostKeepingTheWindow(*this, NavIndex() != nullptr, [&] { TXdDbfTable::InternalAddRecord(buffer, append); });
  }, [&] {
    if (!held_ && LastWritten()) TakeBackPost(LastWritten() - 1, 0, nullptr);
  });
  syncscope_internal::Appended();
  KeepWritten(BufferRecNo(buffer, RecordLength()), buffer);
  KeepForResync(BufferRecNo(buffer, RecordLength()), buffer);
}


void TTable::CheckUniqueKeys(const uint8_t* image, uint32_t recNo) {
  if (recNo) OldKeysNeeded();
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdMDXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen()) continue;
    const bool live = !liveUniqueTags_.isEmpty() &&
                      liveUniqueTags_.contains(ix->Name(), Qt::CaseInsensitive);
    if ((!live && !ix->IsUniqueIndex()) || !PassesFor(*ix, image)) continue;
    const std::string key = EvaluateKeyOf(*ix, image);
    // An edit that keeps the key (and the FOR result) leaves the tag alone.
    if (recNo && size_t(i) < oldKeys_.size() && oldFor_[size_t(i)] && oldKeys_[size_t(i)] == key)
      continue;
    bool taken = false;
    if (ix->IsUniqueIndex()) {
      const int holder = ix->RecordOfKey(key);
      taken = holder != 0 && uint32_t(holder) != recNo;
    } else {
      taken = LiveHolder(*ix, key, recNo);
    }
    if (taken) throw EDbeError(TDbeErrorKind::KeyViolation, ix->Name().toStdString());
  }
}

bool TTable::LiveHolder(TXdMDXIndex& ix, const std::string& key, uint32_t recNo) {
  std::vector<char>& image = probeImage_;
  image.resize(size_t(RecordLength()) + 8);
  for (const uint32_t holder : ix.RecordsOfKey(key)) {
    if (holder == recNo || !ReadRecordInto(holder, image.data())) continue;
    if (!dbfengine::RecordDeleted(reinterpret_cast<const uint8_t*>(image.data()))) return true;
  }
  return false;
}

void TTable::DoAfterPost() {
  justRead_.clear();  // the post's re-read of its record is done
  // Record and keys went to the files under their locks; what an index still holds goes now,
  // so every station sees the post at once.
  if (keysKept_) {
    keysKept_ = false;
    Written(wfData | wfMemo);
  } else {
    FlushIndexes();
    Written(wfData | wfIndex | wfMemo);
  }
  TXdDbfTable::DoAfterPost();
}

void TTable::RememberKeys() {
  const auto* image = reinterpret_cast<const uint8_t*>(TXdDbfTable::GetActiveRecordBuffer());
  // The record as the edit found it, with its number: what a post whose keys cannot follow
  // puts back, and what its old keys are worked out from.
  editImage_.assign(reinterpret_cast<const char*>(image),
                    reinterpret_cast<const char*>(image) + RecordLength());
  editImageRec_ = BufferRecNo(TXdDbfTable::GetActiveRecordBuffer(), RecordLength());
  editImageOnDisk_ = false;
  oldKeysReady_ = false;
}

QVariant TTable::GetEditRecordFieldData(const ::TField& field) {
  // Read as the field's value was read when the edit began: the same bytes, the same way.
  const uint8_t* saved = evalImage_;
  evalImage_ = reinterpret_cast<const uint8_t*>(editImage_.data());
  try {
    QVariant v = GetFieldData(field);
    evalImage_ = saved;
    return v;
  } catch (...) {
    evalImage_ = saved;
    throw;
  }
}

void TTable::OldKeysNeeded() {
  if (oldKeysReady_) return;
  oldKeys_.assign(size_t(indexes_->Count()), std::string());
  oldFor_.assign(size_t(indexes_->Count()), false);
  const auto* image = reinterpret_cast<const uint8_t*>(editImage_.data());
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdMDXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen()) continue;
    oldKeys_[size_t(i)] = EvaluateKeyOf(*ix, image);
    oldFor_[size_t(i)] = PassesFor(*ix, image);
  }
  oldKeysReady_ = true;
}

void TTable::AddKeys(TRecordBuffer buffer, uint32_t recNo) {
  const auto* image = reinterpret_cast<const uint8_t*>(buffer);
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdMDXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen() || !PassesFor(*ix, image)) continue;
    std::string& key = writeKey_;
    EvaluateKeyInto(*ix, image, key);
    ix->AddKey(key, int(recNo));
    if (ix == NavIndex()) {
      ix->SetToRecord(key, int(recNo));
      nav_ = TNavState::on;
    }
  }
}

void TTable::UpdateKeys(TRecordBuffer buffer, uint32_t recNo) {
  // KeysUnchanged found every key and FOR result as it was: no tag changes, and the cursor
  // stays on the key it was on (no index page is read unlocked).
  if (keysKept_) return;
  OldKeysNeeded();
  const auto* image = reinterpret_cast<const uint8_t*>(buffer);
  for (int i = 0; i < indexes_->Count(); ++i) {
    auto* ix = static_cast<TXdMDXIndex*>(indexes_->Items(i));
    if (!ix->IsOpen()) continue;
    std::string& key = writeKey_;
    EvaluateKeyInto(*ix, image, key);
    static const std::string none;
    const std::string& old = size_t(i) < oldKeys_.size() ? oldKeys_[size_t(i)] : none;
    const bool wasIn = size_t(i) < oldFor_.size() && oldFor_[size_t(i)];
    const bool isIn = PassesFor(*ix, image);
    if (old != key || wasIn != isIn) {
      if (wasIn) ix->DeleteKey(old, int(recNo));
      if (isIn) ix->AddKey(key, int(recNo));
    }
    if (ix == NavIndex()) {
      ix->SetToRecord(key, int(recNo));
      nav_ = TNavState::on;
    }
  }
}
}  // namespace dbe
