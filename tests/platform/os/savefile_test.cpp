// A file written through QSaveFile on a disk that fills: the target keeps what it held and the
// failure is told, where a plain commit would put a cut file in its place and say it did.
#include "platform/os/savefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <csignal>

namespace {

TEST(CommitWhole, AFileTheDiskCutShortLeavesTheTargetAsItWas) {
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
  QSaveFile f(alvo);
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

  QSaveFile inteiro(alvo);
  ASSERT_TRUE(inteiro.open(QIODevice::WriteOnly));
  inteiro.write(novo);
  EXPECT_TRUE(platform::os::CommitWhole(inteiro));
  ASSERT_TRUE(lido.seek(0));
  lido.close();
  ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
  EXPECT_EQ(lido.readAll(), novo);
}

}  // namespace
