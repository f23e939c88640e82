// Inflate on arbitrary bytes; with zlib, both decoders must agree on every stream.
#include <cstdlib>
#include <vector>

#include "zip/decode.h"
#include "zip/zipexcept.h"

#ifdef ZIP_FUZZ_WITH_ZLIB
#include <zlib.h>
#endif

namespace {
constexpr size_t kLimit = 1 << 18;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zip::TMemoryInput in(data, size);
  zip::TVectorOutput out(kLimit);
  bool ok = true;
  try {
    zip::Inflate(size, in, out);
  } catch (const zip::Exception&) {
    ok = false;
  }
#ifdef ZIP_FUZZ_WITH_ZLIB
  static std::vector<uint8_t> ref(kLimit + 1);
  z_stream s{};
  inflateInit2(&s, -15);
  s.next_in = const_cast<uint8_t*>(data);
  s.avail_in = static_cast<uInt>(size);
  s.next_out = ref.data();
  s.avail_out = static_cast<uInt>(ref.size());
  int rc = inflate(&s, Z_FINISH);
  size_t refSize = ref.size() - s.avail_out;
  inflateEnd(&s);
  if (refSize <= kLimit) {
    bool refOk = rc == Z_STREAM_END;
    if (ok != refOk) std::abort();
    if (ok && (out.Bytes().size() != refSize ||
               !std::equal(out.Bytes().begin(), out.Bytes().end(), ref.begin())))
      std::abort();
  }
#else
  (void)ok;
#endif
  return 0;
}
