// The engine's exception: a fixed English message ("TClass.Operation: text") plus the
// source position where it was raised, so a log line leads back to the check that failed.
#pragma once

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

// A read of the table's records that failed (not one that met the end of the file).
inline constexpr char kRecordReadError[] = "TXdDbfTable: Record read error!";

}  // namespace dbfengine
