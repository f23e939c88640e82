// Unreduce on arbitrary bytes: the first byte gives the factor, the next two the output size.
#include "zip/decode.h"
#include "zip/zipexcept.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int factor = 1 + data[0] % 4;
  uint64_t outSize = data[1] | data[2] << 8;
  zip::TMemoryInput in(data + 3, size - 3);
  zip::TVectorOutput out(outSize);
  try {
    zip::Unreduce(factor, size - 3, outSize, in, out);
    if (out.Bytes().size() != outSize) __builtin_trap();
  } catch (const zip::Exception&) {
  }
  return 0;
}
