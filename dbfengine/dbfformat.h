// DBF table file: header, field descriptors, dialects, type letters and extended types.
// Integers little-endian. Offsets from the start of the file / descriptor.
//
// File layout
//   0          header, 32 bytes
//   32         level 7 (xBaseV, xBaseVII) only: 36 bytes, language driver name (32) + reserved (4)
//   32 | 68    field descriptors, 32 bytes each (48 for level 7), record order
//   ...        terminator: a slot whose first byte is 0x0D
//   ...        created files: one 0x1A counted by the header length; Visual FoxPro: then 263
//              zero bytes (database backlink)
//   hdrlen     records, reclen bytes each (byte 0: ' ' live, '*' deleted)
//   end        0x1A end-of-file mark
//
// Header (32 bytes)
//   off size
//   0   1   version byte (dialect and memo format, VersionInfo)
//   1   1   year of last update minus 1900 (2026 -> 126)
//   2   1   month 1..12
//   3   1   day 1..31
//   4   4   record count (informational; the count is (file size - hdrlen) / reclen)
//   8   2   header length: offset of the first record
//   10  2   record length including the deletion flag
//   12  16  reserved, zeros
//   28  1   table flags: 0x01 structural index, 0x02 memo file, 0x04 in a database
//   29  1   code page mark, written 0
//   30  2   reserved, zeros
//
// Field descriptor, 32 bytes
//   0   11  name, zero-padded; at most 10 characters written, byte 10 always 0
//   11  1   type letter
//   12  1   extended type (TXdDBFType ordinal for E; 0 new / 59 copied for other letters)
//   13  3   zeros
//   16  1   length        } C, 0 and E 26..29: bytes 16-17 are one 16-bit length
//   17  1   decimal count }
//   18  1   field flags: 0x01 system, 0x02 can store null, 0x04 binary, 0x08 autoincrement
//   19  4   next autoincrement value (1 at creation)
//   23  1   autoincrement step (1 at creation)
//   24  8   zeros
//
// Field descriptor, 48 bytes (level 7)
//   0   32  name, zero-padded; at most 31 characters written
//   32  1   type letter
//   33  1   length        } 16-bit length for the same types as above
//   34  1   decimal count }
//   35  1   extended type
//   36  1   zero
//   37  1   field flags
//   38  4   zeros
//   42  4   next autoincrement value (step always 1)
//   46  2   zeros
#pragma once

#include <QDate>
#include <cstdint>
#include <string>
#include <vector>

class QString;

namespace dbfengine {

class TProxyStream;

// Dialects; the order matters (checks such as "at least xFoxPro").
enum class xBaseVersion : uint8_t {
  xUnknown = 0,
  xClipper = 1,
  xBaseIII = 2,
  xBaseIV = 3,
  xBaseV = 4,
  xBaseVII = 5,
  xFoxPro = 6,
  xVisualFoxPro = 7,
};

// Extended field types of letter E (descriptor byte 12 / 35). _N: leading flag byte (blank
// null, 0x01 value). _NB: top bit of the last stored byte is the not-null flag.
enum class TXdDBFType : uint8_t {
  dbftS1 = 0,
  dbftS1_N,
  dbftU1,
  dbftU1_N,
  dbftS2,
  dbftS2_N,
  dbftU2,
  dbftU2_N,
  dbftS4 = 8,
  dbftS4_N,
  dbftU4,
  dbftU4_N,
  dbftS8,
  dbftS8_N,
  dbftR4,
  dbftR4_N,
  dbftR6 = 16,
  dbftR6_N,
  dbftR8,
  dbftR8_N,
  dbftR10,
  dbftR10_N,
  dbftD1,
  dbftD1_N,
  dbftD2 = 24,
  dbftD2_N,
  dbftString,
  dbftString_N,
  dbftFixedChar,
  dbftWideString,
  dbftCurrency = 30,
  dbftCurrency_N,
  dbftClob,
  dbftBlob,
  dbftGraphic,
  dbftFmtMemo,
  dbftBCD,
  dbftDate = 37,
  dbftDate_N,
  dbftTime,
  dbftTime_N,
  dbftD3,
  dbftD3_N,
  dbftU1_NB = 43,
  dbftU2_NB,
  dbftU4_NB,
  dbftR4_NB,
  dbftR6_NB,
  dbftR8_NB,
  dbftD1_NB,
  dbftD2_NB,
  dbftCurrency_NB = 51,
  dbftDate_NB,
  dbftTime_NB,
  dbftD3_NB,
  dbftClob_NB,
  dbftBlob_NB,
  dbftGraphic_NB,
  dbftFmtMemo_NB,
  dbftUndefined = 59,
  dbftDBFDataSet,
  dbftDBFDataSet_NB,
  dbftBytes = 62,
  dbftVarBytes,
  dbftTypedBinary,
  dbftADT,
  dbftArray,
  dbftReference,
  dbftVariant,
  dbftInterface,
  dbftIDispatch,
  dbftGuid = 71,
};

inline constexpr int kDbfHeaderSize = 32;
inline constexpr int kLevel7ExtensionSize = 36;
inline constexpr int kVfpBacklinkSize = 263;
inline constexpr uint8_t kDescriptorTerminator = 0x0D;
inline constexpr uint8_t kEofMark = 0x1A;
inline constexpr char kLiveFlag = ' ';
inline constexpr char kDeletedFlag = '*';

bool IsLevel7(xBaseVersion v);           // xBaseV, xBaseVII
int DescriptorSize(xBaseVersion v);      // 48 for level 7, else 32
int DescriptorStart(xBaseVersion v);     // 68 for level 7, else 32
int MaxFieldNameLength(xBaseVersion v);  // 31 for level 7, else 10

struct TDbfHeader {
  uint8_t version = 0x03;
  uint8_t year = 0;  // years since 1900
  uint8_t month = 1;
  uint8_t day = 1;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint8_t tableFlags = 0;
  uint8_t codePage = 0;

  static TDbfHeader Decode(const uint8_t in[kDbfHeaderSize]);
  void Encode(uint8_t out[kDbfHeaderSize]) const;  // reserved bytes written as zeros
  void SetLastUpdate(const QDate& date);           // year byte = year - 1900
  QDate LastUpdate() const;                        // invalid when the bytes form no date
};

// What a version byte means when a table is opened.
struct TDbfVersionInfo {
  bool known = false;  // false: "is not DBF file"
  xBaseVersion dialect = xBaseVersion::xUnknown;
  bool hasMemo = false;                              // a memo file is opened
  xBaseVersion memoFormat = xBaseVersion::xUnknown;  // layout of that memo file
};
// tableFlags decides the memo of Visual FoxPro (bit 0x02).
TDbfVersionInfo VersionInfo(uint8_t versionByte, uint8_t tableFlags);
// Version byte written by creation; hasMemoField: a field keeps its contents in the memo file
// (Visual FoxPro keeps 0x30 and sets table-flag bit 0x02 instead).
uint8_t CreationVersionByte(xBaseVersion dialect, bool hasMemoField);

// One descriptor in neutral form, for either size.
struct TDbfFieldDescriptor {
  std::string name;  // raw bytes up to the first zero (table code page), at most 11 / 32
  char type = 'C';
  uint8_t length = 0;
  uint8_t decimals = 0;
  uint8_t extendedType = 0;  // raw byte: TXdDBFType ordinal for E
  uint8_t fieldFlags = 0;
  uint32_t nextAutoIncrement = 0;
  uint8_t autoIncrementStep = 0;  // 48-byte descriptors: always 1 on decode

  uint16_t Length16() const { return static_cast<uint16_t>(length | (decimals << 8)); }
  void SetLength16(uint16_t len) {
    length = static_cast<uint8_t>(len & 0xFF);
    decimals = static_cast<uint8_t>(len >> 8);
  }
  TXdDBFType ExtendedType() const { return static_cast<TXdDBFType>(extendedType); }

  // size is 32 or 48; in holds size bytes.
  static TDbfFieldDescriptor Decode(const uint8_t* in, int size);
  // Writes size bytes; the name is cut to 10 / 31 bytes.
  void Encode(uint8_t* out, int size) const;
};

// Trimmed of blanks, letters a..z upper-cased, other bytes unchanged.
std::string NormaliseFieldName(const std::string& raw);

// Types whose length is the 16-bit value over the length and decimal bytes: C, 0, E 26..29.
bool HasLength16(char letter, TXdDBFType ext);

// Width of an extended type in the record, or -1 for the unsupported ones (59, 62..71).
// len is the definition's length; memoFormat decides the width of memo references.
int ExtendedTypeWidth(TXdDBFType ext, int len, xBaseVersion memoFormat);
// Width of a field in the record from its letter, or -1 for an unknown letter / extended type.
// len is the 16-bit length for C and 0, the length byte otherwise.
int FieldWidth(char letter, TXdDBFType ext, int len, xBaseVersion dialect, xBaseVersion memoFormat);
// The contents live in the memo file (creation rule).
bool FieldLivesInMemo(char letter, TXdDBFType ext, xBaseVersion dialect);

// Dialect check of a letter when a table is opened: empty when allowed, else the message.
std::string CheckOpenTypeLetter(char letter, xBaseVersion dialect);
// The same when a table is created (the rules differ from opening).
std::string CheckCreateTypeLetter(char letter, xBaseVersion dialect);
// Length and decimal bytes written by creation; throws EXdDbfError "Field_type incarect!" for
// an unknown letter.
void CreationLengthBytes(char letter, TXdDBFType ext, int len, int dec, xBaseVersion dialect,
                         uint8_t& lengthByte, uint8_t& decimalsByte);

// One field as found in a file.
struct TDbfFieldLayout {
  TDbfFieldDescriptor descriptor;
  int recordOffset = 0;                 // offset in the record (deletion flag is 0)
  int width = 0;                        // bytes in the record; 0 for an unknown letter
  int64_t descriptorOffset = 0;         // file offset of the descriptor
  std::vector<TDbfFieldLayout> nested;  // fields of a nested-table field (E 60, 61)
};

// Everything opening needs from the bytes before the first record.
struct TDbfStructure {
  TDbfHeader header;
  TDbfVersionInfo version;
  std::vector<TDbfFieldLayout> fields;
  int64_t fileSize = 0;
  // Computed from the file size; past the header's count only as far as the last record
  // written (RecordsHeld).
  uint32_t recordCount = 0;
  // Records the header counts beyond those the file holds (a cut file), else 0.
  uint32_t missingRecords = 0;
};

// Reads and checks the header and descriptors through an open proxy (position afterwards
// unspecified). fileName is used in messages. Raises EXdDbfDamaged (its kind says what is
// wrong), writing nothing:
//   unknown version byte: "TXdDbfTable.InternalOpen: File "<name>" is not DBF file"
//   damaged structure (truncated header, no terminator inside the header, fields wider than
//   the record, header beyond the end of the file, and records beyond it unless readCutFile,
//   which reads a short file of any dialect as far as it goes, with missingRecords set):
//     "TXdDbfTable.InternalOpen: File "<name>" is damaged: <what>"
//   a letter the dialect does not allow: the HiddenInitFieldDefs messages.
TDbfStructure ReadDbfStructure(TProxyStream& stream, const QString& fileName,
                               bool readCutFile = false);

// Clipper, dBase III and IV, FoxPro: the dialects of the DOS products.
bool IsDosEraDialect(xBaseVersion dialect);
// Number of records the file's size makes room for: (file size - header length) / record
// length.
uint32_t RecordCountFromSize(int64_t fileSize, int headerLength, int recordLength);
// The records a file holds. Up to believed (the header's count) the size decides; past it only
// as far as the last record written: a tail of zeros there (a hole left by extending the file,
// the old end mark and zeros) holds no rows. Holes are skipped, not read (SEEK_DATA).
// fd: the table's file, or -1 to read through the stream (a table image in memory).
uint32_t RecordsHeld(int fd, int64_t fileSize, int headerLength, int recordLength,
                     uint32_t believed);
uint32_t RecordsHeld(TProxyStream& stream, int64_t fileSize, int headerLength, int recordLength,
                     uint32_t believed);
// File position of record n (from 1).
inline int64_t RecordPosition(int headerLength, int recordLength, uint32_t n) {
  return headerLength + static_cast<int64_t>(n - 1) * recordLength;
}

}  // namespace dbfengine
