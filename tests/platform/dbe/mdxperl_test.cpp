// Our MDX files walked by an independent reader: Perl's XBase::Index (Debian
// libdbd-xbase-perl), whose MDX support reads the tag table, the tag headers and the nodes.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <random>

#include "platform/dbe/mdxfile.h"
#include "tests/platform/dbe/mdxtesthelpers.h"

namespace dbe {
namespace {

using test::CharKey;
using test::U;

const char* const kPerl = "/usr/bin/perl";

// Prints "tag<TAB>hex key<TAB>record" for every key of every tag, in the reader's order.
const char* const kWalk = R"(
use XBase::Index;
my $file = shift;
for my $tag (@ARGV) {
  my $ix = XBase::Index->new($file, 'tag' => $tag) or die XBase::Index->errstr;
  $ix->prepare_select;
  while (my ($key, $rec) = $ix->fetch) { print "$tag\t", unpack('H*', $key), "\t$rec\n"; }
}
)";

const char* const kSeek = R"(
use XBase::Index;
my ($file, $tag, $key) = @ARGV;
my $ix = XBase::Index->new($file, 'tag' => $tag) or die XBase::Index->errstr;
$ix->prepare_select_eq($key);
my ($k, $rec) = $ix->fetch;
print "$k\t$rec\n";
)";

bool PerlHasXBase() {
  if (!QFile::exists(kPerl)) return false;
  return QProcess::execute(kPerl, {"-MXBase::Index", "-e", "1"}) == 0;
}

QString RunPerl(const QStringList& args) {
  QProcess p;
  p.start(kPerl, args);
  p.waitForFinished(60000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromLatin1(p.readAllStandardOutput());
}

TEST(MdxPerlPeer, XBaseIndexWalksOurTags) {
  if (!PerlHasXBase()) GTEST_SKIP() << "libdbd-xbase-perl not installed";
  QTemporaryDir dir;
  const QString path = dir.filePath("CGLA03.MDX");
  auto f = test::OpenMdx(path, true);
  ASSERT_TRUE(f->Lock());
  f->BeginUpdate();
  TMdxTag* tags[] = {&f->AddTag(test::TagDef("CGLAB", 'C', 24, "HIST")),
                     &f->AddTag(test::TagDef("CGLAA", 'N', 24, "LANC")),
                     &f->AddTag(test::TagDef("CGLAD", 'D', 24, "DATA"))};
  std::mt19937 rng(3);
  std::vector<uint32_t> live;
  for (uint32_t rec = 1; rec <= 5000; ++rec) {
    const std::string ck = CharKey("HIST " + std::to_string(rng() % 100000), 24);
    const std::string nk = test::NumKey(double(int(rng() % 200000) - 100000) / 100);
    uint8_t db[8];
    EncodeDateKey(39000 + rng() % 3000, false, db);
    const std::string dk(reinterpret_cast<char*>(db), 8);
    tags[0]->Insert(U(ck), rec);
    tags[1]->Insert(U(nk), rec);
    tags[2]->Insert(U(dk), rec);
  }
  // Deletions make merges and removed pages that the reader must not see.
  for (int i = 0; i < 2000; ++i) {
    for (TMdxTag* t : tags) {
      if (t->First()) {
        for (int s = int(rng() % 50); s > 0 && t->Next();) --s;
        const std::string k = t->CurrentKey();
        t->Remove(U(k), t->CurrentRec());
      }
    }
  }
  f->EndUpdate();
  f->Unlock();

  QString expected;
  for (TMdxTag* t : tags) {
    for (bool ok = t->First(); ok; ok = t->Next())
      expected += QString::fromStdString(t->Name()) + "\t" +
                  QString::fromLatin1(QByteArray::fromStdString(t->CurrentKey()).toHex()) + "\t" +
                  QString::number(t->CurrentRec()) + "\n";
  }
  f.reset();
  const QString walked = RunPerl({"-e", kWalk, path, "CGLAB", "CGLAA", "CGLAD"});
  EXPECT_EQ(walked.count('\n'), 3 * 3000);
  EXPECT_EQ(walked, expected);

  // Its exact search on a character tag lands on our first equal key.
  auto g = test::OpenMdx(path, false);
  TMdxTag* b = g->FindTag("CGLAB");
  ASSERT_TRUE(b->First());
  for (int i = 0; i < 1234; ++i) b->Next();
  const std::string key = b->CurrentKey();
  ASSERT_TRUE(b->SeekGE(U(key), 24));
  const QString found = RunPerl({"-e", kSeek, path, "CGLAB", QString::fromLatin1(key.c_str())});
  EXPECT_EQ(found,
            QString::fromLatin1(key.c_str()) + "\t" + QString::number(b->CurrentRec()) + "\n");
}

}  // namespace
}  // namespace dbe
