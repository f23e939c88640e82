// The engine's exception: a fixed English message ("TClass.Operation: text") plus the
// source position where it was raised, so a log line leads back to the check that failed.
#pragma once

#include <QString>
#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>

namespace dbfengine {

class EXdDbfError : public std::runtime_error {
 public:
  explicit EXdDbfError(const std::string& message,
                       std::source_location where = std::source_location::current())
      : std::runtime_error(message), file_(where.file_name()), line_(where.line()) {}

  const char* file() const { return file_; }
  int line() const { return static_cast<int>(line_); }

 private:
  const char* file_;
  unsigned line_;
};

// Why a file cannot be read as a table: what its header or descriptors got wrong.
enum class TDbfDamage : uint8_t {
  NotDbf,                  // empty, or a first byte that is no dBASE version
  TruncatedHeader,         // the file ends inside the 32-byte header
  HeaderTooShort,          // a header length that leaves no room for the descriptors
  HeaderBeyondEnd,         // a header length past the end of the file
  RecordLengthZero,        // a record length of 0
  NoTerminator,            // field descriptors without their terminator inside the header
  TypeOfOtherDialect,      // a field type the table's dBASE level does not have
  UnknownType,             // a field type no reader can size
  NestedTooDeep,           // nested tables past the engine's limit
  FieldsWiderThanRecord,   // the fields take more than the record length
  RecordLongerThanFields,  // a record length longer than the fields and the deletion flag
  CountBeyondEnd,          // a count of records the file does not hold (a file cut short)
  NamelessField,           // a field descriptor without a name
};

// A file that cannot be read as a table: which file, and what is wrong with it (the message is
// the engine's English, the kind is for the user's words).
class EXdDbfDamaged : public EXdDbfError {
 public:
  EXdDbfDamaged(TDbfDamage damage, const QString& fileName, const std::string& message,
                std::source_location where = std::source_location::current())
      : EXdDbfError(message, where), damage_(damage), fileName_(fileName) {}

  TDbfDamage Damage() const { return damage_; }
  const QString& FileName() const { return fileName_; }

 private:
  TDbfDamage damage_;
  QString fileName_;
};

// A read of the table's records that failed (not one that met the end of the file).
inline constexpr char kRecordReadError[] = "TXdDbfTable: Record read error!";

}  // namespace dbfengine
