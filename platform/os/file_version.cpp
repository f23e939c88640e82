#include "platform/os/file_version.h"

#include <QFile>
#include <QStringList>

#ifndef ORB_PROGRAM_VERSION
#error "ORB_PROGRAM_VERSION must be defined by the build"
#endif

namespace platform::os {
namespace {

// The stamp itself. Kept in the binary even when nothing reads it but the scanner of
// another copy; ProgramVersion() reads it too, which ties it to every user of this unit.
[[gnu::used]] const char kStamp[] = "$ORBFILEVERSION$" ORB_PROGRAM_VERSION "$";

// The marker is assembled at run time: a literal copy of it here would be a second,
// malformed match in the scanned program.
QByteArray Marker() {
  QByteArray m("$ORB");
  m += "FILE";
  m += "VERSION$";
  return m;
}

constexpr int kMaxVersionText = 4 * 5 + 3;  // "65535.65535.65535.65535"

// Parses the version text after a marker: digits and dots up to a closing "$".
std::optional<FileVersion> ParseAfterMarker(const char* p, const char* end) {
  const char* close = p;
  while (close < end && close - p <= kMaxVersionText && *close != '$') ++close;
  if (close >= end || *close != '$') return std::nullopt;
  for (const char* q = p; q < close; ++q)
    if (!(*q == '.' || (*q >= '0' && *q <= '9'))) return std::nullopt;
  return FileVersion::Parse(QString::fromLatin1(p, close - p));
}

}  // namespace

QString FileVersion::ToString() const {
  return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

std::optional<FileVersion> FileVersion::Parse(const QString& text) {
  const QStringList parts = text.split(u'.');
  if (parts.size() != 4) return std::nullopt;
  uint16_t n[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    // Digits only: toUInt would also take signs and blanks.
    if (parts[i].isEmpty() || parts[i].size() > 5) return std::nullopt;
    for (QChar c : parts[i])
      if (!c.isDigit()) return std::nullopt;
    const uint v = parts[i].toUInt(&ok);
    if (!ok || v > 0xFFFF) return std::nullopt;
    n[i] = uint16_t(v);
  }
  return FileVersion{n[0], n[1], n[2], n[3]};
}

FileVersion ProgramVersion() {
  const char* stamp = kStamp;
  const QByteArray marker = Marker();
  auto v = ParseAfterMarker(stamp + marker.size(), stamp + sizeof(kStamp) - 1);
  return v.value_or(FileVersion{});
}

QByteArray MakeVersionStamp(const FileVersion& version) {
  return Marker() + version.ToString().toLatin1() + '$';
}

std::optional<FileVersion> ReadFileVersion(QIODevice& device) {
  constexpr qint64 kChunk = 1 << 20;
  const QByteArray marker = Marker();
  // A stamp cut by a chunk boundary is found again at the start of the next window.
  const qsizetype keep = marker.size() + kMaxVersionText + 1;
  QByteArray window;
  bool atEnd = false;
  while (!atEnd) {
    const QByteArray chunk = device.read(kChunk);
    if (chunk.isEmpty()) atEnd = true;
    window += chunk;
    qsizetype from = 0;
    for (;;) {
      const qsizetype at = window.indexOf(marker, from);
      if (at < 0) break;
      const char* p = window.constData() + at + marker.size();
      const char* end = window.constData() + window.size();
      // A stamp that may still continue in the next chunk is judged there.
      if (!atEnd && end - p <= kMaxVersionText) break;
      if (auto v = ParseAfterMarker(p, end)) return v;
      from = at + 1;
    }
    if (window.size() > keep) window.remove(0, window.size() - keep);
  }
  return std::nullopt;
}

std::optional<FileVersion> ReadFileVersion(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ReadFileVersion(file);
}

}  // namespace platform::os
