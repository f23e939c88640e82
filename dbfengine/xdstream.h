// Byte streams behind the memory kinds of TProxyStream: an abstract stream a caller may supply
// (outer stream) and the memory stream the proxy owns (inner stream, also handed to nested
// tables). Positions are 64-bit; -1 reports failure.
#pragma once

#include <cstdint>
#include <vector>

class QString;

namespace dbfengine {

enum TSeekOrigin : int { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TXdStream {
 public:
  virtual ~TXdStream() = default;
  // Bytes read (0 at the end), or -1.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Bytes written, or -1.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // New position, or -1 when the target is negative or the origin unknown.
  virtual int64_t Seek(int64_t offset, int origin) = 0;
  virtual int64_t Size() const = 0;
  // Grows with zeros or cuts; the position stays unless it lies beyond the new end.
  virtual bool SetSize(int64_t size) = 0;

  int64_t Position() { return Seek(0, soFromCurrent); }
};

class TXdMemoryStream : public TXdStream {
 public:
  TXdMemoryStream() = default;
  TXdMemoryStream(const TXdMemoryStream&) = delete;
  TXdMemoryStream& operator=(const TXdMemoryStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, int origin) override;
  int64_t Size() const override { return static_cast<int64_t>(data_.size()); }
  bool SetSize(int64_t size) override;

  // Replaces the content with the named file's bytes; position 0. False when unreadable
  // (content unchanged).
  bool LoadFromFile(const QString& fileName);

  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
  int64_t position_ = 0;  // may lie beyond the end; a write there fills the gap with zeros
};

}  // namespace dbfengine
