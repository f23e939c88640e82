// Shared by the table tests: temporary folders, file bytes, and the Python peers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace dbftest {

inline const char* kPython = "/usr/bin/python3";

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
