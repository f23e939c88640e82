// Helpers of the reader's tests: archives built in memory from our own records (stored data,
// with any field made wrong on purpose), the Info-ZIP peer and whole-tree comparisons.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/zip/ziptest.h"
#include "zip/crc32.h"
#include "zip/stream.h"
#include "zip/ziprecords.h"

namespace readertest {

inline const char kZip[] = "/usr/bin/zip";

inline bool HaveZip() {
  return std::filesystem::exists(kZip);
}

// Runs a shell command in dir; true when it exits with 0.
inline bool Run(const std::string& dir, const std::string& cmd) {
  std::string full = "cd '" + dir + "' && " + cmd + " >/dev/null 2>&1";
  return std::system(full.c_str()) == 0;
}

inline std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

struct TestEntry {
  TestEntry(std::string n = {}, std::string d = {}) : name(std::move(n)), data(std::move(d)) {}
  std::string name;  // as stored, "/" delimiters
  std::string data;  // the entry's bytes as stored in the archive
  uint16_t method = 0;
  uint16_t flag = 0;
  std::optional<uint32_t> crc;           // default: CRC-32 of data
  std::optional<uint32_t> uncompressed;  // default: data size
  std::string comment;
  uint16_t versionMadeBy = 20;
  uint32_t externalAttributes = 0x20;
  uint32_t stamp = 0x5A8C6B2E;     // 12/04/2025 13:25:28
  std::optional<uint32_t> offset;  // a central record pointing elsewhere
  std::optional<std::string> localName;  // a local header naming another file
};

// A single-file archive of stored entries, written through the engine's own records.
inline std::vector<uint8_t> BuildZip(const std::vector<TestEntry>& entries,
                                     const std::string& comment = {}) {
  zip::TMemoryStream ms;
  std::vector<zip::TZipHeaderInfo> records;
  for (const TestEntry& e : entries) {
    zip::TZipHeaderInfo h;
    h.SetPath(e.name);
    h.VersionMadeBy = e.versionMadeBy;
    h.CompressionMethod = e.method;
    h.Flag = e.flag;
    h.LastModFileTimeDate = e.stamp;
    h.Crc32 = e.crc.value_or(zip::Crc32(e.data.data(), e.data.size()));
    h.CompressedSize = uint32_t(e.data.size());
    h.UncompressedSize = e.uncompressed.value_or(uint32_t(e.data.size()));
    h.ExternalFileAttributes = e.externalAttributes;
    if (!e.comment.empty()) h.SetComment(e.comment);
    zip::TZipHeaderInfo local = h;
    if (e.localName) local.SetPath(*e.localName);
    local.WriteLocal(ms);
    h.RelativeOffsetOfLocalHeader = local.RelativeOffsetOfLocalHeader;
    ms.WriteBuffer(e.data.data(), int64_t(e.data.size()));
    if (e.offset) h.RelativeOffsetOfLocalHeader = *e.offset;
    records.push_back(h);
  }
  zip::TEndCentral end;
  end.CentralOffset = uint32_t(ms.Position());
  for (zip::TZipHeaderInfo& h : records) h.WriteCentral(ms);
  end.CentralSize = uint32_t(ms.Position()) - end.CentralOffset;
  end.TotalEntries = end.EntriesThisDisk = uint16_t(records.size());
  if (!comment.empty()) end.SetComment(comment);
  end.WriteEnd(ms);
  return ms.Data();
}

// Where the archive's central directory starts, as its end record says.
inline uint32_t CentralOffset(const std::vector<uint8_t>& archive) {
  zip::TEndCentral end;
  zip::TMemoryStream ms(archive);
  if (!end.FindEnd(ms)) throw std::runtime_error("no end record");
  return end.CentralOffset;
}

// Every regular file below root, by relative path, with its bytes.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> TreeOf(const std::string& root) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
  if (!std::filesystem::exists(root)) return out;
  for (auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      out.emplace_back(std::filesystem::relative(e.path(), root).string(),
                       ziptest::ReadFile(e.path().string()));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace readertest
