// Facts about the station that the support notification reports.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace platform::os {

QString ComputerName();     // the station's network name
QString OsName();           // e.g. "Debian GNU/Linux 12 (bookworm)"
QString OsVersion();        // the kernel's version, e.g. "6.1.0-18-amd64"
uint64_t PhysicalMemory();  // total physical memory in bytes; 0 when unknown
double ProcessorMHz();      // the first processor's clock; 0 when unknown

struct DiskSpace {
  uint64_t total = 0;  // bytes
  uint64_t free = 0;   // bytes available to this user
};
// The drive (file system) holding a path; zeros when it cannot be read.
DiskSpace DiskSpaceOf(const QString& path);

struct ProcessInfo {
  qint64 pid = 0;
  QString name;  // the program's file name
  QString user;  // the owning account; empty when unknown
};
// One pass over the process table (`root`: the /proc of the system, or a tree laid out
// like it); each owner's name is looked up once.
QList<ProcessInfo> RunningProcesses(const QString& root = QStringLiteral("/proc"));
// The account owning one process; empty when the process is gone or its owner unknown.
QString ProcessOwner(qint64 pid, const QString& root = QStringLiteral("/proc"));

}  // namespace platform::os
