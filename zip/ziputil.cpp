#include "zip/ziputil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <QFile>

#include "platform/os/treepath.h"
#include "zip/cp850.h"

namespace zip {

namespace {
QString Native(const std::string& name) {
  return QFile::decodeName(name.c_str());
}
}  // namespace

// --- Wildcards --------------------------------------------------------------------------------

namespace {

inline unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Parses the set that starts at pattern[at] == '<'. Returns the index just past its '>', or
// npos when it is malformed (unclosed, empty, or with a '-' right before '>').
size_t ParseSet(std::string_view p, size_t at, unsigned char c, bool& member) {
  size_t i = at + 1;
  bool negated = i < p.size() && (p[i] == '!' || p[i] == '^');
  if (negated) ++i;
  if (i >= p.size() || p[i] == '>') return std::string_view::npos;
  bool in = false;
  while (i < p.size() && p[i] != '>') {
    unsigned char lo = Lower(static_cast<unsigned char>(p[i]));
    if (i + 1 < p.size() && p[i + 1] == '-') {
      if (i + 2 >= p.size() || p[i + 2] == '>') return std::string_view::npos;
      unsigned char hi = Lower(static_cast<unsigned char>(p[i + 2]));
      if (lo <= c && c <= hi) in = true;
      i += 3;
    } else {
      if (lo == c) in = true;
      ++i;
    }
  }
  if (i >= p.size()) return std::string_view::npos;
  member = in != negated;
  return i + 1;
}

bool WellFormed(std::string_view p) {
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] != '<') continue;
    bool member = false;
    size_t next = ParseSet(p, i, 0, member);
    if (next == std::string_view::npos) return false;
    i = next - 1;
  }
  return true;
}

// Matches one pattern element at p[at] against c; len receives the element's length.
bool MatchOne(std::string_view p, size_t at, unsigned char c, size_t& len) {
  char e = p[at];
  if (e == '?') {
    len = 1;
    return true;
  }
  if (e == '<') {
    bool member = false;
    size_t next = ParseSet(p, at, c, member);
    len = next - at;
    return member;
  }
  len = 1;
  return Lower(static_cast<unsigned char>(e)) == c;
}

}  // namespace

// Greedy matching with one backtrack point (the last "*"): each "*" only ever extends, so the
// work stays proportional to pattern length times name length.
bool IsMatch(std::string_view pattern, std::string_view name) {
  if (!WellFormed(pattern)) return false;
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    size_t len = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               MatchOne(pattern, p, Lower(static_cast<unsigned char>(name[n])), len)) {
      p += len;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool HasWildcards(std::string_view s) {
  return s.find_first_of("*?<>|") != s.npos;
}

// --- Percentages ------------------------------------------------------------------------------

int PercentOf(int64_t total, int64_t part) {
  if (total <= 0) return 0;
  // Default rounding of nearbyint is to nearest, halves to even.
  double v = std::nearbyint(static_cast<double>(part) * 100.0 / static_cast<double>(total));
  return static_cast<int>(std::clamp(v, 0.0, 100.0));
}

int PercentOf64(int64_t part, int64_t total) {
  return PercentOf(total, part);
}

// --- DOS time stamps --------------------------------------------------------------------------

uint32_t FixDosDateTime(uint32_t value) {
  uint32_t sec2 = value & 0x1F, min = (value >> 5) & 0x3F, hour = (value >> 11) & 0x1F;
  uint32_t day = (value >> 16) & 0x1F, month = (value >> 21) & 0x0F, year = (value >> 25) & 0x7F;
  if (hour > 23) hour = 23;
  if (min > 59) min = 59;
  if (sec2 > 29) sec2 = 29;
  if (year > 119) year = 119;  // 2099
  if (month > 12) month = 12;
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  return sec2 | (min << 5) | (hour << 11) | (day << 16) | (month << 21) | (year << 25);
}

namespace {

using namespace std::chrono;
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

uint32_t PackStamp(int y, unsigned mo, unsigned d, unsigned h, unsigned mi, unsigned s) {
  if (y < 1980) return (1u << 21) | (1u << 16);  // 01/01/1980 00:00:00
  if (y > 2107) y = 2107;
  return (s / 2) | (mi << 5) | (h << 11) | (d << 16) | (mo << 21) |
         (static_cast<uint32_t>(y - 1980) << 25);
}

TDateTime ToDateTime(const std::tm& t) {
  year_month_day ymd{year{t.tm_year + 1900}, month{static_cast<unsigned>(t.tm_mon + 1)},
                     day{static_cast<unsigned>(t.tm_mday)}};
  double days = (sys_days{ymd} - kEpoch).count();
  return days + (t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec) / 86400.0;
}

}  // namespace

bool DosDateTimeToDateTime(uint32_t stamp, TDateTime& result) {
  unsigned sec = (stamp & 0x1F) * 2, min = (stamp >> 5) & 0x3F, hour = (stamp >> 11) & 0x1F;
  unsigned d = (stamp >> 16) & 0x1F, mo = (stamp >> 21) & 0x0F;
  int y = 1980 + static_cast<int>((stamp >> 25) & 0x7F);
  year_month_day ymd{year{y}, month{mo}, day{d}};
  if (!ymd.ok() || hour > 23 || min > 59 || sec > 59) return false;
  result = (sys_days{ymd} - kEpoch).count() + (hour * 3600 + min * 60 + sec) / 86400.0;
  return true;
}

uint32_t DateTimeToDosDateTime(TDateTime value) {
  double days = std::floor(value);
  long secs = std::lround((value - days) * 86400.0);
  if (secs >= 86400) {
    days += 1;
    secs -= 86400;
  }
  year_month_day ymd{kEpoch + sys_days::duration{static_cast<long>(days)}};
  return PackStamp(static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                   static_cast<unsigned>(ymd.day()), secs / 3600, (secs / 60) % 60, secs % 60);
}

TDateTime NowDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return ToDateTime(t);
}

uint32_t FileDosDateTimeOf(const std::string& fileName) {
  struct stat st {};
  std::tm t{};
  if (!FileStatus(fileName, st) || !localtime_r(&st.st_mtime, &t))
    return FixDosDateTime(0xFFFFFFFFu);
  return FixDosDateTime(
      PackStamp(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec));
}

TDateTime FileDateTimeOf(const std::string& fileName) {
  TDateTime result = 0;
  if (!DosDateTimeToDateTime(FileDosDateTimeOf(fileName), result)) result = NowDateTime();
  return result;
}

// --- Text -------------------------------------------------------------------------------------

void ToUnixSlashes(std::string& text) {
  std::replace(text.begin(), text.end(), '\\', '/');
}
void ToDosSlashes(std::string& text) {
  std::replace(text.begin(), text.end(), '/', '\\');
}
std::string LeftStr(std::string_view s, size_t n) {
  return std::string(s.substr(0, n));
}
std::string RightStr(std::string_view s, size_t n) {
  return std::string(n >= s.size() ? s : s.substr(s.size() - n));
}

namespace {

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i]; invalid bytes give U+FFFD and advance by one.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int extra = c < 0x80             ? 0
              : (c & 0xE0) == 0xC0 ? 1
              : (c & 0xF0) == 0xE0 ? 2
              : (c & 0xF8) == 0xF0 ? 3
                                   : -1;
  if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
    ++i;
    return extra == 0 ? c : 0xFFFD;
  }
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

std::string AnsiToOem(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const char16_t* hit = std::find(std::begin(kCp850Unicode), std::end(kCp850Unicode), cp);
    out += hit == std::end(kCp850Unicode) ? '?' : static_cast<char>(0x80 + (hit - kCp850Unicode));
  }
  return out;
}

std::string OemToAnsi(std::string_view cp850) {
  std::string out;
  out.reserve(cp850.size());
  for (char ch : cp850) {
    auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c < 0x80 ? c : kCp850Unicode[c - 0x80]);
  }
  return out;
}

void OemRoundTrip(std::string& s) {
  s = OemToAnsi(AnsiToOem(s));
}

// --- Files ------------------------------------------------------------------------------------

std::string AppendPathDelim(std::string path) {
  if (!path.empty() && path.back() != kPathDelim) path += kPathDelim;
  return path;
}

std::string ExtractFilePath(std::string_view path) {
  size_t at = path.rfind(kPathDelim);
  return at == path.npos ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view path) {
  size_t at = path.rfind(kPathDelim);
  return std::string(at == path.npos ? path : path.substr(at + 1));
}

std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  size_t slash = name.find_last_of(kPathDelim);
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ext;
  return name.substr(0, dot) + ext;
}

std::string Digits3(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3.3d", n);
  return buf;
}

int CreateFileInTree(const std::string& name, bool replace) {
  return platform::os::CreateTreeFile(
      Native(name), replace ? platform::os::TAtName::Replace : platform::os::TAtName::Refuse, O_RDWR);
}

bool RemoveFileInTree(const std::string& name) {
  return platform::os::UnlinkInTree(Native(name));
}

bool MoveFileInTree(const std::string& from, const std::string& to) {
  return platform::os::MoveInTree(Native(from), Native(to));
}

std::string TempFileName(const std::string& folder) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned counter = 0;
  const std::string base = AppendPathDelim(folder.empty() ? std::string(".") : folder) + "ZTM";
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t n = (uint64_t(std::time(nullptr)) * 2654435761u) ^ (uint64_t(::getpid()) << 20) ^
                 (++counter * 40503u);
    std::string name = base;
    for (int i = 0; i < 6; ++i, n /= 62) name += kLetters[n % 62];
    const int fd = CreateFileInTree(name, false);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  return {};
}

std::string ShortPathOf(const std::string& path) {
  return path;
}

bool FileStatus(const std::string& name, struct stat& st) {
  if (name.empty()) {
    errno = ENOENT;
    return false;
  }
  return platform::os::StatInTree(Native(name), st);
}

int OpenFileInTree(const std::string& name, int flags) {
  if (name.empty()) {
    errno = ENOENT;
    return -1;
  }
  return platform::os::OpenNamedFile(Native(name), flags);
}

bool FileExists(const std::string& fileName) {
  struct stat st {};
  return FileStatus(fileName, st) && S_ISREG(st.st_mode);
}

bool DirExists(const std::string& dir) {
  struct stat st {};
  return FileStatus(dir, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dir) {
  return platform::os::MakeTreeFolder(Native(dir));
}

int64_t FileSizeOf(const std::string& fileName) {
  struct stat st {};
  return FileStatus(fileName, st) && S_ISREG(st.st_mode) ? int64_t(st.st_size) : -1;
}

int64_t ModifiedStamp(const std::string& name) {
  struct stat st {};
  if (!FileStatus(name, st)) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool MoveOrCopyFile(const std::string& source, const std::string& dest) {
  // The rename replaces dest in one step, so a failed move never loses the existing file.
  if (MoveFileInTree(source, dest)) return true;
  // Another file system: copy, and succeed only when every byte arrived.
  int64_t size = FileSizeOf(source);
  if (size < 0) return false;
  std::string part = dest + ".part";
  RemoveFileInTree(part);
  if (!platform::os::CopyInTree(Native(source), Native(part)) || FileSizeOf(part) != size) {
    RemoveFileInTree(part);
    return false;
  }
  if (!MoveFileInTree(part, dest)) {
    RemoveFileInTree(part);
    return false;
  }
  RemoveFileInTree(source);
  return true;
}

namespace {
const char kLabelFile[] = ".volume-label";
}

bool SetDiskLabel(const std::string& root, const std::string& label) {
  const int fd = CreateFileInTree(AppendPathDelim(root) + kLabelFile, true);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < label.size();) {
    const ssize_t w = ::write(fd, label.data() + done, label.size() - done);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += size_t(w);
  }
  return ::close(fd) == 0 && ok;
}

std::string GetDiskLabel(const std::string& root) {
  QByteArray bytes;
  if (!platform::os::ReadInTree(Native(AppendPathDelim(root) + kLabelFile), bytes, 4096)) return {};
  std::string label(bytes.constData(), size_t(bytes.size()));
  label = label.substr(0, label.find('\0'));
  return LeftStr(label, 13);
}

}  // namespace zip
