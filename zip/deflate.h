// The deflate compressor (RFC 1951, zip method 8): hash chains over a 32 KB sliding window,
// greedy matching at levels 1 to 3 and lazy matching at 4 to 9, blocks stored, with fixed codes
// or with dynamic codes, whichever is smallest.
//
// Besides the compressed bytes it decides two fields of a zip entry: whether the data look like
// text (internal attributes bit 0) and whether the whole file is better stored as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zip {

// Hands the deflater the file's bytes; returns the count delivered, 0 at the end of the input.
class TDeflateSource {
 public:
  virtual ~TDeflateSource() = default;
  virtual size_t Read(uint8_t* buffer, size_t count) = 0;
};

// Takes the compressed bytes; raises to stop the run (short write, cancel).
class TDeflateSink {
 public:
  virtual ~TDeflateSink() = default;
  virtual void Write(const uint8_t* data, size_t count) = 0;
};

// Bytes in memory (borrowed) as the input, at most chunk bytes a read, as a file read in pieces
// would give them.
class TMemorySource : public TDeflateSource {
 public:
  TMemorySource(const uint8_t* data, size_t size, size_t chunk = SIZE_MAX)
      : data_(data), size_(size), chunk_(chunk) {}
  explicit TMemorySource(const std::vector<uint8_t>& bytes, size_t chunk = SIZE_MAX)
      : TMemorySource(bytes.data(), bytes.size(), chunk) {}
  size_t Read(uint8_t* buffer, size_t count) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t chunk_;
  size_t pos_ = 0;
};

// The compressed bytes kept in memory.
class TVectorSink : public TDeflateSink {
 public:
  void Write(const uint8_t* data, size_t count) override;
  std::vector<uint8_t> bytes;
};

struct TDeflateResult {
  uint64_t compressedSize = 0;      // bytes handed to the sink
  bool stored = false;              // the sink got the input as it is (zip method 0)
  uint16_t internalAttributes = 0;  // 1 text, 0 binary
};

// The general purpose flag bits a deflated entry of this level carries (4 for levels 1 and 2,
// 2 for 8 and 9).
uint16_t DeflateFlagBits(int level);

struct TDeflateState;

// Holds the window, hash chains and symbol buffers (about 300 KB), allocated once and reused
// for every file compressed with it.
class TDeflater {
 public:
  TDeflater();
  ~TDeflater();
  TDeflater(const TDeflater&) = delete;
  TDeflater& operator=(const TDeflater&) = delete;

  // Compresses the whole of source at level (clamped to 1..9). With allowStore, an input that
  // fits in one block and does not shrink is passed through unframed (result.stored); without,
  // the sink always receives a raw deflate stream.
  TDeflateResult Deflate(int level, TDeflateSource& source, TDeflateSink& sink,
                         bool allowStore = true);

 private:
  std::unique_ptr<TDeflateState> s_;
};

// A raw deflate stream of a buffer (never unframed), for tests and tools.
std::vector<uint8_t> DeflateBuffer(const uint8_t* data, size_t size, int level);

}  // namespace zip
