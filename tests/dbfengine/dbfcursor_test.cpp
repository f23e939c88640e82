#include "dbfengine/dbfcursor.h"

#include <gtest/gtest.h>

#include <string>

#include "dbfengine/proxystream.h"

namespace dbfengine {
namespace {

// A file image in memory: a 10-byte "header" and records of 4 bytes holding their number.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    proxy.SetProxyStreamType(TProxyStreamType::pstInnerStream);
    proxy.CreateProxyStream();
    proxy.Write("HEADERxxxx", 10);
  }
  void Append(int from, int to) {
    proxy.Seek(0, 2);
    for (int i = from; i <= to; ++i) {
      char rec[5];
      std::snprintf(rec, sizeof rec, "%04d", i);
      proxy.Write(rec, 4);
    }
  }
  std::string Current() const {
    return std::string(reinterpret_cast<const char*>(window.Current()), 4);
  }
  TProxyStream proxy;
  TXdDbfWindow window;
};

TEST_F(WindowTest, PartialTrailingRecordIsNotRead) {
  Append(1, 3);
  proxy.Write("\x1A", 1);  // end mark: a partial record
  window.Setup(this, &proxy, 10, 4, 2);
  EXPECT_EQ(window.FileRecordCount(), 3u);
  std::string seen;
  for (window.First(); window.Next();) seen += Current() + " ";
  EXPECT_EQ(seen, "0001 0002 0003 ");
  EXPECT_TRUE(window.Eof());
  EXPECT_FALSE(window.Next());
  // Back from the end: windows 2-3, then 1.
  seen.clear();
  for (window.Last(); window.Prior();) seen += Current() + " ";
  EXPECT_EQ(seen, "0003 0002 0001 ");
  EXPECT_TRUE(window.Bof());
}

TEST_F(WindowTest, AppendedRecordsAppearAtTheNextWindow) {
  Append(1, 2);
  window.Setup(this, &proxy, 10, 4, 2);
  window.First();
  ASSERT_TRUE(window.Next());
  ASSERT_TRUE(window.Next());
  EXPECT_EQ(Current(), "0002");
  Append(3, 3);  // another writer
  ASSERT_TRUE(window.Next());
  EXPECT_EQ(Current(), "0003");
  EXPECT_EQ(window.CurrentRecNo(), 3u);
}

TEST_F(WindowTest, EmptyFileAndGoto) {
  window.Setup(this, &proxy, 10, 4, 4);
  window.First();
  EXPECT_TRUE(window.Bof() && window.Eof());
  window.Last();
  EXPECT_TRUE(window.Bof() && window.Eof());
  EXPECT_FALSE(window.GotoRecord(1));
  Append(1, 11);
  ASSERT_TRUE(window.GotoRecord(10));
  EXPECT_EQ(window.RecNoAt(0), 8u);
  EXPECT_EQ(Current(), "0010");
  EXPECT_FALSE(window.GotoRecord(40));
  EXPECT_TRUE(window.Bof() && window.Eof());
}

}  // namespace
}  // namespace dbfengine
