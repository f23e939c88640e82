#include "zip/decode.h"
#include "zip/zipexcept.h"

namespace zip {
void Inflate(uint64_t, TCompressedInput&, TDecodedOutput&) {
  throw EZipDataError("inflate");
}
}  // namespace zip
