// Small stateless routines shared by the engine: the LIKE matcher, byte-range lock wrappers,
// fixed-width date and number texts of index keys, temporary file names, and the string
// functions and text-to-number conversion of the expression language. Texts are byte strings
// in the table's code page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class QDate;
class QDateTime;
class QString;

namespace dbfengine {

// Whole Value against whole Pattern: AnyRun matches any run (also empty), AnyChar exactly one
// character, everything else itself (byte comparison). An empty value matches only a pattern of
// exactly one AnyRun.
bool WildcardMatch(std::string_view pattern, std::string_view value, char anyRun = '%',
                   char anyChar = '_');

// Exclusive byte-range lock on an open file descriptor: an open-file-description lock, so two
// handles of one process exclude each other as well as two processes. Never waits. exact, when
// given, is set when the lock is the descriptor's own exclusive one (no fallback was needed).
bool LockRegion(int handle, int64_t offset, int64_t length, bool* exact = nullptr);
bool UnlockRegion(int handle, int64_t offset, int64_t length);
// The descriptor's own exclusive lock, tried once: no fallback, no conflict hook.
bool TryOwnLockRegion(int handle, int64_t offset, int64_t length);
// Called when LockRegion finds its range taken: answers true when it let go of locks this
// thread kept past their use (the range is then tried once more at once). Set by the table
// layer; nullptr for none.
using TLockConflictHook = bool (*)();
void SetLockConflictHook(TLockConflictHook hook);

// Every byte c becomes 92 - c (mod 256): descending numeric keys.
void NegateKeyDigits(std::string& text);
void ReplaceBlanks(std::string& text, char replacement);

std::string FormatDTOS(const QDate& date);             // YYYYMMDD
std::string FormatDTOS(const QDateTime& dateTime);     // YYYYMMDD
std::string FormatDTTOS(const QDateTime& dateTime);    // YYYYMMDDHHMMSS
std::string FormatTimeKey(const QDateTime& dateTime);  // HHMMSS

// Digits of |value| left-filled with '0' to len (len capped at 255; longer numbers are not cut);
// a negative value puts '-' in place of the first character.
std::string ZeroPad(int64_t value, int len);

// Marker folder name meaning the system's temporary folder.
inline constexpr const char* kSystemTmpPath = "SYSTEM_TMP_PATH";
// Creates a new, empty, uniquely named file "XDT<hex>.TMP" in folder (empty: the current
// directory; kSystemTmpPath: the system temporary folder) and returns its full name, or an
// empty string when the file cannot be made.
QString MakeTempFileName(const QString& folder);

// A number field's bytes as a plain decimal (blanks around it, '.' or ',' for the point, at
// most 18 digits): its digits as mantissa and its decimal places as scale. False for blanks or
// anything else.
bool ParsePlainNumber(const uint8_t* p, int n, int64_t& mant, int& scale);

// Leading number of a text: 12abc -> 12, "  -3.5" -> -3.5, 1.5e3 -> 1.5, abc -> 0, 1-2 -> 1.
long double TextToNumber(std::string_view text);

// 1-based. SubStr: empty when from is past the end or below 1; count <= 0 means to the end.
std::string SubStr(std::string_view s, int from, int count);
// Removes delCount characters at start (1-based, clipped) and inserts before start.
// A start below 1 counts as 1; past the end appends.
std::string Stuff(std::string_view s, int start, int delCount, std::string_view insert);
// Replaces occurrences start.. (1-based; below 1 counts as 1) of search, count of them or all
// when count is 0; non-overlapping, left to right, replacement text never searched again.
std::string StrTran(std::string_view s, std::string_view search, std::string_view replace,
                    int start, int count);

}  // namespace dbfengine
