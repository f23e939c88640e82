#include "zip/decode.h"
#include "zip/zipexcept.h"

namespace zip {
void Unshrink(uint64_t, TCompressedInput&, TDecodedOutput&) {
  throw EZipDataError("unshrink");
}
}  // namespace zip
