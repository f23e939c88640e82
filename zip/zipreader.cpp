#include "zip/zipreader.h"

#include <cstdio>
#include <filesystem>

#include "zip/zipexcept.h"
#include "zip/zipstream.h"

namespace zip {

namespace fs = std::filesystem;

namespace {

// The end record of an archive of more than 999 disks, or whose directory lies beyond 2 GB
// without ending before the record (a large single file), is taken for a stray signature.
bool Plausible(const TEndCentral& e) {
  if (e.ThisDisk > 999 || e.StartDisk > 999 || e.StartDisk > e.ThisDisk) return false;
  if (e.CentralOffset < 0x80000000u) return true;
  return e.ThisDisk == 0 && e.CentralOffset <= e.EndPosition() &&
         e.CentralSize <= e.EndPosition() - e.CentralOffset;
}

const char* MethodName(uint16_t method) {
  static const char* const names[] = {"STOR", "SHR", "RED1", "RED2", "RED3",
                                      "RED4", "IMP", "TOK",  "DEF"};
  return method < 9 ? names[method] : "????";
}

}  // namespace

TZipReader::TZipReader() {
  work_.OEMFlag = OEMConvert;
  // Through the sender, so that a reader that copies the handler answers for itself.
  OnGetNextDisk = [](TZipReader* sender, int nextDisk, std::string& fname) {
    sender->DefaultGetNextDisk(sender, nextDisk, fname);
  };
}

TZipReader::~TZipReader() {
  try {
    ClearZip();
  } catch (...) {
  }
}

void TZipReader::Assign(const TZipReader& s) {
  if (&s == this) return;
  zipName_ = s.zipName_;
  destDir_ = s.destDir_;
  rootDir_ = s.rootDir_;
  SortMode = s.SortMode;
  RecreateDirs = s.RecreateDirs;
  OverwriteMode = s.OverwriteMode;
  filesList_ = s.filesList_;
  DoAll = s.DoAll;
  IncompleteZipMode = s.IncompleteZipMode;
  KeepZipOpen = s.KeepZipOpen;
  DoProcessMessages = s.DoProcessMessages;
  RetainAttributes = s.RetainAttributes;
  ReplaceReadOnly = s.ReplaceReadOnly;
  OnStartUnZipInfo = s.OnStartUnZipInfo;
  OnFilePercentDone = s.OnFilePercentDone;
  OnTotalPercentDone = s.OnTotalPercentDone;
  OnStartUnZip = s.OnStartUnZip;
  OnEndUnZip = s.OnEndUnZip;
  OnPromptForOverwrite = s.OnPromptForOverwrite;
  OnSkippingFile = s.OnSkippingFile;
  OnBadPassword = s.OnBadPassword;
  OnBadCRC = s.OnBadCRC;
  OnInCompleteZip = s.OnInCompleteZip;
  OnGetNextDisk = s.OnGetNextDisk;
  OnUnZipComplete = s.OnUnZipComplete;
  OnMessageBox = s.OnMessageBox;
  OnProcessMessages = s.OnProcessMessages;
  OnChooseZipName = s.OnChooseZipName;
  OnChooseDestDir = s.OnChooseDestDir;
}

// --- Properties ---------------------------------------------------------------------------------

void TZipReader::SetZipName(const std::string& name) {
  // Names are compared as the file system does: in other letter case they name another file.
  if (name == zipName_) return;
  std::string chosen = name;
  if (!chosen.empty() && chosen.back() == '?') {
    chosen.pop_back();
    if (!DirExists(ExtractFilePath(chosen))) chosen = "/";
    if (!OnChooseZipName || !OnChooseZipName(this, chosen))
      throw EUserCanceled("User canceled setting zip file name.");
  }
  zipName_ = chosen;
  DropLists();
  archiveDate_ = 0;
  end_.Clear();
  CloseArchiveFile();
  scanMode_ = false;
}

void TZipReader::SetDestDir(const std::string& dir) {
  std::string d = dir;
  if (d == "?") {
    d = DirExists(destDir_) ? destDir_ : fs::current_path().string();
    if (!OnChooseDestDir || !OnChooseDestDir(this, d))
      throw EUserCanceled("User canceled Set Desination Directory");
  }
  if (!d.empty() && d.back() == kPathDelim) d.pop_back();
  destDir_ = d;
}

void TZipReader::SetRootDir(const std::string& dir) {
  rootDir_ = dir.empty() ? dir : AppendPathDelim(dir);
}

// --- Archive ------------------------------------------------------------------------------------

void TZipReader::ReadZip() {
  cancel_ = false;
  for (;;) {
    int64_t stampBefore = ModifiedStamp(zipName_);
    int64_t sizeBefore = FileSizeOf(zipName_);
    try {
      OpenZip();
      break;
    } catch (const EIncompleteZip&) {
      CloseArchiveFile();
      // No one to bring the rest of the set: an archive that cannot be read is no empty one.
      if (!OnInCompleteZip) throw;
      // The handler is there to let the user bring the last disk or pick another mode; when
      // neither happened another reading would meet the same file again.
      if (IncompleteZipMode == TIncompleteZipMode::izAssumeMulti &&
          ModifiedStamp(zipName_) == stampBefore && FileSizeOf(zipName_) == sizeBefore)
        return;
    } catch (...) {
      ClearZip();
      throw;
    }
  }
  CloseZip();
}

void TZipReader::OpenZip() {
  if (!zipStream_) OpenArchiveFile();
  if (!master_ || ModifiedStamp(zipName_) != archiveDate_) ReadCentralDirectory();
}

void TZipReader::CloseZip() {
  if (!KeepZipOpen) CloseArchiveFile();
}

void TZipReader::ClearZip() {
  CloseArchiveFile();
  DropLists();
  end_.Clear();
  archiveDate_ = 0;
  numDisks_ = 1;
  currentDisk_ = 0;
  SetMultiMode(TMultiMode::mmNone);
  scanMode_ = false;
  zipName_.clear();
}

void TZipReader::OpenArchiveFile() {
  zipStream_ = std::make_unique<TZipFileStream>(zipName_, kZipStreamBufferSize, FlushFilesOnClose,
                                                fmOpenRead | fmShareDenyWrite);
}

void TZipReader::CloseArchiveFile() {
  zipStream_.reset();
}

TStream& TZipReader::ArchiveStream() {
  if (!zipStream_) OpenArchiveFile();
  return *zipStream_;
}

void TZipReader::DropLists() {
  view_.reset();
  master_.reset();
}

std::string TZipReader::ReadCommentAt(TStream& s, int64_t pos, uint32_t length) {
  std::string text(length, '\0');
  s.SetPosition(pos);
  int64_t got = length ? s.Read(text.data(), length) : 0;
  text.resize(size_t(std::max<int64_t>(got, 0)));
  return text;
}

void TZipReader::ReadCentralDirectory() {
  archiveDate_ = ModifiedStamp(zipName_);
  DropLists();

  std::unique_ptr<TZipFileStream> zfc;
  TStream* dir = &ArchiveStream();
  bool fromZfc = false;
  bool found = end_.FindEnd(*dir);
  if (found) end_.ReadZip64(*dir);
  if (found && Plausible(end_)) {
    currentDisk_ = end_.ThisDisk;
    SetMultiMode(end_.ThisDisk == 0 ? TMultiMode::mmNone : DecideSetMode());
    if (end_.TotalEntries) {
      if (SpansDisks() && end_.StartDisk != currentDisk_) dir = &OpenDisk(end_.StartDisk + 1);
      dir->SetPosition(int64_t(end_.CentralOffset));
    }
  } else {
    end_.Clear();
    dir = &HandleMissingEnd(zfc);
    fromZfc = zfc != nullptr;
  }
  if (!master_) master_ = std::make_unique<TSortedZip>(TDuplicates::dupError, true);

  auto nextDisk = [this]() -> TStream& { return OpenDisk(currentDisk_ + 2); };
  TZipHeaderInfo* previous = nullptr;  // the last record with a central extra field
  // A directory that cannot be read or holds one entry twice: the list is rebuilt from the
  // local headers (not possible across disks) and the loop starts over on it.
  int64_t i = 0;
  auto startAgainFromLocalHeaders = [&](bool possible) {
    if (!possible || !ScanLocalHeaders()) {
      ClearZip();
      throw EBadZipFile();
    }
    dir = zipStream_.get();
    fromZfc = false;
    i = -1;
  };
  for (i = 0; i < int64_t(end_.TotalEntries); ++i) {
    auto rec = std::make_unique<TZipHeaderInfo>(OEMConvert);
    TNextDiskFn next;
    if (GetMultiMode() != TMultiMode::mmNone && !scanMode_) next = nextDisk;
    bool ok = rec->ReadCentral(*dir, next);
    if (!fromZfc && next) dir = zipStream_.get();  // the next-disk routine may have swapped it
    // A writer that counted an extra field it never wrote is read correctly so.
    if (!ok && previous && previous->ExtraFieldLength) {
      dir->Seek(-int64_t(previous->ExtraFieldLength), soCurrent);
      previous->ExtraFieldLength = 0;
      ok = rec->ReadCentral(*dir, next);
      if (!fromZfc && next) dir = zipStream_.get();
    }
    previous = nullptr;
    if (!ok) {
      if (scanMode_) break;
      startAgainFromLocalHeaders(!SpansDisks());
      continue;
    }
    TZipHeaderInfo* added = rec.get();
    if (scanMode_) {
      // The master list is in physical order, so its search finds the same disk and offset.
      int at = 0;
      if (master_->Search(*rec, at)) {
        TZipHeaderInfo* h = master_->Items(at);
        uint64_t offset = h->RelativeOffsetOfLocalHeader;
        h->Assign(*rec);
        h->RelativeOffsetOfLocalHeader = offset;
      }
      dir->Seek(int64_t(rec->ExtraFieldLength) + rec->FileCommentLength, soCurrent);
      continue;
    }
    try {
      master_->Add(rec.get());
      rec.release();
    } catch (const EListError&) {
      startAgainFromLocalHeaders(true);
      continue;
    }
    dir->Seek(added->ExtraFieldLength, soCurrent);
    if (SpansDisks() && added->HasComment()) {
      std::string text(added->FileCommentLength, '\0');
      text.resize(size_t(std::max<int64_t>(dir->Read(text.data(), int64_t(text.size())), 0)));
      added->SetCommentText(std::move(text));
    } else {
      dir->Seek(added->FileCommentLength, soCurrent);
    }
    if (added->ExtraFieldLength) previous = added;
  }

  if (fromZfc) {
    if (end_.HasComment())
      end_.SetCommentText(ReadCommentAt(*zfc, end_.CommentPosition, end_.CommentLength));
    numDisks_ = end_.ThisDisk + 1;
    currentDisk_ = 0;
    zfc.reset();
  } else {
    if (SpansDisks() && end_.HasComment()) {
      TStream& last = currentDisk_ != end_.ThisDisk ? OpenDisk(end_.ThisDisk + 1) : ArchiveStream();
      end_.SetCommentText(ReadCommentAt(last, end_.CommentPosition, end_.CommentLength));
    }
    numDisks_ = end_.ThisDisk + 1;
  }
  Sort(SortMode);
}

// --- Entries ------------------------------------------------------------------------------------

TSortedZip& TZipReader::View() const {
  return view_ ? *view_ : *master_;
}

int TZipReader::GetCount() const {
  return master_ ? master_->Count() : 0;
}

TZipHeaderInfo& TZipReader::EntryAt(int Index) const {
  if (Index < 0 || Index >= GetCount())
    throw EListError("Index " + std::to_string(Index) + " is out of range");
  return *View().Items(Index);
}

const TZipHeaderInfo& TZipReader::Entry(int Index) const {
  return EntryAt(Index);
}

std::string TZipReader::GetFilename(int Index) const {
  return EntryAt(Index).FileName();
}
std::string TZipReader::GetPathname(int Index) const {
  return EntryAt(Index).Folder();
}

TDateTime TZipReader::GetDateTime(int Index) const {
  TDateTime t = 0;
  if (!DosDateTimeToDateTime(EntryAt(Index).LastModFileTimeDate, t)) t = NowDateTime();
  return t;
}

uint64_t TZipReader::GetCompressedSize(int Index) const {
  return EntryAt(Index).CompressedSize;
}
uint64_t TZipReader::GetUnCompressedSize(int Index) const {
  return EntryAt(Index).UncompressedSize;
}

std::string TZipReader::GetFileComment(int Index) {
  TZipHeaderInfo& h = EntryAt(Index);
  if (!h.HasComment()) return {};
  if (h.Comment()) return *h.Comment();
  const std::string text = ReadFromArchive([&](TStream& s) {
    s.SetPosition(int64_t(h.CentralPosition));
    uint8_t rec[kCentralRecordSize];
    if (s.Read(rec, sizeof rec) != int64_t(sizeof rec) || GetLE32(rec) != kCentralSignature)
      return std::string();
    s.Seek(int64_t(GetLE16(rec + 28)) + GetLE16(rec + 30), soCurrent);
    return ReadCommentAt(s, s.Position(), h.FileCommentLength);
  });
  h.SetCommentText(text);
  return text;
}

std::string TZipReader::GetZipComment() {
  if (!end_.HasComment()) return {};
  if (end_.Comment()) return *end_.Comment();
  const std::string text = ReadFromArchive(
      [&](TStream& s) { return ReadCommentAt(s, end_.CommentPosition, end_.CommentLength); });
  end_.SetCommentText(text);
  return text;
}

std::string TZipReader::ReadFromArchive(const std::function<std::string(TStream&)>& read) {
  OpenZip();
  TStream& s = ArchiveStream();
  const int64_t back = s.Position();
  std::string text;
  try {
    text = read(s);
  } catch (...) {
    s.SetPosition(back);
    if (GetMultiMode() == TMultiMode::mmNone) CloseZip();
    throw;
  }
  s.SetPosition(back);
  if (GetMultiMode() == TMultiMode::mmNone) CloseZip();
  return text;
}

void TZipReader::SetFileComment(int Index, const std::string& Text) {
  TZipHeaderInfo& h = EntryAt(Index);
  std::string current = h.Comment().value_or("");
  if (h.HasComment() && !h.Comment()) current = GetFileComment(Index);
  if (current == Text) return;
  h.SetComment(Text.empty() ? std::nullopt : std::optional<std::string>(Text));
  end_.CommentsChanged = true;
}

void TZipReader::SetZipComment(const std::string& Text) {
  std::string current = end_.HasComment() ? GetZipComment() : std::string();
  if (current == Text) return;
  end_.SetComment(Text.empty() ? std::nullopt : std::optional<std::string>(Text));
  end_.CommentsChanged = true;
}

void TZipReader::SetSelected(int Index, bool Value) {
  EntryAt(Index).Marked = Value;
}

void TZipReader::Sort(TZipSortMode Mode) {
  view_.reset();
  if (Mode != TZipSortMode::ByNone && master_) {
    view_ = std::make_unique<TSortedZip>(TDuplicates::dupAccept, false, Mode);
    for (TZipHeaderInfo* h : *master_) view_->Add(h);
  }
  SortMode = Mode;
}

void TZipReader::GetDetails(std::vector<std::string>& Strings) const {
  Strings.clear();
  for (int i = 0; i < GetCount(); ++i) {
    const TZipHeaderInfo& h = EntryAt(i);
    TDateTime when = GetDateTime(i);
    uint32_t stamp = DateTimeToDosDateTime(when);
    unsigned day = (stamp >> 16) & 31, month = (stamp >> 21) & 15;
    unsigned year = (1980 + ((stamp >> 25) & 127)) % 100;
    unsigned hour = (stamp >> 11) & 31, minute = (stamp >> 5) & 63;
    unsigned hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char date[16], time[16], line[128];
    std::snprintf(date, sizeof date, "%02u/%02u/%02u", month, day, year);
    std::snprintf(time, sizeof time, "%02u:%02u%s", hour12, minute, hour < 12 ? "am" : "pm");
    std::snprintf(line, sizeof line, "\t%8s\t%7s\t%8llu\t%8llu\t%3d%s\t%s\t", date, time,
                  (unsigned long long)h.UncompressedSize, (unsigned long long)h.CompressedSize,
                  PercentOf(int64_t(h.UncompressedSize), int64_t(h.CompressedSize)), "%",
                  MethodName(h.CompressionMethod));
    std::string s = h.FileName();
    if (h.Encrypted()) s += '#';
    if (h.HasComment()) s += '@';
    s += line;
    s += h.Folder();
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
    Strings.push_back(std::move(s));
  }
}

// --- Helpers ------------------------------------------------------------------------------------

void TZipReader::CheckCancel() {
  if (DoProcessMessages && OnProcessMessages) OnProcessMessages(this);
  if (cancel_) {
    cancel_ = false;
    throw EUserCanceled();
  }
}

bool TZipReader::AskUser(const std::string& text, const std::string& caption,
                         TZipMessageKind kind) {
  return OnMessageBox && OnMessageBox(this, text, caption, kind);
}

}  // namespace zip
