#include "zip/zipstream.h"

#include <algorithm>
#include <cstring>

#include "zip/zipexcept.h"

namespace zip {

TZipBufferStream::TZipBufferStream(TStream& stream, size_t bufferSize)
    : stream_(stream),
      buf_(new uint8_t[std::max<size_t>(bufferSize, 1)]),
      size_(std::max<size_t>(bufferSize, 1)) {}

TZipBufferStream::~TZipBufferStream() {
  Finish();
}

void TZipBufferStream::Finish() noexcept {
  try {
    FinishChecked();
  } catch (...) {
    // A destructor cannot report; callers that care close before.
  }
}

void TZipBufferStream::FinishChecked() {
  if (finished_) return;
  finished_ = true;
  if (!FlushBuffer()) throw ENotEnoughRoom("Not enough room to write archive");
  if (flushOnDestroy_ && written_)
    if (auto* h = dynamic_cast<THandleStream*>(&stream_)) h->FlushToDevice();
}

int64_t TZipBufferStream::FillBuffer() {
  int64_t n = stream_.Read(buf_.get(), static_cast<int64_t>(size_));
  ptr_ = 0;
  end_ = static_cast<size_t>(std::max<int64_t>(n, 0));
  state_ = end_ ? State::reading : State::unknown;
  return static_cast<int64_t>(end_);
}

bool TZipBufferStream::FlushBuffer() {
  if (state_ != State::writing || ptr_ == 0) return true;
  int64_t n = std::max<int64_t>(stream_.Write(buf_.get(), static_cast<int64_t>(ptr_)), 0);
  if (static_cast<size_t>(n) < ptr_) {
    // Keep what the stream refused, so that nothing is silently dropped.
    std::memmove(buf_.get(), buf_.get() + n, ptr_ - static_cast<size_t>(n));
    ptr_ -= static_cast<size_t>(n);
    return false;
  }
  ptr_ = 0;
  return true;
}

int64_t TZipBufferStream::Read(void* buffer, int64_t count) {
  if (state_ == State::writing) {
    if (!FlushBuffer()) return 0;
    state_ = State::unknown;
  }
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (state_ != State::reading || ptr_ >= end_) {
      if (count - done >= static_cast<int64_t>(size_)) {
        // Nothing buffered and a buffer or more wanted: read in place, one copy fewer.
        state_ = State::unknown;
        ptr_ = end_ = 0;
        int64_t n = stream_.Read(out + done, count - done);
        if (n <= 0) break;
        done += n;
        continue;
      }
      if (FillBuffer() == 0) break;
    }
    size_t n = std::min<size_t>(end_ - ptr_, static_cast<size_t>(count - done));
    std::memcpy(out + done, buf_.get() + ptr_, n);
    ptr_ += n;
    done += static_cast<int64_t>(n);
  }
  return done;
}

int64_t TZipBufferStream::Write(const void* buffer, int64_t count) {
  if (state_ == State::reading) {
    // The read-ahead is dropped and the underlying stream goes back to the logical position.
    stream_.Seek(-static_cast<int64_t>(end_ - ptr_), soCurrent);
    state_ = State::unknown;
  }
  if (state_ != State::writing) {
    state_ = State::writing;
    ptr_ = 0;
    end_ = 0;
  }
  auto* in = static_cast<const uint8_t*>(buffer);
  int64_t done = 0;
  while (done < count) {
    if (ptr_ == size_ && !FlushBuffer()) break;
    size_t n = std::min<size_t>(size_ - ptr_, static_cast<size_t>(count - done));
    std::memcpy(buf_.get() + ptr_, in + done, n);
    ptr_ += n;
    done += static_cast<int64_t>(n);
    written_ = true;
    if (ptr_ == size_ && !FlushBuffer()) break;
  }
  return done;
}

int64_t TZipBufferStream::Seek(int64_t offset, int origin) {
  if (origin < soBeginning || origin > soEnd)
    throw Exception("Invalid seek origin (" + std::to_string(origin) + ")");
  int64_t under = stream_.Seek(0, soCurrent);
  int64_t logical = state_ == State::reading   ? under - static_cast<int64_t>(end_ - ptr_)
                    : state_ == State::writing ? under + static_cast<int64_t>(ptr_)
                                               : under;
  int64_t target;
  if (origin == soBeginning) {
    target = offset;
  } else if (origin == soCurrent) {
    target = logical + offset;
  } else {
    int64_t end = std::max(logical, stream_.Size());
    target = end - (offset < 0 ? -offset : offset);
  }
  if (target == logical) return logical;
  if (state_ == State::writing && !FlushBuffer()) throw Exception("\nSeek error");
  int64_t pos = stream_.Seek(target, soBeginning);
  ptr_ = 0;
  end_ = 0;
  state_ = State::unknown;
  return pos;
}

int64_t TZipBufferStream::Size() {
  int64_t under = stream_.Seek(0, soCurrent);
  int64_t logical = state_ == State::writing ? under + static_cast<int64_t>(ptr_) : under;
  return std::max(logical, stream_.Size());
}

void TZipBufferStream::SetSize(int64_t size) {
  int64_t pos = Seek(0, soCurrent);
  if (state_ == State::writing && !FlushBuffer()) throw EWriteError();
  stream_.SetSize(size);
  state_ = State::unknown;
  ptr_ = end_ = 0;
  stream_.Seek(std::min(pos, size), soBeginning);
}

void TZipBufferStream::PutBack(uint8_t b) {
  if (state_ != State::reading || ptr_ == 0) throw EStreamError("Putback overflow");
  buf_[--ptr_] = b;
}

TZipFileStream::TZipFileStream(const std::string& fileName, size_t bufferSize, bool flushOnClose,
                               uint16_t mode)
    : detail::TZipFileHolder{std::make_unique<TFileStream>(fileName, mode)},
      TZipBufferStream(*file, bufferSize) {
  SetFlushOnDestroy(flushOnClose && file->OpenedForWriting());
}

TZipFileStream::TZipFileStream(int handle, const std::string& fileName, size_t bufferSize,
                               bool flushOnClose)
    : detail::TZipFileHolder{std::make_unique<TFileStream>(handle, fileName)},
      TZipBufferStream(*file, bufferSize) {
  SetFlushOnDestroy(flushOnClose);
}

TZipFileStream::~TZipFileStream() {
  Finish();
}

void TZipFileStream::Close() {
  FinishChecked();
  file->Close();
}

int TZipFileStream::Handle() const {
  return file->Handle();
}

const std::string& TZipFileStream::FileName() const {
  return file->FileName();
}

}  // namespace zip
