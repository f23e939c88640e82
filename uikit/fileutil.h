// File-name routines of the kit.
#pragma once

#include <QString>

class QByteArray;

// A folder; one in the office's tree looked at by its own name, never through a link.
bool IsExistingDirectory(const QString& path);
bool ContainsAnyChar(const QString& text, const QString& chars);
// Not empty and free of < > " [ ] |.
bool IsValidFileName(const QString& name);
// The name the file system reports for the first file matching name (wildcards allowed);
// empty when none matches. This file system keeps one name per file, so both give it.
QString FileLongName(const QString& name);
QString FileShortName(const QString& name);
// The whole of a file the user named, which may lie in the office's tree: there it is read
// beneath the tree's root, never through a link; elsewhere as the system gives it, a link of
// the user's own followed. False with the reason, when asked (a link refused told as such).
bool ReadNamedFile(const QString& path, QByteArray& bytes, QString* reason = nullptr,
                   qint64 max = qint64(1) << 30);
