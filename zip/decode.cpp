#include "zip/decode.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "zip/zipexcept.h"

namespace zip {

bool IsSupportedMethod(uint16_t method) {
  return method <= 6 || method == 8;
}

void DecodeEntry(const TDecodeParams& p, TCompressedInput& input, TDecodedOutput& output) {
  switch (p.method) {
    case 0:
      UnStore(p.compressedSize, input, output);
      break;
    case 1:
      Unshrink(p.compressedSize, input, output);
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      Unreduce(p.method - 1, p.compressedSize, p.uncompressedSize, input, output);
      break;
    case 6:
      Explode(p.flags, p.compressedSize, p.uncompressedSize, input, output);
      break;
    case 8:
      Inflate(p.compressedSize, input, output);
      break;
    default:
      throw EZipDataError("unknown method " + std::to_string(p.method));
  }
}

void UnStore(uint64_t compressedSize, TCompressedInput& input, TDecodedOutput& output) {
  std::unique_ptr<uint8_t[]> buf;
  uint64_t left = compressedSize;
  while (left > 0) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, kZipBlockSize));
    if (const uint8_t* direct = input.ReadDirect(n)) {
      output.WriteBlock(direct, n);
    } else {
      if (!buf) buf = std::make_unique<uint8_t[]>(kZipBlockSize);
      input.ReadBlock(buf.get(), n);
      output.WriteBlock(buf.get(), n);
    }
    left -= n;
  }
}

void TMemoryInput::ReadBlock(uint8_t* buffer, size_t count) {
  std::memcpy(buffer, Take(count), count);
}

const uint8_t* TMemoryInput::ReadDirect(size_t count) {
  return Take(count);
}

const uint8_t* TMemoryInput::Take(size_t count) {
  if (count > size_ - pos_) throw EFatalUnzipError();
  const uint8_t* at = data_ + pos_;
  pos_ += count;
  return at;
}

void TVectorOutput::WriteBlock(const uint8_t* data, size_t count) {
  if (count > limit_ - bytes_.size()) throw EBiggerThanUncompressed();
  bytes_.insert(bytes_.end(), data, data + count);
}

std::vector<uint8_t> DecodeBuffer(const TDecodeParams& params, const uint8_t* data) {
  TMemoryInput in(data, static_cast<size_t>(params.compressedSize));
  TVectorOutput out(params.uncompressedSize);
  DecodeEntry(params, in, out);
  return std::move(out.Bytes());
}

}  // namespace zip
