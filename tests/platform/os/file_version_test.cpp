#include "platform/os/file_version.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace platform::os;

namespace {

const QByteArray kMarker = QByteArray("$ORBFILE") + "VERSION$";

std::optional<FileVersion> FromBytes(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return ReadFileVersion(buffer);
}

TEST(FileVersionTest, TheProgramCarriesTheProjectVersion) {
  EXPECT_EQ(ProgramVersion().ToString(), ORB_EXPECTED_VERSION);
}

TEST(FileVersionTest, ReadFromThisProgramsFileAndFromACopy) {
  const QString self = QCoreApplication::applicationFilePath();
  auto version = ReadFileVersion(self);
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(*version, ProgramVersion());

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString copy = dir.filePath("Torvik.exe");
  ASSERT_TRUE(QFile::copy(self, copy));
  EXPECT_EQ(ReadFileVersion(copy), ProgramVersion());
}

TEST(FileVersionTest, FilesWithoutAStampGiveNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(ReadFileVersion(dir.filePath("ausente.exe")).has_value());
  QFile plain(dir.filePath("texto.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("no version here");
  plain.close();
  EXPECT_FALSE(ReadFileVersion(plain.fileName()).has_value());
  EXPECT_FALSE(ReadFileVersion(dir.path()).has_value());  // a folder
}

TEST(FileVersionTest, DamagedStampsAreSkipped) {
  struct Case {
    const char* what;
    QByteArray bytes;
    std::optional<QString> expected;
  };
  const QByteArray junk("\x00\xff\x7fMZ", 5);
  const Case cases[] = {
      {"empty", QByteArray(), std::nullopt},
      {"marker alone", kMarker, std::nullopt},
      {"marker at the end, cut", junk + kMarker + "1.2", std::nullopt},
      {"no closing sign", kMarker + "1.2.3.4", std::nullopt},
      {"three parts", kMarker + "1.2.3$", std::nullopt},
      {"five parts", kMarker + "1.2.3.4.5$", std::nullopt},
      {"part above 65535", kMarker + "1.2.3.65536$", std::nullopt},
      {"empty part", kMarker + "1..3.4$", std::nullopt},
      {"sign", kMarker + "1.+2.3.4$", std::nullopt},
      {"blank", kMarker + "1. 2.3.4$", std::nullopt},
      {"overlong digits", kMarker + "000001.2.3.4$", std::nullopt},
      {"nul inside", kMarker + QByteArray("1.2\0.3.4$", 9), std::nullopt},
      {"well formed", junk + kMarker + "1.2.10.0$" + junk, QString("1.2.10.0")},
      {"largest parts", kMarker + "65535.65535.65535.65535$", QString("65535.65535.65535.65535")},
      {"damaged one, then a good one", kMarker + "9.9$" + kMarker + "1.0.0.1$", QString("1.0.0.1")},
      {"marker inside a damaged one", kMarker + kMarker + "2.0.0.0$", QString("2.0.0.0")},
      {"first of two good ones", kMarker + "1.0.0.1$" + kMarker + "2.0.0.0$", QString("1.0.0.1")},
  };
  for (const Case& c : cases) {
    auto v = FromBytes(c.bytes);
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.what;
    if (v) {
      EXPECT_EQ(v->ToString(), *c.expected) << c.what;
    }
  }
}

TEST(FileVersionTest, AStampAcrossTheReadersChunksIsFound) {
  // The reader takes the file in 1 MiB chunks; put the stamp across every part of a boundary.
  const QByteArray stamp = MakeVersionStamp(FileVersion{3, 4, 5, 6});
  for (int offset = 1; offset < stamp.size(); offset += 3) {
    QByteArray bytes((1 << 20) - offset, 'x');
    bytes += stamp;
    bytes += QByteArray(100, 'y');
    auto v = FromBytes(bytes);
    ASSERT_TRUE(v.has_value()) << offset;
    EXPECT_EQ(v->ToString(), "3.4.5.6");
  }
}

TEST(FileVersionTest, VersionsOrderAsNumbersPartByPart) {
  auto station = FileVersion::Parse("1.2.3.4");
  auto server = FileVersion::Parse("1.2.10.0");
  ASSERT_TRUE(station && server);
  EXPECT_LT(*station, *server);
  EXPECT_EQ(FileVersion::Parse("1.0.0.1")->ToUInt64(), 0x0001000000000001ull);
  EXPECT_EQ(FileVersion::Parse("0.0.65535.0")->ToUInt64(), 0xFFFF0000ull);
  EXPECT_GT(*FileVersion::Parse("2.0.0.0"), *FileVersion::Parse("1.65535.65535.65535"));
  EXPECT_EQ(*FileVersion::Parse("1.0.9.8"), (FileVersion{1, 0, 9, 8}));
  EXPECT_FALSE(FileVersion::Parse("1.0.9").has_value());
  EXPECT_FALSE(FileVersion::Parse("").has_value());
  EXPECT_FALSE(FileVersion::Parse("a.b.c.d").has_value());
}

}  // namespace
