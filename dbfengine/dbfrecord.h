// Field values inside a record image: reading a field into its native value, writing a native
// value into the record, the null rules of each dialect and the blank image of a new record.
// The native values are the dataset's field buffers (see NativeSize); a QVariant layer on top
// serves the dataset's field objects. Nothing here reads a file or knows about indexes.
#pragma once

#include <QVariant>
#include <cstdint>

#include "dbfengine/codepage.h"
#include "dbfengine/dbfformat.h"

namespace dbfengine {

class TXdDBFFieldDef;
class TXdDBFFieldDefs;

// What the conversions need to know about the table.
struct TDbfRecordContext {
  xBaseVersion dialect = xBaseVersion::xBaseIII;
  bool trimCType = false;  // C fields lose trailing blanks; all blanks is null
  bool oem = false;        // character data in the OEM code page
  TOemCodePage oemPage = TOemCodePage::cp850;
  int nullFlagsOffset = 0;  // Visual FoxPro "_NULLFLAGS" column, 0 when none
  int nullFlagsLength = 0;
  bool autoIncAssign = false;  // only then do writes into autoincrement fields reach the record
};

// Native values by dataset type:
//   ftString, ftFixedChar   len characters and a terminating zero
//   ftSmallint              int16         ftWord, ftBoolean   uint16 (boolean: 0 / 1)
//   ftInteger, ftAutoInc    int32         ftLargeint          int64
//   ftFloat, ftCurrency, ftBCD            double
//   ftDate                  int32 day number (0001-01-01 is day 1)
//   ftTime                  int32 milliseconds since midnight
//   ftDateTime              double: day number * 86,400,000 + milliseconds
//   ftWideString            uint32 byte count, UTF-16 text, a zero word
//   ftBytes                 len raw bytes
//   blob kinds, ftDataSet   the memo reference: 10 characters, or a uint32 block number
int NativeSize(const TXdDBFFieldDef& def);

// Reads def out of the record into dest (NativeSize bytes); answers whether it has a value.
// With dest null it is the null test. After a null answer dest holds nothing useful.
bool ReadFieldData(const TXdDBFFieldDef& def, const uint8_t* record, void* dest,
                   const TDbfRecordContext& ctx);
// Writes the native value src (null: set the field to null). Raises EXdDbfError when a number
// does not fit the field's text; the record is unchanged then.
void WriteFieldData(const TXdDBFFieldDef& def, uint8_t* record, const void* src,
                    const TDbfRecordContext& ctx);

// The same as QVariant: QString for texts (code page converted), int, qlonglong, double, bool,
// QDate, QTime, QDateTime, QByteArray (bytes, memo references). Null is an invalid QVariant.
QVariant ReadFieldVariant(const TXdDBFFieldDef& def, const uint8_t* record,
                          const TDbfRecordContext& ctx);
void WriteFieldVariant(const TXdDBFFieldDef& def, uint8_t* record, const QVariant& value,
                       const TDbfRecordContext& ctx);
// A text field (ftString, ftFixedChar) as ReadFieldVariant and WriteFieldVariant take it, the
// text without a QVariant: false for a null value (text left alone); a text longer than the
// field is cut.
bool TextField(const TXdDBFFieldDef& def);
bool ReadFieldText(const TXdDBFFieldDef& def, const uint8_t* record, const TDbfRecordContext& ctx,
                   QString& text);
void WriteFieldText(const TXdDBFFieldDef& def, uint8_t* record, QStringView text,
                    const TDbfRecordContext& ctx);

// The blank image of a new record (recordLength bytes): blanks, with the binary types zeroed
// and every nullable Visual FoxPro field null.
void InitBlankRecord(const TXdDBFFieldDefs& defs, uint8_t* record, int recordLength,
                     xBaseVersion dialect);

// Deletion flag in byte 0.
inline bool RecordDeleted(const uint8_t* record) {
  return record[0] == kDeletedFlag;
}

// Is the field kept as a reference into the memo file?
bool IsMemoReference(const TXdDBFFieldDef& def);

}  // namespace dbfengine
