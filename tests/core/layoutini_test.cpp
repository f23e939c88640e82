// layout.ini: every key's default on a missing file and key, a full round trip, and values
// that are no numbers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/funcoes.h"
#include "core/layoutini.h"

namespace {

class LayoutIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    DefineArquivoLayoutIni(dir.filePath("layout.ini"));
  }
  void TearDown() override { DefineArquivoLayoutIni(QString()); }
  void Escreve(const QByteArray& texto) {
    QFile f(dir.filePath("layout.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
  }
  QTemporaryDir dir;
};

TEST_F(LayoutIniTest, MissingFileReadsAsEveryDefault) {
  const TConfigLayout c = LeConfigLayout();
  EXPECT_TRUE(c.Dados.isEmpty());
  EXPECT_EQ(c.Estacao, "Server");
  EXPECT_EQ(c.Hora, 2);
  EXPECT_TRUE(c.BarraPadrao && c.BarraEmpresa && c.BarraMovimentos);
  EXPECT_FALSE(c.BarraCadEmp || c.BarraRelatorios || c.BarraAjuda || c.BarraUtilitarios);
  EXPECT_TRUE(c.ImgFundo && c.ImgCentro && c.ImgInteiro);
  EXPECT_FALSE(c.AgenteHabilitado);
  EXPECT_TRUE(c.AgenteNome.isEmpty());
  for (bool rel : c.Rel) EXPECT_FALSE(rel);
  EXPECT_EQ(c.Atualizacao, "0");
  EXPECT_TRUE(c.AtualizaNaHora());
  EXPECT_EQ(c.Codigo, 1);
  EXPECT_FALSE(QFile::exists(dir.filePath("layout.ini")));  // reading creates nothing
}

TEST_F(LayoutIniTest, EveryKeyRoundTrips) {
  TConfigLayout c;
  c.Dados = dir.filePath("ORBALISTRA/Dados");
  c.Estacao = "Client";
  c.Hora = 0;
  c.BarraPadrao = c.BarraEmpresa = c.BarraMovimentos = false;
  c.BarraCadEmp = c.BarraRelatorios = c.BarraAjuda = c.BarraUtilitarios = true;
  c.ImgFundo = c.ImgCentro = c.ImgInteiro = false;
  c.AgenteHabilitado = true;
  c.AgenteNome = "Papagaio";
  for (int i = 0; i < 6; ++i) c.Rel[i] = i % 2 == 0;
  c.Atualizacao = "1";
  c.Codigo = 2;
  ASSERT_TRUE(GravaConfigLayout(c));

  const TConfigLayout r = LeConfigLayout();
  EXPECT_EQ(r.Dados, c.Dados);
  EXPECT_EQ(r.Estacao, "Client");
  EXPECT_EQ(r.Hora, 0);
  EXPECT_FALSE(r.BarraPadrao || r.BarraEmpresa || r.BarraMovimentos);
  EXPECT_TRUE(r.BarraCadEmp && r.BarraRelatorios && r.BarraAjuda && r.BarraUtilitarios);
  EXPECT_FALSE(r.ImgFundo || r.ImgCentro || r.ImgInteiro);
  EXPECT_TRUE(r.AgenteHabilitado);
  EXPECT_EQ(r.AgenteNome, "Papagaio");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Rel[i], i % 2 == 0) << i;
  EXPECT_EQ(r.Atualizacao, "1");
  EXPECT_FALSE(r.AtualizaNaHora());
  EXPECT_EQ(r.Codigo, 2);

  // The file is the plain sectioned form other tools read: Booleans as 1 and 0, accented
  // keys as written.
  EXPECT_EQ(LeIni(ArquivoLayoutIni(), "Principal", "BarraPadrao"), "0");
  EXPECT_EQ(LeIni(ArquivoLayoutIni(), "Principal", "BarraAjuda"), "1");
  EXPECT_EQ(LeIni(ArquivoLayoutIni(), "SISTEMA", QStringLiteral("Estação")), "Client");
  EXPECT_EQ(LeIni(ArquivoLayoutIni(), "LANCAMENTOS", QStringLiteral("Código")), "2");
}

TEST_F(LayoutIniTest, WrittenByAnotherStationInItsCodePage) {
  // A file of the Windows code page, keys in other letter cases, values that are no numbers.
  Escreve(
      "[sistema]\r\nDados=C:\\ORBALISTRA\\\r\nEsta\xE7\xE3o=Client\r\nHora=abc\r\n"
      "[LANCAMENTOS]\r\nC\xF3"
      "digo=x\r\nAtualizacao=\r\n[Principal]\r\nImgFundo=0\r\n"
      "BarraAjuda=7\r\n");
  const TConfigLayout c = LeConfigLayout();
  EXPECT_EQ(c.Dados, "C:\\ORBALISTRA\\");
  EXPECT_EQ(c.Estacao, "Client");
  EXPECT_EQ(c.Hora, 2);    // not a number: the default
  EXPECT_EQ(c.Codigo, 1);  // likewise
  EXPECT_TRUE(c.AtualizaNaHora());
  EXPECT_FALSE(c.ImgFundo);
  EXPECT_TRUE(c.BarraAjuda);  // any integer other than 0
  EXPECT_TRUE(c.BarraPadrao);
}

TEST_F(LayoutIniTest, OutOfRangeEntryCodeAndMainWindowKeysKeepTheRest) {
  ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Dados", "/dados"));
  ASSERT_TRUE(GravaLayoutInteiro("LANCAMENTOS", QStringLiteral("Código"), 5));
  EXPECT_EQ(LeConfigLayout().Codigo, 1);
  TConfigLayout c;
  c.Hora = 6;
  c.BarraAjuda = true;
  ASSERT_TRUE(GravaLayoutJanelaPrincipal(c));
  const TConfigLayout r = LeConfigLayout();
  EXPECT_EQ(r.Hora, 6);
  EXPECT_TRUE(r.BarraAjuda);
  EXPECT_EQ(r.Dados, "/dados");  // keys of other writers stay
}

TEST_F(LayoutIniTest, UnwritableFolderFailsWithoutThrowing) {
  DefineArquivoLayoutIni(dir.filePath("falta/nada/layout.ini"));
  TConfigLayout c;
  EXPECT_FALSE(GravaConfigLayout(c));
  EXPECT_EQ(LeConfigLayout().Hora, 2);
}

TEST_F(LayoutIniTest, GroupOfKeysIsKeptOnlyWhenConfirmed) {
  const QString arquivo = dir.filePath("layout.ini");
  for (bool existia : {true, false}) {
    for (bool confirma : {false, true}) {
      SCOPED_TRACE(testing::Message() << "existia " << existia << " confirma " << confirma);
      QFile::remove(arquivo);
      if (existia) Escreve("[SISTEMA]\r\nDados=/antes\r\n");
      {
        TGravacaoLayout gravacao;
        ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Dados", "/depois"));
        ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Estação", "Client"));
        if (confirma) gravacao.Confirma();
      }
      const QString dados = LeLayoutTexto("SISTEMA", "Dados");
      EXPECT_EQ(dados, confirma ? "/depois" : existia ? "/antes" : "");
      EXPECT_EQ(QFileInfo::exists(arquivo), existia || confirma);
      if (!confirma && existia) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "[SISTEMA]\r\nDados=/antes\r\n");  // byte for byte
      }
    }
  }
}

}  // namespace
