#include "dbfengine/companionfile.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QString>
#include <cstring>

namespace dbfengine {

namespace {

// The exact name when something is there (a dangling link too), else the first other spelling
// among the folder's entries (directories left out when dirs is false); empty when none. Asked
// at every post (the year's shares table): one lstat, and the folder read with no metadata
// asked but for names that answer.
QString Find(const QString& path, bool dirs) {
  if (path.isEmpty()) return {};
  const QByteArray native = QFile::encodeName(path);
  struct stat st {};
  if (::lstat(native.constData(), &st) == 0) return path;  // a file, folder or link of any kind
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString wanted = slash < 0 ? path : path.mid(slash + 1);
  const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/")
                                                                      : path.left(slash);
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return {};
  QString found;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    const QString name = QFile::decodeName(e->d_name);
    if (!SameIgnoringAsciiCase(name, wanted) || (!found.isEmpty() && !(name < found))) continue;
    // A link to a folder counts as a folder; a dangling one as a file.
    if (!dirs && ::stat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &st) == 0 &&
        S_ISDIR(st.st_mode))
      continue;
    found = name;
  }
  ::closedir(dir);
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
