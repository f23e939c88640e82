#include "uikit/fileutil.h"

#include <sys/stat.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>

#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"

bool IsExistingDirectory(const QString& path) {
  if (path.isEmpty()) return false;
  if (!platform::os::InTree(path)) return QFileInfo(path).isDir();
  struct stat st {};
  return platform::os::StatInTree(path, st) && S_ISDIR(st.st_mode);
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
  const QRegularExpression pattern =
      QRegularExpression::fromWildcard(info.fileName(), Qt::CaseInsensitive);
  QStringList found;
  for (const QString& entry : platform::os::NamesInTree(info.path()))
    if (pattern.match(entry).hasMatch()) found << entry;
  if (found.isEmpty()) return QString();
  return *std::min_element(found.cbegin(), found.cend());
}

QString FileShortName(const QString& name) {
  return FileLongName(name);
}

bool ReadNamedFile(const QString& path, QByteArray& bytes, QString* reason, qint64 max) {
  bytes.clear();
  if (platform::os::InTree(path)) {
    if (platform::os::ReadInTree(path, bytes, max)) return true;
    const int error = errno;
    if (reason)
      *reason =
          dbe::RefusedLink(error)
              ? QString::fromStdString(
                    dbe::ERefusedName(dbe::TRefusal::Link, QFile::encodeName(path).toStdString())
                        .Message())
              : qt_error_string(error);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (reason) *reason = file.errorString();
    return false;
  }
  bytes = file.read(max);
  if (file.error() == QFileDevice::NoError && file.atEnd()) return true;
  if (reason)
    *reason = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string(EFBIG);
  bytes.clear();
  return false;
}
