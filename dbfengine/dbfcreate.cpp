// Table creation: a new DBF file from DBFFieldDefs.
//
//   header (32)                      version byte, today, count 0, lengths, table flags
//   level 7: 36 zero bytes
//   descriptors (32 or 48 each)      nested-table fields followed by their own descriptors and
//                                    a terminator block
//   0x0D                             terminator
//   0x1A                             counted by the header length
//   Visual FoxPro: 263 zero bytes    database backlink
//
// Every definition is checked before the storage is created, so a refused definition leaves
// an existing file untouched.
#include <sys/stat.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbftable.h"
#include "platform/os/treepath.h"

namespace dbfengine {

namespace {

bool IsNestedTableField(const TXdDBFFieldDef& d) {
  return d.field_type == 'E' && (d.extend_type == TXdDBFType::dbftDBFDataSet ||
                                 d.extend_type == TXdDBFType::dbftDBFDataSet_NB);
}

// Lengths the descriptor cannot hold or that no reader can take back: a field of no width
// shifts every field after it, a numeric length keeps only its low byte, and more decimals
// than characters leave no room for the number.
void CheckCreateLength(const TXdDBFFieldDef& d) {
  const std::string field = "\"" + QStringToAnsi(d.Name) + "\"";
  switch (d.field_type) {
    case 'C':
    case '0':
      if (d.len == 0)
        throw EXdDbfError("TXdDbfTable.CreateTable: Field " + field + " has length 0!");
      break;
    case 'N':
    case 'F':
      if (d.len == 0 || d.len > 255)
        throw EXdDbfError("TXdDbfTable.CreateTable: Field " + field +
                          " must have a length from 1 to 255!");
      if (d.dec > d.len)
        throw EXdDbfError("TXdDbfTable.CreateTable: Field " + field +
                          " has more decimals than length!");
      break;
    default:
      break;
  }
}

// The name as a reader takes it from the descriptor: cut at the descriptor's length and at a
// zero byte, trimmed, letters a to z upper-cased.
std::string NameAsRead(std::string stored) {
  stored.resize(std::min(stored.size(), stored.find('\0')));
  const size_t first = stored.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  stored = stored.substr(first, stored.find_last_not_of(' ') - first + 1);
  for (char& c : stored)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return stored;
}

}  // namespace

// With write false only the checks and the lengths run.
void TXdDbfTable::WriteDescriptors(TXdDBFFieldDefs& defs, int& headerLength, int& recordLength,
                                   bool& hasMemo, bool write) {
  if (defs.Count() == 0)
    throw EXdDbfError(
        "TXdDbfTable.CreateTable: You should define one field at least to create table!");
  const int size = DescriptorSize(version_);
  // A table whose fields cannot be told apart by name cannot be opened again.
  std::set<std::string> names;
  for (int i = 0; i < defs.Count(); ++i) {
    TXdDBFFieldDef& d = *defs[i];
    d.SetVersion(version_);
    const std::string refused = CheckCreateTypeLetter(d.field_type, version_);
    if (!refused.empty()) throw EXdDbfError(refused);
    CheckCreateLength(d);
    recordLength += d.CreationWidth(version_);

    TDbfFieldDescriptor desc;
    desc.type = d.field_type;
    CreationLengthBytes(d.field_type, d.extend_type, d.len, d.dec, version_, desc.length,
                        desc.decimals);
    // Fixed-width binary kinds carry their width too: other readers check it.
    if (desc.length == 0 && desc.decimals == 0 && d.field_type != 'E' &&
        !HasLength16(d.field_type, d.extend_type))
      desc.length = uint8_t(d.CreationWidth(version_));
    desc.extendedType = d.field_type == 'E' ? uint8_t(d.extend_type) : 0;
    TFieldFlag flags;
    flags.SetFieldFlag(d.FieldFlag.FieldFlag());
    if (d.field_type == '+' || d.field_type == '@' || d.field_type == 'I' || d.field_type == 'O')
      flags.BinaryColumn = true;
    desc.fieldFlags = flags.FieldFlag();
    desc.nextAutoIncrement = 1;
    desc.autoIncrementStep = 1;
    std::string name = QStringToAnsi(d.Name);
    if (oem_) name = AnsiToOem(name);
    if (name.size() > size_t(MaxFieldNameLength(version_)))
      name.resize(MaxFieldNameLength(version_));
    desc.name = name;
    const std::string read = NameAsRead(name);
    if (read.empty()) throw EXdDbfError("TXdDbfTable.CreateTable: A field has no name!");
    if (!names.insert(read).second)
      throw EXdDbfError("TXdDbfTable.CreateTable: Two fields are named \"" + read + "\"!");
    if (FieldLivesInMemo(d.field_type, d.extend_type, version_)) hasMemo = true;

    if (write) {
      uint8_t raw[48] = {};
      desc.Encode(raw, size);
      if (proxy_.Write(raw, size) != size)
        throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
    }
    headerLength += size;

    if (IsNestedTableField(d)) {
      int nestedRecord = 1;
      WriteDescriptors(d.DBFFieldDefs(), headerLength, nestedRecord, hasMemo, write);
      if (write) {
        uint8_t end[48] = {};
        end[0] = kDescriptorTerminator;
        if (proxy_.Write(end, size) != size)
          throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
      }
      headerLength += size;
    }
  }
}

void TXdDbfTable::CreateTable() {
  if (Active())
    throw EXdDbfError("TXdDbfTable.CreateTable: Can not create table while dataset is open");
  TXdDBFFieldDefs& defs = *dbfFieldDefs_;
  defs.SetVersion(version_);

  // The null-flags column is the engine's own: a copy taken from an open table is replaced.
  for (int i = defs.Count() - 1; i >= 0; --i)
    if (defs[i]->field_type == '0' && defs[i]->Name == QLatin1String("_NULLFLAGS")) defs.Delete(i);
  if (version_ == xBaseVersion::xVisualFoxPro) {
    int nullable = 0;
    for (int i = 0; i < defs.Count(); ++i)
      if (defs[i]->FieldFlag.CanStoreNull) ++nullable;
    if (nullable > 0) {
      TXdDBFFieldDef* nf = defs.Add(QStringLiteral("_NULLFLAGS"), '0', (nullable + 7) / 8);
      nf->FieldFlag.System = true;
      nf->FieldFlag.BinaryColumn = true;
    }
  }

  // Checks and lengths first: nothing is written for refused definitions.
  int headerLength = 1 + kDbfHeaderSize + (IsLevel7(version_) ? kLevel7ExtensionSize : 0);
  int recordLength = 1;
  bool hasMemo = false;
  WriteDescriptors(defs, headerLength, recordLength, hasMemo, false);
  headerLength += 1;  // terminator
  if (version_ == xBaseVersion::xVisualFoxPro) headerLength += kVfpBacklinkSize;
  if (recordLength > 0xFFFF || headerLength > 0xFFFF)
    throw EXdDbfError("TXdDbfTable.CreateTable: Record too long");
  // The version byte decides the dialect the file is opened as; a letter that dialect refuses
  // would make a table that cannot be opened again.
  TTableFlag flags;
  flags.SetTableFlag(tableFlag_.TableFlag());
  if (hasMemo && version_ == xBaseVersion::xVisualFoxPro) flags.HasGotMemo = true;
  const uint8_t versionByte = CreationVersionByte(version_, hasMemo);
  const xBaseVersion readAs = VersionInfo(versionByte, flags.TableFlag()).dialect;
  for (int i = 0; i < defs.Count(); ++i) {
    const std::string refused = CheckOpenTypeLetter(defs[i]->field_type, readAs);
    if (!refused.empty())
      throw EXdDbfError(std::string("TXdDbfTable.CreateTable: Field type \"") +
                        defs[i]->field_type + "\" can not be read back from this DBF version");
  }

  proxy_.SetFileName(fileName_);
  proxy_.AccessMode().SetAccessMode(accessMode_.AccessMode());
  proxy_.SetProxyStreamType(storageType_);
  proxy_.SetOuterStream(outerStream_);
  if (storageType_ == TProxyStreamType::pstOuterStream && !outerStream_)
    throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
  proxy_.CreateProxyStream();
  if (!proxy_.IsOpen()) throw EXdDbfError("TXdDbfTable.CreateTable: Create error");

  try {
    TDbfHeader h;
    h.version = versionByte;
    h.SetLastUpdate(QDate::currentDate());
    h.recordCount = 0;
    h.headerLength = uint16_t(headerLength);
    h.recordLength = uint16_t(recordLength);
    h.tableFlags = flags.TableFlag();
    uint8_t raw[kDbfHeaderSize];
    h.Encode(raw);
    if (proxy_.Seek(0, 0) != 0 || proxy_.Write(raw, kDbfHeaderSize) != kDbfHeaderSize)
      throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
    if (IsLevel7(version_)) {
      uint8_t ext[kLevel7ExtensionSize] = {};
      if (proxy_.Write(ext, kLevel7ExtensionSize) != kLevel7ExtensionSize)
        throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
    }
    int hl = 0, rl = 1;
    bool memo = false;
    WriteDescriptors(defs, hl, rl, memo, true);
    std::vector<uint8_t> tail{kDescriptorTerminator, kEofMark};
    if (version_ == xBaseVersion::xVisualFoxPro) tail.resize(tail.size() + kVfpBacklinkSize, 0);
    if (proxy_.Write(tail.data(), int64_t(tail.size())) != int64_t(tail.size()))
      throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
    proxy_.SetEndOfFile();
    if (proxy_.Seek(0, 0) != 0 || proxy_.Write(raw, kDbfHeaderSize) != kDbfHeaderSize)
      throw EXdDbfError("TXdDbfTable.CreateTable: Create error");
    proxy_.Close();
  } catch (...) {
    proxy_.Close();
    if (storageType_ == TProxyStreamType::pstFile) platform::os::UnlinkInTree(fileName_);
    throw;
  }
  tableFlag_.SetTableFlag(flags.TableFlag());
  memoFormat_ = hasMemo ? version_ : xBaseVersion::xUnknown;
  // A table whose memo file or index files are missing or cut cannot be opened: a failure
  // in making them takes the table and its memo file away.
  auto removeMade = [this, hasMemo] {
    if (storageType_ != TProxyStreamType::pstFile) return;
    const QString memoName = hasMemo ? Memo().Proxy().FileName() : QString();
    if (!memoName.isEmpty()) {
      struct stat st {};
      if (platform::os::StatInTree(memoName, st) && S_ISREG(st.st_mode))
        platform::os::UnlinkInTree(memoName);
    }
    platform::os::UnlinkInTree(fileName_);
  };
  try {
    if (hasMemo) PrepareLobHandler(versionByte, true);
    creatingTable_ = true;
    CreateIndexes();
  } catch (...) {
    creatingTable_ = false;
    removeMade();
    throw;
  }
  creatingTable_ = false;
}

}  // namespace dbfengine
