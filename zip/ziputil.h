// Wildcard matching, progress percentages, DOS time stamps and the file and text utilities of
// the zip engine. Paths use the platform's "/" delimiter; names inside archives are converted
// with ToUnixSlashes / ToDosSlashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct stat;

namespace zip {

constexpr char kPathDelim = '/';

// --- Wildcards --------------------------------------------------------------------------------

// "*" any run, "?" one character, "<set>" / "<!set>" / "<^set>" one character in (not in) a
// set of characters and low-high ranges; ASCII letters compare without case. A malformed
// pattern matches nothing.
bool IsMatch(std::string_view pattern, std::string_view name);
// True when s holds one of "*", "?", "<", ">", "|".
bool HasWildcards(std::string_view s);

// --- Percentages ------------------------------------------------------------------------------

// part * 100 / total rounded half to even, 0 when total <= 0, at most 100.
int PercentOf(int64_t total, int64_t part);
// The same for the run's 64-bit counters, arguments the other way round.
int PercentOf64(int64_t part, int64_t total);

// --- DOS time stamps --------------------------------------------------------------------------

// A packed stamp: low word time (seconds/2, minutes, hours), high word date (day, month,
// years since 1980). Out-of-range fields are clamped one by one; a valid stamp is unchanged.
uint32_t FixDosDateTime(uint32_t value);

// Days since 30 December 1899 with the time as fraction (the engine's date-time value).
using TDateTime = double;
// False when the stamp names no real date or time (31 April, hour 24, ...).
bool DosDateTimeToDateTime(uint32_t stamp, TDateTime& result);
// The stamp of a date-time between 1980 and 2107 (seconds rounded down to even).
uint32_t DateTimeToDosDateTime(TDateTime value);
// The current local date and time.
TDateTime NowDateTime();
// The file's modification time in local time as a repaired stamp; a file that cannot be
// queried gives the all-ones stamp repaired (31/12/2099 23:59:58).
uint32_t FileDosDateTimeOf(const std::string& fileName);
// FileDosDateTimeOf as date-time; the current time when the stamp does not convert.
TDateTime FileDateTimeOf(const std::string& fileName);

// --- Text -------------------------------------------------------------------------------------

void ToUnixSlashes(std::string& text);
void ToDosSlashes(std::string& text);
std::string LeftStr(std::string_view s, size_t n);
std::string RightStr(std::string_view s, size_t n);

// Names in memory are UTF-8 (the platform's "ANSI"); the OEM code page of archive names is
// CP850. Characters without a CP850 form become "?".
std::string AnsiToOem(std::string_view utf8);
std::string OemToAnsi(std::string_view cp850);
// s through the OEM code page and back, in place.
void OemRoundTrip(std::string& s);

// --- Files ------------------------------------------------------------------------------------
// Every file is made, renamed and removed by its folder reached beneath the office's tree
// (platform/os/treepath.h), never through a link on the way or at the name: archives, their
// disks and blocks and the files extracted may all lie in a folder every member writes.

// Makes the file (O_RDWR) with the bits of its folder: replacing what is at the name (a link
// itself, never its target) when replace, else refusing it (EEXIST). -1 with errno.
int CreateFileInTree(const std::string& name, bool replace);
bool RemoveFileInTree(const std::string& name);
// Renames from over to (a link at to replaced, never followed).
bool MoveFileInTree(const std::string& from, const std::string& to);

// Creates a new empty file "ZTM......" in folder and returns its full name; empty on failure.
std::string TempFileName(const std::string& folder);
// The platform has no short names: the path is returned as given.
std::string ShortPathOf(const std::string& path);
// Moves source to dest (replacing dest), renaming where possible, else copying. Returns false,
// with dest and source as they were, when neither works.
bool MoveOrCopyFile(const std::string& source, const std::string& dest);
// Volume labels are kept in a file ".volume-label" in the root of the medium.
bool SetDiskLabel(const std::string& root, const std::string& label);
std::string GetDiskLabel(const std::string& root);

// The name's own status (a link's, never its target's), its folder reached as above; false
// with errno.
bool FileStatus(const std::string& name, struct stat& st);
// Opens the file (flags as open's, no O_CREAT) reached as above, never through a link; -1
// with errno.
int OpenFileInTree(const std::string& name, int flags);
// A regular file, or a real folder, at the name (a link at it is neither).
bool FileExists(const std::string& fileName);
bool DirExists(const std::string& dir);
// Creates dir and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& dir);
std::string AppendPathDelim(std::string path);
// The folder part of a path, with its trailing delimiter; empty when there is none.
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileName(std::string_view path);
// name with its extension (from the last "." of its last part) replaced by ext, which
// carries its own "."; ext appended when there is none.
std::string ChangeFileExt(const std::string& name, const std::string& ext);
// n as at least three digits: the extension of block n of a set, the end of a disk label.
std::string Digits3(int n);
int64_t FileSizeOf(const std::string& fileName);  // -1 when missing
// The name's modification time in nanoseconds (0 when missing): equal while it is unwritten.
int64_t ModifiedStamp(const std::string& name);

}  // namespace zip
