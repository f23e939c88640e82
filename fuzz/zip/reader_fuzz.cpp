// The zip reader's directory (and a small extraction) fed with arbitrary archive bytes: every
// outcome must be an exception of the engine or a result, never a crash, an overrun or a
// file outside the target folder.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/scratch.h"
#include "fuzz/zip/extract_check.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = FuzzScratchDir("zip_reader_fuzz") + "/a";
  static const std::string archive = base + ".zip";
  static const std::string target = base + "-out";
  if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  zip::TZipReader r;
  uint8_t knobs = size ? data[size - 1] : 0;
  r.IncompleteZipMode = zip::TIncompleteZipMode(knobs % 3);
  r.OEMConvert = knobs & 4;
  try {
    r.SetZipName(archive);
    r.ReadZip();
    std::vector<std::string> lines;
    r.GetDetails(lines);
    r.GetZipComment();
    for (int i = 0; i < r.GetCount(); ++i) {
      r.GetFileComment(i);
      r.GetDateTime(i);
    }
    r.Sort(zip::TZipSortMode(knobs >> 5));
    if (knobs & 8) ExtractSmallEntries(r, target, knobs & 16);
  } catch (const zip::Exception&) {
  }
  std::error_code ec;
  fs::remove_all(target, ec);
  return 0;
}
