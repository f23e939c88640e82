#include "dbfengine/dbfmemo.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbflocks.h"
#include "dbftesthelpers.h"

using namespace dbfengine;

namespace {

TAccessMode SharedReadWrite() {
  TAccessMode m;
  m.SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
  return m;
}

// A memo field of a record, blank until a save points it at its blocks.
struct TCampo {
  TCampo() { memset(p, ' ', sizeof p); }
  operator uint8_t*() { return p; }
  uint8_t p[10];
};

class MemoTest : public ::testing::Test {
 protected:
  MemoTest() { memoDef.field_type = 'M'; }

  QString Dbf() const { return dir.filePath("t.dbf"); }

  // A new memo file of the version byte, opened for writing.
  void Create(uint8_t version, xBaseVersion format, int blockSize = 512) {
    memo.LobBlockSize = blockSize;
    memo.Prepare(Dbf(), version, format, SharedReadWrite(), TProxyStreamType::pstFile, nullptr,
                 true);
    ASSERT_TRUE(
        memo.Open(Dbf(), version, format, SharedReadWrite(), TProxyStreamType::pstFile, nullptr));
  }
  QByteArray FileBytes() { return dbftest::FileBytes(memo.Proxy().FileName()); }
  static std::string Ptr(const uint8_t* field, int width = 10) {
    return std::string(reinterpret_cast<const char*>(field), static_cast<size_t>(width));
  }

  QTemporaryDir dir;
  TXdDbfMemo memo;
  TXdDBFFieldDef memoDef;  // letter M
};

TEST_F(MemoTest, DBaseIIIPlacesMemosAfterTheFileEnd) {
  Create(0x83, xBaseVersion::xBaseIII);
  EXPECT_EQ(FileBytes(), QByteArray("Memo file v1"));
  TCampo a, b, c;
  memo.Save(memoDef, a, 10, "0123456789");
  EXPECT_EQ(Ptr(a), "         1");
  memo.Save(memoDef, b, 10, QByteArray(600, 'x'));
  EXPECT_EQ(Ptr(b), "         2");
  memo.Save(memoDef, c, 10, "third");
  EXPECT_EQ(Ptr(c), "         4");  // the file ended at byte 1,625
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(bytes.mid(512, 12), QByteArray("0123456789\x1A\x1A"));
  EXPECT_EQ(memo.Read(memoDef, a, 10), QByteArray("0123456789"));
  EXPECT_EQ(memo.Read(memoDef, b, 10), QByteArray(600, 'x'));
  EXPECT_EQ(memo.Read(memoDef, c, 10), QByteArray("third"));

  memo.Save(memoDef, c, 10, QByteArray());  // empty: the field is cleared
  EXPECT_EQ(Ptr(c), "          ");
  EXPECT_TRUE(memo.Read(memoDef, c, 10).isNull());

  // The end mark inside a text would cut it when read: refused, the field and file unchanged.
  const QByteArray before = FileBytes();
  EXPECT_THROW(memo.Save(memoDef, a, 10,
                         QByteArray("antes\x1A"
                                    "depois")),
               EXdDbfError);
  EXPECT_EQ(Ptr(a), "         1");
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(MemoTest, OemTextAndEncipheredContents) {
  Create(0x83, xBaseVersion::xBaseIII);
  memo.OEM = true;
  TCampo f;
  const QByteArray ansi = QString::fromUtf8("Razão Social Ltda").toLatin1();
  memo.Save(memoDef, f, 10, ansi);
  EXPECT_EQ(memo.Read(memoDef, f, 10), ansi);
  EXPECT_TRUE(FileBytes().contains("Raz\xC6o"));  // cp850 in the file

  // Extended kinds are enciphered with their position as context; M memos of this family not.
  TXdDBFCrypt crypt;
  crypt.CryptMethod = TCryptMethod::cmGost;
  crypt.Password = "abc";
  crypt.SetActive(true);
  memo.Crypt = &crypt;
  memo.OEM = false;
  TXdDBFFieldDef clob;
  clob.field_type = 'E';
  clob.extend_type = TXdDBFType::dbftClob;
  TCampo g;
  memo.Save(clob, g, 10, "SECRET CONTENT OF A CLOB");
  EXPECT_FALSE(FileBytes().contains("SECRET"));
  EXPECT_EQ(memo.Read(clob, g, 10), QByteArray("SECRET CONTENT OF A CLOB"));
  TXdDBFFieldDef blobNB;
  blobNB.field_type = 'E';
  blobNB.extend_type = TXdDBFType::dbftBlob_NB;
  uint8_t h[4] = {};
  const QByteArray binary("\x00\x01\x02\xFF", 4);
  memo.Save(blobNB, h, 4, binary);
  EXPECT_EQ(h[3] & 0x80, 0x80);  // present flag
  EXPECT_EQ(memo.Read(blobNB, h, 4), binary);
}

TEST_F(MemoTest, DBaseIVReusesFreedChains) {
  Create(0x8B, xBaseVersion::xBaseIV, 512);
  TCampo a, b;
  memo.Save(memoDef, a, 10, QByteArray(1000, 'a'));  // 2 blocks at 1
  memo.Save(memoDef, b, 10, "b");                    // 1 block at 3
  EXPECT_EQ(Ptr(a), "         1");
  EXPECT_EQ(Ptr(b), "         3");
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(bytes.mid(512, 8), QByteArray("\xFF\xFF\x08\x00\xF0\x03\x00\x00", 8));
  EXPECT_EQ(bytes.mid(0, 4), QByteArray("\x04\x00\x00\x00", 4));

  memo.Save(memoDef, a, 10, QByteArray(1000, 'c'));  // same size: same blocks
  EXPECT_EQ(Ptr(a), "         1");
  memo.Save(memoDef, a, 10, "small");  // frees 2 blocks, takes 1, leaves 1 free at 2
  EXPECT_EQ(Ptr(a), "         1");
  TCampo c;
  memo.Save(memoDef, c, 10, "takes the remainder");
  EXPECT_EQ(Ptr(c), "         2");
  memo.Save(memoDef, b, 10, QByteArray(600, 'd'));  // block 3 freed, too small: appended
  EXPECT_EQ(Ptr(b), "         4");
  EXPECT_EQ(memo.Read(memoDef, a, 10), QByteArray("small"));
  EXPECT_EQ(memo.Read(memoDef, b, 10), QByteArray(600, 'd'));
  EXPECT_EQ(memo.Read(memoDef, c, 10), QByteArray("takes the remainder"));
}

// A save that the disk refuses after the old chain was freed puts the block lists back: the
// record still points at that chain, which no later save may hand out.
TEST_F(MemoTest, DBaseIVSaveRefusedByAFullDiskKeepsTheOldChain) {
  Create(0x8B, xBaseVersion::xBaseIV, 512);
  TCampo a, b;
  memo.Save(memoDef, a, 10, QByteArray(1000, 'a'));  // 2 blocks at 1
  const QByteArray before = FileBytes();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = rlim_t(before.size());
    const struct rlimit rl { limit, limit };
    setrlimit(RLIMIT_FSIZE, &rl);
    int rc = 2;
    try {
      memo.Save(memoDef, a, 10, QByteArray(3000, 'x'));  // frees blocks 1-2, needs 6 more
    } catch (const EXdDbfError&) {
      rc = 0;
    }
    _exit(rc);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the save failed
  EXPECT_EQ(FileBytes(), before);
  memo.Save(memoDef, b, 10, "takes no block of the old chain");
  EXPECT_EQ(Ptr(b), "         3");
  EXPECT_EQ(memo.Read(memoDef, a, 10), QByteArray(1000, 'a'));
}

TEST_F(MemoTest, FoxProAdvancesTheNextFreeBlock) {
  Create(0xF5, xBaseVersion::xFoxPro, 64);
  TCampo f;
  memo.Save(memoDef, f, 10, QByteArray(100, 'm'));
  EXPECT_EQ(Ptr(f), "         1");
  QByteArray bytes = FileBytes();
  EXPECT_EQ(bytes.mid(0, 8), QByteArray("\x00\x00\x00\x03\x00\x00\x00\x40", 8));
  EXPECT_EQ(bytes.mid(64, 8), QByteArray("\x00\x00\x00\x01\x00\x00\x00\x64", 8));
  EXPECT_EQ(memo.Read(memoDef, f, 10), QByteArray(100, 'm'));
}

TEST_F(MemoTest, VisualFoxProTextAndBinaryColumns) {
  Create(0x30, xBaseVersion::xVisualFoxPro, 64);
  memo.OEM = true;
  TXdDBFFieldDef binDef;
  binDef.field_type = 'M';
  binDef.FieldFlag.BinaryColumn = true;
  uint8_t t[4] = {}, b[4] = {};
  const QByteArray text = QString::fromUtf8("ação").toLatin1();
  memo.Save(memoDef, t, 4, text);
  memo.Save(binDef, b, 4, text);
  EXPECT_EQ(t[0], 1);  // plain block numbers
  EXPECT_EQ(b[0], 2);
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(bytes.mid(64, 4), QByteArray("\x00\x00\x00\x01", 4));
  EXPECT_EQ(bytes.mid(128, 4), QByteArray("\x00\x00\x00\x00", 4));
  EXPECT_NE(bytes.mid(72, 4), text);  // translated to OEM
  EXPECT_EQ(bytes.mid(136, 4), text);
  EXPECT_EQ(memo.Read(memoDef, t, 4), text);
  EXPECT_EQ(memo.Read(binDef, b, 4), text);
}

// Another station holds the memo lock: the save fails loudly and leaves file and field alone.
TEST_F(MemoTest, SaveWithoutTheMemoLockFailsAndWritesNothing) {
  Create(0x8B, xBaseVersion::xBaseIV);
  TXdDBFLocks locks;
  locks.LobLockProtocol = LockProtocolType::lpDB4Lock;
  locks.WaitBusyRes = 2;
  memo.Locks = &locks;
  TCampo f;
  memo.Save(memoDef, f, 10, "first");
  EXPECT_FALSE(locks.MemoLocked());  // released after the save

  TProxyStream other;
  other.SetFileName(memo.Proxy().FileName());
  other.AccessMode() = SharedReadWrite();
  other.Open();
  ASSERT_TRUE(other.IsOpen());
  ASSERT_TRUE(other.Lock(*MemoLockOffset(LockProtocolType::lpDB4Lock), 1));
  const QByteArray before = FileBytes();
  uint8_t copy[10];
  memcpy(copy, f, 10);
  EXPECT_THROW(memo.Save(memoDef, f, 10, "second"), EXdDbfError);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(Ptr(f), Ptr(copy));
  other.Unlock(*MemoLockOffset(LockProtocolType::lpDB4Lock), 1);
  memo.Save(memoDef, f, 10, "second");
  EXPECT_EQ(memo.Read(memoDef, f, 10), QByteArray("second"));
}

TEST_F(MemoTest, DamagedFilesRaiseInsteadOfCrashingOrHanging) {
  auto field = [](const char* ptr) {
    std::string s(ptr);
    s.insert(0, 10 - s.size(), ' ');
    return s;
  };
  auto readError = [&](const std::string& ptr) {
    try {
      memo.Read(memoDef, reinterpret_cast<const uint8_t*>(ptr.data()), 10);
    } catch (const EXdDbfError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string kReadError = "TXdDbfTable: Lob stream read block error!";

  Create(0x8B, xBaseVersion::xBaseIV);
  std::string f = field("");
  memo.Save(memoDef, reinterpret_cast<uint8_t*>(f.data()), 10, "abc");
  EXPECT_EQ(readError(field("99")), kReadError);   // past the end
  EXPECT_EQ(readError(field("0")), "no error");    // no content
  EXPECT_EQ(readError(field("12x")), "no error");  // not a number: no content
  memo.Proxy().Seek(512, 0);
  memo.Proxy().Write("\xFF\xFF\x08\x00\xFF\xFF\xFF\x7F", 8);  // length past the end
  EXPECT_EQ(readError(field("1")), kReadError);
  memo.Proxy().Seek(512, 0);
  memo.Proxy().Write("XXXX", 4);  // no signature
  EXPECT_EQ(readError(field("1")), kReadError);

  // A free list that points back at itself.
  memo.Proxy().Seek(512, 0);
  memo.Proxy().Write("\x01\x00\x00\x00\x01\x00\x00\x00", 8);
  memo.Proxy().Seek(0, 0);
  memo.Proxy().Write("\x01\x00\x00\x00", 4);
  memo.Proxy().Seek(1024, 0);
  memo.Proxy().Write("pad", 3);  // block 1 lies inside the file
  std::string g = field("");
  EXPECT_THROW(memo.Save(memoDef, reinterpret_cast<uint8_t*>(g.data()), 10, QByteArray(600, 'z')),
               EXdDbfError);
  // Block size 0 in the header.
  memo.Proxy().Seek(20, 0);
  memo.Proxy().Write("\x00\x00", 2);
  EXPECT_EQ(readError(field("1")), kReadError);
  EXPECT_THROW(memo.Save(memoDef, reinterpret_cast<uint8_t*>(g.data()), 10, "x"), EXdDbfError);
  memo.Close();

  Create(0xF5, xBaseVersion::xFoxPro, 64);
  memo.Save(memoDef, reinterpret_cast<uint8_t*>(f.data()), 10, "abc");
  memo.Proxy().Seek(64, 0);
  memo.Proxy().Write("\x00\x00\x00\x07", 4);  // block type 7
  EXPECT_EQ(readError(f), kReadError);
  memo.Proxy().Seek(0, 0);
  memo.Proxy().Write("\x7F\xFF\xFF\xFF", 4);  // next free far past the end
  EXPECT_THROW(memo.Save(memoDef, reinterpret_cast<uint8_t*>(g.data()), 10, "x"), EXdDbfError);
  EXPECT_LT(memo.Proxy().Size(), 4096);
  memo.Close();

  // Block size 1 with the next free block at 3: the data would lie on the header's fields.
  Create(0xF5, xBaseVersion::xFoxPro, 1);
  memo.Proxy().Seek(0, 0);
  memo.Proxy().Write("\x00\x00\x00\x03", 4);
  EXPECT_THROW(memo.Save(memoDef, reinterpret_cast<uint8_t*>(g.data()), 10, "xyz"), EXdDbfError);
  memo.Close();

  // A dBase III memo without its terminator ends at the end of the file.
  Create(0x83, xBaseVersion::xBaseIII);
  memo.Proxy().Seek(512, 0);
  memo.Proxy().Write("no end mark", 11);
  EXPECT_EQ(memo.Read(memoDef, reinterpret_cast<const uint8_t*>(field("1").data()), 10),
            QByteArray("no end mark"));
  TXdDBFFieldDef number;
  number.field_type = 'N';
  EXPECT_THROW(memo.Read(number, reinterpret_cast<const uint8_t*>(f.data()), 10), EXdDbfError);
}

TEST_F(MemoTest, PackWritesEveryContentIntoAFreshFile) {
  Create(0x8B, xBaseVersion::xBaseIV);
  TCampo a, b;
  memo.Save(memoDef, a, 10, QByteArray(3000, 'a'));
  memo.Save(memoDef, b, 10, "b");
  memo.Save(memoDef, a, 10, "a");  // leaves free blocks behind
  const QByteArray ca = memo.Read(memoDef, a, 10), cb = memo.Read(memoDef, b, 10);
  const qint64 before = FileBytes().size();
  memo.PackOpen(dir.filePath("pack.tmp"), 0x8B);
  memo.Save(memoDef, a, 10, ca);
  memo.Save(memoDef, b, 10, cb);
  memo.PackClose();
  EXPECT_FALSE(QFile::exists(dir.filePath("pack.tmp")));
  EXPECT_LT(FileBytes().size(), before);
  EXPECT_EQ(Ptr(a), "         1");
  EXPECT_EQ(memo.Read(memoDef, a, 10), QByteArray("a"));
  EXPECT_EQ(memo.Read(memoDef, b, 10), QByteArray("b"));
}

// python3-dbf writes tables with memos; we read them, write new contents and it reads ours.
TEST_F(MemoTest, PythonDbfPeerReadsAndWritesOurMemos) {
  if (!dbftest::HasPythonModule("dbf")) GTEST_SKIP() << "python3-dbf missing";
  struct Kind {
    const char* type;
    uint8_t version;
    xBaseVersion format;
    int width;
  } kinds[] = {{"db3", 0x83, xBaseVersion::xBaseIII, 10},
               {"fp", 0xF5, xBaseVersion::xFoxPro, 10},
               {"vfp", 0x30, xBaseVersion::xVisualFoxPro, 4}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.type);
    const QString dbf = dir.filePath(QString("peer_%1.dbf").arg(k.type));
    const QString out =
        dbftest::WriteWithPythonDbf(dbf, k.type, "notes M; name C(5)",
                                    "[(m, 'n') for m in ('short', 'x' * 700, 'line1\\r\\nline2')]");
    ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
    QByteArray table = dbftest::FileBytes(dbf);
    ASSERT_GT(table.size(), 32);
    EXPECT_EQ(static_cast<uint8_t>(table[0]), k.version);
    const int headerLength = static_cast<uint8_t>(table[8]) | static_cast<uint8_t>(table[9]) << 8;
    const int recordLength = static_cast<uint8_t>(table[10]) | static_cast<uint8_t>(table[11]) << 8;
    ASSERT_TRUE(
        memo.Open(dbf, k.version, k.format, SharedReadWrite(), TProxyStreamType::pstFile, nullptr));
    const QByteArray expected[] = {"short", QByteArray(700, 'x'), "line1\r\nline2"};
    for (int r = 0; r < 3; ++r) {
      auto* field = reinterpret_cast<uint8_t*>(table.data() + headerLength + r * recordLength + 1);
      EXPECT_EQ(memo.Read(memoDef, field, k.width), expected[r]) << r;
      memo.Save(memoDef, field, k.width,
                QByteArray("ours ") + QByteArray::number(r * 1000) + QByteArray(r * 300, 'y'));
    }
    memo.Close();
    ASSERT_TRUE(dbftest::WriteFile(dbf, table));
    const QString back = dbftest::RunPython(
        "import dbf, sys\n"
        "t = dbf.Table(sys.argv[1])\n"
        "t.open()\n"
        "for r in t:\n"
        "    print(len(r.notes), r.notes[:8])\n"
        "t.close()\n",
        {dbf});
    EXPECT_EQ(back.toStdString(), "6 ours 0\n309 ours 100\n609 ours 200\n");
  }
}

}  // namespace
