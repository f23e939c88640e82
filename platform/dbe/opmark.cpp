#include "platform/dbe/opmark.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <vector>

#include "platform/os/treefile.h"
#include "platform/dbe/bytelock.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncfile.h"

namespace dbe::opmark {

namespace {

constexpr char kMagic[] = "ORBOBRA1";
constexpr char kBootLine[] = "@boot ";  // the armed part's first line
constexpr char kArmedMark = '+';        // before each armed name
constexpr size_t kHeader = 12;
// A record too short to be read whose process is gone may be one being made this instant
// (made, not yet locked): only an old one is taken for a leftover.
constexpr auto kLeftoverAge = std::chrono::seconds(60);

struct TRecord {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  QString path;
  std::map<QString, int> files;  // name, times noted by open scopes
  std::set<QString> armed;       // every file a scope of this process wrote in the folder
  QByteArray boot;               // the boot it was armed in
  bool synced = false;           // the body on the disk is the one written last
  bool entrySynced = false;      // its name in the folder is on the disk
};

struct TState {
  std::mutex mutex;
  pid_t pid = 0;
  std::map<QString, TRecord> records;  // by folder
  THandler handler = nullptr;
  // A process that ends takes its records with it (a killed one leaves them to the next open).
  ~TState() {
    if (pid != ::getpid()) return;
    for (auto& [folder, r] : records) {
      if (r.fd < 0) continue;
      if (r.files.empty()) ::unlink(QFile::encodeName(r.path).constData());
      ::close(r.fd);
    }
  }
};

TState& State() {
  static TState s;
  return s;
}

thread_local bool handling = false;

// The table layer's repair (SetRepair).
std::atomic<TRepair> installedRepair{nullptr};

bool IsWords(const QString& name) {
  return name.startsWith(QLatin1Char(kOpWordsMark));
}

QByteArray Native(const QString& path) {
  return QFile::encodeName(path);
}

bool WriteAt(int fd, const QByteArray& bytes) {
  const ssize_t n = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0);
  return n == bytes.size();
}

QByteArray Image(const TRecord& r) {
  QByteArray body;
  for (const auto& [name, count] : r.files) body += QFile::encodeName(name) + '\n';
  if (!r.armed.empty()) {
    body += kBootLine + r.boot + '\n';
    for (const QString& name : r.armed) body += kArmedMark + QFile::encodeName(name) + '\n';
  }
  QByteArray out(kMagic, 8);
  const uint32_t n = uint32_t(body.size());
  for (int i = 0; i < 4; ++i) out += char((n >> (8 * i)) & 0xff);
  return out + body;
}

// The files a record names as under way; ok false when it is not a whole record. The files
// it names as armed join them when the record was made in an earlier boot: a power cut may
// have kept some of a finished operation's in-place writes and lost others. A name that is
// not a plain file of the record's folder is refused (the first one told in refused), never
// handed on. cut tells a record of an earlier boot.
QStringList Parse(const QByteArray& bytes, bool& ok, QString* refused = nullptr,
                  bool* cut = nullptr) {
  ok = false;
  if (bytes.size() < qsizetype(kHeader) || std::memcmp(bytes.constData(), kMagic, 8) != 0) return {};
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= uint32_t(uint8_t(bytes[8 + i])) << (8 * i);
  if (qsizetype(kHeader) + qsizetype(n) > bytes.size()) return {};
  ok = true;
  QStringList names, armed;
  bool earlierBoot = false;
  for (const QByteArray& line : bytes.mid(kHeader, n).split('\n')) {
    if (line.isEmpty()) continue;
    if (line.startsWith(kBootLine))
      earlierBoot = line.mid(qsizetype(std::strlen(kBootLine))).toStdString() != redolog::CurrentBoot();
    else if (line.startsWith(kArmedMark))
      armed << QFile::decodeName(line.mid(1));
    else
      names << QFile::decodeName(line);
  }
  // Table files of the record's own folder only: a name that leads elsewhere was planted.
  auto elsewhere = [refused](const QString& name) {
    const bool plain = platform::os::PlainFileName(name);
    if (!plain && refused && refused->isEmpty()) *refused = name;
    return !plain;
  };
  names.removeIf(elsewhere);
  armed.removeIf(elsewhere);
  if (earlierBoot)
    for (const QString& name : armed)
      if (!names.contains(name)) names << name;
  if (cut) *cut = earlierBoot;
  return names;
}

// Whether a record's image names a file under way: any name before its armed part.
bool UnderWayIn(const QByteArray& bytes) {
  if (bytes.size() < qsizetype(kHeader) || std::memcmp(bytes.constData(), kMagic, 8) != 0)
    return true;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= uint32_t(uint8_t(bytes[8 + i])) << (8 * i);
  if (qsizetype(kHeader) + qsizetype(n) > bytes.size()) return true;
  for (const QByteArray& line : bytes.mid(kHeader, n).split('\n')) {
    if (line.startsWith(kBootLine)) return false;  // the armed part follows
    // A name leading out of the folder is no one's (as Parse has it).
    if (!line.isEmpty() && !line.startsWith(kArmedMark) && !line.contains('/') &&
        !line.contains('\\') && line != "." && line != "..")
      return true;
  }
  return false;
}

QByteArray ReadAll(int fd) {
  QByteArray out;
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n <= 0) break;
    out.append(buffer, n);
    at += n;
  }
  return out;
}

[[noreturn]] void Failed(const QString& path, const char* what, int error) {
  throw EDbeError(TDbeErrorKind::WriteFailed, std::string(what) + " " +
                                                  Native(path).toStdString() + " (" +
                                                  std::strerror(error) + ")");
}

// A forked child shares its parent's descriptors and their lock: it makes records of its own.
void ForgetIfForked(TState& s) {
  const pid_t pid = ::getpid();
  if (s.pid == pid) return;
  for (auto& [folder, r] : s.records)
    if (r.fd >= 0) ::close(r.fd);  // the parent's description keeps its lock
  s.records.clear();
  s.pid = pid;
}

TRecord& Make(TState& s, const QString& folder) {
  TRecord& r = s.records[folder];
  if (r.fd >= 0) return r;
  const QString path = folder + u'/' + QLatin1String(kOpMarkPrefix) +
                       QString::number(::getpid()) + u'.' +
                       QString::number(QRandomGenerator::global()->generate64(), 36);
  // Made without a name, locked and written, then named: no station ever sees it unlocked
  // and empty while it is being made. A file system without unnamed files (a network one)
  // has it made in place; one left empty there by a kill goes after a minute.
  bool named = false;
  int fd = ::open(Native(folder).constData(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0666);
  if (fd < 0) {
    fd = platform::os::CreateTreeFile(path);
    if (fd < 0) Failed(path, "cannot create", errno);
    named = true;
  }
  // Any station of the office may have to read and remove it, whatever this user's umask.
  platform::os::ShareLike(fd, Native(folder).constData());
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  if (!bytelock::TryLock(fd) || !WriteAt(fd, Image(TRecord{})) ||
      (!named && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, Native(path).constData(),
                          AT_SYMLINK_FOLLOW) != 0)) {
    const int error = errno ? errno : EIO;
    ::close(fd);
    if (named) ::unlink(Native(path).constData());
    Failed(path, "cannot write", error);
  }
  struct stat st {};
  ::fstat(fd, &st);
  r.fd = fd;
  r.device = st.st_dev;
  r.inode = st.st_ino;
  r.path = path;
  r.synced = false;
  return r;
}

// A whole-folder operation (a restore, a company moved away) may have replaced the folder
// since the record was made: the record must lie where the next station looks.
void Revalidate(TState& s, const QString& folder) {
  const auto r = s.records.find(folder);
  if (r == s.records.end() || r->second.fd < 0 || !r->second.files.empty()) return;
  struct stat st {};
  if (::stat(Native(r->second.path).constData(), &st) == 0 && st.st_dev == r->second.device &&
      st.st_ino == r->second.inode)
    return;
  ::close(r->second.fd);
  s.records.erase(r);
}

// Takes up one record of another process, if dead; answers whether it is gone.
void TakeUp(const QString& folder, const QString& path, THandler handler) {
  const int fd = ::open(Native(path).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {}, now {};
  // The lock belongs to a live station, or the name was removed meanwhile by another taking it.
  if (!bytelock::TryLock(fd) || ::fstat(fd, &st) != 0 ||
      ::stat(Native(path).constData(), &now) != 0 ||
      st.st_ino != now.st_ino || st.st_dev != now.st_dev) {
    ::close(fd);
    return;
  }
  bool ok = false;
  QString refused;
  bool cut = false;
  const QStringList files = Parse(ReadAll(fd), ok, &refused, &cut);
  // The record's other names are still its own folder's tables, and are repaired.
  if (!refused.isEmpty())
    qWarning("%s names %s, outside its folder: refused", Native(path).constData(),
             Native(refused).constData());
  bool gone = false;
  if (!ok) {
    const auto age = std::chrono::system_clock::now() -
                     std::chrono::system_clock::from_time_t(st.st_mtime);
    gone = age > kLeftoverAge;
  } else if (files.isEmpty()) {
    gone = true;
  } else {
    handling = true;
    if (const TRepair repair = installedRepair.load()) repair(folder, files, cut);
    if (handler) {
      try {
        gone = handler(folder, files);
      } catch (...) {
        gone = false;
      }
    }
    handling = false;
  }
  if (gone) ::unlink(Native(path).constData());
  ::close(fd);
}

}  // namespace

TRepair SetRepair(TRepair repair) {
  return installedRepair.exchange(repair);
}

THandler SetHandler(THandler handler) {
  TState& s = State();
  const std::lock_guard lock(s.mutex);
  const THandler previous = s.handler;
  s.handler = handler;
  return previous;
}

void Note(const QString& folder, const QString& file, bool durable) {
  TState& s = State();
  const std::lock_guard lock(s.mutex);
  ForgetIfForked(s);
  Revalidate(s, folder);  // once an operation, when it first names a file of the folder
  TRecord& r = Make(s, folder);
  const bool added = ++r.files[file] == 1;
  const bool words = IsWords(file);
  if (words) durable = true;
  // A file this process never wrote before is armed, synced before its first write in place:
  // a power cut then leaves it named, whatever of the writes reached the disk.
  const bool arming = !words && r.armed.insert(file).second;
  if (arming && r.boot.isEmpty()) r.boot = QByteArray::fromStdString(redolog::CurrentBoot());
  auto undo = [&] {
    if (arming) r.armed.erase(file);
    if (added && --r.files[file] == 0) r.files.erase(file);
  };
  if (added || arming) {
    if (!WriteAt(r.fd, Image(r))) {
      const int error = errno ? errno : EIO;
      undo();
      Failed(r.path, "cannot write", error);
    }
    r.synced = false;
  }
  if ((durable || arming) && !r.synced) {
    try {
      SyncFile(r.fd, r.path);
      if (!r.entrySynced) SyncFolder(folder);
    } catch (...) {
      undo();
      throw;
    }
    r.synced = r.entrySynced = true;
  }
}

void Done(const std::vector<std::pair<QString, QString>>& notes) {
  if (notes.empty()) return;
  TState& s = State();
  const std::lock_guard lock(s.mutex);
  if (s.pid != ::getpid()) return;  // noted by the parent before a fork
  std::map<QString, bool> changed;  // folder, whether an operation's words left
  for (const auto& [folder, file] : notes) {
    auto r = s.records.find(folder);
    if (r == s.records.end()) continue;
    auto f = r->second.files.find(file);
    if (f == r->second.files.end()) continue;
    if (--f->second == 0) {
      r->second.files.erase(f);
      changed[folder] = changed[folder] || IsWords(file);
    }
  }
  // Not synced: a record left naming files after a power cut costs a needless repair only.
  // Words are, once: a finished operation would be run again or called interrupted.
  for (const auto& [folder, words] : changed) {
    TRecord& r = s.records[folder];
    if (!WriteAt(r.fd, Image(r))) continue;
    r.synced = false;
    if (!words) continue;
    try {
      SyncFile(r.fd, r.path);
      r.synced = true;
    } catch (...) {
    }
  }
}

void Recover(const QString& folder) {
  if (handling) return;
  THandler handler;
  QString own;
  {
    TState& s = State();
    const std::lock_guard lock(s.mutex);
    handler = s.handler;
    if (s.pid == ::getpid()) {
      const auto r = s.records.find(folder);
      if (r != s.records.end()) own = r->second.path;
    }
  }
  DIR* dir = ::opendir(Native(folder).constData());
  if (!dir) return;
  QStringList dead;
  const size_t prefix = std::strlen(kOpMarkPrefix);
  while (const dirent* e = ::readdir(dir))
    if (std::strncmp(e->d_name, kOpMarkPrefix, prefix) == 0)
      dead << folder + u'/' + QFile::decodeName(e->d_name);
  ::closedir(dir);
  for (const QString& path : dead)
    if (path != own) TakeUp(folder, path, handler);
}

bool UnderWay(const QString& folder) {
  Recover(folder);
  DIR* dir = ::opendir(Native(folder).constData());
  if (!dir) return false;
  QStringList records;
  bool journal = false;
  const size_t prefix = std::strlen(kOpMarkPrefix);
  const size_t suffix = std::strlen(kHoldJournalSuffix);
  while (const dirent* e = ::readdir(dir)) {
    const size_t n = std::strlen(e->d_name);
    if (std::strncmp(e->d_name, kOpMarkPrefix, prefix) == 0)
      records << folder + u'/' + QFile::decodeName(e->d_name);
    else if (n > suffix && std::strcmp(e->d_name + n - suffix, kHoldJournalSuffix) == 0)
      journal = true;
  }
  ::closedir(dir);
  if (journal) return true;
  for (const QString& path : records) {
    const int fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // taken up and removed meanwhile
    const QByteArray bytes = ReadAll(fd);
    ::close(fd);
    if (UnderWayIn(bytes)) return true;
  }
  return false;
}

QString OwnRecord(const QString& folder) {
  TState& s = State();
  const std::lock_guard lock(s.mutex);
  if (s.pid != ::getpid()) return {};
  const auto r = s.records.find(folder);
  return r == s.records.end() ? QString() : r->second.path;
}

QStringList Named(const QString& recordPath) {
  if (recordPath.isEmpty()) return {};
  QFile f(recordPath);
  if (!f.open(QIODevice::ReadOnly)) return {};
  bool ok = false;
  return Parse(f.readAll(), ok);
}

}  // namespace dbe::opmark
