#include "dbfengine/dbfcursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

// A key order over the window's file: order lists record numbers in key order (records absent
// from it have no entry and stand for the next one in the list, like a FOR index); every fill
// is counted and can be made to fail like a refused index lock.
class ListKeyOrder : public TXdWindowKeyOrder {
 public:
  ListKeyOrder(TProxyStream& proxy, std::vector<uint32_t> order)
      : proxy_(proxy), order_(std::move(order)) {}
  bool WindowInKeyOrder() override { return on; }
  int WindowFillFirst(uint8_t* block, int count, int32_t* recNos) override {
    Fill();
    int n = 0;
    for (size_t i = 0; i < order_.size() && n < count; ++i) Read(order_[i], block, recNos, n++);
    return n;
  }
  int WindowFillLast(uint8_t* block, int count, int32_t* recNos) override {
    Fill();
    int n = 0;
    for (size_t i = order_.size(); i-- > 0 && n < count;) Read(order_[i], block, recNos, count - 1 - n++);
    return n;
  }
  int WindowFillNext(uint32_t rec, const uint8_t*, uint8_t* block, int count,
                     int32_t* recNos) override {
    Fill();
    const size_t at = rec ? Pos(rec) : cur_;
    int n = 0;
    for (size_t i = at + 1; i < order_.size() && n < count; ++i) Read(order_[i], block, recNos, n++);
    if (n) cur_ = at;
    return n;
  }
  int WindowFillPrior(uint32_t rec, const uint8_t*, uint8_t* block, int count,
                      int32_t* recNos) override {
    Fill();
    const size_t at = Pos(rec);
    int n = 0;
    for (size_t i = at; i-- > 0 && n < count;) Read(order_[i], block, recNos, count - 1 - n++);
    return n;
  }
  uint32_t WindowPositionOn(uint32_t rec, const uint8_t*) override {
    Fill();
    if (rec > 1000) return 0;
    auto it = std::find(order_.begin(), order_.end(), rec);
    if (it == order_.end()) it = std::find_if(order_.begin(), order_.end(),
                                              [&](uint32_t r) { return r > rec; });
    if (it == order_.end()) return 0;
    cur_ = size_t(it - order_.begin());
    return *it;
  }
  void Add(uint32_t rec) { order_.push_back(rec); }
  bool on = true;
  bool refuse = false;
  int fills = 0;

 private:
  void Fill() {
    if (refuse) throw std::runtime_error("locked");
    ++fills;
  }
  size_t Pos(uint32_t rec) const {
    return size_t(std::find(order_.begin(), order_.end(), rec) - order_.begin());
  }
  void Read(uint32_t rec, uint8_t* block, int32_t* recNos, int slot) {
    proxy_.Seek(10 + int64_t(rec - 1) * 4, 0);
    proxy_.Read(block + slot * 4, 4);
    recNos[slot] = int32_t(rec);
  }
  TProxyStream& proxy_;
  std::vector<uint32_t> order_;
  size_t cur_ = 0;
};

// Key order: each window is one fill of C records, forwards and backwards; a step inside a
// window asks the index nothing, so a refused lock shows only at a window's edge; Prior at
// the first record sets BOF and the next step starts again at that record.
TEST_F(WindowTest, KeyOrderFillsWholeWindows) {
  Append(1, 5);
  ListKeyOrder keys(proxy, {4, 2, 5, 1, 3});
  window.Setup(this, &proxy, 10, 4, 2);
  window.SetKeyOrder(&keys);
  std::string seen;
  for (window.First(); window.Next();) seen += Current() + " ";
  EXPECT_EQ(seen, "0004 0002 0005 0001 0003 ");
  EXPECT_EQ(keys.fills, 4);  // 4-2, 5-1, 3, and the one that found nothing after 3
  EXPECT_TRUE(window.Eof());
  EXPECT_EQ(window.RecNoAt(0), 3u);  // content kept
  keys.fills = 0;
  seen.clear();
  for (window.Last(); window.Prior();) seen += Current() + " ";
  EXPECT_EQ(seen, "0003 0001 0005 0002 0004 ");
  EXPECT_EQ(keys.fills, 4);
  EXPECT_TRUE(window.Bof());
  ASSERT_TRUE(window.Next());
  EXPECT_EQ(Current(), "0004");

  // Inside the window no fill happens; at its edge the failure reaches the caller.
  window.First();
  ASSERT_TRUE(window.Next());
  keys.refuse = true;
  ASSERT_TRUE(window.Next());
  EXPECT_EQ(Current(), "0002");
  EXPECT_THROW(window.Next(), std::runtime_error);
  keys.refuse = false;

  // A record appended and given a key by another writer is seen at the next window.
  window.First();
  Append(6, 6);
  keys.Add(6);
  seen.clear();
  while (window.Next()) seen += Current() + " ";
  EXPECT_EQ(seen, "0004 0002 0005 0001 0003 0006 ");
}

// Moving to record n: n in slot 0 and the next C - 1 in key order; a record without an entry
// gives the record the index stands on; one the index cannot stand on empties the window.
TEST_F(WindowTest, KeyOrderGotoRecord) {
  Append(1, 6);
  ListKeyOrder keys(proxy, {4, 2, 5, 1, 3});  // record 6 has no entry
  window.Setup(this, &proxy, 10, 4, 3);
  window.SetKeyOrder(&keys);
  ASSERT_TRUE(window.GotoRecord(5));
  EXPECT_EQ(Current(), "0005");
  EXPECT_EQ(window.Count(), 3);
  EXPECT_EQ(window.RecNoAt(1), 1u);
  EXPECT_EQ(window.RecNoAt(2), 3u);
  ASSERT_TRUE(window.GotoRecord(3));
  EXPECT_EQ(window.Count(), 1);
  EXPECT_FALSE(window.Next());
  EXPECT_TRUE(window.Eof());
  ASSERT_TRUE(window.GotoRecord(2));
  ASSERT_TRUE(window.Prior());
  EXPECT_EQ(Current(), "0004");
  EXPECT_FALSE(window.Prior());
  EXPECT_TRUE(window.Bof());
  EXPECT_FALSE(window.GotoRecord(6));  // no entry and nothing after it
  EXPECT_TRUE(window.Bof() && window.Eof());
  EXPECT_FALSE(window.GotoRecord(9));  // not in the file
  // Natural order again when the index is switched off.
  keys.on = false;
  std::string seen;
  for (window.First(); window.Next();) seen += Current() + " ";
  EXPECT_EQ(seen, "0001 0002 0003 0004 0005 0006 ");
}

}  // namespace
}  // namespace dbfengine
