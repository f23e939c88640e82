// The reader's side of sets (numbered block files, removable disks) and of archives whose end
// record or directory cannot be used: the .zfc configuration file, the incomplete-archive
// rules and the rebuilding of the entry list from the local headers.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "zip/crc32.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"
#include "zip/zipstream.h"

namespace zip {

namespace {

constexpr int64_t kSfxScanStart = 14000;     // the program part of a self-extracting archive
constexpr int64_t kScanCancelEvery = 10240;  // bytes examined between cancel checks

bool HasDrive(const std::string& name) {
  return name.size() > 1 && name[1] == ':';
}

std::string UpperRoot(const std::string& name) {
  std::string root = LeftStr(name, 3);
  for (char& c : root)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return root;
}

// Standard C++ cannot tell removable media; drive letters do not occur on this platform.
bool DriveIsRemovable(const std::string& /*root*/) {
  return false;
}

bool IsRecordSignature(uint32_t sig) {
  return sig == kLocalSignature || sig == kCentralSignature || sig == kEndSignature ||
         sig == kZip64EndSignature || sig == kDescriptorSignature;
}

// The data descriptor of an entry whose local header left CRC and sizes to it (flag bit 3):
// the first place after the data start where a descriptor's compressed size equals its own
// distance from the data start. With its signature that is enough; without one the next
// record's signature (or the file end) must follow it. A stored, unencrypted entry must also
// have equal sizes and the CRC of its bytes. Every byte examined counts for cancel checks.
struct TFoundDescriptor {
  int64_t end = -1;  // file position after the descriptor; -1: none
  uint32_t crc = 0;
  uint64_t compressed = 0, uncompressed = 0;
};

TFoundDescriptor FindDescriptor(TStream& s, const TZipHeaderInfo& rec, int64_t dataStart,
                                const std::function<void(int64_t)>& examined) {
  const bool wide = rec.Zip64Local;
  const int64_t sizeBytes = wide ? 8 : 4;
  const int64_t plain = 4 + 2 * sizeBytes;  // CRC and two sizes
  const int64_t fileSize = s.Size();
  auto size = [&](const uint8_t* p) { return wide ? GetLE64(p) : uint64_t(GetLE32(p)); };
  auto fits = [&](int64_t at, uint32_t crc, uint64_t comp, uint64_t uncomp) {
    if (rec.CompressionMethod != 0 || rec.Encrypted()) return true;
    if (comp != uncomp) return false;
    uint32_t reg = 0xFFFFFFFFu;
    std::vector<uint8_t> chunk(65536);
    s.SetPosition(dataStart);
    for (int64_t left = at - dataStart; left > 0;) {
      const int64_t n = s.Read(chunk.data(), std::min<int64_t>(left, int64_t(chunk.size())));
      if (n <= 0) return false;
      reg = Crc32Update(reg, chunk.data(), size_t(n));
      left -= n;
    }
    return ~reg == crc;
  };
  constexpr int64_t kChunk = 65536, kOverlap = 32;
  std::vector<uint8_t> buf(size_t(kChunk + kOverlap));
  for (int64_t base = dataStart; base < fileSize; base += kChunk) {
    s.SetPosition(base);
    const int64_t n = s.Read(buf.data(), int64_t(buf.size()));
    if (n <= 0) break;
    const int64_t last = std::min<int64_t>(n, kChunk);
    for (int64_t i = 0; i < last; ++i) {
      const int64_t at = base + i;
      const uint64_t distance = uint64_t(at - dataStart);
      const uint8_t* p = buf.data() + i;
      const int64_t left = n - i;  // bytes of the buffer from here
      TFoundDescriptor d;
      if (left >= 4 + plain && GetLE32(p) == kDescriptorSignature && size(p + 8) == distance) {
        d.end = at + 4 + plain;
        d.crc = GetLE32(p + 4);
        d.compressed = distance;
        d.uncompressed = size(p + 8 + sizeBytes);
      } else if (left >= plain && size(p + 4) == distance &&
                 (at + plain == fileSize ||
                  (left >= plain + 4 && IsRecordSignature(GetLE32(p + plain))))) {
        d.end = at + plain;
        d.crc = GetLE32(p);
        d.compressed = distance;
        d.uncompressed = size(p + 4 + sizeBytes);
      }
      if (d.end >= 0 && fits(at, d.crc, d.compressed, d.uncompressed)) {
        examined(i);
        return d;
      }
      if (d.end >= 0) {  // the check read elsewhere: this chunk again from where it was
        s.SetPosition(base);
        s.Read(buf.data(), n);
      }
    }
    examined(last);
  }
  return {};
}

}  // namespace

TMultiMode TZipReader::DecideSetMode() const {
  if (!HasDrive(zipName_)) return TMultiMode::mmBlocks;
  return DriveIsRemovable(UpperRoot(zipName_)) ? TMultiMode::mmSpan : TMultiMode::mmBlocks;
}

TStream& TZipReader::OpenDisk(int n) {
  CloseArchiveFile();
  for (;;) {
    std::string fname = zipName_;
    if (OnGetNextDisk) OnGetNextDisk(this, n, fname);
    if (GetCheckDiskLabels() && !fname.empty() && !DiskLabelMatches(n)) continue;
    if (fname.empty()) throw EUserCanceled("User canceled loading new disk.");
    if (!FileExists(fname)) continue;
    zipStream_ = std::make_unique<TZipFileStream>(fname, kZipStreamBufferSize, FlushFilesOnClose,
                                                  fmOpenRead | fmShareDenyWrite);
    currentDisk_ = n - 1;
    zipName_ = fname;
    archiveDate_ = ModifiedStamp(fname);
    return *zipStream_;
  }
}

void TZipReader::DefaultGetNextDisk(TZipReader* /*Sender*/, int NextDisk, std::string& FName) {
  if (GetMultiMode() == TMultiMode::mmSpan) {
    if (!AskUser("Please insert disk " + std::to_string(NextDisk) + " of the multi-disk set.", "",
                 TZipMessageKind::InsertDisk))
      FName.clear();
    return;
  }
  FName = ChangeFileExt(FName, "." + Digits3(NextDisk));
  // Nothing changes between two askings for a block file, so a missing one is put to the
  // user, and without an answer the set is given up instead of being asked for forever.
  if (!FileExists(FName) &&
      !AskUser("Block file " + FName + " not found.", "", TZipMessageKind::MissingBlock))
    FName.clear();
}

bool TZipReader::DiskLabelMatches(int n) {
  if (GetMultiMode() != TMultiMode::mmSpan) return true;
  std::string root = HasDrive(zipName_) ? UpperRoot(zipName_) : ExtractFilePath(zipName_);
  std::string label = LeftStr(GetDiskLabel(root), 11);
  return RightStr(label, 3) == Digits3(n);
}

TStream& TZipReader::HandleMissingEnd(std::unique_ptr<TZipFileStream>& zfc) {
  std::string zfcName = ChangeFileExt(zipName_, ".zfc");
  if (FileExists(zfcName)) {
    zfc = std::make_unique<TZipFileStream>(zfcName, kZipStreamBufferSize, false,
                                           fmOpenRead | fmShareDenyNone);
    if (end_.FindEnd(*zfc) && end_.ThisDisk <= 999 && end_.StartDisk <= end_.ThisDisk) {
      SetMultiMode(end_.ThisDisk == 0 ? TMultiMode::mmNone : DecideSetMode());
      zfc->SetPosition(0);
      return *zfc;
    }
    zfc.reset();
    end_.Clear();
  }
  if (OnInCompleteZip) OnInCompleteZip(this, IncompleteZipMode);
  switch (IncompleteZipMode) {
    case TIncompleteZipMode::izAssumeNotAZip:
      throw ENotAZipFile();
    case TIncompleteZipMode::izAssumeMulti:
      throw EIncompleteZip();
    case TIncompleteZipMode::izAssumeBad:
      break;
  }
  if (!ScanLocalHeaders()) {
    ClearZip();
    throw EBadZipFile();
  }
  return ArchiveStream();
}

bool TZipReader::ScanLocalHeaders() {
  if (scanMode_) return false;
  scanMode_ = true;
  DropLists();
  TStream& s = ArchiveStream();

  std::string ext = RightStr(zipName_, 4);
  int64_t pos = CompareTextNoCase(ext, ".exe") == 0 ? kSfxScanStart : 0;
  // "P" "K" 3 4 and a version needed to extract whose high byte is below 10.
  std::vector<uint8_t> buf(65536);
  int64_t found = -1, examined = 0;
  while (found < 0) {
    s.SetPosition(pos);
    int64_t n = s.Read(buf.data(), int64_t(buf.size()));
    if (n < 6) return false;
    int64_t i = 0;
    for (; i + 6 <= n; ++i) {
      if (buf[i] == 'P' && buf[i + 1] == 'K' && buf[i + 2] == 3 && buf[i + 3] == 4 &&
          buf[i + 5] < 10) {
        found = pos + i;
        break;
      }
    }
    for (examined += i; examined >= kScanCancelEvery; examined -= kScanCancelEvery) CheckCancel();
    pos += n - 5;
  }

  master_ = std::make_unique<TSortedZip>(TDuplicates::dupError, true);
  s.SetPosition(found);
  uint64_t count = 0;
  auto countExamined = [&](int64_t n) {
    for (examined += n; examined >= kScanCancelEvery; examined -= kScanCancelEvery) CheckCancel();
  };
  for (;;) {
    auto rec = std::make_unique<TZipHeaderInfo>(OEMConvert);
    if (!rec->ReadLocal(s)) break;
    const int64_t dataStart = s.Position() + rec->LocalExtraFieldLength;
    int64_t next = dataStart + int64_t(rec->CompressedSize);
    if (rec->HasDataDescriptor()) {
      // CRC and sizes follow the data (a writer to a stream leaves zeros in the header):
      // an entry whose descriptor is not there cannot be read and ends the list.
      const TFoundDescriptor d = FindDescriptor(s, *rec, dataStart, countExamined);
      if (d.end < 0) break;
      rec->Crc32 = d.crc;
      rec->CompressedSize = d.compressed;
      rec->UncompressedSize = d.uncompressed;
      next = d.end;
    }
    master_->Add(rec.release());
    ++count;
    s.SetPosition(next);
  }
  end_.Clear();
  end_.CentralOffset = uint64_t(s.Position());
  end_.TotalEntries = count;
  end_.EntriesThisDisk = count;
  currentDisk_ = 0;
  numDisks_ = 1;
  return true;
}

}  // namespace zip
