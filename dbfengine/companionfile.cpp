#include "dbfengine/companionfile.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QString>

namespace dbfengine {

namespace {

// DOS names are ASCII; other letters are compared as they are, as the DOS products did.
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

}  // namespace

QString FindCompanionFile(const QString& path) {
  if (path.isEmpty()) return path;
  const QFileInfo info(path);
  if (info.exists()) return path;
  const QString wanted = info.fileName();
  QString found;
  QDirIterator it(info.path(), QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (SameIgnoringAsciiCase(name, wanted) && (found.isEmpty() || name < found)) found = name;
  }
  if (found.isEmpty()) return path;
  return path.left(path.size() - wanted.size()) + found;
}

}  // namespace dbfengine
