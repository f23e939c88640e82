// Explode on arbitrary bytes: the first byte gives the flags, the next two the output size.
#include "zip/decode.h"
#include "zip/zipexcept.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint16_t flags = data[0] & 6;
  uint64_t outSize = data[1] | data[2] << 8;
  zip::TMemoryInput in(data + 3, size - 3);
  zip::TVectorOutput out(outSize);
  try {
    zip::Explode(flags, size - 3, outSize, in, out);
    if (out.Bytes().size() != outSize) __builtin_trap();
  } catch (const zip::Exception&) {
  }
  return 0;
}
