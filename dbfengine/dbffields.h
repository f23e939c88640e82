// The DBF view of a table's fields: TXdDBFFieldDefs holds one TXdDBFFieldDef per descriptor,
// filled when a table is opened and read when a table is created, so the definitions of one
// table can be copied to create another. Each definition knows its type letter, extended type,
// length and decimals, its place in the record and in the file, the dataset type it maps to and,
// in Visual FoxPro tables, its bit in the "_NULLFLAGS" column.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "dbfengine/accessmode.h"
#include "dbfengine/dbfformat.h"
#include "platform/db/dbtypes.h"

namespace dbfengine {

class TXdDBFFieldDefs;

class TXdDBFFieldDef {
 public:
  explicit TXdDBFFieldDef(xBaseVersion version = xBaseVersion::xBaseIII);
  ~TXdDBFFieldDef();
  TXdDBFFieldDef(const TXdDBFFieldDef&) = delete;
  TXdDBFFieldDef& operator=(const TXdDBFFieldDef&) = delete;

  // --- what a definition says (published) -------------------------------------------------
  QString Name;           // at most 10 characters kept (31 for level 7)
  char field_type = 'C';  // DBF type letter
  TXdDBFType extend_type = TXdDBFType::dbftUndefined;  // for letter E
  uint16_t len = 0;                                    // length as the dataset sees it
  uint16_t dec = 0;                                    // decimals
  TFieldFlag FieldFlag;  // system, can store null, binary, autoincrement
  int Tag = 0;           // free for the user

  // --- set when a table is opened -------------------------------------------------------
  int Offset() const { return offset_; }          // in the record (deletion flag is 0)
  int64_t OffsetHD() const { return offsetHD_; }  // file offset of the descriptor
  int Width() const { return width_; }            // bytes in the record
  TFieldType DataType() const { return dataType_; }
  int DataSize() const { return dataSize_; }  // framework size (strings, bytes)
  int Precision() const { return precision_; }
  // Visual FoxPro null bit: -1 when the field has none.
  int NullBit() const { return nullBit_; }
  int NullByte() const { return nullBit_ < 0 ? -1 : nullBit_ / 8; }
  uint8_t NullMask() const { return nullBit_ < 0 ? 0 : uint8_t(1u << (nullBit_ % 8)); }

  xBaseVersion Version() const { return version_; }
  void SetVersion(xBaseVersion v);  // also on the nested definitions

  TXdDBFFieldDefs& DBFFieldDefs() { return *nested_; }  // nested-table fields
  const TXdDBFFieldDefs& DBFFieldDefs() const { return *nested_; }

  // Width in the record by the creation rules; raises "Field_type incarect!" /
  // "Extend_type incarect!".
  int CreationWidth(xBaseVersion memoFormat) const;
  // Copies name, letter, extended type, length, decimals, offsets and nested definitions (not
  // the flags).
  void AssignTo(TXdDBFFieldDef& dest) const;
  // Names equal (case-sensitive) and, when the nested collections have equal counts, the
  // nested definitions equal.
  bool IsEqual(const TXdDBFFieldDef& other) const;

  // Fills the opening-time data from a descriptor found in a file; raises the dialect messages.
  // nameText is the normalised name as text.
  void LoadFromLayout(const TDbfFieldLayout& layout, const QString& nameText);
  void SetNullBit(int bit) { nullBit_ = bit; }

 private:
  friend class TXdDBFFieldDefs;
  xBaseVersion version_;
  int offset_ = 0;
  int64_t offsetHD_ = 0;
  int width_ = 0;
  TFieldType dataType_ = ftUnknown;
  int dataSize_ = 0;
  int precision_ = 0;
  int nullBit_ = -1;
  std::unique_ptr<TXdDBFFieldDefs> nested_;
};

class TXdDBFFieldDefs {
 public:
  explicit TXdDBFFieldDefs(xBaseVersion version = xBaseVersion::xBaseIII) : version_(version) {}
  TXdDBFFieldDefs(const TXdDBFFieldDefs&) = delete;
  TXdDBFFieldDefs& operator=(const TXdDBFFieldDefs&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TXdDBFFieldDef* Items(int index) const { return items_.at(index).get(); }
  TXdDBFFieldDef* operator[](int index) const { return Items(index); }
  TXdDBFFieldDef* Add();
  // Convenience for code that fills definitions: name, letter, length, decimals.
  TXdDBFFieldDef* Add(const QString& name, char type, int len = 0, int dec = 0,
                      TXdDBFType ext = TXdDBFType::dbftUndefined);
  void Delete(int index);
  void Clear();
  // Case-insensitive, nested collections searched depth-first; nullptr when absent.
  TXdDBFFieldDef* Find(const QString& name) const;
  bool IsEqual(const TXdDBFFieldDefs& other) const;
  // Copies every definition (and its flags) of other.
  void Assign(const TXdDBFFieldDefs& other);

  xBaseVersion Version() const { return version_; }
  void SetVersion(xBaseVersion v);  // on every item, recursively

  bool HasAutoInc = false;  // + fields, or Visual FoxPro I fields flagged autoincrement
  int NullFlagsOffset = 0;  // "_NULLFLAGS" column in the record; 0 when none
  int NullFlagsLength = 0;

 private:
  xBaseVersion version_;
  std::vector<std::unique_ptr<TXdDBFFieldDef>> items_;
};

}  // namespace dbfengine
