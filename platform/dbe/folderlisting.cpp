#include "platform/dbe/folderlisting.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace dbe::folderlisting {
namespace {

// An entry is made, renamed or removed only with its folder's change time and modification
// time moving, and a folder swapped for another has another inode. A folder whose times are
// within two seconds of the reading may still change within the same tick of its file system's
// clock (a coarse one keeps whole or even seconds), so its names are not kept.
constexpr int64_t kSettledNs = 2'000'000'000;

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

struct TKept {
  TStamp stamp;
  std::vector<TEntry> entries;  // every entry but . and .., by name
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

bool Settled(const TStamp& s) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now) - std::max(Ns(s.mtime), Ns(s.ctime)) >= kSettledNs;
}

// A folder a post writes in is read again at every post: its names, nearly all plain ASCII,
// skip the locale's decoder, which gives the same characters for them.
QString NameOf(const char* n) {
  size_t i = 0;
  while (n[i] && static_cast<unsigned char>(n[i]) < 0x80) ++i;
  return n[i] ? QFile::decodeName(n) : QString::fromLatin1(n, qsizetype(i));
}

bool Read(const QString& folder, std::vector<TEntry>& out) {
  // A data folder may be a link to where the office keeps it: it is followed, as a table's
  // open follows it.
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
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
    out.push_back({NameOf(n), type == DT_REG, type == DT_DIR});
  }
  ::closedir(dir);
  std::sort(out.begin(), out.end(), [](const TEntry& a, const TEntry& b) { return a.name < b.name; });
  return true;
}

}  // namespace

namespace {

// Runs look over the folder's entries, the kept ones when the folder has not changed since
// (under the lock: nothing is copied out); false when the folder cannot be read.
bool Look(const QString& folder, const std::function<void(const std::vector<TEntry>&)>& look) {
  struct stat st {};
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return false;
  const TStamp stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  {
    std::lock_guard g(Mutex());
    auto it = Kept().find(folder);
    if (it != Kept().end() && it->second.stamp == stamp && !it->second.entries.empty()) {
      look(it->second.entries);
      return true;
    }
  }
  std::vector<TEntry> all;
  // Read after the stamp was taken: a change while reading moves the next stamp.
  if (!Read(folder, all)) return false;
  look(all);
  std::lock_guard g(Mutex());
  if (Settled(stamp))
    Kept()[folder] = {stamp, std::move(all)};
  else
    Kept().erase(folder);
  return true;
}

}  // namespace

std::vector<TEntry> Entries(const QString& folder, const QString& prefix) {
  // Asked at every post: only the entries that answer are copied out of the kept ones.
  std::vector<TEntry> out;
  Look(folder, [&out, &prefix](const std::vector<TEntry>& all) {
    for (const TEntry& e : all)
      if (e.name.startsWith(prefix)) out.push_back(e);
  });
  return out;
}

bool AnyEntry(const QString& folder, const std::function<bool(const TEntry&)>& test) {
  bool found = false;
  Look(folder, [&found, &test](const std::vector<TEntry>& all) {
    found = std::any_of(all.begin(), all.end(), test);
  });
  return found;
}

}  // namespace dbe::folderlisting
