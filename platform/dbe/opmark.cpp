#include "platform/dbe/opmark.h"

#include <fcntl.h>
#include <pthread.h>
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

#include "platform/os/filestat.h"
#include "platform/os/treepath.h"
#include "platform/dbe/bytelock.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/folderlisting.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncfile.h"
#include "zip/crc32.h"

namespace dbe::opmark {

namespace {

constexpr char kMagic[] = "ORBOBRA2";
constexpr char kBootLine[] = "@boot ";  // the armed part's first line
constexpr char kArmedMark = '+';        // before each armed name
constexpr qsizetype kHeader = 24;       // magic, sequence, length, CRC-32
// The second slot lies at a power of two from here on, past all the first one holds.
constexpr qsizetype kSpan = 4096;
// One image rewritten in place, as a station of the previous version left it.
constexpr char kMagicV1[] = "ORBOBRA1";
constexpr qsizetype kHeaderV1 = 12;
// A record too short to be read whose process is gone may be one being made this instant
// (made, not yet locked): only an old one is taken for a leftover.
constexpr auto kLeftoverAge = std::chrono::seconds(60);

struct TRecord {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
  QString path;
  QByteArray nativeName;  // its name in the folder as the system takes it, asked at every operation
  std::map<QString, int> files;  // name, times noted by open scopes
  // The line in the body (the encoded name and '\n') of each file ever named, made once: the
  // files of a post come and go at each one.
  std::map<QString, QByteArray> lines;
  std::set<QString> armed;       // every file a scope of this process wrote in the folder
  QByteArray boot;               // the boot it was armed in
  QByteArray armedPart;          // the body's armed part as written last; empty: to be made
  uint64_t sequence = 0;         // of the image written last
  qsizetype at = -1;             // where that image lies
  qsizetype span = kSpan;        // where the second slot lies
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
      if (r.files.empty()) platform::os::UnlinkInTree(r.path);
      ::close(r.fd);
    }
  }
};

TState& State() {
  static TState s;
  return s;
}

thread_local bool handling = false;

// This process's id, asked of the system once (a fork's child asks again): the record is
// looked up at every step of every post.
std::atomic<pid_t> knownPid{0};

void ForgetPid() {
  knownPid.store(0, std::memory_order_relaxed);
}

pid_t Pid() {
  pid_t pid = knownPid.load(std::memory_order_relaxed);
  if (pid != 0) return pid;
  [[maybe_unused]] static const int watched = ::pthread_atfork(nullptr, nullptr, &ForgetPid);
  pid = ::getpid();
  knownPid.store(pid, std::memory_order_relaxed);
  return pid;
}

// The table layer's repair (SetRepair).
std::atomic<TRepair> installedRepair{nullptr};

bool IsWords(const QString& name) {
  return name.startsWith(QLatin1Char(kOpWordsMark));
}

bool IsMaking(const QString& name) {
  return name.startsWith(QLatin1Char(kOpMakingMark));
}

QByteArray Native(const QString& path) {
  return QFile::encodeName(path);
}

uint64_t Little(const char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= uint64_t(uint8_t(p[i])) << (8 * i);
  return v;
}

// Of a slot's header before its check, and its body.
uint32_t Check(const char* slot, const char* body, qsizetype n) {
  return ~zip::Crc32Update(zip::Crc32Update(0xFFFFFFFFu, slot, kHeader - 4), body, size_t(n));
}

// Appends the body to out.
void BodyOf(TRecord& r, QByteArray& out) {
  for (const auto& [name, count] : r.files) {
    QByteArray& line = r.lines[name];
    if (line.isEmpty()) line = QFile::encodeName(name) + '\n';
    out += line;
  }
  if (r.armed.empty()) return;
  // Rewritten at every step of every post, and it only grows: made again when it changes.
  if (r.armedPart.isEmpty()) {
    r.armedPart = kBootLine + r.boot + '\n';
    for (const QString& name : r.armed) r.armedPart += kArmedMark + QFile::encodeName(name) + '\n';
  }
  out += r.armedPart;
}

void PutLittleAt(char* p, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = char((v >> (8 * i)) & 0xff);
}

// A write longer than a sector may reach the disk in part: each image goes to the slot that
// does not hold the last one, which a power cut then leaves whole. A body too large for the
// first slot goes past every slot there is, the span doubled.
bool Write(TRecord& r) {
  // The header, then the body after it; the header's fields are filled in once it is there.
  QByteArray slot;
  slot.reserve(kHeader + r.armedPart.size() + 32 * qsizetype(r.files.size() + 1));
  slot.append(kHeader, '\0');
  BodyOf(r, slot);
  const qsizetype n = slot.size() - kHeader;
  qsizetype span = r.span;
  qsizetype at = r.at == 0 ? span : 0;
  if (kHeader + n > span) {
    while (kHeader + n > span) span *= 2;
    at = span;
  }
  char* p = slot.data();
  std::memcpy(p, kMagic, 8);
  PutLittleAt(p + 8, r.sequence + 1, 8);
  PutLittleAt(p + 16, uint32_t(n), 4);
  PutLittleAt(p + 20, Check(p, p + kHeader, n), 4);
  if (::pwrite(r.fd, slot.constData(), size_t(slot.size()), off_t(at)) != slot.size())
    return false;
  ++r.sequence;
  r.at = at;
  r.span = span;
  return true;
}

// The body of the last image of a record that is whole; ok false when none is.
QByteArray Body(const QByteArray& bytes, bool& ok) {
  ok = false;
  if (bytes.size() >= kHeaderV1 && std::memcmp(bytes.constData(), kMagicV1, 8) == 0) {
    const qsizetype n = qsizetype(Little(bytes.constData() + 8, 4));
    ok = kHeaderV1 + n <= bytes.size();
    return ok ? bytes.mid(kHeaderV1, n) : QByteArray();
  }
  QByteArray body;
  uint64_t last = 0;
  for (qsizetype at = 0; at + kHeader <= bytes.size(); at = at == 0 ? kSpan : at * 2) {
    const char* slot = bytes.constData() + at;
    const qsizetype n = qsizetype(Little(slot + 16, 4));
    const uint64_t sequence = Little(slot + 8, 8);
    if (std::memcmp(slot, kMagic, 8) != 0 || n > bytes.size() - at - kHeader ||
        (ok && sequence <= last) || Check(slot, slot + kHeader, n) != Little(slot + 20, 4))
      continue;
    ok = true;
    last = sequence;
    body = bytes.mid(at + kHeader, n);
  }
  return body;
}

// The files a record names as under way; ok false when it is not a whole record. The files
// it names as armed join them when the record was made in an earlier boot: a power cut may
// have kept some of a finished operation's in-place writes and lost others. A name that is
// not a plain file of the record's folder is refused (the first one told in refused), never
// handed on. cut tells a record of an earlier boot.
QStringList Parse(const QByteArray& bytes, bool& ok, QString* refused = nullptr,
                  bool* cut = nullptr) {
  const QByteArray body = Body(bytes, ok);
  if (!ok) return {};
  QStringList names, armed;
  bool earlierBoot = false;
  for (const QByteArray& line : body.split('\n')) {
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
  bool ok = false;
  const QByteArray body = Body(bytes, ok);
  if (!ok) return true;
  for (const QByteArray& line : body.split('\n')) {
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
  const pid_t pid = Pid();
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
                       QString::number(Pid()) + u'.' +
                       QString::number(QRandomGenerator::global()->generate64(), 36);
  // Made without a name, locked and written, then named: no station ever sees it unlocked
  // and empty while it is being made. A file system without unnamed files (a network one)
  // has it made in place; one left empty there by a kill goes after a minute.
  bool named = false;
  // The folder reached once beneath the tree's root; the record made and named in it.
  const platform::os::TTreeFolder dir(folder);
  const QString name = QFileInfo(path).fileName();
  int fd = dir.Valid() ? ::openat(dir.Fd(), ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0666) : -1;
  if (fd < 0) {
    fd = dir.Create(name);
    if (fd < 0 && RefusedLink(errno)) TreeFailure(Native(path).toStdString(), errno, "cannot create");
    if (fd < 0) Failed(path, "cannot create", errno);
    named = true;
  }
  // Any station of the office may have to read and remove it, whatever this user's umask.
  platform::os::ShareLike(fd, Native(folder).constData());
  const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
  TRecord made;
  made.fd = fd;
  if (!bytelock::TryLock(fd) || !Write(made) ||
      (!named && ::linkat(AT_FDCWD, self.constData(), dir.Fd(), Native(name).constData(),
                          AT_SYMLINK_FOLLOW) != 0)) {
    const int error = errno ? errno : EIO;
    ::close(fd);
    if (named) dir.Unlink(name);
    Failed(path, "cannot write", error);
  }
  struct stat st {};
  platform::os::StatWithoutTimes(fd, st);
  made.device = st.st_dev;
  made.inode = st.st_ino;
  made.path = path;
  made.nativeName = Native(name);
  r = std::move(made);
  return r;
}

// A whole-folder operation (a restore, a company moved away) may have replaced the folder
// since the record was made: the record must lie where the next station looks.
void Revalidate(TState& s, const QString& folder) {
  const auto r = s.records.find(folder);
  if (r == s.records.end() || r->second.fd < 0 || !r->second.files.empty()) return;
  struct stat st {};
  const auto there = [&](int dirFd) {
    return platform::os::StatWithoutTimesAt(dirFd, r->second.nativeName.constData(), st) &&
           st.st_dev == r->second.device && st.st_ino == r->second.inode;
  };
  // The folder this process's tables hold is the one at the path: asked through its descriptor.
  if (folderhold_internal::WithHeldFolder(folder, there)) return;
  const platform::os::TTreeFolder dir(folder);
  if (dir.Valid() && there(dir.Fd())) return;
  ::close(r->second.fd);
  s.records.erase(r);
}

// Takes up one record of another process, if dead; answers whether it is gone.
void TakeUp(const QString& folder, const QString& path, THandler handler) {
  const platform::os::TTreeFolder dir(folder);
  const QString name = QFileInfo(path).fileName();
  const int fd = dir.Open(name, O_RDWR | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st {}, now {};
  // The lock belongs to a live station, or the name was removed meanwhile by another taking it.
  if (!bytelock::TryLock(fd) || ::fstat(fd, &st) != 0 ||
      !dir.Stat(name, now) || !S_ISREG(st.st_mode) || st.st_ino != now.st_ino ||
      st.st_dev != now.st_dev) {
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
    const TRepair repair = installedRepair.load();
    const bool repaired = repair && repair(folder, files, cut);
    // A making is the repair's alone: the handler gets the operation's tables.
    QStringList written = files;
    written.removeIf(IsMaking);
    if (written.isEmpty()) {
      gone = repaired;
    } else if (handler) {
      try {
        gone = handler(folder, written) && (repaired || written.size() == files.size());
      } catch (...) {
        gone = false;
      }
    }
    handling = false;
  }
  if (gone) dir.Unlink(name);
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
  Note(folder, QStringList{file}, durable);
}

void Note(const QString& folder, const QStringList& files, bool durable) {
  if (files.isEmpty()) return;
  TState& s = State();
  const std::lock_guard lock(s.mutex);
  ForgetIfForked(s);
  Revalidate(s, folder);  // once an operation, when it first names a file of the folder
  TRecord& r = Make(s, folder);
  bool added = false;
  QStringList arming;
  for (const QString& file : files) {
    added = ++r.files[file] == 1 || added;
    if (IsWords(file) || IsMaking(file)) {
      durable = true;
      continue;
    }
    // A file this process never wrote before is armed, synced before its first write in
    // place: a power cut then leaves it named, whatever of the writes reached the disk.
    if (r.armed.insert(file).second) arming << file;
  }
  if (!arming.isEmpty() && r.boot.isEmpty())
    r.boot = QByteArray::fromStdString(redolog::CurrentBoot());
  if (!arming.isEmpty()) r.armedPart.clear();
  auto undo = [&] {
    for (const QString& file : arming) r.armed.erase(file);
    if (!arming.isEmpty()) r.armedPart.clear();
    for (const QString& file : files)
      if (--r.files[file] == 0) r.files.erase(file);
  };
  if (added || !arming.isEmpty()) {
    if (!Write(r)) {
      const int error = errno ? errno : EIO;
      undo();
      Failed(r.path, "cannot write", error);
    }
    r.synced = false;
  }
  if ((durable || !arming.isEmpty()) && !r.synced) {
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
  if (s.pid != Pid()) return;  // noted by the parent before a fork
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
    if (!Write(r)) continue;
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
    if (s.pid == Pid()) {
      const auto r = s.records.find(folder);
      if (r != s.records.end()) own = r->second.path;
    }
  }
  // From the folder's names as last read while they have not changed: a record is made and
  // removed with the folder's times moving, and one whose station died since is still named.
  QStringList dead;
  for (const folderlisting::TEntry& e : folderlisting::Entries(folder, QLatin1String(kOpMarkPrefix)))
    dead << folder + u'/' + e.name;
  for (const QString& path : dead)
    if (path != own) TakeUp(folder, path, handler);
}

bool UnderWay(const QString& folder) {
  Recover(folder);
  QStringList records;
  bool journal = false;
  const QString suffix = QLatin1String(kHoldJournalSuffix);
  for (const QString& name : platform::os::NamesInTree(folder)) {
    if (name.startsWith(QLatin1String(kOpMarkPrefix)))
      records << folder + u'/' + name;
    else if (name.size() > suffix.size() && name.endsWith(suffix))
      journal = true;
  }
  if (journal) return true;
  for (const QString& path : records) {
    const int fd = platform::os::OpenInTree(path, O_RDONLY | O_NONBLOCK);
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
  if (s.pid != Pid()) return {};
  const auto r = s.records.find(folder);
  return r == s.records.end() ? QString() : r->second.path;
}

QStringList Named(const QString& recordPath) {
  if (recordPath.isEmpty()) return {};
  const int fd = platform::os::OpenInTree(recordPath, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return {};
  const QByteArray bytes = ReadAll(fd);
  ::close(fd);
  bool ok = false;
  return Parse(bytes, ok);
}

}  // namespace dbe::opmark
