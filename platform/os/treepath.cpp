#include "platform/os/treepath.h"

#include <dirent.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/os/registry.h"

namespace platform::os {

namespace {

// One root: its descriptor, opened once, and the spellings of its path a caller may use (as
// given, and with its links resolved). The folder it holds is the tree for the whole run.
struct TRoot {
  QString given;
  QStringList spellings;
  int fd = -1;
  // Seen removed or replaced: refused for the rest of the run, the name put back or not.
  mutable std::atomic<bool> changed{false};
  ~TRoot() {
    if (fd >= 0) ::close(fd);
  }
};

struct TRoots {
  TRoot data, general;
};

std::mutex rootsMutex;
std::shared_ptr<TRoots> roots = std::make_shared<TRoots>();
std::atomic<bool> rootsRequired{false};
QString stationFolder;  // under rootsMutex
std::atomic<bool> walkOnly{false};
std::atomic<bool> noOpenat2{false};
std::mutex recorderMutex;
TTreeRecorder recorder;
std::atomic<bool> recording{false};

QString Clean(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

void Record(TTreeAct act, const QString& path) {
  if (!recording.load()) return;
  TTreeRecorder r;
  {
    std::lock_guard<std::mutex> lock(recorderMutex);
    r = recorder;
  }
  if (r) r(act, path);
}

// The path of the folder a descriptor holds, as the kernel tells it (no lookup by name).
QString PathOfFd(int fd) {
  char buf[4096];
  const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
  const ssize_t n = ::readlink(link.constData(), buf, sizeof buf - 1);
  if (n <= 0 || buf[0] != '/') return QString();
  return QDir::cleanPath(QFile::decodeName(QByteArray(buf, int(n))));
}

void AddSpelling(TRoot& root, const QString& spelling) {
  if (!spelling.isEmpty() && !root.spellings.contains(spelling)) root.spellings << spelling;
}

// The folder at its path, links followed: the path the station itself configured (a relative
// one, "." included, from the current folder as the kernel holds it).
void OpenRoot(TRoot& root, const QString& folder) {
  if (folder.isEmpty()) return;
  root.given = Clean(folder);
  root.fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root.fd < 0) {
    root.given.clear();  // no root: nothing is told as held
    return;
  }
  AddSpelling(root, root.given);
  AddSpelling(root, PathOfFd(root.fd));
}

// The folder above the data folder reached: from its descriptor, never by a name another
// member could have changed since.
bool OpenParentRoot(TRoot& root, const TRoot& data) {
  if (data.fd < 0) return false;
  root.fd = ::openat(data.fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (root.fd < 0) return false;
  root.given = PathOfFd(root.fd);
  if (root.given.isEmpty()) {
    ::close(root.fd);
    root.fd = -1;
    return false;
  }
  AddSpelling(root, root.given);
  return true;
}

std::shared_ptr<TRoots> MakeRoots(const QString& data, const QString& general) {
  auto r = std::make_shared<TRoots>();
  OpenRoot(r->data, data);
  if (general.isEmpty()) return r;
  // The general folder given as the one above the data folder reached is taken from there.
  const QString reached = r->data.fd >= 0 ? PathOfFd(r->data.fd) : QString();
  if (!reached.isEmpty() && QFileInfo(reached).path() == Clean(general) &&
      OpenParentRoot(r->general, r->data)) {
    AddSpelling(r->general, Clean(general));
    return r;
  }
  OpenRoot(r->general, general);
  return r;
}

std::shared_ptr<TRoots> Current() {
  std::lock_guard<std::mutex> lock(rootsMutex);
  return roots;
}

// Whether the folder a root holds is no longer the one at its name: removed (no name left
// to it), or its name now leads elsewhere (renamed away, replaced by a folder or a link).
// The work then stops; the root is never opened again by its name.
bool RootChanged(const TRoots& r, const TRoot& root) {
  // A name swapped back and forth would otherwise let one act through and stop the next: what
  // was reached in between cannot be told apart from the tree's.
  if (root.changed.load()) return true;
  const auto mudou = [&root] {
    root.changed = true;
    return true;
  };
  struct stat held {}, named {};
  if (::fstat(root.fd, &held) != 0 || held.st_nlink == 0) return mudou();
  // The data folder's name looked up in the general folder held above it (no whole path below
  // a root is ever looked up); any other root by its own path.
  const QFileInfo info(root.given);
  const bool inGeneral = &root == &r.data && r.general.fd >= 0 && info.path() == r.general.given;
  if (inGeneral && RootChanged(r, r.general)) return mudou();
  const int looked =
      inGeneral ? ::fstatat(r.general.fd, QFile::encodeName(info.fileName()).constData(), &named, 0)
                : ::stat(QFile::encodeName(root.given).constData(), &named);
  if (looked != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) return mudou();
  return false;
}

// The root a clean absolute path lies beneath (the data folder before the general one above
// it), and the path below it ("" for the root itself).
const TRoot* RootOf(const TRoots& r, const QString& path, QString& below) {
  for (const TRoot* root : {&r.data, &r.general}) {
    if (root->fd < 0) continue;
    for (const QString& s : root->spellings) {
      if (path == s) {
        below.clear();
        return root;
      }
      const QString prefix = s.endsWith(u'/') ? s : s + u'/';
      if (path.startsWith(prefix)) {
        below = path.mid(prefix.size());
        return root;
      }
    }
  }
  return nullptr;
}

// Is the name at dirFd a link (told apart from a file where a folder was asked for)?
bool IsLinkAt(int dirFd, const char* name) {
  struct stat st {};
  return ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The kernel's lookup beneath the root: no link, no magic link, nothing above it.
int Openat2Beneath(int rootFd, const QByteArray& below) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  for (;;) {
    const long fd = ::syscall(SYS_openat2, rootFd, below.constData(), &how, sizeof how);
    if (fd >= 0) return int(fd);
    if (errno == EAGAIN || errno == EINTR) continue;  // a rename elsewhere raced the lookup
    return -1;
  }
}

// The same, one component at a time (kernels before 5.6).
int WalkBeneath(int rootFd, const QString& below) {
  int at = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
  for (const QString& part : below.split(u'/', Qt::SkipEmptyParts)) {
    if (at < 0) return -1;
    if (part == QLatin1String(".") || part == QLatin1String("..")) {
      ::close(at);
      errno = EXDEV;
      return -1;
    }
    const QByteArray name = QFile::encodeName(part);
    const int next = ::openat(at, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = errno;
    if (next < 0 && (error == ENOTDIR || error == ELOOP) && IsLinkAt(at, name.constData()))
      error = ELOOP;
    ::close(at);
    if (next < 0) {
      errno = error;
      return -1;
    }
    at = next;
  }
  return at;
}

// The roots are asked for and not set yet.
bool RootsAwaited(const TRoots& r) {
  return rootsRequired.load() && r.data.fd < 0 && r.general.fd < 0;
}
bool RootsAwaited() { return RootsAwaited(*Current()); }

// Before the roots: the station's own folders, its program's and the user's own settings
// (where the error log lies), neither of them in the office's share.
bool StationsOwn(const QString& folder) {
  QString station;
  {
    std::lock_guard<std::mutex> lock(rootsMutex);
    station = stationFolder;
  }
  if (station.isEmpty()) return false;
  for (const QString& own : {station, Clean(Registry::StoreFolder())}) {
    const QString prefix = own.endsWith(u'/') ? own : own + u'/';
    if (folder == own || folder.startsWith(prefix)) return true;
  }
  return false;
}

// The folder at path as a descriptor (O_PATH): beneath its root with no link, or (no root)
// opened as it is.
int ResolveFolder(const QString& folder) {
  const std::shared_ptr<TRoots> r = Current();
  QString below;
  const TRoot* root = RootOf(*r, folder, below);
  if (!root) {
    // Before the roots exist nothing can tell a name of the tree from any other: only the
    // station's own folders are reached.
    if (RootsAwaited(*r) && !StationsOwn(folder)) {
      errno = EPERM;
      return -1;
    }
    return ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (RootChanged(*r, *root)) {
    errno = ESTALE;
    return -1;
  }
  if (below.isEmpty()) return ::fcntl(root->fd, F_DUPFD_CLOEXEC, 0);
  if (!walkOnly.load() && !noOpenat2.load()) {
    const int fd = Openat2Beneath(root->fd, QFile::encodeName(below));
    if (fd >= 0 || errno != ENOSYS) return fd;
    noOpenat2 = true;
  }
  return WalkBeneath(root->fd, below);
}

// A folder's bits for what is made in it: a folder others may write (o+w, or sticky) passes
// on no "other" bits, or every user of the machine could read or rewrite what is made there.
mode_t BitsFrom(const struct stat& folder, mode_t mask) {
  mode_t bits = folder.st_mode & mask;
  if (folder.st_mode & (S_IWOTH | S_ISVTX)) bits &= ~mode_t(S_IRWXO | S_ISVTX);
  return bits;
}

void ShareWith(int fd, const struct stat& folder, mode_t bits) {
  struct stat own {};
  if (::fstat(fd, &own) != 0) return;
  if (own.st_gid != folder.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), folder.st_gid);
  if ((own.st_mode & 07777) != bits) (void)::fchmod(fd, bits);
}

bool PlainName(const QByteArray& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') &&
         !name.contains('\0');
}

// Removes name at dirFd and everything beneath it, on descriptors: a link is removed, never
// entered, even one swapped in for a folder between the look and the open.
bool RemoveAllAt(int dirFd, const QByteArray& name, int depth) {
  struct stat st {};
  if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode))
    return ::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT;
  if (depth > 64) {
    errno = ELOOP;
    return false;
  }
  const int sub =
      ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub < 0) {
    // Swapped for a link or a file meanwhile: the name itself goes.
    if (errno == ELOOP || errno == ENOTDIR)
      return ::unlinkat(dirFd, name.constData(), 0) == 0 || errno == ENOENT;
    return errno == ENOENT;
  }
  DIR* d = ::fdopendir(sub);
  if (!d) {
    ::close(sub);
    return false;
  }
  std::vector<QByteArray> names;
  while (const dirent* e = ::readdir(d)) {
    const QByteArray n(e->d_name);
    if (n != "." && n != "..") names.push_back(n);
  }
  bool ok = true;
  for (const QByteArray& n : names) ok = RemoveAllAt(::dirfd(d), n, depth + 1) && ok;
  ::closedir(d);
  if (!ok) return false;
  return ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// The folder of a path and its last name.
struct TSplit {
  TTreeFolder folder;
  QString name;
};

TSplit Split(const QString& path) {
  const QString clean = Clean(path);
  const QFileInfo info(clean);
  return {TTreeFolder(info.path()), info.fileName()};
}

}  // namespace

// ---- roots ----

bool SetTreeRoots(const QString& dataFolder, const QString& generalFolder) {
  auto made = MakeRoots(dataFolder, generalFolder);
  const bool ok = (dataFolder.isEmpty() || made->data.fd >= 0) &&
                  (generalFolder.isEmpty() || made->general.fd >= 0);
  std::lock_guard<std::mutex> lock(rootsMutex);
  roots = std::move(made);
  return ok;
}

bool SetTreeRootsFrom(const QString& configured) {
  auto made = std::make_shared<TRoots>();
  OpenRoot(made->data, configured);
  const QString reached = made->data.fd >= 0 ? PathOfFd(made->data.fd) : QString();
  const bool ok = !reached.isEmpty() && OpenParentRoot(made->general, made->data);
  if (!ok) made = std::make_shared<TRoots>();
  else made->data.given = reached;
  std::lock_guard<std::mutex> lock(rootsMutex);
  roots = std::move(made);
  return ok;
}

void RequireTreeRoots(const QString& station) {
  std::lock_guard<std::mutex> lock(rootsMutex);
  stationFolder = station.isEmpty() ? QString() : Clean(station);
  rootsRequired = !station.isEmpty();
}

bool TreeRootsRequired() { return rootsRequired.load(); }

bool TreeRootsSet() {
  const std::shared_ptr<TRoots> r = Current();
  return r->data.fd >= 0 || r->general.fd >= 0;
}

bool TreeDataRootStat(struct stat& st) {
  const std::shared_ptr<TRoots> r = Current();
  if (r->data.fd < 0) {
    errno = ENOENT;
    return false;
  }
  return ::fstat(r->data.fd, &st) == 0;
}

bool EnterTreeDataRoot() {
  const std::shared_ptr<TRoots> r = Current();
  if (r->data.fd < 0) {
    errno = ENOENT;
    return false;
  }
  return ::fchdir(r->data.fd) == 0;
}

QString ChangedTreeRoot(const QString& path) {
  const std::shared_ptr<TRoots> r = Current();
  QString below;
  const TRoot* root = RootOf(*r, Clean(path), below);
  return root && RootChanged(*r, *root) ? root->given : QString();
}

QString TreeDataRoot() {
  std::lock_guard<std::mutex> lock(rootsMutex);
  return roots->data.given;
}

QString TreeGeneralRoot() {
  std::lock_guard<std::mutex> lock(rootsMutex);
  return roots->general.given;
}

bool InTree(const QString& path) {
  QString below;
  return RootOf(*Current(), Clean(path), below) != nullptr;
}

TTreeRootsForTest::TTreeRootsForTest(const QString& dataFolder, const QString& generalFolder)
    : data_(TreeDataRoot()), general_(TreeGeneralRoot()) {
  SetTreeRoots(dataFolder, generalFolder);
}

TTreeRootsForTest::~TTreeRootsForTest() { SetTreeRoots(data_, general_); }

void SetTreeWalkForTest(bool walk) { walkOnly = walk; }

TTreeRecorder SetTreeRecorder(TTreeRecorder r) {
  std::lock_guard<std::mutex> lock(recorderMutex);
  TTreeRecorder old = std::move(recorder);
  recorder = std::move(r);
  recording = bool(recorder);
  return old;
}

// ---- a folder ----

TTreeFolder::TTreeFolder(const QString& folder) : path_(Clean(folder)) {
  Record(TTreeAct::Folder, path_);
  fd_ = ResolveFolder(path_);
  if (fd_ < 0) error_ = errno;
}

TTreeFolder::~TTreeFolder() {
  if (fd_ >= 0) ::close(fd_);
}

TTreeFolder::TTreeFolder(TTreeFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), path_(std::move(other.path_)) {}

TTreeFolder& TTreeFolder::operator=(TTreeFolder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    path_ = std::move(other.path_);
  }
  return *this;
}

QString TTreeFolder::PathOf(const QString& name) const {
  return path_.endsWith(u'/') ? path_ + name : path_ + u'/' + name;
}

TTreeFolder TTreeFolder::Child(const QString& name) const {
  TTreeFolder r;
  r.path_ = PathOf(name);
  Record(TTreeAct::Folder, r.path_);
  const QByteArray n = QFile::encodeName(name);
  if (fd_ < 0 || !PlainName(n)) {
    r.error_ = fd_ < 0 ? error_ : EINVAL;
    return r;
  }
  r.fd_ = ::openat(fd_, n.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (r.fd_ < 0) r.error_ = (errno == ENOTDIR && IsLinkAt(fd_, n.constData())) ? ELOOP : errno;
  return r;
}

int TTreeFolder::Open(const QString& name, int flags) const {
  Record(TTreeAct::Open, PathOf(name));
  const QByteArray n = QFile::encodeName(name);
  // Files are made by Create only: exclusively, with the folder's bits.
  if (fd_ < 0 || !PlainName(n) || (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    errno = fd_ < 0 ? error_ : EINVAL;
    return -1;
  }
  return ::openat(fd_, n.constData(), flags | O_NOFOLLOW | O_CLOEXEC);
}

int TTreeFolder::Create(const QString& name, TAtName atName, int access) const {
  Record(TTreeAct::Create, PathOf(name));
  const QByteArray n = QFile::encodeName(name);
  if (fd_ < 0 || !PlainName(n)) {
    errno = fd_ < 0 ? error_ : EINVAL;
    return -1;
  }
  return CreateTreeFileAt(fd_, n.constData(), atName, access);
}

bool TTreeFolder::Stat(const QString& name, struct stat& st) const {
  if (fd_ < 0) {
    errno = error_;
    return false;
  }
  if (name.isEmpty()) return ::fstat(fd_, &st) == 0;
  const QByteArray n = QFile::encodeName(name);
  if (!PlainName(n)) {
    errno = EINVAL;
    return false;
  }
  return ::fstatat(fd_, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool TTreeFolder::Exists(const QString& name) const {
  struct stat st {};
  return Stat(name, st);
}

bool TTreeFolder::Allows(const QString& name, int mode) const {
  if (fd_ < 0) {
    errno = error_;
    return false;
  }
  const QByteArray n = name.isEmpty() ? QByteArray(".") : QFile::encodeName(name);
  if (!name.isEmpty() && !PlainName(n)) {
    errno = EINVAL;
    return false;
  }
  return ::faccessat(fd_, n.constData(), mode, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

bool TTreeFolder::Unlink(const QString& name) const {
  Record(TTreeAct::Unlink, PathOf(name));
  const QByteArray n = QFile::encodeName(name);
  if (fd_ < 0 || !PlainName(n)) {
    errno = fd_ < 0 ? error_ : EINVAL;
    return false;
  }
  return ::unlinkat(fd_, n.constData(), 0) == 0;
}

bool TTreeFolder::RemoveAll(const QString& name) const {
  Record(TTreeAct::Remove, PathOf(name));
  const QByteArray n = QFile::encodeName(name);
  if (fd_ < 0 || !PlainName(n)) {
    errno = fd_ < 0 ? error_ : EINVAL;
    return false;
  }
  return RemoveAllAt(fd_, n, 0);
}

bool TTreeFolder::Rename(const QString& name, const TTreeFolder& folder, const QString& to,
                         bool replace) const {
  Record(TTreeAct::Rename, PathOf(name));
  Record(TTreeAct::Rename, folder.PathOf(to));
  const QByteArray a = QFile::encodeName(name), b = QFile::encodeName(to);
  if (fd_ < 0 || folder.fd_ < 0 || !PlainName(a) || !PlainName(b)) {
    errno = fd_ < 0 ? error_ : folder.fd_ < 0 ? folder.error_ : EINVAL;
    return false;
  }
  if (replace) return ::renameat(fd_, a.constData(), folder.fd_, b.constData()) == 0;
  if (::renameat2(fd_, a.constData(), folder.fd_, b.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag (some network ones): a hard link is refused an existing
  // name as well; where links are not kept either, a look just before the rename.
  if (::linkat(fd_, a.constData(), folder.fd_, b.constData(), 0) == 0)
    return ::unlinkat(fd_, a.constData(), 0) == 0;
  if (errno == EEXIST) return false;
  struct stat st {};
  if (::fstatat(folder.fd_, b.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(fd_, a.constData(), folder.fd_, b.constData()) == 0;
}

bool TTreeFolder::Link(const QString& name, const TTreeFolder& folder, const QString& to) const {
  Record(TTreeAct::Link, PathOf(name));
  Record(TTreeAct::Link, folder.PathOf(to));
  const QByteArray a = QFile::encodeName(name), b = QFile::encodeName(to);
  if (fd_ < 0 || folder.fd_ < 0 || !PlainName(a) || !PlainName(b)) {
    errno = fd_ < 0 ? error_ : folder.fd_ < 0 ? folder.error_ : EINVAL;
    return false;
  }
  return ::linkat(fd_, a.constData(), folder.fd_, b.constData(), 0) == 0;
}

bool TTreeFolder::MakeFolder(const QString& name) const {
  Record(TTreeAct::MakeFolder, PathOf(name));
  const QByteArray n = QFile::encodeName(name);
  if (fd_ < 0 || !PlainName(n)) {
    errno = fd_ < 0 ? error_ : EINVAL;
    return false;
  }
  const bool made = ::mkdirat(fd_, n.constData(), 0700) == 0;
  if (!made && errno != EEXIST) return false;
  // Made by us or by another station just now: a folder there, not a link planted.
  const int child = ::openat(fd_, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (child < 0) return false;
  struct stat parent {};
  if (made && ::fstat(fd_, &parent) == 0) ShareWith(child, parent, BitsFrom(parent, 02777));
  ::close(child);
  // Only the parent's sync puts the new name on the disk: without it a power cut may keep
  // what a later sync put in the folder, or a record naming it, and lose the folder.
  if (!made) return true;
  const int self = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // fd_ is a path
  const bool synced = self >= 0 && ::fsync(self) == 0;
  const int error = errno;
  if (self >= 0) ::close(self);
  errno = error;
  return synced;
}

QStringList TTreeFolder::Names() const {
  QStringList r;
  if (fd_ < 0) return r;
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return r;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return r;
  }
  while (const dirent* e = ::readdir(d)) {
    const QByteArray n(e->d_name);
    if (n != "." && n != "..") r << QFile::decodeName(n);
  }
  ::closedir(d);
  return r;
}

std::vector<TTreeEntry> TTreeFolder::Entries() const {
  std::vector<TTreeEntry> r;
  for (const QString& n : Names()) {
    TTreeEntry e;
    e.name = n;
    if (::fstatat(fd_, QFile::encodeName(n).constData(), &e.st, AT_SYMLINK_NOFOLLOW) == 0)
      r.push_back(std::move(e));
  }
  return r;
}

bool TTreeFolder::Read(const QString& name, QByteArray& bytes, qint64 max) const {
  bytes.clear();
  // O_NONBLOCK: a fifo planted at the name must not hold the read.
  const int fd = Open(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = EINVAL;
  else if (st.st_size > max)
    error = EFBIG;
  // The size read may grow while another station writes: read to the end, within max.
  std::vector<char> block(size_t(1) << 16);
  while (!error) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (bytes.size() + n > max) error = EFBIG;
    else bytes.append(block.data(), n);
  }
  ::close(fd);
  if (error) {
    bytes.clear();
    errno = error;
    return false;
  }
  return true;
}

int TTreeFolder::SyncEntries() const {
  if (fd_ < 0) return error_ ? error_ : EBADF;
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int r = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return r;
}

// ---- by path ----

int OpenInTree(const QString& path, int flags) {
  const TSplit s = Split(path);
  return s.folder.Open(s.name, flags);
}

int OpenNamedFile(const QString& path, int flags) {
  // Before the roots exist a name the user gave is no different from one of the tree: it is
  // reached as the module reaches every path then (the station's folder only).
  if ((flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) || InTree(path) ||
      RootsAwaited())
    return OpenInTree(path, flags);
  return ::open(QFile::encodeName(Clean(path)).constData(), flags | O_CLOEXEC);
}

bool StatInTree(const QString& path, struct stat& st) {
  const QString clean = Clean(path);
  QString below;
  // A root itself: its own folder, whatever link leads to it.
  if (RootOf(*Current(), clean, below) && below.isEmpty())
    return TTreeFolder(clean).Stat(QString(), st);
  const TSplit s = Split(clean);
  return s.folder.Stat(s.name, st);
}

bool ExistsInTree(const QString& path) {
  struct stat st {};
  return StatInTree(path, st);
}

bool UnlinkInTree(const QString& path) {
  const TSplit s = Split(path);
  return s.folder.Unlink(s.name);
}

bool RemoveInTree(const QString& path) {
  const TSplit s = Split(path);
  return s.folder.RemoveAll(s.name);
}

bool MoveInTree(const QString& from, const QString& to) {
  const TSplit a = Split(from), b = Split(to);
  return a.folder.Rename(a.name, b.folder, b.name, true);
}

bool LinkInTree(const QString& from, const QString& to) {
  const TSplit a = Split(from), b = Split(to);
  return a.folder.Link(a.name, b.folder, b.name);
}

QStringList NamesInTree(const QString& folder) { return TTreeFolder(folder).Names(); }

std::vector<TTreeEntry> EntriesInTree(const QString& folder) {
  return TTreeFolder(folder).Entries();
}

bool ReadInTree(const QString& path, QByteArray& bytes, qint64 max) {
  const TSplit s = Split(path);
  return s.folder.Read(s.name, bytes, max);
}

namespace {

bool WalkFrom(const TTreeFolder& folder, const QString& below, int depth,
              const std::function<void(const QString&, const struct stat&)>& visit) {
  if (!folder.Valid() || depth > 64) return false;
  bool ok = true;
  for (const TTreeEntry& e : folder.Entries()) {
    const QString path = below.isEmpty() ? e.name : below + u'/' + e.name;
    visit(path, e.st);
    if (e.IsFolder()) ok = WalkFrom(folder.Child(e.name), path, depth + 1, visit) && ok;
  }
  return ok;
}

}  // namespace

bool WalkInTree(const QString& folder,
                const std::function<void(const QString& below, const struct stat& st)>& visit) {
  const TTreeFolder at(folder);
  if (!at.Valid()) {
    errno = at.Error();
    return false;
  }
  return WalkFrom(at, QString(), 0, visit);
}

bool CopyInTree(const QString& from, const QString& to) {
  const int in = OpenInTree(from, O_RDONLY | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
    ::close(in);
    errno = error;
    return false;
  }
  const TSplit s = Split(to);
  const int out = s.folder.Create(s.name, TAtName::Refuse, O_WRONLY);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    errno = error;
    return false;
  }
  std::vector<char> block(size_t(1) << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, block.data() + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) done += w;
    }
    if (!ok) break;
  }
  int error = ok ? 0 : errno;
  ::close(in);
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    s.folder.Unlink(s.name);
    errno = error ? error : EIO;
  }
  return ok;
}

bool ReplaceInTree(const QString& path, const QByteArray& bytes) {
  const TSplit s = Split(path);
  if (!s.folder.Valid()) {
    errno = s.folder.Error();
    return false;
  }
  // A name of this process only: two stations replacing the same file never share one.
  const QString temp = QStringLiteral("~%1.%2.novo").arg(s.name).arg(::getpid());
  // Replace: a stale one (or a link planted at the name) goes itself, its target untouched.
  const int out = s.folder.Create(temp, TAtName::Replace, O_WRONLY);
  if (out < 0) return false;
  bool ok = true;
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t w = ::write(out, bytes.constData() + done, size_t(bytes.size() - done));
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) done += w;
  }
  ok = ok && ::fsync(out) == 0;
  int error = ok ? 0 : errno;
  if (::close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && !s.folder.Rename(temp, s.folder, s.name)) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    s.folder.Unlink(temp);
    errno = error ? error : EIO;
    return false;
  }
  s.folder.SyncEntries();
  return true;
}

// ---- treefile.h, through the folders above ----

int CreateTreeFileAt(int dirFd, const char* name, TAtName atName, int access) {
  struct stat folder {};
  if (::fstat(dirFd, &folder) != 0) return -1;
  // A name that is being removed and made again by another station meanwhile: a few turns.
  for (int turn = 0; turn < 8; ++turn) {
    // 0600 until the folder's bits are set: never readable by others before that.
    const int fd = ::openat(dirFd, name, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ShareWith(fd, folder, BitsFrom(folder, 0666));
      return fd;
    }
    if (errno != EEXIST || atName == TAtName::Refuse) return -1;
    // Removes the name itself: a link goes, its target stays untouched.
    if (::unlinkat(dirFd, name, 0) != 0 && errno != ENOENT) return -1;
  }
  errno = EEXIST;
  return -1;
}

int CreateTreeFile(const QString& path, TAtName atName, int access) {
  const TSplit s = Split(path);
  return s.folder.Create(s.name, atName, access);
}

bool MakeTreeFolder(const QString& path) {
  const QString target = Clean(path);
  // From the root it lies beneath, never through a link; else from the deepest folder that
  // exists, as it is reached.
  QString below;
  const std::shared_ptr<TRoots> r = Current();
  const TRoot* root = RootOf(*r, target, below);
  QString base;
  if (root) {
    base = target.left(target.size() - below.size());
    if (base.endsWith(u'/') && base.size() > 1) base.chop(1);
  } else {
    base = target;
    while (!QFileInfo(base).isDir()) {
      const QString up = QFileInfo(base).path();
      if (up == base) return false;
      base = up;
    }
    below = base == target ? QString() : target.mid(base.size() + (base.endsWith(u'/') ? 0 : 1));
  }
  TTreeFolder at(base);
  if (!at.Valid()) return false;
  for (const QString& part : below.split(u'/', Qt::SkipEmptyParts)) {
    if (part == QLatin1String("..") || part == QLatin1String(".")) return false;
    TTreeFolder next = at.Child(part);
    if (!next.Valid() && next.Error() == ENOENT) {
      if (!at.MakeFolder(part)) return false;
      next = at.Child(part);
    }
    if (!next.Valid()) return false;
    at = std::move(next);
  }
  return true;
}

bool RenameInTree(const QString& from, const QString& to) {
  const TSplit a = Split(from), b = Split(to);
  return a.folder.Rename(a.name, b.folder, b.name, false);
}

bool ShareLike(int fd, const char* reference) {
  struct stat ref {};
  if (!StatInTree(QFile::decodeName(reference), ref) || S_ISLNK(ref.st_mode)) return false;
  struct stat own {};
  if (::fstat(fd, &own) != 0) return false;
  const mode_t bits = S_ISDIR(ref.st_mode) ? BitsFrom(ref, 0666) : (ref.st_mode & 0666);
  ShareWith(fd, ref, bits);
  return ::fstat(fd, &own) == 0 && (own.st_mode & 07777) == bits;
}

bool ShareLike(const char* path, const char* reference) {
  const int fd = OpenInTree(QFile::decodeName(path), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = ShareLike(fd, reference);
  ::close(fd);
  return ok;
}

bool PlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace platform::os
