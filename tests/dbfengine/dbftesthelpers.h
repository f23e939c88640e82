// Shared by the table tests: temporary folders, file bytes, and the Python peers.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <clocale>
#include <cstdint>
#include <initializer_list>
#include <string>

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

// A table python3-dbf writes at path, of its dbf_type, with the fields in its notation and the
// rows a Python expression yields (tuples); answers RunPython's output.
inline QString WriteWithPythonDbf(const QString& path, const QString& type, const QString& fields,
                                  const QString& rows) {
  return RunPython(
      "import dbf, sys\n"
      "t = dbf.Table(sys.argv[1], sys.argv[3], dbf_type=sys.argv[2])\n"
      "t.open(dbf.READ_WRITE)\n"
      "for r in " +
          rows +
          ":\n"
          "    t.append(r)\n"
          "t.close()\n",
      {path, type, fields});
}

// LC_NUMERIC switched to a locale that writes numbers with a decimal comma (pt_BR, as on the
// offices' desktops), made with localedef in a temporary folder when the system has none;
// the old locale comes back when it goes. ok() is false when no such locale can be had.
class CommaDecimalLocale {
 public:
  CommaDecimalLocale() : saved_(std::setlocale(LC_NUMERIC, nullptr)) {
    if (Use() || !dir_.isValid()) return;
    QProcess p;
    p.start("localedef", {"-i", "pt_BR", "-f", "UTF-8", dir_.filePath("pt_BR.UTF-8")});
    if (!p.waitForFinished(120000)) return;
    qputenv("LOCPATH", QFile::encodeName(dir_.path()));
    ownPath_ = true;
    Use();
  }
  ~CommaDecimalLocale() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    if (ownPath_) qunsetenv("LOCPATH");
  }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  bool Use() {
    ok_ = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") != nullptr &&
          std::localeconv()->decimal_point[0] == ',';
    return ok_;
  }
  std::string saved_;
  QTemporaryDir dir_;
  bool ownPath_ = false;
  bool ok_ = false;
};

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
