#include "platform/dbe/holdjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/os/filestat.h"
#include "platform/os/treepath.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/journalbytes.h"
#include "platform/dbe/syncfile.h"

namespace dbe {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'B', 'L', 'O', 'T', 'E', '1'};
constexpr int kHeaderSize = 24;
constexpr int kEntryHead = 13;
constexpr int64_t kUnit = 512;
// A guard that has to sync saves the blocks around its ranges, doubling up to kGuardAheadMax:
// a batch that writes at once over a file pays about log2(file / kGuardBlock) syncs for it.
constexpr int64_t kGuardBlock = 64 * 1024;
constexpr int64_t kGuardAheadMax = 64;
constexpr size_t kKeptOut = size_t(1) << 20;  // a Save's buffer kept for the next up to this
constexpr uint8_t kEndMark = 0x1A;  // a dBASE table's last byte

using journalbytes::Failed;
using journalbytes::Fnv;
using journalbytes::GetLe;
using journalbytes::PutLe;

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  return journalbytes::WriteAll(fd, p, n);
}

bool PWriteAll(int fd, const uint8_t* p, size_t n, int64_t at) {
  return journalbytes::WriteAll(fd, p, n, at);
}

int64_t SizeOf(int fd) {
  struct stat st {};
  return fd >= 0 && platform::os::StatWithoutTimes(fd, st) ? int64_t(st.st_size) : 0;
}

}  // namespace

void journalbytes::Failed(const QString& path, const char* what, int error) {
  throw EDbeError(TDbeErrorKind::WriteFailed, std::string(what) + " " +
                                                  QFile::encodeName(path).toStdString() + " (" +
                                                  std::strerror(error ? error : EIO) + ")");
}

bool journalbytes::WriteAll(int fd, const uint8_t* p, size_t n, int64_t at) {
  while (n > 0) {
    const ssize_t w = at < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, off_t(at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (w == 0) errno = EIO;
      return false;
    }
    p += w;
    n -= size_t(w);
    if (at >= 0) at += w;
  }
  return true;
}

QString HoldJournalPath(const QString& dataFile) {
  return dataFile + QLatin1String(kHoldJournalSuffix);
}

THoldJournal::~THoldJournal() {
  Abandon();
}

void THoldJournal::Begin(const QString& path, int dataFd, int indexFd) {
  Abandon();
  path_ = path;
  files_[fData] = dataFd;
  files_[fIndex] = indexFd;
  sizes_[fData] = SizeOf(dataFd);
  sizes_[fIndex] = SizeOf(indexFd);
  for (int f = 0; f < 2; ++f) saved_[f].assign(size_t((sizes_[f] / kUnit + 64) / 64), 0);
  blocks_[0].clear();
  blocks_[1].clear();
  ahead_ = 1;
  written_ = synced_ = 0;
  named_ = committing_ = false;
  // Made anew, never through a link another member planted at the name; with the folder's
  // group and bits, for any station of the office may have to roll it back.
  fd_ = platform::os::CreateTreeFile(path, platform::os::TAtName::Replace);
  if (fd_ < 0) {
    if (RefusedLink(errno)) TreeFailure(QFile::encodeName(path).toStdString(), errno, "cannot create");
    Failed(path, "cannot create", errno);
  }
  uint8_t head[kHeaderSize];
  std::memcpy(head, kMagic, 8);
  PutLe(head + 8, uint64_t(sizes_[fData]), 8);
  PutLe(head + 16, uint64_t(sizes_[fIndex]), 8);
  if (!WriteAll(fd_, head, sizeof head)) {
    const int error = errno ? errno : EIO;
    ::close(fd_);
    fd_ = -1;
    platform::os::UnlinkInTree(path);
    Failed(path, "cannot write", error);
  }
  written_ = kHeaderSize;
}

void THoldJournal::SaveRanges(TFile file, const std::pair<int64_t, int64_t>* ranges,
                              size_t count) {
  if (fd_ < 0 || files_[file] < 0) return;
  std::vector<uint8_t>& out = out_;
  out.clear();
  std::vector<uint64_t>& saved = saved_[file];
  auto addEntry = [&](int64_t from, int64_t to) {
    const size_t at = out.size();
    const size_t n = size_t(to - from);
    out.resize(at + kEntryHead + n + 4);
    uint8_t* e = out.data() + at;
    e[0] = file;
    PutLe(e + 1, uint64_t(from), 8);
    PutLe(e + 9, n, 4);
    if (::pread(files_[file], e + kEntryHead, n, off_t(from)) != ssize_t(n))
      Failed(path_, "cannot read the old bytes for", errno ? errno : EIO);
    PutLe(e + kEntryHead + n, Fnv(e, kEntryHead + n), 4);
  };
  for (size_t r = 0; r < count; ++r) {
    const auto [offset, length] = ranges[r];
    const int64_t end = std::min(offset + length, sizes_[file]);
    int64_t runFrom = -1;
    for (int64_t unit = std::max<int64_t>(0, offset) / kUnit; unit * kUnit < end; ++unit) {
      uint64_t& word = saved[size_t(unit) / 64];
      const uint64_t bit = uint64_t(1) << (unit % 64);
      if (!(word & bit)) {
        word |= bit;
        if (runFrom < 0) runFrom = unit * kUnit;
        continue;
      }
      if (runFrom >= 0) addEntry(runFrom, unit * kUnit);
      runFrom = -1;
    }
    if (runFrom >= 0) {
      int64_t runTo = (end + kUnit - 1) / kUnit * kUnit;
      addEntry(runFrom, std::min(runTo, sizes_[file]));
    }
  }
  if (out.empty()) return;
  if (!WriteAll(fd_, out.data(), out.size())) Failed(path_, "cannot write", errno ? errno : EIO);
  written_ += int64_t(out.size());
  if (out.capacity() > kKeptOut) out = {};
}

void THoldJournal::Guard(TFile file, const std::vector<std::pair<int64_t, int64_t>>& ranges) {
  if (fd_ < 0 || files_[file] < 0) return;
  Save(file, ranges);
  if (Durable()) return;
  // A sync is due anyway: the blocks around cost it no more.
  std::vector<std::pair<int64_t, int64_t>> around;
  for (const auto& [offset, length] : ranges) {
    const int64_t end = std::min(offset + length, sizes_[file]);
    for (int64_t block = std::max<int64_t>(0, offset) / kGuardBlock; block * kGuardBlock < end;
         ++block) {
      if (blocks_[file].count(uint64_t(block))) continue;
      const int64_t first = block / ahead_ * ahead_;
      for (int64_t b = first; b < first + ahead_; ++b) blocks_[file].insert(uint64_t(b));
      around.emplace_back(first * kGuardBlock, ahead_ * kGuardBlock);
    }
  }
  Save(file, around);
  Sync();
  ahead_ = std::min(ahead_ * 2, kGuardAheadMax);
}

void THoldJournal::Sync() {
  if (fd_ < 0 || Durable()) return;
  SyncFile(fd_, path_);
  if (!named_) SyncFolder(QFileInfo(path_).absolutePath());
  named_ = true;
  synced_ = written_;
}

void THoldJournal::Commit() {
  committing_ = false;
  if (fd_ < 0) return;
  // Emptied first: a station that opened the journal before it went finds nothing to undo.
  (void)::ftruncate(fd_, 0);
  platform::os::UnlinkInTree(path_);
  ::close(fd_);
  fd_ = -1;
}

void THoldJournal::Abandon() {
  committing_ = false;
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

namespace {

// One whole entry of a journal, as read.
struct TEntry {
  uint8_t file;
  int64_t offset;
  const uint8_t* bytes;
  size_t n;
};

// A table's file the journal may write into: a regular file of its own (one name), of the
// group of the folder it lies in. A hard link to another member's file, or a file of someone
// else's group, is no table of the office's tree.
bool TableFileFits(int fd, const struct stat& folder) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
         st.st_gid == folder.st_gid;
}

[[noreturn]] void NotItsTable(const QString& journal) {
  QString table = journal;
  table.chop(int(std::strlen(kHoldJournalSuffix)));
  throw ERefusedName(TRefusal::NotItsTable, QFile::encodeName(journal).toStdString(),
                     QFile::encodeName(QFileInfo(table).fileName()).toStdString());
}

}  // namespace

bool RollBackHold(const QString& path, int dataFd, int indexFd, bool indexCommitted) {
  const QFileInfo info(path);
  const platform::os::TTreeFolder folder(info.path());
  const QString name = info.fileName();
  // Never through a link: a journal planted as one is refused, and stays to be looked at.
  const int fd = folder.Open(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    if (RefusedLink(errno)) TreeFailure(QFile::encodeName(path).toStdString(), errno, "cannot read");
    return false;
  }
  std::vector<uint8_t> bytes;
  {
    struct stat st {};
    struct stat dir {};
    const int64_t limit = 2 * (SizeOf(dataFd) + SizeOf(indexFd)) + 64 * 1024;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !folder.Stat(QString(), dir) ||
        (!indexCommitted && ((dataFd >= 0 && !TableFileFits(dataFd, dir)) ||
                             (indexFd >= 0 && !TableFileFits(indexFd, dir)))) ||
        (!indexCommitted && int64_t(st.st_size) > limit)) {
      ::close(fd);
      NotItsTable(path);
    }
    bytes.resize(size_t(std::max<int64_t>(0, st.st_size)));
    size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t r = ::pread(fd, bytes.data() + got, bytes.size() - got, off_t(got));
      if (r <= 0) break;
      got += size_t(r);
    }
    bytes.resize(got);
    ::close(fd);
  }
  // A header never completed was followed by no write.
  const bool whole = bytes.size() >= size_t(kHeaderSize) && std::memcmp(bytes.data(), kMagic, 8) == 0;
  bool restored = false;
  if (whole && !indexCommitted) {
    const int fds[2] = {dataFd, indexFd};
    const int64_t sizes[2] = {int64_t(GetLe(bytes.data() + 8, 8)), int64_t(GetLe(bytes.data() + 16, 8))};
    // Checked whole against the table before a byte is written: every entry within its
    // file's first size, on a unit.
    std::vector<TEntry> entries;
    size_t at = kHeaderSize;
    while (at + kEntryHead + 4 <= bytes.size()) {
      const uint8_t* e = bytes.data() + at;
      const uint8_t file = e[0];
      const uint64_t offset = GetLe(e + 1, 8);
      const size_t n = size_t(GetLe(e + 9, 4));
      if (file > 1 || n > bytes.size() - at - kEntryHead - 4) break;  // torn
      if (uint32_t(GetLe(e + kEntryHead + n, 4)) != Fnv(e, kEntryHead + n)) break;
      if (offset % uint64_t(kUnit) != 0 || offset > uint64_t(sizes[file]) ||
          n > uint64_t(sizes[file]) - offset)
        NotItsTable(path);
      entries.push_back({file, int64_t(offset), e + kEntryHead, n});
      at += kEntryHead + n + 4;
    }
    // A hold only grows its files, so their first sizes lie within the files' own; but for
    // the data file's end mark, written after its last sync and counted in the first size: a
    // power cut may take that byte, which the journal holds and writes back.
    const auto endMarkSaved = [&](int64_t size) {
      for (const TEntry& e : entries)
        if (e.file == THoldJournal::fData && e.offset + int64_t(e.n) == size && e.n > 0 &&
            e.bytes[e.n - 1] == kEndMark)
          return true;
      return false;
    };
    for (int f = 0; f < 2; ++f) {
      if (fds[f] < 0 || (sizes[f] >= 0 && sizes[f] <= SizeOf(fds[f]))) continue;
      if (f != THoldJournal::fData || sizes[f] != SizeOf(fds[f]) + 1 || !endMarkSaved(sizes[f]))
        NotItsTable(path);
    }
    // The index's first unit holds the mark: it goes back last, once all else is on the disk,
    // so that a power cut before then leaves the mark set and the journal to roll back again.
    std::vector<uint8_t> first;
    for (const TEntry& e : entries) {
      size_t held = 0;  // entries start on units: only one at offset 0 holds the mark
      if (e.file == THoldJournal::fIndex && e.offset == 0) {
        held = std::min<size_t>(e.n, size_t(kUnit));
        first.assign(e.bytes, e.bytes + held);
      }
      if (fds[e.file] >= 0 &&
          !PWriteAll(fds[e.file], e.bytes + held, e.n - held, e.offset + int64_t(held)))
        Failed(path, "cannot roll back from", errno ? errno : EIO);
    }
    for (int f = 0; f < 2; ++f) {
      if (fds[f] < 0) continue;
      if (::ftruncate(fds[f], off_t(sizes[f])) != 0) Failed(path, "cannot roll back from", errno);
      SyncFile(fds[f], path);
    }
    if (fds[THoldJournal::fIndex] >= 0 && !first.empty()) {
      if (!PWriteAll(fds[THoldJournal::fIndex], first.data(), first.size(), 0))
        Failed(path, "cannot roll back from", errno ? errno : EIO);
      SyncFile(fds[THoldJournal::fIndex], path);
    }
    restored = true;
  }
  folder.Unlink(name);
  return restored;
}

}  // namespace dbe
