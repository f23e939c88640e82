// The three records of a zip archive (PKWARE APPNOTE) as the engine reads and writes them, and
// the in-memory classes that carry them: TZipHeaderInfo (one entry), TEndCentral (the end
// record) and TSortedZip (an ordered list of entries). All values are little-endian.
//
// Local file header, 30 bytes, then the name and the local extra field:
//   off  len  field
//    0    4   signature 0x04034B50 ("PK" 3 4)
//    4    2   version needed to extract
//    6    2   general purpose bit flag
//    8    2   compression method
//   10    4   last mod file time/date (low word DOS time, high word DOS date)
//   14    4   crc-32
//   18    4   compressed size (counts the 12-byte encryption header of an encrypted entry)
//   22    4   uncompressed size
//   26    2   file name length
//   28    2   extra field length (local)
//   30    n   file name; then the extra field, never interpreted
// An encrypted entry's data start with the 12-byte encryption header. With flag bit 3 a data
// descriptor follows the data; the reader takes CRC and sizes from the directory, and from the
// descriptor only when it rebuilds a damaged archive from the local headers (the signature may
// be missing; with a ZIP64 local field both sizes take 8 bytes). The writer writes it (16
// bytes) for every entry whose flag has bit 3:
//    0    4   signature 0x08074B50 ("PK" 7 8)
//    4    4   crc-32
//    8    4   compressed size
//   12    4   uncompressed size
//
// Central directory record, 46 bytes, then name, extra field and comment:
//    0    4   signature 0x02014B50 ("PK" 1 2)
//    4    2   version made by (low byte version x 10, high byte host system, 0 = MS-DOS)
//    6    2   version needed to extract
//    8    2   general purpose bit flag
//   10    2   compression method
//   12    4   last mod file time/date
//   16    4   crc-32
//   20    4   compressed size
//   24    4   uncompressed size
//   28    2   file name length
//   30    2   extra field length
//   32    2   file comment length
//   34    2   disk number start (disk or block of the local header, from 0)
//   36    2   internal file attributes (bit 0 text)
//   38    4   external file attributes (DOS attribute bits in the low byte)
//   42    4   relative offset of local header (within the file of its disk)
//   46    n   file name, then m bytes extra field, then k bytes comment
//
// End of central directory record, 22 bytes, then the comment:
//    0    4   signature 0x06054B50 ("PK" 5 6)
//    4    2   number of this disk (from 0; a set has this + 1 disks)
//    6    2   disk with the start of the central directory
//    8    2   entries in the central directory on this disk
//   10    2   total entries in the central directory
//   12    4   size of the central directory
//   16    4   offset of start of central directory (within the file of its start disk)
//   20    2   comment length
//   22    k   comment
//
// ZIP64, for what passes the fields above (65,535 entries, 4 GiB of data or offset): a field
// holding its largest value (0xFFFF, 0xFFFFFFFF) is read from the ZIP64 records instead.
//
// ZIP64 extended information extra field (tag 0x0001), in a central record holding only the
// values whose field is 0xFFFFFFFF (0xFFFF for the disk), in this order; in a local header
// always both sizes:
//    0    2   tag 0x0001
//    2    2   size of the data that follow
//    4    8   uncompressed size
//   12    8   compressed size
//   20    8   relative offset of local header
//   28    4   disk number start
// With the sizes in the extra field, a data descriptor carries them in 8 bytes each (24 bytes).
//
// ZIP64 end of central directory record, 56 bytes, written just before the locator:
//    0    4   signature 0x06064B50 ("PK" 6 6)
//    4    8   size of the rest of the record (44)
//   12    2   version made by
//   14    2   version needed to extract (45)
//   16    4   number of this disk
//   20    4   disk with the start of the central directory
//   24    8   entries in the central directory on this disk
//   32    8   total entries in the central directory
//   40    8   size of the central directory
//   48    8   offset of start of central directory
//
// ZIP64 end of central directory locator, 20 bytes, just before the end record:
//    0    4   signature 0x07064B50 ("PK" 6 7)
//    4    4   disk with the ZIP64 end record
//    8    8   offset of the ZIP64 end record
//   16    4   total number of disks
//
// Flag bits: 0 encrypted; 1 and 2 steer method 6; 3 data descriptor (also selects the
// password check byte); 11 name in UTF-8. Methods: 0 stored, 1 shrunk, 2-5 reduced,
// 6 imploded, 7 tokenized, 8 deflated.
//
// Names in memory use the platform delimiter "/" (a "\" stored by DOS programs is read as
// "/") and the platform's UTF-8; with the OEM flag set they are CP850 in the archive. A
// central record's name is converted only when written by an MS-DOS host, a local header's
// always; a name flagged UTF-8 (bit 11) never. Comments are never converted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zip/objlist.h"

namespace zip {

class TStream;

constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kDescriptorSignature = 0x08074B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;
constexpr uint32_t kZip64EndSize = 56;
constexpr uint32_t kZip64LocatorSize = 20;
constexpr uint16_t kZip64Tag = 0x0001;
constexpr uint16_t kZip64Version = 45;
// Values from which a 32-bit (16-bit) field holds its marker and the value goes to ZIP64.
constexpr uint64_t kMax32 = 0xFFFFFFFFu;
constexpr uint64_t kMax16 = 0xFFFFu;
constexpr uint32_t kLocalHeaderSize = 30;
constexpr uint32_t kCentralRecordSize = 46;
constexpr uint32_t kEndRecordSize = 22;
constexpr uint32_t kDataDescriptorSize = 16;
constexpr uint32_t kMaxCommentLength = 65535;

// Field offsets the reader and writer take single values from.
constexpr uint32_t kLocalNameLengthOffset = 26;
constexpr uint32_t kLocalExtraLengthOffset = 28;

inline uint16_t GetLE16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline uint64_t GetLE64(const uint8_t* p) {
  return uint64_t(GetLE32(p)) | uint64_t(GetLE32(p + 4)) << 32;
}
inline void PutLE64(uint8_t* p, uint64_t v) {
  PutLE32(p, uint32_t(v));
  PutLE32(p + 4, uint32_t(v >> 32));
}

// Swaps the stream of the current disk for that of the next one and returns it; raises when
// the disk cannot be had (EUserCanceled).
using TNextDiskFn = std::function<TStream&()>;

class TZipHeaderInfo {
 public:
  TZipHeaderInfo() { Clear(); }
  explicit TZipHeaderInfo(bool oemFlag) : TZipHeaderInfo() { OEMFlag = oemFlag; }

  // Every field as a new record holds it; the comment is dropped.
  void Clear();
  // Copies every field but the OEM flag.
  void Assign(const TZipHeaderInfo& source);

  // From a record in memory and its already converted name; see the .cpp for what is kept.
  void SetFromCentral(const uint8_t* record46, std::string_view name);
  void SetFromLocal(const uint8_t* record30, std::string_view name);

  // Read one record at the stream's position. False (stream back where it was) on a short
  // read or a wrong signature; device errors of the stream pass through. ReadCentral leaves
  // the stream after the name; the caller skips extra field and comment. nextDisk, when
  // given, completes a record cut at the end of a disk; the stream then in use is the one
  // nextDisk returned.
  bool ReadCentral(TStream& stream, const TNextDiskFn& nextDisk = {});
  bool ReadLocal(TStream& stream);
  // Write one record at the stream's position; WriteLocal sets the relative offset to it.
  // WriteLocal writes the ZIP64 extra field when Zip64Local is set and none other; extra is
  // the local extra field of a carried-over entry, written as it is (LocalExtraFieldLength
  // must be its size). WriteCentral writes the ZIP64 extra field the values need before the
  // other extra fields given (any ZIP64 field among them is dropped) and sets
  // ExtraFieldLength.
  void WriteLocal(TStream& stream, std::string_view extra = {});
  void WriteCentral(TStream& stream, std::string_view extra = {});
  // The data descriptor that follows the data of an entry with flag bit 3.
  void WriteDataDescriptor(TStream& stream) const;
  // Takes the values whose fields hold the marker from the ZIP64 field of an extra field;
  // false when one of them is missing there.
  bool ApplyZip64(std::string_view extra, bool local);
  // The central extra field WriteCentral writes for these values and the other fields given.
  std::string CentralExtra(std::string_view others) const;
  bool NeedsZip64() const {
    return CompressedSize >= kMax32 || UncompressedSize >= kMax32 ||
           RelativeOffsetOfLocalHeader >= kMax32;
  }

  // The name as stored in the archive: "/" delimiters, CP850 when the OEM flag is set.
  std::string ArchiveName() const;
  // Whether a name read raw from the archive (a local header's) is this central record's,
  // read as the central name was.
  bool IsStoredName(std::string raw) const;

  uint32_t LocalSize() const { return kLocalHeaderSize + FileNameLength + LocalExtraFieldLength; }
  // Bytes of the data descriptor this entry has after its data.
  uint32_t DescriptorSize() const {
    return !HasDataDescriptor() ? 0 : Zip64Local ? 24 : kDataDescriptorSize;
  }
  uint32_t CentralSize() const {
    return kCentralRecordSize + FileNameLength + ExtraFieldLength + FileCommentLength;
  }
  bool Encrypted() const { return Flag & 1; }
  bool HasDataDescriptor() const { return Flag & 8; }
  bool HasComment() const { return FileCommentLength != 0; }
  bool IsFolder() const { return fileName_.empty(); }

  const std::string& FileName() const { return fileName_; }
  const std::string& Folder() const { return folder_; }
  // Folder followed by file name.
  std::string Path() const { return folder_ + fileName_; }
  // Both keep the file name length equal to the length of folder plus name as stored (in the
  // OEM code page for a DOS-made name: fewer bytes than in memory); SetFolder adds the
  // delimiter to a non-empty folder that lacks it.
  void SetFilename(std::string_view name);
  void SetFolder(std::string_view folder);
  // Splits a path at its last delimiter into folder and file name.
  void SetPath(std::string_view path);
  // A name kept as it is (no OEM conversion) that holds UTF-8 beyond ASCII is flagged so
  // (general purpose bit 11): without the flag every reader takes it for the DOS code page.
  void MarkUtf8Name();

  // The comment text when it is in memory (it may have a length yet not be read).
  const std::optional<std::string>& Comment() const { return comment_; }
  // nullopt: no comment, length 0.
  void SetComment(std::optional<std::string> text);
  // Stores text read from the archive without touching the length.
  void SetCommentText(std::string text) { comment_ = std::move(text); }

  uint16_t VersionMadeBy;
  uint16_t VersionNeeded;
  uint16_t Flag;
  uint16_t CompressionMethod;
  uint32_t LastModFileTimeDate;
  uint32_t Crc32;
  uint64_t CompressedSize;
  uint64_t UncompressedSize;
  uint16_t FileNameLength;
  uint16_t ExtraFieldLength;
  uint16_t LocalExtraFieldLength;
  uint16_t FileCommentLength;
  uint16_t DiskNumberStart;
  uint16_t InternalFileAttributes;
  uint32_t ExternalFileAttributes;
  uint64_t RelativeOffsetOfLocalHeader;
  uint64_t CentralPosition;  // where the central record began in the file it was read from
  bool Zip64Local;           // the local header has the ZIP64 field (sizes in it)
  bool Selected;             // chosen by the running extraction
  bool Marked;               // the mark of SetSelected
  bool OEMFlag = false;

 private:
  // ArchiveName cut to what a record can hold, and its length.
  std::string StoredName() const;
  uint16_t StoredNameLength() const;
  // Whether the stored name is in the OEM code page: a DOS-made name without the UTF-8 flag.
  bool OemName() const;
  std::string fileName_;
  std::string folder_;
  std::optional<std::string> comment_;
};

class TEndCentral {
 public:
  TEndCentral() { Clear(); }
  void Clear();
  // Copies the fields from the signature to the directory offset, the comment (its length
  // from the text) and the comment position; not the comments-changed flag.
  void Assign(const TEndCentral& source);

  // Searches the last 65,557 bytes of the stream for the end record nearest the end that
  // leaves room for its 22 fixed bytes. An empty stream is an archive without entries.
  bool FindEnd(TStream& stream);
  // Decodes 22 bytes that begin with the signature.
  void Decode(const uint8_t* record22);
  // After FindEnd: when a ZIP64 locator precedes the end record, takes the values of the
  // ZIP64 end record it points to (in the same stream). Raises EBadZipFile when the locator
  // points to no ZIP64 end record and a field of the end record holds its marker.
  void ReadZip64(TStream& stream);
  // Writes the ZIP64 end record and locator first when NeedsZip64; at is the position the
  // first byte written takes in the archive file (the stream may be a buffer).
  void WriteEnd(TStream& stream, uint64_t at);
  void WriteEnd(TStream& stream);
  bool NeedsZip64() const {
    return TotalEntries >= kMax16 || EntriesThisDisk >= kMax16 || CentralSize >= kMax32 ||
           CentralOffset >= kMax32;
  }
  // Where the end record began (FindEnd).
  uint64_t EndPosition() const { return CommentPosition - kEndRecordSize; }

  uint32_t EndSize() const {
    return kEndRecordSize + CommentLength + (NeedsZip64() ? kZip64EndSize + kZip64LocatorSize : 0);
  }
  bool HasComment() const { return CommentLength != 0; }
  const std::optional<std::string>& Comment() const { return comment_; }
  void SetComment(std::optional<std::string> text);
  void SetCommentText(std::string text) { comment_ = std::move(text); }

  uint32_t Signature;
  uint16_t ThisDisk;
  uint16_t StartDisk;
  uint64_t EntriesThisDisk;
  uint64_t TotalEntries;
  uint64_t CentralSize;
  uint64_t CentralOffset;
  uint16_t CommentLength;
  uint64_t CommentPosition;  // record position + 22 in the file it was found in
  bool CommentsChanged;      // a comment or folder changed in memory since reading

 private:
  std::optional<std::string> comment_;
};

enum class TZipSortMode {
  ByName,
  ByFileName,
  ByDirectoryName,
  ByDate,
  ByCompressedSize,
  ByUnCompressedSize,
  ByRate,
  ByNone
};

// Ordered entries. ByNone is physical order (disk, then offset): the master list refuses two
// records at one place. ByDate and the size modes never compare equal (newest or largest
// first).
class TSortedZip : public TSortedObjectList<TZipHeaderInfo> {
 public:
  TSortedZip(TDuplicates duplicates, bool ownsObjects = true,
             TZipSortMode mode = TZipSortMode::ByNone)
      : TSortedObjectList(duplicates, ownsObjects), SortMode(mode) {}
  int Compare(const TZipHeaderInfo& a, const TZipHeaderInfo& b) const override;

  TZipSortMode SortMode;
};

// An extra field without its ZIP64 field; bytes that form no whole field stay.
std::string WithoutZip64(std::string_view extra);

// Text comparison without regard to ASCII case, as the name orders use.
int CompareTextNoCase(std::string_view a, std::string_view b);

}  // namespace zip
