#include "dbfengine/companionfile.h"

#include <sys/stat.h>

#include <QString>

#include "platform/os/treepath.h"

namespace dbfengine {

namespace {

// The exact name when something is there (a dangling link too), else the first other spelling
// among the folder's entries (directories left out when dirs is false); empty when none. Asked
// at every post (the year's shares table): one lstat, and the folder read with no metadata
// asked but for names that answer. The folder is reached beneath the tree's root.
QString Find(const QString& path, bool dirs) {
  if (path.isEmpty()) return {};
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString wanted = slash < 0 ? path : path.mid(slash + 1);
  const platform::os::TTreeFolder folder(slash < 0    ? QStringLiteral(".")
                                         : slash == 0 ? QStringLiteral("/")
                                                      : path.left(slash));
  struct stat st {};
  if (folder.Stat(wanted, st)) return path;  // a file, folder or link of any kind
  QString found;
  for (const QString& name : folder.Names()) {
    if (!SameIgnoringAsciiCase(name, wanted) || (!found.isEmpty() && !(name < found))) continue;
    // A link counts as a file: it is refused when opened, never followed to see what it is.
    if (!dirs && folder.Stat(name, st) && S_ISDIR(st.st_mode)) continue;
    found = name;
  }
  if (found.isEmpty()) return {};
  return path.left(path.size() - wanted.size()) + found;
}

}  // namespace

bool SameIgnoringAsciiCase(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= 'a' && x <= 'z') x = char16_t(x - 32);
    if (y >= 'a' && y <= 'z') y = char16_t(y - 32);
    if (x != y) return false;
  }
  return true;
}

QString FindCompanionFile(const QString& path) {
  const QString found = Find(path, false);
  return found.isEmpty() ? path : found;
}

QString FindAnySpelling(const QString& path) { return Find(path, true); }

}  // namespace dbfengine
