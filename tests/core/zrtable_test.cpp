#include "core/zrtable.h"

#include "core/excecoes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <functional>

#include "dbfengine/proxystream.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"
#include "tests/core/catalogue_fixture.h"

namespace {

using namespace catalogue_test;

void Grava(TZrTable& t, const QString& codigo, const QString& nome, double valor,
           const QDate& data) {
  t.Append();
  t.FieldByName("CODIGO")->SetAsString(codigo);
  t.FieldByName("NOME")->SetAsString(nome);
  t.FieldByName("VALOR")->SetAsFloat(valor);
  t.FieldByName("DATA")->SetAsDate(data);
  t.Post();
}

struct RegistroCGTS {
  const char* codigo;
  const char* nome;
  double valor;
  QDate data;
};

// Writes the records to CGTS in the data directory, then closes it.
void GravaCGTS(std::initializer_list<RegistroCGTS> registros) {
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  for (const RegistroCGTS& r : registros) Grava(t, r.codigo, r.nome, r.valor, r.data);
}

// Opens CGTS; an exception is the failure it reports (under the case's trace).
void AbreCGTSSemExcecao(TZrTable& t) {
  try {
    ASSERT_TRUE(AbreCGTS(t));
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
}

// ---- path rule ----

struct CasoCaminho {
  const char* arquivo;
  const char* empresa;
  const char* ano;
  const char* mes;
  bool geral;
  const char* pasta;  // relative to the data directory's parent
  const char* nome;
};

TEST(ZrTablePath, FolderAndFileFollowTheRule) {
  const CasoCaminho casos[] = {
      {"GECE", "", "", "", true, "", "GECE.DBF"},
      {"GECE", "0001", "", "", true, "DADOS/0001/", "GECE.DBF"},
      {"CGHP", "", "", "", false, "DADOS/", "CGHP.DBF"},
      {"CGHP", "0001", "", "", false, "DADOS/0001/", "CGHP.DBF"},
      {"CGLA", "0001", "2008", "03", false, "DADOS/0001/2008/", "CGLA03.DBF"},
      {"cgpc", "0001", "2008", "", false, "DADOS/0001/2008/", "CGPC.DBF"},
      {"CGPC", "", "2008", "", false, "DADOS/", "CGPC.DBF"},
      {"CGSC", "", "", "TM", false, "DADOS/", "CGSCTM.DBF"},
  };
  ArvoreDados arvore;
  for (const CasoCaminho& c : casos) {
    SCOPED_TRACE(std::string(c.arquivo) + "/" + c.empresa + "/" + c.ano + "/" + c.mes);
    TZrTable t;
    t.SetZRArquivo(c.arquivo);
    t.SetZREmpCodigo(c.empresa);
    t.SetZREmp_Ano(c.ano);
    t.SetZREmp_Mes(c.mes);
    t.SetZRisGeral(c.geral);
    EXPECT_EQ(t.ZRArquivo(), QString(c.arquivo).toUpper());
    t.MontaCaminho();
    EXPECT_EQ(t.DatabaseName(), arvore.geral + c.pasta);
    EXPECT_EQ(t.TableName(), c.nome);
    EXPECT_EQ(t.IndexFileName(), arvore.geral + c.pasta + QString(c.nome).replace(".DBF", ".MDX"));
  }
}

// Company codes and years come from tables that may have been brought in from outside: only
// four digits may name a folder, never ".", ".." or a path.
TEST(ZrTablePath, ACodeOrYearThatIsNotFourDigitsNamesNoFolder) {
  ArvoreCGTS arvore;
  const struct {
    const char* empresa;
    const char* ano;
  } casos[] = {{".", ""}, {"..", ""}, {"../0001", ""}, {"001", ""}, {"00001", ""},
               {"0001", ".."}, {"0001", "."}, {"0001", "24"}, {"0001", "2024/.."}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.empresa) + "|" + c.ano);
    TZrTable t;
    t.SetZRArquivo("CGTS");
    t.SetZREmpCodigo(c.empresa);
    t.SetZREmp_Ano(c.ano);
    EXPECT_THROW(t.MontaCaminho(), EInOutError);
    EXPECT_THROW(AbreArquivo(t, "CGTS", c.empresa, c.ano, "", false, false, true), EInOutError);
  }
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.DBF"));
  EXPECT_FALSE(QFileInfo::exists(arvore.geral + "CGTS.DBF"));
  EXPECT_TRUE(CodigoEmpresaValido("0001"));
  for (const char* c : {"0000", "", ".", "..", "1", "000A", "12345"})
    EXPECT_FALSE(CodigoEmpresaValido(c)) << c;
}

TEST(ZrTablePath, FixedNameKeepsTheDesignedPathAndAMissingDataDirectoryRaises) {
  ArvoreDados arvore;
  TZrTable t;
  t.SetZRArquivo("CGHP");
  t.SetDatabaseName("/algum/lugar");
  t.SetTableName("OUTRO.DBF");
  t.SetZRFixaDBName(true);
  t.MontaCaminho();
  EXPECT_EQ(t.DatabaseName(), "/algum/lugar");
  EXPECT_EQ(t.TableName(), "OUTRO.DBF");

  t.SetZRFixaDBName(false);
  DiretorioDados = arvore.dados + "NAOEXISTE/";
  EXPECT_THROW(t.MontaCaminho(), EInOutError);
  EXPECT_THROW(t.AbreTabela(Estruturas), EInOutError);
  EXPECT_FALSE(t.Active());
}

TEST(ZrTablePath, DataFileInAnotherCaseIsUsed) {
  ArvoreCGTS arvore;
  GravaCGTS({{"000001", "UM", 1, QDate(2008, 1, 1)}});
  ASSERT_TRUE(QFile::rename(arvore.dados + "CGTS.DBF", arvore.dados + "cgts.dbf"));
  ASSERT_TRUE(QFile::rename(arvore.dados + "CGTS.MDX", arvore.dados + "cgts.mdx"));
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  EXPECT_EQ(t.TableName(), "cgts.dbf");
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.DBF"));
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "cgts.bk1"));
}

// ---- opening ----

TEST(ZrTableOpen, MissingYearFolderAndTableAreCreatedAtLevel7WithTheCatalogueTags) {
  ArvoreCGTS arvore;
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "0007", "2009", "", false, false, true));
  const QString dbf = arvore.dados + "0007/2009/CGTS.DBF";
  ASSERT_TRUE(QFileInfo::exists(dbf));
  EXPECT_TRUE(QFileInfo::exists(arvore.dados + "0007/2009/CGTS.MDX"));
  EXPECT_EQ(Conteudo(dbf).at(0) & 0x07, 4);  // dBASE level 7
  EXPECT_EQ(t.IndexName(), "CGTSA");
  EXPECT_EQ(t.RecordCount(), 0);
  QStringList nomes;
  for (TField* f : t.Fields()) nomes << f->FieldName();
  EXPECT_EQ(nomes, QStringList({"CODIGO", "NOME", "VALOR", "QTDE", "DATA"}));
  EXPECT_EQ(t.FieldByName("VALOR")->DataType(), ftFloat);
  EXPECT_EQ(t.FieldByName("DATA")->DataType(), ftDate);
  ASSERT_EQ(t.IndexDefs().Count(), 3);
  EXPECT_EQ(t.IndexDefs().Items(2).KeyText(), "DTOS(DATA)+CODIGO");
  // a second opening finds nothing to change
  t.Close();
  ASSERT_TRUE(t.AbreTabela(Estruturas));
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "0007/2009/CGTS.bk1"));
}

// A year folder another member made private (umask 077): the station that may not write there
// is told so in Portuguese, without the engine's English or the full path.
TEST(ZrTableOpen, AFolderThisStationMayNotWriteIsToldInPortuguese) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // A folder it may read but not write refuses the new table; one it may not even read hides
  // the tables it holds, and is refused as such, never taken for one without them.
  const struct {
    mode_t modo;
    const char* dito;
  } casos[] = {{0755, "não tem permissão de gravação"}, {0700, "não tem permissão de acesso"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dito);
    ArvoreCGTS arvore;
    const QString ano = arvore.dados + "0007/2027";
    ASSERT_TRUE(QDir().mkpath(ano));
    for (const QString& p : {QFileInfo(arvore.geral + "..").absoluteFilePath(), arvore.geral,
                             arvore.dados, arvore.dados + "0007"})
      ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(ano).constData(), c.modo), 0);
    const pid_t filho = fork();
    if (filho == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      try {
        TZrTable t;
        t.SetZRArquivo("CGTS");
        t.SetZREmpCodigo("0007");
        t.SetZREmp_Ano("2027");
        t.AbreTabela(Estruturas);
        ::_exit(4);
      } catch (const std::exception& e) {
        const QString m = MensagemDoErro(e);
        ::_exit(m.contains(QString::fromUtf8(c.dito)) && m.contains("0007/2027") &&
                        !m.contains("TXdDbf") && !m.contains("denied")
                    ? 0
                    : 5);
      } catch (...) {
        ::_exit(6);
      }
    }
    int st = 0;
    ::waitpid(filho, &st, 0);
    EXPECT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0);
  }
}

TEST(ZrTableOpen, WithoutCreateIndexTheTableHasNoTagsAndNaturalOrder) {
  ArvoreCGTS arvore;
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, false));
  EXPECT_EQ(t.IndexName(), "");
  EXPECT_EQ(t.IndexDefs().Count(), 0);
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.MDX"));
}

TEST(ZrTableOpen, TableWithoutCatalogueEntryIsNeitherCreatedNorRebuilt) {
  ArvoreCGTS arvore;
  TZrTable t;
  EXPECT_THROW(AbreArquivo(t, "XXXX", "", "", "", false, false, true), EDatabaseError);
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "XXXX.DBF"));

  // a file of its own stays as it is
  dbe::TTable p;
  p.SetDatabaseName(arvore.dados);
  p.SetTableName("XXXX.DBF");
  p.DBFFieldDefs().Add("A", 'C', 3);
  p.CreateTable();
  p.Open();
  p.AppendRecord({"abc"});
  p.Close();
  const QByteArray antes = Conteudo(arvore.dados + "XXXX.DBF");
  ASSERT_TRUE(AbreArquivo(t, "XXXX", "", "", "", false, false, true));
  EXPECT_EQ(t.RecordCount(), 1);
  t.Close();
  EXPECT_EQ(Conteudo(arvore.dados + "XXXX.DBF"), antes);
}

TEST(ZrTableOpen, DeletedIndexFileIsRebuiltWithEveryRowAndBackupsRotate) {
  ArvoreCGTS arvore;
  const QString mdx = arvore.dados + "CGTS.MDX";
  GravaCGTS(
      {{"000002", "DOIS", 2.5, QDate(2008, 2, 2)}, {"000001", "UM", 1.25, QDate(2008, 1, 1)}});
  const QByteArray original = Conteudo(arvore.dados + "CGTS.DBF");
  ASSERT_TRUE(QFile::remove(mdx));
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  EXPECT_TRUE(QFileInfo::exists(mdx));
  EXPECT_FALSE(t.EmCopiaTemporaria());
  EXPECT_EQ(t.TableName(), "CGTS.DBF");
  ASSERT_EQ(t.RecordCount(), 2);
  t.First();
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "000001");
  EXPECT_DOUBLE_EQ(t.FieldByName("VALOR")->AsFloat(), 1.25);
  EXPECT_EQ(t.FieldByName("DATA")->AsDate(), QDate(2008, 1, 1));
  EXPECT_TRUE(t.LocalizaChave({"000002"}));
  EXPECT_EQ(t.FieldByName("NOME")->AsString(), "DOIS");
  // the old file, its index mark cleared, is the first backup
  const QByteArray bk1 = Conteudo(arvore.dados + "CGTS.bk1");
  ASSERT_EQ(bk1.size(), original.size());
  EXPECT_EQ(bk1.mid(32), original.mid(32));
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "_CGTS.DBF"));
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "_tmp_CGTS.DBF"));

  // the next rebuild moves it to bk2
  Grava(t, "000003", "TRES", 3, QDate(2008, 3, 3));
  t.Close();
  const QByteArray segundo = Conteudo(arvore.dados + "CGTS.DBF");
  ASSERT_TRUE(QFile::remove(mdx));
  ASSERT_TRUE(AbreCGTS(t));
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_EQ(Conteudo(arvore.dados + "CGTS.bk2"), bk1);
  EXPECT_EQ(Conteudo(arvore.dados + "CGTS.bk1").mid(32), segundo.mid(32));
}

TEST(ZrTableOpen, TagThatMissesRecordsIsRebuiltAndADeletedRecordIsNoDamage) {
  ArvoreCGTS arvore;
  const QString dbf = arvore.Dbf();
  {
    TZrTable t;
    ASSERT_TRUE(AbreCGTS(t));
    Grava(t, "000001", "UM", 1, QDate(2008, 1, 1));
    Grava(t, "000002", "DOIS", 2, QDate(2008, 1, 2));
    t.LocalizaChave({"000002"});
    t.Delete();
  }
  {
    TZrTable t;  // a deleted record keeps its keys: counts agree, nothing is rebuilt
    ASSERT_TRUE(AbreCGTS(t));
    EXPECT_TRUE(t.VerificaIndice());
    EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.bk1"));
  }
  // records written past the index (as a station without it would)
  ASSERT_TRUE(dbe::SetProductionIndexFlag(dbf, false));
  {
    dbe::TTable p;
    p.SetDatabaseName(arvore.dados);
    p.SetTableName("CGTS.DBF");
    p.Open();
    p.AppendRecord({"000003", "TRES", 3, 0, QDate(2008, 1, 3)});
  }
  ASSERT_TRUE(dbe::SetProductionIndexFlag(dbf, true));
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  EXPECT_TRUE(QFileInfo::exists(arvore.dados + "CGTS.bk1"));
  EXPECT_EQ(t.RecordCount(), 2);  // the deleted record is not carried
  EXPECT_TRUE(t.LocalizaChave({"000003"}));
  EXPECT_TRUE(t.VerificaIndice());
}

TEST(ZrTableOpen, DamagedIndexFilesAreRebuiltAndADamagedDataFileRaises) {
  ArvoreCGTS arvore;
  const QString dbf = arvore.dados + "CGTS.DBF", mdx = arvore.dados + "CGTS.MDX";
  {
    TZrTable t;
    ASSERT_TRUE(AbreCGTS(t));
    for (int i = 1; i <= 40; ++i)
      Grava(t, QString("%1").arg(i, 6, 10, QChar('0')), "N", i, QDate(2008, 1, 1));
  }
  const QByteArray bom = Conteudo(mdx);
  struct Dano {
    const char* nome;
    QByteArray bytes;
  };
  QByteArray paginas = bom;
  for (int i = 1024; i < paginas.size(); i += 7) paginas[i] = char(0xE7);
  const Dano danos[] = {
      {"empty", QByteArray()},
      {"header only", bom.left(300)},
      {"garbage", QByteArray(bom.size(), char(0x5A))},
      {"pages overwritten", paginas},
  };
  for (const Dano& d : danos) {
    SCOPED_TRACE(d.nome);
    QFile::remove(arvore.dados + "CGTS.bk1");
    QFile::remove(arvore.dados + "CGTS.bk2");
    ASSERT_NO_FATAL_FAILURE(EscreveArquivo(mdx, d.bytes));
    TZrTable t;
    ASSERT_NO_FATAL_FAILURE(AbreCGTSSemExcecao(t));
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    EXPECT_EQ(n, 40);
    EXPECT_TRUE(t.LocalizaChave({"000033"}));
  }

  // a data file cut inside its field descriptors cannot be read: an error, no crash, and
  // its bytes stay for whoever can repair them
  const QByteArray cortado = Conteudo(dbf).left(100);
  ASSERT_NO_FATAL_FAILURE(EscreveArquivo(dbf, cortado));
  TZrTable t;
  EXPECT_ANY_THROW(AbreCGTS(t));
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(Conteudo(dbf).mid(32), cortado.mid(32));
}

// A station that died with an operation noted in the folder: its record names it.
void MorreuNaObra(const QString& pasta, const QString& obra) {
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    int codigo = 1;
    try {
      dbe::opmark::Note(pasta, obra, true);
      codigo = 0;
    } catch (...) {
    }
    _exit(codigo);
  }
  int status = 0;
  ASSERT_EQ(waitpid(filho, &status, 0), filho);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A station that died while it made the table file: its record of operations names the making
// (TTable::CreateTable).
void MorreuFazendo(const QString& arquivo) {
  const QFileInfo f(arquivo);
  MorreuNaObra(f.absolutePath(), QLatin1Char(dbe::kOpMakingMark) + f.fileName());
}

// What a cut while CGTS was made may leave of its data file.
std::vector<std::pair<const char*, QByteArray>> MeioFeitos(const QByteArray& feito) {
  return {
      {"nothing kept", QByteArray()},
      {"its header, not its descriptors", feito.left(100)},
      {"its descriptors, not its first block", QByteArray(32, '\0') + feito.mid(32)},
      {"only zeros", QByteArray(feito.size(), '\0')},
      {"its first block, its descriptors zeros, its length whole",
       feito.left(32) + QByteArray(feito.size() - 32, '\0')},
      {"of its first block only the index mark (offset 28), its descriptors",
       QByteArray(28, '\0') + feito.mid(28, 1) + QByteArray(3, '\0') + feito.mid(32)},
      {"its descriptors, its end mark lost", QByteArray(32, '\0') + feito.mid(32).chopped(1)},
      {"a few bytes of text", QByteArray("damaged")},
  };
}

QByteArray CGTSFeita(const ArvoreCGTS& arvore) {
  TZrTable t;
  if (!AbreCGTS(t)) ADD_FAILURE() << "cannot make CGTS";
  t.Close();
  return Conteudo(arvore.dados + "CGTS.DBF");
}

// Each state a making cut short can leave CGTS in, written in its place in turn: passo runs
// on it, given its bytes, each failure naming the state.
void CadaMeioFeito(ArvoreCGTS& arvore, const std::function<void(const QByteArray&)>& passo) {
  for (const auto& [nome, bytes] : MeioFeitos(CGTSFeita(arvore))) {
    SCOPED_TRACE(nome);
    ASSERT_NO_FATAL_FAILURE(EscreveArquivo(arvore.Dbf(), bytes));
    passo(bytes);
  }
}

// A table a power cut or a kill caught while it was made holds no record, and the dead
// station's record names its making: it is made again, empty, and the record goes.
TEST(ZrTableOpen, ATableLeftHalfMadeIsMadeAgain) {
  ArvoreCGTS arvore;
  const QString dbf = arvore.Dbf();
  CadaMeioFeito(arvore, [&](const QByteArray&) {
    ASSERT_NO_FATAL_FAILURE(MorreuFazendo(dbf));
    TZrTable t;
    ASSERT_NO_FATAL_FAILURE(AbreCGTSSemExcecao(t));
    EXPECT_EQ(t.RecordCount(), 0);
    Grava(t, "000001", "N", 1, QDate(2008, 1, 1));
    EXPECT_TRUE(t.LocalizaChave({"000001"}));
    t.Close();
    // The dead station's record went; only this station's own may stay.
    const QString pasta = QFileInfo(dbf).absolutePath();
    for (const QString& r :
         QDir(pasta).entryList({QString(dbe::kOpMarkPrefix) + '*'}, QDir::Hidden | QDir::Files))
      EXPECT_EQ(pasta + u'/' + r, dbe::opmark::OwnRecord(pasta));
  });
}

// What a dead station left under way in the folder is handed on once an open, before the
// table is judged, not again by each step of the open: a handler that keeps the record (it
// could not put the tables right yet) is asked once each time the table is opened.
TEST(ZrTableOpen, ADeadStationsOperationIsHandedOnOnceAnOpen) {
  ArvoreCGTS arvore;
  CGTSFeita(arvore);
  const QString pasta = QFileInfo(arvore.Dbf()).absolutePath();
  ASSERT_NO_FATAL_FAILURE(
      MorreuNaObra(pasta, QLatin1Char(dbe::kOpWordsMark) + QStringLiteral("lote")));
  static int entregas = 0;
  entregas = 0;
  const dbe::opmark::THandler antes =
      dbe::opmark::SetHandler([](const QString&, const QStringList&) {
        ++entregas;
        return false;
      });
  for (int vez = 1; vez <= 2; ++vez) {
    TZrTable t;
    ASSERT_NO_FATAL_FAILURE(AbreCGTSSemExcecao(t));
    EXPECT_EQ(entregas, vez);
  }
  dbe::opmark::SetHandler(antes);
}

// The same bytes with no making named: no cut while the table was made left them (a source
// damaged otherwise), and the table is refused naming its file, its bytes kept, never made
// again over them.
TEST(ZrTableOpen, AHeaderNotWholeThatNoMakingLeftIsRefused) {
  ArvoreCGTS arvore;
  const QString dbf = arvore.Dbf();
  CadaMeioFeito(arvore, [&](const QByteArray& bytes) {
    TZrTable t;
    try {
      AbreCGTS(t);
      ADD_FAILURE() << "opened";
    } catch (const EInOutError& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains("CGTS.DBF")) << e.what();
    }
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(Conteudo(dbf), bytes);
  });
}

// A table whose header is not whole but which holds records (or counts them) is none a cut
// while it was made could leave: it is refused naming its file, its bytes kept for whoever
// can mend them, never made again over them.
TEST(ZrTableOpen, AnUnreadableTableHoldingRecordsIsRefusedNamingItsFile) {
  ArvoreCGTS arvore;
  const QString dbf = arvore.Dbf();
  {
    TZrTable t;
    ASSERT_TRUE(AbreCGTS(t));
    for (int i = 1; i <= 3; ++i)
      Grava(t, QString("%1").arg(i, 6, 10, QChar('0')), "N", i, QDate(2008, 1, 1));
  }
  const QByteArray cheio = Conteudo(dbf);
  const int cabecalho = uint8_t(cheio[8]) | uint8_t(cheio[9]) << 8;
  const struct {
    const char* nome;
    QByteArray bytes;
  } casos[] = {
      {"its first block lost, its records kept", QByteArray(32, '\0') + cheio.mid(32)},
      {"its descriptors lost, its first block counting records",
       cheio.left(32) + QByteArray(cabecalho - 32, '\0') + cheio.mid(cabecalho)},
      {"its descriptors and records lost, its first block counting records",
       cheio.left(32) + QByteArray(cheio.size() - 32, '\0')},
      // Read as it claims, each record would be another's bytes: the engine refused it in
      // English ("BufferSize too small!").
      {"a record length of 65,535 claimed over one record's bytes",
       (cheio.left(4) + QByteArray("\x01\0\0\0", 4) + cheio.mid(8, 2) + "\xFF\xFF" +
        cheio.mid(12))
           .leftJustified(cabecalho + 65535, ' ')},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_NO_FATAL_FAILURE(EscreveArquivo(dbf, c.bytes));
    TZrTable t;
    try {
      AbreCGTS(t);
      ADD_FAILURE() << "opened";
    } catch (const EInOutError& e) {
      const QString texto = QString::fromUtf8(e.what());
      EXPECT_TRUE(texto.contains("CGTS.DBF")) << e.what();
      EXPECT_TRUE(texto.contains("danificado")) << e.what();
    }
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(Conteudo(dbf), c.bytes);
  }
}

// The half-made table is taken away only while it is held alone: while another station has
// it open it stays, the open is refused, and the dead station's record stays for the next open,
// which makes it again.
TEST(ZrTableOpen, AHalfMadeTableIsRemovedWhileHeldAlone) {
  ArvoreCGTS arvore;
  const QString dbf = arvore.Dbf();
  ASSERT_NO_FATAL_FAILURE(EscreveArquivo(dbf, QByteArray(40, '\0')));
  ASSERT_NO_FATAL_FAILURE(MorreuFazendo(dbf));
  {
    // Another station, as a shared open of the file.
    dbfengine::TProxyStream outra;
    outra.SetFileName(dbf);
    outra.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                                     dbfengine::TAccessMode::kShareDenyNone);
    outra.Open();
    ASSERT_TRUE(outra.IsOpen());
    TZrTable t;
    EXPECT_ANY_THROW(AbreCGTS(t));
    outra.Close();
    EXPECT_EQ(Conteudo(dbf), QByteArray(40, '\0'));
  }
  TZrTable t;
  EXPECT_TRUE(AbreCGTS(t));
  EXPECT_EQ(t.RecordCount(), 0);
}

TEST(ZrTableOpen, CGCFKeepsTheMostCompleteRecord) {
  struct Caso {
    const char* nome;
    std::vector<QVariantList> registros;
    QString fica;
  };
  // GRAUS, MASCARA, NIVEL
  const Caso casos[] = {
      {"second most filled",
       {{"1", QVariant(), QVariant()}, {"2", "9.9.99", 5}, {"3", "9.9", QVariant()}},
       "2"},
      {"equal fill: the first", {{"1", "9", QVariant()}, {"2", "9", QVariant()}}, "1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ArvoreDados arvore;
    arvore.Catalogo({Campo("CGCF", "CODIGO", "C", 2), Campo("CGCF", "MASCARA", "C", 20),
                     Campo("CGCF", "NIVEL", "N", 2), Tag("CGCF", "CGCFA", "CODIGO")});
    {
      TZrTable t;
      ASSERT_TRUE(AbreArquivo(t, "CGCF", "0001", "2008", "", false, false, true));
      t.Close();
      t.SetIndexName("");
      t.Open();
      for (const QVariantList& r : c.registros) t.AppendRecord(r);
    }
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCF", "0001", "2008", "", false, false, true));
    QStringList ficam;
    for (t.First(); !t.Eof(); t.Next()) ficam << t.FieldByName("CODIGO")->AsString();
    EXPECT_EQ(ficam, QStringList{c.fica});
  }
}

TEST(ZrTableOpen, PostIsOnDiskBeforeTheNextStationReads) {
  ArvoreCGTS arvore;
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  Grava(t, "000001", "UM", 1, QDate(2008, 1, 1));
  dbe::TTable outra;
  outra.SetDatabaseName(arvore.dados);
  outra.SetTableName("CGTS.DBF");
  outra.SetIndexName("CGTSB");
  outra.Open();
  EXPECT_EQ(outra.RecordCount(), 1);
  EXPECT_TRUE(outra.FindKey({"UM"}));
}

// Syncs of files and of folders seen by the hook.
int arquivosSincronizados = 0, pastasSincronizadas = 0;
int ZrtableContaSincronia(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) == 0) ++(S_ISDIR(st.st_mode) ? pastasSincronizadas : arquivosSincronizados);
  return 0;
}

TEST(ZrTableOpen, PostsAreSyncedAtOnceAndARebuildOnceBeforeItsRenames) {
  ArvoreCGTS arvore;
  dbe::SetSyncFunction(ZrtableContaSincronia);
  struct Restaura {
    ~Restaura() { dbe::SetSyncFunction(nullptr); }
  } restaura;
  {
    TZrTable t;
    ASSERT_TRUE(AbreCGTS(t));
    arquivosSincronizados = 0;
    Grava(t, "000001", "UM", 1, QDate(2008, 1, 1));
    EXPECT_EQ(arquivosSincronizados, 1);  // its record, in the folder's log
    dbe::TBatchScope lote;
    for (int i = 2; i <= 60; ++i)
      Grava(t, QString("%1").arg(i, 6, 10, QChar('0')), "N", i, QDate(2008, 1, 1));
    // The barrier of that record before the hold writes without the log (data, index, the
    // log), the record of the batch under way naming the table, then only the batch hold's
    // journal and index mark.
    EXPECT_EQ(arquivosSincronizados, 7);
  }
  ASSERT_TRUE(QFile::remove(arvore.dados + "CGTS.MDX"));
  arquivosSincronizados = pastasSincronizadas = 0;
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  EXPECT_EQ(t.RecordCount(), 60);
  // the copy, in one batch hold (its journal and index mark at its start, data and index
  // before its commit and the index after it), then once; the swap's journal, at its intent
  // and at its end; and, as the rebuilt table closes, the checkpoint of the folder's log (its
  // end mark went there); the copy's files once more as they are made, after the record
  // naming their making
  EXPECT_GE(arquivosSincronizados, 10);
  EXPECT_LE(arquivosSincronizados, 14);
  EXPECT_GE(pastasSincronizadas, 1);  // after the renames
}

// Another process holds the table exclusively while this one opens it with a catalogue that
// asks for a rebuild.
TEST(ZrTableOpen, BusyTableRaises10243AndIsLeftUntouched) {
  ArvoreCGTS arvore;
  GravaCGTS({{"000001", "UM", 1, QDate(2008, 1, 1)}});
  std::vector<Linha> novo = LinhasCGTS();
  novo.insert(novo.begin() + 2, Campo("CGTS", "EXTRA", "C", 4));
  arvore.Catalogo(novo);
  const QByteArray dbfAntes = Conteudo(arvore.dados + "CGTS.DBF");
  const QByteArray mdxAntes = Conteudo(arvore.dados + "CGTS.MDX");

  int pronto[2], fim[2];
  ASSERT_EQ(pipe(pronto), 0);
  ASSERT_EQ(pipe(fim), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 1;
    try {
      dbe::TTable t;
      t.SetDatabaseName(arvore.dados);
      t.SetTableName("CGTS.DBF");
      t.SetExclusive(true);
      t.Open();
      char c = 'x';
      if (write(pronto[1], &c, 1) == 1 && read(fim[0], &c, 1) == 1) code = 0;
    } catch (...) {
    }
    _exit(code);
  }
  char c;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  int codigo = 0;
  TZrTable t;
  try {
    AbreCGTS(t);
  } catch (const dbe::EDbeError& e) {
    codigo = e.code();
  }
  EXPECT_EQ(write(fim[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {pronto[0], pronto[1], fim[0], fim[1]}) close(fd);

  EXPECT_EQ(codigo, 10243);
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(Conteudo(arvore.dados + "CGTS.DBF"), dbfAntes);
  EXPECT_EQ(Conteudo(arvore.dados + "CGTS.MDX"), mdxAntes);
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "_CGTS.DBF"));
  EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.bk1"));

  // once free, the same opening rebuilds it
  ASSERT_TRUE(AbreCGTS(t));
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_NE(t.FindField("EXTRA"), nullptr);
}

// The open refused for a link, naming it in Portuguese, and the table left closed.
void EsperaRecusaDeAtalho(TZrTable& t, const std::function<void()>& abre) {
  try {
    abre();
    ADD_FAILURE() << "opened through the link";
  } catch (const dbe::ERefusedName& e) {
    EXPECT_EQ(e.Why(), dbe::TRefusal::Link);
    EXPECT_TRUE(QString::fromStdString(e.Message()).contains("atalho")) << e.Message();
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  EXPECT_FALSE(t.Active());
}

// A link another member planted at the table's name, to a file or a folder outside the tree
// (a copy of the table among them): the open refuses it naming the file, in Portuguese,
// rather than take it for a damaged table and rebuild it (which found it "busy"); what it
// points to and the link stay as they were.
TEST(ZrTableOpen, ALinkAtTheTablesNameIsRefusedNotRebuilt) {
  struct Caso {
    const char* nome;
    std::function<QString(const QString& fora, const QString& dbf)> alvo;
  } const casos[] = {
      {"a file",
       [](const QString& fora, const QString&) {
         EscreveArquivo(fora + "/.bashrc", "echo ola\n");
         return fora + "/.bashrc";
       }},
      {"a copy of the table",
       [](const QString& fora, const QString& dbf) {
         EscreveArquivo(fora + "/CGTS.DBF", Conteudo(dbf));
         return fora + "/CGTS.DBF";
       }},
      {"a folder",
       [](const QString& fora, const QString&) {
         QDir().mkpath(fora + "/pasta");
         return fora + "/pasta";
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ArvoreCGTS arvore;
    const platform::os::TTreeRootsForTest raizes(arvore.dados, arvore.geral);
    GravaCGTS({{"000001", "UM", 1, QDate(2008, 1, 1)}});
    QTemporaryDir outro;
    const QString alvo = c.alvo(outro.path(), arvore.Dbf());
    const QByteArray antes = Conteudo(alvo);
    ASSERT_TRUE(QFile::remove(arvore.Dbf()));
    ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(),
                        QFile::encodeName(arvore.Dbf()).constData()),
              0);
    TZrTable t;
    EsperaRecusaDeAtalho(t, [&] { AbreCGTS(t); });
    EXPECT_TRUE(QFileInfo(arvore.Dbf()).isSymLink());
    EXPECT_EQ(Conteudo(alvo), antes);
    EXPECT_FALSE(QFileInfo::exists(arvore.dados + "CGTS.bk1"));
  }
}

// A company folder swapped for a link to a folder of another member's: the open is refused
// naming it, and nothing is made or written there (no table, no hold file, no record).
TEST(ZrTableOpen, ACompanyFolderSwappedForALinkIsRefusedAndNothingIsMadeThere) {
  ArvoreCGTS arvore;
  const platform::os::TTreeRootsForTest raizes(arvore.dados, arvore.geral);
  QTemporaryDir outro;
  ASSERT_EQ(::symlink(QFile::encodeName(outro.path()).constData(),
                      QFile::encodeName(arvore.dados + "0001").constData()),
            0);
  const auto nomes = [&] {
    return QDir(outro.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  for (const char* ano : {"", "2024"}) {
    SCOPED_TRACE(ano);
    TZrTable t;
    EsperaRecusaDeAtalho(t, [&] {
      AbreArquivo(t, "CGTS", "0001", QString::fromLatin1(ano), "", false, false, true);
    });
    EXPECT_EQ(nomes(), QStringList());
  }
}

// ---- key searches ----

TEST(ZrTableKeys, SearchesUseTheLeadingKeyFieldsOfTheCurrentTag) {
  ArvoreDados arvore;
  arvore.Catalogo({Campo("CGSC", "CONTA", "C", 6), Campo("CGSC", "MES", "C", 2),
                   Campo("CGSC", "TIPO", "C", 1), Campo("CGSC", "DEBITO", "N", 14, 2),
                   Tag("CGSC", "CGSCA", "CONTA+MES+TIPO"), Tag("CGSC", "CGSCAB", "TIPO")});
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGSC", "", "", "", false, false, true));
  t.AppendRecord({"100000", "01", "1", 10});
  t.AppendRecord({"100000", "02", "1", 20});
  t.AppendRecord({"200000", "01", "2", 30});
  EXPECT_EQ(CamposDoIndice(t), "CGSCA,CONTA,MES,TIPO");

  struct Caso {
    QStringList valores;
    bool acha;
    double debito;  // of the record the cursor rests on
  };
  const Caso casos[] = {
      {{"100000", "02", "1"}, true, 20},
      {{"100000", "02"}, true, 20},              // two of three key fields
      {{"200000"}, true, 30},                    // one
      {{"100000", "01", "1", "zzz"}, true, 10},  // the fourth value is ignored
      {{"100000", "03"}, false, 10},             // not found: the cursor stays
      {{}, false, 10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valores.join("|").toStdString());
    t.First();
    EXPECT_EQ(t.LocalizaChave(c.valores), c.acha);
    EXPECT_DOUBLE_EQ(t.FieldByName("DEBITO")->AsFloat(), c.debito);
  }
  LocalizaProximo(t, {"100000", "03"});
  EXPECT_DOUBLE_EQ(t.FieldByName("DEBITO")->AsFloat(), 30);

  // a tag whose name begins with another's keeps its own key fields
  t.SetIndexName("CGSCAB");
  EXPECT_EQ(CamposDoIndice(t), "CGSCAB,TIPO");
  EXPECT_TRUE(t.LocalizaChave({"2"}));
  t.SetIndexName("CGSCA");
  EXPECT_EQ(CamposDoIndice(t), "CGSCA,CONTA,MES,TIPO");
  EXPECT_EQ(t.CacheChavesIndice().size(), 2);
  t.SetIndexName("");
  EXPECT_EQ(CamposDoIndice(t), "");
  EXPECT_FALSE(t.LocalizaChave({"100000"}));
}

TEST(ZrTableKeys, FunctionsFallAwayFromTheKeyExpression) {
  ArvoreCGTS arvore;
  TZrTable t;
  ASSERT_TRUE(AbreCGTS(t));
  Grava(t, "000001", "UM", 1, QDate(2008, 1, 5));
  Grava(t, "000002", "DOIS", 2, QDate(2008, 1, 3));
  t.SetIndexName("CGTSC");
  EXPECT_EQ(CamposDoIndice(t), "CGTSC,DATA,CODIGO");
  EXPECT_TRUE(t.LocalizaChave({"05/01/2008", "000001"}));
  EXPECT_EQ(t.FieldByName("NOME")->AsString(), "UM");
  LocalizaProximo(t, {"04/01/2008"});
  EXPECT_EQ(t.FieldByName("NOME")->AsString(), "UM");
}

// ---- closing a form's tables ----

TEST(ZrTableForms, FechaTabelasClosesOnlyTheFormsTables) {
  ArvoreCGTS arvore;
  QObject form, outro;
  TZrTable a(&form), b(&form), c(&outro);
  for (TZrTable* t : {&a, &b, &c}) ASSERT_TRUE(AbreCGTS(*t));
  {
    TZrTable d(&form);  // freed before: forgotten
    ASSERT_TRUE(AbreCGTS(d));
  }
  FechaTabelas(&form);
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(b.Active());
  EXPECT_TRUE(c.Active());
}

}  // namespace
