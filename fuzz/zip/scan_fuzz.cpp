// The rebuilding of an archive's entry list from its local headers (an archive without a
// usable end record, read as damaged). Every entry listed must lie in the file: its header
// whole, and for an entry whose sizes came from a data descriptor, the descriptor after its
// data; a small extraction must stay in its folder.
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
  static const std::string base = FuzzScratchDir("zip_scan_fuzz") + "/a";
  static const std::string archive = base + ".zip";
  static const std::string target = base + "-out";
  // No end record survives: the scan is what reads the archive.
  std::vector<uint8_t> bytes(data, data + size);
  for (size_t i = 0; i + 4 <= bytes.size(); ++i)
    if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == 5 && bytes[i + 3] == 6)
      bytes[i + 3] = 0;
  if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  zip::TZipReader r;
  r.IncompleteZipMode = zip::TIncompleteZipMode::izAssumeBad;
  const uint8_t knobs = size ? data[size - 1] : 0;
  try {
    r.SetZipName(archive);
    r.ReadZip();
    for (int i = 0; i < r.GetCount(); ++i) {
      const zip::TZipHeaderInfo& e = r.Entry(i);
      // The name as listed may differ in length from the stored one (OEM, delimiters): only
      // the fixed part of the header is counted.
      const uint64_t header = e.RelativeOffsetOfLocalHeader + zip::kLocalHeaderSize;
      if (header > size) std::abort();
      if (e.HasDataDescriptor() && header + e.CompressedSize + 12 > size) std::abort();
    }
    if (knobs & 1) ExtractSmallEntries(r, target, knobs & 2);
  } catch (const zip::Exception&) {
  }
  std::error_code ec;
  fs::remove_all(target, ec);
  return 0;
}
