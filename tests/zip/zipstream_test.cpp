#include "zip/zipstream.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <numeric>

#include "tests/zip/ziptest.h"
#include "zip/zipexcept.h"

using namespace zip;

namespace {

// A memory stream that counts the calls that reach it.
class CountingStream : public TMemoryStream {
 public:
  using TMemoryStream::TMemoryStream;
  int64_t Read(void* buffer, int64_t count) override {
    ++reads;
    return TMemoryStream::Read(buffer, count);
  }
  int64_t Write(const void* buffer, int64_t count) override {
    writes.push_back(count);
    return TMemoryStream::Write(buffer, count);
  }
  int reads = 0;
  std::vector<int64_t> writes;
};

std::vector<uint8_t> Iota(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), 0);
  return v;
}


TEST(ZipBufferStream, ReadsPastTheEndGiveWhatIsThereThenNothing) {
  CountingStream under(Iota(100));
  TZipBufferStream s(under, 16);
  std::vector<uint8_t> buf(150);
  EXPECT_EQ(s.Read(buf.data(), 150), 100);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 100), Iota(100));
  EXPECT_EQ(s.Read(buf.data(), 10), 0);
}

TEST(ZipBufferStream, SeekKeepsTheBufferAtTheCurrentPositionAndCountsBackFromTheEnd) {
  CountingStream under(Iota(100));
  TZipBufferStream s(under, 64);
  uint8_t b[4];
  ASSERT_EQ(s.Read(b, 4), 4);
  int reads = under.reads;
  EXPECT_EQ(s.Seek(0, soCurrent), 4);
  EXPECT_EQ(s.Seek(4, soBeginning), 4);
  ASSERT_EQ(s.Read(b, 4), 4);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(under.reads, reads);  // served from the buffer
  EXPECT_EQ(s.Seek(-10, soEnd), 90);
  EXPECT_EQ(s.Seek(10, soEnd), 90);
  ASSERT_EQ(s.Read(b, 1), 1);
  EXPECT_EQ(b[0], 90);
  try {
    s.Seek(0, 3);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid seek origin (3)");
  }
}

// Reads of a buffer or more go straight into the caller's memory once the buffer is used
// up; mixed with small reads, seeks and put-backs every byte still comes in order.
TEST(ZipBufferStream, LargeReadsBypassTheBuffer) {
  const std::vector<uint8_t> data = Iota(5000);
  CountingStream under(data);
  TZipBufferStream s(under, 64);
  std::vector<uint8_t> buf(3000);
  int64_t pos = 0;
  for (int64_t n : {10, 1000, 3, 64, 65, 1, 200}) {
    ASSERT_EQ(s.Read(buf.data(), n), n) << n;
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + n, data.begin() + pos)) << n;
    pos += n;
    EXPECT_EQ(s.Position(), pos) << n;
  }
  int reads = under.reads;
  ASSERT_EQ(s.Read(buf.data(), 2000), 2000);  // 1 from the buffer's rest, then in place
  EXPECT_LE(under.reads - reads, 2);
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 2000, data.begin() + pos));
  pos += 2000;
  s.SetPosition(pos - 500);
  ASSERT_EQ(s.Read(buf.data(), 1), 1);
  s.PutBack(buf[0]);
  ASSERT_EQ(s.Read(buf.data(), 3000), int64_t(data.size()) - (pos - 500));
  EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1000, data.begin() + (pos - 500)));
  EXPECT_EQ(s.Read(buf.data(), 100), 0);
}

TEST(ZipBufferStream, WritesReachTheStreamInBufferFulls) {
  CountingStream under;
  {
    TZipBufferStream s(under, 8192);
    EXPECT_EQ(s.Write(Iota(20000).data(), 20000), 20000);
    EXPECT_EQ(under.writes, (std::vector<int64_t>{8192, 8192}));
    EXPECT_EQ(s.Size(), 20000);
    EXPECT_EQ(s.Seek(0, soCurrent), 20000);
    EXPECT_EQ(under.writes.size(), 2u);  // a seek to where it stands writes nothing
    s.Seek(0, soBeginning);
    EXPECT_EQ(under.writes, (std::vector<int64_t>{8192, 8192, 3616}));
    s.Write("x", 1);
  }
  EXPECT_EQ(under.writes.back(), 1);  // the rest at destruction
  EXPECT_EQ(under.Data().size(), 20000u);
  EXPECT_EQ(under.Data()[0], 'x');
}

TEST(ZipBufferStream, SwitchingBetweenReadingAndWritingKeepsTheLogicalPosition) {
  CountingStream under(Iota(50));
  TZipBufferStream s(under, 16);
  uint8_t b[5];
  ASSERT_EQ(s.Read(b, 5), 5);
  s.Write("XY", 2);  // lands at 5 and 6, not after the read-ahead
  ASSERT_EQ(s.Read(b, 1), 1);
  EXPECT_EQ(b[0], 7);
  s.FlushBuffer();
  EXPECT_EQ(under.Data()[5], 'X');
  EXPECT_EQ(under.Data()[6], 'Y');
  EXPECT_EQ(under.Data()[7], 7);
}

TEST(ZipBufferStream, PutBack) {
  CountingStream under(Iota(10));
  TZipBufferStream s(under, 8);
  EXPECT_THROW(s.PutBack('A'), EStreamError);
  uint8_t b;
  s.Read(&b, 1);
  s.PutBack('Z');
  s.Read(&b, 1);
  EXPECT_EQ(b, 'Z');
  s.Read(&b, 1);
  EXPECT_EQ(b, 1);
}

TEST(ZipFileStream, CreatesReadsAndReportsOpenErrors) {
  ziptest::TempDir dir;
  {
    TZipFileStream out(dir.File("a.zip"), kZipStreamBufferSize, true, fmCreate);
    out.WriteBuffer("PK\x05\x06", 4);
    EXPECT_GE(out.Handle(), 0);
  }
  TZipFileStream in(dir.File("a.zip"), kZipStreamBufferSize, false, fmOpenRead | fmShareDenyWrite);
  char sig[4];
  in.ReadBuffer(sig, 4);
  EXPECT_EQ(std::string(sig, 4), "PK\x05\x06");
  EXPECT_THROW(in.ReadBuffer(sig, 1), EReadError);
  EXPECT_THROW(TZipFileStream(dir.File("none.zip"), 64, false, fmOpenRead), EFOpenError);
  EXPECT_THROW(TZipFileStream(dir.File("no/dir.zip"), 64, false, fmCreate), EFCreateError);
}

// A link planted at the name of an archive being made (another member of a shared folder) is
// replaced by the archive; the file it pointed to is left as it was.
TEST(ZipFileStream, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  ziptest::TempDir dir;
  const std::string alvo = dir.File("alheio"), nome = dir.File("copia.zip");
  {
    TZipFileStream f(alvo, 64, false, fmCreate);
    f.WriteBuffer("dele", 4);
  }
  ASSERT_EQ(::symlink(alvo.c_str(), nome.c_str()), 0);
  {
    TZipFileStream out(nome, 64, false, fmCreate);
    out.WriteBuffer("PK\x05\x06", 4);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(nome.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  ASSERT_EQ(::lstat(alvo.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 4);
  TZipFileStream in(alvo, 64, false, fmOpenRead);
  char bytes[4];
  in.ReadBuffer(bytes, 4);
  EXPECT_EQ(std::string(bytes, 4), "dele");
}

// Write-back errors surface at fsync and close, after every write succeeded: they must fail
// the file, not pass as written. A pipe takes the writes and refuses fsync, as a share that
// loses its write-back does.
TEST(ZipFileStream, AFlushOrCloseThatFailsIsAnError) {
  ziptest::TempDir dir;
  const std::string fifo = dir.File("share");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    // Opened for reading and writing, a FIFO never blocks the open nor raises SIGPIPE.
    TZipFileStream out(fifo, kZipStreamBufferSize, true, fmCreate);
    out.WriteBuffer("PK\x05\x06", 4);
    EXPECT_THROW(out.Close(), EWriteError);
  }
  TZipFileStream quiet(fifo, kZipStreamBufferSize, false, fmCreate);
  quiet.WriteBuffer("PK", 2);
  EXPECT_NO_THROW(quiet.Close()) << "no flush to the device was asked for";

  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  THandleStream pipe(ends[1]);
  EXPECT_THROW(pipe.FlushToDevice(), EWriteError);
  ::close(ends[0]);
  ::close(ends[1]);

  TZipFileStream good(dir.File("good.zip"), kZipStreamBufferSize, true, fmCreate);
  good.WriteBuffer("PK\x05\x06", 4);
  EXPECT_NO_THROW(good.Close());
  EXPECT_EQ(ziptest::ReadFile(dir.File("good.zip")).size(), 4u);
}

}  // namespace
