#include "dbfengine/dbfformat.h"

#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include "dbfengine/dbferror.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {

namespace {

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool AtLeast(xBaseVersion v, xBaseVersion floor) {
  return static_cast<uint8_t>(v) >= static_cast<uint8_t>(floor);
}

int ExtOrdinal(TXdDBFType t) {
  return static_cast<int>(t);
}

int MemoRefWidth(xBaseVersion memoFormat) {
  return memoFormat == xBaseVersion::xVisualFoxPro ? 4 : 10;
}

[[noreturn]] void Damaged(const QString& fileName, TDbfDamage damage, const std::string& what) {
  throw EXdDbfDamaged(
      damage, fileName,
      "TXdDbfTable.InternalOpen: File \"" + fileName.toStdString() + "\" is damaged: " + what);
}

bool ReadAt(TProxyStream& s, int64_t offset, uint8_t* buf, int count) {
  return s.Seek(offset, 0) == offset && s.Read(buf, count) == count;
}

bool IsNestedTable(const TDbfFieldDescriptor& d) {
  return d.type == 'E' && (d.ExtendedType() == TXdDBFType::dbftDBFDataSet ||
                           d.ExtendedType() == TXdDBFType::dbftDBFDataSet_NB);
}

constexpr int kMaxNesting = 8;

std::string UnknownTypeReason(const TDbfFieldDescriptor& d) {
  const uint8_t t = static_cast<uint8_t>(d.type);
  std::string type = t >= 0x21 && t < 0x7F ? std::string(1, d.type)
                                           : "0x" + QString::number(t, 16).toUpper().toStdString();
  if (d.type == 'E') type += " " + std::to_string(static_cast<int>(d.ExtendedType()));
  return "field \"" + d.name + "\" of unknown type \"" + type + "\"";
}

// Reads descriptor slots from pos until a terminator slot. Nested tables recurse; their
// fields are laid out in their own record, from offset 1.
// head: the header's bytes, [0, headerLength), read with one call.
void ReadDescriptors(const std::vector<uint8_t>& head, const QString& fileName,
                     const TDbfStructure& st, int64_t& pos, std::vector<TDbfFieldLayout>& out,
                     int depth) {
  const xBaseVersion dialect = st.version.dialect;
  const int size = DescriptorSize(dialect);
  const int64_t limit = st.header.headerLength;
  int recordOffset = 1;
  for (;;) {
    // The terminator itself must lie inside the header.
    if (pos >= limit || pos >= int64_t(head.size()))
      Damaged(fileName, TDbfDamage::NoTerminator, "field descriptors without terminator");
    const uint8_t* buf = head.data() + pos;
    if (buf[0] == kDescriptorTerminator) {
      pos += depth == 0 ? 1 : size;  // a nested list ends with a whole descriptor-sized block
      return;
    }
    if (pos + size + 1 > limit || pos + size > int64_t(head.size()))
      Damaged(fileName, TDbfDamage::NoTerminator, "field descriptors without terminator");
    TDbfFieldLayout f;
    f.descriptor = TDbfFieldDescriptor::Decode(buf, size);
    f.descriptorOffset = pos;
    f.recordOffset = recordOffset;
    const std::string refused = CheckOpenTypeLetter(f.descriptor.type, dialect);
    if (!refused.empty()) throw EXdDbfDamaged(TDbfDamage::TypeOfOtherDialect, fileName, refused);
    const char letter = f.descriptor.type;
    const TXdDBFType ext = letter == 'E' ? f.descriptor.ExtendedType() : TXdDBFType::dbftUndefined;
    const int len = HasLength16(letter, ext) ? f.descriptor.Length16() : f.descriptor.length;
    const int w = FieldWidth(letter, ext, len, dialect, st.version.memoFormat);
    // A type this engine cannot size leaves no way to find the fields after it: read as width 0
    // they would take its bytes. The table is refused rather than read wrong.
    if (w < 0) Damaged(fileName, TDbfDamage::UnknownType, UnknownTypeReason(f.descriptor));
    f.width = w;
    pos += size;
    if (IsNestedTable(f.descriptor)) {
      if (depth + 1 >= kMaxNesting)
        Damaged(fileName, TDbfDamage::NestedTooDeep, "nested tables too deep");
      ReadDescriptors(head, fileName, st, pos, f.nested, depth + 1);
    }
    recordOffset += f.width;
    out.push_back(std::move(f));
  }
}

}  // namespace

bool IsLevel7(xBaseVersion v) {
  return v == xBaseVersion::xBaseV || v == xBaseVersion::xBaseVII;
}
int DescriptorSize(xBaseVersion v) {
  return IsLevel7(v) ? 48 : 32;
}
int DescriptorStart(xBaseVersion v) {
  return IsLevel7(v) ? kDbfHeaderSize + kLevel7ExtensionSize : kDbfHeaderSize;
}
int MaxFieldNameLength(xBaseVersion v) {
  return IsLevel7(v) ? 31 : 10;
}

TDbfHeader TDbfHeader::Decode(const uint8_t in[kDbfHeaderSize]) {
  TDbfHeader h;
  h.version = in[0];
  h.year = in[1];
  h.month = in[2];
  h.day = in[3];
  h.recordCount = Le32(in + 4);
  h.headerLength = Le16(in + 8);
  h.recordLength = Le16(in + 10);
  h.tableFlags = in[28];
  h.codePage = in[29];
  return h;
}

void TDbfHeader::Encode(uint8_t out[kDbfHeaderSize]) const {
  std::memset(out, 0, kDbfHeaderSize);
  out[0] = version;
  out[1] = year;
  out[2] = month;
  out[3] = day;
  PutLe32(out + 4, recordCount);
  PutLe16(out + 8, headerLength);
  PutLe16(out + 10, recordLength);
  out[28] = tableFlags;
  out[29] = codePage;
}

void TDbfHeader::SetLastUpdate(const QDate& date) {
  // Every xBase reader adds 1900 to this byte; the byte holds 1900..2155.
  int y = date.year() - 1900;
  if (y < 0) y = 0;
  if (y > 255) y = 255;
  year = static_cast<uint8_t>(y);
  month = static_cast<uint8_t>(date.month());
  day = static_cast<uint8_t>(date.day());
}

QDate TDbfHeader::LastUpdate() const {
  return QDate(1900 + year, month, day);
}

TDbfVersionInfo VersionInfo(uint8_t versionByte, uint8_t tableFlags) {
  TDbfVersionInfo r;
  r.known = true;
  auto set = [&r](xBaseVersion dialect, bool memo) {
    r.dialect = dialect;
    r.hasMemo = memo;
    r.memoFormat = memo ? dialect : xBaseVersion::xUnknown;
  };
  switch (versionByte) {
    case 0x03:
      set(xBaseVersion::xBaseIII, false);
      break;
    case 0x04:
      set(xBaseVersion::xBaseVII, false);
      break;
    case 0x07:
      set(xBaseVersion::xClipper, false);
      break;
    case 0x30:
    case 0x31:
      set(xBaseVersion::xVisualFoxPro, (tableFlags & 0x02) != 0);
      break;
    case 0x7B:
    case 0x8B:
    case 0x8E:
      set(xBaseVersion::xBaseIV, true);
      break;
    case 0x83:
      set(xBaseVersion::xBaseIII, true);
      break;
    case 0x8C:
      set(xBaseVersion::xBaseVII, true);
      break;
    case 0xF5:
      set(xBaseVersion::xFoxPro, true);
      break;
    default:
      r = TDbfVersionInfo();
      break;
  }
  return r;
}

uint8_t CreationVersionByte(xBaseVersion dialect, bool hasMemoField) {
  switch (dialect) {
    case xBaseVersion::xBaseV:
    case xBaseVersion::xBaseVII:
      return hasMemoField ? 0x8C : 0x04;
    case xBaseVersion::xVisualFoxPro:
      return 0x30;
    case xBaseVersion::xBaseIV:
      return hasMemoField ? 0x8B : 0x03;
    case xBaseVersion::xFoxPro:
      return hasMemoField ? 0xF5 : 0x03;
    default:
      return hasMemoField ? 0x83 : 0x03;
  }
}

TDbfFieldDescriptor TDbfFieldDescriptor::Decode(const uint8_t* in, int size) {
  TDbfFieldDescriptor d;
  const int nameArea = size == 48 ? 32 : 11;
  int n = 0;
  while (n < nameArea && in[n] != 0) ++n;
  d.name.assign(reinterpret_cast<const char*>(in), static_cast<size_t>(n));
  if (size == 48) {
    d.type = static_cast<char>(in[32]);
    d.length = in[33];
    d.decimals = in[34];
    d.extendedType = in[35];
    d.fieldFlags = in[37];
    d.nextAutoIncrement = Le32(in + 42);
    d.autoIncrementStep = 1;
  } else {
    d.type = static_cast<char>(in[11]);
    d.extendedType = in[12];
    d.length = in[16];
    d.decimals = in[17];
    d.fieldFlags = in[18];
    d.nextAutoIncrement = Le32(in + 19);
    d.autoIncrementStep = in[23];
  }
  return d;
}

void TDbfFieldDescriptor::Encode(uint8_t* out, int size) const {
  std::memset(out, 0, static_cast<size_t>(size));
  const size_t maxName = size == 48 ? 31 : 10;
  std::memcpy(out, name.data(), std::min(maxName, name.size()));
  if (size == 48) {
    out[32] = static_cast<uint8_t>(type);
    out[33] = length;
    out[34] = decimals;
    out[35] = extendedType;
    out[37] = fieldFlags;
    PutLe32(out + 42, nextAutoIncrement);
  } else {
    out[11] = static_cast<uint8_t>(type);
    out[12] = extendedType;
    out[16] = length;
    out[17] = decimals;
    out[18] = fieldFlags;
    PutLe32(out + 19, nextAutoIncrement);
    out[23] = autoIncrementStep;
  }
}

std::string NormaliseFieldName(const std::string& raw) {
  size_t b = 0;
  size_t e = raw.size();
  while (b < e && raw[b] == ' ') ++b;
  while (e > b && raw[e - 1] == ' ') --e;
  std::string r = raw.substr(b, e - b);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool HasLength16(char letter, TXdDBFType ext) {
  if (letter == 'C' || letter == '0') return true;
  const int o = ExtOrdinal(ext);
  return letter == 'E' && o >= 26 && o <= 29;
}

int ExtendedTypeWidth(TXdDBFType ext, int len, xBaseVersion memoFormat) {
  using T = TXdDBFType;
  switch (ext) {
    case T::dbftS1:
    case T::dbftU1:
    case T::dbftU1_NB:
      return 1;
    case T::dbftS1_N:
    case T::dbftU1_N:
    case T::dbftS2:
    case T::dbftU2:
    case T::dbftU2_NB:
      return 2;
    case T::dbftS2_N:
    case T::dbftU2_N:
      return 3;
    case T::dbftS4:
    case T::dbftU4:
    case T::dbftR4:
    case T::dbftDate:
    case T::dbftTime:
    case T::dbftU4_NB:
    case T::dbftR4_NB:
    case T::dbftDate_NB:
    case T::dbftTime_NB:
    case T::dbftClob_NB:
    case T::dbftBlob_NB:
    case T::dbftGraphic_NB:
    case T::dbftFmtMemo_NB:
    case T::dbftDBFDataSet_NB:
      return 4;
    case T::dbftS4_N:
    case T::dbftU4_N:
    case T::dbftR4_N:
    case T::dbftDate_N:
    case T::dbftTime_N:
      return 5;
    case T::dbftR6:
    case T::dbftD3:
    case T::dbftR6_NB:
    case T::dbftD3_NB:
      return 6;
    case T::dbftR6_N:
    case T::dbftD3_N:
      return 7;
    case T::dbftS8:
    case T::dbftR8:
    case T::dbftD1:
    case T::dbftD2:
    case T::dbftCurrency:
    case T::dbftR8_NB:
    case T::dbftD1_NB:
    case T::dbftD2_NB:
    case T::dbftCurrency_NB:
      return 8;
    case T::dbftS8_N:
    case T::dbftR8_N:
    case T::dbftD1_N:
    case T::dbftD2_N:
    case T::dbftCurrency_N:
      return 9;
    case T::dbftR10:
      return 10;
    case T::dbftR10_N:
      return 11;
    case T::dbftString:
      return len + 2;
    case T::dbftString_N:
      return len + 3;
    case T::dbftFixedChar:
      return len + 1;
    // A byte count and len UTF-16 characters; one width for creating and opening.
    case T::dbftWideString:
      return 2 * len + 4;
    case T::dbftBCD:
      return 34;
    case T::dbftClob:
    case T::dbftBlob:
    case T::dbftGraphic:
    case T::dbftFmtMemo:
    case T::dbftDBFDataSet:
      return MemoRefWidth(memoFormat);
    default:
      return -1;  // dbftUndefined and the unsupported kinds
  }
}

int FieldWidth(char letter, TXdDBFType ext, int len, xBaseVersion dialect,
               xBaseVersion memoFormat) {
  const bool vfp = dialect == xBaseVersion::xVisualFoxPro;
  switch (letter) {
    case 'C':
    case '0':
    case 'N':
    case 'F':
      return len;
    case 'D':
    case 'T':
    case 'Y':
    case '@':
    case 'O':
      return 8;
    case 'L':
      return 1;
    case 'M':
    case 'G':
    case 'P':
      return vfp ? 4 : 10;
    case 'B':
      return vfp ? 8 : 10;
    case '+':
    case 'I':
      return 4;
    case 'E':
      return ExtendedTypeWidth(ext, len, memoFormat);
    default:
      return -1;
  }
}

bool FieldLivesInMemo(char letter, TXdDBFType ext, xBaseVersion dialect) {
  const bool fox = dialect == xBaseVersion::xFoxPro || dialect == xBaseVersion::xVisualFoxPro;
  switch (letter) {
    case 'M':
      return true;
    case 'P':
      return fox;
    case 'G':
      return fox || IsLevel7(dialect);
    case 'B':
      return IsLevel7(dialect);
    case 'E': {
      const int o = ExtOrdinal(ext);
      return (o >= 32 && o <= 35) || (o >= 55 && o <= 58) || o == 60 || o == 61;
    }
    default:
      return false;
  }
}

std::string CheckOpenTypeLetter(char letter, xBaseVersion dialect) {
  const bool vfp = dialect == xBaseVersion::xVisualFoxPro;
  switch (letter) {
    case 'B':
    case 'G':
      if (!AtLeast(dialect, xBaseVersion::xBaseIV))
        return "TXdDbfTable.HiddenInitFieldDefs: DBF Version must be greater then xBaseIII for "
               "field type \"B\" and \"G\"!";
      break;
    case 'P':
      if (!AtLeast(dialect, xBaseVersion::xFoxPro))
        return "TXdDbfTable.HiddenInitFieldDefs: DBF Version must be xFoxPro or greater for "
               "field type \"P\"!";
      break;
    case 'T':
      if (!vfp)
        return "TXdDbfTable.HiddenInitFieldDefs: DBF Version must be xVisualFoxPro or greater "
               "for field type \"T\"!";
      break;
    case 'Y':
      if (!vfp)
        return "TXdDbfTable.HiddenInitFieldDefs: DBF Version must be xVisualFoxPro or greater "
               "for field type \"Y\"!";
      break;
    case '+':
    case 'I':
    case 'O':
    case '@':
      if (!vfp && dialect != xBaseVersion::xBaseVII)
        return "TXdDbfTable.HiddenInitFieldDefs: DBF Version must be greater then xBaseV for "
               "field type \"+\", \"I\", \"O\" and \"@\"!";
      break;
    default:
      break;
  }
  return std::string();
}

std::string CheckCreateTypeLetter(char letter, xBaseVersion dialect) {
  switch (letter) {
    case '+':
    case '@':
    case 'I':
    case 'O':
      if (!AtLeast(dialect, xBaseVersion::xBaseVII))
        return "TXdDbfTable.CreateTable: DBF Version must be greater then xBaseVII for fields "
               "\"I\", \"+\", \"O\", \"@\"!";
      break;
    case 'B':
    case 'G':
      if (!AtLeast(dialect, xBaseVersion::xBaseV))
        return "TXdDbfTable.CreateTable: DBF Version must be greater then xBaseIV for field "
               "type \"B\" or \"G\"!";
      break;
    case 'F':
      if (!AtLeast(dialect, xBaseVersion::xBaseIV))
        return "TXdDbfTable.CreateTable: DBF Version must be greater then xBaseIII for field "
               "type \"F\"!";
      break;
    case 'P':
    case 'T':
    case 'Y':
      if (!AtLeast(dialect, xBaseVersion::xFoxPro))
        return std::string(
                   "TXdDbfTable.CreateTable: DBF Version must be xFoxPro or greater for "
                   "field type \"") +
               letter + "\"!";
      break;
    default:
      break;
  }
  return std::string();
}

void CreationLengthBytes(char letter, TXdDBFType ext, int len, int dec, xBaseVersion dialect,
                         uint8_t& lengthByte, uint8_t& decimalsByte) {
  const bool vfp = dialect == xBaseVersion::xVisualFoxPro;
  const int o = ExtOrdinal(ext);
  lengthByte = 0;
  decimalsByte = 0;
  if (letter == 'E' && (ext == TXdDBFType::dbftUndefined || o > 61))
    throw EXdDbfError("Extend_type incarect!");
  if (HasLength16(letter, ext)) {
    lengthByte = static_cast<uint8_t>(len & 0xFF);
    decimalsByte = static_cast<uint8_t>((len >> 8) & 0xFF);
    return;
  }
  switch (letter) {
    case 'F':
    case 'N':
    case 'Y':
      lengthByte = static_cast<uint8_t>(len);
      decimalsByte = static_cast<uint8_t>(dec);
      return;
    case 'D':
      lengthByte = 8;
      return;
    case 'L':
      lengthByte = 1;
      return;
    case 'M':
    case 'P':
    case 'B':
    case 'G':
      lengthByte = vfp ? 0 : 10;
      return;
    case '+':
    case '@':
    case 'I':
    case 'O':
    case 'T':
      return;
    case 'E':
      if (o == 31 || o == 36 || o == 51) {
        lengthByte = static_cast<uint8_t>(len);
        decimalsByte = static_cast<uint8_t>(dec);
      }
      return;
    default:
      throw EXdDbfError("Field_type incarect!");
  }
}

bool IsDosEraDialect(xBaseVersion dialect) {
  switch (dialect) {
    case xBaseVersion::xClipper:
    case xBaseVersion::xBaseIII:
    case xBaseVersion::xBaseIV:
    case xBaseVersion::xFoxPro:
      return true;
    default:
      return false;
  }
}

uint32_t RecordCountFromSize(int64_t fileSize, int headerLength, int recordLength) {
  if (recordLength <= 0 || fileSize <= headerLength) return 0;
  const int64_t n = (fileSize - headerLength) / recordLength;
  return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
}

namespace {

constexpr uint8_t kEndMark = 0x1A;

// A record never written: zeros, or the end mark the file had before it was extended and zeros.
// No writer leaves one so (an empty field is blanks, a deleted record starts with '*'), and no
// enciphered record, whose bytes are mixed, comes out so either.
bool NeverWritten(const uint8_t* record, int recordLength) {
  if (record[0] != 0 && record[0] != kEndMark) return false;
  for (int i = 1; i < recordLength; ++i)
    if (record[i] != 0) return false;
  return true;
}

using TExtent = std::pair<int64_t, int64_t>;  // bytes [first, second) that may hold data
using TReadAt = std::function<bool(int64_t at, uint8_t* buffer, int64_t count)>;

// The last record in (believed, count] that was written, believed when none. Only the records
// that meet an extent are read: one lying wholly in a hole is zeros.
uint32_t LastWrittenRecord(const TReadAt& read, const std::vector<TExtent>& extents,
                           int headerLength, int recordLength, uint32_t believed, uint32_t count) {
  const int64_t perRead = std::max<int64_t>(1, (int64_t(1) << 20) / recordLength);
  std::vector<uint8_t> buffer;
  for (auto e = extents.rbegin(); e != extents.rend(); ++e) {
    // records (from 1) that meet [e->first, e->second)
    const int64_t firstIn = std::max<int64_t>(0, e->first - headerLength) / recordLength + 1;
    const int64_t lastIn = (e->second - headerLength + recordLength - 1) / recordLength;
    int64_t hi = std::min<int64_t>(lastIn, count);
    const int64_t lo = std::max<int64_t>(firstIn, int64_t(believed) + 1);
    while (hi >= lo) {
      const int64_t from = std::max(lo, hi - perRead + 1);
      const int64_t n = hi - from + 1;
      buffer.resize(size_t(n * recordLength));
      if (!read(RecordPosition(headerLength, recordLength, uint32_t(from)), buffer.data(),
                int64_t(buffer.size())))
        return uint32_t(hi);  // unreadable: taken as the size says
      for (int64_t i = n - 1; i >= 0; --i)
        if (!NeverWritten(buffer.data() + i * recordLength, recordLength))
          return uint32_t(from + i);
      hi = from - 1;
    }
  }
  return believed;
}

}  // namespace

uint32_t RecordsHeld(int fd, int64_t fileSize, int headerLength, int recordLength,
                     uint32_t believed) {
  const uint32_t count = RecordCountFromSize(fileSize, headerLength, recordLength);
  if (count <= believed) return count;
  const TReadAt read = [fd](int64_t at, uint8_t* p, int64_t n) {
    while (n > 0) {
      const ssize_t r = ::pread(fd, p, size_t(n), off_t(at));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      p += r;
      n -= r;
      at += r;
    }
    return true;
  };
  // The common case, records a station appended before raising the count: the last is written.
  std::vector<uint8_t> last(static_cast<size_t>(recordLength));
  if (!read(RecordPosition(headerLength, recordLength, count), last.data(), recordLength) ||
      !NeverWritten(last.data(), recordLength))
    return count;
  std::vector<TExtent> extents;
  int64_t at = RecordPosition(headerLength, recordLength, believed + 1);
  while (at < fileSize) {
    const off_t data = ::lseek(fd, off_t(at), SEEK_DATA);
    if (data < 0) {
      // ENXIO: only a hole is left; any other answer, a file system that tells no holes
      if (errno != ENXIO) extents.emplace_back(at, fileSize);
      break;
    }
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0 || hole > fileSize) hole = off_t(fileSize);
    extents.emplace_back(int64_t(data), int64_t(hole));
    at = int64_t(hole);
  }
  return LastWrittenRecord(read, extents, headerLength, recordLength, believed, count);
}

uint32_t RecordsHeld(TProxyStream& stream, int64_t fileSize, int headerLength, int recordLength,
                     uint32_t believed) {
  if (stream.ProxyStreamType() == TProxyStreamType::pstFile && stream.Handle() >= 0)
    return RecordsHeld(stream.Handle(), fileSize, headerLength, recordLength, believed);
  const uint32_t count = RecordCountFromSize(fileSize, headerLength, recordLength);
  if (count <= believed) return count;
  const TReadAt read = [&stream](int64_t at, uint8_t* p, int64_t n) {
    return stream.Seek(at, 0) == at && stream.Read(p, n) == n;
  };
  return LastWrittenRecord(read,
                           {{RecordPosition(headerLength, recordLength, believed + 1), fileSize}},
                           headerLength, recordLength, believed, count);
}

TDbfStructure ReadDbfStructure(TProxyStream& stream, const QString& fileName, bool readCutFile) {
  TDbfStructure st;
  st.fileSize = stream.Size();
  uint8_t raw[kDbfHeaderSize];
  const auto notDbf = [&fileName]() {
    return EXdDbfDamaged(
        TDbfDamage::NotDbf, fileName,
        "TXdDbfTable.InternalOpen: File \"" + fileName.toStdString() + "\" is not DBF file");
  };
  if (st.fileSize < 1 || !ReadAt(stream, 0, raw, 1)) throw notDbf();
  if (!VersionInfo(raw[0], 0).known) throw notDbf();
  if (st.fileSize < kDbfHeaderSize || !ReadAt(stream, 0, raw, kDbfHeaderSize))
    Damaged(fileName, TDbfDamage::TruncatedHeader, "truncated header");
  st.header = TDbfHeader::Decode(raw);
  // Writers add a record before they raise the header's count: the size taken after the header
  // holds every record the header counts, even while another process appends.
  st.fileSize = stream.Size();
  st.version = VersionInfo(st.header.version, st.header.tableFlags);

  const int start = DescriptorStart(st.version.dialect);
  if (st.header.headerLength <= start)
    Damaged(fileName, TDbfDamage::HeaderTooShort, "header length too small");
  if (st.header.headerLength > st.fileSize)
    Damaged(fileName, TDbfDamage::HeaderBeyondEnd, "header beyond the end of the file");
  if (st.header.recordLength < 1)
    Damaged(fileName, TDbfDamage::RecordLengthZero, "record length 0");

  // The descriptors are read with the header at once: a read per descriptor made opening a
  // table of a hundred fields cost two hundred system calls.
  std::vector<uint8_t> head(size_t(st.header.headerLength));
  if (!ReadAt(stream, 0, head.data(), int(head.size())))
    Damaged(fileName, TDbfDamage::NoTerminator, "field descriptors without terminator");
  int64_t pos = start;
  ReadDescriptors(head, fileName, st, pos, st.fields, 0);

  int64_t width = 1;
  for (const TDbfFieldLayout& f : st.fields) width += f.width;
  if (width > st.header.recordLength)
    Damaged(fileName, TDbfDamage::FieldsWiderThanRecord, "fields wider than the record");
  // Every writer makes the record its fields and the deletion flag: a longer one claimed (65,535
  // bytes of a few fields) is a header damaged or made to be read wrong.
  if (width < st.header.recordLength)
    Damaged(fileName, TDbfDamage::RecordLongerThanFields, "record longer than its fields");

  st.recordCount = RecordsHeld(stream, st.fileSize, st.header.headerLength, st.header.recordLength,
                               st.header.recordCount);
  // The count is taken from the file size; the header's is informational. One that promises
  // more records than the file holds means the file was cut (old disks and copies): a file is
  // read as far as it goes, the caller being told how many records are missing, and the table
  // opens read-only so that no station writes on into it. A table image inside a memo has no
  // such history: there the promise is damage.
  if (st.header.recordCount > st.recordCount) {
    if (!readCutFile)
      Damaged(fileName, TDbfDamage::CountBeyondEnd, "record count beyond the end of the file");
    st.missingRecords = st.header.recordCount - st.recordCount;
  }
  return st;
}

}  // namespace dbfengine
