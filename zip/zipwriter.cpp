// The frame of a Zip run, the adding of one entry, the central directory and the finishing
// steps. The file list expansion and the pass over an existing archive are in filelist.cpp,
// disks and blocks in spanning.cpp.
#include "zip/zipwriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "zip/crc32.h"
#include "zip/zipexcept.h"
#include "zip/zipwriterint.h"

namespace zip {

namespace fs = std::filesystem;

namespace wri {

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return s;
}

std::unique_ptr<TZipFileStream> CreateOutput(const std::string& name, bool flushOnClose) {
  const int fd = CreateFileInTree(name, true);
  if (fd < 0) throw EFCreateError("Cannot create file \"" + name + "\". " + std::strerror(errno));
  return std::make_unique<TZipFileStream>(fd, name, kZipStreamBufferSize, flushOnClose);
}

void ThrowNoRoom() {
  throw ENotEnoughRoom("Not enough room to write archive");
}

void CloseOutput(std::unique_ptr<TZipFileStream>& stream) {
  if (!stream) return;
  // Released first, so that a failing close leaves nothing to close again.
  std::unique_ptr<TZipFileStream> closing = std::move(stream);
  closing->Close();
}

// The header is written before the data, so the room is taken when the compressed size
// could reach the 32-bit limit: deflate adds at most 5 bytes a 16 KB block, far below 1 MB.
bool NeedsZip64Header(uint64_t size) {
  return size >= kMax32 - (uint64_t(1) << 20);
}

void RemoveFile(const std::string& name) noexcept {
  if (name.empty()) return;
  RemoveFileInTree(name);
}

}  // namespace wri

namespace {

// DOS attribute bits of a file or folder: 0x10 folder, 0x20 archive (every file counts as
// changed here), 0x01 when the owner may not write, 0x02 for names beginning with a dot.
uint32_t AttributesOf(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == kPathDelim) p.pop_back();
  struct stat st {};
  if (!FileStatus(p, st)) return 0x20;
  uint32_t a = S_ISDIR(st.st_mode) ? 0x10 : 0x20;
  if (!(st.st_mode & S_IWUSR)) a |= 0x01;
  std::string name = ExtractFileName(p);
  if (!name.empty() && name[0] == '.' && name != "." && name != "..") a |= 0x02;
  return a;
}

// Hands the deflater the input through the writer's reading routine, and its output to the
// writing routine.
class TRunSource : public TDeflateSource {
 public:
  TRunSource(std::function<size_t(uint8_t*, size_t)> read) : read_(std::move(read)) {}
  size_t Read(uint8_t* buffer, size_t count) override { return read_(buffer, count); }

 private:
  std::function<size_t(uint8_t*, size_t)> read_;
};

class TRunSink : public TDeflateSink {
 public:
  TRunSink(std::function<void(const uint8_t*, size_t)> write) : write_(std::move(write)) {}
  void Write(const uint8_t* data, size_t count) override { write_(data, count); }

 private:
  std::function<void(const uint8_t*, size_t)> write_;
};

}  // namespace

TZipWriter::TZipWriter() = default;

TZipWriter::~TZipWriter() = default;

void TZipWriter::Assign(const TZipWriter& s) {
  if (&s == this) return;
  TZipReader::Assign(s);
  PackLevel = s.PackLevel;
  Recurse = s.Recurse;
  Dispose = s.Dispose;
  storePaths_ = s.storePaths_;
  relativePaths_ = s.relativePaths_;
  storeVolumes_ = s.storeVolumes_;
  ZipAction = s.ZipAction;
  MultiZipInfo.Assign(s.MultiZipInfo);
  Store83Names = s.Store83Names;
  TempPath = s.TempPath;
  SkipIfArchiveBitNotSet = s.SkipIfArchiveBitNotSet;
  ResetArchiveBitOnZip = s.ResetArchiveBitOnZip;
  ExcludeList = s.ExcludeList;
  NoCompressList = s.NoCompressList;
  AddDirEntriesOnRecurse = s.AddDirEntriesOnRecurse;
  OnStartZip = s.OnStartZip;
  OnStartZipInfo = s.OnStartZipInfo;
  OnEndZip = s.OnEndZip;
  OnDisposeFile = s.OnDisposeFile;
  OnDeleteEntry = s.OnDeleteEntry;
  OnNoSuchFile = s.OnNoSuchFile;
  OnZipComplete = s.OnZipComplete;
  OnUpdate = s.OnUpdate;
}

void TZipWriter::SetStorePaths(bool value) {
  if (value == storePaths_) return;
  storePaths_ = value;
  if (!value) storeVolumes_ = relativePaths_ = false;
}

void TZipWriter::SetRelativePaths(bool value) {
  if (value == relativePaths_) return;
  relativePaths_ = value;
  if (value) storePaths_ = Recurse = true;
}

void TZipWriter::SetStoreVolumes(bool value) {
  if (value == storeVolumes_) return;
  storeVolumes_ = value;
  if (value) storePaths_ = true;
}

void TZipWriter::SetZipName(const std::string& name) {
  if (CompareTextNoCase(name, zipName_) != 0 || name.size() != zipName_.size())
    TZipReader::SetZipName(name);
}

void TZipWriter::SetMultiMode(TMultiMode value) {
  MultiZipInfo.MultiMode = value;
  TZipReader::SetMultiMode(value);
}

void TZipWriter::SetCheckDiskLabels(bool value) {
  MultiZipInfo.CheckDiskLabels = value;
  TZipReader::SetCheckDiskLabels(value);
}

void TZipWriter::SetPathname(int Index, const std::string& Path) {
  TZipHeaderInfo& h = EntryAt(Index);
  std::string p = Path;
  if (!p.empty() && p.back() != kPathDelim) p += kPathDelim;
  if (p == h.Folder()) return;
  h.SetFolder(p);
  end_.CommentsChanged = true;
}

bool TZipWriter::ReplaceArchive(const std::string& tempName, const std::string& zipName) {
  return MoveOrCopyFile(tempName, zipName);
}

std::string TZipWriter::TempFolder() const {
  if (!TempPath.empty() && DirExists(TempPath)) return TempPath;
  std::error_code ec;
  fs::path p = fs::temp_directory_path(ec);
  return ec ? std::string(".") : p.string();
}

// --- The run ------------------------------------------------------------------------------------

int TZipWriter::Zip() {
  cancel_ = false;
  if (zipName_.find_first_not_of(' ') == std::string::npos) {
    filesList_.clear();
    if (OnZipComplete) OnZipComplete(this, 0);
    return 0;
  }
  TRun run;
  busy_ = true;
  run.savedSort = SortMode;
  run.savedKeepOpen = KeepZipOpen;
  KeepZipOpen = true;
  try {
    Sort(TZipSortMode::ByNone);
    RunZip(run);
    Finish(run);
  } catch (...) {
    Cleanup(run);
    throw;
  }
  Cleanup(run);
  if (OnZipComplete) OnZipComplete(this, run.fileCount);
  return run.fileCount;
}

void TZipWriter::RunZip(TRun& run) {
  run.spanning = GetMultiMode() != TMultiMode::mmNone;
  run.rebuilding = !run.spanning && FileExists(zipName_);
  // The old directory is read before the list is expanded, so that freshening sees the entries
  // of the file and a rebuild always carries the archive comment over.
  if (run.rebuilding) {
    OpenZip();
    if (SpansDisks()) throw EBadZipFile("Cannot update an archive of several disks");
  }
  if (!filesList_.empty()) ExpandFilesList(run);
  if (run.spanning) PrepareFirstDisk(run);

  // Output.
  if (run.rebuilding) {
    run.outName = TempFileName(TempFolder());
    if (run.outName.empty())
      throw EFCreateError("Cannot create file \"" + TempFolder() + "/ZTM...\"");
  } else {
    run.outName = GetMultiMode() == TMultiMode::mmBlocks ? BlockName(1) : zipName_;
  }
  run.deflater = std::make_unique<TDeflater>();
  run.out = wri::CreateOutput(run.outName, FlushFilesOnClose);
  run.entries = std::make_unique<TSortedZip>(TDuplicates::dupError, true, TZipSortMode::ByNone);
  run.names = std::make_unique<TSortedZip>(TDuplicates::dupAccept, false, TZipSortMode::ByName);
  run.end.Clear();
  if (run.rebuilding || end_.CommentsChanged) {
    if (end_.HasComment() && !end_.Comment()) GetZipComment();
    run.end.Assign(end_);
    run.end.EntriesThisDisk = run.end.TotalEntries = 0;
  }

  if (run.rebuilding) UpdatePass(run);

  if (!filesList_.empty() && OnStartZipInfo) {
    bool stop = false;
    OnStartZipInfo(this, int(filesList_.size()), run.totalBytes, run.end, stop);
    if (stop) throw EUserCanceled("User canceled Zip operation");
  }
  if (run.spanning) run.totalBytes *= 2;

  for (const std::string& name : filesList_) {
    auto rec = std::make_unique<TZipHeaderInfo>(OEMConvert);
    bool added = AddEntry(run, name, *rec);
    AcceptEntry(run, std::move(rec), added, name);
  }

  WriteCentralDirectory(run);
}

void TZipWriter::AcceptEntry(TRun& run, std::unique_ptr<TZipHeaderInfo> rec, bool added,
                             const std::string& name) {
  if (!added) return;
  ++run.fileCount;
  run.entries->Add(rec.get());
  run.names->Add(rec.release());
  ++run.end.TotalEntries;
  ++run.end.EntriesThisDisk;
  if (Dispose) run.dispose.push_back(name);
}

void TZipWriter::WriteCentralDirectory(TRun& run) {
  run.end.CentralOffset = uint64_t(run.out->Position());
  run.end.StartDisk = uint16_t(run.disk);
  run.end.CentralSize = 0;
  bool first = true;
  for (TZipHeaderInfo* rec : *run.entries) {
    auto extra = run.centralExtra.find(rec);
    std::string_view x = extra == run.centralExtra.end() ? std::string_view() : extra->second;
    if (run.spanning && RemainingSpace(run) < int64_t(rec->CentralSize())) {
      NextDisk(run);
      if (first) {
        run.end.CentralOffset = 0;
        run.end.StartDisk = uint16_t(run.disk);
      }
    }
    TMemoryStream m;
    rec->WriteCentral(m, x);
    WriteOut(run, m.Data().data(), m.Data().size());
    run.end.CentralSize += m.Data().size();
    first = false;
  }
  if (run.spanning && RemainingSpace(run) < int64_t(run.end.EndSize())) NextDisk(run);
  run.end.ThisDisk = uint16_t(run.disk);
  if (!run.spanning) run.end.EntriesThisDisk = run.end.TotalEntries;
  TMemoryStream m;
  run.end.WriteEnd(m, uint64_t(run.out->Position()));
  WriteOut(run, m.Data().data(), m.Data().size());
  if (GetMultiMode() == TMultiMode::mmSpan) LabelDisk(run);
}

// Adds the file or folder entry name; false when nothing was written.
bool TZipWriter::AddEntry(TRun& run, const std::string& name, TZipHeaderInfo& rec) {
  bool folder = !name.empty() && name.back() == kPathDelim;
  int64_t size = 0;
  struct TCloser {
    TRun& run;
    ~TCloser() {
      run.in.reset();
      run.dataTemp.reset();
      wri::RemoveFile(run.dataTempName);
      run.dataTempName.clear();
    }
  } closer{run};

  if (folder) {
    std::string dir = name.substr(0, name.size() - 1);
    if (DirExists(dir)) {
      rec.LastModFileTimeDate = FileDosDateTimeOf(dir);
      rec.ExternalFileAttributes = AttributesOf(dir);
    } else {
      rec.LastModFileTimeDate = DateTimeToDosDateTime(NowDateTime());
      rec.ExternalFileAttributes = 0x20;
    }
    rec.Crc32 = 0;
    rec.CompressionMethod = 0;
    rec.InternalFileAttributes = 0;
  } else {
    if (!FileExists(name)) return false;  // vanished since the list was made
    rec.ExternalFileAttributes = AttributesOf(name);
    for (;;) {
      try {
        run.in = std::make_unique<TZipFileStream>(name, kZipStreamBufferSize, false,
                                                  fmOpenRead | fmShareDenyNone);
        break;
      } catch (const EStreamError&) {
        bool retry = false;
        if (OnSkippingFile) OnSkippingFile(this, TSkipReason::srFileOpenError, name, -1, retry);
        if (!retry) return false;
      }
    }
    rec.LastModFileTimeDate = FileDosDateTimeOf(name);
    size = run.in->Size();
    rec.UncompressedSize = uint64_t(size);
    rec.Zip64Local = wri::NeedsZip64Header(uint64_t(size));
  }

  std::string f = name;
  if (OEMConvert) OemRoundTrip(f);
  rec.SetFilename(folder ? std::string() : ExtractFileName(f));
  rec.RelativeOffsetOfLocalHeader = uint64_t(run.out->Position());
  rec.DiskNumberStart = uint16_t(run.disk);
  if (StorePaths()) rec.SetFolder(StoredFolder(f, rootDir_));
  // The stored name may be shorter than the text in memory (code page conversion).
  rec.FileNameLength = uint16_t(std::min<size_t>(rec.ArchiveName().size(), 0xFFFF));

  int at = 0;
  if (run.names->Search(rec, at)) {
    bool retry = false;
    if (OnSkippingFile) OnSkippingFile(this, TSkipReason::srNoOverwrite, name, -1, retry);
    run.totalBytes -= size;
    return false;
  }
  bool skip = false;
  if (OnStartZip) OnStartZip(this, name, rec, skip);
  if (skip) {
    run.totalBytes -= size;
    return false;
  }
  rec.FileNameLength = uint16_t(std::min<size_t>(rec.ArchiveName().size(), 0xFFFF));

  if (run.spanning && RemainingSpace(run) <= int64_t(rec.LocalSize())) {
    NextDisk(run);
    rec.DiskNumberStart = uint16_t(run.disk);
    rec.RelativeOffsetOfLocalHeader = uint64_t(run.out->Position());
  }
  auto writeLocal = [&] {
    TMemoryStream m;
    rec.WriteLocal(m);
    rec.RelativeOffsetOfLocalHeader = uint64_t(run.out->Position());
    WriteOut(run, m.Data().data(), m.Data().size());
  };
  if (!run.spanning || folder) {
    writeLocal();
  } else {
    run.dataTempName = TempFileName(TempFolder());
    if (run.dataTempName.empty())
      throw EFCreateError("Cannot create file \"" + TempFolder() + "/ZTM...\"");
    run.dataTemp = wri::CreateOutput(run.dataTempName, false);
  }

  if (folder) {
    if (OnEndZip) OnEndZip(this, name, 0, 0, 0);
    return true;
  }

  StoreData(run, rec);

  if (!run.spanning) {
    // The header again, now with CRC and sizes, over the first one.
    uint64_t offset = rec.RelativeOffsetOfLocalHeader;
    int64_t back = run.out->Position();
    TMemoryStream m;
    rec.WriteLocal(m);
    rec.RelativeOffsetOfLocalHeader = offset;
    run.out->SetPosition(int64_t(offset));
    run.out->WriteBuffer(m.Data().data(), int64_t(m.Data().size()));
    run.out->SetPosition(back);
  } else {
    wri::CloseOutput(run.dataTemp);
    writeLocal();
    CopyToDisks(run, rec);
  }
  if (OnEndZip) OnEndZip(this, name, rec.UncompressedSize, rec.CompressedSize, run.out->Position());
  return true;
}

// Stores or deflates the open input into the output (or the spanning temporary file).
void TZipWriter::StoreData(TRun& run, TZipHeaderInfo& rec) {
  run.crc = 0xFFFFFFFFu;
  run.fileRead = 0;
  run.fileSize = int64_t(rec.UncompressedSize);
  uint64_t written = 0;
  if (PackLevel <= 0 || Uncompressed(rec.FileName())) {
    std::vector<uint8_t> buf(wri::kStoreChunk);
    while (size_t n = ReadIn(run, buf.data(), buf.size())) {
      WriteOut(run, buf.data(), n);
      written += n;
    }
    rec.CompressionMethod = 0;
    rec.InternalFileAttributes = 0;
  } else {
    int level = std::clamp(PackLevel, 1, 9);
    rec.Flag |= DeflateFlagBits(level);
    TRunSource src([&](uint8_t* b, size_t n) { return ReadIn(run, b, n); });
    TRunSink sink([&](const uint8_t* d, size_t n) { WriteOut(run, d, n); });
    TDeflateResult r = run.deflater->Deflate(level, src, sink);
    written = r.compressedSize;
    rec.CompressionMethod = r.stored ? 0 : 8;
    rec.InternalFileAttributes = r.internalAttributes;
  }
  // The local header's room was chosen from the file's size; sizes past 32 bits need the
  // ZIP64 field there, which the margin of NeedsZip64Header always leaves.
  if (!rec.Zip64Local && written >= kMax32) throw EWriteError("Compressed data beyond 4 GB");
  rec.Crc32 = ~run.crc;
  rec.CompressedSize = written;
  rec.UncompressedSize = uint64_t(run.fileRead);
}

size_t TZipWriter::ReadIn(TRun& run, uint8_t* buffer, size_t count) {
  // The size taken at opening is what the header promises; a file that grows meanwhile is
  // read up to it.
  int64_t left = run.fileSize - run.fileRead;
  if (left <= 0) return 0;
  int64_t got = run.in->Read(buffer, std::min<int64_t>(int64_t(count), left));
  if (got <= 0) return 0;
  run.crc = Crc32Update(run.crc, buffer, size_t(got));
  run.fileRead += got;
  run.bytesDone += got;
  if (OnFilePercentDone) {
    int p = PercentOf(run.fileSize, run.fileRead);
    OnFilePercentDone(this, run.spanning ? p / 2 : p);
  }
  if (OnTotalPercentDone) OnTotalPercentDone(this, PercentOf64(run.bytesDone, run.totalBytes));
  return size_t(got);
}

void TZipWriter::WriteOut(TRun& run, const void* data, size_t count) {
  TStream& s = run.dataTemp ? static_cast<TStream&>(*run.dataTemp) : *run.out;
  if (count && s.Write(data, int64_t(count)) != int64_t(count)) wri::ThrowNoRoom();
  CheckCancel();
}

std::string TZipWriter::StoredFolder(const std::string& fileName, const std::string& root) const {
  std::string d = ExtractFilePath(fileName);
  if (d.empty()) return d;
  if (d.size() >= 2 && d[d.size() - 1] == kPathDelim && d[d.size() - 2] == kPathDelim) d.pop_back();
  if (RelativePaths() && !root.empty() && d.size() >= root.size() &&
      CompareTextNoCase(d.substr(0, root.size()), root) == 0)
    d = d.size() == root.size() ? std::string() : d.substr(root.size());
  if (!StoreVolumes() && !d.empty()) {
    if (d.size() >= 2 && d[1] == ':') {
      d.erase(0, 2);
    } else if (d.rfind("//", 0) == 0) {
      // A network path: server and share go.
      size_t server = d.find(kPathDelim, 2);
      size_t share = server == std::string::npos ? server : d.find(kPathDelim, server + 1);
      d = share == std::string::npos ? std::string() : d.substr(share);
    }
    if (!d.empty() && d[0] == kPathDelim) d.erase(0, 1);
  }
  return d;
}

// --- Finishing ----------------------------------------------------------------------------------

void TZipWriter::Finish(TRun& run) {
  run.deflater.reset();
  wri::CloseOutput(run.out);
  run.finished = true;
  if (GetMultiMode() == TMultiMode::mmBlocks) FinishBlocks(run);
  if (run.rebuilding) {
    // The old archive stands until the new one is complete; a replacement that cannot be made
    // fails the run and leaves it as it was.
    CloseArchiveFile();
    if (!ReplaceArchive(run.outName, zipName_))
      throw EFCreateError("Cannot create file \"" + zipName_ +
                          "\". The archive was kept as it was.");
    run.outName.clear();
  }
  if (Dispose) {
    for (const std::string& name : run.dispose) {
      bool skip = false;
      if (OnDisposeFile) OnDisposeFile(this, name, skip);
      if (!skip) wri::RemoveFile(name);
    }
  }
  // Adopt what was written, as a reading of the file would give it.
  run.names.reset();
  view_.reset();
  master_ = std::move(run.entries);
  end_.Assign(run.end);
  end_.CommentsChanged = false;
  archiveDate_ = ModifiedStamp(zipName_);
  currentDisk_ = run.disk;
  numDisks_ = run.disk + 1;
  Sort(run.savedSort);
  if (OnTotalPercentDone) OnTotalPercentDone(this, 100);
  if (run.spanning && MultiZipInfo.SaveZipInfoOnFirstDisk) WriteConfigFile(run);
}

void TZipWriter::Cleanup(TRun& run) noexcept {
  run.in.reset();
  run.dataTemp.reset();
  wri::RemoveFile(run.dataTempName);
  if (!run.finished) {
    // The file being written is incomplete: the new archive, the temporary archive of a
    // rebuild, or the current disk or block (earlier ones stay).
    run.out.reset();
    wri::RemoveFile(run.outName);
  } else if (run.rebuilding) {
    wri::RemoveFile(run.outName);  // a temporary archive that could not take its place
  }
  run.out.reset();
  run.names.reset();
  run.entries.reset();
  SortMode = run.savedSort;
  if (view_ || master_) {
    try {
      Sort(run.savedSort);
    } catch (...) {
    }
  }
  KeepZipOpen = run.savedKeepOpen;
  if (!KeepZipOpen) CloseArchiveFile();
  busy_ = false;
  filesList_.clear();
}

}  // namespace zip
