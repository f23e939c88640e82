// A multi-volume archive of any bytes: the first block without an end record, the ".zfc" file
// that then supplies the directory, and two more blocks. Reading the directory and
// extracting small entries must end in the engine's exceptions or a result, never a crash, a
// hang or a file outside the target folder.
//
// Input: (4-byte little-endian length, bytes) for "a.001", "a.zfc" and "a.002"; the rest is
// "a.003". The reader starts from the first block, as a user picks it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/scratch.h"
#include "fuzz/zip/extract_check.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"

namespace fs = std::filesystem;

namespace {

void Put(const std::string& name, const uint8_t* data, size_t size) {
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

// The length of the next part of the input (its length field skipped), or of all that is left
// when no length field fits; the caller steps over the part.
size_t Part(const uint8_t*& data, size_t& size) {
  if (size < 4) return size;
  const size_t n = data[0] | data[1] << 8 | data[2] << 16 | size_t(data[3]) << 24;
  data += 4, size -= 4;
  return n <= size ? n : size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = FuzzScratchDir("zfc_fuzz") + "/set";
  static const std::string target = dir + "/out";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  for (const char* ext : {".001", ".zfc", ".002"}) {
    const size_t n = Part(data, size);
    Put(dir + "/a" + ext, data, n);
    data += n, size -= n;
  }
  Put(dir + "/a.003", data, size);
  zip::TZipReader r;
  r.IncompleteZipMode = zip::TIncompleteZipMode::izAssumeBad;
  try {
    r.SetZipName(dir + "/a.001");
    r.ReadZip();
    r.GetZipComment();
    for (int i = 0; i < r.GetCount(); ++i) r.GetFileComment(i);
    ExtractSmallEntries(r, target, true);
  } catch (const zip::Exception&) {
  }
  return 0;
}
