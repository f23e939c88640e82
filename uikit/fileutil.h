// File-name routines of the kit.
#pragma once

#include <QString>

bool IsExistingDirectory(const QString& path);
bool ContainsAnyChar(const QString& text, const QString& chars);
// Not empty and free of < > " [ ] |.
bool IsValidFileName(const QString& name);
// The name the file system reports for the first file matching name (wildcards allowed);
// empty when none matches. This file system keeps one name per file, so both give it.
QString FileLongName(const QString& name);
QString FileShortName(const QString& name);
