#include "dbfengine/ntxcache.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dbfengine/dbferror.h"
#include "dbfengine/ntxformat.h"
#include "dbfengine/proxystream.h"

using namespace dbfengine;

namespace {

// An in-memory file of n pages, page k filled with the byte k.
struct PageFile {
  TProxyStream s;
  explicit PageFile(int pages) {
    s.SetProxyStreamType(TProxyStreamType::pstInnerStream);
    s.CreateProxyStream();
    for (int k = 0; k < pages; ++k) {
      uint8_t page[kNtxPageSize];
      std::memset(page, k, sizeof page);
      s.Write(page, kNtxPageSize);
    }
  }
  uint8_t At(int64_t pos) {
    uint8_t b = 0;
    s.Seek(pos, 0);
    s.Read(&b, 1);
    return b;
  }
};

// At most `buffers` buffers of `pages` pages each.
void Limit(TXdNTXBuffers& c, int buffers, int pages) {
  c.LimitType = TXdLimitBuffersType::lbtLimited;
  c.LimitBuffers = buffers;
  c.PagesPerBuffer = pages;
}

// A cache of buffers of perBuffer pages over a file of `pages` pages; page, where a read puts
// the page's address.
struct Cached {
  Cached(int pages, int perBuffer) : f(pages) { c.PagesPerBuffer = perBuffer; }
  PageFile f;
  TXdNTXBuffers c;
  uint8_t* page = nullptr;
};

}  // namespace

TEST(NtxCache, LimitWithEveryBufferPinnedRaises) {
  PageFile f(16);
  TXdNTXBuffers c;
  Limit(c, 1, 2);
  uint8_t* page = nullptr;
  TXdNTXNode* a = c.GetNTXBuffer(f.s, 1024, page, true);
  EXPECT_EQ(page[0], 1);
  TXdNTXNode* b = c.GetNTXBuffer(f.s, 0, page, true);  // same span: same buffer, pinned twice
  EXPECT_EQ(a->Buffer, b->Buffer);
  EXPECT_EQ(a->Buffer->PinCount, 2);
  EXPECT_THROW(c.GetNTXBuffer(f.s, 4096, page, true), EXdDbfError);
  c.ReleaseBuffer(a);
  EXPECT_THROW(c.GetNTXBuffer(f.s, 4096, page, true), EXdDbfError);
  c.ReleaseBuffer(b);
  TXdNTXNode* d = c.GetNTXBuffer(f.s, 5 * 1024, page, true);  // evicts and reuses
  EXPECT_EQ(page[0], 5);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(d->Offset, 5u * 1024);
  c.ReleaseBuffer(d);
}

TEST(NtxCache, EvictionKeepsBuffersSortedAndTakesTheLeastUsed) {
  PageFile f(40);
  TXdNTXBuffers c;
  Limit(c, 3, 1);
  uint8_t* page = nullptr;
  for (uint32_t off : {30u * 1024, 10u * 1024, 20u * 1024, 10u * 1024, 30u * 1024})
    c.ReleaseBuffer(c.GetNTXBuffer(f.s, off, page, true));
  c.ReleaseBuffer(c.GetNTXBuffer(f.s, 5u * 1024, page, true));  // 20 is the least used
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(0).Base, 5u * 1024);
  EXPECT_EQ(c.Item(1).Base, 10u * 1024);
  EXPECT_EQ(c.Item(2).Base, 30u * 1024);
}

TEST(NtxCache, FlushWritesTheDirtySpanOnly) {
  Cached cached(8, 4);
  auto& [f, c, page] = cached;
  TXdNTXNode* n1 = c.GetNTXBuffer(f.s, 1024, page, true);
  std::memset(page, 0xA1, kNtxPageSize);
  n1->Dirty = true;
  TXdNTXNode* n2 = c.GetNTXBuffer(f.s, 2048, page, true);
  std::memset(page, 0xA2, kNtxPageSize);  // clean, but between two dirty pages
  TXdNTXNode* n0 = c.GetNTXBuffer(f.s, 0, page, true);
  std::memset(page, 0xA0, kNtxPageSize);  // clean and outside the span
  c.MarkPageDirty(3072);
  c.FlushAllBuffers(f.s);
  EXPECT_EQ(f.At(0), 0);
  EXPECT_EQ(f.At(1024), 0xA1);
  EXPECT_EQ(f.At(2048), 0xA2);
  EXPECT_EQ(f.At(3072), 3);
  EXPECT_EQ(f.At(4096), 4);
  EXPECT_FALSE(n1->Dirty);
  for (TXdNTXNode* n : {n0, n1, n2}) c.ReleaseBuffer(n);
}

TEST(NtxCache, AppendedPageIsNotRead) {
  Cached cached(2, 1);
  auto& [f, c, page] = cached;
  TXdNTXNode* n = c.GetNTXBuffer(f.s, 1024, page, false);
  EXPECT_EQ(page[0], 0);  // the file holds 1 there
  c.ReleaseBuffer(n);
}

TEST(NtxCache, AutoLimitFollowsHalfPageAndRecordCount) {
  const struct {
    int half, records, limit;
  } cases[] = {{25, 0, 12},    {25, 2230129, 12}, {25, 2300000, 15},
               {27, 16000, 9}, {27, 3152453, 12}, {27, 4000000, 15}};
  for (const auto& k : cases) {
    TXdLimitIndexPages lp;
    lp.LimitPagesType = TXdLimitBuffersType::lbtAuto;
    lp.PagesPerBuffer = 9999;  // brought inside 1 .. 510
    TXdNTXBuffers c;
    c.Configure(lp, k.half, k.records);
    EXPECT_EQ(c.LimitBuffers, k.limit) << k.half << " " << k.records;
    EXPECT_EQ(lp.LimitBuffers, k.limit);
    EXPECT_EQ(lp.PagesPerBuffer, 510);
  }
}

namespace {

// A memory file whose reads or seeks fail on demand, reached as the proxy's outer stream.
class FailingStream : public TXdMemoryStream {
 public:
  bool failRead = false, failSeek = false;
  int64_t Read(void* buffer, int64_t count) override {
    return failRead ? -1 : TXdMemoryStream::Read(buffer, count);
  }
  int64_t Seek(int64_t offset, int origin) override {
    return failSeek && !(offset == 0 && origin == soFromCurrent)
               ? -1
               : TXdMemoryStream::Seek(offset, origin);
  }
};

}  // namespace

// A page the file did not give is no page: the fetch raises and nothing is cached, so the
// next fetch reads the file again. Also for a reused buffer, and for a page past the end.
TEST(NtxCache, FailedReadOrSeekRaisesAndCachesNothing) {
  for (int limit : {0, 1}) {
    for (int failure = 0; failure < 3; ++failure) {
      SCOPED_TRACE(testing::Message() << limit << " " << failure);
      FailingStream file;
      for (int k = 0; k < 8; ++k) {
        uint8_t page[kNtxPageSize];
        std::memset(page, k + 1, sizeof page);
        file.Write(page, kNtxPageSize);
      }
      TProxyStream s;
      s.SetProxyStreamType(TProxyStreamType::pstOuterStream);
      s.SetOuterStream(&file);
      s.Open();
      TXdNTXBuffers c;
      c.PagesPerBuffer = 2;
      if (limit) Limit(c, limit, 2);
      uint8_t* page = nullptr;
      c.ReleaseBuffer(c.GetNTXBuffer(s, 0, page, true));  // a buffer to reuse at the limit
      const uint32_t offset = failure == 2 ? 9 * 1024 : 3 * 1024;
      file.failRead = failure == 0;
      file.failSeek = failure == 1;
      EXPECT_THROW(c.GetNTXBuffer(s, offset, page, true), EXdDbfError);
      file.failRead = file.failSeek = false;
      if (failure == 2) {
        EXPECT_THROW(c.GetNTXBuffer(s, offset, page, true), EXdDbfError);
        continue;
      }
      TXdNTXNode* n = c.GetNTXBuffer(s, offset, page, true);
      EXPECT_EQ(page[0], 4);
      EXPECT_EQ(page[kNtxPageSize - 1], 4);
      c.ReleaseBuffer(n);
      n = c.GetNTXBuffer(s, 0, page, true);
      EXPECT_EQ(page[0], 1);
      c.ReleaseBuffer(n);
    }
  }
}
