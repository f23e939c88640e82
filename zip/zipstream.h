// Buffered streams: a memory buffer in front of any stream, so that the many small reads and
// writes of header fields and compressed data reach the file as few large ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "zip/stream.h"

namespace zip {

// The size of buffer the engine uses for archives and work files.
constexpr size_t kZipStreamBufferSize = 8192;

// States of the buffer:
//   unknown - nothing buffered; the underlying stream stands at the logical position.
//   reading - buf_[ptr_, end_) is read-ahead; logical = underlying - (end_ - ptr_).
//   writing - buf_[0, ptr_) is not yet written; logical = underlying + ptr_.
// Seek leaves the state unknown; switching between reading and writing passes through it.
class TZipBufferStream : public TStream {
 public:
  // The stream is borrowed and must outlive this object.
  TZipBufferStream(TStream& stream, size_t bufferSize);
  // Writes pending bytes; errors there cannot be reported, so call FlushBuffer first when
  // they matter.
  ~TZipBufferStream() override;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  // Origins 0, 1, 2; another raises Exception "Invalid seek origin (n)". From the end, both
  // signs of offset count back from the end.
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Size() override;
  void SetSize(int64_t size) override;

  // Reads the next buffer-full; returns the bytes now available.
  int64_t FillBuffer();
  // Writes the pending bytes; returns false when the underlying stream took fewer.
  bool FlushBuffer();
  // Steps back one byte of read data and makes it b; EStreamError "Putback overflow" at the
  // start of the buffer.
  void PutBack(uint8_t b);

  TStream& Underlying() { return stream_; }

 protected:
  void SetFlushOnDestroy(bool on) { flushOnDestroy_ = on; }
  // Flushes pending bytes and, when asked, the device; the destructors call it.
  void Finish() noexcept;
  // The same, raising what fails; afterwards Finish does nothing.
  void FinishChecked();

 private:
  enum class State { unknown, reading, writing };
  TStream& stream_;
  std::unique_ptr<uint8_t[]> buf_;
  size_t size_;
  size_t ptr_ = 0;  // next byte to read or write in buf_
  size_t end_ = 0;  // end of valid read-ahead data
  State state_ = State::unknown;
  bool flushOnDestroy_ = false;
  bool written_ = false;
  bool finished_ = false;
};

// A buffered stream over a file it opens and owns. Modes are those of TFileStream:
// fmOpenRead | fmShareDenyWrite for archives being read, fmOpenRead | fmShareDenyNone for
// input files, fmCreate for new archives, temporary files, disks and blocks.
namespace detail {
// Holds the file so that it is opened before, and closed after, the buffer in front of it.
struct TZipFileHolder {
  std::unique_ptr<TFileStream> file;
};
}  // namespace detail

class TZipFileStream : private detail::TZipFileHolder, public TZipBufferStream {
 public:
  TZipFileStream(const std::string& fileName, size_t bufferSize, bool flushOnClose, uint16_t mode);
  // Takes over handle, a file the caller made for writing.
  TZipFileStream(int handle, const std::string& fileName, size_t bufferSize, bool flushOnClose);
  ~TZipFileStream() override;
  // Writes what is pending, puts it on the device when flushOnClose asked so, and closes the
  // file; raises when any of it fails (ENotEnoughRoom for a short write, EWriteError else).
  void Close();
  // The descriptor of the owned file, for date queries.
  int Handle() const;
  const std::string& FileName() const;
};

}  // namespace zip
