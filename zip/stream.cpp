#include "zip/stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "zip/zipexcept.h"
#include "zip/ziputil.h"

namespace zip {

int64_t TStream::Size() {
  int64_t pos = Seek(0, soCurrent);
  int64_t end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::SetSize(int64_t) {
  throw EStreamError("Stream size cannot be changed");
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<uint8_t> buf(static_cast<size_t>(std::min<int64_t>(count, 65536)));
  int64_t done = 0;
  while (done < count) {
    int64_t n = std::min<int64_t>(count - done, static_cast<int64_t>(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

int64_t THandleStream::Read(void* buffer, int64_t count) {
  auto* p = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::read(handle_, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

namespace {
TWriteFault* gZipWriteFault = nullptr;
}  // namespace

void SetWriteFault(TWriteFault* fault) {
  gZipWriteFault = fault;
}

int64_t THandleStream::Write(const void* buffer, int64_t count) {
  if (gZipWriteFault) {
    const off_t at = ::lseek(handle_, 0, SEEK_CUR);
    const int64_t allowed = gZipWriteFault->Allow(handle_, at, count);
    if (allowed < count) {
      errno = allowed < 0 ? EIO : ENOSPC;
      if (allowed <= 0) return 0;
      count = allowed;
    }
  }
  auto* p = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(handle_, p + done, static_cast<size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t THandleStream::Seek(int64_t offset, int origin) {
  int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  if (origin < soBeginning || origin > soEnd)
    throw EStreamError("Invalid seek origin (" + std::to_string(origin) + ")");
  off_t r = ::lseek(handle_, static_cast<off_t>(offset), whence);
  if (r < 0) throw EStreamError(std::string("Seek error: ") + std::strerror(errno));
  return r;
}

void THandleStream::SetSize(int64_t size) {
  if (gZipWriteFault && gZipWriteFault->Allow(handle_, size, 0) < 0)
    throw EStreamError("Stream size cannot be changed: injected fault");
  if (::ftruncate(handle_, static_cast<off_t>(size)) != 0)
    throw EStreamError(std::string("Stream size cannot be changed: ") + std::strerror(errno));
  if (Position() > size) Seek(size, soBeginning);
}

void THandleStream::FlushToDevice() {
  if (handle_ >= 0 && ::fsync(handle_) != 0)
    throw EWriteError(std::string("Stream write error: ") + std::strerror(errno));
}

TFileStream::TFileStream(const std::string& fileName, uint16_t mode) : THandleStream(-1) {
  fileName_ = fileName;
  if (mode == fmCreate) {
    // Made, or the file of that name emptied; a link there goes (its target untouched), never
    // followed, and none on the way to it.
    for (int turn = 0; turn < 8; ++turn) {
      handle_ = CreateFileInTree(fileName, false);
      if (handle_ >= 0 || errno != EEXIST) break;
      handle_ = OpenFileInTree(fileName, O_RDWR | O_TRUNC);
      if (handle_ >= 0 || errno != ELOOP) break;
      if (!RemoveFileInTree(fileName) && errno != ENOENT) break;
    }
    if (handle_ < 0)
      throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(errno));
    writing_ = true;
    return;
  }
  int access = mode & 0x3;
  int flags = access == fmOpenWrite ? O_WRONLY : access == fmOpenReadWrite ? O_RDWR : O_RDONLY;
  // Never through a link: an archive or a file put into one may lie in the office's tree.
  handle_ = OpenFileInTree(fileName, flags);
  if (handle_ < 0)
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
  struct stat st {};
  if (::fstat(handle_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(handle_);
    handle_ = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(EISDIR));
  }
  writing_ = access != fmOpenRead;
  // Share modes become advisory whole-file locks: a writer takes an exclusive one, a reader
  // that denies writing a shared one.
  int share = mode & 0xF0;
  int lock = share == fmShareExclusive                 ? LOCK_EX
             : share == fmShareDenyWrite && !writing_  ? LOCK_SH
             : (share == fmShareDenyWrite && writing_) ? LOCK_EX
                                                       : 0;
  if (lock && ::flock(handle_, lock | LOCK_NB) != 0) {
    int err = errno;
    ::close(handle_);
    handle_ = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(err));
  }
}

TFileStream::TFileStream(int handle, const std::string& fileName)
    : THandleStream(handle), fileName_(fileName), writing_(true) {}

TFileStream::~TFileStream() {
  if (handle_ >= 0) ::close(handle_);
}

void TFileStream::Close() {
  if (handle_ < 0) return;
  const int r = ::close(handle_);
  handle_ = -1;
  // After EINTR the descriptor is gone on this system and the data may yet be written.
  if (r != 0 && errno != EINTR && writing_)
    throw EWriteError("Cannot write file \"" + fileName_ + "\". " + std::strerror(errno));
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t avail = Size() - pos_;
  int64_t n = std::max<int64_t>(0, std::min(count, avail));
  if (n > 0) std::memcpy(buffer, data_.data() + pos_, static_cast<size_t>(n));
  pos_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (pos_ + count > Size()) data_.resize(static_cast<size_t>(pos_ + count));
  std::memcpy(data_.data() + pos_, buffer, static_cast<size_t>(count));
  pos_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, int origin) {
  int64_t target;
  switch (origin) {
    case soBeginning:
      target = offset;
      break;
    case soCurrent:
      target = pos_ + offset;
      break;
    case soEnd:
      target = Size() + offset;
      break;
    default:
      throw EStreamError("Invalid seek origin (" + std::to_string(origin) + ")");
  }
  if (target < 0) throw EStreamError("Seek error");
  pos_ = target;
  return pos_;
}

void TMemoryStream::SetSize(int64_t size) {
  data_.resize(static_cast<size_t>(size));
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

}  // namespace zip
