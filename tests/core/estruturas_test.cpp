#include "core/estruturas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dbe/dbeerrors.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/catalogue_fixture.h"

namespace {

using namespace catalogue_test;
using platform::ui::mrOk;
using platform::ui::ScopedResponder;

// Runs with the current directory set to dir.
class DiretorioAtual {
 public:
  explicit DiretorioAtual(const QString& dir) : anterior_(QDir::currentPath()) {
    QDir::setCurrent(dir);
  }
  ~DiretorioAtual() { QDir::setCurrent(anterior_); }
  DiretorioAtual(const DiretorioAtual&) = delete;
  DiretorioAtual& operator=(const DiretorioAtual&) = delete;

 private:
  QString anterior_;
};

// A tree with the general catalogue (GECE) at its root, a data folder below, and the catalogues'
// names set.
struct TArvoreCatalogos {
  TArvoreCatalogos() {
    QDir().mkpath(dados);
    EscreveCatalogo(raiz + "/GERAL.STR",
                    {Campo("GECE", "CODIGO", "C", 4), Tag("GECE", "GECEA", "CODIGO")});
    ArquivoEstruturaGeral = "GERAL.STR";
    ArquivoEstruturaSistema = "CONTABIL.STR";
  }
  QTemporaryDir tmp;
  const QString raiz = QDir(tmp.path()).filePath("ORB");
  const QString dados = raiz + "/DADOS";
};

// ---- reading ----

TEST(EstruturasRead, RowsBecomeEntriesInFileOrder) {
  QTemporaryDir dir;
  const QString longo(80, QChar('r'));
  const aStru e = Entradas(
      dir, {Campo("CGPC", "CONTA", "C", 19), Linha{"CGPC", "", "C", 5, 0, "", "", ""},
            Linha{"CGPC", "DESCRICAO12", "C", 40, 0, "Título muito longo demais", longo, ""},
            Tag("CGPC", "CGPCA", "CONTA", "0010 Plano de contas"), Campo("CGHP", "CODIGO", "C", 5),
            Tag("CGHP", "CGHPA", "CODIGO"), Campo("CGPC", "GRAU", "N", 2),
            Tag("CGPC", "CGPCB", "GRAU")});
  // CGPC's rows are split in two runs: two entries
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].file_name, "CGPC");
  EXPECT_EQ(e[0].Origem, QChar('E'));
  ASSERT_EQ(e[0].Campos.size(), 2u);  // the row without a name is skipped
  EXPECT_EQ(e[0].Campos[0].field_name, "CONTA");
  EXPECT_EQ(e[0].Campos[0].field_type, QChar('C'));
  EXPECT_EQ(e[0].Campos[0].field_len, 19);
  EXPECT_EQ(e[0].Campos[1].field_name, "DESCRICAO1");  // cut to 10
  EXPECT_EQ(e[0].Campos[1].titulo, "Título muito longo d");
  EXPECT_EQ(e[0].Campos[1].field_rem, QString(70, QChar('r')));
  ASSERT_EQ(e[0].Indices.size(), 1u);
  EXPECT_EQ(e[0].Indices[0], QStringList({"CGPCA", "CONTA", "0010 Plano de contas"}));
  EXPECT_EQ(e[1].file_name, "CGHP");
  EXPECT_EQ(e[2].file_name, "CGPC");
  EXPECT_EQ(e[2].Campos[0].field_dec, 0);

  // a table is compared with the first of them
  TZrTable t;
  t.SetZRArquivo("CGPC");
  ASSERT_TRUE(t.LocalizaEstrutura(e));
  EXPECT_EQ(t.CamposEstrutura().size(), 2u);
  EXPECT_EQ(t.IndicesEstrutura()[0][0], "CGPCA");
  t.SetZRArquivo("CGHP01");  // monthly variants share the four-letter entry
  ASSERT_TRUE(t.LocalizaEstrutura(e));
  EXPECT_EQ(t.CamposEstrutura()[0].field_name, "CODIGO");
  t.SetZRArquivo("ZZZZ");
  EXPECT_FALSE(t.LocalizaEstrutura(e));
  EXPECT_TRUE(t.CamposEstrutura().empty());
}

TEST(EstruturasRead, MissingAndDamagedFilesAreReportedAndGiveNoEntries) {
  QTemporaryDir dir;
  const QString arquivo = QDir(dir.path()).filePath("X.STR");
  bool ok = true;
  aStru e{arqstr{"LIXO", QChar('G'), {}, {}}};
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithText("Arquivo de estrutura não encontrado");
    LeEstrutura(arquivo, ok, QChar('G'), e);
  }
  EXPECT_FALSE(ok);
  EXPECT_TRUE(e.empty());

  EscreveCatalogo(arquivo, LinhasCGTS());
  const QByteArray bom = Conteudo(arquivo);
  struct Dano {
    const char* nome;
    QByteArray bytes;
  };
  QByteArray semColunas = bom;
  semColunas.replace("file_name", "outro_nom");
  QByteArray registrosDemais = bom;
  registrosDemais[4] = char(0x7f);  // record count far past the file's end
  const Dano danos[] = {
      {"empty", QByteArray()},
      {"header only", bom.left(20)},
      {"cut in the field descriptors", bom.left(100)},
      {"garbage", QByteArray(600, char(0xA5))},
      {"no file_name column", semColunas},
      {"record count past the end", registrosDemais},
  };
  for (const Dano& d : danos) {
    SCOPED_TRACE(d.nome);
    ASSERT_NO_FATAL_FAILURE(EscreveArquivo(arquivo, d.bytes));
    ScopedResponder answers;
    answers.Expect(mrOk).WithTextContaining("Arquivo de estrutura inválido");
    ok = true;
    LeEstrutura(arquivo, ok, QChar('G'), e);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(e.empty());
  }
}

TEST(EstruturasRead, CatalogueWrittenByPythonDbfIsRead) {
  // The catalogue files are level-7 tables no Debian peer reads; the catalogue reader is
  // proved on level IV files, the columns being the same.
  if (!QFileInfo::exists("/usr/bin/python3")) GTEST_SKIP() << "no python3";
  QTemporaryDir dir;
  const QString escrito = QDir(dir.path()).filePath("PEER.dbf");
  const QString arquivo = QDir(dir.path()).filePath("PEER.STR");
  const QString script = QStringLiteral(
                             "import dbf\n"
                             "t = dbf.Table(r'%1', 'file_name C(10); field_name C(10); "
                             "field_type C(1); field_len N(5,0); field_dec N(3,0); titulo "
                             "C(20); field_rem C(110); field_des C(100)', dbf_type='db3')\n"
                             "t.open(dbf.READ_WRITE)\n"
                             "t.append(('CGHP','CODIGO','C',5,0,'Codigo','',''))\n"
                             "t.append(('CGHP','VALOR','N',14,2,'Valor','',''))\n"
                             "t.append(('CGHP','CGHPA','I',0,0,'','1000 Historicos','CODIGO'))\n"
                             "t.close()\n")
                             .arg(escrito);
  QFile py(QDir(dir.path()).filePath("w.py"));
  ASSERT_TRUE(py.open(QIODevice::WriteOnly));
  py.write(script.toUtf8());
  py.close();
  if (std::system(("/usr/bin/python3 " + py.fileName().toStdString() + " 2>/dev/null").c_str()) !=
      0)
    GTEST_SKIP() << "python3-dbf missing";
  ASSERT_TRUE(QFile::rename(escrito, arquivo));
  bool ok = false;
  aStru e;
  LeEstrutura(arquivo, ok, QChar('G'), e);
  ASSERT_TRUE(ok);
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].Origem, QChar('G'));
  ASSERT_EQ(e[0].Campos.size(), 2u);
  EXPECT_EQ(e[0].Campos[1].field_len, 14);
  EXPECT_EQ(e[0].Campos[1].field_dec, 2);
  ASSERT_EQ(e[0].Indices.size(), 1u);
  EXPECT_EQ(e[0].Indices[0][1], "CODIGO");
}

// A catalogue refused (a table claiming records of 65,535 bytes, a swap journal planted beside
// it naming a file outside its folder) is named to the user in Portuguese, never in the
// engine's English, and the start does not go on without it.

// The start refused for the catalogue: what the user was told (the catalogue left unloaded).
QString CatalogoRecusado() {
  QString dito;
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithTextContaining("Arquivo de estrutura inválido");
    Estruturas.clear();
    EXPECT_FALSE(CarregaEstruturas());
    if (!answers.Seen().isEmpty()) dito = answers.Seen().front().text;
  }
  EXPECT_TRUE(Estruturas.empty());
  return dito;
}

TEST(EstruturasRead, ARefusedCatalogueIsToldInPortugueseAndStopsTheStart) {
  const TArvoreCatalogos arvore;
  const QString& dados = arvore.dados;
  EscreveCatalogo(dados + "/CONTABIL.STR", LinhasCGTS());
  const QByteArray bom = Conteudo(dados + "/CONTABIL.STR");
  QByteArray largo = bom;
  largo[10] = char(0xff);  // record length 65,535
  largo[11] = char(0xff);
  const struct {
    const char* nome;
    QByteArray catalogo, diario;
    const char* dito;
  } casos[] = {
      {"record length 65535", largo, {}, "danificado"},
      {"planted swap journal", bom,
       "ORBALISTRA TROCA 1\nK 0\nS 1\t../../evil\tx\ty\nFIM\n", "foi recusado"},
  };
  DiretorioAtual atual(dados);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_NO_FATAL_FAILURE(EscreveArquivo(dados + "/CONTABIL.STR", c.catalogo));
    QFile::remove(dados + "/.orbalistra-troca");
    if (!c.diario.isEmpty()) {
      ASSERT_NO_FATAL_FAILURE(EscreveArquivo(dados + "/.orbalistra-troca", c.diario));
    }
    const QString dito = CatalogoRecusado();
    EXPECT_TRUE(dito.contains(QString::fromUtf8(c.dito))) << dito.toStdString();
    EXPECT_TRUE(dito.contains("CONTABIL.STR")) << dito.toStdString();
    for (const char* ingles : {"BufferSize", "Corrupt", "names", "too small"})
      EXPECT_FALSE(dito.contains(ingles)) << dito.toStdString();
  }
  Estruturas.clear();
  DiretorioDados.clear();
  DiretorioGeral.clear();
}

TEST(EstruturasRead, ACatalogueThatIsALinkIsRefusedNeverMissing) {
  // Another member put a link at the catalogue's name: to a catalogue of his, or to nothing.
  const TArvoreCatalogos arvore;
  const QString& dados = arvore.dados;
  const QString dele = QDir(arvore.tmp.path()).filePath("dele.STR");
  EscreveCatalogo(dele, LinhasCGTS());
  DiretorioAtual atual(dados);
  for (const QString& alvo : {dele, QDir(arvore.tmp.path()).filePath("nada.STR")}) {
    SCOPED_TRACE(alvo.toStdString());
    QFile::remove(dados + "/CONTABIL.STR");
    ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(),
                        QFile::encodeName(dados + "/CONTABIL.STR").constData()),
              0);
    const QString dito = CatalogoRecusado();
    EXPECT_TRUE(dito.contains(QString::fromUtf8("atalho (link simbólico)"))) << dito.toStdString();
  }
  Estruturas.clear();
  DiretorioDados.clear();
  DiretorioGeral.clear();
}

// ---- loading both files ----

TEST(EstruturasLoad, GeneralEntriesComeFirstAndMissingFilesAreReported) {
  const TArvoreCatalogos arvore;
  const QString &raiz = arvore.raiz, &dados = arvore.dados;
  EscreveCatalogo(dados + "/contabil.str", LinhasCGTS());  // found whatever its case
  DiretorioAtual atual(dados);
  Estruturas.clear();
  CarregaEstruturas();
  EXPECT_EQ(DiretorioDados, QDir(dados).canonicalPath() + '/');
  EXPECT_EQ(DiretorioGeral, QDir(raiz).canonicalPath() + '/');
  ASSERT_EQ(Estruturas.size(), 2u);
  EXPECT_EQ(Estruturas[0].file_name, "GECE");
  EXPECT_EQ(Estruturas[0].Origem, QChar('G'));
  EXPECT_EQ(Estruturas[1].file_name, "CGTS");
  EXPECT_EQ(Estruturas[1].Origem, QChar('E'));
  CarregaEstruturas();  // loaded once
  EXPECT_EQ(Estruturas.size(), 2u);

  {  // only CONTABIL.STR missing: the general entries
    Estruturas.clear();
    QFile::remove(dados + "/contabil.str");
    ScopedResponder answers;
    answers.Expect(mrOk).WithText("Arquivo de estrutura não encontrado");
    CarregaEstruturas();
    EXPECT_EQ(Estruturas.size(), 1u);
  }
  {  // GERAL.STR missing: nothing, CONTABIL.STR not read
    Estruturas.clear();
    EscreveCatalogo(dados + "/CONTABIL.STR", LinhasCGTS());
    QFile::remove(raiz + "/GERAL.STR");
    ScopedResponder answers;
    answers.Expect(mrOk).WithText("Arquivo de estrutura não encontrado");
    CarregaEstruturas();
    EXPECT_TRUE(Estruturas.empty());
  }
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithText("Nome do arquivo de estrutura GERAL vazio.");
    answers.Expect(mrOk).WithText("Nome do arquivo de estrutura do SISTEMA vazio.");
    ArquivoEstruturaGeral.clear();
    CarregaEstruturas();
    ArquivoEstruturaGeral = "GERAL.STR";
    ArquivoEstruturaSistema.clear();
    CarregaEstruturas();
  }
  ArquivoEstruturaSistema = "CONTABIL.STR";
  Estruturas.clear();
  DiretorioDados.clear();
  DiretorioGeral.clear();
}

// ---- types and listing ----

TEST(EstruturasTypes, CatalogueLettersAndFileTypes) {
  EXPECT_EQ(TipoCampoEstrutura('C'), ftString);
  EXPECT_EQ(TipoCampoEstrutura('N'), ftFloat);
  EXPECT_EQ(TipoCampoEstrutura('D'), ftDate);
  EXPECT_EQ(TipoCampoEstrutura('I'), ftUnknown);
  EXPECT_EQ(TipoCampoEstrutura('L'), ftUnknown);
  struct Caso {
    TFieldType tipo;
    char letra;
    bool confere;
  };
  const Caso casos[] = {
      {ftString, 'C', true},   {ftInteger, 'N', true}, {ftSmallint, 'N', true},
      {ftLargeint, 'N', true}, {ftFloat, 'N', true},   {ftDate, 'D', true},
      {ftString, 'N', false},  {ftFloat, 'C', false},  {ftDateTime, 'D', false},
      {ftUnknown, 'X', false}, {ftString, 'I', false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TipoCampoConfere(c.tipo, QChar(c.letra)), c.confere) << c.letra << " " << c.tipo;
}

TEST(EstruturasList, FiltraEstruturasByLevelAndRestriction) {
  const aStru cat = {
      {"GECE", 'G', {}, {{"GECEA", "CODIGO", "1000 Empresas"}}},
      {"GECD", 'G', {}, {{"GECDA", "CODIGO", "1000 Cidades"}}},
      {"CTUS", 'G', {}, {{"CTUSA", "CODIGO", "1000 Usuários"}}},
      {"CGSO", 'E', {}, {{"CGSOA", "CODIGO", "0100 Sócios"}}},
      {"CGPC", 'E', {}, {{"CGPCA", "CONTA", "0010 Plano de contas"}}},
      {"CGLA", 'E', {}, {{"CGLAA", "LANC", "0001 Lançamentos"}}},
      {"CGXX", 'E', {}, {{"CGXXA", "CODIGO"}}},  // no remark: in no level
      {"CGYY", 'E', {}, {}},
  };
  struct Caso {
    int nivel, restricao;
    QStringList codigos;
  };
  const Caso casos[] = {
      {0, 0, {"GECE", "GECD", "CTUS"}},
      {0, -1, {"GECE", "GECD", "CTUS"}},
      {0, 1, {"GECE", "GECD"}},
      {0, 2, {"CTUS"}},
      {1, 1, {"CGSO"}},
      {2, 0, {"CGPC"}},
      {3, 0, {"CGLA"}},
      {4, 0, {}},
  };
  for (const Caso& c : casos) {
    QStringList codigos{"velho"}, descricoes{"velho"};
    FiltraEstruturas(c.nivel, cat, codigos, c.restricao, descricoes);
    EXPECT_EQ(codigos, c.codigos) << c.nivel << "/" << c.restricao;
    EXPECT_EQ(descricoes.size(), codigos.size());
  }
  QStringList codigos, descricoes;
  FiltraEstruturas(2, cat, codigos, 0, descricoes);
  EXPECT_EQ(descricoes, QStringList{"Plano de contas"});
}

// ---- comparison and rebuild ----

struct Antiga {
  QString codigo, nome, obs, numero;
  double valor;
};

// The catalogue of CGTS in its older layout, with the widths given.
std::vector<Linha> CatalogoAntigo(int nome, int obs, int valor, int decimais) {
  return {Campo("CGTS", "CODIGO", "C", 6),
          Campo("CGTS", "NOME", "C", nome),
          Campo("CGTS", "OBS", "C", obs),
          Campo("CGTS", "NUMERO", "C", 8),
          Campo("CGTS", "VALOR", "N", valor, decimais),
          Tag("CGTS", "CGTSA", "CODIGO"),
          Tag("CGTS", "CGTSB", "NOME")};
}

// CGTS written with an older layout: OBS (dropped later), NUMERO as text (numeric later).
void CriaAntiga(ArvoreDados& arvore, const std::vector<Antiga>& linhas) {
  arvore.Catalogo(CatalogoAntigo(30, 20, 14, 2));
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "0001", "2008", "", false, false, true));
  for (const Antiga& l : linhas) t.AppendRecord({l.codigo, l.nome, l.obs, l.numero, l.valor});
}

TEST(EstruturasRebuild, ChangedLayoutConvertsValuesAndLeavesRowsWithoutKeyInTheBackup) {
  ArvoreDados arvore;
  CriaAntiga(arvore, {{"000001", "UM", "nota um", "12", 1.5},
                      {"", "SEM CODIGO A", "nota a", "x7", 2},
                      {"", "SEM CODIGO B", "", "", 3},
                      {"000002", "DOIS", "nota dois", "-3", 4.25}});
  const QString pasta = arvore.dados + "0001/2008/";
  const QByteArray antigo = Conteudo(pasta + "CGTS.DBF");

  // New layout: OBS dropped, NOME narrower, NUMERO numeric, EXTRA added, a tag added.
  arvore.Catalogo({Campo("CGTS", "CODIGO", "C", 6), Campo("CGTS", "NOME", "C", 8),
                   Campo("CGTS", "EXTRA", "C", 5), Campo("CGTS", "NUMERO", "N", 6),
                   Campo("CGTS", "VALOR", "N", 14, 2), Tag("CGTS", "CGTSA", "CODIGO"),
                   Tag("CGTS", "CGTSB", "NOME"), Tag("CGTS", "CGTSC", "CODIGO+NOME")});
  QStringList avisados;
  QString copiaAvisada, texto;
  int deixadasAvisadas = -1;
  AvisoCamposDescartados = [&](const QString& arquivo, const QStringList& campos,
                               const QStringList& valores, int deixadas, const QString& copia) {
    avisados = campos;
    copiaAvisada = copia;
    deixadasAvisadas = deixadas;
    texto = TextoAvisoReestruturacao(arquivo, campos, valores, deixadas, copia);
  };
  int rotinas = 0;
  RotinasReestrutura.push_back({"CGTS ", [&](TZrTable& t) {
                                  ++rotinas;
                                  EXPECT_TRUE(t.Active());
                                  EXPECT_NE(t.FindField("EXTRA"), nullptr);
                                }});
  RotinasReestrutura.push_back({"CGPC", [&](TZrTable&) { ADD_FAILURE(); }});

  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "0001", "2008", "", false, false, true));
  EXPECT_EQ(rotinas, 1);
  EXPECT_EQ(t.IndexDefs().Count(), 3);
  ASSERT_EQ(t.RecordCount(), 2);  // rows without a code are left in the backup
  EXPECT_EQ(t.LinhasDeixadas(), 2);
  EXPECT_EQ(deixadasAvisadas, 2);
  t.SetIndexName("CGTSB");
  struct Esperado {
    const char* nome;
    const char* codigo;
    QVariant numero;
    double valor;
  };
  const Esperado esperados[] = {
      {"DOIS", "000002", -3, 4.25},
      {"UM", "000001", 12, 1.5},
  };
  t.First();
  for (const Esperado& e : esperados) {
    SCOPED_TRACE(e.nome);
    ASSERT_FALSE(t.Eof());
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), e.nome);
    EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), e.codigo);
    EXPECT_TRUE(t.FieldByName("EXTRA")->AsString().isEmpty());
    if (e.numero.isValid())
      EXPECT_EQ(t.FieldByName("NUMERO")->AsInteger(), e.numero.toInt());
    else
      EXPECT_TRUE(t.FieldByName("NUMERO")->IsNull());
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR")->AsFloat(), e.valor);
    t.Next();
  }
  EXPECT_TRUE(t.Eof());
  EXPECT_EQ(t.CamposDescartados(), QStringList{"OBS"});
  EXPECT_EQ(avisados, QStringList{"OBS"});
  EXPECT_EQ(copiaAvisada, pasta + "CGTS.bk1");
  EXPECT_EQ(t.CopiaDescartados(), pasta + "CGTS.bk1");
  EXPECT_EQ(texto, "A tabela " + pasta +
                       "CGTS.DBF foi reestruturada."
                       "\rCampos que não existem mais na nova estrutura: OBS."
                       "\r2 registros com o primeiro campo vazio não foram copiados."
                       "\rOs dados anteriores continuam na cópia " +
                       pasta + "CGTS.bk1.");
  // Values of rows left behind are not listed: the whole row waits in the backup.
  EXPECT_TRUE(t.ValoresNaoConvertidos().isEmpty());

  // the backup holds the dropped field's values
  EXPECT_EQ(Conteudo(pasta + "CGTS.bk1").mid(32), antigo.mid(32));
  ASSERT_TRUE(QFile::copy(pasta + "CGTS.bk1", pasta + "VELHO.DBF"));
  dbe::TTable velho;
  velho.SetDatabaseName(pasta);
  velho.SetTableName("VELHO.DBF");
  velho.Open();
  ASSERT_EQ(velho.RecordCount(), 4);
  velho.First();
  EXPECT_EQ(velho.FieldByName("OBS")->AsString().trimmed(), "nota um");
  velho.Next();
  EXPECT_EQ(velho.FieldByName("NOME")->AsString().trimmed(), "SEM CODIGO A");
}

TEST(EstruturasRebuild, TablesThatAllowAnEmptyFirstFieldKeepThoseRows) {
  ArvoreDados arvore;
  arvore.Catalogo({Campo("CGCF", "CODIGO", "C", 4), Campo("CGCF", "NOME", "C", 10),
                   Tag("CGCF", "CGCFA", "CODIGO")});
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCF", "0001", "2008", "", false, false, true));
    t.AppendRecord({"0001", "UM"});
    t.AppendRecord({"", "SEM"});
  }
  arvore.Catalogo({Campo("CGCF", "CODIGO", "C", 4), Campo("CGCF", "NOME", "C", 10),
                   Campo("CGCF", "EXTRA", "C", 2), Tag("CGCF", "CGCFA", "CODIGO")});
  int avisos = 0;
  AvisoCamposDescartados = [&](const QString&, const QStringList&, const QStringList&, int,
                               const QString&) { ++avisos; };
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGCF", "0001", "2008", "", false, false, true));
  EXPECT_NE(t.FindField("EXTRA"), nullptr);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.LinhasDeixadas(), 0);
  EXPECT_EQ(avisos, 0);  // nothing was left behind
}

TEST(EstruturasRebuild, NoticeCountsRowsLeftAndValuesNotConverted) {
  struct Caso {
    QStringList campos, valores;
    int deixadas;
    QString esperado;
  };
  const Caso casos[] = {
      {{}, {}, 1, "\r1 registro com o primeiro campo vazio não foi copiado."},
      {{}, {"N (registro 4): \"x\" não convertido"}, 3,
       "\rValores não copiados por inteiro:\r  N (registro 4): \"x\" não convertido"
       "\r3 registros com o primeiro campo vazio não foram copiados."},
      {{"OBS"}, {}, 0, "\rCampos que não existem mais na nova estrutura: OBS."},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TextoAvisoReestruturacao("/d/X.DBF", c.campos, c.valores, c.deixadas, "/d/X.bk1"),
              "A tabela /d/X.DBF foi reestruturada." + c.esperado +
                  "\rOs dados anteriores continuam na cópia /d/X.bk1.");
}

TEST(EstruturasRebuild, WidthChangeAloneAndAFieldOfLengthZeroDoNotRebuild) {
  ArvoreDados arvore;
  CriaAntiga(arvore, {{"000001", "UM", "nota", "1", 1}});
  const QString pasta = arvore.dados + "0001/2008/";
  arvore.Catalogo(CatalogoAntigo(50, 40, 16, 4));
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "0001", "2008", "", false, false, true));
  EXPECT_FALSE(QFileInfo::exists(pasta + "CGTS.bk1"));

  // creation stops at a field of width 0
  arvore.Catalogo({Campo("CGZZ", "A", "C", 3), Campo("CGZZ", "B", "C", 0),
                   Campo("CGZZ", "C", "C", 3), Tag("CGZZ", "CGZZA", "A")});
  TZrTable z;
  ASSERT_TRUE(AbreArquivo(z, "CGZZ", "", "", "", false, false, true));
  EXPECT_EQ(z.FieldCount(), 1);
}

TEST(EstruturasRebuild, ReindexaRegeneratesAndRebuildsAMissingIndexFile) {
  ArvoreDados arvore;
  arvore.Catalogo(LinhasCGTS());
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
  t.AppendRecord({"000002", "B", 2, 1, QDate(2008, 1, 2)});
  t.AppendRecord({"000001", "A", 1, 1, QDate(2008, 1, 1)});
  t.Reindexa();
  EXPECT_TRUE(t.Active());
  EXPECT_FALSE(t.Exclusive());
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.bk1"));

  t.Close();
  ASSERT_TRUE(QFile::remove(arvore.dados + "CGTS.MDX"));
  t.Reindexa();
  EXPECT_TRUE(t.Active());
  EXPECT_TRUE(QFileInfo::exists(arvore.dados + "CGTS.MDX"));
  EXPECT_TRUE(QFileInfo::exists(arvore.dados + "CGTS.bk1"));
  t.SetIndexName("CGTSA");
  EXPECT_EQ(t.RecordCount(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "000001");
}

TEST(EstruturasRebuild, ReindexaOnATableOpenElsewhereSaysItIsNotExclusive) {
  ArvoreDados arvore;
  arvore.Catalogo(LinhasCGTS());
  TZrTable t, outra;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
  ASSERT_TRUE(AbreArquivo(outra, "CGTS", "", "", "", false, false, true));
  const QByteArray mdx = Conteudo(arvore.dados + "CGTS.MDX");
  {
    ScopedResponder answers;
    answers.Expect(mrOk).WithText("Tabela não está no modo exclusivo");
    t.Reindexa();
  }
  EXPECT_FALSE(t.Exclusive());
  EXPECT_EQ(Conteudo(arvore.dados + "CGTS.MDX"), mdx);
}

// ---- the catalogue the program ships ----

#ifdef ORB_CATALOGUE_DIR
TEST(EstruturasShipped, EveryCatalogueTableIsCreatedAtLevel7WithItsFieldsAndTags) {
  ArvoreDados arvore;
  bool ok = false;
  aStru geral, sistema;
  LeEstrutura(QDir(ORB_CATALOGUE_DIR).filePath("GERAL.STR"), ok, QChar('G'), geral);
  ASSERT_TRUE(ok);
  LeEstrutura(QDir(ORB_CATALOGUE_DIR).filePath("CONTABIL.STR"), ok, QChar('E'), sistema);
  ASSERT_TRUE(ok);
  Estruturas = geral;
  Estruturas.insert(Estruturas.end(), sistema.begin(), sistema.end());
  ASSERT_FALSE(Estruturas.empty());
  for (const arqstr& e : Estruturas) {
    SCOPED_TRACE(e.file_name.toStdString());
    const QString rem = e.Indices.empty() ? QString() : e.Indices[0].value(2);
    TZrTable t;
    // general tables in the root, the others in a company's year folder (as monthly files
    // where the entry is monthly)
    const bool raiz = rem.startsWith('1');
    const bool mensal = rem.size() > 3 && rem.at(3) == '1';
    ASSERT_TRUE(AbreArquivo(t, e.file_name, raiz ? "" : "0001", raiz ? "" : "2008",
                            mensal ? "01" : "", e.Origem == 'G', false, true));
    EXPECT_EQ(Conteudo(t.TableFileName()).at(0) & 0x07, 4);
    ASSERT_EQ(t.FieldCount(), int(e.Campos.size()));
    for (size_t i = 0; i < e.Campos.size(); ++i) {
      EXPECT_EQ(t.Fields()[int(i)]->FieldName(), e.Campos[i].field_name);
      EXPECT_TRUE(TipoCampoConfere(t.Fields()[int(i)]->DataType(), e.Campos[i].field_type))
          << e.Campos[i].field_name.toStdString();
    }
    ASSERT_EQ(t.IndexDefs().Count(), int(e.Indices.size()));
    for (size_t i = 0; i < e.Indices.size(); ++i)
      EXPECT_EQ(t.IndexDefs().Items(int(i)).KeyText(), e.Indices[i][1]);
    if (!e.Indices.empty()) {
      EXPECT_EQ(t.IndexName(), e.Indices[0][0]);
    }
    // a second opening finds it as the catalogue says: no rebuild
    t.Close();
    ASSERT_TRUE(t.AbreTabela(Estruturas));
    EXPECT_FALSE(QFileInfo::exists(
        QDir(t.DatabaseName()).filePath(e.file_name + (mensal ? "01" : "") + ".bk1")));
  }
}
#endif

}  // namespace
