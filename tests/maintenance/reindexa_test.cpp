#include "maintenance/reindexa.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "arvore_teste.h"
#include "core/zrtable.h"
#include "maintenance/reindexa_form.h"
#include "platform/db/field.h"
#include "tests/common/posse_estacao.h"
#include "tests/journal/estacao_morta.h"
#include "tests/platform/dbe/otherstation.h"

namespace {

TEST(ZerosDireita, DecidedFromAllCodes) {
  const struct {
    int soma;
    QStringList codigos;
    QChar esperado;
  } casos[] = {
      {10, {"1000000000", "1100000000", "1101000001"}, u'S'},
      {10, {"1000000000", "110100001"}, u'N'},  // one short code is enough
      {10, {"1", "11", "1101000001"}, u'N'},
      {10, {"1000000005", "1100000005"}, QChar()},  // full length, none padded: unknown
      {10, {}, QChar()},
      {0, {"1000000000"}, QChar()},
  };
  for (const auto& c : casos)
    EXPECT_EQ(DecideZerosDireita(c.soma, c.codigos), c.esperado) << c.codigos.join(',').toStdString();
}

TEST(ReindexaRoot, RootTablesAreKnownByTheirCatalogue) {
  const aStru& cat = TArvoreTeste::Catalogo();
  for (const char* c : {"CTUS", "CTPF", "CTUA", "CTPA", "CTAD", "CTSD", "GECE", "GEXX"})
    EXPECT_TRUE(TabelaDaRaiz(c, cat)) << c;
  for (const char* c : {"CGHP", "CGPC", "CGLA"}) EXPECT_FALSE(TabelaDaRaiz(c, cat)) << c;
}

class ReindexaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Real tables in place of the fixture's stand-ins.
    for (const auto& [rel, bytes] : TArvoreTeste::Conteudo(arvore.Raiz())) QFile::remove(arvore.Raiz() + rel);
    Estruturas = TArvoreTeste::Catalogo();
    for (const char* c : {"CTUS", "CTAD", "GECE"}) Cria(c, {}, {}, {}, true);
    Cria("CGHP", {}, {}, {});
    Cria("CGSO", "0001", {}, {});
    Cria("CGPC", "0001", "2005", {});
    for (const char* m : {"01", "03"}) Cria("CGLA", "0001", "2005", m);
  }
  void TearDown() override { Estruturas.clear(); }
  static void Cria(const QString& codigo, const QString& emp, const QString& ano, const QString& mes,
                   bool geral = false) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, codigo, emp, ano, mes, geral, false, true)) << codigo.toStdString();
    t.Close();
  }
  TArvoreTeste arvore;
};

TEST_F(ReindexaTest, GeneralRebuildsRootTablesAndListsFailures) {
  for (const char* f : {"CTUS.MDX", "CTAD.MDX", "GECE.MDX"}) ASSERT_TRUE(QFile::remove(arvore.Raiz() + f)) << f;
  TArvoreTeste::Grava(arvore.Dados() + "CGHP.DBF", "isto não é uma tabela");
  TReorganizador r(Estruturas);
  QStringList vistos;
  r.AoIniciarTabela = [&](const QString& a) { vistos << a; };
  TResultadoReorganizacao res;
  r.Executa(trGeral, {}, {}, {}, res);
  for (const char* f : {"CTUS.MDX", "CTAD.MDX", "GECE.MDX"})
    EXPECT_TRUE(QFile::exists(arvore.Raiz() + f)) << f;
  EXPECT_TRUE(vistos.contains("CTUS.DBF"));
  ASSERT_EQ(res.naoRefeitas.size(), 1);
  EXPECT_TRUE(res.naoRefeitas[0].startsWith("CGHP.DBF")) << res.naoRefeitas[0].toStdString();
  EXPECT_EQ(res.refeitas, 3);
}

TEST_F(ReindexaTest, MonthlyRebuildsOnlyTheMonthsChecked) {
  const QString ano = arvore.Dados() + "0001/2005/";
  for (const char* f : {"CGLA01.MDX", "CGLA03.MDX"}) ASSERT_TRUE(QFile::remove(ano + f));
  TReorganizador r(Estruturas);
  TResultadoReorganizacao res;
  r.Executa(trMensais, "0001", {"2005"}, {3}, res);
  EXPECT_TRUE(QFile::exists(ano + "CGLA03.MDX"));
  EXPECT_FALSE(QFile::exists(ano + "CGLA01.MDX"));
  EXPECT_EQ(res.refeitas, 1);
  EXPECT_TRUE(res.naoRefeitas.isEmpty());
}

TEST_F(ReindexaTest, ZerosDireitaCorrectedAfterAsking) {
  TZrTable cgcf, cgpc;
  ASSERT_TRUE(AbreArquivo(cgcf, "CGCF", "0001", "2005", {}, false, false, true));
  cgcf.Append();
  cgcf.FieldByName("CODIGO")->SetAsString("0001");
  for (const auto& [g, d] : {std::pair{1, "1"}, {2, "1"}, {3, "2"}, {4, "6"}})
    cgcf.FieldByName(QStringLiteral("DIG_G%1").arg(g))->SetAsString(d);
  cgcf.FieldByName("ZEROSDIR")->SetAsString("N");
  cgcf.Post();
  cgcf.Close();
  ASSERT_TRUE(AbreArquivo(cgpc, "CGPC", "0001", "2005", {}, false, false, true));
  for (const char* c : {"1000000000", "1100000000", "1101000001"}) {
    cgpc.Append();
    cgpc.FieldByName("CODIGO")->SetAsString(c);
    cgpc.Post();
  }
  cgpc.Close();

  for (bool aceita : {false, true}) {
    TReorganizador r(Estruturas);
    QStringList perguntas;
    r.ConfirmaZeros = [&](const QString&, const QString&, const QString& atual, const QString& novo) {
      perguntas << atual + "->" + novo;
      return aceita;
    };
    TResultadoReorganizacao res;
    r.Executa(trAnuais, "0001", {"2005"}, {}, res);
    EXPECT_EQ(perguntas, QStringList{"N->S"});
    ASSERT_TRUE(AbreArquivo(cgcf, "CGCF", "0001", "2005", {}, false, false, true));
    EXPECT_EQ(cgcf.FieldByName("ZEROSDIR")->AsString(), aceita ? "S" : "N");
    cgcf.Close();
  }
}

// The index goes only under the folder's hold: a station with a table of the year open keeps
// every index of the year, and one opening midway is kept out.
TEST_F(ReindexaTest, AnotherStationKeepsTheIndexAndOneOpeningMidwayIsKeptOut) {
  const QString ano = arvore.Dados() + "0001/2005/";
  const QByteArray indice = TArvoreTeste::Conteudo(arvore.Raiz()).at("CONTABIL/0001/2005/CGPC.MDX");
  {
    dbe::TOtherStation outra(ano, "CGLA01.DBF");
    ASSERT_TRUE(outra.Ok());
    TReorganizador r(Estruturas);
    TResultadoReorganizacao res;
    r.Executa(trAnuais, "0001", {"2005"}, {}, res);
    ASSERT_EQ(res.naoRefeitas.size(), 1);
    EXPECT_TRUE(res.naoRefeitas[0].contains("em uso em outra estação") &&
                res.naoRefeitas[0].contains("CGLA01.DBF"))
        << res.naoRefeitas[0].toStdString();
    EXPECT_TRUE(res.emUso);
    EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()).at("CONTABIL/0001/2005/CGPC.MDX"), indice);
    EXPECT_TRUE(outra.Leave());
  }
  std::vector<int> vistos;
  dbe::folderhold_internal::AfterTake = [&](const QStringList&) {
    vistos.push_back(posse_teste::TentaAbrir(ano, "CGLA01.DBF"));
  };
  TReorganizador r(Estruturas);
  TResultadoReorganizacao res;
  r.Executa(trAnuais, "0001", {"2005"}, {}, res);
  dbe::folderhold_internal::AfterTake = nullptr;
  EXPECT_TRUE(res.naoRefeitas.isEmpty()) << res.naoRefeitas.join(' ').toStdString();
  ASSERT_FALSE(vistos.empty());
  for (int v : vistos) EXPECT_EQ(v, posse_teste::kRecusada);
}

// Another window of this program with a table of the year open: its index is not deleted
// under it; the table is named and the index stays.
TEST_F(ReindexaTest, AnotherWindowKeepsTheIndexToo) {
  const QString ano = arvore.Dados() + "0001/2005/";
  const QByteArray indice = TArvoreTeste::Conteudo(arvore.Raiz()).at("CONTABIL/0001/2005/CGPC.MDX");
  dbe::TTable janela;
  janela.SetDatabaseName(ano);
  janela.SetTableName("CGLA01.DBF");
  janela.Open();
  TReorganizador r(Estruturas);
  TResultadoReorganizacao res;
  r.Executa(trAnuais, "0001", {"2005"}, {}, res);
  ASSERT_EQ(res.naoRefeitas.size(), 1);
  EXPECT_TRUE(res.naoRefeitas[0].contains("abertos em outra janela") &&
              res.naoRefeitas[0].contains("CGLA01.DBF"))
      << res.naoRefeitas[0].toStdString();
  EXPECT_TRUE(res.emUso);
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()).at("CONTABIL/0001/2005/CGPC.MDX"), indice);
  janela.Close();
  TResultadoReorganizacao depois;
  r.Executa(trAnuais, "0001", {"2005"}, {}, depois);
  EXPECT_TRUE(depois.naoRefeitas.isEmpty()) << depois.naoRefeitas.join(' ').toStdString();
}

// What a planted or damaged file makes the run list: the file named and why, in Portuguese,
// none of the engine's English, and no advice to close other stations, which hold nothing.
TEST_F(ReindexaTest, APlantedOrDamagedFileIsListedInPortuguese) {
  const QString ano = arvore.Dados() + "0001/2005/";
  Cria("CGLA", "0001", "2005", "02");
  QTemporaryDir fora;
  const QString alvo = fora.filePath("alvo");
  TArvoreTeste::Grava(alvo, "de outro usuário");
  const struct {
    const char* nome;
    const char* arquivo;
    std::function<void(const QString&)> planta;
    const char* causa;
  } casos[] = {
      {"a link at the batch journal's name", "CGLA02.DBF.lote",
       [&](const QString& p) { ASSERT_TRUE(QFile::link(alvo, p)); }, "atalho"},
      {"a pipe at the table's name", "CGLA02.DBF",
       [](const QString& p) {
         QFile::remove(p);
         ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0660), 0);
       },
       "não é um arquivo comum"},
      {"a header cut short", "CGLA02.DBF",
       [](const QString& p) { TArvoreTeste::Grava(p, QByteArray("\x03\x7a\x0c\x0e", 4)); },
       "termina antes do fim do seu cabeçalho"},
  };
  static const QRegularExpression ingles(
      QStringLiteral("\\b(cannot|failure|Corrupt|names|damaged|is a link|File|Index|Table|"
                     "header|error)\\b"));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* f : {"CGLA02.DBF", "CGLA02.DBF.lote", "CGLA02.MDX"}) QFile::remove(ano + f);
    Cria("CGLA", "0001", "2005", "02");
    ASSERT_NO_FATAL_FAILURE(c.planta(ano + c.arquivo));
    TReorganizador r(Estruturas);
    TResultadoReorganizacao res;
    r.Executa(trMensais, "0001", {"2005"}, {2}, res);
    ASSERT_EQ(res.naoRefeitas.size(), 1);
    const QString dito = res.naoRefeitas[0];
    EXPECT_TRUE(dito.contains(c.arquivo)) << dito.toStdString();
    EXPECT_TRUE(dito.contains(c.causa)) << dito.toStdString();
    EXPECT_FALSE(ingles.match(dito).hasMatch()) << dito.toStdString();
    EXPECT_FALSE(res.emUso);
    EXPECT_EQ(TArvoreTeste::Conteudo(fora.path()).at("alvo"), "de outro usuário");
  }
}

// The chart's codes in its index's order, and all its codes in file order: a whole index walks
// every live row, in order.
struct TPlanoLido {
  QStringList peloIndice, todos;
  bool indice = false;
};
TPlanoLido LePlano(const QString& pastaAno) {
  TPlanoLido r;
  TZrTable t;
  EXPECT_TRUE(AbreArquivo(t, "CGPC", "0001", "2005", {}, false, false, true));
  if (!t.Active()) return r;
  r.indice = QFileInfo::exists(pastaAno + "CGPC.MDX") && !t.IndexName().isEmpty();
  for (t.First(); !t.Eof(); t.Next()) r.peloIndice << t.FieldByName("CODIGO")->AsString().trimmed();
  t.Close();
  dbe::TTable natural;  // no index: the file's own order
  natural.SetDatabaseName(pastaAno);
  natural.SetTableName("CGPC.DBF");
  natural.SetSetDeleted(true);
  natural.Open();
  for (natural.First(); !natural.Eof(); natural.Next())
    r.todos << natural.FieldByName("CODIGO")->AsString().trimmed();
  natural.Close();
  r.todos.sort();
  return r;
}

// A reorganisation killed at each of its writes in turn: the next station to open the year
// finishes the table it was rebuilding (its index whole and in order, its rows all there),
// takes away the copies the rebuild made beside it and tells the user which run it finished.
TEST_F(ReindexaTest, KilledMidwayTheNextStationFinishesItAndSaysSo) {
  const QString ano = arvore.Dados() + "0001/2005/";
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0001", "2005", {}, false, false, true));
    // Out of order in the file, so that only an index walks them sorted.
    for (int i = 40; i > 0; --i) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(QString::number(1000000000 + i * 7919 % 401));
      t.Post();
    }
  }
  const TPlanoLido antes = LePlano(ano);
  ASSERT_EQ(antes.todos.size(), 40);
  ASSERT_EQ(antes.peloIndice, antes.todos);
  estacao::TMortaAvisada morta;
  InstalaRecuperacaoReorganizacao();
  const QString aviso = "A reorganização do arquivo CGPC de outra estação na empresa 0001, "
                        "exercício 2005, foi interrompida antes de terminar.";
  estacao::RodadasDeMorte(
      estacao::Rodadas(22, 4), QDir(ano).absolutePath(), [] {},
      [] {
        TReorganizador r(Estruturas);
        TResultadoReorganizacao res;
        r.Executa(trAnuais, "0001", {"2005"}, {}, res);
        if (!res.naoRefeitas.isEmpty()) throw std::runtime_error(res.naoRefeitas.join(' ').toStdString());
      },
      [&](int, bool& interrompida) {
        estacao::TAvisos avisos;
        const TPlanoLido agora = LePlano(ano);  // the next station's first open of the year
        const QString dito = estacao::AvisoDaRodada(avisos, aviso, arvore.Raiz());
        interrompida = !dito.isEmpty();
        EXPECT_TRUE(agora.indice);
        EXPECT_EQ(agora.todos, antes.todos);
        EXPECT_EQ(agora.peloIndice, antes.todos) << "the index does not walk the table";
        if (interrompida) {
          EXPECT_TRUE(dito.contains("foram refeitos por esta estação")) << dito.toStdString();
        }
      });
}

TEST(ArqsCont, RootTablesListedUnderTheRoot) {
  const QList<QStringList> linhas = LinhasArquivosContabilidade(TArvoreTeste::Catalogo());
  QString grupo;
  QMap<QString, QString> grupoDe;
  for (const QStringList& l : linhas) {
    if (!l[0].isEmpty()) grupo = l[0];
    if (!l[1].isEmpty() && !grupoDe.contains(l[1])) grupoDe[l[1]] = grupo;  // first group
  }
  EXPECT_EQ(grupoDe["CTUS"], "GERAL");
  EXPECT_EQ(grupoDe["GECE"], "GERAL");
  EXPECT_EQ(grupoDe["CGHP"], "SISTEMA");
  EXPECT_EQ(grupoDe["CGSO"], "EMPRESA");
  EXPECT_EQ(grupoDe["CGPC"], "ANUAIS");
  EXPECT_EQ(grupoDe["CGLA"], "MENSAIS");
  EXPECT_EQ(linhas.first(), (QStringList{"GERAL", "", "Dir.: \\ORBALISTRA"}));
}

}  // namespace
