// The database layer's exception: a kind, the numeric code callers test (the code of the
// platform's table engine for the same condition), a fixed English message and the source
// position where it was raised.
#pragma once

#include <cerrno>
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

// Why a file of the shared tree is refused.
enum class TRefusal {
  NamesOutside,  // it names a file that is not a plain file of its own folder
  Link,          // a link is at its name or on the way to it (below the tree's root)
  NotItsTable,   // a journal whose contents do not fit the table it is beside
  RootChanged,   // the tree's own folder was removed or replaced while the program ran
  NotAFile,      // a pipe, a device or a folder where a table's file is looked for
  NoAccess,      // a file this user may not read (or write, to open it so), or a folder on
                 // the way he may not pass (Named() then the file wanted)
};

// A file of the shared tree is refused: a journal, log or record naming a file outside its
// folder, a link at a name the program reaches, a journal that does not fit its table, no plain
// file or one this user may not open at a table's name. Nothing
// it asks is carried out, and it stays where it is for someone to look at. Refused() is that
// file, Named() the name it holds (or the table it is beside).
class ERefusedName : public EDbeError {
 public:
  ERefusedName(const std::string& refused, const std::string& named,
               std::source_location where = std::source_location::current());
  ERefusedName(TRefusal why, const std::string& refused, const std::string& named = {},
               std::source_location where = std::source_location::current());
  TRefusal Why() const { return why_; }
  const std::string& Refused() const { return refused_; }
  const std::string& Named() const { return named_; }
  // What the user is told (UTF-8, Portuguese, naming the file).
  std::string Message() const;

 private:
  TRefusal why_;
  std::string refused_, named_;
};

// A file of the tree this user may not open, or the folder on the way to it that stops him:
// that one is refused (a folder naming the file wanted).
ERefusedName NoAccessTo(const std::string& path,
                        std::source_location where = std::source_location::current());
// Whether the errno of a treepath.h call is the system's refusal of this user.
bool RefusedAccess(int error);

// A path of the tree could not be reached or acted on (the errno of a treepath.h call):
// a link in the way (ELOOP) or a name leading above the root (EXDEV) raises ERefusedName(Link),
// a root changed under its name (ESTALE) ERefusedName(RootChanged) naming the root, a file or
// folder this user may not reach (EACCES, EPERM) NoAccessTo, anything else
// EDbeError(WriteFailed) with what and the system's text.
[[noreturn]] void TreeFailure(const std::string& path, int error, const char* what,
                              std::source_location where = std::source_location::current());
// Whether the errno of a treepath.h call is a link refused.
inline bool RefusedLink(int error) { return error == ELOOP || error == EXDEV; }

}  // namespace dbe
