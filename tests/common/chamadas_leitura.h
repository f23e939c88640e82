#pragma once

// Read system calls of this process so far (the kernel's own count), -1 where the system keeps
// none: tests that a path reads the disk no more than it must.
#include <QByteArray>
#include <QFile>

inline long ChamadasDeLeitura() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : io.readAll().split('\n'))
    if (line.startsWith("syscr:")) return line.mid(6).trimmed().toLong();
  return -1;
}
