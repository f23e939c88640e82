#include "dbfengine/proxystream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

#include "dbfengine/dbfutil.h"
#include "dbfengine/memmgr.h"
#include "platform/os/filestat.h"
#include "platform/os/treepath.h"

namespace dbfengine {

namespace {

// Share-mode markers: one byte each, far beyond any offset a lock protocol uses (the highest is
// 0xEFFFFFFF). Each handle holds a shared lock on the markers of its own access and denials and
// asks whether another handle holds the markers that conflict with them.
constexpr off_t kShareMarkerBase = off_t{1} << 62;
enum Marker { kHasRead = 0, kHasWrite = 1, kDeniesRead = 2, kDeniesWrite = 3 };

#ifdef F_OFD_SETLK
constexpr int kProxySetLk = F_OFD_SETLK;
constexpr int kGetLk = F_OFD_GETLK;
#else
constexpr int kProxySetLk = F_SETLK;
constexpr int kGetLk = F_GETLK;
#endif

bool TakeSharedMarker(int fd, Marker m) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareMarkerBase + m;
  fl.l_len = 1;
  return fcntl(fd, kProxySetLk, &fl) == 0;
}

// True when a handle other than fd holds the marker.
bool OtherHolds(int fd, Marker m) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kShareMarkerBase + m;
  fl.l_len = 1;
  if (fcntl(fd, kGetLk, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

using TRanges = std::vector<std::pair<int64_t, int64_t>>;

// The ranges' bytes plus [from, to), merged.
void AddRange(TRanges& ranges, int64_t from, int64_t to) {
  TRanges out;
  out.reserve(ranges.size() + 1);
  bool placed = false;
  for (const auto& r : ranges) {
    if (r.second < from) {
      out.push_back(r);
    } else if (to < r.first) {
      if (!placed) out.emplace_back(from, to);
      placed = true;
      out.push_back(r);
    } else {
      from = std::min(from, r.first);
      to = std::max(to, r.second);
    }
  }
  if (!placed) out.emplace_back(from, to);
  ranges.swap(out);
}

// The ranges' bytes less [from, to).
void RemoveRange(TRanges& ranges, int64_t from, int64_t to) {
  TRanges out;
  out.reserve(ranges.size() + 1);
  for (const auto& r : ranges) {
    if (r.second <= from || to <= r.first) {
      out.push_back(r);
      continue;
    }
    if (r.first < from) out.emplace_back(r.first, from);
    if (to < r.second) out.emplace_back(to, r.second);
  }
  ranges.swap(out);
}

bool CoversRange(const TRanges& ranges, int64_t from, int64_t to) {
  for (const auto& r : ranges)
    if (r.first <= from && to <= r.second) return true;
  return false;
}

bool TouchesRange(const TRanges& ranges, int64_t from, int64_t to) {
  for (const auto& r : ranges)
    if (r.first < to && from < r.second) return true;
  return false;
}

// A table's file is a plain file: a device or a pipe planted at its name is not written.
bool IsPlainFile(int fd) {
  struct stat st {};
  return platform::os::StatWithoutTimes(fd, st) && S_ISREG(st.st_mode);
}

int OpenFlags(const TAccessMode& mode) {
  if (mode.OpenReadWrite) return O_RDWR;
  if (mode.OpenWrite) return O_WRONLY;
  return O_RDONLY;
}

// Positioned transfers: the stream keeps its own offset, so a seek costs no system call.
int64_t ReadAll(int fd, void* buffer, int64_t count, off_t at) {
  auto* p = static_cast<char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, p + done, static_cast<size_t>(count - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

int64_t WriteAll(int fd, const void* buffer, int64_t count, off_t at) {
  const auto* p = static_cast<const char*>(buffer);
  int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::pwrite(fd, p + done, static_cast<size_t>(count - done), at + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // What reached the file is told (a short write), for a caller to put back or log it.
      return done > 0 ? done : -1;
    }
    done += n;
  }
  return done;
}

TWriteFault* gWriteFault = nullptr;

// A write the test's fault lets only partly through, or not at all: -1 with errno set (EIO)
// when nothing at all may be written, else the bytes written before the fault.
int64_t FaultedWrite(const TProxyStream& s, int fd, const void* buffer, int64_t count, off_t at) {
  const int64_t allowed = gWriteFault->Allow(s, at, count);
  if (allowed >= count) return WriteAll(fd, buffer, count, at);
  if (allowed <= 0) {
    errno = allowed == 0 ? ENOSPC : EIO;
    return allowed == 0 ? 0 : -1;
  }
  const int64_t n = WriteAll(fd, buffer, allowed, at);
  errno = ENOSPC;
  return n;
}

}  // namespace

void SetWriteFault(TWriteFault* fault) {
  gWriteFault = fault;
}

TProxyStream::TProxyStream() = default;

TProxyStream::~TProxyStream() {
  Close();
}

TXdStream* TProxyStream::MemoryStream() {
  switch (type_) {
    case TProxyStreamType::pstInnerStream:
      return &inner_;
    case TProxyStreamType::pstOuterStream:
      return outer_;
    default:
      return nullptr;
  }
}

bool TProxyStream::AcquireShareMarkers() {
  const bool canRead = !accessMode_.OpenWrite || accessMode_.OpenReadWrite;
  // Shared marker locks need read access; a write-only handle takes part without markers.
  if (!canRead) return true;
  const bool writes = accessMode_.OpenWrite || accessMode_.OpenReadWrite;
  bool denyRead = false;
  bool denyWrite = false;
  if (accessMode_.ShareExclusive || !(accessMode_.ShareDenyWrite || accessMode_.ShareDenyNone)) {
    denyRead = denyWrite = true;  // exclusive, and the compatibility mode of value 0
  } else if (accessMode_.ShareDenyWrite) {
    denyWrite = true;
  }
  // Take our markers first, then look for conflicts: of two handles opening at once, both may
  // fail, but never both succeed against each other's denial.
  // Nobody takes exclusive locks on the markers, so a refusal here means the file system has
  // no byte-range locks: open without share checks rather than not at all.
  if (!TakeSharedMarker(handle_, kHasRead)) return true;
  if (writes && !TakeSharedMarker(handle_, kHasWrite)) return true;
  if (denyRead && !TakeSharedMarker(handle_, kDeniesRead)) return true;
  if (denyWrite && !TakeSharedMarker(handle_, kDeniesWrite)) return true;
  if (OtherHolds(handle_, kDeniesRead)) return false;
  if (writes && OtherHolds(handle_, kDeniesWrite)) return false;
  if (denyRead && OtherHolds(handle_, kHasRead)) return false;
  if (denyWrite && OtherHolds(handle_, kHasWrite)) return false;
  return true;
}

void TProxyStream::Open() {
  switch (type_) {
    case TProxyStreamType::pstFile: {
      if (IsOpen()) Close();
      // Beneath the data tree's root, never through a link another member planted. A pipe
      // planted at the name must not hold the open (O_NONBLOCK, which a plain file ignores),
      // and is no table.
      handle_ = platform::os::OpenInTree(fileName_, OpenFlags(accessMode_) | O_NONBLOCK);
      position_ = 0;
      if (handle_ >= 0 && !IsPlainFile(handle_)) {
        ::close(handle_);
        handle_ = -1;
      }
      if (handle_ < 0) {
        handle_ = -1;
        return;
      }
      if (!AcquireShareMarkers()) {
        ::close(handle_);
        handle_ = -1;
      }
      break;
    }
    case TProxyStreamType::pstInnerStream:
      inner_.Seek(0, soFromBeginning);
      innerOpen_ = true;
      break;
    case TProxyStreamType::pstOuterStream:
      if (!outer_) return;
      outer_->Seek(0, soFromBeginning);
      outerOpen_ = true;
      break;
  }
}

void TProxyStream::CreateProxyStream() {
  switch (type_) {
    case TProxyStreamType::pstFile: {
      if (IsOpen()) Close();
      // Truncate only after the exclusive markers are ours: another handle's file stays intact.
      // A new file of a shared tree: every user of the folder may use it, whatever our umask.
      handle_ = platform::os::CreateTreeFile(fileName_);
      // The file there is taken over; a link planted at its name is never followed.
      if (handle_ < 0 && errno == EEXIST)
        handle_ = platform::os::OpenInTree(fileName_, O_RDWR);
      if (handle_ >= 0 && !IsPlainFile(handle_)) {
        ::close(handle_);
        handle_ = -1;
      }
      position_ = 0;
      if (handle_ < 0) {
        handle_ = -1;
        return;
      }
      const TAccessMode saved = accessMode_;
      accessMode_.SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
      const bool owned = AcquireShareMarkers();
      accessMode_ = saved;
      if (!owned || ::ftruncate(handle_, 0) != 0) {
        ::close(handle_);
        handle_ = -1;
      }
      break;
    }
    case TProxyStreamType::pstInnerStream:
      inner_.SetSize(0);
      inner_.Seek(0, soFromBeginning);
      innerOpen_ = true;
      break;
    case TProxyStreamType::pstOuterStream:
      if (!outer_) return;
      outer_->SetSize(0);
      outer_->Seek(0, soFromBeginning);
      outerOpen_ = true;
      break;
  }
}

bool TProxyStream::IsOpen() const {
  switch (type_) {
    case TProxyStreamType::pstFile:
      return handle_ > 0;
    case TProxyStreamType::pstInnerStream:
      return innerOpen_;
    case TProxyStreamType::pstOuterStream:
      return outerOpen_;
  }
  return false;
}

void TProxyStream::Close() {
  if (!IsOpen()) return;
  switch (type_) {
    case TProxyStreamType::pstFile:
      ::close(handle_);  // releases this handle's byte-range locks and share markers
      handle_ = -1;
      observer_ = nullptr;
      locked_.clear();
      released_.clear();
      locksKnown_ = true;
      deferUnlocks_ = false;
      break;
    case TProxyStreamType::pstInnerStream:
      innerOpen_ = false;
      break;
    case TProxyStreamType::pstOuterStream:
      outerOpen_ = false;
      break;
  }
}

int64_t TProxyStream::Read(void* buffer, int64_t count) {
  if (count < 0) return -1;
  if (type_ == TProxyStreamType::pstFile) {
    if (handle_ < 0) return -1;
    const int64_t n = ReadAll(handle_, buffer, count, position_);
    if (n > 0) position_ += n;
    return n;
  }
  TXdStream* s = MemoryStream();
  return s ? s->Read(buffer, count) : -1;
}

int64_t TProxyStream::Write(const void* buffer, int64_t count) {
  if (count < 0) return -1;
  if (type_ == TProxyStreamType::pstFile) {
    if (handle_ < 0 || (observer_ && !observer_->Writing())) return -1;
    const int64_t n = gWriteFault ? FaultedWrite(*this, handle_, buffer, count, position_)
                                  : WriteAll(handle_, buffer, count, position_);
    if (n > 0) {
      if (observer_) observer_->Written(position_, buffer, n);
      position_ += n;
    }
    return n;
  }
  TXdStream* s = MemoryStream();
  return s ? s->Write(buffer, count) : -1;
}

int64_t TProxyStream::WriteAt(int64_t at, const void* buffer, int64_t count) {
  if (type_ != TProxyStreamType::pstFile || handle_ < 0 || at < 0 || count < 0) {
    errno = EBADF;
    return -1;
  }
  return gWriteFault ? FaultedWrite(*this, handle_, buffer, count, static_cast<off_t>(at))
                     : WriteAll(handle_, buffer, count, static_cast<off_t>(at));
}

int64_t TProxyStream::Seek(int64_t offset, int origin) {
  if (type_ == TProxyStreamType::pstFile) {
    if (handle_ < 0 || origin < 0 || origin > 2) return -1;
    int64_t base = 0;
    if (origin == 1) {
      base = position_;
    } else if (origin == 2) {
      base = Size();
      if (base < 0) return -1;
    }
    if (base + offset < 0) return -1;
    position_ = base + offset;
    return position_;
  }
  TXdStream* s = MemoryStream();
  return s ? s->Seek(offset, origin) : -1;
}

void TProxyStream::SetEndOfFile() {
  if (type_ == TProxyStreamType::pstFile) {
    if (handle_ < 0 || (observer_ && !observer_->Writing())) return;
    if (gWriteFault && gWriteFault->Allow(*this, position_, 0) < 0) {
      errno = EIO;
      return;
    }
    if (::ftruncate(handle_, static_cast<off_t>(position_)) != 0) {
      // Nothing to report through this call; a following size check shows the old length.
    } else if (observer_) {
      observer_->Truncated(position_);
    }
    return;
  }
  if (TXdStream* s = MemoryStream()) s->SetSize(s->Position());
}

int64_t TProxyStream::Size() {
  if (type_ == TProxyStreamType::pstFile) {
    struct stat st {};
    if (handle_ < 0 || !platform::os::StatWithoutTimes(handle_, st)) return -1;
    return static_cast<int64_t>(st.st_size);
  }
  TXdStream* s = MemoryStream();
  return s ? s->Size() : -1;
}

bool TProxyStream::Lock(int64_t offset, int64_t length) {
  switch (type_) {
    case TProxyStreamType::pstFile: {
      if (handle_ < 0 || offset < 0 || length <= 0) return false;
      const int64_t to = offset + length;
      if (locksKnown_ && CoversRange(locked_, offset, to)) {
        RemoveRange(released_, offset, to);  // still ours: an unlock kept back is taken back
        return true;
      }
      if (TakeWide(offset, to)) return true;
      bool exact = false;
      if (!LockRegion(handle_, offset, length, &exact)) return false;
      if (!locksKnown_) return true;
      AddRange(locked_, offset, to);
      RemoveRange(released_, offset, to);
      if (!exact) {
        // A process or shared lock: what the handle holds is no longer known here.
        ReleaseDeferred();
        locked_.clear();
        locksKnown_ = deferUnlocks_ = false;
      }
      return true;
    }
    case TProxyStreamType::pstInnerStream:
      return true;
    case TProxyStreamType::pstOuterStream: {
      if (!OnLockEvent) return true;
      bool ok = false;
      OnLockEvent(*this, type_, outer_, ok);
      return ok;
    }
  }
  return false;
}

bool TProxyStream::Unlock(int64_t offset, int64_t length) {
  switch (type_) {
    case TProxyStreamType::pstFile: {
      if (handle_ < 0 || offset < 0 || length <= 0) return false;
      const int64_t to = offset + length;
      if (deferUnlocks_) {
        for (const auto& r : locked_)
          if (r.first < to && offset < r.second)
            AddRange(released_, std::max(offset, r.first), std::min(to, r.second));
        return true;
      }
      if (!UnlockRegion(handle_, offset, length)) return false;
      if (locksKnown_) RemoveRange(locked_, offset, to);
      return true;
    }
    case TProxyStreamType::pstInnerStream:
      return true;
    case TProxyStreamType::pstOuterStream: {
      if (!OnUnlockEvent) return true;
      bool ok = false;
      OnUnlockEvent(*this, type_, outer_, ok);
      return ok;
    }
  }
  return false;
}

void TProxyStream::DeferUnlocks(bool on, int64_t wideFrom, int64_t wideTo) {
  if (type_ != TProxyStreamType::pstFile) return;
  if (!on) ReleaseDeferred();
  deferUnlocks_ = on && locksKnown_ && handle_ >= 0;
  wideFrom_ = deferUnlocks_ ? wideFrom : 0;
  wideTo_ = deferUnlocks_ ? wideTo : 0;
}

bool TProxyStream::TakeWide(int64_t offset, int64_t to) {
  if (!deferUnlocks_ || offset < wideFrom_ || to > wideTo_) return false;
  const int64_t from = wideFrom_, end = wideTo_;
  wideFrom_ = wideTo_ = 0;  // tried once while deferring: another station may hold a byte there
  if (!TryOwnLockRegion(handle_, from, end - from)) return false;
  TRanges held = locked_;  // what the owner holds stays its own
  for (const auto& r : released_) RemoveRange(held, r.first, r.second);
  AddRange(locked_, from, end);
  AddRange(released_, from, end);
  for (const auto& r : held) RemoveRange(released_, r.first, r.second);
  RemoveRange(released_, offset, to);
  return true;
}

void TProxyStream::ReleaseDeferred() {
  if (released_.empty()) return;
  TRanges pending;
  pending.swap(released_);
  // One unlock over neighbouring ranges unless a byte still held lies between them (the bytes
  // between that no one holds lose nothing by it).
  size_t i = 0;
  while (i < pending.size()) {
    const int64_t from = pending[i].first;
    int64_t to = pending[i].second;
    size_t j = i + 1;
    while (j < pending.size() && !TouchesRange(locked_, to, pending[j].first)) {
      to = pending[j].second;
      ++j;
    }
    if (UnlockRegion(handle_, from, to - from)) RemoveRange(locked_, from, to);
    i = j;
  }
}

bool TProxyStream::LoadFromFile(const QString& name) {
  if (type_ == TProxyStreamType::pstInnerStream) return inner_.LoadFromFile(name);

  TProxyStream source;
  source.SetFileName(name);
  source.AccessMode().SetAccessMode(TAccessMode::kShareDenyWrite);
  source.Open();
  if (!source.IsOpen()) return false;

  if (type_ == TProxyStreamType::pstFile) {
    if (handle_ < 0) return false;
    if (Seek(0, soFromBeginning) != 0) return false;
    SetEndOfFile();
  } else if (type_ == TProxyStreamType::pstOuterStream) {
    if (!outer_) return false;
    outer_->SetSize(0);
    outer_->Seek(0, soFromBeginning);
  } else {
    return false;
  }

  TXdDBFMemMgr& mm = XdDBFMemManager();
  void* chunk = mm.GetMemCaption("TProxyStream.LoadFromFile", kCopyChunk);
  bool ok = true;
  try {
    for (;;) {
      const int64_t n = source.Read(chunk, kCopyChunk);
      if (n < 0) {
        ok = false;
        break;
      }
      if (n == 0) break;
      if (Write(chunk, n) != n) {
        ok = false;
        break;
      }
    }
  } catch (...) {
    mm.FreeMem(chunk);
    throw;
  }
  mm.FreeMem(chunk);
  Seek(0, soFromBeginning);
  return ok;
}

}  // namespace dbfengine
