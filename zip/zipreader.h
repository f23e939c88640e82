// TZipReader: the reading component of the zip engine. It opens an archive, reads its central
// directory into an ordered list of entries, answers questions about them and extracts them.
// Sets spread over numbered block files (or removable disks), archives without an end record
// and damaged directories are read too (multidisk.cpp). The writer derives from it.
//
// States:
//   no archive   --ReadZip/OpenZip-->  directory held  --ClearZip / new ZipName-->  no archive
// While a directory is held the archive file is open only during operations (unless
// KeepZipOpen); OpenZip reads the directory again when the file's date changed.
//
// No user interface here: prompts go through OnMessageBox, dialogs through OnChooseZipName /
// OnChooseDestDir, and long loops call OnProcessMessages so that a cancel button can reach
// CancelTheOperation. Paths use "/" (ziputil.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zip/ziprecords.h"
#include "zip/ziputil.h"

namespace zip {

class TStream;
class TZipFileStream;

enum class TZipOverwriteMode { Prompt, Always, Never, ifNewer, ifOlder };
enum class TIncompleteZipMode { izAssumeMulti, izAssumeBad, izAssumeNotAZip };
// srUnsafeName: the stored name would leave the target folder (absolute, drive letter, "..",
// or a path that RootDir leaves absolute).
enum class TSkipReason {
  srBadPassword,
  srNoOverwrite,
  srFileOpenError,
  srCreateError,
  srUnsafeName
};
enum class TMultiMode { mmNone, mmSpan, mmBlocks };

// The boxes the engine would show; the caller shows them and answers Yes/OK with true.
enum class TZipMessageKind {
  ReplaceFile,      // Yes/No: "Replace existing file <name>?", caption "File Exists Alert"
  UnknownMethod,    // OK: "Unknown Compression Method", caption "Zip Error"
  InsertDisk,       // OK/Cancel: "Please insert disk <n> of the multi-disk set."
  MissingBlock,     // OK/Cancel: "Block file <name> not found." (OK: the file is there now)
  ConfigFileError,  // OK: the writer could not create or write the ".zfc" file
};

class TZipReader {
 public:
  // Events: the sender first; a handler answers through its reference parameters.
  using TStartUnzipInfo =
      std::function<void(TZipReader* Sender, int NumFiles, int64_t TotalBytes, bool& StopNow)>;
  using TStartUnZipEvent =
      std::function<void(TZipReader* Sender, int FileIndex, std::string& FName, bool& Skip)>;
  using TEndUnZipEvent =
      std::function<void(TZipReader* Sender, int FileIndex, const std::string& FName)>;
  using TPercentDone = std::function<void(TZipReader* Sender, int Percent)>;
  using TPromptForOverwrite =
      std::function<void(TZipReader* Sender, bool& OverWriteIt, int FileIndex, std::string& FName)>;
  using TSkippingFile = std::function<void(TZipReader* Sender, TSkipReason Reason,
                                           const std::string& FName, int FileIndex, bool& Retry)>;
  using TBadPassword =
      std::function<void(TZipReader* Sender, int FileIndex, std::string& NewPassword)>;
  using TBadCRC =
      std::function<void(TZipReader* Sender, uint32_t CalcCRC, uint32_t StoredCRC, int FileIndex)>;
  using TIncompleteZip = std::function<void(TZipReader* Sender, TIncompleteZipMode& Mode)>;
  using TGetNextDisk = std::function<void(TZipReader* Sender, int NextDisk, std::string& FName)>;
  using TUnZipComplete = std::function<void(TZipReader* Sender, int FileCount)>;
  using TDecryptEvent = std::function<void(TZipReader* Sender, uint8_t* Buffer, int Length,
                                           const std::string& Password)>;
  using TMessageBox = std::function<bool(TZipReader* Sender, const std::string& Text,
                                         const std::string& Caption, TZipMessageKind Kind)>;
  using TProcessMessages = std::function<void(TZipReader* Sender)>;
  // Dialogs: the name comes in as the starting point; false means cancelled.
  using TChooseName = std::function<bool(TZipReader* Sender, std::string& Name)>;

  static constexpr int kThisVersion = 100;

  TZipReader();
  virtual ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  // Settings and handlers of another reader; not OEMConvert, FlushFilesOnClose, OnDecrypt,
  // the password nor the archive held.
  void Assign(const TZipReader& source);

  // --- Properties ---
  int ThisVersion() const { return kThisVersion; }
  const std::string& ZipName() const { return zipName_; }
  // A different name (case ignored) forgets the archive held; a name ending in "?" asks
  // OnChooseZipName (EUserCanceled "User canceled setting zip file name." when refused).
  virtual void SetZipName(const std::string& name);
  const std::string& DestDir() const { return destDir_; }
  // "?" asks OnChooseDestDir; one trailing "/" is removed.
  void SetDestDir(const std::string& dir);
  const std::string& RootDir() const { return rootDir_; }
  // Gets a trailing "/" when not empty.
  void SetRootDir(const std::string& dir);
  std::vector<std::string>& FilesList() { return filesList_; }
  void SetFilesList(const std::vector<std::string>& list) { filesList_ = list; }

  TZipSortMode SortMode = TZipSortMode::ByNone;  // writing only stores; Sort rebuilds the view
  bool RecreateDirs = false;
  TZipOverwriteMode OverwriteMode = TZipOverwriteMode::Prompt;
  bool DoAll = false;
  TIncompleteZipMode IncompleteZipMode = TIncompleteZipMode::izAssumeMulti;
  bool KeepZipOpen = false;
  bool DoProcessMessages = true;
  bool RetainAttributes = true;
  bool ReplaceReadOnly = false;
  bool FlushFilesOnClose = false;
  bool OEMConvert = true;

  TStartUnzipInfo OnStartUnZipInfo;
  TStartUnZipEvent OnStartUnZip;
  TEndUnZipEvent OnEndUnZip;
  TPercentDone OnFilePercentDone;
  TPercentDone OnTotalPercentDone;
  TPromptForOverwrite OnPromptForOverwrite;
  TSkippingFile OnSkippingFile;
  TBadPassword OnBadPassword;
  TBadCRC OnBadCRC;
  TIncompleteZip OnInCompleteZip;
  TGetNextDisk OnGetNextDisk;  // DefaultGetNextDisk unless replaced
  TUnZipComplete OnUnZipComplete;
  TDecryptEvent OnDecrypt;
  TMessageBox OnMessageBox;  // unanswered boxes count as No / Cancel
  TProcessMessages OnProcessMessages;
  TChooseName OnChooseZipName;
  TChooseName OnChooseDestDir;

  // --- Archive ---
  // Reads the directory of ZipName (ZIP64 records included). An archive without end record
  // and no OnInCompleteZip handler raises EIncompleteZip; other failures forget the archive
  // and raise.
  void ReadZip();
  // Opens the file when needed and reads the directory when none is held or it changed.
  void OpenZip();
  void CloseZip();
  // Forgets the archive completely, ZipName included.
  void ClearZip();

  // --- Entries (Index in the view; out of range raises EListError) ---
  int GetCount() const;
  const TZipHeaderInfo& Entry(int Index) const;
  std::string GetFilename(int Index) const;
  std::string GetPathname(int Index) const;
  // The current date and time when the stamp names no real date.
  TDateTime GetDateTime(int Index) const;
  uint64_t GetCompressedSize(int Index) const;
  uint64_t GetUnCompressedSize(int Index) const;
  // Read from the archive on first use.
  std::string GetFileComment(int Index);
  std::string GetZipComment();
  void SetFileComment(int Index, const std::string& Text);
  void SetZipComment(const std::string& Text);
  void SetSelected(int Index, bool Value);
  void Sort(TZipSortMode Mode);
  // One lower-cased line per entry: name["#"]["@"], date, time, sizes, ratio, method, folder.
  void GetDetails(std::vector<std::string>& Strings) const;
  void CancelTheOperation() { cancel_ = true; }
  int NumDisks() const { return numDisks_; }
  const TEndCentral& EndCentral() const { return end_; }

  // --- Extraction (extract.cpp) ---
  // Extracts the entries chosen by DoAll / FilesList; the number of files extracted. Every
  // file lands below DestDir: an empty DestDir raises ENoDestDir, and an entry whose target
  // would lie elsewhere is skipped (srUnsafeName).
  int UnZip();
  // Extracts the entries marked with SetSelected.
  int UnZipSelected();

  // --- Sets and damaged archives (multidisk.cpp) ---
  // Makes disk n (from 1) the archive file and returns its stream.
  TStream& OpenDisk(int n);
  void DefaultGetNextDisk(TZipReader* Sender, int NextDisk, std::string& FName);
  bool DiskLabelMatches(int n);
  // Rebuilds the entry list from the local headers; once per archive. An entry with a data
  // descriptor takes CRC and sizes from it; the list ends at the first header cut short or
  // entry whose descriptor cannot be found.
  bool ScanLocalHeaders();

  virtual bool GetCheckDiskLabels() const { return checkDiskLabels_; }
  virtual void SetCheckDiskLabels(bool value) { checkDiskLabels_ = value; }
  virtual TMultiMode GetMultiMode() const { return multiMode_; }
  virtual void SetMultiMode(TMultiMode value) { multiMode_ = value; }

 protected:
  struct TUnzipRun;  // the working state of one extraction run (extract.cpp)

  // Raises EUserCanceled "User Aborted Operation" when the cancel flag is set, after letting
  // the application process its messages.
  void CheckCancel();
  bool AskUser(const std::string& text, const std::string& caption, TZipMessageKind kind);
  TSortedZip& View() const;
  TZipHeaderInfo& EntryAt(int Index) const;
  void DropLists();
  void CloseArchiveFile();
  void OpenArchiveFile();
  TStream& ArchiveStream();
  void ReadCentralDirectory();
  // Incomplete archive: the .zfc file, OnInCompleteZip and the scan; returns the stream to
  // read central records from (the .zfc file when it was used, held in zfc).
  TStream& HandleMissingEnd(std::unique_ptr<TZipFileStream>& zfc);
  // mmBlocks or mmSpan for a set, from the form of ZipName.
  TMultiMode DecideSetMode() const;
  bool SpansDisks() const { return end_.ThisDisk != 0; }
  std::string ReadCommentAt(TStream& s, int64_t pos, uint32_t length);
  // Runs read on the open archive and puts its position back; a single archive is closed
  // again, also when read throws.
  std::string ReadFromArchive(const std::function<std::string(TStream&)>& read);

  int UnZipFiles();
  void UnZipEntry(int Index, TUnzipRun& run);
  std::string EntryFolder(const TZipHeaderInfo& h) const;

  std::string zipName_, destDir_, rootDir_;
  std::vector<std::string> filesList_;

  std::unique_ptr<TZipFileStream> zipStream_;
  std::unique_ptr<TSortedZip> master_;  // owns the entries, physical order
  std::unique_ptr<TSortedZip> view_;    // a sorted view of its own, or none (view = master)
  TEndCentral end_;
  TZipHeaderInfo work_;
  int64_t archiveDate_ = 0;  // modification time of the file whose directory is held
  int currentDisk_ = 0;
  int numDisks_ = 1;
  TMultiMode multiMode_ = TMultiMode::mmNone;
  bool checkDiskLabels_ = true;
  std::string password_;
  bool cancel_ = false;
  bool selectedOnly_ = false;
  bool scanMode_ = false;
  bool retry_ = false;
};

}  // namespace zip
