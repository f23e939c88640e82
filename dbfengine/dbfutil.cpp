#include "dbfengine/dbfutil.h"

#include "platform/os/treefile.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdlib>

namespace dbfengine {

namespace {

bool SegmentMatchesAt(std::string_view seg, std::string_view value, size_t pos, char anyChar) {
  if (pos + seg.size() > value.size()) return false;
  for (size_t i = 0; i < seg.size(); ++i)
    if (seg[i] != anyChar && seg[i] != value[pos + i]) return false;
  return true;
}

#ifdef F_OFD_SETLK
constexpr int kSetLk = F_OFD_SETLK;
#else
constexpr int kSetLk = F_SETLK;
#endif

struct flock RangeOf(short type, int64_t offset, int64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  return fl;
}

// exact: set when the write lock taken is this open file description's own (not a process lock
// nor a shared one), so that its holder may keep count of the bytes it holds.
bool SetLock(int handle, int64_t offset, int64_t length, short type, bool* exact = nullptr) {
  if (exact) *exact = false;
  if (handle < 0 || offset < 0 || length <= 0) return false;
  struct flock fl = RangeOf(type, offset, length);
  if (fcntl(handle, kSetLk, &fl) == 0) {
    if (exact) *exact = kSetLk != F_SETLK;
    return true;
  }
  // Kernels without open-file-description locks: process locks still exclude other stations.
  if (errno == EINVAL && kSetLk != F_SETLK && fcntl(handle, F_SETLK, &fl) == 0) return true;
  // A handle opened read-only cannot hold an exclusive lock; a shared one still keeps writers
  // of the same protocol out, which is what a reader's lock is for.
  if (errno == EBADF && type == F_WRLCK) {
    fl.l_type = F_RDLCK;
    return fcntl(handle, kSetLk, &fl) == 0;
  }
  return false;
}

std::string TwoDigits(int v) {
  std::string s(2, '0');
  s[0] = static_cast<char>('0' + (v / 10) % 10);
  s[1] = static_cast<char>('0' + v % 10);
  return s;
}

}  // namespace

bool WildcardMatch(std::string_view pattern, std::string_view value, char anyRun, char anyChar) {
  if (value.empty()) return pattern.size() == 1 && pattern[0] == anyRun;
  // Split into segments between AnyRun characters.
  std::vector<std::string_view> segs;
  size_t start = 0;
  for (size_t i = 0; i <= pattern.size(); ++i) {
    if (i == pattern.size() || pattern[i] == anyRun) {
      segs.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  if (segs.size() == 1) {  // no AnyRun: the whole value against the whole pattern
    return segs[0].size() == value.size() && SegmentMatchesAt(segs[0], value, 0, anyChar);
  }
  // First segment anchored at the start, last at the end, middle ones leftmost in between.
  const std::string_view first = segs.front();
  const std::string_view last = segs.back();
  if (!SegmentMatchesAt(first, value, 0, anyChar)) return false;
  size_t pos = first.size();
  if (pos + last.size() > value.size()) return false;
  const size_t tailStart = value.size() - last.size();
  for (size_t k = 1; k + 1 < segs.size(); ++k) {
    const std::string_view seg = segs[k];
    bool found = false;
    for (size_t p = pos; p + seg.size() <= tailStart; ++p) {
      if (SegmentMatchesAt(seg, value, p, anyChar)) {
        pos = p + seg.size();
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return SegmentMatchesAt(last, value, tailStart, anyChar);
}

namespace {
std::atomic<TLockConflictHook> lockConflictHook{nullptr};
}  // namespace

void SetLockConflictHook(TLockConflictHook hook) {
  lockConflictHook.store(hook);
}

bool LockRegion(int handle, int64_t offset, int64_t length, bool* exact) {
  if (SetLock(handle, offset, length, F_WRLCK, exact)) return true;
  // The holder may be this very thread, keeping a lock it no longer uses (another handle of
  // the file, or a station waiting on it while this one waits on the other's).
  const TLockConflictHook hook = lockConflictHook.load(std::memory_order_relaxed);
  return hook && hook() && SetLock(handle, offset, length, F_WRLCK, exact);
}

bool TryOwnLockRegion(int handle, int64_t offset, int64_t length) {
#ifdef F_OFD_SETLK
  if (handle < 0 || offset < 0 || length <= 0) return false;
  struct flock fl = RangeOf(F_WRLCK, offset, length);
  return fcntl(handle, F_OFD_SETLK, &fl) == 0;
#else
  (void)handle, (void)offset, (void)length;
  return false;
#endif
}

bool UnlockRegion(int handle, int64_t offset, int64_t length) {
  return SetLock(handle, offset, length, F_UNLCK);
}

void NegateKeyDigits(std::string& text) {
  for (char& c : text) c = static_cast<char>(static_cast<uint8_t>(92 - static_cast<uint8_t>(c)));
}

void ReplaceBlanks(std::string& text, char replacement) {
  for (char& c : text)
    if (c == ' ') c = replacement;
}

std::string FormatDTOS(const QDate& date) {
  return ZeroPad(date.year(), 4) + TwoDigits(date.month()) + TwoDigits(date.day());
}

std::string FormatDTOS(const QDateTime& dateTime) {
  return FormatDTOS(dateTime.date());
}

std::string FormatTimeKey(const QDateTime& dateTime) {
  const QTime t = dateTime.time();
  return TwoDigits(t.hour()) + TwoDigits(t.minute()) + TwoDigits(t.second());
}

std::string FormatDTTOS(const QDateTime& dateTime) {
  return FormatDTOS(dateTime) + FormatTimeKey(dateTime);
}

std::string ZeroPad(int64_t value, int len) {
  if (len > 255) len = 255;
  const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(mag);
  if (static_cast<int>(digits.size()) < len)
    digits.insert(0, static_cast<size_t>(len) - digits.size(), '0');
  if (value < 0) digits[0] = '-';
  return digits;
}

QString MakeTempFileName(const QString& folder) {
  QString dir;
  const bool systemTmp = folder == QLatin1String(kSystemTmpPath);
  if (systemTmp) {
    dir = QDir::tempPath();
    // The system may hand the folder with a terminator or control characters after it; the
    // name ends there. Blanks are legal in folder names and stay.
    for (int i = 0; i < dir.size(); ++i) {
      if (dir.at(i).unicode() < 32) {
        dir.truncate(i);
        break;
      }
    }
  } else {
    dir = folder.isEmpty() ? QDir::currentPath() : folder;
  }
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  for (int attempt = 0; attempt < 100; ++attempt) {
    const quint32 n = QRandomGenerator::global()->generate() & 0xFFFFFF;
    const QString name = dir + QStringLiteral("XDT%1.TMP").arg(n, 0, 16).toUpper();
    // Beside an index the folder is the office's: reached beneath the tree, never through a
    // link, the file with that folder's bits.
    const int fd = systemTmp ? ::open(QFile::encodeName(name).constData(),
                                      O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                             : platform::os::CreateTreeFile(name);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) return QString();
  }
  return QString();
}

bool ParsePlainNumber(const uint8_t* p, int n, int64_t& mant, int& scale) {
  int i = 0;
  while (i < n && p[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (p[i] == '-' || p[i] == '+')) neg = p[i++] == '-';
  mant = 0;
  scale = 0;
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    const uint8_t ch = p[i];
    if (ch >= '0' && ch <= '9') {
      if (++digits > 18) return false;
      mant = mant * 10 + (ch - '0');
      if (point) ++scale;
    } else if ((ch == '.' || ch == ',') && !point) {
      point = true;
    } else if (ch == ' ' || ch == 0) {
      break;
    } else {
      return false;
    }
  }
  for (; i < n; ++i)
    if (p[i] != ' ' && p[i] != 0) return false;
  if (digits == 0) return false;
  if (neg) mant = -mant;
  return true;
}

long double TextToNumber(std::string_view text) {
  auto isCtl = [](unsigned char c) { return c <= 32; };
  while (!text.empty() && isCtl(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isCtl(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isSignOrPoint = [](char c) { return c == '+' || c == '-' || c == '.'; };
  size_t n = 0;
  while (n < text.size()) {
    const char c = text[n];
    if (isDigit(c)) {
      ++n;
    } else if (isSignOrPoint(c)) {
      if (n + 1 >= text.size() || !isDigit(text[n + 1])) break;
      ++n;
    } else {
      break;
    }
  }
  std::string s(n > 0 && n < text.size() ? text.substr(0, n) : text);
  // from_chars ignores the locale, so "." is the decimal point whatever the system says.
  const char* p = s.c_str();
  const char* end = p + s.size();
  while (p < end && *p == ' ') ++p;
  bool neg = false;
  if (p < end && (*p == '+' || *p == '-')) neg = (*p++ == '-');
  // Only digits or a point may follow: from_chars would also take a second sign, inf and nan.
  if (p == end || !(isDigit(*p) || *p == '.')) return 0;
  long double v = 0;
  const auto res = std::from_chars(p, end, v, std::chars_format::general);
  if (res.ec != std::errc()) return 0;
  return neg ? -v : v;
}

std::string SubStr(std::string_view s, int from, int count) {
  if (from < 1 || from > static_cast<int>(s.size())) return std::string();
  const size_t start = static_cast<size_t>(from - 1);
  if (count <= 0) return std::string(s.substr(start));
  return std::string(s.substr(start, static_cast<size_t>(count)));
}

std::string Stuff(std::string_view s, int start, int delCount, std::string_view insert) {
  std::string r(s);
  size_t at = start < 1 ? 0 : static_cast<size_t>(start - 1);
  if (at > r.size()) at = r.size();
  if (delCount > 0) r.erase(at, static_cast<size_t>(delCount));
  if (!insert.empty()) r.insert(at, insert);
  return r;
}

std::string StrTran(std::string_view s, std::string_view search, std::string_view replace,
                    int start, int count) {
  if (search.empty() || s.find(search) == std::string_view::npos) return std::string(s);
  if (start < 1) start = 1;
  std::string r;
  size_t pos = 0;
  int occurrence = 0;
  int replaced = 0;
  for (;;) {
    const size_t hit = s.find(search, pos);
    if (hit == std::string_view::npos) break;
    ++occurrence;
    r.append(s.substr(pos, hit - pos));
    if (occurrence >= start && (count == 0 || replaced < count)) {
      r.append(replace);
      ++replaced;
    } else {
      r.append(search);
    }
    pos = hit + search.size();
  }
  r.append(s.substr(pos));
  return r;
}

}  // namespace dbfengine
