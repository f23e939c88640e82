// Unshrink on arbitrary bytes.
#include "zip/decode.h"
#include "zip/zipexcept.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zip::TMemoryInput in(data, size);
  zip::TVectorOutput out(1 << 22);
  try {
    zip::Unshrink(size, in, out);
  } catch (const zip::Exception&) {
  }
  return 0;
}
