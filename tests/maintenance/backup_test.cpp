#include "maintenance/backup.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "arvore_teste.h"
#include "core/excecoes.h"
#include "maintenance/restore.h"
#include "maintenance/zipparalelo.h"
#include "platform/os/treepath.h"
#include "tests/zip/zipreader_testutil.h"
#include "zip/zipwriter.h"

namespace {

// The whole year 2005 of company 0001, as a backup holds it.
TConteudoCopia CopiaDoAno() {
  return ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo());
}

// Whether the error log holds a line with the text (the system's words, kept from the user).
bool NoLog(const QString& texto) {
  for (const TRegistroErro& r : LeLogErros())
    if (r.Mensagem.contains(texto)) return true;
  return false;
}

std::vector<std::string> Nomes(const TConteudoCopia& c) {
  std::vector<std::string> n;
  for (const auto& e : c.entradas) n.push_back(e.nome);
  return n;
}

TEST(BackupNames, ArchiveNamesCarryDateOrCompanyAndYear) {
  const QDate d(2007, 3, 5);
  EXPECT_EQ(NomeArquivoCopia(TTipoCopia::Geral, d), "CTBGER050307.ZIP");
  EXPECT_EQ(NomeArquivoCopia(TTipoCopia::Sistema, d), "CTBSIS050307.ZIP");
  EXPECT_EQ(NomeArquivoCopia(TTipoCopia::Empresa, d, "0012", "2006"), "CTBEMP-0012-2006.ZIP");
}

TEST(BackupContent, GeneralAndSystemNameTheMissingTables) {
  TArvoreTeste arvore;
  const TConteudoCopia g = ConteudoCopiaGeral({"CTUS", "GECE", "GESR"}, TArvoreTeste::Catalogo());
  EXPECT_EQ(Nomes(g), (std::vector<std::string>{"ORBALISTRA/CTUS.DBF", "ORBALISTRA/GECE.DBF"}));
  EXPECT_EQ(g.faltando, QStringList{"GESR.DBF"});
  // CGSO is a company table: absent from the data directory, as it should be.
  const TConteudoCopia s = ConteudoCopiaSistema({"CGHP", "CGMV", "CGSO"}, TArvoreTeste::Catalogo());
  EXPECT_EQ(Nomes(s), std::vector<std::string>{"ORBALISTRA/CONTABIL/CGHP.DBF"});
  EXPECT_EQ(s.faltando, QStringList{"CONTABIL/CGMV.DBF"});
  // Without a catalogue every absent table is named.
  EXPECT_EQ(ConteudoCopiaSistema({"CGHP", "CGSO"}, {}).faltando, QStringList{"CONTABIL/CGSO.DBF"});
}

TEST(BackupContent, MonthRangeLeavesOtherMonthsOutAndIsRecorded) {
  TArvoreTeste arvore;
  const TConteudoCopia c = ConteudoCopiaEmpresa("0001", "2005", 4, 6, TArvoreTeste::Catalogo());
  for (const auto& n : Nomes(c)) {
    const QString q = QString::fromStdString(n);
    for (const char* fora : {"01.DBF", "02.DBF", "03.DBF"}) EXPECT_FALSE(q.endsWith(fora)) << n;
  }
  const auto nomes = Nomes(c);
  for (const char* esperado :
       {"ORBALISTRA/CONTABIL/0001/CGSO.DBF", "ORBALISTRA/CONTABIL/0001/CGSO.bk1",
        "ORBALISTRA/CONTABIL/0001/2005/CGPC.DBF", "ORBALISTRA/CONTABIL/0001/2005/CGLA05.DBF"})
    EXPECT_NE(std::find(nomes.begin(), nomes.end(), esperado), nomes.end()) << esperado;
  int ini = 0, fim = 0;
  ASSERT_TRUE(MesesDoComentario(c.comentario, ini, fim));
  EXPECT_EQ(ini, 4);
  EXPECT_EQ(fim, 6);
  // Year tables the catalogue defines and the tree lacks are named; months without any file
  // are not expected.
  EXPECT_TRUE(c.faltando.contains("0001/2005/CGCC.DBF"));
  EXPECT_FALSE(c.faltando.contains("0001/2005/CGLA07.DBF"));

  const TConteudoCopia todos = CopiaDoAno();
  EXPECT_EQ(todos.entradas.size(), c.entradas.size() + 12);
  // A whole year says so too: the restore removes tables only for such an archive.
  ASSERT_TRUE(MesesDoComentario(todos.comentario, ini, fim));
  EXPECT_EQ(ini, 1);
  EXPECT_EQ(fim, 12);
}

TEST(BackupArchive, ReadByUnzipAndPythonAndReplacesOldOnlyWhenGood) {
  TArvoreTeste arvore;
  const TConteudoCopia c = CopiaDoAno();
  const QString destino = arvore.Tmp() + "copia.zip";
  TArvoreTeste::Grava(destino, "copia antiga");
  int ultimo = -1;
  const int n = GravaCopia(destino, c, [&](int64_t feito, int64_t total) {
    EXPECT_LE(feito, total);
    ultimo = int(feito * 100 / total);
    return true;
  });
  EXPECT_EQ(n, int(c.entradas.size()));
  EXPECT_EQ(ultimo, 100);
  QString saida;
  EXPECT_EQ(Executa("unzip -t '" + destino + "'", &saida), 0) << saida.toStdString();
  EXPECT_TRUE(saida.contains("No errors detected"));
  const QString py =
      "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nassert z.testzip() is None\n"
      "print(len(z.namelist()))\nprint(z.comment.decode())";
  EXPECT_EQ(Executa("/usr/bin/python3 -c '" + py + "' '" + destino + "'", &saida), 0)
      << saida.toStdString();
  EXPECT_EQ(saida.split('\n').first().toInt(), n);
  EXPECT_EQ(QDir(arvore.Tmp()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);

  // A source that vanished fails the run: the good backup stays, no temporary is left.
  TConteudoCopia ruim = c;
  ruim.entradas.push_back({(arvore.Tmp() + "sumiu.DBF").toStdString(), "ORBALISTRA/X.DBF"});
  const QByteArray antes = TArvoreTeste::Conteudo(arvore.Tmp())["copia.zip"];
  EXPECT_THROW(GravaCopia(destino, ruim, {}), std::runtime_error);
  EXPECT_THROW(GravaCopia(destino, c, [](int64_t, int64_t) { return false; }), manut::ECancelado);
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Tmp())["copia.zip"], antes);
  EXPECT_EQ(QDir(arvore.Tmp()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}

// A backup onto a disk that takes no more (here a file-size limit) fails in the user's words,
// the engine's English going to the error log; the older backup and no temporary file stay.
TEST(BackupArchive, AFullDiskFailsInPortugueseAndKeepsTheOldBackup) {
  TArvoreTeste arvore;
  const TConteudoCopia c = CopiaDoAno();
  const QString destino = arvore.Tmp() + "cheio.zip";
  TArvoreTeste::Grava(destino, "copia antiga");
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit antes{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
  // Room for the copy of each table in the temporary folder, not for the archive.
  rlimit pouco = antes;
  pouco.rlim_cur = 100 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &pouco), 0);
  std::string motivo;
  try {
    GravaCopia(destino, c, {}, 1);
  } catch (const manut::EGravacaoZip& e) {
    motivo = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &antes);
  EXPECT_EQ(motivo, "Falha ao gravar a cópia: a unidade de destino está cheia ou recusou a gravação.");
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Tmp())["cheio.zip"], "copia antiga");
  EXPECT_EQ(QDir(arvore.Tmp()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);

  // A folder that is not there: said so, the engine's text (with the path) in the log only.
  try {
    GravaCopia(arvore.Tmp() + "sumiu/cheio.zip", c, {}, 1);
    ADD_FAILURE() << "written into a missing folder";
  } catch (const manut::EGravacaoZip& e) {
    EXPECT_STREQ(e.what(), "Falha ao gravar a cópia: o arquivo não pôde ser criado na pasta de destino.");
  }
  EXPECT_TRUE(NoLog("Cannot create file"));
}

// A name the destination folder will not give the archive (here a folder of that name): said
// in the user's words with the name chosen, the temporary name and the system's text in the
// log only, no temporary file left.
TEST(BackupArchive, ANameTheFolderRefusesIsToldWithoutTheTemporaryName) {
  TArvoreTeste arvore;
  const TConteudoCopia c = CopiaDoAno();
  const QString destino = arvore.Tmp() + "pasta.zip";
  ASSERT_TRUE(QDir().mkpath(destino + "/dentro"));
  std::string motivo;
  try {
    GravaCopia(destino, c, {}, 1);
  } catch (const std::runtime_error& e) {
    motivo = e.what();
  }
  EXPECT_EQ(motivo, "A pasta de destino não aceitou a cópia com o nome " +
                        QDir::toNativeSeparators(destino).toStdString() + ".");
  EXPECT_EQ(QDir(arvore.Tmp()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
  EXPECT_TRUE(NoLog(".tmp ->"));
}

// A backup saved by a member whose umask shuts the group out, into the office's backup folder:
// the archive takes the folder's bits, so that another member may restore it. Saved into a
// folder every user may write (a shared /tmp, 1777), it takes no "other" bits: any local user
// could read the books in it, or rewrite an archive that is restored later.
TEST(BackupArchive, TheArchiveTakesItsFoldersBitsWhateverTheUmask) {
  TArvoreTeste arvore;
  const TConteudoCopia c = CopiaDoAno();
  const struct {
    mode_t pasta, copia;
  } casos[] = {{0770, 0660}, {02770, 0660}, {01777, 0660}, {0777, 0660}, {0775, 0664}};
  for (const auto& caso : casos) {
    const QString pasta = arvore.Tmp() + "escritorio" + QString::number(caso.pasta, 8);
    ASSERT_TRUE(QDir().mkpath(pasta));
    ASSERT_EQ(::chmod(QFile::encodeName(pasta).constData(), caso.pasta), 0);
    const mode_t antes = ::umask(077);
    GravaCopia(pasta + "/copia.zip", c, {}, 1);
    ::umask(antes);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(pasta + "/copia.zip").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, caso.copia) << std::oct << caso.pasta;
  }
}

// Two stations saving the same backup name into one shared folder at once: each writes its
// own temporary file, and the one renamed last is a whole archive.
TEST(BackupArchive, TwoStationsSavingOneNameEachWriteTheirOwn) {
  TArvoreTeste arvore;
  const TConteudoCopia c = CopiaDoAno();
  const QString destino = arvore.Tmp() + "mesmo.zip";
  bool outra = false;
  int segunda = -1;
  const int primeira = GravaCopia(destino, c, [&](int64_t, int64_t) {
    // Halfway through this one's writing, the other station saves the same name whole.
    if (!outra) {
      outra = true;
      segunda = GravaCopia(destino, c, {}, 1);
    }
    return true;
  }, 1);
  EXPECT_EQ(primeira, int(c.entradas.size()));
  EXPECT_EQ(segunda, int(c.entradas.size()));
  EXPECT_EQ(manut::LeZip(destino.toStdString(), {}, {}, {}), int(c.entradas.size()));
  QString saida;
  EXPECT_EQ(Executa("unzip -tq '" + destino + "'", &saida), 0) << saida.toStdString();
  EXPECT_EQ(QDir(arvore.Tmp()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}

// Files the user put in the company's folders under names the system never gives stay out
// of the backup and are named: a restore refuses a whole archive that holds one.
TEST(BackupArchive, NamesARestoreWouldRefuseAreLeftOutAndNamed) {
  TArvoreTeste arvore;
  const QStringList estranhos{"0001/AÇÃO ; Relatório.DBF", "0001/CGPC (antigo).DBF",
                              "0001/2005/LANCAMENTOS2005.DBF"};
  for (const QString& nome : estranhos) TArvoreTeste::Grava(arvore.Dados() + nome, "tabela");
  const TConteudoCopia c = CopiaDoAno();
  QStringList fora = c.foraDoPadrao;
  fora.sort();
  QStringList esperados = estranhos;
  esperados.sort();
  EXPECT_EQ(fora, esperados);
  const QString destino = arvore.Tmp() + "estranhos.zip";
  ASSERT_EQ(GravaCopia(destino, c, {}), int(c.entradas.size()));
  const TAnaliseCopia analise = AnalisaCopia(destino);
  EXPECT_TRUE(analise.erro.isEmpty()) << analise.erro.toStdString();
  EXPECT_EQ(analise.entradas.size(), c.entradas.size());
}

// Another member links a table's name, or the year's folder, of the company to files of
// someone else's: the backup takes nothing of what they lead to, refused in Portuguese
// naming what was refused, and no archive is written.
TEST(BackupArchive, LinksPlantedInTheCompanysFoldersAreRefusedNeverArchived) {
  TArvoreTeste arvore;
  const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
  const QString fora = arvore.Tmp() + "casa/";
  ASSERT_TRUE(QDir().mkpath(fora));
  const QString ano = arvore.Dados() + "0001/2005";
  for (const char* n : {"CGPC.DBF", "CGLA07.DBF"})
    ASSERT_TRUE(QFile::copy(ano + "/CGPC.DBF", fora + n));
  const auto antes = TArvoreTeste::Conteudo(fora);
  const struct {
    const char* caso;
    QString planta, alvo;
    const char* recusado;
  } casos[] = {
      {"a table's name", ano + "/CGLA07.DBF", fora + "CGLA07.DBF", "CGLA07.DBF"},
      {"the year's folder", ano, fora, "0001/2005 "},
  };
  for (const auto& caso : casos) {
    const QString guardado = caso.planta + ".guardado";
    if (QFileInfo(caso.planta).isDir()) {
      ASSERT_TRUE(QFile::rename(caso.planta, guardado));
    }
    ASSERT_EQ(::symlink(QFile::encodeName(caso.alvo).constData(),
                        QFile::encodeName(caso.planta).constData()),
              0)
        << caso.caso;
    const TConteudoCopia c = CopiaDoAno();
    for (const auto& e : c.entradas)
      EXPECT_FALSE(QString::fromStdString(e.origem).startsWith(fora)) << caso.caso;
    const QString destino = arvore.Tmp() + "plantado.zip";
    std::string motivo;
    try {
      GravaCopia(destino, c, {}, 1);
    } catch (const std::exception& e) {
      motivo = e.what();
    }
    EXPECT_NE(motivo.find(caso.recusado), std::string::npos) << caso.caso << ": " << motivo;
    EXPECT_NE(motivo.find("foi recusado"), std::string::npos) << caso.caso << ": " << motivo;
    EXPECT_FALSE(QFileInfo::exists(destino)) << caso.caso;
    EXPECT_EQ(TArvoreTeste::Conteudo(fora), antes) << caso.caso;
    ASSERT_EQ(::unlink(QFile::encodeName(caso.planta).constData()), 0);
    if (QFileInfo(guardado).isDir()) {
      ASSERT_TRUE(QFile::rename(guardado, caso.planta));
    }
  }
}

// An archive whose names are in the DOS code page (the engine's writer, Windows tools) is
// read whole: the local header's name is the directory's, however long it is in memory.
TEST(BackupArchive, NamesInTheDosCodePageAreReadWhole) {
  TArvoreTeste arvore;
  const QString fonte = arvore.Tmp() + QStringLiteral("AÇÃO.DBF");
  TArvoreTeste::Grava(fonte, "tabela");
  const std::string arquivo = (arvore.Tmp() + "dos.zip").toStdString();
  zip::TZipWriter w;
  w.SetZipName(arquivo);
  w.FilesList().push_back(fonte.toStdString());
  ASSERT_EQ(w.Zip(), 1);
  std::string nome;
  EXPECT_EQ(manut::LeZip(arquivo,
                         [&](int, const std::string& n) {
                           nome = n;
                           return (arvore.Tmp() + "lido.DBF").toStdString();
                         },
                         {}, {}),
            1);
  EXPECT_EQ(QString::fromStdString(nome), QStringLiteral("AÇÃO.DBF"));
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Tmp())["lido.DBF"], "tabela");
}

// A local header naming another file of the same name length holds that file's data: the
// entry is refused as the directory's (Python's zipfile refuses it too).
TEST(BackupArchive, AnEntryWhoseLocalHeaderNamesAnotherFileIsDamaged) {
  TArvoreTeste arvore;
  readertest::TestEntry trocada("CGLA01.DBF", "dados de outra tabela");
  trocada.localName = "CGLA02.DBF";
  const std::string arquivo = (arvore.Tmp() + "trocada.zip").toStdString();
  ziptest::WriteFile(arquivo, readertest::BuildZip({readertest::TestEntry("CGPC.DBF", "plano"), trocada}));
  EXPECT_THROW(manut::LeZip(arquivo, {}, {}, {}), manut::EArquivoDanificado);
}

}  // namespace
