#include "platform/dbe/folderhold.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "dbfengine/proxystream.h"
#include "platform/os/filestat.h"
#include "platform/os/treepath.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/swaprecovery.h"

namespace dbe {

namespace {

#ifdef F_OFD_SETLK
constexpr int kHoldSetLk = F_OFD_SETLK, kHoldGetLk = F_OFD_GETLK;
#else
constexpr int kHoldSetLk = F_SETLK, kHoldGetLk = F_GETLK;
#endif

// One lock per folder and process.
struct TFolderLock {
  int fd = -1;
  int shared = 0;  // open tables of the process in the folder
  int holds = 0;   // the process's TFolderHolds (nested operations): the lock is exclusive
  // The folder itself, opened at its first look while the lock is shared and no hold of this
  // process is out: no station can move or replace the folder meanwhile, so it stands for
  // its path until the lock goes or turns exclusive.
  platform::os::TTreeFolder self;
  // The thread that opened the folder's first table, while it recovers and replays what was
  // left there: the other threads wait before using the folder. None once it is done.
  std::thread::id settingUp;
};

// The registry's mutex, knowing whether this thread holds it: work run under it (a log's
// checkpoint lists the folder) must not wait for it again.
class TRegistryMutex {
 public:
  void lock() {
    m_.lock();
    ownedHere_ = true;
  }
  void unlock() {
    ownedHere_ = false;
    m_.unlock();
  }
  static bool OwnedHere() { return ownedHere_; }

 private:
  std::mutex m_;
  static thread_local bool ownedHere_;
};
thread_local bool TRegistryMutex::ownedHere_ = false;

TRegistryMutex& RegistryMutex() {
  static TRegistryMutex m;
  return m;
}

std::condition_variable_any& SetUpEnded() {
  static std::condition_variable_any c;
  return c;
}

std::map<QString, TFolderLock>& Registry() {
  static std::map<QString, TFolderLock> r;
  return r;
}

int gWaitMs = 2000;

// A forked child shares its parent's open file descriptions, and with them their locks: it
// starts with none of its own.
void ForgetAfterFork() {
  for (auto& [folder, lock] : Registry())
    if (lock.fd >= 0) ::close(lock.fd);
  Registry().clear();
}

void RegisterForkHandler() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, ForgetAfterFork); });
}

bool SetLock(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return fcntl(fd, kHoldSetLk, &fl) == 0;
}

QString HoldPath(const QString& folder) {
  return folder + u'/' + QLatin1String(kHoldFileName);
}

// The hold file opened (made when missing); -1 when the folder cannot have one (missing, or
// read-only: nobody replaces files there).
int OpenHoldFile(const QString& folder) {
  // The folder reached once beneath the tree's root: a folder swapped for a link has no hold
  // file made in what the link leads to.
  const platform::os::TTreeFolder dir(folder);
  const QString name = QLatin1String(kHoldFileName);
  // Every user of the folder takes a write lock on it: made with the folder's group and bits,
  // never the creator's umask, or the others could only read it and never hold.
  int fd = dir.Create(name);
  if (fd >= 0) return fd;
  if (errno == EEXIST) fd = dir.Open(name, O_RDWR);
  if (fd < 0 && errno == EACCES) fd = dir.Open(name, O_RDONLY);
  // A link planted at the name is neither opened nor taken for a folder without holds: it is
  // replaced (a station that locked a file there meanwhile sees it gone, and locks again).
  if (fd < 0 && errno == ELOOP && dir.Valid()) fd = dir.Create(name, platform::os::TAtName::Replace);
  return fd;
}

// The name still leads to the file fd locked.
bool StillThere(int fd, const QString& folder) {
  struct stat a {}, b {};
  return platform::os::StatWithoutTimes(fd, a) && platform::os::StatInTree(HoldPath(folder), b) &&
         a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes type on a fresh descriptor of folder's hold file until the deadline; -1 when the
// folder has none, -2 when another station keeps it.
int LockFresh(const QString& folder, short type,
              std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const int fd = OpenHoldFile(folder);
    if (fd < 0) return -1;
    if (SetLock(fd, type)) {
      if (StillThere(fd, folder)) return fd;
      ::close(fd);
      continue;
    }
    ::close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Makes the process's lock of folder exclusive until the deadline; false when another station
// keeps it (the lock is then as it was).
bool MakeExclusive(const QString& folder, std::chrono::steady_clock::time_point deadline) {
  auto& reg = Registry();
  auto it = reg.find(folder);
  if (it != reg.end() && it->second.holds > 0) {
    ++it->second.holds;
    return true;
  }
  if (it != reg.end() && it->second.fd >= 0) {
    // The process's tables are open there: the same lock, turned exclusive at once or not.
    for (;;) {
      if (SetLock(it->second.fd, F_WRLCK)) {
        it->second.holds = 1;
        it->second.self = platform::os::TTreeFolder();  // the hold may replace the folder
        return true;
      }
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  const int fd = LockFresh(folder, F_WRLCK, deadline);
  if (fd == -2) return false;
  TFolderLock& l = reg[folder];
  l.fd = fd;
  l.holds = 1;
  return true;
}

// The process lets go of the folder (its last table closed, or its hold with none open): what
// it logged there is put in the files, when it has the folder alone, so that the log is
// empty while nobody works in the folder.
void LeaveLog(const QString& folder, const TFolderLock& lock) {
  if (lock.fd >= 0 && redolog::Appended(folder) &&
      (lock.holds > 0 || SetLock(lock.fd, F_WRLCK))) {
    try {
      redolog::Checkpoint(folder, false);
    } catch (const std::exception&) {
      // Left for the next station alone there.
    }
  }
  redolog::Forget(folder);
}

void GiveBack(const QString& folder) {
  auto& reg = Registry();
  auto it = reg.find(folder);
  if (it == reg.end() || it->second.holds <= 0) return;
  if (--it->second.holds > 0) return;
  if (it->second.shared > 0) {
    if (it->second.fd >= 0) SetLock(it->second.fd, F_RDLCK);  // a downgrade is always granted
    return;
  }
  it->second.holds = 1;  // still exclusive while the log is emptied
  LeaveLog(folder, it->second);
  if (it->second.fd >= 0) ::close(it->second.fd);
  reg.erase(it);
}

}  // namespace

EFolderHeld::EFolderHeld(const QStringList& folders, const QStringList& inUse,
                         std::source_location where)
    : EDbeError(TDbeErrorKind::TableBusy,
                (QStringLiteral("folder held by another station: ") +
                 (inUse.isEmpty() ? folders.join(QStringLiteral(", "))
                                  : inUse.join(QStringLiteral(", "))))
                    .toStdString(),
                where),
      folders_(folders),
      inUse_(inUse) {}

EFolderHeld::EFolderHeld(const QStringList& folders, const QStringList& inUse, bool here,
                         std::source_location where)
    : EFolderHeld(folders, inUse, where) {
  here_ = here;
}

int FolderWaitMs() { return gWaitMs; }
void SetFolderWaitMs(int ms) { gWaitMs = ms < 0 ? 0 : ms; }

namespace folderhold_internal {

std::function<void(const QStringList& folders)> AfterTake;

bool HeldHere(const QString& folder) {
  std::lock_guard g(RegistryMutex());
  auto it = Registry().find(Clean(folder));
  return it != Registry().end() && it->second.holds > 0;
}

bool WithHeldFolder(const QString& folder, const std::function<bool(int fd)>& use) {
  if (TRegistryMutex::OwnedHere()) return false;  // asked from work run under it
  std::lock_guard g(RegistryMutex());
  auto it = Registry().find(Clean(folder));
  if (it == Registry().end()) return false;
  TFolderLock& l = it->second;
  if (l.fd < 0 || l.shared <= 0 || l.holds > 0 || l.settingUp != std::thread::id()) return false;
  if (!l.self.Valid()) {
    platform::os::TTreeFolder dir(it->first);
    if (!dir.Valid()) return false;
    l.self = std::move(dir);
  }
  return use(l.self.Fd());
}

bool StatHeldFolder(const QString& folder, struct stat& st) {
  return WithHeldFolder(folder, [&](int fd) { return ::fstat(fd, &st) == 0; });
}

bool WhenAlone(const QString& folderIn, const std::function<void()>& work) {
  const QString folder = Clean(folderIn);
  std::lock_guard g(RegistryMutex());
  auto it = Registry().find(folder);
  if (it == Registry().end() || it->second.fd < 0) return false;
  if (it->second.holds > 0) {
    work();
    return true;
  }
  if (!SetLock(it->second.fd, F_WRLCK)) return false;
  try {
    work();
  } catch (...) {
    SetLock(it->second.fd, F_RDLCK);
    throw;
  }
  SetLock(it->second.fd, F_RDLCK);
  return true;
}

bool WhileNoRun(const QString& folderIn, const std::function<void()>& work) {
  const QString folder = Clean(folderIn);
  {
    std::lock_guard g(RegistryMutex());
    auto it = Registry().find(folder);
    if (it != Registry().end()) {
      // Held here: this process's own run. Shared: no other station can hold it meanwhile.
      if (it->second.holds > 0 || it->second.fd < 0) return false;
      work();
      return true;
    }
  }
  const int fd = LockFresh(folder, F_RDLCK, std::chrono::steady_clock::now());
  if (fd < 0) return false;
  try {
    work();
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return true;
}

void AcquireShared(const QString& folderIn) {
  RegisterForkHandler();
  const QString folder = Clean(folderIn);
  // The process's lock of the folder, joined once it is set up; or taken, and set up here.
  for (;;) {
    {
      std::unique_lock g(RegistryMutex());
      auto it = Registry().end();
      SetUpEnded().wait(g, [&] {
        it = Registry().find(folder);
        return it == Registry().end() || it->second.settingUp == std::thread::id() ||
               it->second.settingUp == std::this_thread::get_id();
      });
      if (it != Registry().end()) {
        ++it->second.shared;
        return;
      }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gWaitMs);
    const int fd = LockFresh(folder, F_RDLCK, deadline);
    if (fd == -2) throw EFolderHeld({folder}, {});
    std::lock_guard g(RegistryMutex());
    if (Registry().count(folder)) {
      ::close(fd);  // another thread took it meanwhile
      continue;
    }
    TFolderLock& l = Registry()[folder];
    l.fd = fd;
    l.shared = 1;
    l.settingUp = std::this_thread::get_id();
    break;
  }
  const auto setUpEnded = [&] {
    {
      std::lock_guard g(RegistryMutex());
      auto it = Registry().find(folder);
      if (it != Registry().end()) it->second.settingUp = std::thread::id();
    }
    SetUpEnded().notify_all();
  };
  // The first table of the folder in this process: no swap can be under way (its station
  // would hold the folder), so a journal left here or above is one that was interrupted. A
  // folder above open to every user (a shared /tmp) is nobody's tree: its journal is left.
  try {
    QString up = folder;
    for (int level = 0; level < 4 && !up.isEmpty(); ++level) {
      struct stat st {};
      const bool openToAll =
          level > 0 && (!platform::os::TTreeFolder(up).Stat(QString(), st) ||
                        (st.st_mode & (S_ISVTX | S_IWOTH)) != 0);
      if (openToAll) break;
      if (HasSwapJournal(up)) RecoverSwap(up);
      const QString parent = QFileInfo(up).path();
      if (parent == up) break;
      up = parent;
    }
    // A log left with records by stations that are all gone: what they wrote, put back in
    // case the disk lost it.
    if (redolog::HasRecords(folder))
      WhenAlone(folder, [&] { redolog::Checkpoint(folder, true); });
  } catch (...) {
    ReleaseShared(folder);
    setUpEnded();
    throw;
  }
  setUpEnded();
}

void ReleaseShared(const QString& folderIn) {
  const QString folder = Clean(folderIn);
  std::lock_guard g(RegistryMutex());
  auto it = Registry().find(folder);
  if (it == Registry().end() || it->second.shared <= 0) return;
  if (--it->second.shared > 0 || it->second.holds > 0) return;
  LeaveLog(folder, it->second);
  if (it->second.fd >= 0) ::close(it->second.fd);
  Registry().erase(it);
}

}  // namespace folderhold_internal

namespace {
// The folders this thread has taken up (TFolderTakenUp), with how many objects hold each.
thread_local std::map<QString, int> tTakenUp;
}  // namespace

void folderhold_internal::RecoverOperations(const QString& folder) {
  if (tTakenUp.count(Clean(folder))) return;
  opmark::Recover(folder);
}

TFolderTakenUp::TFolderTakenUp(const QString& folder) : folder_(folder) {
  folderhold_internal::AcquireShared(folder_);
  try {
    folderhold_internal::RecoverOperations(folder_);
  } catch (...) {
    folderhold_internal::ReleaseShared(folder_);
    throw;
  }
  ++tTakenUp[folderhold_internal::Clean(folder_)];
}

TFolderTakenUp::~TFolderTakenUp() {
  const auto it = tTakenUp.find(folderhold_internal::Clean(folder_));
  if (it != tTakenUp.end() && --it->second == 0) tTakenUp.erase(it);
  folderhold_internal::ReleaseShared(folder_);
}

void TFolderHold::Take(const QStringList& folders, int waitMs, TOwnTables own) {
  RegisterForkHandler();
  using folderhold_internal::Clean;
  QStringList novos;
  for (const QString& f : folders) {
    const QString c = Clean(f);
    if (!folders_.contains(c) && !novos.contains(c)) novos << c;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  QStringList taken, refused, withOwn;
  {
    std::lock_guard g(RegistryMutex());
    for (const QString& f : novos) {
      auto it = Registry().find(f);
      if (own == TOwnTables::Refuse && it != Registry().end() && it->second.shared > 0)
        withOwn << f;
      if (MakeExclusive(f, deadline))
        taken << f;
      else
        refused << f;
    }
    if (!refused.isEmpty())
      for (const QString& f : taken) GiveBack(f);
  }
  if (!refused.isEmpty()) throw EFolderHeld(refused, TablesInUseElsewhere(refused));
  if (!withOwn.isEmpty()) {
    // Held, no other station is there: a table that cannot be had alone is open here.
    const QStringList here = TablesInUseElsewhere(withOwn);
    if (!here.isEmpty()) {
      {
        std::lock_guard g(RegistryMutex());
        for (const QString& f : taken) GiveBack(f);
      }
      throw EFolderHeld(withOwn, here, true);
    }
  }
  // The folder's files may be replaced: nothing logged for the old ones may be replayed. What
  // stations cut off by a crash logged is written in first, or the files would go without it.
  try {
    for (const QString& f : taken) {
      if (redolog::HasRecords(f) || redolog::Appended(f)) redolog::Checkpoint(f, true);
      redolog::Forget(f);
    }
  } catch (...) {
    std::lock_guard g(RegistryMutex());
    for (const QString& f : taken) GiveBack(f);
    throw;
  }
  folders_ << taken;
  if (folderhold_internal::AfterTake && !taken.isEmpty()) folderhold_internal::AfterTake(taken);
}

void TFolderHold::Release() {
  std::lock_guard g(RegistryMutex());
  for (const QString& f : folders_) GiveBack(f);
  folders_.clear();
}

bool TFolderHold::Holds(const QString& folder) const {
  return folders_.contains(folderhold_internal::Clean(folder));
}

bool MakeSharedPath(const QString& path) { return platform::os::MakeTreeFolder(path); }

QStringList FolderTree(const QString& root) {
  QStringList r;
  if (!platform::os::TTreeFolder(root).Valid()) return r;
  const QString top = folderhold_internal::Clean(root);
  r << top;
  // A link to a folder is none of the tree's folders: its target is never held.
  platform::os::WalkInTree(top, [&](const QString& below, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) r << folderhold_internal::Clean(top + u'/' + below);
  });
  return r;
}

bool HeldNow(const QString& folder) {
  const int fd = platform::os::OpenInTree(HoldPath(folderhold_internal::Clean(folder)), O_RDONLY);
  if (fd < 0) return false;  // no hold file: no table was ever opened there
  // The read lock a table takes would be refused only by an exclusive one.
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  const bool held = ::fcntl(fd, kHoldGetLk, &fl) == 0 && fl.l_type == F_WRLCK;
  ::close(fd);
  return held;
}

QStringList TablesInUseElsewhere(const QStringList& folders, const QString& base) {
  QStringList r;
  const QDir baseDir(base);
  for (const QString& folder : folders) {
    const platform::os::TTreeFolder d(folder);
    QStringList names;
    for (const platform::os::TTreeEntry& e : d.Entries())
      if (e.IsFile() && e.name.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive))
        names << e.name;
    names.sort();
    for (const QString& name : names) {
      const QString path = QDir(folder).filePath(name);
      // The share-mode markers of every handle on the file: an exclusive open is refused
      // while any other handle has it.
      dbfengine::TProxyStream probe;
      probe.SetFileName(path);
      probe.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                                       dbfengine::TAccessMode::kShareExclusive);
      probe.Open();
      const bool free = probe.IsOpen();
      probe.Close();
      if (!free && d.Allows(name, R_OK))
        r << QDir::toNativeSeparators(base.isEmpty() ? path : baseDir.relativeFilePath(path));
    }
  }
  return r;
}

}  // namespace dbe
