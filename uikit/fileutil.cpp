#include "uikit/fileutil.h"

#include <QDir>
#include <QFileInfo>

bool IsExistingDirectory(const QString& path) {
  if (path.isEmpty()) return false;
  return QFileInfo(path).isDir();
}

bool ContainsAnyChar(const QString& text, const QString& chars) {
  for (QChar c : chars)
    if (text.contains(c)) return true;
  return false;
}

bool IsValidFileName(const QString& name) {
  return !name.isEmpty() && !ContainsAnyChar(name, QStringLiteral("<>\"[]|"));
}

QString FileLongName(const QString& name) {
  if (name.isEmpty()) return QString();
  const QFileInfo info(name);
  QDir dir = info.dir();
  const QStringList found = dir.entryList(
      QStringList{info.fileName()},
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  return found.isEmpty() ? QString() : found.first();
}

QString FileShortName(const QString& name) {
  return FileLongName(name);
}
