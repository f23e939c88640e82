// Writing an archive over removable disks (mmSpan) or into numbered block files (mmBlocks).
// Every header stays whole on one disk: a local header that does not fit starts the next disk,
// and so does a central record or the end record; file data may be split at any byte. File
// data are compressed into a temporary file first and then copied onto the disks.
//
// Names: block n (from 1) is ZipName with the extension ".nnn"; the configuration file is
// ZipName with ".zfc" and holds the central directory and end record again, for readers that
// start from the first disk. Disk labels are "PKBACK# nnn".
#include <cstdio>
#include <filesystem>

#include "zip/zipexcept.h"
#include "zip/zipwriter.h"
#include "zip/zipwriterint.h"

namespace zip {

namespace fs = std::filesystem;

namespace {

// Labels exist only on the floppy drives A: and B:.
bool IsFloppy(const std::string& name) {
  return name.size() > 1 && name[1] == ':' &&
         (name[0] == 'A' || name[0] == 'a' || name[0] == 'B' || name[0] == 'b');
}

}  // namespace

std::string TZipWriter::BlockName(int n) const {
  return ChangeFileExt(zipName_, "." + Digits3(n));
}

int64_t TZipWriter::FreeSpaceOf(const std::string& path) const {
  if (FreeSpace) return FreeSpace(path);
  std::string dir = ExtractFilePath(path);
  if (dir.empty()) dir = ".";
  std::error_code ec;
  fs::space_info info = fs::space(dir, ec);
  return ec ? 0 : int64_t(info.available);
}

void TZipWriter::PrepareFirstDisk(TRun& run) {
  if (MultiZipInfo.SaveZipInfoOnFirstDisk) {
    MultiZipInfo.SaveOnFirstDisk +=
        int64_t(filesList_.size()) * (58 + (StorePaths() ? 25 : 0)) + end_.CommentLength + 2070;
  }
  if (GetMultiMode() == TMultiMode::mmSpan)
    run.capacity = FreeSpaceOf(zipName_) - MultiZipInfo.SaveOnFirstDisk;
  else
    run.capacity = MultiZipInfo.FirstBlockSize;
}

int64_t TZipWriter::RemainingSpace(TRun& run) {
  return run.capacity - run.out->Position();
}

void TZipWriter::NextDisk(TRun& run) {
  TMultiMode mode = GetMultiMode();
  if (mode == TMultiMode::mmNone) return;
  wri::CloseOutput(run.out);
  if (mode == TMultiMode::mmBlocks) {
    ++run.disk;
    run.outName = BlockName(run.disk + 1);
    run.capacity = MultiZipInfo.BlockSize;
  } else {
    LabelDisk(run);
    std::string name = run.outName;
    int64_t capacity = 0;
    // A disk without room would take a number and hold nothing, and the data meant for it
    // would be lost: the same disk is asked for again until one has room or the user cancels.
    while (capacity <= 0) {
      // Without a handler nobody can change the disk: writing on would overwrite this one.
      if (!OnGetNextDisk) name.clear();
      if (!name.empty()) OnGetNextDisk(this, run.disk + 2, name);
      if (name.empty()) {
        run.outName.clear();  // the full disk's file is complete: keep it
        throw EUserCanceled("User canceled Zip operation");
      }
      wri::RemoveFile(name);
      capacity = FreeSpaceOf(name);  // the new disk's own drive
    }
    ++run.disk;
    if (OnPrepareNextDisk) OnPrepareNextDisk(this, run.disk + 1);
    run.outName = name;
    run.capacity = capacity;
  }
  run.out = wri::CreateOutput(run.outName, FlushFilesOnClose);
  run.end.EntriesThisDisk = 0;
}

void TZipWriter::CopyToDisks(TRun& run, TZipHeaderInfo& rec) {
  int64_t size = rec.CompressedSize;
  if (OnStartSpanCopy) OnStartSpanCopy(this, rec.FileName(), size);
  if (RemainingSpace(run) <= 0) NextDisk(run);
  int64_t fileTotal = int64_t(rec.CompressedSize) + rec.UncompressedSize;
  int64_t fileDone = rec.UncompressedSize;
  run.totalBytes -= int64_t(rec.UncompressedSize) - int64_t(rec.CompressedSize);

  TZipFileStream in(run.dataTempName, kZipStreamBufferSize, false, fmOpenRead | fmShareDenyNone);
  std::vector<uint8_t> buf(wri::kSpanCopyChunk);
  int64_t left = size;
  while (left > 0) {
    int64_t piece = std::min(left, RemainingSpace(run));
    // A disk only comes with room; a piece of nothing would end the copy short of the data.
    if (piece <= 0) wri::ThrowNoRoom();
    while (piece > 0) {
      int64_t n = std::min<int64_t>(piece, int64_t(buf.size()));
      in.ReadBuffer(buf.data(), n);
      if (run.out->Write(buf.data(), n) != n) wri::ThrowNoRoom();
      piece -= n;
      left -= n;
      fileDone += n;
      run.bytesDone += n;
      if (OnFilePercentDone) OnFilePercentDone(this, PercentOf(fileTotal, fileDone));
      if (OnTotalPercentDone) OnTotalPercentDone(this, PercentOf64(run.bytesDone, run.totalBytes));
    }
    if (left > 0 || RemainingSpace(run) <= 0) NextDisk(run);
  }
}

void TZipWriter::LabelDisk(TRun& run) {
  if (!MultiZipInfo.WriteDiskLabels || !IsFloppy(zipName_)) return;
  std::string root = zipName_.substr(0, 2) + kPathDelim;
  SetDiskLabel(root, "");
  SetDiskLabel(root, "PKBACK# " + Digits3(run.disk + 1));
}

void TZipWriter::FinishBlocks(TRun& run) {
  if (run.disk == 0) {
    // One block only: an ordinary archive of the name asked for (replacing an older file).
    std::string block = BlockName(1);
    if (!MoveOrCopyFile(block, zipName_)) {
      run.outName = block;
      throw EFCreateError("Cannot create file \"" + zipName_ + "\".");
    }
  } else {
    zipName_ = BlockName(run.disk + 1);
  }
  run.outName.clear();
}

void TZipWriter::WriteConfigFile(TRun& run) {
  if (run.end.ThisDisk == 0) return;
  if (GetMultiMode() == TMultiMode::mmSpan) OpenDisk(1);
  std::string name = ChangeFileExt(zipName_, ".zfc");
  std::unique_ptr<TZipFileStream> f;
  try {
    f = wri::CreateOutput(name, FlushFilesOnClose);
  } catch (const EStreamError&) {
    AskUser("Unable to create Zip Configuration File to disk", "",
            TZipMessageKind::ConfigFileError);
    return;
  }
  try {
    for (TZipHeaderInfo* rec : *master_) rec->WriteCentral(*f);
    TEndCentral end;
    end.Assign(run.end);
    end.WriteEnd(*f);
    wri::CloseOutput(f);
  } catch (const Exception&) {
    f.reset();
    wri::RemoveFile(name);
    AskUser("Unable to save Zip Configuration File to disk", "", TZipMessageKind::ConfigFileError);
  }
}

}  // namespace zip
