// Byte streams the engine reads and writes through: an abstract stream, a stream over a file
// handle that it opens and owns, and a stream in memory. Positions and sizes are 64-bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zip {

// Seek origins, with the numeric values callers pass.
enum TSeekOrigin : int { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  // Returns the bytes delivered or taken; 0 at the end of the data or on failure.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Returns the new position; raises EStreamError on an invalid origin or a failed seek.
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  virtual int64_t Size();
  // Truncates or extends; raises EStreamError when the stream cannot.
  virtual void SetSize(int64_t size);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t pos) { Seek(pos, soBeginning); }
  // Whole transfers: EReadError "Stream read error" / EWriteError "Stream write error" when short.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes from source's position (count 0: the whole of source from its start).
  int64_t CopyFrom(TStream& source, int64_t count);
};

// A test's hand on the disk: asked before every write and size change of a handle stream in
// the process, it fails the call or lets only a part of a write through (a full disk). Null
// outside tests, where the check costs one pointer test.
class TWriteFault {
 public:
  // Bytes of a write of count at offset at to let through: count for all; fewer writes that
  // many and stops (a short write); -1 writes nothing. For a size change count is 0 and any
  // answer below 0 refuses it.
  virtual int64_t Allow(int handle, int64_t at, int64_t count) = 0;

 protected:
  ~TWriteFault() = default;
};
// Borrowed; null removes it. Not for use while other threads write.
void SetWriteFault(TWriteFault* fault);

// A stream over an operating-system file descriptor; fsync-able through FlushToDevice.
class THandleStream : public TStream {
 public:
  explicit THandleStream(int handle) : handle_(handle) {}
  int Handle() const { return handle_; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  void SetSize(int64_t size) override;
  // Puts the file's buffers on the device; raises EWriteError when the system reports that
  // they could not be written (write-back errors surface here, not at write).
  void FlushToDevice();

 protected:
  int handle_ = -1;
};

// Open modes: one access mode, optionally or-ed with one share mode; fmCreate alone.
// Share modes are advisory here (whole-file locks), as other programs do not ask.
enum : uint16_t {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyNone = 0x0040,
  fmCreate = 0xFF00,
};

// A file opened by name and closed on destruction. Opening failures raise EFOpenError
// ("Cannot open file \"name\". reason") or EFCreateError ("Cannot create file ...").
class TFileStream : public THandleStream {
 public:
  TFileStream(const std::string& fileName, uint16_t mode);
  // Takes over handle, a file the caller made for writing (with the group and bits it wants).
  TFileStream(int handle, const std::string& fileName);
  ~TFileStream() override;
  // Closes the file now; raises EWriteError when the system reports that data written could
  // not be kept (a network share or quota refusing at close). The destructor closes quietly.
  void Close();
  const std::string& FileName() const { return fileName_; }
  bool OpenedForWriting() const { return writing_; }

 private:
  std::string fileName_;
  bool writing_ = false;
};

// A growable stream in memory.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Size() override { return static_cast<int64_t>(data_.size()); }
  void SetSize(int64_t size) override;
  const std::vector<uint8_t>& Data() const { return data_; }
  std::vector<uint8_t>& Data() { return data_; }
  void Clear();

 private:
  std::vector<uint8_t> data_;
  int64_t pos_ = 0;
};

}  // namespace zip
