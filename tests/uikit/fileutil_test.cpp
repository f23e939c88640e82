#include "uikit/fileutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/os/treepath.h"

TEST(FileUtil, ValidFileNames) {
  EXPECT_TRUE(IsValidFileName("meu arquivo.txt"));
  EXPECT_FALSE(IsValidFileName("a|b"));
  EXPECT_FALSE(IsValidFileName(""));
  for (const char* bad : {"<", ">", "\"", "[", "]"}) EXPECT_FALSE(IsValidFileName(bad)) << bad;
  EXPECT_TRUE(ContainsAnyChar("abc", "xc"));
  EXPECT_FALSE(ContainsAnyChar("abc", ""));
}

TEST(FileUtil, DirectoriesAndNamesOnDisk) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  QFile f(tmp.filePath("Relatorio Mensal.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(IsExistingDirectory(tmp.path()));
  EXPECT_FALSE(IsExistingDirectory(f.fileName()));
  EXPECT_FALSE(IsExistingDirectory(tmp.filePath("nada")));
  EXPECT_EQ(FileLongName(tmp.filePath("Relatorio*.txt")), "Relatorio Mensal.txt");
  EXPECT_EQ(FileShortName(tmp.filePath("Relatorio Mensal.txt")), "Relatorio Mensal.txt");
  EXPECT_EQ(FileLongName(tmp.filePath("*.dbf")), "");
}

// A file the user names may lie in the office's tree, where any member may have planted a link
// or a fifo at its name: there it is read by its own name only (a fifo must not hold the
// program), and a link refused saying so; elsewhere the user's own link is followed.
TEST(FileUtil, ReadNamedFileInTheTreeNeverThroughALink) {
  QTemporaryDir arvore, fora;
  ASSERT_TRUE(arvore.isValid() && fora.isValid());
  const auto escreve = [](const QString& caminho, const QByteArray& bytes) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
  };
  const QString alheio = fora.filePath("alheio.jpg");
  ASSERT_TRUE(escreve(alheio, "de outro usuario"));
  ASSERT_TRUE(escreve(arvore.filePath("fundo.jpg"), "proprio"));
  ASSERT_TRUE(QFile::link(alheio, arvore.filePath("atalho.jpg")));
  ASSERT_TRUE(QFile::link(fora.path(), arvore.filePath("pasta")));
  ASSERT_EQ(::mkfifo(QFile::encodeName(arvore.filePath("fila.bmp")).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(alheio, fora.filePath("meu.jpg")));
  ASSERT_TRUE(QDir(arvore.path()).mkdir("Dados"));
  platform::os::TTreeRootsForTest raizes(arvore.filePath("Dados"), arvore.path());
  const struct {
    const char* caso;
    QString caminho;
    bool lido;
    QByteArray bytes;
    const char* motivo;  // part of the reason of a refusal
  } casos[] = {
      {"a file of the tree", arvore.filePath("fundo.jpg"), true, "proprio", ""},
      {"a link at the name", arvore.filePath("atalho.jpg"), false, "", "atalho (link simbólico)"},
      {"a link on the way", arvore.filePath("pasta/alheio.jpg"), false, "",
       "atalho (link simbólico)"},
      {"a fifo at the name", arvore.filePath("fila.bmp"), false, "", ""},
      {"the user's own link elsewhere", fora.filePath("meu.jpg"), true, "de outro usuario", ""},
      {"missing elsewhere", fora.filePath("nada.jpg"), false, "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QByteArray bytes = "velho";
    QString motivo;
    EXPECT_EQ(ReadNamedFile(c.caminho, bytes, &motivo), c.lido);
    EXPECT_EQ(bytes, c.bytes);
    EXPECT_EQ(motivo.isEmpty(), c.lido) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
  }
}

TEST(FileUtil, FoldersAndNamesOfTheTreeAreTheirOwn) {
  QTemporaryDir arvore, fora;
  ASSERT_TRUE(QDir(arvore.path()).mkdir("Dados"));
  ASSERT_TRUE(QFile::link(fora.path(), arvore.filePath("Dados/pasta")));
  QFile f(fora.filePath("Relatorio.txt"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  platform::os::TTreeRootsForTest raizes(arvore.filePath("Dados"), arvore.path());
  EXPECT_TRUE(IsExistingDirectory(arvore.filePath("Dados")));
  EXPECT_FALSE(IsExistingDirectory(arvore.filePath("Dados/pasta")));  // a link, no folder
  EXPECT_TRUE(IsExistingDirectory(fora.path()));                      // beneath no root
  EXPECT_EQ(FileLongName(arvore.filePath("Dados/pasta/Relatorio*")), "");
  EXPECT_EQ(FileLongName(fora.filePath("relatorio*")), "Relatorio.txt");
}
