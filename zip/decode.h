// Decoders of the compression methods the reader extracts: stored (0), shrunk (1), reduced
// (2 to 5), imploded (6) and deflated (8). A decoder pulls an entry's compressed bytes from a
// TCompressedInput block by block and pushes the decoded bytes to a TDecodedOutput block by
// block; it never reads more than the entry's compressed size.
//
// Failures:
//   EZipDataError       the compressed data are corrupt (extraction treats this as a failed CRC)
//   anything else       raised by the input or output and passed on unchanged
//                       (EUserCanceled, EFatalUnzipError, EBiggerThanUncompressed, ...)
// Memory is bounded per call (about 300 KB), whatever the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zip {

// The largest block handed to or asked of the input and output.
constexpr size_t kZipBlockSize = 32768;

// Supplies the compressed bytes of one entry, already without the encryption header and
// decrypted. The decoder asks for at most kZipBlockSize bytes at a time and never for more than
// the compressed size it was given in total.
class TCompressedInput {
 public:
  virtual ~TCompressedInput() = default;
  // Delivers exactly count bytes into buffer or raises: the place for the cancel check,
  // disk changes and EFatalUnzipError "Premature end of file reached".
  virtual void ReadBlock(uint8_t* buffer, size_t count) = 0;
  // The next count bytes where they already lie in memory, consumed; null when the input
  // keeps none (ReadBlock is used then). Stored data go out from there without a copy.
  virtual const uint8_t* ReadDirect(size_t /*count*/) { return nullptr; }
};

// Receives the decoded bytes of one entry in order, at most kZipBlockSize at a time: the place
// for the size check (EBiggerThanUncompressed), writing (ECantWriteUCF), CRC and progress.
class TDecodedOutput {
 public:
  virtual ~TDecodedOutput() = default;
  virtual void WriteBlock(const uint8_t* data, size_t count) = 0;
};

struct TDecodeParams {
  uint16_t method = 0;            // 0, 1, 2..5, 6 or 8
  uint16_t flags = 0;             // general purpose bit flag; bits 1 and 2 steer method 6
  uint64_t compressedSize = 0;    // bytes of compressed data, encryption header excluded
  uint64_t uncompressedSize = 0;  // where explode and unreduce stop
};

// True for the methods DecodeEntry knows.
bool IsSupportedMethod(uint16_t method);

// Decodes one entry with the decoder of params.method; an unknown method raises EZipDataError
// (extraction checks IsSupportedMethod first).
void DecodeEntry(const TDecodeParams& params, TCompressedInput& input, TDecodedOutput& output);

// The decoders one by one.
void UnStore(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output);
// Ends at the last block; a stream that does not end within compressedSize is a data error.
void Inflate(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output);
// Ends when uncompressedSize bytes are out.
void Explode(uint16_t flags, uint64_t compressedSize, uint64_t uncompressedSize,
             TCompressedInput& input, TDecodedOutput& output);
// Ends at the end of the input.
void Unshrink(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output);
// factor = method - 1 (1 to 4); ends when uncompressedSize bytes are out.
void Unreduce(int factor, uint64_t compressedSize, uint64_t uncompressedSize,
              TCompressedInput& input, TDecodedOutput& output);

// Memory adapters, for small data and tests.
class TMemoryInput : public TCompressedInput {
 public:
  // data must outlive this object; reading past size raises EFatalUnzipError.
  TMemoryInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void ReadBlock(uint8_t* buffer, size_t count) override;
  const uint8_t* ReadDirect(size_t count) override;

 private:
  const uint8_t* Take(size_t count);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class TVectorOutput : public TDecodedOutput {
 public:
  // More than limit bytes raise EBiggerThanUncompressed.
  explicit TVectorOutput(uint64_t limit = UINT64_MAX) : limit_(limit) {}
  void WriteBlock(const uint8_t* data, size_t count) override;
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t limit_;
};

// Decodes data (params.compressedSize bytes) into a vector of at most params.uncompressedSize
// bytes.
std::vector<uint8_t> DecodeBuffer(const TDecodeParams& params, const uint8_t* data);

}  // namespace zip
