// Files and folders made in an office's tree: the folder's group and bits whatever the maker's
// umask, and a link another member planted at a name never followed.
#include "platform/os/treefile.h"

#include <fcntl.h>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/common/membros.h"

namespace {

using platform::os::CreateTreeFile;
using platform::os::MakeTreeFolder;
using platform::os::TAtName;

// Ids of no real user, so that a run of another test at the same moment does not meet them.
constexpr gid_t kOffice = 7670;
constexpr uid_t kMaker = 7671, kOther = 7672;

mode_t ModeOf(const QByteArray& path) {
  struct stat st {};
  ::lstat(path.constData(), &st);
  return st.st_mode & 07777;
}

gid_t GroupOf(const QByteArray& path) {
  struct stat st {};
  ::lstat(path.constData(), &st);
  return st.st_gid;
}

bool IsLink(const QByteArray& path) {
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QByteArray ContentsOf(const QByteArray& path) {
  QFile f(QFile::decodeName(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A file made under umask 022 in an office's 0770 folder is usable by the group: 0660.
TEST(TreeFile, ANewFileTakesTheFolderBitsWhateverTheUmask) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  const struct { mode_t folder, file; } cases[] = {{0770, 0660}, {0755, 0644}, {0700, 0600},
                                                   {02770, 0660}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(folder.constData(), c.folder), 0);
    for (mode_t mask : {022, 077}) {
      const mode_t old = ::umask(mask);
      const QByteArray file = folder + "/T.DBF";
      ::unlink(file.constData());
      const int fd = CreateTreeFile(QFile::decodeName(file));
      ::umask(old);
      ASSERT_GE(fd, 0);
      ::close(fd);
      EXPECT_EQ(ModeOf(file), c.file) << std::oct << c.folder << " umask " << mask;
      // And a file made some other way, given the bits afterwards.
      ::unlink(file.constData());
      const int other = ::open(file.constData(), O_RDWR | O_CREAT, 0600);
      EXPECT_TRUE(platform::os::ShareLike(other, folder.constData()));
      ::close(other);
      EXPECT_EQ(ModeOf(file), c.file) << std::oct << c.folder;
    }
  }
  ::chmod(folder.constData(), 0700);
}

TEST(TreeFile, AFileTakesTheBitsOfTheTableItReplaces) {
  QTemporaryDir dir;
  const QByteArray old = QFile::encodeName(dir.path()) + "/CGPC.DBF";
  const QByteArray fresh = QFile::encodeName(dir.path()) + "/CGPC.NEW";
  ::close(::open(old.constData(), O_RDWR | O_CREAT, 0600));
  ::chmod(old.constData(), 0640);
  ::close(::open(fresh.constData(), O_RDWR | O_CREAT, 0600));
  EXPECT_TRUE(platform::os::ShareLike(fresh.constData(), old.constData()));
  EXPECT_EQ(ModeOf(fresh), 0640u);
  EXPECT_FALSE(platform::os::ShareLike(fresh.constData(), (old + ".missing").constData()));
  // A link planted at the name: its target keeps its bits.
  const QByteArray link = QFile::encodeName(dir.path()) + "/CGPC.LNK";
  ASSERT_EQ(::symlink(old.constData(), link.constData()), 0);
  ::chmod(old.constData(), 0600);
  EXPECT_FALSE(platform::os::ShareLike(link.constData(), fresh.constData()));
  EXPECT_EQ(ModeOf(old), 0600u);
}

// One member of the office links a name the other's station is about to make to a file of the
// other's home, missing (a login script to be) or there (a private file): the station makes
// its own file in the tree, or refuses, and the home file is as it was.
TEST(TreeFile, ALinkPlantedAtTheNameIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two system users needs root";
  const membros::TEscritorio office(kOffice, kMaker, kOther);
  office.Privado(QStringLiteral("segredo"), "privado\n");
  const QByteArray tree = QFile::encodeName(office.dados);
  const QByteArray home = QFile::encodeName(office.casa);
  const struct {
    const char* target;
    TAtName atName;
  } cases[] = {{"/.bash_profile", TAtName::Refuse}, {"/.bash_profile", TAtName::Replace},
               {"/segredo", TAtName::Refuse},       {"/segredo", TAtName::Replace}};
  for (const auto& c : cases) {
    const QByteArray name = tree + "/CGMM01.DBF.lote";
    const QByteArray target = home + c.target;
    const QByteArray before = membros::Estado(QFile::decodeName(target));
    ASSERT_EQ(office.Como(kMaker, 022,
                          [&] { return ::symlink(target.constData(), name.constData()); }),
              0);
    const int code = office.Como(kOther, 022, [&] {
      const int fd = CreateTreeFile(QFile::decodeName(name), c.atName);
      if (fd < 0) return errno == EEXIST ? 10 : 11;
      const bool wrote = ::write(fd, "x", 1) == 1;
      ::close(fd);
      return wrote ? 0 : 12;
    });
    const bool replace = c.atName == TAtName::Replace;
    EXPECT_EQ(code, replace ? 0 : 10) << c.target;
    EXPECT_EQ(IsLink(name), !replace) << c.target;
    if (replace) {
      EXPECT_EQ(ModeOf(name), 0660u);
      EXPECT_EQ(GroupOf(name), kOffice);
      EXPECT_EQ(ContentsOf(name), "x");
    }
    EXPECT_EQ(membros::Estado(QFile::decodeName(target)), before) << c.target;
    ::unlink(name.constData());
  }
}

// A member with umask 077 opens a new year: the folders take the tree's group and bits, and the
// other member makes tables in them.
TEST(TreeFolder, AFolderMadeUnderUmask077IsUsedByAnotherMember) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as two system users needs root";
  const membros::TEscritorio office(kOffice, kMaker, kOther);
  const QByteArray tree = QFile::encodeName(office.dados);
  const QString year = office.dados + "/0001/2027";
  EXPECT_EQ(office.Como(kMaker, 077, [&] { return MakeTreeFolder(year) ? 0 : 1; }), 0);
  for (const QByteArray& f : {tree + "/0001", tree + "/0001/2027"}) {
    EXPECT_EQ(ModeOf(f), 02770u) << f.constData();
    EXPECT_EQ(GroupOf(f), kOffice) << f.constData();
  }
  EXPECT_EQ(office.Como(kOther, 022,
                        [&] {
                          const int fd = CreateTreeFile(year + "/CGLA01.DBF");
                          if (fd < 0) return 1;
                          ::close(fd);
                          return MakeTreeFolder(year + "/copias") ? 0 : 2;
                        }),
            0);
  EXPECT_EQ(ModeOf(QFile::encodeName(year) + "/CGLA01.DBF"), 0660u);
  EXPECT_EQ(ModeOf(QFile::encodeName(year) + "/copias"), 02770u);
}

// A link planted at a folder's name while it is being made (after the maker found it missing)
// is refused; its target gets nothing.
TEST(TreeFolder, ALinkAtAFolderBeingMadeIsRefused) {
  QTemporaryDir dir;
  QTemporaryDir elsewhere;
  const QString tree = dir.path() + "/dados";
  ASSERT_TRUE(QDir().mkpath(tree));
  // Dangling: taken for missing, so the maker makes it, and meets the link.
  const QString link = tree + "/2027";
  ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path() + "/ano").constData(),
                      QFile::encodeName(link).constData()),
            0);
  EXPECT_FALSE(MakeTreeFolder(link + "/copias"));
  EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + "/ano"));
}

TEST(TreeFile, PlainFileNames) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"CGLA01.DBF", true},  {".orbalistra-troca.novo", true}, {"a b.mdx", true},
               {"", false},           {".", false},                     {"..", false},
               {"../CGPC.DBF", false}, {"/home/u/.bashrc", false},      {"sub/CGPC.DBF", false},
               {"..\\CGPC.DBF", false}};
  for (const auto& c : cases)
    EXPECT_EQ(platform::os::PlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

}  // namespace

// A move never lands on a name something holds, a dangling link least of all: Qt's rename
// copies the data through such a link to wherever it points.
TEST(RenameInTree, ANameHeldByAnythingIsRefusedAndNothingIsWrittenThroughALink) {
  QTemporaryDir tmp;
  const QDir d(tmp.path());
  const auto escreve = [&](const QString& nome) {
    QFile f(d.filePath(nome));
    return f.open(QIODevice::WriteOnly) && f.write("novo") == 4;
  };
  ASSERT_TRUE(escreve("a"));
  ASSERT_TRUE(QFile::link(d.filePath("fora"), d.filePath("link")));
  ASSERT_TRUE(escreve("existe"));
  for (const char* alvo : {"link", "existe"}) {
    errno = 0;
    EXPECT_FALSE(platform::os::RenameInTree(d.filePath("a"), d.filePath(alvo))) << alvo;
    EXPECT_EQ(errno, EEXIST) << alvo;
  }
  EXPECT_FALSE(QFileInfo::exists(d.filePath("fora")));
  EXPECT_TRUE(QFileInfo(d.filePath("link")).isSymLink());
  EXPECT_TRUE(platform::os::RenameInTree(d.filePath("a"), d.filePath("b")));
  EXPECT_FALSE(QFileInfo::exists(d.filePath("a")));
  QFile b(d.filePath("b"));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  EXPECT_EQ(b.readAll(), "novo");
}
