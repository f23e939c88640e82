#include "platform/dbe/redolog.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <mutex>

#include "platform/os/filestat.h"
#include "platform/os/treepath.h"
#include "platform/dbe/bytelock.h"
#include "platform/dbe/folderlisting.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/holdfile.h"
#include "platform/dbe/journalbytes.h"
#include "platform/dbe/recordcount.h"
#include "platform/dbe/syncfile.h"
#include "zip/crc32.h"

namespace dbe::redolog {

struct TLog {
  QString folder;
  QString path;       // of the log this process took up
  int fd = -1;
  int64_t pos = 0;    // where its next frame goes
  int64_t size = 0;   // of the file, all of it written
  uint32_t gen = 0;
  bool appended = false;  // frames written since the last checkpoint
  std::set<QString> names;  // of the files with records in it not voided yet
  // Every record of the log's generation is this process's (names holds their files): it made
  // the log, or started it over, or took it up empty, and has had it since.
  bool known = false;
  // When each thread's records still to be written here began: a checkpoint voids none of them.
  std::multiset<int64_t> pendingSince;
  bool network = false;   // the folder is on a network file system: no log
  TWritePath writePath = TWritePath::Detect;  // the office's setting, when it governs the folder
  // Own refused: an earlier boot's records wait for a station alone in the folder.
  bool unreplayed = false;
  // What the stamps of this boot add to the monotonic clock, agreed with the folder's other
  // stations (-1 until known), and the folder's own identity (inode, birth).
  std::atomic<int64_t> base{-1};
  uint64_t folderIno = 0;
  uint64_t folderBirth = 0;
};

namespace {

using journalbytes::Failed;
using journalbytes::GetLe;
using journalbytes::PutLe;

constexpr char kHeadMagic[8] = {'O', 'R', 'D', 'I', 'A', 'R', 'I', 'O'};
constexpr char kFrameMagic[4] = {'O', 'R', 'R', 'F'};
constexpr int kFrameHead = 12;
constexpr int kFrameTail = 4;
constexpr int kKeyFixed = 17;  // inode, birth, name length
constexpr int kBootLength = 64;
constexpr int kHeadUsed = 44 + kBootLength;
enum TKind : uint8_t { kWrite = 1, kCut = 2, kBarrier = 3 };

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

std::map<QString, std::unique_ptr<TLog>>& Logs() {
  static std::map<QString, std::unique_ptr<TLog>> logs;
  return logs;
}

// A thread's records not written yet, by log, and the logs it wrote frames into.
struct TBuffer {
  TLog* log;
  std::string body;  // kFrameHead bytes kept for the frame's head, then the records; or empty
  // Of the files with records in body, each once a file handle (a vector keeps its room).
  std::vector<QString> names;
  int64_t since = 0;  // in log->pendingSince while body holds records
  // Which body this is, unique in the process: a file notes it with its name once a body.
  uint64_t frame = 0;
};
struct TPending {
  std::vector<TBuffer> buffers;
  bool failed = false;
  std::string lost;  // records neither logged nor voided by a start over
  std::vector<TLog*> touched;
};

TPending& Pending() {
  thread_local TPending pending;
  return pending;
}

// The boot the clock counts from, and how far tests move it (a reboot simulated).
struct TClock {
  std::string boot;  // empty: the system's
  int64_t shift = 0;
};
TClock& TestClock() {
  static TClock clock;
  return clock;
}

int64_t Mono() {
  timespec t {};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec + TestClock().shift;
}

// The boot's identity: the monotonic clock starts again at zero with each one. A time
// namespace moves the clock too, so its own is part of it.
std::string Boot() {
  if (!TestClock().boot.empty()) return TestClock().boot;
  static const std::string id = [] {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    const QByteArray id = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
    // Without it every station takes the same one, as one boot.
    return id.isEmpty() ? std::string("?") : id.toStdString();
  }();
  char ns[48] = {};
  const ssize_t n = ::readlink("/proc/self/ns/time", ns, sizeof ns - 1);
  return (id + ' ' + std::string(ns, size_t(std::max<ssize_t>(n, 0)))).substr(0, kBootLength);
}

// A stamp: the monotonic clock plus the boot's base, so that stamps and checkpoints of a later
// boot come after every one of an earlier boot. The base is known once the log is (Own).
int64_t Now(const TLog* log) {
  return std::max<int64_t>(log->base.load(), 0) + Mono();
}

// A forked child leaves its parent's logs (and their locks) to the parent.
void ForgetAfterFork() {
  for (auto& [folder, log] : Logs())
    if (log->fd >= 0) {
      ::close(log->fd);
      log->fd = -1;
      log->appended = false;
    }
  Pending() = TPending{};
}

void Setup() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, ForgetAfterFork); });
}

// ORBALISTRA_REDE=1 takes every folder as on a network file system: the path of an office
// whose data lie on a file server, run on any disk. Read at each table's open.
bool AsOnNetwork() {
  return qEnvironmentVariableIntValue("ORBALISTRA_REDE") == 1;
}

// The office's setting, read from the data folder: its file there and the folders it
// governs (the data folder, every folder below it, and the others named).
struct TSetting {
  QString dataFolder;
  QStringList also;
};
TSetting& Setting() {
  static TSetting setting;
  return setting;
}

bool Governed(const QString& folder) {
  const TSetting& s = Setting();
  if (s.dataFolder.isEmpty()) return false;
  return folder == s.dataFolder || folder.startsWith(s.dataFolder + u'/') || s.also.contains(folder);
}

// Whether the folder's writes skip the log: the office's setting when it governs the folder,
// else what this station sees (a network file system, or ORBALISTRA_REDE=1).
bool Unlogged(const TLog* log) {
  switch (log->writePath) {
    case TWritePath::Log:
    case TWritePath::Invalid: return false;  // Own refuses the writes
    case TWritePath::InPlace: return true;
    case TWritePath::Detect: break;
  }
  return log->network || AsOnNetwork();
}

bool OnNetwork(const QString& folder) {
  struct statfs fs {};
  const platform::os::TTreeFolder at(folder);
  if (!at.Valid() || ::fstatfs(at.Fd(), &fs) != 0) return true;
  switch (uint32_t(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x65735546u:  // FUSE
    case 0x01021997u:  // 9P
      return true;
    default:
      return false;
  }
}

// Inode and birth time of a folder: a folder copied elsewhere (with its logs) has others.
void FolderIdentity(const QString& folder, uint64_t& ino, uint64_t& birth) {
  struct statx sx {};
  const platform::os::TTreeFolder at(folder);
  if (!at.Valid() || ::statx(at.Fd(), "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0)
    return;
  ino = sx.stx_ino;
  birth = (sx.stx_mask & STATX_BTIME)
              ? uint64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec
              : 0;
}

// Under Mutex().
TLog* LogOf(const QString& folder) {
  auto& slot = Logs()[folder];
  if (!slot) {
    slot = std::make_unique<TLog>();
    slot->folder = folder;
    slot->network = OnNetwork(folder);
    if (Governed(folder)) slot->writePath = ReadWritePath(Setting().dataFolder);
    FolderIdentity(folder, slot->folderIno, slot->folderBirth);
  }
  return slot.get();
}

// The log's lock is on its byte 0: held while a live process has it open.
using bytelock::HeldByAnother;
using bytelock::TryLock;

// Inode, birth time and name of an open file, as records carry them; false when unknown.
bool KeyOf(int fd, const QString& name, std::string& key) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return false;
  const QByteArray n = QFile::encodeName(QFileInfo(name).fileName());
  if (n.isEmpty() || n.size() > 255) return false;
  const int64_t birth = (sx.stx_mask & STATX_BTIME)
                            ? int64_t(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec
                            : 0;
  key.resize(kKeyFixed + size_t(n.size()));
  auto* k = reinterpret_cast<uint8_t*>(key.data());
  PutLe(k, sx.stx_ino, 8);
  PutLe(k + 8, uint64_t(birth), 8);
  k[16] = uint8_t(n.size());
  std::memcpy(k + kKeyFixed, n.constData(), size_t(n.size()));
  return true;
}

QString NameOf(const std::string& key) {
  return QFile::decodeName(QByteArray(key.data() + kKeyFixed, int(key.size()) - kKeyFixed));
}

// A log's header. Logs made before the boot and the folder were kept read zeros there.
struct THeader {
  uint32_t gen = 0;
  int64_t checkpoint = 0;
  std::string boot;  // of the base; empty when not known
  int64_t base = 0;
  uint64_t folderIno = 0;  // the folder its generation began in
  uint64_t folderBirth = 0;
};

bool ReadHeader(int fd, THeader& out) {
  uint8_t h[kHeadUsed];
  if (::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h) || std::memcmp(h, kHeadMagic, 8) != 0)
    return false;
  out.gen = uint32_t(GetLe(h + 8, 4));
  out.checkpoint = int64_t(GetLe(h + 12, 8));
  out.base = int64_t(GetLe(h + 20, 8));
  out.folderIno = GetLe(h + 28, 8);
  out.folderBirth = GetLe(h + 36, 8);
  const char* boot = reinterpret_cast<const char*>(h + 44);
  out.boot.assign(boot, strnlen(boot, kBootLength));
  return true;
}

bool WriteHeader(int fd, const THeader& in) {
  std::string h(size_t(kRedoLogHeader), '\0');
  auto* p = reinterpret_cast<uint8_t*>(h.data());
  std::memcpy(p, kHeadMagic, 8);
  PutLe(p + 8, in.gen, 4);
  PutLe(p + 12, uint64_t(in.checkpoint), 8);
  PutLe(p + 20, uint64_t(in.base), 8);
  PutLe(p + 28, in.folderIno, 8);
  PutLe(p + 36, in.folderBirth, 8);
  std::memcpy(p + 44, in.boot.data(), std::min<size_t>(in.boot.size(), kBootLength));
  return journalbytes::WriteAll(fd, p, h.size(), 0);
}

// A header of generation gen and checkpoint for log's folder, with this boot's base.
THeader HeaderFor(const TLog* log, uint32_t gen, int64_t checkpoint) {
  return THeader{gen, checkpoint, Boot(), std::max<int64_t>(log->base.load(), 0), log->folderIno,
                 log->folderBirth};
}

// The frame's check: CRC-32 of its generation, length and body.
uint32_t FrameCheck(const uint8_t* genAndLength, const uint8_t* body, size_t n) {
  return ~zip::Crc32Update(zip::Crc32Update(0xFFFFFFFFu, genAndLength, 8), body, n);
}

// Makes frame (kFrameHead bytes kept for its head, then the body) whole in place: the head
// filled and the tail appended, the body not copied.
void Frame(uint32_t gen, std::string& frame) {
  auto* p = reinterpret_cast<uint8_t*>(frame.data());
  const size_t n = frame.size() - size_t(kFrameHead);
  std::memcpy(p, kFrameMagic, 4);
  PutLe(p + 4, gen, 4);
  PutLe(p + 8, n, 4);
  uint8_t tail[kFrameTail];
  PutLe(tail, FrameCheck(p + 4, p + kFrameHead, n), 4);
  frame.append(reinterpret_cast<const char*>(tail), kFrameTail);
}

// One record of a log read back.
struct TRecord {
  int64_t stamp;
  uint8_t kind;
  std::string key;
  int64_t at;  // write: offset; cut: size
  const uint8_t* bytes;
  int64_t count;
  bool moved = false;  // its log began its generation in another folder (copied with it)
};

// The records of the log's frames of generation gen, up to the first that is not whole;
// answers where the next frame goes.
int64_t Parse(const std::string& log, uint32_t gen, std::vector<TRecord>* out) {
  const auto* p = reinterpret_cast<const uint8_t*>(log.data());
  size_t at = size_t(kRedoLogHeader);
  while (log.size() >= at + kFrameHead + kFrameTail && std::memcmp(p + at, kFrameMagic, 4) == 0 &&
         uint32_t(GetLe(p + at + 4, 4)) == gen) {
    const size_t n = size_t(GetLe(p + at + 8, 4));
    if (n > log.size() - at - kFrameHead - kFrameTail) break;
    if (uint32_t(GetLe(p + at + kFrameHead + n, 4)) != FrameCheck(p + at + 4, p + at + kFrameHead, n))
      break;
    const uint8_t* body = p + at + kFrameHead;
    std::vector<TRecord> frame;
    size_t i = 0;
    bool whole = true;
    while (i < n && whole) {
      whole = false;
      if (n - i < 9 + kKeyFixed) break;
      TRecord r{int64_t(GetLe(body + i, 8)), body[i + 8], {}, 0, nullptr, 0};
      const size_t keyLength = kKeyFixed + body[i + 9 + 16];
      if (n - i - 9 < keyLength) break;
      r.key.assign(reinterpret_cast<const char*>(body + i + 9), keyLength);
      i += 9 + keyLength;
      if (r.kind == kWrite) {
        if (n - i < 12) break;
        r.at = int64_t(GetLe(body + i, 8));
        r.count = int64_t(GetLe(body + i + 8, 4));
        i += 12;
        if (size_t(r.count) > n - i) break;
        r.bytes = body + i;
        i += size_t(r.count);
      } else if (r.kind == kCut) {
        if (n - i < 8) break;
        r.at = int64_t(GetLe(body + i, 8));
        i += 8;
      } else if (r.kind != kBarrier) {
        break;
      }
      whole = true;
      frame.push_back(std::move(r));
    }
    if (!whole) break;
    if (out)
      out->insert(out->end(), std::make_move_iterator(frame.begin()),
                  std::make_move_iterator(frame.end()));
    at += kFrameHead + n + kFrameTail;
  }
  return int64_t(at);
}

// The log's bytes up to the end of its last frame of generation gen (the header's room
// zeroed), read frame by frame: a log that starts over does not read its old frames. Read a
// block at a time: a checkpoint reads a log of thousands of frames, one per operation.
std::string ReadFrames(int fd, uint32_t gen) {
  // A log taken up holds a few frames as a rule, a log at a checkpoint may hold megabytes: the
  // file is read in blocks that start small and double up to a megabyte.
  constexpr int64_t kFirstBlock = 64 << 10;
  constexpr int64_t kBlock = 1 << 20;
  std::string bytes(size_t(kRedoLogHeader), '\0');
  struct stat st {};
  if (!platform::os::StatWithoutTimes(fd, st)) return bytes;
  // The frames follow the header in the file as they follow it in the answer: the file is read
  // straight into the answer, with room for all of it taken at once (a checkpoint reads
  // megabytes; copying them again as they grow cost more than the read).
  bytes.reserve(size_t(st.st_size));
  int64_t read = kRedoLogHeader;  // the file's bytes [kRedoLogHeader, read) are in bytes
  int64_t next = kFirstBlock;
  // Whether the file's bytes up to end are in bytes, read when they are not.
  auto have = [&](int64_t end) {
    if (end <= read) return true;
    if (end > st.st_size) return false;
    const int64_t want = std::min<int64_t>(st.st_size, std::max(end, read + next));
    next = std::min(next * 2, kBlock);
    bytes.resize(size_t(want));
    const ssize_t got = ::pread(fd, bytes.data() + read, size_t(want - read), off_t(read));
    read += std::max<ssize_t>(got, 0);
    bytes.resize(size_t(read));
    return end <= read;
  };
  int64_t at = kRedoLogHeader;
  while (at + kFrameHead + kFrameTail <= st.st_size) {
    if (!have(at + kFrameHead)) break;
    const auto* head = reinterpret_cast<const uint8_t*>(bytes.data() + at);
    if (std::memcmp(head, kFrameMagic, 4) != 0 || uint32_t(GetLe(head + 4, 4)) != gen) break;
    const int64_t length = kFrameHead + int64_t(GetLe(head + 8, 4)) + kFrameTail;
    if (at + length > st.st_size || !have(at + length)) break;
    at += length;
  }
  bytes.resize(size_t(at));
  return bytes;
}

QStringList LogFiles(const QString& folder) {
  QStringList out;
  const QDir d(folder);
  // A link at a log's name is another member's plant: never taken up, written or replayed.
  for (const folderlisting::TEntry& e : folderlisting::Entries(folder, QLatin1String(kRedoLogPrefix)))
    if (e.regular) out << d.filePath(e.name);
  return out;
}

// Writes zeros from `from` up to `to`.
bool Fill(int fd, int64_t from, int64_t to) {
  const std::string zeros(size_t(std::min<int64_t>(1 << 20, std::max<int64_t>(to - from, 0))), '\0');
  for (int64_t at = from; at < to;) {
    const size_t n = size_t(std::min<int64_t>(int64_t(zeros.size()), to - at));
    if (!journalbytes::WriteAll(fd, reinterpret_cast<const uint8_t*>(zeros.data()), n, at))
      return false;
    at += int64_t(n);
  }
  return true;
}

int Sync(int fd) {
  try {
    SyncFile(fd, QString());
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

// The stations of one boot agree on its base: the first to need it works it out from the logs
// and writes it into its log's header under this lock (a byte of the folder's hold file).
class TBaseLock {
 public:
  explicit TBaseLock(const QString& folder) {
    fd_ = platform::os::OpenInTree(folder + u'/' + QLatin1String(kHoldFileName), O_RDWR);
    if (fd_ < 0) return;
    bytelock::Lock(fd_, 1);
  }
  ~TBaseLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TBaseLock(const TBaseLock&) = delete;
  TBaseLock& operator=(const TBaseLock&) = delete;

 private:
  int fd_ = -1;
};

// The logs of paths whose header reads, each open (the caller closes them), with their headers.
std::vector<std::pair<int, THeader>> OpenLogs(const QStringList& paths) {
  std::vector<std::pair<int, THeader>> open;
  for (const QString& path : paths) {
    const int fd = platform::os::OpenInTree(path, O_RDONLY);
    if (fd < 0) continue;
    THeader h;
    if (ReadHeader(fd, h))
      open.emplace_back(fd, h);
    else
      ::close(fd);
  }
  return open;
}

// The records of a log's generation.
std::vector<TRecord> LogRecords(int fd, const THeader& h) {
  std::vector<TRecord> records;
  Parse(ReadFrames(fd, h.gen), h.gen, &records);
  return records;
}

// The base of this boot: the one a log's header already carries for it, or one past every
// stamp and checkpoint the logs hold (headers, and the records of their generations).
int64_t AgreedBase(const QStringList& paths) {
  const std::string boot = Boot();
  const std::vector<std::pair<int, THeader>> logs = OpenLogs(paths);
  int64_t agreed = -1;
  int64_t highest = 0;
  for (const auto& [fd, h] : logs) {
    if (agreed < 0 && h.boot == boot && h.base > 0) agreed = h.base;
    highest = std::max({highest, h.checkpoint, h.base});
  }
  for (const auto& [fd, h] : logs) {
    if (agreed < 0)
      for (const TRecord& r : LogRecords(fd, h)) highest = std::max(highest, r.stamp);
    ::close(fd);
  }
  return agreed >= 0 ? agreed : highest + 1;
}

// Whether a log of an earlier boot holds records no checkpoint voided: the first station of
// the boot to open the folder was not alone there, so nobody put them back yet (a power cut may
// have taken their writes from the files).
bool EarlierBootLive(const QStringList& paths) {
  const std::string boot = Boot();
  const std::vector<std::pair<int, THeader>> logs = OpenLogs(paths);
  int64_t voidBefore = 0;
  for (const auto& [fd, h] : logs) voidBefore = std::max(voidBefore, h.checkpoint);
  bool live = false;
  for (const auto& [fd, h] : logs) {
    // A log a live station holds is of this boot, whatever its header says.
    if (!live && h.boot != boot && !HeldByAnother(fd))
      for (const TRecord& r : LogRecords(fd, h))
        if (r.kind != kBarrier && r.stamp >= voidBefore) live = true;
    ::close(fd);
  }
  return live;
}

// Under Mutex(): the log this process writes in log's folder, taken up or made when needed;
// -1 with errno when there can be none.
int Own(TLog* log) {
  if (log->fd >= 0) return log->fd;
  if (Unlogged(log)) {
    errno = ENOTSUP;
    return -1;
  }
  if (log->writePath == TWritePath::Invalid) {
    errno = EINVAL;
    return -1;
  }
  const TBaseLock agreeing(log->folder);
  const QStringList paths = LogFiles(log->folder);
  if (log->base.load() < 0) log->base = AgreedBase(paths);
  // No station of this boot has written here yet (each one asks this first): the records wait
  // for the replay of a station alone, and nothing is written over their files meanwhile.
  log->unreplayed = EarlierBootLive(paths);
  if (log->unreplayed) {
    errno = EBUSY;
    return -1;
  }
  // A log no live process holds goes on after its last frame: its records still count.
  for (const QString& path : paths) {
    const int fd = platform::os::OpenInTree(path, O_RDWR);
    if (fd < 0) continue;
    if (!TryLock(fd)) {
      ::close(fd);
      continue;
    }
    struct stat st {};
    THeader h;
    bool ok =
        platform::os::StatWithoutTimes(fd, st) &&
        (st.st_size >= kRedoLogFirst || (Fill(fd, st.st_size, kRedoLogFirst) && Sync(fd) == 0));
    if (ok && !ReadHeader(fd, h)) {
      h = HeaderFor(log, 1, 0);
      ok = WriteHeader(fd, h) && Sync(fd) == 0;
    } else if (ok && (h.boot != Boot() || h.base != log->base.load())) {
      // Left by an earlier boot: this one's base from now on, its frames (all older) kept.
      h.boot = Boot();
      h.base = log->base.load();
      ok = WriteHeader(fd, h) && Sync(fd) == 0;
    }
    if (!ok) {
      const int error = errno;
      ::close(fd);
      errno = error;
      continue;
    }
    log->fd = fd;
    log->path = path;
    log->gen = h.gen;
    log->size = std::min<int64_t>(std::max<int64_t>(st.st_size, kRedoLogFirst), kRedoLogSize);
    log->pos = Parse(ReadFrames(fd, h.gen), h.gen, nullptr);
    log->known = log->pos == kRedoLogHeader;
    return fd;
  }
  const QString path = log->folder + u'/' + QLatin1String(kRedoLogPrefix) +
                       QString::number(::getpid()) + u'-' +
                       QString::number(QRandomGenerator::global()->generate(), 16);
  // Made as every file of the tree (never through a link planted at its name), with the
  // folder's group and bits: other stations take it up after this process, whoever they run as.
  const int fd = platform::os::CreateTreeFile(path);
  if (fd < 0) return -1;
  bool ok = TryLock(fd) &&
            Fill(fd, 0, kRedoLogFirst) && WriteHeader(fd, HeaderFor(log, 1, 0)) && Sync(fd) == 0;
  if (ok) {
    try {
      SyncFolder(log->folder);
    } catch (const std::exception&) {
      ok = false;
    }
  }
  if (!ok) {
    const int error = errno ? errno : EIO;
    ::close(fd);
    platform::os::UnlinkInTree(path);
    errno = error;
    return -1;
  }
  log->fd = fd;
  log->path = path;
  log->gen = 1;
  log->size = kRedoLogFirst;
  log->pos = kRedoLogHeader;
  log->known = true;
  return fd;
}

bool CheckpointKnown(TLog* own, int64_t mono);

// Under Mutex(): the log is full. Everything written so far is put on the disk, and the log
// starts over with a checkpoint that voids every record made before. The folder's only log,
// known to be this process's, names every file written since: those are synced one by one.
// Otherwise other stations' writes must be on the disk too, and the whole file system is synced.
bool StartOver(TLog* log) {
  try {
    if (CheckpointKnown(log, Mono())) {
      log->known = true;
      return true;
    }
  } catch (const std::exception&) {
    if (errno == 0) errno = EIO;
    return false;
  }
  const int64_t checkpoint = Now(log);
  if (::syncfs(log->fd) != 0) return false;
  if (!WriteHeader(log->fd, HeaderFor(log, log->gen + 1, checkpoint)) || Sync(log->fd) != 0)
    return false;
  ++log->gen;
  log->pos = kRedoLogHeader;
  log->names.clear();
  log->known = true;
  return true;
}

// Under Mutex(): writes one frame into the process's log of log's folder; frame holds its
// body after kFrameHead bytes kept for the head, and is left so.
bool WriteFrame(TLog* log, std::string& frame) {
  const int fd = Own(log);
  if (fd < 0) return false;
  const int64_t size = int64_t(frame.size()) + kFrameTail;
  if (size > kRedoLogSize - kRedoLogHeader) return false;
  // A log that is not full size yet grows, doubling, before it starts over: a folder written
  // a little costs a little.
  while (log->pos + size > log->size && log->size < kRedoLogSize) {
    const int64_t to = std::min<int64_t>(log->size * 2, kRedoLogSize);
    // A disk too full to grow it: the log starts over at the size it has.
    if (!Fill(fd, log->size, to) || Sync(fd) != 0) break;
    log->size = to;
  }
  // A frame larger than the log can be here is left to the caller, which starts it over.
  if (log->pos + size > log->size && (kRedoLogHeader + size > log->size || !StartOver(log)))
    return false;
  Frame(log->gen, frame);
  const bool written = journalbytes::WriteAll(fd, reinterpret_cast<const uint8_t*>(frame.data()),
                                              frame.size(), log->pos);
  frame.resize(frame.size() - size_t(kFrameTail));
  if (!written) return false;
  log->pos += size;
  log->appended = true;
  return true;
}

// A record's time, kind and file key (as KeyOf makes it: a name of 255 bytes at most), put at
// the end of out. Up to sixty a post: the key goes in with one plain copy, the rest as words.
void PutRecordHead(std::string& out, const TLog* log, uint8_t kind, const std::string& key) {
  const size_t start = out.size();
  out.resize(start + 9 + key.size());
  auto* head = reinterpret_cast<uint8_t*>(out.data() + start);
  PutLe(head, uint64_t(Now(log)), 8);
  head[8] = kind;
  std::memcpy(head + 9, key.data(), key.size());
}

}  // namespace

}  // namespace dbe::redolog

namespace dbe {

std::unique_ptr<TRedoFile> TRedoFile::Attach(dbfengine::TProxyStream& stream,
                                             TLoggedTable& table, bool alone) {
  if (stream.ProxyStreamType() != dbfengine::TProxyStreamType::pstFile || stream.Handle() < 0)
    return nullptr;
  redolog::Setup();
  std::unique_ptr<TRedoFile> file(new TRedoFile);
  if (!redolog::KeyOf(stream.Handle(), stream.FileName(), file->key_)) return nullptr;
  file->name_ = QFileInfo(stream.FileName()).fileName();
  const QString folder = folderhold_internal::Clean(QFileInfo(stream.FileName()).absolutePath());
  {
    std::lock_guard g(redolog::Mutex());
    file->log_ = redolog::LogOf(folder);
    if (redolog::Unlogged(file->log_)) return nullptr;
  }
  file->table_ = &table;
  file->alone_ = alone;
  stream.SetWriteObserver(file.get());
  return file;
}

TRedoFile::~TRedoFile() = default;

std::pair<int, QString> TRedoFile::Log() const {
  std::lock_guard g(redolog::Mutex());
  return {log_->fd, log_->path};
}

void TRedoFile::Ready() {
  if (Unlogged()) return;
  std::lock_guard g(redolog::Mutex());
  if (redolog::Own(log_) >= 0) return;
  const int error = errno ? errno : EIO;
  if (log_->writePath == TWritePath::Invalid)
    throw EDbeError(TDbeErrorKind::WriteFailed,
                    "cannot write " + QFile::encodeName(name_).toStdString() +
                        ": the office's setting " + kWritePathFile +
                        " in the data folder is neither \"" + kWritePathLog + "\" nor \"" +
                        kWritePathInPlace + "\"");
  if (log_->unreplayed)
    throw EDbeError(TDbeErrorKind::TableBusy,
                    "cannot write " + QFile::encodeName(name_).toStdString() +
                        ": its folder's logs hold records from before the machine restarted, "
                        "put back by the first station to open the folder alone");
  // The data folder replaced under its name since the start: told naming it.
  if (error == ESTALE) TreeFailure(QFile::encodeName(name_).toStdString(), error, "cannot write");
  throw EDbeError(TDbeErrorKind::WriteFailed,
                  "cannot write " + QFile::encodeName(name_).toStdString() +
                      ": the station's log in its folder cannot be made (" +
                      std::strerror(error) + ")");
}

bool TRedoFile::Writing() {
  if (Unlogged()) return true;
  // No write in place without the log that can put it back, or void what others logged of
  // the same bytes: a station that cannot have one fails as on a full disk, before writing.
  std::lock_guard g(redolog::Mutex());
  return redolog::Own(log_) >= 0;
}

void TRedoFile::Written(int64_t at, const void* bytes, int64_t count) {
  Record(redolog::kWrite, at, bytes, count);
}

void TRedoFile::Truncated(int64_t size) {
  Record(redolog::kCut, size, nullptr, 0);
}

void TRedoFile::Record(uint8_t kind, int64_t at, const void* bytes, int64_t count) {
  if (Unlogged()) {
    table_->WroteWithoutLog();
    return;
  }
  table_->WroteToLog();
  redolog::TPending& p = redolog::Pending();
  redolog::TBuffer* pending = nullptr;
  for (auto& b : p.buffers)
    if (b.log == log_) pending = &b;
  if (!pending) pending = &p.buffers.emplace_back(redolog::TBuffer{log_, {}, {}, 0, 0});
  if (pending->body.empty()) {
    pending->body.assign(size_t(redolog::kFrameHead), '\0');  // the frame's head, made at the flush
    // Taken under the lock a checkpoint holds: it sees this thread's records coming, or they
    // are all later than it.
    std::lock_guard g(redolog::Mutex());
    // Known once the log is (Writing); a log lost since fails at the flush.
    if (log_->base.load() < 0) redolog::Own(log_);
    pending->since = redolog::Now(log_);
    log_->pendingSince.insert(pending->since);
    static std::atomic<uint64_t> frames{0};
    pending->frame = ++frames;
  }
  if (namedIn_ != pending->frame) {
    pending->names.push_back(name_);
    namedIn_ = pending->frame;
  }
  std::string& buffer = pending->body;
  // The time is taken once the write is in the file: a station that writes the same bytes
  // after this one takes its own later.
  redolog::PutRecordHead(buffer, log_, kind, key_);
  uint8_t tail[12];
  journalbytes::PutLe(tail, uint64_t(at), 8);
  if (kind != redolog::kWrite) {
    buffer.append(reinterpret_cast<const char*>(tail), 8);
    return;
  }
  journalbytes::PutLe(tail + 8, uint64_t(count), 4);
  buffer.append(reinterpret_cast<const char*>(tail), sizeof tail);
  buffer.append(static_cast<const char*>(bytes), size_t(count));
}

}  // namespace dbe

namespace dbe::redolog {

void Flush() {
  TPending& p = Pending();
  std::string& lost = p.lost;
  for (TBuffer& b : p.buffers) {
    if (b.body.empty()) continue;
    std::lock_guard g(Mutex());
    if (!WriteFrame(b.log, b.body)) {
      // The caller syncs its files in place. A start over puts them on the disk and voids
      // every older record of theirs, which a replay would otherwise write over them; without
      // it the operation cannot be called done.
      const int error = errno;
      if (b.log->fd < 0 || !StartOver(b.log)) {
        if (!lost.empty()) lost += "; ";
        lost += "cannot write the log of " + QFile::encodeName(b.log->folder).toStdString() +
                " (" + std::strerror(error ? error : EIO) + ")";
      }
      p.failed = true;
    } else {
      for (const QString& name : b.names) b.log->names.insert(name);
      if (std::find(p.touched.begin(), p.touched.end(), b.log) == p.touched.end())
        p.touched.push_back(b.log);
    }
    b.body.clear();
    b.names.clear();
    b.log->pendingSince.erase(b.log->pendingSince.find(b.since));
  }
}

std::string CurrentBoot() {
  std::lock_guard g(Mutex());
  return Boot();
}

void SetWritePathSetting(const QString& dataFolder, const QStringList& also) {
  std::lock_guard g(Mutex());
  TSetting& s = Setting();
  s.dataFolder = dataFolder.isEmpty() ? QString() : folderhold_internal::Clean(dataFolder);
  s.also.clear();
  for (const QString& f : also) s.also << folderhold_internal::Clean(f);
  // Read again at each folder's next first open.
  for (auto& [folder, log] : Logs())
    log->writePath = Governed(folder) ? ReadWritePath(s.dataFolder) : TWritePath::Detect;
}

TWritePath ReadWritePath(const QString& dataFolder) {
  // Any member of the office writes the folder: no link followed, no device or pipe read, a
  // line of a few bytes, one of the two words.
  const int fd = platform::os::OpenInTree(dataFolder + u'/' + QLatin1String(kWritePathFile),
                                          O_RDONLY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? TWritePath::Detect : TWritePath::Invalid;
  struct stat st {};
  char text[kWritePathMax + 1] = {};
  ssize_t n = -1;
  if (platform::os::StatWithoutTimes(fd, st) && S_ISREG(st.st_mode) && st.st_size <= kWritePathMax)
    n = ::pread(fd, text, kWritePathMax + 1, 0);
  ::close(fd);
  if (n < 0 || n > kWritePathMax) return TWritePath::Invalid;
  const QByteArray word = QByteArray(text, int(n)).trimmed().toLower();
  if (word == kWritePathLog) return TWritePath::Log;
  if (word == kWritePathInPlace) return TWritePath::InPlace;
  return TWritePath::Invalid;
}

void SetClockForTest(const std::string& boot, int64_t shift) {
  std::lock_guard g(Mutex());
  TestClock() = TClock{boot, shift};
  for (auto& [folder, log] : Logs()) log->base = -1;
}

std::string TakeLost() {
  return std::exchange(Pending().lost, std::string());
}

bool TakeFailed() {
  TPending& p = Pending();
  const bool failed = p.failed;
  p.failed = false;
  return failed;
}

std::vector<std::pair<int, QString>> TakeTouched() {
  std::vector<std::pair<int, QString>> out;
  TPending& p = Pending();
  std::lock_guard g(Mutex());
  for (TLog* log : p.touched)
    if (log->fd >= 0) out.emplace_back(log->fd, log->path);
  p.touched.clear();
  return out;
}

namespace {

// Whether a log of folder other than except holds frames of its generation.
bool AnyRecords(const QString& folder, const QString& except) {
  for (const QString& path : LogFiles(folder)) {
    if (path == except) continue;
    const int fd = platform::os::OpenInTree(path, O_RDONLY);
    if (fd < 0) continue;
    THeader h;
    uint8_t head[kFrameHead];
    const bool any = ReadHeader(fd, h) &&
                     ::pread(fd, head, sizeof head, kRedoLogHeader) == ssize_t(sizeof head) &&
                     std::memcmp(head, kFrameMagic, 4) == 0 &&
                     uint32_t(GetLe(head + 4, 4)) == h.gen;
    ::close(fd);
    if (any) return true;
  }
  return false;
}

// Under Mutex(): the checkpoint of a folder whose only log is the process's own and known
// (TLog::known): the files its records name are those of names, so the log is not read back.
// They are synced and the log started over, as the full checkpoint does. False, having done
// nothing, when that cannot be told so (another log there, or the log not what it was left).
bool CheckpointKnown(TLog* own, int64_t mono) {
  if (own->fd < 0 || !own->known || own->base.load() < 0) return false;
  const QStringList paths = LogFiles(own->folder);
  if (paths.size() != 1 || paths.front() != own->path) return false;
  THeader h;
  if (!ReadHeader(own->fd, h) || h.gen != own->gen) return false;
  int64_t checkpoint = own->base.load() + mono;
  if (!own->pendingSince.empty()) checkpoint = std::min(checkpoint, *own->pendingSince.begin());
  std::vector<std::pair<int, QString>> toSync;
  auto closeAll = [&] {
    for (auto& [f, name] : toSync) ::close(f);
  };
  try {
    for (const QString& name : own->names) {
      // What a link or anything but a plain file at the name holds was never logged here.
      const QString path = own->folder + u'/' + name;
      const int fd = platform::os::OpenInTree(path, O_RDONLY | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat st {};
      if (!platform::os::StatWithoutTimes(fd, st) || !S_ISREG(st.st_mode)) {
        ::close(fd);
        continue;
      }
      toSync.emplace_back(fd, path);
    }
    const std::string errors = syncscope_internal::SyncFiles(toSync);
    if (!errors.empty()) throw EDbeError(TDbeErrorKind::WriteFailed, errors);
    if (!WriteHeader(own->fd, HeaderFor(own, own->gen + 1, checkpoint)))
      Failed(own->path, "cannot write", errno);
    if (Sync(own->fd) != 0) Failed(own->path, "cannot sync", errno);
  } catch (...) {
    closeAll();
    throw;
  }
  closeAll();
  ++own->gen;
  own->pos = kRedoLogHeader;
  own->appended = false;
  own->names.clear();
  return true;
}

}  // namespace

bool HasRecords(const QString& folder) {
  return AnyRecords(folder, QString());
}

bool HasRecordsFor(const QString& folder, const QStringList& files) {
  Flush();
  QString own;
  {
    std::lock_guard g(Mutex());
    TLog* log = LogOf(folder);
    for (const QString& f : files)
      if (log->names.count(QFileInfo(f).fileName())) return true;
    own = log->path;
  }
  // Another station's log is not read through: any record in it may be one of these files'.
  return AnyRecords(folder, own);
}

bool Appended(const QString& folder) {
  std::lock_guard g(Mutex());
  auto it = Logs().find(folder);
  return it != Logs().end() && it->second->appended;
}

void Forget(const QString& folder) {
  std::lock_guard g(Mutex());
  auto it = Logs().find(folder);
  if (it == Logs().end() || it->second->fd < 0) return;
  ::close(it->second->fd);
  it->second->fd = -1;
  it->second->appended = false;
  it->second->known = false;
}

void Barrier(const QString& folder, const QStringList& files, bool synced) {
  if (!HasRecordsFor(folder, files)) return;
  std::vector<std::pair<int, QString>> open;
  std::vector<std::string> keys;
  for (const QString& path : files) {
    const int fd = platform::os::OpenInTree(path, O_RDONLY);
    if (fd < 0) continue;  // a file not there has nothing to guard
    std::string key;
    if (!KeyOf(fd, path, key)) {
      ::close(fd);
      continue;
    }
    open.emplace_back(fd, path);
    keys.push_back(std::move(key));
  }
  const std::string errors = synced ? std::string() : syncscope_internal::SyncFiles(open);
  for (auto& f : open) ::close(f.first);
  if (!errors.empty()) throw EDbeError(TDbeErrorKind::WriteFailed, errors);
  if (keys.empty()) return;
  std::lock_guard g(Mutex());
  TLog* log = LogOf(folder);
  if (Own(log) < 0) Failed(folder, "cannot record a barrier in the log of", errno);
  // The barrier's time is taken after the sync: every record it voids is in the files now.
  std::string body(size_t(kFrameHead), '\0');  // the frame's head, made by WriteFrame
  for (const std::string& key : keys) PutRecordHead(body, log, kBarrier, key);
  if (!WriteFrame(log, body)) Failed(folder, "cannot record a barrier in the log of", errno);
  if (Sync(log->fd) != 0) Failed(log->path, "cannot sync", errno);
  for (const QString& f : files) log->names.erase(QFileInfo(f).fileName());
}

int Checkpoint(const QString& folder, bool replay) {
  Flush();
  const int64_t mono = Mono();
  std::lock_guard g(Mutex());
  TLog* own = LogOf(folder);
  if (!replay && CheckpointKnown(own, mono)) return 0;
  struct TOpenLog {
    QString path;
    int fd;
    uint32_t gen;
    std::string bytes;
  };
  std::vector<TOpenLog> logs;
  std::map<std::string, int> files;  // by key: the open file, -1 when gone or another one
  auto closeAll = [&] {
    for (auto& l : logs)
      if (l.fd != own->fd) ::close(l.fd);
    for (auto& [key, f] : files)
      if (f >= 0) ::close(f);
  };
  int replayed = 0;
  try {
    std::vector<TRecord> records;
    int64_t voidBefore = 0;
    // This boot's base, when no write of this process made it known: as a header has it, or
    // past everything the logs hold.
    int64_t agreed = -1, highest = 0;
    for (const QString& path : LogFiles(folder)) {
      const int fd = path == own->path && own->fd >= 0
                         ? own->fd
                         : platform::os::OpenInTree(path, O_RDWR);
      if (fd < 0) Failed(path, "cannot open", errno);
      TOpenLog l{path, fd, 0, {}};
      THeader h;
      logs.push_back(std::move(l));
      if (!ReadHeader(fd, h)) continue;  // never written: nothing in it
      logs.back().gen = h.gen;
      voidBefore = std::max(voidBefore, h.checkpoint);
      if (h.boot == Boot() && h.base > 0) agreed = h.base;
      highest = std::max({highest, h.checkpoint, h.base});
      logs.back().bytes = ReadFrames(fd, h.gen);
      const size_t from = records.size();
      Parse(logs.back().bytes, h.gen, &records);
      // Copied with its folder (after a crash, before the next open): its files are found by
      // name, as every other file of the folder.
      const bool moved = h.folderIno && own->folderIno && (h.folderIno != own->folderIno ||
                                         (h.folderBirth && h.folderBirth != own->folderBirth));
      for (size_t i = from; i < records.size(); ++i) {
        // A log names files of its own folder; one that names any other was planted.
        if (!platform::os::PlainFileName(NameOf(records[i].key)))
          throw ERefusedName(QFile::encodeName(path).toStdString(),
                             QFile::encodeName(NameOf(records[i].key)).toStdString());
        records[i].moved = moved;
        highest = std::max(highest, records[i].stamp);
      }
    }
    if (own->base.load() < 0) own->base = agreed > 0 ? agreed : highest + 1;
    int64_t checkpoint = own->base.load() + mono;
    // Another thread's records made before now, and not in the log yet, are of writes this
    // checkpoint may not have synced: they stay live.
    if (!own->pendingSince.empty()) checkpoint = std::min(checkpoint, *own->pendingSince.begin());
    std::map<std::string, int64_t> barrier;  // by key: the time of its last barrier
    for (const TRecord& r : records)
      if (r.kind == kBarrier) barrier[r.key] = std::max(barrier[r.key], r.stamp);
    std::vector<const TRecord*> live;
    for (const TRecord& r : records)
      if (r.kind != kBarrier && r.stamp >= voidBefore && r.stamp >= barrier[r.key])
        live.push_back(&r);
    std::stable_sort(live.begin(), live.end(),
                     [](const TRecord* a, const TRecord* b) { return a->stamp < b->stamp; });
    for (const TRecord* r : live) {
      auto it = files.find(r->key);
      if (it == files.end()) {
        // Still the file the records were made for (inode and birth), or left alone; in a
        // copied folder, the file of that name.
        const QString path = folder + u'/' + NameOf(r->key);
        // A link at the name leads out of the folder: what was logged for it is not replayed.
        int fd = platform::os::OpenInTree(path, (replay ? O_RDWR : O_RDONLY));
        std::string now;
        if (fd >= 0 && (!KeyOf(fd, path, now) || (now != r->key && !r->moved))) {
          ::close(fd);
          fd = -1;
        }
        it = files.emplace(r->key, fd).first;
      }
      if (!replay || it->second < 0) continue;
      const QString name = folder + u'/' + NameOf(r->key);
      if (r->kind == kWrite) {
        if (!journalbytes::WriteAll(it->second, r->bytes, size_t(r->count), r->at))
          Failed(name, "cannot write", errno);
      } else if (::ftruncate(it->second, off_t(r->at)) != 0) {
        Failed(name, "cannot cut", errno);
      }
      ++replayed;
    }
    std::vector<std::pair<int, QString>> toSync;
    for (const auto& [key, f] : files)
      if (f >= 0) toSync.emplace_back(f, folder + u'/' + NameOf(key));
    // A replayed header holds the count of the frame that wrote it last, which may be below
    // the records a write not logged yet (a post cut short) appended: it comes back to what
    // the file holds, as every reader of the header expects.
    if (replay)
      for (const auto& [f, name] : toSync)
        if (name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) MendRecordCount(f, name);
    const std::string errors = syncscope_internal::SyncFiles(toSync);
    if (!errors.empty()) throw EDbeError(TDbeErrorKind::WriteFailed, errors);
    for (TOpenLog& l : logs) {
      if (!WriteHeader(l.fd, HeaderFor(own, l.gen + 1, checkpoint)))
        Failed(l.path, "cannot write", errno);
      if (Sync(l.fd) != 0) Failed(l.path, "cannot sync", errno);
      if (l.fd == own->fd) {
        own->gen = l.gen + 1;
        own->pos = kRedoLogHeader;
        own->known = true;
      }
    }
    // The folder is this process's alone: every other log is of a station gone, and its
    // records are in the files, synced, and void by the header just synced. It goes, so that
    // the folder keeps one log at rest however many stations have worked there; an unlink
    // lost to a power cut brings back a void log.
    for (const TOpenLog& l : logs)
      if (l.fd != own->fd && !HeldByAnother(l.fd)) platform::os::UnlinkInTree(l.path);
  } catch (...) {
    closeAll();
    throw;
  }
  closeAll();
  own->appended = false;
  own->names.clear();
  return replayed;
}

}  // namespace dbe::redolog
