// Shared by the table tests: temporary folders, file bytes, and the Python peers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>

#include "dbfengine/dbftable.h"

namespace dbftest {

inline const char* kPython = "/usr/bin/python3";

struct TFieldSpec {
  const char* name;
  char type;
  int len = 0;
  int dec = 0;
};

// Creates the dBASE III table of the fields at path; with an access mode, t is then open in it.
inline void CreateDbf3(dbfengine::TXdDbfTable& t, const QString& path,
                       std::initializer_list<TFieldSpec> fields, uint32_t mode = 0) {
  t.SetDBFFileName(path);
  t.SetDbfVersion(dbfengine::xBaseVersion::xBaseIII);
  for (const TFieldSpec& f : fields) t.DBFFieldDefs().Add(f.name, f.type, f.len, f.dec);
  t.CreateTable();
  if (mode == 0) return;
  t.AccessMode().SetAccessMode(mode);
  t.Open();
}

inline bool HasPythonModule(const char* module) {
  if (!QFileInfo::exists(kPython)) return false;
  QProcess p;
  p.start(kPython, {"-c", QString("import %1").arg(module)});
  return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs a Python script; answers its standard output, or "ERROR: ..." with its error output.
inline QString RunPython(const QString& script, const QStringList& args = {}) {
  QProcess p;
  p.start(kPython, QStringList{"-c", script} + args);
  if (!p.waitForFinished(120000)) return "ERROR: timeout";
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return "ERROR: " + QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QByteArray FileBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFile(const QString& name, const QByteArray& bytes) {
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

}  // namespace dbftest
