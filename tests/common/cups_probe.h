// Whether a CUPS scheduler with one of the capture queues of scripts/cups-test-setup.sh is
// here; tests that print through CUPS skip otherwise.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QThread>

inline bool CupsQueueReady(const QString& queue) {
  if (!QFile::exists(QStringLiteral("/usr/bin/lpstat"))) return false;
  QProcess p;
  p.start(QStringLiteral("/usr/bin/lpstat"), {QStringLiteral("-r")});
  if (!p.waitForFinished(10000) || !p.readAllStandardOutput().contains("is running")) return false;
  p.start(QStringLiteral("/usr/bin/lpstat"), {QStringLiteral("-v"), queue});
  return p.waitForFinished(10000) && p.exitCode() == 0 &&
         p.readAllStandardOutput().contains("capture:");
}

// The file a capture queue wrote, once it is there (the backend renames it into place when
// complete); empty when it did not come.
inline QByteArray WaitForCapture(const QString& path, int seconds = 60) {
  QDeadlineTimer deadline(seconds * 1000);
  while (!deadline.hasExpired()) {
    QFile f(path);
    if (f.exists() && f.open(QIODevice::ReadOnly)) return f.readAll();
    QThread::msleep(100);
  }
  return QByteArray();
}

// One queue per test program (scripts/cups-test-setup.sh), so programs running side by side
// never share a capture file.
inline const QString kRawJobQueue = QStringLiteral("ORB_RAWJOB");  // platform/print's raw jobs
inline const QString kRawJobCapture = QStringLiteral("/tmp/orb-cups/rawjob.out");
inline const QString kRawQueue = QStringLiteral("ORB_RAW");  // the print dialog's direct mode
inline const QString kRawCapture = QStringLiteral("/tmp/orb-cups/raw.out");
inline const QString kPdfQueue = QStringLiteral("ORB_PDF");  // the print dialog's normal print
inline const QString kPdfCapture = QStringLiteral("/tmp/orb-cups/pdf.out");
