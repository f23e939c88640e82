// The copies an operation takes of the tables it rewrites in place, and their undo, in a tree
// where another member planted links.
#include "core/posse.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/os/treepath.h"

namespace {

void EscreveCopia(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray LeCopia(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nada)");
}

void PlantaLigacao(const QString& alvo, const QString& em) {
  ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(em).constData()), 0)
      << em.toStdString();
}

class DesfazArquivos : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(tmp.path()).mkpath("dados/0001/2024"));
    ASSERT_TRUE(QDir(tmp.path()).mkpath("fora/dele"));
    ASSERT_NO_FATAL_FAILURE(EscreveCopia(fora + "/dele/x", "dele"));
    ASSERT_NO_FATAL_FAILURE(EscreveCopia(fora + "/TABELA.DBF", "dele"));
    raizes = std::make_unique<platform::os::TTreeRootsForTest>(tmp.path() + "/dados", tmp.path());
    posse.Take({pasta});
  }
  QTemporaryDir tmp;
  const QString pasta = tmp.path() + "/dados/0001/2024";
  const QString fora = tmp.path() + "/fora";
  std::unique_ptr<platform::os::TTreeRootsForTest> raizes;
  dbe::TFolderHold posse;
};

TEST_F(DesfazArquivos, TheFilesOfATableInAnyCaseGoBackWhole) {
  ASSERT_NO_FATAL_FAILURE(EscreveCopia(pasta + "/cglc01.dbf", "dados"));
  ASSERT_NO_FATAL_FAILURE(EscreveCopia(pasta + "/CGLC01.Mdx", "indice"));
  {
    TDesfazArquivos desfaz(pasta, PalavrasTroca("RENUMERACAO", "0001", "2024", "01"));
    desfaz.Guarda(pasta, "CGLC01");
    desfaz.Arma();
    ASSERT_NO_FATAL_FAILURE(EscreveCopia(pasta + "/cglc01.dbf", "mudado"));
    ASSERT_NO_FATAL_FAILURE(EscreveCopia(pasta + "/CGLC01.DBT", "novo"));  // made by the work
    EXPECT_TRUE(desfaz.Restaura());
  }
  EXPECT_EQ(LeCopia(pasta + "/cglc01.dbf"), "dados");
  EXPECT_EQ(LeCopia(pasta + "/CGLC01.Mdx"), "indice");
  EXPECT_FALSE(QFileInfo::exists(pasta + "/CGLC01.DBT"));
}

TEST_F(DesfazArquivos, ALinkAtATablesNameIsRefusedAndWhatItLeadsToKept) {
  ASSERT_NO_FATAL_FAILURE(PlantaLigacao(fora + "/TABELA.DBF", pasta + "/CGLC02.DBF"));
  TDesfazArquivos desfaz(pasta, PalavrasTroca("RENUMERACAO", "0001", "2024", "02"));
  try {
    desfaz.Guarda(pasta, "CGLC02");
    ADD_FAILURE() << "a link was copied";
  } catch (const dbe::ERefusedName& e) {
    EXPECT_EQ(e.Why(), dbe::TRefusal::Link);
  }
  EXPECT_EQ(LeCopia(fora + "/TABELA.DBF"), "dele");
  EXPECT_TRUE(QFileInfo(pasta + "/CGLC02.DBF").isSymLink());
}

TEST_F(DesfazArquivos, LeftCopiesGoButALinkAmongThemIsNeverEntered) {
  ASSERT_TRUE(QDir(pasta).mkpath(".desfaz-velha/dentro"));
  ASSERT_NO_FATAL_FAILURE(PlantaLigacao(fora + "/dele", pasta + "/.desfaz-dele"));
  ASSERT_NO_FATAL_FAILURE(PlantaLigacao(fora + "/dele", pasta + "/.desfaz-velha/dentro/liga"));
  { TDesfazArquivos desfaz(pasta, PalavrasTroca("RENUMERACAO", "0001", "2024", "03")); }
  EXPECT_FALSE(QFileInfo::exists(pasta + "/.desfaz-velha"));
  EXPECT_TRUE(QFileInfo(pasta + "/.desfaz-dele").isSymLink());
  EXPECT_EQ(LeCopia(fora + "/dele/x"), "dele");
}

TEST_F(DesfazArquivos, AFolderBeyondALinkIsRefused) {
  ASSERT_NO_FATAL_FAILURE(PlantaLigacao(fora, tmp.path() + "/dados/0001/liga"));
  TDesfazArquivos desfaz(pasta, PalavrasTroca("RENUMERACAO", "0001", "2024", "04"));
  EXPECT_THROW(desfaz.Guarda(tmp.path() + "/dados/0001/liga", "TABELA"), dbe::ERefusedName);
  EXPECT_EQ(LeCopia(fora + "/TABELA.DBF"), "dele");
}

}  // namespace
