// A file written through QSaveFile (or the tree's save file) on a disk that fills: the target keeps what it held and the
// failure is told, where a plain commit would put a cut file in its place and say it did.
#include "platform/os/savefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

namespace {

template <typename TSave>
void CutShortLeavesTheTargetAsItWas() {
  QTemporaryDir dir;
  const QString alvo = dir.filePath("saida.txt");
  {
    QFile antigo(alvo);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antes\n");
  }
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit livre{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &livre), 0);
  const QByteArray novo(6000, 'x');  // held in the file's buffer until the flush
  TSave f(alvo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const rlimit cheio{4096, livre.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cheio), 0);
  const qint64 aceitos = f.write(novo);
  QString porque;
  const bool gravado = platform::os::CommitWhole(f, &porque);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &livre), 0);
  EXPECT_EQ(aceitos, novo.size());  // the write alone does not tell
  EXPECT_FALSE(gravado);
  EXPECT_FALSE(porque.isEmpty());
  QFile lido(alvo);
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  EXPECT_EQ(lido.readAll(), QByteArray("antes\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saida.txt"});

  TSave inteiro(alvo);
  ASSERT_TRUE(inteiro.open(QIODevice::WriteOnly));
  inteiro.write(novo);
  EXPECT_TRUE(platform::os::CommitWhole(inteiro));
  ASSERT_TRUE(lido.seek(0));
  lido.close();
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  EXPECT_EQ(lido.readAll(), novo);
}

TEST(CommitWhole, AFileTheDiskCutShortLeavesTheTargetAsItWas) {
  CutShortLeavesTheTargetAsItWas<QSaveFile>();
  CutShortLeavesTheTargetAsItWas<platform::os::TTreeSaveFile>();
}

QByteArray Contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A tree whose folder "saida" another member replaced by a link to a folder outside, where a
// file of someone else's lies.
class TreeSaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(dados + "/real") && QDir().mkpath(fora));
    ASSERT_TRUE(QFile::link(fora, dados + "/saida"));
    QFile f(fora + "/alvo.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("dele\n") == 5);
    roots = std::make_unique<platform::os::TTreeRootsForTest>(dados, QString());
  }
  QStringList Names(const QString& folder) const {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }
  QTemporaryDir tmp;
  const QString dados = tmp.filePath("dados"), fora = tmp.filePath("fora");
  std::unique_ptr<platform::os::TTreeRootsForTest> roots;
};

TEST_F(TreeSaveFile, AFolderOnTheWayThatIsALinkIsRefusedAtOpen) {
  platform::os::TTreeSaveFile f(dados + "/saida/alvo.txt");
  EXPECT_FALSE(f.open(QIODevice::WriteOnly));
  EXPECT_FALSE(f.errorString().isEmpty());
  EXPECT_FALSE(f.commit());
  EXPECT_EQ(Names(fora), QStringList{"alvo.txt"});
  EXPECT_EQ(Contents(fora + "/alvo.txt"), "dele\n");
}

TEST_F(TreeSaveFile, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
  const QString alvo = dados + "/real/alvo.txt";
  ASSERT_TRUE(QFile::link(fora + "/alvo.txt", alvo));
  platform::os::TTreeSaveFile f(alvo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  EXPECT_EQ(f.fileName(), alvo);
  f.write("novo\n");
  EXPECT_TRUE(platform::os::CommitWhole(f));
  EXPECT_FALSE(QFileInfo(alvo).isSymLink());
  EXPECT_EQ(Contents(alvo), "novo\n");
  EXPECT_EQ(Contents(fora + "/alvo.txt"), "dele\n");
  EXPECT_EQ(Names(dados + "/real"), QStringList{"alvo.txt"});
}

// Whatever ends the writing short of a commit, the target keeps what it held and the file
// being written goes.
TEST_F(TreeSaveFile, AFileNotCommittedLeavesTheTargetAndNothingElse) {
  const QString alvo = dados + "/real/alvo.txt";
  {
    QFile antigo(alvo);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly) && antigo.write("antes\n") == 6);
  }
  for (const bool cancelled : {true, false}) {
    {
      platform::os::TTreeSaveFile f(alvo);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("novo\n");
      if (cancelled) {
        f.cancelWriting();
        EXPECT_FALSE(f.commit());
      }
    }
    EXPECT_EQ(Contents(alvo), "antes\n") << cancelled;
    EXPECT_EQ(Names(dados + "/real"), QStringList{"alvo.txt"}) << cancelled;
  }
}

TEST_F(TreeSaveFile, TheFileTakesTheBitsOfItsFolder) {
  ASSERT_TRUE(QFile::setPermissions(dados + "/real", QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ReadGroup |
                                                         QFile::WriteGroup | QFile::ExeGroup));
  const mode_t old = ::umask(077);
  platform::os::TTreeSaveFile f(dados + "/real/novo.txt");
  const bool opened = f.open(QIODevice::WriteOnly);
  ::umask(old);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(f.commit());
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dados + "/real/novo.txt").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
}

}  // namespace
