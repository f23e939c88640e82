#include "zip/ziprecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "zip/stream.h"
#include "zip/ziputil.h"

namespace zip {

namespace {

constexpr uint16_t kUtf8NameFlag = 0x0800;

// Reads up to n bytes, going on while the stream keeps delivering.
size_t ReadSome(TStream& s, void* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    int64_t r = s.Read(static_cast<uint8_t*>(buf) + got, int64_t(n - got));
    if (r <= 0) break;
    got += size_t(r);
  }
  return got;
}

bool StartsWithSignature(const uint8_t* p, size_t n, uint32_t signature) {
  uint8_t sig[4];
  PutLE32(sig, signature);
  return std::memcmp(p, sig, std::min<size_t>(n, 4)) == 0;
}

std::string NameFromArchive(std::string raw, bool convert) {
  if (convert) raw = OemToAnsi(raw);
  ToUnixSlashes(raw);
  return raw;
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = uint8_t(a[i]), cb = uint8_t(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return int(ca) - int(cb);
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// --- TZipHeaderInfo -----------------------------------------------------------------------------

void TZipHeaderInfo::Clear() {
  VersionMadeBy = 20;
  VersionNeeded = 20;
  Flag = 0;
  CompressionMethod = 8;
  LastModFileTimeDate = 0;
  Crc32 = 0xFFFFFFFFu;
  CompressedSize = 0;
  UncompressedSize = 0;
  FileNameLength = 0;
  ExtraFieldLength = 0;
  LocalExtraFieldLength = 0;
  FileCommentLength = 0;
  DiskNumberStart = 0;
  InternalFileAttributes = 1;
  ExternalFileAttributes = 0x20;
  RelativeOffsetOfLocalHeader = 0;
  CentralPosition = 0;
  Selected = false;
  Marked = false;
  fileName_.clear();
  folder_.clear();
  comment_.reset();
}

void TZipHeaderInfo::Assign(const TZipHeaderInfo& s) {
  if (&s == this) return;
  bool oem = OEMFlag;
  *this = s;
  OEMFlag = oem;
  // A comment whose length is 0 is no comment, whatever text the source carried.
  if (FileCommentLength == 0) comment_.reset();
}

void TZipHeaderInfo::SetFromCentral(const uint8_t* r, std::string_view name) {
  VersionMadeBy = GetLE16(r + 4);
  VersionNeeded = GetLE16(r + 6);
  Flag = GetLE16(r + 8);
  CompressionMethod = GetLE16(r + 10);
  LastModFileTimeDate = FixDosDateTime(GetLE32(r + 12));
  Crc32 = GetLE32(r + 16);
  CompressedSize = GetLE32(r + 20);
  UncompressedSize = GetLE32(r + 24);
  ExtraFieldLength = GetLE16(r + 30);
  FileCommentLength = GetLE16(r + 32);
  DiskNumberStart = GetLE16(r + 34);
  InternalFileAttributes = GetLE16(r + 36);
  ExternalFileAttributes = GetLE32(r + 38);
  RelativeOffsetOfLocalHeader = GetLE32(r + 42);
  CentralPosition = 0;
  comment_.reset();
  Selected = Marked = false;
  SetPath(name);
}

void TZipHeaderInfo::SetFromLocal(const uint8_t* r, std::string_view name) {
  VersionMadeBy = 0;
  VersionNeeded = GetLE16(r + 4);
  Flag = GetLE16(r + 6);
  CompressionMethod = GetLE16(r + 8);
  LastModFileTimeDate = FixDosDateTime(GetLE32(r + 10));
  Crc32 = GetLE32(r + 14);
  CompressedSize = GetLE32(r + 18);
  UncompressedSize = GetLE32(r + 22);
  LocalExtraFieldLength = GetLE16(r + 28);
  FileCommentLength = 0;
  DiskNumberStart = 0;
  InternalFileAttributes = 0;
  ExternalFileAttributes = 0;
  RelativeOffsetOfLocalHeader = 0;
  CentralPosition = 0;
  comment_.reset();
  Selected = Marked = false;
  SetPath(name);
}

bool TZipHeaderInfo::ReadCentral(TStream& stream, const TNextDiskFn& nextDisk) {
  TStream* s = &stream;
  int64_t start = s->Position();
  uint8_t rec[kCentralRecordSize];
  size_t n = ReadSome(*s, rec, sizeof rec);
  // A record cut at the end of a disk goes on at the start of the next one.
  if (nextDisk && n < sizeof rec && StartsWithSignature(rec, n, kCentralSignature)) {
    s = &nextDisk();
    start = -1;
    n += ReadSome(*s, rec + n, sizeof rec - n);
  }
  auto fail = [&] {
    if (start >= 0) s->SetPosition(start);
    return false;
  };
  if (n < sizeof rec || GetLE32(rec) != kCentralSignature) return fail();
  std::string raw(GetLE16(rec + 28), '\0');
  if (!raw.empty() && ReadSome(*s, raw.data(), raw.size()) < raw.size()) return fail();
  uint16_t flag = GetLE16(rec + 8);
  bool convert = OEMFlag && (GetLE16(rec + 4) >> 8) == 0 && !(flag & kUtf8NameFlag);
  SetFromCentral(rec, NameFromArchive(std::move(raw), convert));
  CentralPosition = start >= 0 ? uint32_t(start) : 0;
  return true;
}

bool TZipHeaderInfo::ReadLocal(TStream& stream) {
  int64_t start = stream.Position();
  uint8_t rec[kLocalHeaderSize];
  if (ReadSome(stream, rec, sizeof rec) < sizeof rec || GetLE32(rec) != kLocalSignature) {
    stream.SetPosition(start);
    return false;
  }
  std::string raw(GetLE16(rec + kLocalNameLengthOffset), '\0');
  if (!raw.empty() && ReadSome(stream, raw.data(), raw.size()) < raw.size()) {
    stream.SetPosition(start);
    return false;
  }
  bool convert = OEMFlag && !(GetLE16(rec + 6) & kUtf8NameFlag);
  SetFromLocal(rec, NameFromArchive(std::move(raw), convert));
  RelativeOffsetOfLocalHeader = uint32_t(start);
  return true;
}

std::string TZipHeaderInfo::ArchiveName() const {
  std::string name = Path();
  ToUnixSlashes(name);
  if (OEMFlag && !(Flag & kUtf8NameFlag)) name = AnsiToOem(name);
  return name;
}

void TZipHeaderInfo::WriteLocal(TStream& stream) {
  RelativeOffsetOfLocalHeader = uint32_t(stream.Position());
  uint8_t r[kLocalHeaderSize];
  PutLE32(r, kLocalSignature);
  PutLE16(r + 4, VersionNeeded);
  PutLE16(r + 6, Flag);
  PutLE16(r + 8, CompressionMethod);
  PutLE32(r + 10, LastModFileTimeDate);
  PutLE32(r + 14, Crc32);
  PutLE32(r + 18, CompressedSize);
  PutLE32(r + 22, UncompressedSize);
  PutLE16(r + 26, FileNameLength);
  PutLE16(r + 28, LocalExtraFieldLength);
  stream.WriteBuffer(r, sizeof r);
  if (FileNameLength) {
    std::string name = ArchiveName();
    name.resize(FileNameLength, ' ');
    stream.WriteBuffer(name.data(), FileNameLength);
  }
}

void TZipHeaderInfo::WriteCentral(TStream& stream, std::string_view extra) {
  uint8_t r[kCentralRecordSize];
  PutLE32(r, kCentralSignature);
  PutLE16(r + 4, VersionMadeBy);
  PutLE16(r + 6, VersionNeeded);
  PutLE16(r + 8, Flag);
  PutLE16(r + 10, CompressionMethod);
  PutLE32(r + 12, LastModFileTimeDate);
  PutLE32(r + 16, Crc32);
  PutLE32(r + 20, CompressedSize);
  PutLE32(r + 24, UncompressedSize);
  PutLE16(r + 28, FileNameLength);
  PutLE16(r + 30, ExtraFieldLength);
  PutLE16(r + 32, FileCommentLength);
  PutLE16(r + 34, DiskNumberStart);
  PutLE16(r + 36, InternalFileAttributes);
  PutLE32(r + 38, ExternalFileAttributes);
  PutLE32(r + 42, RelativeOffsetOfLocalHeader);
  stream.WriteBuffer(r, sizeof r);
  if (FileNameLength) {
    std::string name = ArchiveName();
    name.resize(FileNameLength, ' ');
    stream.WriteBuffer(name.data(), FileNameLength);
  }
  if (!extra.empty()) stream.WriteBuffer(extra.data(), int64_t(extra.size()));
  if (FileCommentLength && comment_) {
    std::string c = *comment_;
    c.resize(FileCommentLength, ' ');
    stream.WriteBuffer(c.data(), FileCommentLength);
  }
}

void TZipHeaderInfo::WriteDataDescriptor(TStream& stream) const {
  uint8_t d[kDataDescriptorSize];
  PutLE32(d, kDescriptorSignature);
  PutLE32(d + 4, Crc32);
  PutLE32(d + 8, CompressedSize);
  PutLE32(d + 12, UncompressedSize);
  stream.WriteBuffer(d, sizeof d);
}

void TZipHeaderInfo::SetFilename(std::string_view name) {
  if (name != fileName_) fileName_ = name;
  FileNameLength = uint16_t(std::min<size_t>(folder_.size() + fileName_.size(), 0xFFFF));
}

void TZipHeaderInfo::SetFolder(std::string_view folder) {
  std::string f(folder);
  if (!f.empty() && f.back() != kPathDelim) f += kPathDelim;
  if (f != folder_) folder_ = std::move(f);
  FileNameLength = uint16_t(std::min<size_t>(folder_.size() + fileName_.size(), 0xFFFF));
}

void TZipHeaderInfo::SetPath(std::string_view path) {
  size_t cut = path.find_last_of(kPathDelim);
  size_t split = cut == std::string_view::npos ? 0 : cut + 1;
  folder_ = std::string(path.substr(0, split));
  fileName_ = std::string(path.substr(split));
  FileNameLength = uint16_t(std::min<size_t>(path.size(), 0xFFFF));
}

void TZipHeaderInfo::SetComment(std::optional<std::string> text) {
  if (text && text->size() > kMaxCommentLength) text->resize(kMaxCommentLength);
  FileCommentLength = text ? uint16_t(text->size()) : 0;
  comment_ = FileCommentLength ? std::move(text) : std::nullopt;
}

// --- TEndCentral --------------------------------------------------------------------------------

void TEndCentral::Clear() {
  Signature = kEndSignature;
  ThisDisk = StartDisk = EntriesThisDisk = TotalEntries = 0;
  CentralSize = CentralOffset = 0;
  CommentLength = 0;
  comment_.reset();
  CommentPosition = 0;
  CommentsChanged = false;
}

void TEndCentral::Assign(const TEndCentral& s) {
  if (&s == this) return;
  Signature = s.Signature;
  ThisDisk = s.ThisDisk;
  StartDisk = s.StartDisk;
  EntriesThisDisk = s.EntriesThisDisk;
  TotalEntries = s.TotalEntries;
  CentralSize = s.CentralSize;
  CentralOffset = s.CentralOffset;
  comment_ = s.comment_;
  CommentLength = comment_ ? uint16_t(comment_->size()) : 0;
  CommentPosition = s.CommentPosition;
}

void TEndCentral::Decode(const uint8_t* r) {
  Signature = GetLE32(r);
  ThisDisk = GetLE16(r + 4);
  StartDisk = GetLE16(r + 6);
  EntriesThisDisk = GetLE16(r + 8);
  TotalEntries = GetLE16(r + 10);
  CentralSize = GetLE32(r + 12);
  CentralOffset = GetLE32(r + 16);
  CommentLength = GetLE16(r + 20);
}

bool TEndCentral::FindEnd(TStream& stream) {
  int64_t size = stream.Size();
  if (size < int64_t(kEndRecordSize)) return size == 0;
  size_t n = size_t(std::min<int64_t>(kEndRecordSize + kMaxCommentLength, size));
  std::vector<uint8_t> buf(n);
  stream.Seek(size - int64_t(n), soBeginning);
  if (ReadSome(stream, buf.data(), n) < n) return false;
  for (size_t p = n - kEndRecordSize + 1; p-- > 0;) {
    if (buf[p] == 'P' && GetLE32(&buf[p]) == kEndSignature) {
      Decode(&buf[p]);
      comment_.reset();
      CommentPosition = uint32_t(size - int64_t(n) + int64_t(p) + kEndRecordSize);
      return true;
    }
  }
  return false;
}

void TEndCentral::WriteEnd(TStream& stream) {
  uint8_t r[kEndRecordSize];
  PutLE32(r, Signature);
  PutLE16(r + 4, ThisDisk);
  PutLE16(r + 6, StartDisk);
  PutLE16(r + 8, EntriesThisDisk);
  PutLE16(r + 10, TotalEntries);
  PutLE32(r + 12, CentralSize);
  PutLE32(r + 16, CentralOffset);
  PutLE16(r + 20, CommentLength);
  stream.WriteBuffer(r, sizeof r);
  if (CommentLength && comment_) {
    std::string c = *comment_;
    c.resize(CommentLength, ' ');
    stream.WriteBuffer(c.data(), CommentLength);
  }
}

void TEndCentral::SetComment(std::optional<std::string> text) {
  if (text && text->size() > kMaxCommentLength) text->resize(kMaxCommentLength);
  CommentLength = text ? uint16_t(text->size()) : 0;
  comment_ = CommentLength ? std::move(text) : std::nullopt;
}

// --- TSortedZip ---------------------------------------------------------------------------------

int TSortedZip::Compare(const TZipHeaderInfo& a, const TZipHeaderInfo& b) const {
  auto when = [](const TZipHeaderInfo& r) {
    TDateTime t = 0;
    if (!DosDateTimeToDateTime(r.LastModFileTimeDate, t)) t = 0;
    return t;
  };
  switch (SortMode) {
    case TZipSortMode::ByName:
      return CompareTextNoCase(a.Path(), b.Path());
    case TZipSortMode::ByFileName:
      return CompareTextNoCase(a.FileName(), b.FileName());
    case TZipSortMode::ByDirectoryName:
      return CompareTextNoCase(a.Folder(), b.Folder());
    case TZipSortMode::ByDate:
      return when(b) > when(a) ? 1 : -1;
    case TZipSortMode::ByCompressedSize:
      return b.CompressedSize > a.CompressedSize ? 1 : -1;
    case TZipSortMode::ByUnCompressedSize:
      return b.UncompressedSize > a.UncompressedSize ? 1 : -1;
    case TZipSortMode::ByRate:
      return PercentOf(b.UncompressedSize, b.CompressedSize) -
             PercentOf(a.UncompressedSize, a.CompressedSize);
    case TZipSortMode::ByNone:
      if (a.DiskNumberStart != b.DiskNumberStart)
        return int(a.DiskNumberStart) - int(b.DiskNumberStart);
      return a.RelativeOffsetOfLocalHeader > b.RelativeOffsetOfLocalHeader
                 ? 1
                 : (a.RelativeOffsetOfLocalHeader == b.RelativeOffsetOfLocalHeader ? 0 : -1);
  }
  return -1;
}

}  // namespace zip
