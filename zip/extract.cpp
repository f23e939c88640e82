// Extraction: choosing the entries, the target name of each, the password check, the overwrite
// decision, decoding into a temporary file beside the target, the CRC verdict, and the time
// stamp and attributes of the finished file.
//
// One entry:
//   stored name unsafe -> skipped (srUnsafeName)
//   local header -> target folder (outside DestDir once RootDir is off: srUnsafeName)
//   -> OnStartUnZip -> password check -> overwrite decision
//   -> temporary file -> decode -> CRC equal: stamp, attributes (on the open file), rename
//                                              over the target
//                              -> CRC differs: temporary file removed
// The target is touched only by the final rename, so a bad entry, a cancel or an unknown
// method leave an existing file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/decrypt.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"
#include "zip/zipstream.h"

namespace zip {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kHostUnix = 3;
constexpr uint32_t kDosReadOnly = 0x01;

// A stored name that could reach outside the target folder: absolute, with a drive letter,
// with a ".." component or with a NUL byte.
bool UnsafeStoredName(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) return true;
  if (path.find('\0') != std::string::npos) return true;
  size_t start = 0;
  for (;;) {
    size_t end = path.find_first_of("/\\", start);
    std::string_view part(path.data() + start,
                          (end == std::string::npos ? path.size() : end) - start);
    if (part == "..") return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// The target, once "." and ".." are resolved as the file system would, lies below folder. The
// last word on every path the engine makes, whatever the stored name and RootDir did to it.
bool InsideFolder(const std::string& target, const std::string& folder) {
  fs::path t = fs::path(target).lexically_normal();
  fs::path f = fs::path(folder).lexically_normal();
  if (t.is_absolute() != f.is_absolute()) return false;
  auto ti = t.begin();
  for (const fs::path& part : f) {
    if (part.empty()) continue;  // the empty last element of a folder ending in "/"
    if (ti == t.end() || *ti != part) return false;
    ++ti;
  }
  return true;
}

bool ReadExact(TStream& s, void* buf, int64_t n) {
  int64_t got = 0;
  while (got < n) {
    int64_t r = s.Read(static_cast<uint8_t*>(buf) + got, n - got);
    if (r <= 0) return false;
    got += r;
  }
  return true;
}

// A new empty file beside the target, named after it; empty when none can be made.
// Made exclusively beside the target, never through a link; its descriptor in fd.
std::string MakeTempBeside(const std::string& target, int& fd) {
  static unsigned counter = 0;
  fd = -1;
  std::string dir = ExtractFilePath(target);
  // "." + name + ".ztm" + six digits must stay within the file system's 255 bytes a name;
  // a longer target gets a temporary name without its own.
  constexpr size_t kNameMax = 255, kAdded = 1 + 4 + 6;
  const std::string own = ExtractFileName(target);
  std::string base = own.size() + kAdded <= kNameMax ? "." + own + ".ztm" : std::string(".ztm");
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned n = (unsigned(std::time(nullptr)) * 2654435761u) ^ (++counter * 40503u);
    std::string name = dir + base + std::to_string(n % 1000000);
    fd = CreateFileInTree(name, false);
    if (fd >= 0) return name;
    if (errno != EEXIST) break;
  }
  return {};
}

void RemoveQuietly(const std::string& name) { RemoveFileInTree(name); }

// The name's own bits: a link there is replaced by the move, never followed.
bool IsReadOnly(const std::string& name) {
  struct stat st {};
  return FileStatus(name, st) && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// Gives the file at name its owner's write bit, on the file opened without following a link.
void MakeWritable(const std::string& name) {
  const int fd = OpenFileInTree(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR);
  ::close(fd);
}

// The stamp and the bits below are set on the open file: its name may meanwhile hold a link
// another member of the office put there.
// The stamp as local time, out-of-range days rolled into the next month.
void SetFileStamp(int fd, uint32_t stamp) {
  stamp = FixDosDateTime(stamp);
  std::tm t{};
  t.tm_sec = int(stamp & 0x1F) * 2;
  t.tm_min = int((stamp >> 5) & 0x3F);
  t.tm_hour = int((stamp >> 11) & 0x1F);
  t.tm_mday = std::max(1, int((stamp >> 16) & 0x1F));
  t.tm_mon = std::max(1, int((stamp >> 21) & 0x0F)) - 1;
  t.tm_year = int((stamp >> 25) & 0x7F) + 80;
  t.tm_isdst = -1;
  std::time_t when = std::mktime(&t);
  if (when == std::time_t(-1)) return;
  const timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  ::futimens(fd, times);
}

// Unix permissions when a Unix host stored them, else the DOS read-only bit.
void SetFileAttributes(int fd, const TZipHeaderInfo& h) {
  struct stat st {};
  if ((h.VersionMadeBy >> 8) == kHostUnix && (h.ExternalFileAttributes >> 16) != 0) {
    ::fchmod(fd, mode_t((h.ExternalFileAttributes >> 16) & 0777));
  } else if ((h.ExternalFileAttributes & kDosReadOnly) && ::fstat(fd, &st) == 0) {
    ::fchmod(fd, (st.st_mode & 07777) & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
  }
}

}  // namespace

struct TZipReader::TUnzipRun {
  int64_t totalBytes = 0;
  int64_t bytesDone = 0;
  int filesExtracted = 0;
  int filesToDo = 0;

  // Compressed bytes of the entry from the archive, going on to the next disk of a set at
  // the end of one, decrypted unless the entry is stored.
  class Input : public TCompressedInput {
   public:
    Input(TZipReader& r, TZipKeys* keys) : r_(r), keys_(keys) {}
    void ReadBlock(uint8_t* buffer, size_t count) override {
      r_.CheckCancel();
      size_t got = 0;
      while (got < count) {
        int64_t n = r_.ArchiveStream().Read(buffer + got, int64_t(count - got));
        if (n > 0) {
          got += size_t(n);
        } else if (r_.SpansDisks() && r_.OnGetNextDisk) {
          r_.OpenDisk(r_.currentDisk_ + 2);
        } else {
          throw EFatalUnzipError();
        }
      }
      if (!keys_) return;
      if (r_.OnDecrypt)
        r_.OnDecrypt(&r_, buffer, int(count), r_.password_);
      else
        keys_->DecryptBlock(buffer, count);
    }

   private:
    TZipReader& r_;
    TZipKeys* keys_;  // null: not encrypted, or stored (decrypted on output)
  };

  // Decoded bytes to the temporary file: size limit, CRC, progress.
  class Output : public TDecodedOutput {
   public:
    Output(TZipReader& r, TUnzipRun& run, TFileStream& file, uint64_t size, TZipKeys* keys)
        : r_(r), run_(run), file_(file), size_(size), keys_(keys) {}
    void WriteBlock(const uint8_t* data, size_t count) override {
      if (keys_) {
        block_.assign(data, data + count);
        keys_->DecryptBlock(block_.data(), count);
        data = block_.data();
      }
      if (written_ + count > size_) throw EBiggerThanUncompressed();
      if (file_.Write(data, int64_t(count)) != int64_t(count)) throw ECantWriteUCF();
      crc_ = Crc32Update(crc_, data, count);
      written_ += count;
      if (r_.OnFilePercentDone)
        r_.OnFilePercentDone(&r_, PercentOf(int64_t(size_), int64_t(written_)));
      run_.bytesDone += int64_t(count);
      if (r_.OnTotalPercentDone)
        r_.OnTotalPercentDone(&r_, PercentOf64(run_.bytesDone, run_.totalBytes));
    }
    uint32_t Crc() const { return ~crc_; }

   private:
    TZipReader& r_;
    TUnzipRun& run_;
    TFileStream& file_;
    uint64_t size_;
    TZipKeys* keys_;  // stored and encrypted: decrypted here
    std::vector<uint8_t> block_;
    uint64_t written_ = 0;
    uint32_t crc_ = 0xFFFFFFFFu;
  };
};

int TZipReader::UnZip() {
  cancel_ = false;
  // Without a target folder the entries would land wherever their names point.
  if (destDir_.empty()) throw ENoDestDir();
  try {
    ReadZip();
    OpenZip();
    int n = UnZipFiles();
    CloseZip();
    cancel_ = false;
    return n;
  } catch (...) {
    cancel_ = false;
    throw;
  }
}

int TZipReader::UnZipSelected() {
  selectedOnly_ = true;
  try {
    int n = UnZip();
    selectedOnly_ = false;
    return n;
  } catch (...) {
    selectedOnly_ = false;
    throw;
  }
}

int TZipReader::UnZipFiles() {
  cancel_ = false;
  bool keepOpen = KeepZipOpen;
  KeepZipOpen = true;
  TUnzipRun run;
  bool resort = false;
  TZipSortMode oldMode = SortMode;
  auto finish = [&] {
    filesList_.clear();
    if (resort) Sort(oldMode);
    if (OnUnZipComplete) OnUnZipComplete(this, run.filesExtracted);
    KeepZipOpen = keepOpen;
  };
  try {
    if (!DirExists(destDir_)) ForceDirectories(destDir_);
    if (SpansDisks() && SortMode != TZipSortMode::ByNone) {
      resort = true;
      Sort(TZipSortMode::ByNone);
    }
    run.filesToDo = GetCount();
    for (int i = 0; i < GetCount(); ++i) {
      TZipHeaderInfo& h = EntryAt(i);
      h.Selected = DoAll;
      if (h.IsFolder() && !RecreateDirs) {
        h.Selected = false;
      } else if (selectedOnly_) {
        if (h.Marked) {
          h.Selected = true;
          h.Marked = false;
        }
      } else {
        for (const std::string& mask : filesList_) {
          if (IsMatch(mask, h.Path())) {
            h.Selected = true;
            break;
          }
        }
      }
      if (h.Selected)
        run.totalBytes += int64_t(h.UncompressedSize);
      else
        --run.filesToDo;
    }
    bool stop = false;
    if (OnStartUnZipInfo) OnStartUnZipInfo(this, run.filesToDo, run.totalBytes, stop);
    if (run.filesToDo > 0 && !stop) {
      for (int i = 0; i < GetCount(); ++i) {
        if (!DoAll && !EntryAt(i).Selected) continue;
        do UnZipEntry(i, run);
        while (retry_);
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return run.filesExtracted;
}

std::string TZipReader::EntryFolder(const TZipHeaderInfo& h) const {
  std::string d = h.Folder();
  if (RecreateDirs && !d.empty()) {
    if (!rootDir_.empty() && CompareTextNoCase(LeftStr(d, rootDir_.size()), rootDir_) == 0)
      d.erase(0, rootDir_.size());
    if (d.empty() || (d[0] != kPathDelim && !(d.size() > 1 && d[1] == ':')))
      return destDir_ + kPathDelim + d;
    if (d[0] == kPathDelim) return destDir_ + d;
    return destDir_ + d.substr(2);
  }
  return destDir_ + kPathDelim;
}

void TZipReader::UnZipEntry(int Index, TUnzipRun& run) {
  retry_ = false;
  work_.Assign(EntryAt(Index));
  const std::string stored = work_.Path();
  auto skip = [&](TSkipReason reason, const std::string& name) {
    bool retry = false;
    if (OnSkippingFile) OnSkippingFile(this, reason, name, Index, retry);
    run.totalBytes -= int64_t(work_.UncompressedSize);
  };
  if (UnsafeStoredName(stored)) {
    skip(TSkipReason::srUnsafeName, stored);
    return;
  }

  int64_t dataStart = 0;
  bool localOk = true;
  if (!work_.IsFolder()) {
    if (SpansDisks() && work_.DiskNumberStart != currentDisk_) OpenDisk(work_.DiskNumberStart + 1);
    TStream& s = ArchiveStream();
    s.SetPosition(int64_t(work_.RelativeOffsetOfLocalHeader));
    uint8_t local[kLocalHeaderSize];
    if (!ReadExact(s, local, sizeof local)) throw EFatalUnzipError();
    // A local header of another name holds another file's data (Python's zipfile refuses
    // the entry): nothing is decoded from it, as where no header stands.
    const uint16_t nameLength = GetLE16(local + kLocalNameLengthOffset);
    std::string localName(nameLength, '\0');
    localOk = GetLE32(local) == kLocalSignature && ReadExact(s, localName.data(), nameLength) &&
              EntryAt(Index).IsStoredName(std::move(localName));
    dataStart = int64_t(work_.RelativeOffsetOfLocalHeader) + kLocalHeaderSize + nameLength +
                GetLE16(local + kLocalExtraLengthOffset);
  }

  const std::string folder = EntryFolder(work_);
  if (!InsideFolder(folder + work_.FileName(), destDir_)) {
    skip(TSkipReason::srUnsafeName, stored);
    return;
  }
  if (work_.IsFolder()) {
    if (RecreateDirs && !DirExists(folder)) ForceDirectories(folder);
    ++run.filesExtracted;
    return;
  }

  std::string fname = folder + work_.FileName();
  bool skipIt = false;
  if (OnStartUnZip) OnStartUnZip(this, Index, fname, skipIt);
  if (skipIt) return;
  std::string parent = ExtractFilePath(fname);
  if (!parent.empty() && !DirExists(parent)) ForceDirectories(parent);

  TZipKeys keys;
  if (work_.Encrypted()) {
    const uint8_t check = PasswordCheckValue(work_.Flag, work_.LastModFileTimeDate, work_.Crc32);
    bool passed = false;
    while (localOk && work_.CompressedSize >= kEncryptionHeaderSize) {
      TStream& s = ArchiveStream();
      s.SetPosition(dataStart);
      uint8_t header[kEncryptionHeaderSize];
      if (!ReadExact(s, header, sizeof header)) throw EFatalUnzipError();
      if (keys.DecryptHeader(password_, header) == check) {
        passed = true;
        break;
      }
      std::string answer = password_;
      if (!OnBadPassword) break;
      OnBadPassword(this, Index, answer);
      if (answer == password_) break;
      password_ = answer;
    }
    if (!passed) {
      skip(TSkipReason::srBadPassword, stored);
      return;
    }
    work_.CompressedSize -= kEncryptionHeaderSize;
  }

  if (FileExists(fname) && OverwriteMode != TZipOverwriteMode::Always) {
    bool overwrite = false;
    TDateTime entryTime = GetDateTime(Index);
    switch (OverwriteMode) {
      case TZipOverwriteMode::Prompt:
        if (OnPromptForOverwrite)
          OnPromptForOverwrite(this, overwrite, Index, fname);
        else
          overwrite = AskUser("Replace existing file " + GetFilename(Index) + "?",
                              "File Exists Alert", TZipMessageKind::ReplaceFile);
        break;
      case TZipOverwriteMode::ifNewer:
        overwrite = entryTime > FileDateTimeOf(fname);
        break;
      case TZipOverwriteMode::ifOlder:
        overwrite = entryTime < FileDateTimeOf(fname);
        break;
      default:
        break;
    }
    if (!overwrite) {
      skip(TSkipReason::srNoOverwrite, fname);
      return;
    }
  }

  // Writing into a temporary file would pass over a read-only target; the attribute is
  // honoured here instead.
  if (IsReadOnly(fname)) {
    if (ReplaceReadOnly) MakeWritable(fname);
    if (!ReplaceReadOnly || IsReadOnly(fname)) {
      skip(TSkipReason::srCreateError, fname);
      return;
    }
  }
  int tempFd = -1;
  const std::string temp = MakeTempBeside(fname, tempFd);
  if (temp.empty()) {
    skip(TSkipReason::srCreateError, fname);
    return;
  }
  auto file = std::make_unique<TFileStream>(tempFd, temp);

  const uint16_t method = work_.CompressionMethod;
  const bool encrypted = work_.Encrypted();
  TUnzipRun::Input input(*this, encrypted && method != 0 ? &keys : nullptr);
  TUnzipRun::Output output(*this, run, *file, work_.UncompressedSize,
                           encrypted && method == 0 ? &keys : nullptr);
  bool decoded = false;
  try {
    ArchiveStream().SetPosition(dataStart + (encrypted ? int64_t(kEncryptionHeaderSize) : 0));
    if (!localOk) {
      decoded = false;  // no local header where the directory says: nothing to decode
    } else if (method == 7 || !IsSupportedMethod(method)) {
      AskUser("Unknown Compression Method", "Zip Error", TZipMessageKind::UnknownMethod);
    } else {
      TDecodeParams params;
      params.method = method;
      params.flags = work_.Flag;
      params.compressedSize = work_.CompressedSize;
      params.uncompressedSize = work_.UncompressedSize;
      try {
        DecodeEntry(params, input, output);
        decoded = true;
      } catch (const EUserCanceled&) {
        throw;
      } catch (const EZipDataError&) {
      } catch (const EBiggerThanUncompressed&) {
      } catch (const Exception&) {
        // Inflate turns every failure of its blocks into a data error of the entry.
        if (method != 8) throw;
      }
    }
    if (decoded && output.Crc() == work_.Crc32) {
      SetFileStamp(file->Handle(), work_.LastModFileTimeDate);
      if (RetainAttributes) SetFileAttributes(file->Handle(), work_);
    }
    if (FlushFilesOnClose) file->FlushToDevice();
    file->Close();
  } catch (...) {
    file.reset();
    RemoveQuietly(temp);
    throw;
  }
  file.reset();

  const uint32_t crc = output.Crc();
  if (decoded && crc == work_.Crc32) {
    if (!MoveFileInTree(temp, fname)) {
      RemoveQuietly(temp);
      skip(TSkipReason::srCreateError, fname);
      return;
    }
    if (OnEndUnZip) OnEndUnZip(this, Index, fname);
    ++run.filesExtracted;
    return;
  }
  RemoveQuietly(temp);
  if (encrypted) {
    std::string answer = password_;
    if (OnBadPassword) {
      OnBadPassword(this, Index, answer);
      if (answer != password_) {
        password_ = answer;
        retry_ = true;
      }
    }
    if (!retry_) {
      bool retry = false;
      if (OnSkippingFile) OnSkippingFile(this, TSkipReason::srBadPassword, stored, Index, retry);
    }
  } else if (OnBadCRC) {
    OnBadCRC(this, crc != work_.Crc32 ? crc : ~crc, work_.Crc32, Index);
  }
}

}  // namespace zip
