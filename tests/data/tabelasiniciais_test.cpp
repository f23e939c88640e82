// A new data tree gets the cities and activity codes the program ships, as dbfread reads them,
// and the program opens them as they are.
#include "core/tabelasiniciais.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "janelas/inicio.h"
#include "tests/data/peers.h"

namespace {

const QString kPrograma = QStringLiteral(ORB_CATALOGUE_DIR);

// The project's CSV of cities: "code|name|state" per row, as the table should hold them (the
// names in capitals).
QStringList LeCsvCidades() {
  QFile f(QStringLiteral(ORB_SOURCE_DIR "/data/municipios/municipios.csv"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&f);
  in.readLine();
  QStringList c;
  while (!in.atEnd()) {
    const QString l = in.readLine();
    if (l.isEmpty()) continue;
    // codigo,nome,uf with the name quoted when it holds a comma.
    QString nome = l.mid(8, l.size() - 8 - 3);
    if (nome.startsWith('"')) nome = nome.mid(1, nome.size() - 2).replace("\"\"", "\"");
    c << l.left(7) + "|" + nome.toUpper() + "|" + l.right(2);
  }
  return c;
}

class NovaArvoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dados = QDir(tmp.path()).filePath("ORBALISTRA/Dados");
    raiz = QDir(tmp.path()).filePath("ORBALISTRA");
    QDir().mkpath(dados);
  }
  QTemporaryDir tmp;
  QString dados, raiz;
};

TEST_F(NovaArvoreTest, CitiesAndCodesAreReadByDbfread) {
  InstalaArquivosEstrutura(kPrograma, dados);
  const QDir r(raiz);
  for (const char* f : {"GECD.DBF", "GECD.MDX", "GECN.DBF", "GECN.MDX", "GERAL.STR"})
    EXPECT_TRUE(r.exists(f)) << f;
  EXPECT_TRUE(r.entryList({"*.novo"}, QDir::Files).isEmpty());

  const QStringList cidades =
      peers::DbfRead(r.filePath("GECD.DBF"), "CODIGO,NOME,UF").split('\n', Qt::SkipEmptyParts);
  const QStringList csv = LeCsvCidades();
  ASSERT_EQ(cidades.size(), csv.size());
  EXPECT_EQ(cidades.first(), "1100015|ALTA FLORESTA D'OESTE|RO");
  EXPECT_TRUE(cidades.contains(QString::fromUtf8("3550308|SÃO PAULO|SP")));
  // Every row as the CSV has it but for the names longer than the field, cut to its 30.
  int cortadas = 0;
  for (qsizetype i = 0; i < csv.size(); ++i) {
    if (cidades[i] == csv[i]) continue;
    ++cortadas;
    const QString nome = csv[i].section('|', 1, 1);
    EXPECT_GT(nome.size(), 30);
    EXPECT_EQ(cidades[i], csv[i].section('|', 0, 0) + "|" + nome.left(30) + "|" +
                              csv[i].section('|', 2, 2));
  }
  EXPECT_EQ(cortadas, 2);

  const QStringList cnae =
      peers::DbfRead(r.filePath("GECN.DBF"), "CODIGO,NOME").split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(cnae.size(), 1332);
  EXPECT_EQ(cnae.first(), "0111301|CULTIVO DE ARROZ");
  EXPECT_EQ(cnae.last(), "9900800|ORGANISMOS INTERNACIONAIS E OUTRAS INSTITUIÇÕES EXTRATERRITORIAIS");
  EXPECT_EQ(peers::XBaseTagKeys(r.filePath("GECD.MDX"), "GECDA"), csv.size());
  EXPECT_EQ(peers::XBaseTagKeys(r.filePath("GECN.MDX"), "GECNA"), 1332);
}

// The program opens the shipped tables without rebuilding them and finds by their tags; the
// long description is indexed by its first 100 characters.
TEST_F(NovaArvoreTest, ProgramOpensThemAsShipped) {
  InstalaArquivosEstrutura(kPrograma, dados);
  const QString antes = QDir::currentPath();
  QDir::setCurrent(dados);
  Estruturas.clear();
  ArquivoEstruturaGeral = "GERAL.STR";
  ArquivoEstruturaSistema = "CONTABIL.STR";
  CarregaEstruturas();
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECN", "", "", "", true, false, true));
    EXPECT_EQ(t.RecordCount(), 1332);
    t.SetIndexName("GECNB");
    LocalizaProximo(t, {"COMÉRCIO VAREJISTA DE MERCADORIAS EM GERAL"});
    EXPECT_TRUE(t.FieldByName("NOME")->AsString().startsWith("COMÉRCIO VAREJISTA DE MERCADORIAS EM GERAL"));
    TZrTable c;
    ASSERT_TRUE(AbreArquivo(c, "GECD", "", "", "", true, false, true));
    EXPECT_TRUE(c.LocalizaChave({"3304557"}));
    EXPECT_EQ(c.FieldByName("NOME")->AsString(), "RIO DE JANEIRO");
    c.SetIndexName("GECDB");
    LocalizaProximo(c, {"SÃO PAULO", "SP"});
    EXPECT_EQ(c.FieldByName("CODIGO")->AsString(), "3550308");
  }
  EXPECT_FALSE(QFile::exists(QDir(raiz).filePath("GECN.bk1"))) << "rebuilt on opening";
  EXPECT_FALSE(QFile::exists(QDir(raiz).filePath("GECD.bk1"))) << "rebuilt on opening";
  Estruturas.clear();
  QDir::setCurrent(antes);
}

// A tree that has its own table keeps it, whatever the case of its file name.
TEST_F(NovaArvoreTest, ExistingTablesAreNeverReplaced) {
  for (const char* nome : {"gecd.dbf", "GECN.DBF"}) {
    QFile f(QDir(raiz).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("do usuario");
  }
  const QStringList instaladas = InstalaTabelasIniciais(kPrograma, dados);
  EXPECT_FALSE(instaladas.contains("GECD.DBF"));
  EXPECT_FALSE(instaladas.contains("GECN.DBF"));
  EXPECT_FALSE(QFile::exists(QDir(raiz).filePath("GECD.DBF")));
  QFile f(QDir(raiz).filePath("GECN.DBF"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "do usuario");
}

// The shipped files are installed 0644: in an office's 0770 tree the tables copied from them
// are the group's to write, whatever the starting member's umask.
TEST_F(NovaArvoreTest, TablesTakeTheTreesBitsNotTheInstalledOnes) {
  for (const QString& p : {raiz, dados})
    ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0770), 0);
  const mode_t antes = ::umask(077);
  const QStringList instaladas = InstalaTabelasIniciais(kPrograma, dados);
  ::umask(antes);
  ASSERT_FALSE(instaladas.isEmpty());
  for (const QString& pasta : {raiz, dados})
    for (const QString& nome : QDir(pasta).entryList(QDir::Files)) {
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(QDir(pasta).filePath(nome)).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0660u) << qPrintable(nome);
    }
}

// Stations starting on one new tree at the same moment: each table arrives once and whole.
// Several rounds of three, each on a tree of its own: one round seldom meets the race.
TEST_F(NovaArvoreTest, StationsAtOnceLeaveWholeTables) {
  const QDir origem(kPrograma + "/TabelasIniciais/Geral");
  for (int rodada = 0; rodada < 12; ++rodada) {
    const QString base = QDir(tmp.path()).filePath(QStringLiteral("r%1").arg(rodada));
    const QString raizRodada = base + "/ORBALISTRA", dadosRodada = raizRodada + "/Dados";
    ASSERT_TRUE(QDir().mkpath(dadosRodada));
    // The stations wait on one pipe, so that they start together once it closes.
    int largada[2];
    ASSERT_EQ(::pipe(largada), 0);
    pid_t filhos[3];
    for (pid_t& p : filhos) {
      p = fork();
      if (p == 0) {
        ::close(largada[1]);
        char c;
        (void)!::read(largada[0], &c, 1);
        InstalaTabelasIniciais(kPrograma, dadosRodada);
        _exit(0);
      }
    }
    ::close(largada[0]);
    ::close(largada[1]);
    for (pid_t p : filhos) {
      int st = 0;
      waitpid(p, &st, 0);
      EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    const QDir r(raizRodada);
    for (const char* f : {"GECD.DBF", "GECD.MDX", "GECN.DBF", "GECN.MDX"}) {
      QFile a(r.filePath(f)), b(origem.filePath(f));
      ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly))
          << f << " na rodada " << rodada;
      EXPECT_TRUE(a.readAll() == b.readAll()) << f;
    }
    EXPECT_TRUE(r.entryList({"*.novo"}, QDir::Files).isEmpty());
  }
}

// Another station's copy in flight is its own: a station installing beside it neither replaces
// nor removes it.
TEST_F(NovaArvoreTest, AnotherStationsCopyInFlightIsLeftAlone) {
  const QDir r(raiz);
  for (const char* nome : {"GECN.DBF.novo", "GECN.DBF.1-0.novo"}) {
    QFile f(r.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("em curso");
  }
  const QStringList instaladas = InstalaTabelasIniciais(kPrograma, dados);
  EXPECT_TRUE(instaladas.contains("GECN.DBF"));
  for (const char* nome : {"GECN.DBF.novo", "GECN.DBF.1-0.novo"}) {
    QFile f(r.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    EXPECT_EQ(f.readAll(), "em curso") << nome;
  }
  QFile a(r.filePath("GECN.DBF")), b(kPrograma + "/TabelasIniciais/Geral/GECN.DBF");
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_TRUE(a.readAll() == b.readAll());
}

}  // namespace
