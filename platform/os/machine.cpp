#include "platform/os/machine.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform::os {

QString ComputerName() {
  QString name = QSysInfo::machineHostName();
  if (name.isEmpty()) {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) == 0) name = QString::fromLocal8Bit(buf);
  }
  return name;
}

QString OsName() {
  return QSysInfo::prettyProductName();
}

QString OsVersion() {
  return QSysInfo::kernelVersion();
}

uint64_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return uint64_t(pages) * uint64_t(size);
}

double ProcessorMHz() {
  QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
  if (cpuinfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
    while (!cpuinfo.atEnd()) {
      const QByteArray line = cpuinfo.readLine();
      if (!line.startsWith("cpu MHz")) continue;
      const qsizetype colon = line.indexOf(':');
      bool ok = false;
      const double mhz = line.mid(colon + 1).trimmed().toDouble(&ok);
      if (colon > 0 && ok && mhz > 0) return mhz;
    }
  }
  // Machines whose cpuinfo has no clock line still tell it through cpufreq (in kHz).
  QFile freq(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  if (freq.open(QIODevice::ReadOnly)) {
    bool ok = false;
    const double khz = freq.readAll().trimmed().toDouble(&ok);
    if (ok && khz > 0) return khz / 1000.0;
  }
  return 0;
}

DiskSpace DiskSpaceOf(const QString& path) {
  // statvfs rather than the mount table: a chroot or container may not list its own root.
  struct statvfs st;
  if (path.isEmpty() || ::statvfs(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {uint64_t(st.f_blocks) * st.f_frsize, uint64_t(st.f_bavail) * st.f_frsize};
}

namespace {

QString NomeDoUsuario(uid_t uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[1024];
  if (getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found)
    return QString::fromLocal8Bit(found->pw_name);
  return {};
}

}  // namespace

QList<ProcessInfo> RunningProcesses(const QString& root) {
  QList<ProcessInfo> out;
  const QDir proc(root);
  const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  QHash<uid_t, QString> nomes;  // a machine has many processes and few users
  for (const QString& entry : entries) {
    bool isPid = false;
    const qint64 pid = entry.toLongLong(&isPid);
    if (!isPid) continue;
    ProcessInfo p;
    p.pid = pid;
    // The executable's name; a process that ended meanwhile or hides its link gives its
    // short command name instead.
    const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
    if (!exe.isEmpty()) {
      p.name = QFileInfo(exe).fileName();
    } else {
      QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
      if (!comm.open(QIODevice::ReadOnly)) continue;
      p.name = QString::fromLocal8Bit(comm.readAll().trimmed());
    }
    struct stat st {};
    if (stat(QFile::encodeName(proc.filePath(entry)).constData(), &st) == 0) {
      auto it = nomes.constFind(st.st_uid);
      if (it == nomes.cend()) it = nomes.insert(st.st_uid, NomeDoUsuario(st.st_uid));
      p.user = *it;
    }
    out << p;
  }
  return out;
}

QString ProcessOwner(qint64 pid, const QString& root) {
  if (pid <= 0) return {};
  struct stat st {};
  const QString pasta = QDir(root).filePath(QString::number(pid));
  if (stat(QFile::encodeName(pasta).constData(), &st) != 0) return {};
  return NomeDoUsuario(st.st_uid);
}

}  // namespace platform::os
