#include "platform/dbe/folderlisting.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <mutex>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include "platform/dbe/folderhold.h"
#include "platform/os/treepath.h"

namespace dbe::folderlisting {

namespace {

// The folder reached as every file of the tree is (treepath.h): a link beneath the root is
// no folder to list. One this process's tables hold is asked through the descriptor it keeps,
// not reached again by its path at every post.
int TreeFolderStat(const char* path, struct stat* st) {
  const QString folder = QFile::decodeName(path);
  if (folderhold_internal::StatHeldFolder(folder, *st)) return 0;
  return platform::os::TTreeFolder(folder).Stat(QString(), *st) ? 0 : -1;
}
int TreeFolderStatFs(const char* path, struct statfs* fs) {
  if (folderhold_internal::WithHeldFolder(QFile::decodeName(path),
                                          [&](int fd) { return ::fstatfs(fd, fs) == 0; }))
    return 0;
  const platform::os::TTreeFolder folder(QFile::decodeName(path));
  if (!folder.Valid()) {
    errno = folder.Error();
    return -1;
  }
  return ::fstatfs(folder.Fd(), fs);
}

}  // namespace

namespace folderlisting_internal {
int (*FolderStat)(const char* path, struct stat* st) = &TreeFolderStat;
int (*FolderStatFs)(const char* path, struct statfs* fs) = &TreeFolderStatFs;
}  // namespace folderlisting_internal

bool LocalDiskType(uint32_t type) {
  switch (type) {
    case 0xEF53u:      // ext2, ext3, ext4
    case 0x58465342u:  // XFS
    case 0x9123683Eu:  // Btrfs
    case 0x01021994u:  // tmpfs
    case 0x858458F6u:  // ramfs
    case 0xF2F52010u:  // F2FS
    case 0x2FC12FC1u:  // ZFS
    case 0xCA451A4Eu:  // bcachefs
    case 0x3153464Au:  // JFS
    case 0x52654973u:  // ReiserFS
    case 0x794C7630u:  // overlayfs (a container's layers on its machine's disk)
    case 0x4D44u:      // FAT
    case 0x2011BAB0u:  // exFAT
    case 0x7366746Eu:  // NTFS (the kernel's own driver)
      return true;
    default:
      return false;
  }
}

namespace {

// An entry is made, renamed or removed only with its folder's change time and modification
// time moving, and a folder swapped for another has another inode. A folder changed within a
// tick of its file system's clock of the reading may still change with the same times, so its
// names are not kept until then: a local disk stamps from the kernel's clock, a few
// milliseconds a tick; a network share, or a disk that keeps whole seconds, may keep whole or
// even seconds.
constexpr int64_t kSettledNs = 2'000'000'000;
constexpr int64_t kSettledFineNs = 100'000'000;

struct TStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  bool operator==(const TStamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// An entry as the folder holds it: its name's bytes, decoded only for the entries asked for
// (a year's folder holds a hundred names and is read at every first open of a table there).
struct TRaw {
  std::string name;
  bool regular = false;
  bool folder = false;
};

struct TKept {
  TStamp stamp;
  std::vector<TRaw> entries;  // every entry but . and .., as read
};

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

std::map<QString, TKept>& Kept() {
  static std::map<QString, TKept> kept;
  return kept;
}

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// ORBALISTRA_REDE=1 takes every folder as on a network file system (redolog.h).
bool AsOnNetwork() {
  const char* v = ::getenv("ORBALISTRA_REDE");
  return v && v[0] == '1' && v[1] == 0;
}

// The file system type of each folder looked at, with the device it was asked on: asked once,
// not at every look (a post looks several times), and again when another file system is
// mounted at the folder's path.
std::map<QString, std::pair<dev_t, uint32_t>>& Types() {
  static std::map<QString, std::pair<dev_t, uint32_t>> types;
  return types;
}

// The folder's file system type; 0 when it cannot be told. Called under the lock.
uint32_t TypeOf(const QString& folder, dev_t dev) {
  auto it = Types().find(folder);
  if (it != Types().end() && it->second.first == dev) return it->second.second;
  struct statfs fs {};
  if (folderlisting_internal::FolderStatFs(QFile::encodeName(folder).constData(), &fs) != 0) {
    Types().erase(folder);
    return 0;
  }
  const uint32_t type = uint32_t(fs.f_type);
  Types()[folder] = {dev, type};
  return type;
}

// Whether the folder's file system stamps its changes to the nanosecond from the kernel's
// clock: a local one of those kinds, whose stamps here are not whole seconds.
bool FineStamps(uint32_t type, const TStamp& s) {
  if (s.mtime.tv_nsec == 0 && s.ctime.tv_nsec == 0) return false;
  switch (type) {
    case 0xEF53u:      // ext2, ext3, ext4
    case 0x58465342u:  // XFS
    case 0x9123683Eu:  // Btrfs
    case 0x01021994u:  // tmpfs
    case 0xF2F52010u:  // F2FS
      return true;
    default:
      return false;
  }
}

// Whether s, taken at `at` (the clock's time before the folder's times were read), is old
// enough on a file system of that type.
bool Settled(uint32_t type, const TStamp& s, int64_t at) {
  const int64_t age = at - std::max(Ns(s.mtime), Ns(s.ctime));
  if (age >= kSettledNs) return true;
  // A post's first seconds after its station opened the folder read it at each look otherwise.
  return age >= kSettledFineNs && FineStamps(type, s);
}

// A folder a post writes in is read again at every post: its names, nearly all plain ASCII,
// skip the locale's decoder, which gives the same characters for them.
QString NameOf(const std::string& n) {
  for (const char c : n)
    if (static_cast<unsigned char>(c) >= 0x80) return QFile::decodeName(n.c_str());
  return QString::fromLatin1(n.data(), qsizetype(n.size()));
}

bool Read(const QString& folder, std::vector<TRaw>& out) {
  // A data folder may be a link to where the office keeps it: the root is followed, as a
  // table's open follows it; a link beneath it is not.
  int fd = -1;
  const auto open = [&](int at) {
    fd = ::openat(at, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0;
  };
  if (!folderhold_internal::WithHeldFolder(folder, open)) {
    const platform::os::TTreeFolder at(folder);
    if (!at.Valid() || !open(at.Fd())) return false;
  }
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  while (const dirent* e = ::readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(::dirfd(dir), n, &st, AT_SYMLINK_NOFOLLOW) == 0)
        type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
    }
    out.push_back({n, type == DT_REG, type == DT_DIR});
  }
  ::closedir(dir);
  return true;
}

}  // namespace

namespace {

// Runs look over the folder's entries, the kept ones when the folder has not changed since
// (under the lock: nothing is copied out); false when the folder cannot be read.
bool Look(const QString& folder, const std::function<void(const std::vector<TRaw>&)>& look) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct stat st {};
  if (folderlisting_internal::FolderStat(QFile::encodeName(folder).constData(), &st) != 0)
    return false;
  const TStamp stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  // Only a local disk's folders are kept (LocalDiskType): its times move with every change
  // any process makes. Another computer's change to a shared folder may reach this station's
  // view of the folder's times a second or a minute late (the attributes a network client
  // keeps), and a name it made would go unseen that long; such a folder is read at each look.
  const bool network = AsOnNetwork();
  uint32_t type = 0;
  if (!network) {
    std::lock_guard g(Mutex());
    type = TypeOf(folder, st.st_dev);
    auto it = Kept().find(folder);
    if (LocalDiskType(type) && it != Kept().end() && it->second.stamp == stamp &&
        !it->second.entries.empty()) {
      look(it->second.entries);
      return true;
    }
  }
  std::vector<TRaw> all;
  // Read after the stamp was taken: a change while reading moves the next stamp.
  if (!Read(folder, all)) return false;
  look(all);
  std::lock_guard g(Mutex());
  if (LocalDiskType(type) && Settled(type, stamp, Ns(now)))
    Kept()[folder] = {stamp, std::move(all)};
  else
    Kept().erase(folder);
  return true;
}

}  // namespace

std::vector<TEntry> Entries(const QString& folder, const QString& prefix) {
  // Asked at every post: only the entries that answer are decoded and copied out. A name
  // begins with a prefix of plain ASCII when its bytes do (no other byte decodes to ASCII).
  const bool ascii = std::all_of(prefix.begin(), prefix.end(), [](QChar c) { return c.unicode() < 0x80; });
  const std::string bytes = prefix.toStdString();
  std::vector<TEntry> out;
  Look(folder, [&](const std::vector<TRaw>& all) {
    for (const TRaw& e : all) {
      if (ascii && e.name.compare(0, bytes.size(), bytes) != 0) continue;
      TEntry entry{NameOf(e.name), e.regular, e.folder};
      if (ascii || entry.name.startsWith(prefix)) out.push_back(std::move(entry));
    }
  });
  std::sort(out.begin(), out.end(), [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
  return out;
}

bool HasAsciiName(const QString& folder, const char* ascii) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  const size_t n = std::strlen(ascii);
  bool found = false;
  Look(folder, [&](const std::vector<TRaw>& all) {
    found = std::any_of(all.begin(), all.end(), [&](const TRaw& e) {
      return e.name.size() == n && std::equal(e.name.begin(), e.name.end(), ascii,
                                              [&](char x, char y) { return lower(x) == lower(y); });
    });
  });
  return found;
}

}  // namespace dbe::folderlisting
