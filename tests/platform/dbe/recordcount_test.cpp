// A table a power cut left with records never written among those it holds (a later append
// kept, an earlier one lost), a count that is not its records' or a torn tail: mended to what
// a dBASE reader reads whole, each mend read back by dbfread.
#include "platform/dbe/recordcount.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <functional>

#include "tests/platform/dbe/saldostable.h"

namespace dbe {
namespace {

constexpr int kRegistros = 5;

class RecordCount : public TSaldosTest {
 protected:
  void SetUp() override {
    Create(true);  // level 4: a level dbfread reads
    TTable t;
    Open(t);
    for (int i = 1; i <= kRegistros; ++i) Add(t, Code(i), i);
    t.Close();
    original_ = Bytes();
    header_ = uint8_t(original_[8]) | uint8_t(original_[9]) << 8;
    length_ = uint8_t(original_[10]) | uint8_t(original_[11]) << 8;
  }
  QString Path() const { return dir.filePath("SALDOS.DBF"); }
  QByteArray Bytes() const {
    QFile f(Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QByteArray& b) const {
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(b), b.size());
  }
  // Record n (from 1) of b made what a lost append leaves: zeros after flag.
  void Unwritten(QByteArray& b, int n, char flag = '\0') const {
    const int at = header_ + (n - 1) * length_;
    b.replace(at, length_, QByteArray(length_, '\0'));
    b[at] = flag;
  }
  void Count(QByteArray& b, uint32_t n) const {
    for (int i = 0; i < 4; ++i) b[4 + i] = char(n >> (8 * i));
  }

  QByteArray original_;
  int header_ = 0, length_ = 0;
};

// What dbfread reads of the file: the live records' codes, then "deleted <n>".
QString ReadByPeer(const QString& path) {
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys, dbfread\n"
           "t = dbfread.DBF(sys.argv[1], load=True)\n"
           "print(' '.join(r['CODIGO'] for r in t.records), 'deleted', len(t.deleted))\n",
           path});
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    return QString::fromUtf8(p.readAllStandardError());
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_F(RecordCount, RecordsNeverWrittenAreMendedToWhatADbaseReaderReadsWhole) {
  struct TCaso {
    const char* nome;
    std::function<void(QByteArray&)> dano;
    int deleted;
    bool count;
    const char* peer;
  };
  const TCaso casos[] = {
      {"whole", [](QByteArray&) {}, 0, false,
       "C00001 C00002 C00003 C00004 C00005 deleted 0"},
      {"a record never written in the middle", [&](QByteArray& b) { Unwritten(b, 3); }, 1, false,
       "C00001 C00002 C00004 C00005 deleted 1"},
      {"two records never written, the first one among them",
       [&](QByteArray& b) {
         Unwritten(b, 1);
         Unwritten(b, 2);
       },
       2, false, "C00003 C00004 C00005 deleted 2"},
      {"a hole holding the end mark written before it",
       [&](QByteArray& b) { Unwritten(b, 4, '\x1A'); }, 1, false,
       "C00001 C00002 C00003 C00005 deleted 1"},
      {"never written at the end, counted", [&](QByteArray& b) { Unwritten(b, 5); }, 0, true,
       "C00001 C00002 C00003 C00004 deleted 0"},
      {"a hole and a torn record after the last",
       [&](QByteArray& b) {
         Unwritten(b, 2);
         b.chop(1);  // the end mark
         b.append(original_.mid(header_, length_ / 2));
       },
       1, true, "C00001 C00003 C00004 C00005 deleted 1"},
      {"a count behind its records, a hole", [&](QByteArray& b) {
         Count(b, 3);
         Unwritten(b, 3);
       },
       1, true, "C00001 C00002 C00004 C00005 deleted 1"},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    QByteArray b = original_;
    c.dano(b);
    ASSERT_NO_FATAL_FAILURE(Write(b));
    const int fd = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const TRecordMend mend = MendRecordCount(fd, Path());
    ::close(fd);
    EXPECT_EQ(mend.deleted, c.deleted);
    EXPECT_EQ(mend.count, c.count);
    const QByteArray mended = Bytes();
    const uint32_t counted = uint8_t(mended[4]) | uint8_t(mended[5]) << 8 |
                             uint8_t(mended[6]) << 16 | uint32_t(uint8_t(mended[7])) << 24;
    EXPECT_EQ(qsizetype(header_) + qsizetype(counted) * length_ + 1, mended.size());
    EXPECT_EQ(mended.back(), '\x1A');
    for (uint32_t r = 0; r < counted; ++r) {
      const char flag = mended[header_ + qsizetype(r) * length_];
      EXPECT_TRUE(flag == ' ' || flag == '*') << "record " << r + 1;
      if (flag == '*') {  // a deleted record of blanks: no field holds what it never had
        EXPECT_EQ(mended.mid(header_ + qsizetype(r) * length_ + 1, length_ - 1),
                  QByteArray(length_ - 1, ' '));
      }
    }
    EXPECT_EQ(ReadByPeer(Path()).toStdString(), c.peer);
    // A second mend finds nothing left.
    const int again = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CLOEXEC);
    EXPECT_FALSE(MendRecordCount(again, Path()).Changed());
    ::close(again);
  }
}

// A file extended far past its records by a hole (ftruncate) holds no rows there: the header's
// count, and the records written past it (a batch raises the count only at its end), are what
// an open sees; the next append takes the place after them, and the repair cuts the hole off.
TEST_F(RecordCount, AHoleAfterTheRecordsIsNoRows) {
  constexpr off_t kBuraco = off_t(8) << 30;
  struct TCaso {
    const char* nome;
    uint32_t contagem;  // the header's count
    int linhas;
    const char* peer;  // after one more append
  };
  const TCaso casos[] = {
      {"the count the records'", kRegistros, kRegistros,
       "C00001 C00002 C00003 C00004 C00005 C00099 deleted 0"},
      {"records written past the count", 3, kRegistros,
       "C00001 C00002 C00003 C00004 C00005 C00099 deleted 0"},
  };
  QFile mdx(dir.filePath("SALDOS.MDX"));
  ASSERT_TRUE(mdx.open(QIODevice::ReadOnly));
  const QByteArray indice = mdx.readAll();
  mdx.close();
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    QByteArray b = original_;
    Count(b, c.contagem);
    ASSERT_NO_FATAL_FAILURE(Write(b));
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(mdx.write(indice), indice.size());
    mdx.close();
    {
      const int fd = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, off_t(b.size()) + kBuraco), 0);
      ::close(fd);
    }
    {
      TTable t;
      Open(t);
      EXPECT_EQ(t.RecordCount(), c.linhas);
      QStringList codigos;
      t.SetIndexName({});
      for (t.First(); !t.Eof(); t.Next()) codigos << t.FieldByName("CODIGO")->AsString();
      EXPECT_EQ(codigos.size(), c.linhas);
      t.Last();
      EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "C00005");
      Add(t, "C00099", 99);
      EXPECT_EQ(t.RecordCount(), c.linhas + 1);
      t.Close();
    }
    // A dBASE reader trusts the header's count.
    EXPECT_EQ(ReadByPeer(Path()).toStdString(), c.peer);
    const int fd = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(MendRecordCount(fd, Path()).count);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ::close(fd);
    EXPECT_EQ(st.st_size, header_ + (kRegistros + 1) * length_ + 1);
    EXPECT_EQ(ReadByPeer(Path()).toStdString(), c.peer);
  }
}

}  // namespace
}  // namespace dbe
