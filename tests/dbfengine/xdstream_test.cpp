#include "dbfengine/xdstream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace dbfengine {
namespace {

TEST(MemoryStream, ReadWriteSeekAndSize) {
  TXdMemoryStream s;
  EXPECT_EQ(s.Write("abcdef", 6), 6);
  EXPECT_EQ(s.Seek(-2, soFromEnd), 4);
  char buf[8] = {};
  EXPECT_EQ(s.Read(buf, 8), 2);
  EXPECT_STREQ(buf, "ef");
  EXPECT_EQ(s.Read(buf, 8), 0);
  EXPECT_EQ(s.Seek(-1, soFromBeginning), -1);
  EXPECT_EQ(s.Seek(0, 7), -1);
  // A write past the end fills the gap with zeros.
  EXPECT_EQ(s.Seek(8, soFromBeginning), 8);
  EXPECT_EQ(s.Write("z", 1), 1);
  ASSERT_EQ(s.Size(), 9);
  EXPECT_EQ(s.Data()[6], 0);
  EXPECT_EQ(s.Data()[7], 0);
  EXPECT_TRUE(s.SetSize(3));
  EXPECT_EQ(s.Size(), 3);
  EXPECT_EQ(s.Position(), 9);  // beyond the end: reads give nothing
  EXPECT_EQ(s.Read(buf, 1), 0);
  EXPECT_FALSE(s.SetSize(-1));
}

TEST(MemoryStream, LoadFromFile) {
  QTemporaryDir dir;
  const QString name = dir.filePath("x.bin");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello", 5);
  f.close();
  TXdMemoryStream s;
  s.Write("0123456789", 10);
  ASSERT_TRUE(s.LoadFromFile(name));
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 0);
  EXPECT_FALSE(s.LoadFromFile(dir.filePath("missing")));
  EXPECT_EQ(s.Size(), 5);
}

}  // namespace
}  // namespace dbfengine
