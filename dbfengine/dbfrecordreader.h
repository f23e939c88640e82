// TXdDbfRecordReader: the records of an open table in file order for bulk readers (import,
// export, dumps), without the dataset's record cycling. It walks its own read-ahead window over
// the table's file, hides deleted records when the table's SetDeleted is on, and decodes fields
// straight from the record image: texts as views into the image (no copy, no code-page
// conversion), numbers, dates and logicals as native values.
//
// Filters of the dataset (OnFilterRecord, filter expressions, index ranges) do not apply here:
// the reader is for whole-file walks.
#pragma once

#include <cstdint>
#include <vector>

#include "dbfengine/dbfcursor.h"
#include "dbfengine/dbfrecord.h"

namespace dbfengine {

class TXdDbfTable;
class TXdDBFFieldDef;

// One decoded field. Which member holds the value depends on the field's kind.
struct TDbfFieldValue {
  bool isNull = true;
  const char* text = nullptr;  // C fields and byte kinds: a view into the record image
  int length = 0;
  int64_t integer = 0;   // N without decimals, I, +, the integer extended kinds
  double number = 0;     // N and F with decimals, B, O, Y, floats; date-times in ms
  int32_t day = 0;       // D: day number (0001-01-01 is day 1)
  bool logical = false;  // L
};

class TXdDbfRecordReader {
 public:
  // table must be open and must outlive the reader; the reader reads through its proxy.
  explicit TXdDbfRecordReader(TXdDbfTable& table);
  ~TXdDbfRecordReader();
  TXdDbfRecordReader(const TXdDbfRecordReader&) = delete;
  TXdDbfRecordReader& operator=(const TXdDbfRecordReader&) = delete;

  void First();  // before the first record
  bool Next() {  // false at the end
    while (window_.Next())
      if (!hideDeleted_ || !RecordDeleted(window_.Current())) return true;
    return false;
  }

  const uint8_t* Image() const { return window_.Current(); }
  uint32_t RecNo() const { return window_.CurrentRecNo(); }
  bool Deleted() const { return RecordDeleted(Image()); }

  int FieldCount() const { return int(plan_.size()); }
  const TXdDBFFieldDef& Def(int index) const { return *plan_[size_t(index)].def; }
  // Decodes field index of the current record.
  void Decode(int index, TDbfFieldValue& out) const;
  // Decodes every field of the current record into out[0 .. FieldCount() - 1].
  void DecodeAll(TDbfFieldValue* out) const;

 private:
  struct Step {
    enum class Kind { Text, Integer, Float, Date, Logical, Other };
    const TXdDBFFieldDef* def;
    Kind kind;
    int offset;
    int width;
    int nullByte;  // offset of the field's null-flags byte in the record; -1 when none
    uint8_t nullMask;
  };

  void DecodeOther(const Step& s, TDbfFieldValue& out) const;

  TXdDbfTable& table_;  // borrowed
  TDbfRecordContext ctx_;
  TXdDbfWindow window_;
  std::vector<Step> plan_;
  // DecodeAll: plain text fields (no null bit, no trimming) are set in one tight loop, the
  // rest through the general step.
  std::vector<int> plainText_;
  std::vector<int> general_;
  bool hideDeleted_;
};

}  // namespace dbfengine
