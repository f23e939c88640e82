#include "reporting/directprint.h"

#include "platform/os/shell.h"
#include "platform/os/treepath.h"
#include "platform/print/rawjob.h"
#include "platform/report/exportfilter.h"
#include "reporting/textfilter.h"

#include <QDir>
#include <QFile>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray DirectStartSequence() {
  return QByteArray("\x1B\x40\x0D\x1B\x74\x01\x1B\x36\x1B\x52\x01\x1B\x78\x00\x1B\x50\x0D", 17);
}

QByteArray DirectLinePrefix(bool condensedRequested, bool condensedChosen) {
  return condensedRequested && condensedChosen ? QByteArray("\x1B\x50\x0F")
                                               : QByteArray("\x1B\x4D\x12");
}

int DirectLineWidth(bool condensedRequested) {
  return condensedRequested ? 145 : 110;
}

namespace {

// The bytes sent for one Windows-1252 byte; empty: the byte itself.
QByteArray MapOne(unsigned char c) {
  switch (c) {
    case 0xA7:
      return QByteArray("\x1B\x52\x01\x5D\x1B\x52\x00", 7);
    case 0xAA:
      return "\xA6";
    case 0xB0:
      return "\xF8";
    case 0xBA:
      return "\xA7";
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
      return "A";
    case 0xC7:
      return "\x80";
    case 0xC8:
    case 0xCA:
      return "E";
    case 0xC9:
      return "\x90";
    case 0xCC:
    case 0xCD:
    case 0xCE:
      return "I";
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
      return "O";
    case 0xD9:
    case 0xDA:
    case 0xDB:
      return "U";
    case 0xDC:
      return "\x9A";
    case 0xE0:
      return "\x85";
    case 0xE1:
      return "\xA0";
    case 0xE2:
      return "\x83";
    case 0xE3:
      return "a\x08~";
    case 0xE7:
      return "\x87";
    case 0xE8:
      return "\x8A";
    case 0xE9:
      return "\x82";
    case 0xEA:
      return "\x88";
    case 0xEC:
      return "\x8D";
    case 0xED:
      return "\xA1";
    case 0xEE:
      return "\x8C";
    case 0xF2:
      return "\x95";
    case 0xF3:
      return "\xA2";
    case 0xF4:
      return "\x93";
    case 0xF5:
      return "o\x08~";
    case 0xF9:
      return "\x97";
    case 0xFA:
      return "\xA3";
    case 0xFB:
      return "\x96";
    case 0xFC:
      return "\x81";
    default:
      return QByteArray();
  }
}

}  // namespace

QByteArray MapDirectChars(const QByteArray& ansi) {
  QByteArray out;
  out.reserve(ansi.size());
  for (char ch : ansi) {
    const QByteArray mapped = MapOne(static_cast<unsigned char>(ch));
    if (mapped.isEmpty())
      out += ch;
    else
      out += mapped;
  }
  return out;
}

QByteArray DirectLineBytes(const QByteArray& ansiLine, int width) {
  if (ansiLine.startsWith('\f')) return MapDirectChars(ansiLine.left(width + 1));
  return MapDirectChars(ansiLine.left(width)) + "\r\n";
}

namespace {

// Opens the text file for reading as a regular file of its own name (a fifo planted there
// must not hold the read).
bool OpenText(const QString& path, QFile& file) {
  const int fd = platform::os::OpenInTree(path, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return false;
  }
  return true;
}

// Writes the report's text through exporta (into the text filter it is given), then sends it.
// The text is made before the job opens: a run that fails or makes no text sends nothing.
TDirectPrintResult SendDirect(const TDirectPrintJob& job,
                              const std::function<void(tzrRptTextFilter&)>& exporta) {
  const QString folder = job.TempFolder.isEmpty() ? platform::os::TempFolder() : job.TempFolder;
  const QString textFile = QDir(folder).filePath(QStringLiteral("relatorio.txt"));
  platform::os::UnlinkInTree(textFile);
  {
    tzrRptTextFilter filter(textFile);
    filter.FirstPage = job.FirstPage;
    filter.LastPage = job.LastPage;
    exporta(filter);
  }
  // Read back as it was written: by its own name, never through a link put there meanwhile,
  // and a line at a time, so that a long book's text is never held whole. The open file stays
  // readable once its name is gone.
  QFile text;
  const bool read = OpenText(textFile, text);
  platform::os::UnlinkInTree(textFile);
  if (!read) return TDirectPrintResult::NotCreated;
  TRawPrintJob raw;
  if (!raw.Open(job.PrinterName, job.OutputFile, QString()))
    return TDirectPrintResult::JobNotOpened;
  if (!raw.StartPage()) {
    raw.Close();
    return TDirectPrintResult::JobNotOpened;
  }
  const int width = DirectLineWidth(job.CondensedRequested);
  const QByteArray prefix = DirectLinePrefix(job.CondensedRequested, job.CondensedChosen);
  for (int copy = 0; copy < job.Copies; ++copy) {
    bool ok = text.seek(0) && raw.Write(DirectStartSequence());
    while (ok && !text.atEnd()) {
      QByteArray line = text.readLine();
      if (line.endsWith('\n')) line.chop(1);
      if (line.endsWith('\r')) line.chop(1);
      ok = raw.Write(prefix + DirectLineBytes(line, width));
    }
    if (!ok) {
      raw.EndPage();
      raw.Close();
      return TDirectPrintResult::WriteFailed;
    }
  }
  raw.EndPage();
  return raw.Close() ? TDirectPrintResult::Printed : TDirectPrintResult::WriteFailed;
}

}  // namespace

TDirectPrintResult PrintDirect(const TPageSet& pageSet, const TDirectPrintJob& job) {
  return SendDirect(job, [&pageSet](tzrRptTextFilter& filter) { ExportPageSet(pageSet, filter); });
}

TDirectPrintResult PrintDirect(TReport& report, const TDirectPrintJob& job) {
  return SendDirect(job, [&report](tzrRptTextFilter& filter) { ExportReport(report, filter); });
}
