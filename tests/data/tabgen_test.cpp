// The shipped-table tool on small catalogues and CSVs of the test's own, read back by
// python3-dbfread.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/data/peers.h"

namespace {

struct Saida {
  int codigo = -1;
  QString texto, erro;
};

Saida Executa(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(ORB_TABGEN), args);
  p.waitForFinished(60000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed(),
          QString::fromLocal8Bit(p.readAllStandardError()).trimmed()};
}

void Escreve(const QString& arquivo, const QByteArray& texto) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(texto);
}

class TabgenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = QDir(tmp.path());
    Escreve(dir.filePath("cat.txt"),
            "table TTST 1000 TESTE\n"
            "field CODIGO C 4 Codigo\n"
            "field NOME C 10 Nome\n"
            "field DATA D 8 Data\n"
            "field VALOR N 12.2 Valor\n"
            "field ORIGEM C 3 Origem\n"
            "tag TTSTA CODIGO\n"
            "tag TTSTB SUBSTR(NOME,1,5)\n");
  }
  QStringList Args(const QString& csv) {
    return {"--catalogo", dir.filePath("cat.txt"), "--tabela", "TTST", "--csv", dir.filePath(csv),
            "--campos", "cod=CODIGO,nome=NOME,data=DATA,valor=VALOR", "--maiusculas", "NOME",
            "--fixo", "ORIGEM=IBG", "--saida", dir.filePath("out")};
  }
  QTemporaryDir tmp;
  QDir dir;
};

TEST_F(TabgenTest, RowsAreConvertedCutAndCounted) {
  Escreve(dir.filePath("a.csv"),
          "cod,nome,data,valor\n"
          "0001,\"Açaí, \"\"doce\"\"\",01/02/2024,\"1,50\"\n"
          "0002,Nome bem mais comprido,2024-12-31,-3.25\n"
          "0003,\"duas\nlinhas\",,\n"
          "0004,exatamente,,\r\n");
  const Saida s = Executa(Args("a.csv"));
  ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
  EXPECT_EQ(s.texto, "TTST: 4 registros, 3 textos cortados (NOME 3)");
  const QString lido = peers::DbfRead(dir.filePath("out/TTST.DBF"),
                                      "CODIGO,NOME,DATA,VALOR,ORIGEM");
  EXPECT_EQ(lido,
            "0001|AÇAÍ, \"DOC|2024-02-01|1.5|IBG\n"
            "0002|NOME BEM M|2024-12-31|-3.25|IBG\n"
            "0003|DUAS\nLINHA|None|None|IBG\n"
            "0004|EXATAMENTE|None|None|IBG\n");
  EXPECT_EQ(peers::XBaseTagKeys(dir.filePath("out/TTST.MDX"), "TTSTA"), 4);
  EXPECT_FALSE(QFile::exists(dir.filePath("out/_TTST.DBF")));
}

// Every bad input stops the tool with its reason and leaves no table behind, not even one
// an earlier run wrote.
TEST_F(TabgenTest, BadInputLeavesNoTable) {
  Escreve(dir.filePath("ok.csv"), "cod,nome,data,valor\n0001,x,,\n");
  ASSERT_EQ(Executa(Args("ok.csv")).codigo, 0);
  QFile::remove(dir.filePath("out/TTST.DBF"));
  QFile::remove(dir.filePath("out/TTST.MDX"));
  const struct {
    const char* csv;
    const char* erro;
  } casos[] = {
      {"cod,nome,valor\n1,x,2\n", "no column \"data\""},
      {"cod,nome,data,valor\n1,x,32/13/2024,1\n", "is no date"},
      {"cod,nome,data,valor\n1,x,,abc\n", "is no number"},
      {"cod,nome,data,valor\n1,x,\n", "another number of columns"},
      {"cod,nome,data,valor\n1,\"x,,\n", "unterminated quote"},
  };
  for (const auto& c : casos) {
    Escreve(dir.filePath("b.csv"), c.csv);
    const Saida s = Executa(Args("b.csv"));
    EXPECT_EQ(s.codigo, 1) << c.csv;
    EXPECT_TRUE(s.erro.contains(c.erro)) << s.erro.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out/TTST.DBF"))) << c.csv;
    EXPECT_FALSE(QFile::exists(dir.filePath("out/_TTST.DBF"))) << c.csv;
  }
  QStringList semTabela = Args("ok.csv");
  semTabela[3] = "TXXX";
  EXPECT_EQ(Executa(semTabela).codigo, 1);
}

}  // namespace
