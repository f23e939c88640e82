// Every name of the tree reached beneath its root: a link at a name, or on the way to it, is
// refused by every act (with openat2 and with the component walk of older kernels); a removal
// never enters a link; the root itself may be a link.
#include "platform/os/treepath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <map>

namespace {

using namespace platform::os;

QByteArray N(const QString& s) { return QFile::encodeName(s); }

bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::lstat(N(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A tree (general folder, data folder, a company and its year) and a folder outside it that
// holds a file and a folder of someone else's.
class TreePathTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetTreeWalkForTest(GetParam());
    geral = tmp.path() + "/ORBALISTRA";
    dados = geral + "/CONTABIL";
    ano = dados + "/0001/2025";
    fora = tmp.path() + "/casa";
    ASSERT_TRUE(QDir().mkpath(ano));
    ASSERT_TRUE(QDir().mkpath(fora + "/pasta"));
    ASSERT_TRUE(Write(fora + "/.bashrc", "original\n"));
    ASSERT_TRUE(Write(fora + "/pasta/dele.txt", "dele\n"));
    ASSERT_TRUE(Write(ano + "/CGLA01.DBF", "tabela"));
    roots = std::make_unique<TTreeRootsForTest>(dados, geral);
  }
  void TearDown() override {
    roots.reset();
    SetTreeWalkForTest(false);
  }
  // Everything outside the tree: names, contents and modes.
  std::map<QString, QByteArray> Outside() const {
    std::map<QString, QByteArray> r;
    for (const QString& n : {QStringLiteral("/.bashrc"), QStringLiteral("/pasta"),
                             QStringLiteral("/pasta/dele.txt")})
      r[n] = Read(fora + n) + QByteArray::number(ModeOf(fora + n), 8);
    r["names"] = QDir(fora).entryList(QDir::AllEntries | QDir::Hidden).join(u',').toUtf8() +
                 QDir(fora + "/pasta").entryList(QDir::AllEntries | QDir::Hidden).join(u',').toUtf8();
    return r;
  }
  void Link(const QString& target, const QString& at) {
    ASSERT_EQ(::symlink(N(target).constData(), N(at).constData()), 0) << at.toStdString();
  }

  QTemporaryDir tmp;
  QString geral, dados, ano, fora;
  std::unique_ptr<TTreeRootsForTest> roots;
};

// Every act on a name at which, or on the way to which, a link to the outside was planted.
TEST_P(TreePathTest, ALinkAtANameOrOnTheWayIsNeverFollowed) {
  const std::map<QString, QByteArray> before = Outside();
  struct TAct {
    const char* what;
    bool onTheName;
    std::function<bool(const QString&)> act;
  };
  const TAct acts[] = {
      {"open", false, [](const QString& p) {
         const int fd = OpenInTree(p, O_RDWR);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
       }},
      {"create", false, [](const QString& p) {
         const int fd = CreateTreeFile(p, TAtName::Refuse);
         if (fd >= 0) ::close(fd);
         return fd >= 0;
       }},
      {"move in", true, [&](const QString& p) { return MoveInTree(ano + "/CGLA01.DBF", p); }},
      {"move out", true, [&](const QString& p) { return MoveInTree(p, ano + "/X.DBF"); }},
      {"link", true, [&](const QString& p) { return LinkInTree(p, ano + "/Y.DBF"); }},
      {"folder", false, [](const QString& p) { return MakeTreeFolder(p + "/sub"); }},
      {"names", false, [](const QString& p) { return !NamesInTree(p).isEmpty(); }},
      {"entries", false, [](const QString& p) { return !EntriesInTree(p).empty(); }},
      {"read", false, [](const QString& p) {
         QByteArray b;
         return ReadInTree(p, b) || !b.isEmpty();
       }},
      {"walk", false, [](const QString& p) {
         bool told = false;
         return WalkInTree(p, [&](const QString&, const struct stat&) { told = true; }) || told;
       }},
  };
  // A link at the name (to a file, to a folder), and a folder on the way swapped for a link.
  const struct {
    const char* where;
    QString link, target, name;
  } plants[] = {
      {"file at name", ano + "/CGLA02.DBF", fora + "/.bashrc", ano + "/CGLA02.DBF"},
      {"folder at name", ano + "/copias", fora + "/pasta", ano + "/copias"},
      {"year on the way", dados + "/0001/2026", fora + "/pasta", dados + "/0001/2026/dele.txt"},
      {"company on the way", dados + "/0002", fora, dados + "/0002/pasta/dele.txt"},
      {"general's child", geral + "/CTUS.DBF", fora + "/.bashrc", geral + "/CTUS.DBF"},
  };
  for (const auto& p : plants) {
    for (const TAct& a : acts) {
      // Each act meets the tree as planted.
      if (!QFileInfo::exists(ano + "/CGLA01.DBF")) {
        ASSERT_TRUE(Write(ano + "/CGLA01.DBF", "t"));
      }
      for (const char* n : {"/X.DBF", "/Y.DBF"}) ::unlink(N(ano + n).constData());
      ::unlink(N(p.link).constData());
      Link(p.target, p.link);
      const bool done = a.act(p.name);
      // A rename or a hard link acts on the link itself, never on what it leads to; every
      // other act is refused.
      if (!a.onTheName || p.link != p.name) {
        EXPECT_FALSE(done) << a.what << " at " << p.where;
      }
      EXPECT_EQ(Outside(), before) << a.what << " at " << p.where;
    }
    ::unlink(N(p.link).constData());
  }
}

// A removal empties and removes folders on their descriptors: a link inside, or at the name
// itself, goes as a link; what it leads to stays whole.
TEST_P(TreePathTest, ARemovalNeverEntersALink) {
  const std::map<QString, QByteArray> before = Outside();
  const QString preparo = geral + "/_RESTAURA_x_1";
  ASSERT_TRUE(QDir().mkpath(preparo + "/novos/0001"));
  ASSERT_TRUE(Write(preparo + "/novos/0001/CGPC.DBF", "x"));
  Link(fora + "/pasta", preparo + "/novos/pasta");
  Link(fora + "/.bashrc", preparo + "/novos/0001/CGSC.DBF");
  EXPECT_TRUE(RemoveInTree(preparo));
  EXPECT_FALSE(QFileInfo::exists(preparo));
  // At the name itself.
  Link(fora + "/pasta", preparo);
  EXPECT_TRUE(RemoveInTree(preparo));
  EXPECT_FALSE(QFileInfo(preparo).isSymLink());
  EXPECT_EQ(Outside(), before);
}

// A walk tells a link as a link and never enters it; a read takes regular files only, within
// its bound.
TEST_P(TreePathTest, AWalkTellsALinkAndNeverEntersIt) {
  ASSERT_TRUE(QDir().mkpath(ano + "/sub/fundo"));
  ASSERT_TRUE(Write(ano + "/sub/fundo/a.txt", "abc"));
  Link(fora + "/pasta", ano + "/sub/pasta");
  Link(fora + "/.bashrc", ano + "/sub/b.txt");
  std::map<QString, QString> told;
  EXPECT_TRUE(WalkInTree(dados, [&](const QString& below, const struct stat& st) {
    told[below] = S_ISLNK(st.st_mode) ? "link" : S_ISDIR(st.st_mode) ? "folder" : "file";
  }));
  const std::map<QString, QString> expected = {
      {"0001", "folder"},          {"0001/2025", "folder"},
      {"0001/2025/CGLA01.DBF", "file"}, {"0001/2025/sub", "folder"},
      {"0001/2025/sub/fundo", "folder"}, {"0001/2025/sub/fundo/a.txt", "file"},
      {"0001/2025/sub/pasta", "link"},   {"0001/2025/sub/b.txt", "link"}};
  EXPECT_EQ(told, expected);
  QByteArray b;
  EXPECT_TRUE(ReadInTree(ano + "/sub/fundo/a.txt", b));
  EXPECT_EQ(b, "abc");
  EXPECT_FALSE(ReadInTree(ano + "/sub/fundo/a.txt", b, 2));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_FALSE(ReadInTree(ano + "/sub/fundo", b));
  EXPECT_TRUE(b.isEmpty());
  ASSERT_EQ(::mkfifo(N(ano + "/fila").constData(), 0600), 0);
  EXPECT_FALSE(ReadInTree(ano + "/fila", b));  // never waits on a fifo
}

// A copy (a table kept for an undo, put back after a failed run) reads no file through a link
// and writes none through one: a link at either name, or on the way, is refused.
TEST_P(TreePathTest, ACopyNeitherReadsNorWritesThroughALink) {
  const std::map<QString, QByteArray> before = Outside();
  EXPECT_TRUE(CopyInTree(ano + "/CGLA01.DBF", ano + "/copia"));
  EXPECT_EQ(Read(ano + "/copia"), "tabela");
  EXPECT_FALSE(CopyInTree(ano + "/CGLA01.DBF", ano + "/copia"));  // a name held
  EXPECT_EQ(errno, EEXIST);
  Link(fora + "/.bashrc", ano + "/CGLA02.DBF");
  EXPECT_FALSE(CopyInTree(ano + "/CGLA02.DBF", ano + "/lida"));
  EXPECT_FALSE(QFileInfo::exists(ano + "/lida"));
  Link(fora + "/.bashrc", ano + "/CGLA03.DBF");
  EXPECT_FALSE(CopyInTree(ano + "/CGLA01.DBF", ano + "/CGLA03.DBF"));
  Link(fora + "/pasta", dados + "/0002");
  EXPECT_FALSE(CopyInTree(ano + "/CGLA01.DBF", dados + "/0002/CGLA01.DBF"));
  EXPECT_FALSE(CopyInTree(dados + "/0002/dele.txt", ano + "/dele.txt"));
  EXPECT_FALSE(QFileInfo::exists(ano + "/dele.txt"));
  EXPECT_EQ(Outside(), before);
}

// A whole file put in place (a register, an interchange file): a link at its name, at the name
// it is first written under, or on the way to it, never carries a byte outside the tree.
TEST_P(TreePathTest, AReplacementNeverWritesThroughALink) {
  const std::map<QString, QByteArray> before = Outside();
  const QString tabela = ano + "/CGLA01.DBF";
  EXPECT_TRUE(ReplaceInTree(tabela, "nova"));
  EXPECT_EQ(Read(tabela), "nova");
  const QString temp = QStringLiteral("%1/~CGLA02.DBF.%2.novo").arg(ano).arg(::getpid());
  const struct {
    const char* where;
    QString link, target, name;
    bool done;  // the link at the name itself is replaced by the file
  } plants[] = {
      {"file at name", ano + "/CGLA02.DBF", fora + "/.bashrc", ano + "/CGLA02.DBF", true},
      {"folder at name", ano + "/CGLA02.DBF", fora + "/pasta", ano + "/CGLA02.DBF", true},
      {"file at its first name", temp, fora + "/.bashrc", ano + "/CGLA02.DBF", true},
      {"folder on the way", dados + "/0002", fora + "/pasta", dados + "/0002/dele.txt", false},
  };
  for (const auto& p : plants) {
    ::unlink(N(ano + "/CGLA02.DBF").constData());
    Link(p.target, p.link);
    EXPECT_EQ(ReplaceInTree(p.name, "escrito"), p.done) << p.where;
    if (p.done) {
      EXPECT_EQ(Read(p.name), "escrito") << p.where;
      EXPECT_FALSE(QFileInfo(p.name).isSymLink()) << p.where;
    }
    EXPECT_FALSE(QFileInfo(temp).isSymLink() || QFileInfo::exists(temp)) << p.where;
    EXPECT_EQ(Outside(), before) << p.where;
    ::unlink(N(p.link).constData());
  }
  // A folder at the name: refused, nothing left behind.
  ASSERT_TRUE(QDir().mkpath(ano + "/pasta"));
  EXPECT_FALSE(ReplaceInTree(ano + "/pasta", "x"));
  EXPECT_TRUE(QFileInfo(ano + "/pasta").isDir());
  EXPECT_EQ(NamesInTree(ano).filter(".novo"), QStringList());
}

// The data folder reached through a link (as the README allows): its tables open and are made.
TEST_P(TreePathTest, TheRootItselfMayBeALink) {
  const QString atalho = tmp.path() + "/Dados";
  Link(dados, atalho);
  const TTreeRootsForTest viaLink(atalho, tmp.path());
  const int fd = OpenInTree(atalho + "/0001/2025/CGLA01.DBF", O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  const int made = CreateTreeFile(atalho + "/0001/2025/CGLA02.DBF");
  EXPECT_GE(made, 0);
  if (made >= 0) ::close(made);
  EXPECT_TRUE(QFileInfo::exists(ano + "/CGLA02.DBF"));
  // The canonical spelling of the same root is beneath it too.
  EXPECT_TRUE(InTree(ano + "/CGLA02.DBF"));
}

// A path beneath no root: its folder as it is reached, only its last name never followed.
TEST_P(TreePathTest, OutsideTheRootsOnlyTheLastNameIsChecked) {
  const TTreeRootsForTest none{QString(), QString()};
  Link(fora + "/pasta", ano + "/copias");
  const int fd = OpenInTree(ano + "/copias/dele.txt", O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
  Link(fora + "/.bashrc", ano + "/CGLA02.DBF");
  errno = 0;
  EXPECT_LT(OpenInTree(ano + "/CGLA02.DBF", O_RDWR), 0);
  EXPECT_EQ(errno, ELOOP);
  // A file the user named: read through the user's own link there, never written through it.
  const int lido = OpenNamedFile(ano + "/CGLA02.DBF", O_RDONLY);
  EXPECT_GE(lido, 0);
  if (lido >= 0) ::close(lido);
  EXPECT_LT(OpenNamedFile(ano + "/CGLA02.DBF", O_WRONLY), 0);
}

// The roots are held for the run: a data folder removed, renamed away or replaced by another
// member (a folder or a link put at its name) is never opened again by its name; every name
// beneath it is refused, and nothing is made in what now stands there.
TEST_P(TreePathTest, ARootRemovedOrReplacedIsNeverOpenedAgain) {
  const struct {
    const char* caso;
    std::function<void(const QString& dados, const QString& fora)> troca;
  } casos[] = {
      {"removed and made again",
       [](const QString& d, const QString&) {
         ASSERT_TRUE(QDir(d).removeRecursively());
         ASSERT_TRUE(QDir().mkpath(d + "/0001/2025"));
       }},
      {"renamed away, a folder at its name",
       [](const QString& d, const QString&) {
         ASSERT_TRUE(QDir().rename(d, d + ".velha"));
         ASSERT_TRUE(QDir().mkpath(d + "/0001/2025"));
       }},
      {"renamed away, a link at its name",
       [](const QString& d, const QString& f) {
         ASSERT_TRUE(QDir().rename(d, d + ".velha"));
         ASSERT_TRUE(QDir().mkpath(f + "/pasta/0001/2025"));
         ASSERT_EQ(::symlink(N(f + "/pasta").constData(), N(d).constData()), 0);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QTemporaryDir local;
    const QString g = local.path() + "/ORBALISTRA", d = g + "/CONTABIL";
    ASSERT_TRUE(QDir().mkpath(d + "/0001/2025"));
    ASSERT_TRUE(QDir().mkpath(fora));
    const TTreeRootsForTest held(d, g);
    ASSERT_TRUE(TTreeFolder(d + "/0001/2025").Valid());
    c.troca(d, fora);
    const auto antes = QDir(d + "/0001/2025").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    errno = 0;
    EXPECT_LT(CreateTreeFile(d + "/0001/2025/CGLA01.DBF"), 0);
    EXPECT_EQ(errno, ESTALE);
    EXPECT_FALSE(MakeTreeFolder(d + "/0002"));
    EXPECT_EQ(QDir(d + "/0001/2025").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
    EXPECT_FALSE(QFileInfo::exists(d + "/0002"));
    EXPECT_EQ(ChangedTreeRoot(d + "/0001/2025/CGLA01.DBF"), d);
    // The general folder above it is still the one held.
    EXPECT_TRUE(TTreeFolder(g).Valid());
    EXPECT_TRUE(ChangedTreeRoot(g + "/GERAL.STR").isEmpty());
  }
  EXPECT_EQ(QDir(fora + "/pasta/0001/2025").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList());
}

// The station's configured data folder may be a link: the folder reached is held, and the
// general folder is the one above it, taken from its descriptor.
TEST_P(TreePathTest, RootsFromTheConfiguredFolderHoldTheFolderReachedAndTheOneAboveIt) {
  const TTreeRootsForTest restore{QString(), QString()};
  const QString atalho = tmp.path() + "/Dados";
  Link(dados, atalho);
  ASSERT_TRUE(SetTreeRootsFrom(atalho));
  EXPECT_EQ(TreeDataRoot(), QFileInfo(dados).canonicalFilePath());
  EXPECT_EQ(TreeGeneralRoot(), QFileInfo(geral).canonicalFilePath());
  // The configured spelling leads beneath the same folder.
  EXPECT_TRUE(InTree(atalho + "/0001/2025/CGLA01.DBF"));
  struct stat held {}, real {};
  ASSERT_TRUE(TreeDataRootStat(held));
  ASSERT_EQ(::stat(N(dados).constData(), &real), 0);
  EXPECT_EQ(held.st_ino, real.st_ino);
  EXPECT_FALSE(SetTreeRootsFrom(tmp.path() + "/nenhuma"));
  EXPECT_FALSE(TreeRootsSet());
}

// Before the roots exist only the station's own folder is reached: no name of the tree by a
// plain path.
TEST_P(TreePathTest, BeforeTheRootsOnlyTheStationsFolderIsReached) {
  const TTreeRootsForTest none{QString(), QString()};
  const QString estacao = tmp.path() + "/estacao";
  ASSERT_TRUE(QDir().mkpath(estacao));
  RequireTreeRoots(estacao);
  errno = 0;
  EXPECT_FALSE(TTreeFolder(ano).Valid());
  EXPECT_LT(CreateTreeFile(dados + "/.orbalistra-uso"), 0);
  EXPECT_EQ(errno, EPERM);
  EXPECT_FALSE(QFileInfo::exists(dados + "/.orbalistra-uso"));
  const int log = CreateTreeFile(estacao + "/inicio.log");
  EXPECT_GE(log, 0);
  if (log >= 0) ::close(log);
  {
    const TTreeRootsForTest held(dados, geral);
    EXPECT_TRUE(TTreeFolder(ano).Valid());
  }
  RequireTreeRoots(QString());
  EXPECT_TRUE(TTreeFolder(ano).Valid());
}

// With no root set, every act of the module on a name of the tree is refused (EPERM), and
// nothing of the tree changes: a root given later is the only way in.
TEST_P(TreePathTest, WithNoRootEveryActOnTheTreeIsRefused) {
  const TTreeRootsForTest none{QString(), QString()};
  const QString estacao = tmp.path() + "/estacao";
  ASSERT_TRUE(QDir().mkpath(estacao));
  RequireTreeRoots(estacao);
  const QString tabela = ano + "/CGLA01.DBF";
  ASSERT_TRUE(Write(geral + "/GECE.DBF", "geral"));
  const auto listagem = [&] {
    QStringList r;
    for (const QString& p : {geral, dados, dados + "/0001", ano})
      r << p + ':' + QDir(p).entryList(QDir::AllEntries | QDir::Hidden).join(u',');
    return r << QString::fromUtf8(Read(tabela)) << QString::fromUtf8(Read(geral + "/GECE.DBF"));
  };
  const QStringList antes = listagem();
  QByteArray lido;
  struct stat st {};
  // An opened descriptor counts as done.
  const auto aberto = [](int f) {
    if (f >= 0) ::close(f);
    return f >= 0;
  };
  const struct {
    const char* ato;
    std::function<bool()> tenta;  // true when the act was done
  } casos[] = {
      {"open", [&] { return aberto(OpenInTree(tabela, O_RDONLY)); }},
      {"open a named file", [&] { return aberto(OpenNamedFile(tabela, O_RDONLY)); }},
      {"create", [&] { return aberto(CreateTreeFile(ano + "/NOVO.DBF")); }},
      {"status", [&] { return StatInTree(tabela, st); }},
      {"exists", [&] { return ExistsInTree(tabela); }},
      {"read", [&] { return ReadInTree(geral + "/GECE.DBF", lido); }},
      {"names", [&] { return !NamesInTree(ano).isEmpty(); }},
      {"entries", [&] { return !EntriesInTree(ano).empty(); }},
      {"walk", [&] { return WalkInTree(dados, [](const QString&, const struct stat&) {}); }},
      {"folder", [&] { return TTreeFolder(ano).Valid(); }},
      {"make a folder", [&] { return MakeTreeFolder(dados + "/0002"); }},
      {"unlink", [&] { return UnlinkInTree(tabela); }},
      {"remove", [&] { return RemoveInTree(dados + "/0001"); }},
      {"move", [&] { return MoveInTree(tabela, ano + "/CGLA02.DBF"); }},
      {"rename", [&] { return RenameInTree(tabela, ano + "/CGLA03.DBF"); }},
      {"link", [&] { return LinkInTree(tabela, ano + "/CGLA04.DBF"); }},
      {"copy", [&] { return CopyInTree(tabela, ano + "/CGLA05.DBF"); }},
      {"replace", [&] { return ReplaceInTree(geral + "/GECE.DBF", "trocado"); }},
  };
  for (const auto& c : casos) {
    errno = 0;
    EXPECT_FALSE(c.tenta()) << c.ato;
    EXPECT_EQ(errno, EPERM) << c.ato;
  }
  EXPECT_EQ(listagem(), antes);
  RequireTreeRoots(QString());
}

// In the tree a file the user named is reached as every other name of it.
TEST_P(TreePathTest, ANamedFileInTheTreeIsNeverReadThroughALink) {
  Link(fora + "/.bashrc", ano + "/CGLA02.DBF");
  Link(fora + "/pasta", ano + "/copias");
  for (const QString& p : {ano + "/CGLA02.DBF", ano + "/copias/dele.txt"}) {
    errno = 0;
    EXPECT_LT(OpenNamedFile(p, O_RDONLY), 0) << p.toStdString();
    EXPECT_EQ(errno, ELOOP) << p.toStdString();
  }
  const int fd = OpenNamedFile(ano + "/CGLA01.DBF", O_RDONLY);
  EXPECT_GE(fd, 0);
  if (fd >= 0) ::close(fd);
}

// The recorder is told every name acted on.
TEST_P(TreePathTest, TheRecorderHearsEveryName) {
  QStringList heard;
  SetTreeRecorder([&](TTreeAct, const QString& p) { heard << p; });
  const int fd = CreateTreeFile(ano + "/CGLA03.DBF");
  if (fd >= 0) ::close(fd);
  MoveInTree(ano + "/CGLA03.DBF", ano + "/CGLA04.DBF");
  UnlinkInTree(ano + "/CGLA04.DBF");
  SetTreeRecorder({});
  for (const char* n : {"/CGLA03.DBF", "/CGLA04.DBF"}) EXPECT_TRUE(heard.contains(ano + n)) << n;
  EXPECT_TRUE(heard.contains(ano));
}

INSTANTIATE_TEST_SUITE_P(Resolving, TreePathTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Walk" : "Openat2"; });

// A backup saved into a folder every user may write (1777) by a member with umask 077: the
// archive takes no "other" bits (it would be readable and rewritable by anyone), while in the
// office's group folder it takes the group's bits as before.
TEST(TreeFileBits, AFolderOthersMayWritePassesOnNoOtherBits) {
  QTemporaryDir tmp;
  const QString pasta = tmp.path() + "/copias";
  ASSERT_TRUE(QDir().mkpath(pasta));
  const struct {
    mode_t folder, file, sub;
  } cases[] = {{01777, 0660, 0770}, {0777, 0660, 0770}, {01770, 0660, 0770},
               {0770, 0660, 0770},  {02770, 0660, 02770}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(N(pasta).constData(), c.folder), 0);
    const mode_t old = ::umask(077);
    const int fd = CreateTreeFile(pasta + "/CTBGER010125.ZIP", TAtName::Replace);
    const bool sub = MakeTreeFolder(pasta + "/sub");
    ::umask(old);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_TRUE(sub);
    EXPECT_EQ(ModeOf(pasta + "/CTBGER010125.ZIP"), c.file) << std::oct << c.folder;
    EXPECT_EQ(ModeOf(pasta + "/sub"), c.sub) << std::oct << c.folder;
    ::rmdir(N(pasta + "/sub").constData());
  }
  ::chmod(N(pasta).constData(), 0700);
}

}  // namespace
