#include "zip/ziprecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "zip/stream.h"
#include "zip/zipexcept.h"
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

// Calls f(tag, data) for each field of an extra field, up to the first that does not fit.
template <typename F>
void ForEachExtraField(std::string_view extra, F f) {
  auto p = reinterpret_cast<const uint8_t*>(extra.data());
  size_t at = 0;
  while (at + 4 <= extra.size()) {
    uint16_t tag = GetLE16(p + at), size = GetLE16(p + at + 2);
    if (at + 4 + size > extra.size()) break;
    f(tag, extra.substr(at, 4 + size));
    at += 4 + size;
  }
}

// The extra field after the name, read and the stream put back; empty on a short read.
std::string PeekExtra(TStream& s, uint16_t length) {
  std::string extra(length, '\0');
  int64_t back = s.Position();
  if (ReadSome(s, extra.data(), length) < length) extra.clear();
  s.SetPosition(back);
  return extra;
}

void RaiseVersion(uint16_t& version) {
  if ((version & 0xFF) < kZip64Version) version = uint16_t((version & 0xFF00) | kZip64Version);
}

// Well-formed UTF-8: lead bytes with their continuation bytes, no overlong two-byte forms.
bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = uint8_t(s[i]);
    const size_t n = c < 0x80 ? 1 : c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3
                                  : c >= 0xF0 && c < 0xF5  ? 4
                                                           : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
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
  Zip64Local = false;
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
  Zip64Local = false;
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
  Zip64Local = false;
  comment_.reset();
  Selected = Marked = false;
  SetPath(name);
}

bool TZipHeaderInfo::ApplyZip64(std::string_view extra, bool local) {
  bool wantUn = UncompressedSize == kMax32, wantComp = CompressedSize == kMax32;
  bool wantOffset = !local && RelativeOffsetOfLocalHeader == kMax32;
  bool wantDisk = !local && DiskNumberStart == kMax16;
  bool found = false;
  ForEachExtraField(extra, [&](uint16_t tag, std::string_view field) {
    if (tag != kZip64Tag || found) return;
    found = true;
    auto p = reinterpret_cast<const uint8_t*>(field.data()) + 4;
    size_t left = field.size() - 4;
    // Clears want once the value is taken. Values past 2^62 are no file's: refused, they
    // would overflow the arithmetic of positions.
    auto take = [&](bool& want, uint64_t& value) {
      if (!want || left < 8 || GetLE64(p) >> 62) return;
      value = GetLE64(p);
      p += 8;
      left -= 8;
      want = false;
    };
    if (local) {
      // Both sizes are there whenever the field is; a header with a marker in only one of
      // them still holds the other one second.
      if (left >= 16 && !(GetLE64(p) >> 62) && !(GetLE64(p + 8) >> 62)) {
        if (wantUn) UncompressedSize = GetLE64(p);
        if (wantComp) CompressedSize = GetLE64(p + 8);
        wantUn = wantComp = false;
        Zip64Local = true;
      }
      return;
    }
    take(wantUn, UncompressedSize);
    take(wantComp, CompressedSize);
    take(wantOffset, RelativeOffsetOfLocalHeader);
    if (wantDisk && left >= 4) {
      DiskNumberStart = uint16_t(std::min<uint64_t>(GetLE32(p), kMax16 - 1));
      wantDisk = false;
    }
  });
  return found && !wantUn && !wantComp && !wantOffset && !wantDisk;
}

std::string TZipHeaderInfo::CentralExtra(std::string_view others) const {
  uint8_t z[4 + 24];
  size_t n = 4;
  if (UncompressedSize >= kMax32) PutLE64(z + n, UncompressedSize), n += 8;
  if (CompressedSize >= kMax32) PutLE64(z + n, CompressedSize), n += 8;
  if (RelativeOffsetOfLocalHeader >= kMax32) PutLE64(z + n, RelativeOffsetOfLocalHeader), n += 8;
  std::string out;
  if (n > 4) {
    PutLE16(z, kZip64Tag);
    PutLE16(z + 2, uint16_t(n - 4));
    out.assign(reinterpret_cast<const char*>(z), n);
  }
  // A carried-over ZIP64 field holds the old offset; the one above replaces it.
  out += WithoutZip64(others);
  if (out.size() > 0xFFFF) out.resize(0xFFFF);
  return out;
}

std::string WithoutZip64(std::string_view extra) {
  std::string out;
  std::string_view rest = extra;
  ForEachExtraField(extra, [&](uint16_t tag, std::string_view field) {
    if (tag != kZip64Tag) out.append(field);
    rest = extra.substr(size_t(field.data() + field.size() - extra.data()));
  });
  out.append(rest);
  return out;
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
  // The record's length stays the archive's, whatever the name became in memory.
  FileNameLength = GetLE16(rec + 28);
  CentralPosition = start >= 0 ? uint64_t(start) : 0;
  bool markers = CompressedSize == kMax32 || UncompressedSize == kMax32 ||
                 RelativeOffsetOfLocalHeader == kMax32 || DiskNumberStart == kMax16;
  // A marker without its ZIP64 value leaves the entry unusable: the record counts as bad.
  if (markers && !ApplyZip64(PeekExtra(*s, ExtraFieldLength), false)) return fail();
  return true;
}

bool TZipHeaderInfo::OemName() const {
  return OEMFlag && (VersionMadeBy >> 8) == 0 && !(Flag & kUtf8NameFlag);
}

bool TZipHeaderInfo::IsStoredName(std::string raw) const {
  return NameFromArchive(std::move(raw), OemName()) == Path();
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
  FileNameLength = GetLE16(rec + kLocalNameLengthOffset);
  RelativeOffsetOfLocalHeader = uint64_t(start);
  if (LocalExtraFieldLength) {
    // The extra field is part of the record: a header cut inside it is no header.
    const std::string extra = PeekExtra(stream, LocalExtraFieldLength);
    if (extra.empty()) {
      stream.SetPosition(start);
      return false;
    }
    ApplyZip64(extra, true);
  }
  return true;
}

void TZipHeaderInfo::MarkUtf8Name() {
  if (OEMFlag || (Flag & kUtf8NameFlag)) return;
  const std::string name = Path();
  if (std::all_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x80; })) return;
  if (IsUtf8(name)) Flag |= kUtf8NameFlag;
}

std::string TZipHeaderInfo::ArchiveName() const {
  std::string name = Path();
  ToUnixSlashes(name);
  // The reading's rule backwards: only a DOS-made name without the UTF-8 flag is in the OEM
  // code page, so an entry carried over from a Unix-made archive keeps its bytes.
  if (OemName()) name = AnsiToOem(name);
  return name;
}

std::string TZipHeaderInfo::StoredName() const {
  std::string name = ArchiveName();
  if (name.size() > 0xFFFF) name.resize(0xFFFF);
  return name;
}

uint16_t TZipHeaderInfo::StoredNameLength() const {
  return uint16_t(std::min<size_t>(ArchiveName().size(), 0xFFFF));
}

void TZipHeaderInfo::WriteLocal(TStream& stream, std::string_view extra) {
  MarkUtf8Name();
  RelativeOffsetOfLocalHeader = uint64_t(stream.Position());
  uint8_t z[4 + 16];
  if (Zip64Local) {
    RaiseVersion(VersionNeeded);
    PutLE16(z, kZip64Tag);
    PutLE16(z + 2, 16);
    PutLE64(z + 4, UncompressedSize);
    PutLE64(z + 12, CompressedSize);
  }
  LocalExtraFieldLength = uint16_t((Zip64Local ? sizeof z : 0) + extra.size());
  // The length of the name as stored: an OEM name is shorter than the UTF-8 one in memory.
  const std::string name = StoredName();
  FileNameLength = uint16_t(name.size());
  uint8_t r[kLocalHeaderSize];
  PutLE32(r, kLocalSignature);
  PutLE16(r + 4, VersionNeeded);
  PutLE16(r + 6, Flag);
  PutLE16(r + 8, CompressionMethod);
  PutLE32(r + 10, LastModFileTimeDate);
  PutLE32(r + 14, Crc32);
  PutLE32(r + 18, Zip64Local ? uint32_t(kMax32) : uint32_t(CompressedSize));
  PutLE32(r + 22, Zip64Local ? uint32_t(kMax32) : uint32_t(UncompressedSize));
  PutLE16(r + 26, FileNameLength);
  PutLE16(r + 28, LocalExtraFieldLength);
  stream.WriteBuffer(r, sizeof r);
  if (FileNameLength) stream.WriteBuffer(name.data(), FileNameLength);
  if (Zip64Local) stream.WriteBuffer(z, sizeof z);
  if (!extra.empty()) stream.WriteBuffer(extra.data(), int64_t(extra.size()));
}

void TZipHeaderInfo::WriteCentral(TStream& stream, std::string_view others) {
  MarkUtf8Name();
  const std::string extra = CentralExtra(others);
  ExtraFieldLength = uint16_t(extra.size());
  if (NeedsZip64()) {
    RaiseVersion(VersionNeeded);
    RaiseVersion(VersionMadeBy);
  }
  const std::string name = StoredName();
  FileNameLength = uint16_t(name.size());
  uint8_t r[kCentralRecordSize];
  PutLE32(r, kCentralSignature);
  PutLE16(r + 4, VersionMadeBy);
  PutLE16(r + 6, VersionNeeded);
  PutLE16(r + 8, Flag);
  PutLE16(r + 10, CompressionMethod);
  PutLE32(r + 12, LastModFileTimeDate);
  PutLE32(r + 16, Crc32);
  PutLE32(r + 20, uint32_t(std::min(CompressedSize, kMax32)));
  PutLE32(r + 24, uint32_t(std::min(UncompressedSize, kMax32)));
  PutLE16(r + 28, FileNameLength);
  PutLE16(r + 30, ExtraFieldLength);
  PutLE16(r + 32, FileCommentLength);
  PutLE16(r + 34, DiskNumberStart);
  PutLE16(r + 36, InternalFileAttributes);
  PutLE32(r + 38, ExternalFileAttributes);
  PutLE32(r + 42, uint32_t(std::min(RelativeOffsetOfLocalHeader, kMax32)));
  stream.WriteBuffer(r, sizeof r);
  if (FileNameLength) stream.WriteBuffer(name.data(), FileNameLength);
  if (!extra.empty()) stream.WriteBuffer(extra.data(), int64_t(extra.size()));
  if (FileCommentLength && comment_) {
    std::string c = *comment_;
    c.resize(FileCommentLength, ' ');
    stream.WriteBuffer(c.data(), FileCommentLength);
  }
}

void TZipHeaderInfo::WriteDataDescriptor(TStream& stream) const {
  uint8_t d[24];
  PutLE32(d, kDescriptorSignature);
  PutLE32(d + 4, Crc32);
  if (Zip64Local) {
    PutLE64(d + 8, CompressedSize);
    PutLE64(d + 16, UncompressedSize);
  } else {
    PutLE32(d + 8, uint32_t(CompressedSize));
    PutLE32(d + 12, uint32_t(UncompressedSize));
  }
  stream.WriteBuffer(d, DescriptorSize());
}

void TZipHeaderInfo::SetFilename(std::string_view name) {
  if (name != fileName_) fileName_ = name;
  FileNameLength = StoredNameLength();
}

void TZipHeaderInfo::SetFolder(std::string_view folder) {
  std::string f(folder);
  if (!f.empty() && f.back() != kPathDelim) f += kPathDelim;
  if (f != folder_) folder_ = std::move(f);
  FileNameLength = StoredNameLength();
}

void TZipHeaderInfo::SetPath(std::string_view path) {
  size_t cut = path.find_last_of(kPathDelim);
  size_t split = cut == std::string_view::npos ? 0 : cut + 1;
  folder_ = std::string(path.substr(0, split));
  fileName_ = std::string(path.substr(split));
  FileNameLength = StoredNameLength();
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
  const bool changed = CommentsChanged;
  *this = s;
  CommentsChanged = changed;
  CommentLength = comment_ ? uint16_t(comment_->size()) : 0;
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
      CommentPosition = uint64_t(size - int64_t(n) + int64_t(p) + kEndRecordSize);
      return true;
    }
  }
  return false;
}

void TEndCentral::ReadZip64(TStream& stream) {
  if (EndPosition() < kZip64LocatorSize) return;
  uint8_t loc[kZip64LocatorSize];
  stream.SetPosition(int64_t(EndPosition() - kZip64LocatorSize));
  if (ReadSome(stream, loc, sizeof loc) < sizeof loc || GetLE32(loc) != kZip64LocatorSignature)
    return;
  uint64_t at = GetLE64(loc + 8);
  uint8_t r[kZip64EndSize];
  // The record lies before the locator, in this file when the set is one file. A locator
  // that leads nowhere is damage when the end record needs it (a marker in a field), else
  // the tail of a comment or name that only looks like one.
  bool markers = EntriesThisDisk == kMax16 || TotalEntries == kMax16 || CentralSize == kMax32 ||
                 CentralOffset == kMax32 || ThisDisk == kMax16 || StartDisk == kMax16;
  bool there = GetLE32(loc + 4) == ThisDisk &&
               at <= EndPosition() - kZip64LocatorSize - kZip64EndSize;
  if (there) {
    stream.SetPosition(int64_t(at));
    there = ReadSome(stream, r, sizeof r) == sizeof r && GetLE32(r) == kZip64EndSignature;
  }
  if (!there) {
    if (markers) throw EBadZipFile();
    return;
  }
  ThisDisk = uint16_t(std::min<uint32_t>(GetLE32(r + 16), kMax16));
  StartDisk = uint16_t(std::min<uint32_t>(GetLE32(r + 20), kMax16));
  EntriesThisDisk = GetLE64(r + 24);
  TotalEntries = GetLE64(r + 32);
  CentralSize = GetLE64(r + 40);
  CentralOffset = GetLE64(r + 48);
}

void TEndCentral::WriteEnd(TStream& stream) {
  WriteEnd(stream, uint64_t(stream.Position()));
}

void TEndCentral::WriteEnd(TStream& stream, uint64_t at) {
  if (NeedsZip64()) {
    uint8_t z[kZip64EndSize + kZip64LocatorSize];
    PutLE32(z, kZip64EndSignature);
    PutLE64(z + 4, kZip64EndSize - 12);
    PutLE16(z + 12, kZip64Version);
    PutLE16(z + 14, kZip64Version);
    PutLE32(z + 16, ThisDisk);
    PutLE32(z + 20, StartDisk);
    PutLE64(z + 24, EntriesThisDisk);
    PutLE64(z + 32, TotalEntries);
    PutLE64(z + 40, CentralSize);
    PutLE64(z + 48, CentralOffset);
    uint8_t* l = z + kZip64EndSize;
    PutLE32(l, kZip64LocatorSignature);
    PutLE32(l + 4, ThisDisk);
    PutLE64(l + 8, at);
    PutLE32(l + 16, uint32_t(ThisDisk) + 1);
    stream.WriteBuffer(z, sizeof z);
  }
  uint8_t r[kEndRecordSize];
  PutLE32(r, Signature);
  PutLE16(r + 4, ThisDisk);
  PutLE16(r + 6, StartDisk);
  PutLE16(r + 8, uint16_t(std::min(EntriesThisDisk, kMax16)));
  PutLE16(r + 10, uint16_t(std::min(TotalEntries, kMax16)));
  PutLE32(r + 12, uint32_t(std::min(CentralSize, kMax32)));
  PutLE32(r + 16, uint32_t(std::min(CentralOffset, kMax32)));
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
