#include "zip/decode.h"
#include "zip/zipexcept.h"

namespace zip {
void Explode(uint16_t, uint64_t, uint64_t, TCompressedInput&, TDecodedOutput&) {
  throw EZipDataError("explode");
}
}  // namespace zip
