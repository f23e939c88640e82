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

// The exact name when something is there (a dangling link too), else the first other spelling
// among the entries filters lets through; empty when none.
QString Find(const QString& path, QDir::Filters filters) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  if (info.exists() || info.isSymLink()) return path;
  const QString wanted = info.fileName();
  QString found;
  QDirIterator it(info.path(), filters | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    it.next();
    const QString name = it.fileName();
    if (SameIgnoringAsciiCase(name, wanted) && (found.isEmpty() || name < found)) found = name;
  }
  if (found.isEmpty()) return {};
  return path.left(path.size() - wanted.size()) + found;
}

}  // namespace

QString FindCompanionFile(const QString& path) {
  const QString found = Find(path, QDir::Files);
  return found.isEmpty() ? path : found;
}

QString FindAnySpelling(const QString& path) { return Find(path, QDir::AllEntries); }

}  // namespace dbfengine
