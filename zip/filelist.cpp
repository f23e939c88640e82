// Which files a Zip run takes: the expansion of FilesList (plain names, folder entries and
// wildcard masks with exclusions and recursion), and the pass over the entries of an existing
// archive that carries each over unchanged or replaces it by the newer file of the same name.
#include <filesystem>

#include "zip/dirsearch.h"
#include "zip/zipexcept.h"
#include "zip/zipwriter.h"
#include "zip/zipwriterint.h"

namespace zip {

namespace fs = std::filesystem;

namespace {

// One pattern against a name: a pattern with a folder delimiter sees the whole name, any
// other the file name alone. "\" in a pattern is taken for the delimiter.
bool PatternMatches(std::string pattern, const std::string& fileName) {
  for (char& c : pattern)
    if (c == '\\') c = kPathDelim;
  std::string subject =
      pattern.find(kPathDelim) != std::string::npos ? fileName : ExtractFileName(fileName);
  return IsMatch(wri::LowerAscii(pattern), wri::LowerAscii(subject));
}

// One file under two names (a link, "dir/../x"), or one path letter for letter when the
// archive is not made yet. Letter case counts: "B.ZIP" beside "b.zip" is another file.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ea, eb;
  const fs::path pa = fs::absolute(a, ea).lexically_normal();
  const fs::path pb = fs::absolute(b, eb).lexically_normal();
  return !ea && !eb && pa == pb;
}

}  // namespace

bool TZipWriter::Excluded(const std::string& FName) const {
  for (const std::string& p : ExcludeList)
    if (!p.empty() && PatternMatches(p, FName)) return true;
  return false;
}

bool TZipWriter::Uncompressed(const std::string& Name) const {
  for (const std::string& p : NoCompressList)
    if (!p.empty() && IsMatch(wri::LowerAscii(p), wri::LowerAscii(ExtractFileName(Name))))
      return true;
  return false;
}

// The stored folder and name the file would get, lower-cased: equal keys mean the same entry.
std::string TZipWriter::UpdateKeyOfFile(const std::string& fileName) const {
  std::string f = fileName;
  if (OEMConvert) OemRoundTrip(f);
  std::string folder = StorePaths() ? StoredFolder(f, rootDir_) : std::string();
  if (!folder.empty() && folder.back() != kPathDelim) folder += kPathDelim;
  return wri::LowerAscii(folder + ExtractFileName(f));
}

void TZipWriter::ExpandFilesList(TRun& run) {
  run.totalBytes = run.bytesDone = 0;
  bool freshen = ZipAction == TZipAction::zaFreshen;
  if (freshen && master_)
    for (TZipHeaderInfo* h : *master_) run.archiveKeys.insert(wri::LowerAscii(h->Path()));
  auto inArchive = [&](const std::string& name) {
    return run.archiveKeys.count(UpdateKeyOfFile(name)) != 0;
  };

  std::vector<std::string> masks;
  size_t i = 0;
  while (i < filesList_.size()) {
    std::string& name = filesList_[i];
    if (!name.empty() && name.back() == kPathDelim) {
      ++i;
      continue;
    }
    if (HasWildcards(name)) {
      masks.push_back(name);
      filesList_.erase(filesList_.begin() + long(i));
      continue;
    }
    if (name.find(kPathDelim) == std::string::npos) name = rootDir_ + name;
    bool keep = !Excluded(name);
    if (keep && !FileExists(name) && !DirExists(name)) {
      if (OnNoSuchFile) OnNoSuchFile(this, name);
      keep = false;
    }
    if (keep && freshen && !inArchive(name)) keep = false;
    if (!keep) {
      filesList_.erase(filesList_.begin() + long(i));
      continue;
    }
    int64_t size = FileSizeOf(name);
    if (size > 0) run.totalBytes += size;
    ++i;
  }

  for (std::string mask : masks) {
    bool recurse = Recurse;
    if (mask[0] == '|' || mask[0] == '>') {
      recurse = mask[0] == '>';
      mask.erase(0, 1);
    }
    std::string folder = ExtractFilePath(mask);
    if (folder.empty()) folder = rootDir_.empty() ? std::string("./") : rootDir_;
    if (!HasWildcards(folder) && !DirExists(folder)) continue;
    std::string pattern = ExtractFileName(mask);
    if (pattern == "*.*") pattern = "*";
    TDirSearch search(folder, recurse, pattern);
    TSearchRec rec;
    for (std::string path = search.Next(rec); !path.empty(); path = search.Next(rec)) {
      if (OnRecursingFile) OnRecursingFile(this, path);
      if (path.back() == kPathDelim) {
        if (recurse && AddDirEntriesOnRecurse) filesList_.push_back(path);
        continue;
      }
      if (Excluded(path)) continue;
      CheckCancel();
      if (SameFile(path, zipName_)) continue;  // the archive never holds itself
      if (freshen && !inArchive(path)) continue;
      filesList_.push_back(path);
      run.totalBytes += rec.size;
    }
  }
}

void TZipWriter::UpdatePass(TRun& run) {
  TStream& old = ArchiveStream();
  for (int index = 0; index < GetCount(); ++index) {
    TZipHeaderInfo& e = *master_->Items(index);
    auto rec = std::make_unique<TZipHeaderInfo>(e.OEMFlag);
    if (e.HasComment() && !e.Comment()) GetFileComment(index);
    rec->Assign(e);
    rec->OEMFlag = e.OEMFlag;
    if (e.Comment()) rec->SetCommentText(*e.Comment());

    std::string key = wri::LowerAscii(e.Path());
    size_t match = filesList_.size();
    for (size_t i = 0; i < filesList_.size(); ++i)
      if (UpdateKeyOfFile(filesList_[i]) == key) {
        match = i;
        break;
      }
    if (match == filesList_.size()) {
      CopyEntry(run, old, e, std::move(rec));
      continue;
    }
    std::string f = filesList_[match];
    filesList_.erase(filesList_.begin() + long(match));
    TDateTime fileDate = FileDateTimeOf(f);
    if (ZipAction != TZipAction::zaReplace && GetDateTime(index) >= fileDate) {
      if (Dispose) run.dispose.push_back(f);
      if (OnUpdate) OnUpdate(this, TUpdateAction::uaKeeping, index);
      CopyEntry(run, old, e, std::move(rec));
      continue;
    }
    if (OnUpdate) OnUpdate(this, TUpdateAction::uaReplacing, index);
    auto fresh = std::make_unique<TZipHeaderInfo>(OEMConvert);
    if (AddEntry(run, f, *fresh)) {
      AcceptEntry(run, std::move(fresh), true, f);
    } else {
      // The new version could not be had (vanished, locked, skipped): the old one stays.
      CopyEntry(run, old, e, std::move(rec));
    }
  }
}

// Copies entry e of the old archive unchanged into the output; rec is its new record.
void TZipWriter::CopyEntry(TRun& run, TStream& old, const TZipHeaderInfo& e,
                           std::unique_ptr<TZipHeaderInfo> rec) {
  uint8_t local[kLocalHeaderSize];
  old.SetPosition(int64_t(e.RelativeOffsetOfLocalHeader));
  old.ReadBuffer(local, sizeof local);
  if (GetLE32(local) != kLocalSignature) throw EBadZipFile();
  uint16_t oldNameLength = GetLE16(local + kLocalNameLengthOffset);
  std::string localExtra(GetLE16(local + kLocalExtraLengthOffset), '\0');
  old.Seek(oldNameLength, soCurrent);
  old.ReadBuffer(localExtra.data(), int64_t(localExtra.size()));
  int64_t dataStart = old.Position();
  // The sizes decide anew whether the local header needs the ZIP64 field.
  localExtra = WithoutZip64(localExtra);
  rec->Zip64Local = rec->CompressedSize >= kMax32 || rec->UncompressedSize >= kMax32;

  // The central extra field lies after the old record's own name, whatever the folder is now.
  if (e.ExtraFieldLength) {
    uint8_t central[kCentralRecordSize];
    old.SetPosition(int64_t(e.CentralPosition));
    old.ReadBuffer(central, sizeof central);
    std::string extra(GetLE16(central + 30), '\0');
    old.Seek(GetLE16(central + 28), soCurrent);
    old.ReadBuffer(extra.data(), int64_t(extra.size()));
    rec->ExtraFieldLength = uint16_t(extra.size());
    run.centralExtra[rec.get()] = std::move(extra);
  }

  rec->FileNameLength = uint16_t(std::min<size_t>(rec->ArchiveName().size(), 0xFFFF));
  rec->DiskNumberStart = uint16_t(run.disk);
  TMemoryStream m;
  rec->WriteLocal(m, localExtra);
  rec->RelativeOffsetOfLocalHeader = uint64_t(run.out->Position());
  WriteOut(run, m.Data().data(), m.Data().size());

  int64_t left = int64_t(rec->CompressedSize);
  old.SetPosition(dataStart);
  std::vector<uint8_t> buf(wri::kStoreChunk);
  while (left > 0) {
    int64_t n = std::min<int64_t>(left, int64_t(buf.size()));
    old.ReadBuffer(buf.data(), n);
    WriteOut(run, buf.data(), size_t(n));
    left -= n;
  }
  // Readers step over a descriptor after the data whenever flag bit 3 is set, so one must
  // follow. The old one is written anew from the directory's values rather than copied: its
  // form (signature or not, 32- or 64-bit sizes) need not be guessed, and the flag stays,
  // since it also chooses the password check byte of an encrypted entry.
  if (rec->HasDataDescriptor()) {
    TMemoryStream d;
    rec->WriteDataDescriptor(d);
    WriteOut(run, d.Data().data(), d.Data().size());
  }
  TZipHeaderInfo* r = rec.get();
  run.entries->Add(rec.release());
  run.names->Add(r);
  ++run.end.TotalEntries;
  ++run.end.EntriesThisDisk;
}

}  // namespace zip
