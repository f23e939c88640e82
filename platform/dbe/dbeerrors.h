// The database layer's exception: a kind, the numeric code callers test (the code of the
// platform's table engine for the same condition), a fixed English message and the source
// position where it was raised.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace dbe {

enum class TDbeErrorKind : int {
  DamagedIndex,   // index file missing, truncated or inconsistent: rebuild it
  DamagedTable,   // table header or file length inconsistent
  KeyViolation,   // a unique tag already holds the key
  RecordLocked,   // another station holds the record lock
  TableBusy,      // another station holds the table exclusively
  NeedExclusive,  // the operation needs exclusive use of the table
  InvalidHandle,  // the table or index is not open
  NotSupported,   // the operation is not supported for this kind of table
  TagNotFound,    // no tag of that name in the index file
  WriteFailed,    // the system could not put a file on the disk
};

// Numeric code of a kind (the codes callers compare against).
int DbeErrorCode(TDbeErrorKind kind);
// The fixed message text of a kind.
const char* DbeErrorText(TDbeErrorKind kind);

class EDbeError : public std::runtime_error {
 public:
  // detail (may be empty) is appended to the fixed text after ": ".
  EDbeError(TDbeErrorKind kind, const std::string& detail = std::string(),
            std::source_location where = std::source_location::current());

  TDbeErrorKind kind() const { return kind_; }
  int code() const { return DbeErrorCode(kind_); }
  const char* file() const { return file_; }
  int line() const { return static_cast<int>(line_); }

 private:
  TDbeErrorKind kind_;
  const char* file_;
  unsigned line_;
};

// A file of the shared tree (a swap journal, a redo log, a record of operations) names a file
// that is not a plain file of its own folder: it is refused, never carried out, and stays
// where it is for someone to look at. Refused() is that file, Named() the name it holds.
class ERefusedName : public EDbeError {
 public:
  ERefusedName(const std::string& refused, const std::string& named,
               std::source_location where = std::source_location::current());
  const std::string& Refused() const { return refused_; }
  const std::string& Named() const { return named_; }
  // What the user is told (UTF-8).
  std::string Message() const;

 private:
  std::string refused_, named_;
};

}  // namespace dbe
