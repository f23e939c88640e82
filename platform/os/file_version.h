// The program's file version, stamped into the executable at build time and readable
// from the file of another copy (a client station compares its program with the server's).
//
// Stamp layout, anywhere in the file, the first well-formed one counting:
//   "$ORBFILEVERSION$" major "." minor "." release "." build "$"
// each part a decimal number from 0 to 65535.
#pragma once

#include <QByteArray>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class QIODevice;

namespace platform::os {

struct FileVersion {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t release = 0;
  uint16_t build = 0;

  // High half major and minor, low half release and build, so versions order as numbers.
  uint64_t ToUInt64() const {
    return (uint64_t(major) << 48) | (uint64_t(minor) << 32) | (uint64_t(release) << 16) | build;
  }
  QString ToString() const;  // "1.0.0.1"
  // Four dot-separated numbers of 0..65535; anything else gives nothing.
  static std::optional<FileVersion> Parse(const QString& text);

  friend auto operator<=>(const FileVersion& a, const FileVersion& b) {
    return a.ToUInt64() <=> b.ToUInt64();
  }
  friend bool operator==(const FileVersion& a, const FileVersion& b) {
    return a.ToUInt64() == b.ToUInt64();
  }
};

// The version of the running program, from the stamp built into it.
FileVersion ProgramVersion();

// The stamped version of an executable file; nothing when the file cannot be read or
// holds no well-formed stamp.
std::optional<FileVersion> ReadFileVersion(const QString& path);
std::optional<FileVersion> ReadFileVersion(QIODevice& device);

// The stamp bytes of a version, as the build puts them into the program.
QByteArray MakeVersionStamp(const FileVersion& version);

}  // namespace platform::os
