// TZipWriter: the archive-writing component. Zip compresses the files named in FilesList into
// the archive ZipName: a new archive, or a rebuild of the existing one in which entries are
// carried over, replaced or refreshed (filelist.cpp). The output may be spread over removable
// disks or numbered block files (spanning.cpp). Reading is inherited from TZipReader.
//
// A run of Zip:
//   idle --Zip--> busy: expand FilesList -> choose output (new file, or temporary archive when
//   rebuilding) -> carry over / replace old entries -> add the remaining files -> central
//   directory -> end record -> finish (rename blocks, replace the old archive, dispose
//   sources, adopt the new directory) --> idle
// Any exception on the way deletes the file being written, keeps an archive being rebuilt as it
// was, and leaves the component idle with an empty FilesList. The old archive is replaced only
// once the new one is complete and closed; a failed replacement is a failure of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zip/zipreader.h"

namespace zip {

class TStream;

enum class TZipAction { zaUpdate, zaReplace, zaFreshen };
enum class TUpdateAction { uaReplacing, uaKeeping };

// How an archive is split (published as MultiZipInfo).
struct TMultiZipInfo {
  TMultiMode MultiMode = TMultiMode::mmNone;
  int64_t BlockSize = 1457600;          // capacity of every block after the first (mmBlocks)
  int64_t FirstBlockSize = 1457600;     // capacity of the first block (mmBlocks)
  int64_t SaveOnFirstDisk = 0;          // bytes left free on the first disk (mmSpan)
  bool SaveZipInfoOnFirstDisk = false;  // reserve room for, and write, the ".zfc" file
  bool CheckDiskLabels = true;          // used when a spanned archive is read
  bool WriteDiskLabels = true;          // label each disk "PKBACK# nnn"

  void Assign(const TMultiZipInfo& source) { *this = source; }
};

class TZipWriter : public TZipReader {
 public:
  using TStartZipInfo = std::function<void(TZipWriter* Sender, int NumFiles, int64_t TotalBytes,
                                           TEndCentral& EndCentralRecord, bool& StopNow)>;
  using TStartZipEvent = std::function<void(TZipWriter* Sender, const std::string& FName,
                                            TZipHeaderInfo& ZipHeader, bool& Skip)>;
  using TEndZipFileEvent =
      std::function<void(TZipWriter* Sender, const std::string& FName, uint64_t UncompressedSize,
                         uint64_t CompressedSize, int64_t CurrentZipSize)>;
  using TFileNameEvent = std::function<void(TZipWriter* Sender, const std::string& FName)>;
  using TUpdateEvent =
      std::function<void(TZipWriter* Sender, TUpdateAction UDAction, int FileIndex)>;
  using TFileSkipEvent =
      std::function<void(TZipWriter* Sender, const std::string& FName, bool& Skip)>;
  using TPrepareNextDisk = std::function<void(TZipWriter* Sender, int DiskNum)>;
  using TOnStartSpanCopy =
      std::function<void(TZipWriter* Sender, const std::string& FName, int64_t FileSize)>;
  using TZipComplete = std::function<void(TZipWriter* Sender, int FileCount)>;
  // The free bytes of the medium that holds path; replaceable for tests and odd media.
  using TFreeSpace = std::function<int64_t(const std::string& path)>;

  TZipWriter();
  ~TZipWriter() override;

  // Settings and handlers of another writer (and the reader's settings); see the .cpp.
  void Assign(const TZipWriter& source);
  using TZipReader::Assign;

  // --- Properties ---
  int PackLevel = 6;  // 0 stores; 1..9 deflate levels (others are clamped)
  bool Recurse = false;
  bool Dispose = false;  // delete the source files after a successful run
  TZipAction ZipAction = TZipAction::zaUpdate;
  bool Store83Names = false;  // no short names on this platform: names are kept
  std::string TempPath;       // folder of temporary files; empty: the system's
  // No archive attribute on this platform: every file counts as changed, and resetting is a
  // no-op.
  bool SkipIfArchiveBitNotSet = false;
  bool ResetArchiveBitOnZip = false;
  std::vector<std::string> ExcludeList;     // patterns of files never added
  std::vector<std::string> NoCompressList;  // patterns of files stored without compression
  bool AddDirEntriesOnRecurse = false;
  TMultiZipInfo MultiZipInfo;
  // default: the file system's free space. In mmSpan a new disk whose path reports no room is
  // not used: OnGetNextDisk is fired again with the same number and the name it gave.
  TFreeSpace FreeSpace;

  bool StorePaths() const { return storePaths_; }
  bool RelativePaths() const { return relativePaths_; }
  bool StoreVolumes() const { return storeVolumes_; }
  // False also clears StoreVolumes and RelativePaths.
  void SetStorePaths(bool value);
  // True also sets StorePaths and Recurse.
  void SetRelativePaths(bool value);
  // True also sets StorePaths.
  void SetStoreVolumes(bool value);
  // Passes the name on only when it differs without regard to case.
  void SetZipName(const std::string& name) override;

  bool Busy() const { return busy_; }

  // --- Events ---
  TStartZipInfo OnStartZipInfo;
  TStartZipEvent OnStartZip;
  TEndZipFileEvent OnEndZip;
  TFileNameEvent OnNoSuchFile;
  TFileNameEvent OnRecursingFile;
  TUpdateEvent OnUpdate;
  TFileSkipEvent OnDisposeFile;
  TFileSkipEvent OnDeleteEntry;  // published; no operation fires it
  TPrepareNextDisk OnPrepareNextDisk;
  TOnStartSpanCopy OnStartSpanCopy;
  TZipComplete OnZipComplete;

  // --- Operations ---
  // Writes the archive; returns the number of entries added (carried-over entries not
  // counted). OnZipComplete fires with it when the run ends without an exception.
  int Zip();
  // Index in the current sort order; the entry's folder becomes Path (written by the next Zip).
  void SetPathname(int Index, const std::string& Path);

  TMultiMode GetMultiMode() const override { return MultiZipInfo.MultiMode; }
  void SetMultiMode(TMultiMode value) override;
  bool GetCheckDiskLabels() const override { return MultiZipInfo.CheckDiskLabels; }
  void SetCheckDiskLabels(bool value) override;

  // --- Pattern lists (filelist.cpp) ---
  bool Excluded(const std::string& FName) const;
  bool Uncompressed(const std::string& Name) const;

 protected:
  // Puts the finished temporary archive in place of ZipName; false when it cannot (both files
  // are then as they were). Tests replace it to simulate a failing medium.
  virtual bool ReplaceArchive(const std::string& tempName, const std::string& zipName);

 private:
  struct TRun;

  // zipwriter.cpp
  void RunZip(TRun& run);
  void Finish(TRun& run);
  void Cleanup(TRun& run) noexcept;
  bool AddEntry(TRun& run, const std::string& name, TZipHeaderInfo& rec);
  void AcceptEntry(TRun& run, std::unique_ptr<TZipHeaderInfo> rec, bool added,
                   const std::string& name);
  std::string StoredFolder(const std::string& fileName, const std::string& root) const;
  void StoreData(TRun& run, TZipHeaderInfo& rec);
  void WriteCentralDirectory(TRun& run);
  std::string TempFolder() const;
  void OpenOutput(TRun& run);
  void WriteOut(TRun& run, const void* data, size_t count);
  size_t ReadIn(TRun& run, uint8_t* buffer, size_t count);

  // filelist.cpp
  void ExpandFilesList(TRun& run);
  std::string UpdateKeyOfFile(const std::string& fileName) const;
  void UpdatePass(TRun& run);
  void CopyEntry(TRun& run, TStream& old, const TZipHeaderInfo& e,
                 std::unique_ptr<TZipHeaderInfo> rec);

  // spanning.cpp
  void PrepareFirstDisk(TRun& run);
  int64_t RemainingSpace(TRun& run);
  void NextDisk(TRun& run);
  void CopyToDisks(TRun& run, TZipHeaderInfo& rec);
  void LabelDisk(TRun& run);
  void FinishBlocks(TRun& run);
  void WriteConfigFile(TRun& run);
  std::string BlockName(int n) const;
  int64_t FreeSpaceOf(const std::string& path) const;

  bool storePaths_ = false;
  bool relativePaths_ = false;
  bool storeVolumes_ = false;
  bool busy_ = false;
};

}  // namespace zip
