#include "zip/decode.h"
#include "zip/zipexcept.h"

namespace zip {
void Unreduce(int, uint64_t, uint64_t, TCompressedInput&, TDecodedOutput&) {
  throw EZipDataError("unreduce");
}
}  // namespace zip
