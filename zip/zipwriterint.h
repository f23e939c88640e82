// Internal to the writer: the working state of one Zip run, shared by zipwriter.cpp,
// filelist.cpp and spanning.cpp. Not for other users.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "zip/deflate.h"
#include "zip/ziprecords.h"
#include "zip/zipstream.h"
#include "zip/zipwriter.h"

namespace zip {

struct TZipWriter::TRun {
  // Output: the archive, the temporary archive of a rebuild, or the current disk or block.
  std::string outName;
  std::unique_ptr<TZipFileStream> out;
  bool rebuilding = false;
  bool spanning = false;  // MultiMode is not mmNone
  bool finished = false;  // the end record is written and the output closed
  int disk = 0;           // current disk or block, from 0
  int64_t capacity = 0;   // bytes the current disk or block may hold

  // Spanning: one file's compressed data wait here until they are copied onto the disks.
  std::string dataTempName;
  std::unique_ptr<TZipFileStream> dataTemp;

  std::unique_ptr<TSortedZip> entries;  // new archive in writing order; owns the records
  std::unique_ptr<TSortedZip> names;    // the same records by stored name; borrows them
  TEndCentral end;
  // Central extra fields of carried-over entries, read from the old archive.
  std::map<const TZipHeaderInfo*, std::string> centralExtra;
  std::unique_ptr<TDeflater> deflater;
  std::unordered_set<std::string> archiveKeys;  // update keys of the old entries (freshen)

  // Input of the current file.
  std::unique_ptr<TZipFileStream> in;
  uint32_t crc = 0xFFFFFFFFu;
  int64_t fileRead = 0;
  int64_t fileSize = 0;

  int64_t totalBytes = 0;
  int64_t bytesDone = 0;
  std::vector<std::string> dispose;
  int fileCount = 0;

  TZipSortMode savedSort = TZipSortMode::ByNone;
  bool savedKeepOpen = false;
};

namespace wri {

constexpr size_t kStoreChunk = 32768;
constexpr size_t kSpanCopyChunk = 16384;

// Lower-cases ASCII letters, as the name comparisons of the archive do.
std::string LowerAscii(std::string s);
// Makes the file (buffered, flushed on close when asked) and raises as TZipFileStream does.
std::unique_ptr<TZipFileStream> CreateOutput(const std::string& name, bool flushOnClose);
// Flushes and closes; a short write raises ENotEnoughRoom.
void CloseOutput(std::unique_ptr<TZipFileStream>& stream);
void RemoveFile(const std::string& name) noexcept;
// Whether the local header of a file of this size gets the ZIP64 field.
bool NeedsZip64Header(uint64_t size);
[[noreturn]] void ThrowNoRoom();

}  // namespace wri

}  // namespace zip
