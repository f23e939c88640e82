#include "maintenance/restore.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <thread>

#include "arvore_teste.h"
#include "core/excecoes.h"
#include "core/recuperacao.h"
#include "journal/reprocessa.h"
#include "core/zrtable.h"
#include "maintenance/backup.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/swaprecovery.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "tests/common/outra_estacao.h"
#include "tests/common/posse_estacao.h"
#include "tests/journal/estacao_morta.h"

namespace {

// The fixture tree backed up into three archives in its temporary folder.
class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GravaCopia(geral, ConteudoCopiaGeral({"GECE", "CTUS"}, {}), {});
    GravaCopia(sistema, ConteudoCopiaSistema({"CGHP"}, {}), {});
    GravaCopia(empresa, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()), {});
    original = TArvoreTeste::Conteudo(arvore.Raiz());
  }
  // Points the globals at an empty tree beside the fixture's.
  QString Troca() {
    const QString raiz = arvore.Tmp() + "outra/ORBALISTRA/";
    QDir().mkpath(raiz + "CONTABIL");
    DiretorioGeral = raiz;
    DiretorioDados = raiz + "CONTABIL/";
    return raiz;
  }
  static TResultadoRestauracao Restaura(const QString& zip, const QString& empresaNova = {}) {
    TAnaliseCopia a = AnalisaCopia(zip);
    EXPECT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    if (!empresaNova.isEmpty()) ApontaEmpresa(a, empresaNova);
    return RestauraCopia(
        zip, a, {}, [](const QString&) { return true; }, {}, 0,
        [](const QStringList&) { return true; });
  }

  // CGPC of 0001/2005 made again by the table's own open, the catalogue loaded: a real table
  // for a station to hold.
  void RefazCGPC() {
    QFile::remove(arvore.Dados() + "0001/2005/CGPC.DBF");
    Estruturas = TArvoreTeste::Catalogo();
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0001", "2005", {}, false, false, true));
  }
  // The reason the restore of the archive is refused with.
  static QString Recusa(const QString& zip) {
    const TAnaliseCopia a = AnalisaCopia(zip);
    try {
      RestauraCopia(zip, a, {}, [](const QString&) { return true; }, {});
    } catch (const std::runtime_error& e) {
      return QString::fromUtf8(e.what());
    }
    ADD_FAILURE() << "restored";
    return {};
  }
  // An archive Info-ZIP makes of a tree ORBALISTRA holding the files (by relative name).
  QString ArquivoDe(const std::map<QString, QByteArray>& arquivos) {
    const QString pasta = arvore.Tmp() + "forjada/";
    QDir(pasta).removeRecursively();
    for (const auto& [nome, bytes] : arquivos)
      TArvoreTeste::Grava(pasta + "ORBALISTRA/" + nome, bytes);
    const QString zip = arvore.Tmp() + "forjada.zip";
    QFile::remove(zip);
    EXPECT_EQ(Executa("cd '" + pasta + "' && zip -q -r -D '" + zip + "' ORBALISTRA"), 0);
    return zip;
  }
  // An archive whose GECE is megas MB of table noise: it compresses as tables do.
  QString ArquivoGrande(int megas) {
    QByteArray grande = original.at("CONTABIL/0001/2005/CGPC.DBF");
    while (grande.size() < (megas << 20))
      grande += original.at("CONTABIL/0001/2005/CGSC.DBF").mid(65);
    return ArquivoDe({{"GECE.DBF", grande}});
  }

  TArvoreTeste arvore;
  QString geral = arvore.Tmp() + "CTBGER.ZIP", sistema = arvore.Tmp() + "CTBSIS.ZIP",
          empresa = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
  std::map<QString, QByteArray> original;
};

TEST_F(RestoreTest, KindsRecognisedAndEmptyTreeRestoredByteEqual) {
  EXPECT_EQ(AnalisaCopia(geral).tipo, TTipoArquivoCopia::Geral);
  EXPECT_EQ(AnalisaCopia(sistema).tipo, TTipoArquivoCopia::Sistema);
  const TAnaliseCopia e = AnalisaCopia(empresa);
  EXPECT_EQ(e.tipo, TTipoArquivoCopia::Empresa);
  EXPECT_EQ(e.empresa, "0001");
  EXPECT_EQ(e.ano, "2005");

  const QString raiz = Troca();
  int total = 0;
  for (const QString& z : {geral, sistema, empresa}) total += Restaura(z).restaurados;
  EXPECT_EQ(total, int(original.size()));
  EXPECT_EQ(TArvoreTeste::Conteudo(raiz), original);
}

TEST_F(RestoreTest, TreeWithOtherFolderNamesTakesTheUsualArchive) {
  const QString raiz = arvore.Tmp() + "dados/";
  QDir().mkpath(raiz + "contab");
  DiretorioGeral = raiz;
  DiretorioDados = raiz + "contab/";
  Restaura(empresa);
  Restaura(geral);
  const auto m = TArvoreTeste::Conteudo(raiz);
  EXPECT_EQ(m.at("contab/0001/2005/CGLA03.DBF"), original.at("CONTABIL/0001/2005/CGLA03.DBF"));
  EXPECT_EQ(m.at("GECE.DBF"), original.at("GECE.DBF"));
  // Its own backups still store the usual folders.
  const TConteudoCopia c = ConteudoCopiaEmpresa("0001", "2005", 1, 12, {});
  EXPECT_EQ(QString::fromStdString(c.entradas.front().nome).left(25), "ORBALISTRA/CONTABIL/0001/");
}

TEST_F(RestoreTest, CompanyArchiveRestoredUnderAnotherCode) {
  const QString raiz = Troca();
  Restaura(empresa, "0007");
  const auto m = TArvoreTeste::Conteudo(raiz);
  EXPECT_EQ(m.at("CONTABIL/0007/2005/CGLA03.DBF"), original.at("CONTABIL/0001/2005/CGLA03.DBF"));
  EXPECT_EQ(m.at("CONTABIL/0007/CGSO.DBF"), original.at("CONTABIL/0001/CGSO.DBF"));
  EXPECT_EQ(m.count("CONTABIL/0001/CGSO.DBF"), 0u);
}

TEST_F(RestoreTest, IndexRemovedOnlyForTablesRestoredAndKeptFilesStay) {
  const QString ano = arvore.Dados() + "0001/2005/";
  for (const char* n : {"CGPC.MDX", "CGSC.MDX"}) TArvoreTeste::Grava(ano + n, "indice");
  TArvoreTeste::Grava(ano + "CGPC.DBF", "mudou");
  TArvoreTeste::Grava(ano + "CGSC.DBF", "mudou também");
  TAnaliseCopia a = AnalisaCopia(empresa);
  std::vector<bool> marcadas(a.entradas.size(), false);
  for (size_t i = 0; i < a.entradas.size(); ++i)
    marcadas[i] = a.entradas[i].arquivo == "CGPC.DBF" || a.entradas[i].arquivo == "CGSC.DBF";
  // The user keeps the live CGSC.
  const auto r = RestauraCopia(empresa, a, marcadas,
                               [](const QString& f) { return !f.endsWith("CGSC.DBF"); }, {});
  EXPECT_EQ(r.restaurados, 1);
  EXPECT_EQ(r.mantidos, 1);
  EXPECT_FALSE(QFile::exists(ano + "CGPC.MDX"));
  EXPECT_TRUE(QFile::exists(ano + "CGSC.MDX"));
  const auto m = TArvoreTeste::Conteudo(arvore.Raiz());
  EXPECT_EQ(m.at("CONTABIL/0001/2005/CGPC.DBF"), original.at("CONTABIL/0001/2005/CGPC.DBF"));
  EXPECT_EQ(m.at("CONTABIL/0001/2005/CGSC.DBF"), "mudou também");
  EXPECT_TRUE(PastasPreparoAbandonadas().isEmpty());
  EXPECT_TRUE(QDir(arvore.Raiz()).entryList({"_RESTAURA_*"}, QDir::Dirs).isEmpty());
}

TEST_F(RestoreTest, LiveFileOfAnotherCaseIsReplacedNotDoubled) {
  const QString ano = arvore.Dados() + "0001/2005/";
  QFile::rename(ano + "CGPC.DBF", ano + "cgpc.dbf");
  TArvoreTeste::Grava(ano + "cgpc.mdx", "indice");
  TArvoreTeste::Grava(ano + "cgpc.dbf", "vivo");
  Restaura(empresa);
  const QStringList nomes = QDir(ano).entryList({"cgpc.*"}, QDir::Files);
  EXPECT_EQ(nomes, QStringList{"CGPC.DBF"});
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()).at("CONTABIL/0001/2005/CGPC.DBF"),
            original.at("CONTABIL/0001/2005/CGPC.DBF"));
}

TEST_F(RestoreTest, DamagedEntryRestoresNothing) {
  QFile f(empresa);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray b = f.readAll();
  b[b.size() / 2] = char(b[b.size() / 2] ^ 0x55);
  f.seek(0);
  f.write(b);
  f.close();
  TArvoreTeste::Grava(arvore.Dados() + "0001/2005/CGLA01.DBF", "vivo");
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  const TAnaliseCopia a = AnalisaCopia(empresa);
  ASSERT_TRUE(a.erro.isEmpty());
  EXPECT_THROW(RestauraCopia(empresa, a, {}, [](const QString&) { return true; }, {}),
               manut::EArquivoDanificado);
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
}

// An archive cut short (a copy to a stick that filled) is refused whole, not listed in part
// from its local headers; in the user's words, the zip engine's English going to the log.
TEST_F(RestoreTest, AnArchiveCutShortIsRefusedWholeInPortuguese) {
  QFile f(sistema);
  ASSERT_TRUE(f.resize(f.size() / 2));
  const TAnaliseCopia a = AnalisaCopia(sistema);
  EXPECT_EQ(a.erro, "O arquivo " + sistema + " não é uma cópia de segurança legível.");
  EXPECT_TRUE(a.entradas.empty());
  bool registrado = false;
  for (const TRegistroErro& r : LeLogErros())
    registrado = registrado || (r.Mensagem.startsWith(sistema + ": ") && r.Mensagem.size() > sistema.size() + 2);
  EXPECT_TRUE(registrado);
}

// The archive listed was replaced before "Restaura" (a new backup saved under its name, its
// tables in another order): nothing is restored, rather than one table under another's name.
TEST_F(RestoreTest, AnArchiveReplacedSinceItWasListedRestoresNothing) {
  const TAnaliseCopia a = AnalisaCopia(geral);
  ASSERT_TRUE(a.erro.isEmpty());
  GravaCopia(geral, ConteudoCopiaGeral({"CTUS", "GECE"}, {}), {});
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  EXPECT_THROW(RestauraCopia(geral, a, {}, [](const QString&) { return true; }, {}),
               manut::EArquivoDanificado);
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
}

TEST_F(RestoreTest, HostileNamesRefuseTheArchiveAndWriteNothing) {
  const char* hostis[] = {
      "../fora.DBF",
      "/tmp/absoluto.DBF",
      "ORBALISTRA/CONTABIL/0001/../../../fora.DBF",
      "C:/ORBALISTRA/GECE.DBF",
      "ORBALISTRA/leiame.txt",
      "ORBALISTRA/CONTABIL/0001/2005/03/CGLA03.DBF",
      "ORBALISTRA/CONTABIL/abcd/CGSO.DBF",
      "GECE.DBF",
  };
  auto pasta = [&] {
    auto m = TArvoreTeste::Conteudo(arvore.Tmp());
    m.erase("hostil.zip");
    return m;
  };
  const auto antes = pasta();
  for (const char* nome : hostis) {
    const QString zip = arvore.Tmp() + "hostil.zip";
    QFile::remove(zip);
    const QString py = QStringLiteral(
                           "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],\"w\")\n"
                           "z.writestr(\"ORBALISTRA/CONTABIL/CGHP.DBF\",b\"ok\")\n"
                           "z.writestr(sys.argv[2],b\"mal\")\nz.close()");
    ASSERT_EQ(Executa("/usr/bin/python3 -c '" + py + "' '" + zip + "' '" + nome + "'"), 0);
    const TAnaliseCopia a = AnalisaCopia(zip);
    EXPECT_FALSE(a.erro.isEmpty()) << nome;
    EXPECT_THROW(RestauraCopia(zip, a, {}, {}, {}), std::runtime_error) << nome;
  }
  EXPECT_EQ(pasta(), antes);
  EXPECT_FALSE(QFile::exists(arvore.Tmp() + "../fora.DBF"));
  EXPECT_FALSE(QFile::exists("/tmp/absoluto.DBF"));
}

TEST_F(RestoreTest, KilledMidwayLeavesLiveDataAsItWas) {
  for (auto& [rel, bytes] : original) TArvoreTeste::Grava(arvore.Raiz() + rel, "vivo " + rel.toUtf8());
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  const QString marca = arvore.Tmp() + "no-meio";
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    const TAnaliseCopia a = AnalisaCopia(empresa);
    try {
      RestauraCopia(empresa, a, {}, [](const QString&) { return true; },
                    [&](int64_t, int64_t) {
                      QFile m(marca);
                      m.open(QIODevice::WriteOnly);
                      m.close();
                      ::sleep(30);
                      return true;
                    },
                    1);
    } catch (...) {
    }
    ::_exit(0);
  }
  for (int i = 0; i < 500 && !QFile::exists(marca); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(QFile::exists(marca));
  ::kill(filho, SIGKILL);
  int st = 0;
  ::waitpid(filho, &st, 0);
  QFile::remove(marca);
  auto depois = TArvoreTeste::Conteudo(arvore.Raiz());
  // Only the dead run's staging folder is new, and the next restore removes it.
  std::erase_if(depois, [](const auto& kv) { return kv.first.startsWith("_RESTAURA_"); });
  EXPECT_EQ(depois, antes);
  EXPECT_EQ(PastasPreparoAbandonadas().size(), 1);
  Restaura(sistema);
  EXPECT_TRUE(QDir(arvore.Raiz()).entryList({"_RESTAURA_*"}, QDir::Dirs).isEmpty());
}

TEST_F(RestoreTest, TableOpenOnAnotherStationRefusesTheRestore) {
  // A real table, held open by another process.
  ASSERT_NO_FATAL_FAILURE(RefazCGPC());
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  const QString marca = arvore.Tmp() + "aberta";
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    TZrTable t;
    AbreArquivo(t, "CGPC", "0001", "2005", {}, false, false, true);
    QFile m(marca);
    m.open(QIODevice::WriteOnly);
    m.close();
    ::sleep(30);
    ::_exit(0);
  }
  for (int i = 0; i < 500 && !QFile::exists(marca); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const QString texto = Recusa(empresa);
  EXPECT_TRUE(texto.contains("em uso em outra estação")) << texto.toStdString();
  ::kill(filho, SIGKILL);
  ::waitpid(filho, nullptr, 0);
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
  Estruturas.clear();
}

// The table held by a window of this very station (the user's own entries window): the
// refusal names that window, not another station, and nothing changes.
TEST_F(RestoreTest, TableOpenInThisStationsWindowIsNamedSo) {
  ASSERT_NO_FATAL_FAILURE(RefazCGPC());
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  {
    TZrTable janela;
    ASSERT_TRUE(AbreArquivo(janela, "CGPC", "0001", "2005", {}, false, false, true));
    const QString texto = Recusa(empresa);
    EXPECT_TRUE(texto.contains("abertos em outra janela do sistema")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("outra estação")) << texto.toStdString();
  }
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
  Estruturas.clear();
}

// A restore killed after any step of its swap: the next restore, or the next start, finishes
// the swap from the abandoned staging folder (never deletes it unfinished) and removes it; the
// company is as before or after.
TEST_F(RestoreTest, KilledAtEachStepOfTheSwapIsFinishedByTheNextRestore) {
  // A killed process loses nothing the system holds: syncs only cost time here.
  dbe::SetSyncFunction([](int) { return 0; });
  struct RepoeSync {
    ~RepoeSync() { dbe::SetSyncFunction(nullptr); }
  } repoeSync;
  const QString empresaRel = "CONTABIL/0001/";
  auto daEmpresa = [&] {
    auto m = TArvoreTeste::Conteudo(arvore.Raiz());
    std::erase_if(m, [&](const auto& kv) { return !kv.first.startsWith(empresaRel); });
    return m;
  };
  const auto depois = daEmpresa();
  for (auto& [rel, bytes] : original)
    if (rel.startsWith(empresaRel)) TArvoreTeste::Grava(arvore.Raiz() + rel, "vivo " + rel.toUtf8());
  const auto antes = daEmpresa();
  ASSERT_NE(antes, depois);
  int passos = 0;
  {
    const pid_t filho = ::fork();
    if (filho == 0) {
      int n = 0;
      dbe::swapjournal_internal::AfterStep = [&](int s) { n = std::max(n, s); };
      Restaura(empresa);
      ::_exit(n);
    }
    passos = posse_teste::FimDe(filho);
  }
  ASSERT_GT(passos, 4);
  // Before the commit (negative steps: journals written, staged tables moved in) the company
  // is left as it was; from it on, as the archive has it.
  for (int passo : {-3, -1, 0, 1, passos / 2, passos - 2, passos - 1}) {
    for (auto& [rel, bytes] : antes) TArvoreTeste::Grava(arvore.Raiz() + rel, bytes);
    const pid_t filho = ::fork();
    if (filho == 0) {
      dbe::swapjournal_internal::AfterStep = [passo](int s) {
        if (s == passo) ::raise(SIGKILL);
      };
      Restaura(empresa);
      ::_exit(0);
    }
    ASSERT_EQ(posse_teste::FimDe(filho), 100 + SIGKILL) << passo;
    ASSERT_EQ(PastasPreparoAbandonadas().size(), 1) << passo;
    // The next restore, or the next start's sweep.
    if (passo % 2)
      RecuperaPreparosAbandonados();
    else
      Restaura(sistema);
    EXPECT_TRUE(QDir(arvore.Raiz()).entryList({"_RESTAURA_*"}, QDir::Dirs).isEmpty()) << passo;
    EXPECT_EQ(daEmpresa(), passo < 0 ? antes : depois) << "passo " << passo;
  }
}

// Killed once its swap is whole, before what it replaced was kept: the next start keeps it
// and tells the user that the restore was finished there, and where the files went.
TEST_F(RestoreTest, KilledAfterItsSwapTheNextStartSaysItFinishedIt) {
  dbe::SetSyncFunction([](int) { return 0; });
  struct RepoeSync {
    ~RepoeSync() { dbe::SetSyncFunction(nullptr); }
  } repoeSync;
  for (auto& [rel, bytes] : original)
    if (rel.startsWith("CONTABIL/0001/")) TArvoreTeste::Grava(arvore.Raiz() + rel, "vivo " + rel.toUtf8());
  int passos = 0;
  for (const bool mata : {false, true}) {
    const pid_t filho = ::fork();
    if (filho == 0) {
      int n = 0;
      dbe::swapjournal_internal::AfterStep = [&n, mata, passos](int s) {
        n = std::max(n, s);
        if (mata && s == passos) ::raise(SIGKILL);
      };
      Restaura(empresa);
      ::_exit(n);
    }
    const int fim = posse_teste::FimDe(filho);
    if (mata) {
      ASSERT_EQ(fim, 100 + SIGKILL);
      break;
    }
    passos = fim;
    for (auto& [rel, bytes] : original)
      if (rel.startsWith("CONTABIL/0001/")) TArvoreTeste::Grava(arvore.Raiz() + rel, "vivo " + rel.toUtf8());
    QDir(arvore.Raiz() + "ANTERIORES_RESTAURACAO").removeRecursively();
  }
  ASSERT_EQ(PastasPreparoAbandonadas().size(), 1);
  teste::TAvisos avisos;
  RecuperaPreparosAbandonados();
  ASSERT_EQ(avisos.textos.size(), 1) << avisos.textos.join(u'\n').toStdString();
  const QString dito = avisos.textos[0];
  EXPECT_TRUE(dito.startsWith("A restauração de uma cópia de segurança de outra estação na "
                              "empresa 0001, exercício 2005, foi interrompida antes de terminar."))
      << dito.toStdString();
  EXPECT_TRUE(dito.contains("foi concluída por esta estação")) << dito.toStdString();
  EXPECT_TRUE(dito.contains("ANTERIORES_RESTAURACAO")) << dito.toStdString();
  EXPECT_TRUE(QDir(arvore.Raiz()).entryList({"_RESTAURA_*"}, QDir::Dirs).isEmpty());
}

// Killed at changes drawn from seeds, the next station's open of a table of the year succeeds
// and finds it as before the restore or as the archive has it, told which, when the swap
// was under way; of the run only its staging folder stays (the next start or restore takes it).
TEST_F(RestoreTest, KilledAtSeededMomentsTheNextOpenTellsWhatItDid) {
  ASSERT_NO_FATAL_FAILURE(RefazCGPC());
  const QString zip = arvore.Tmp() + "CTBEMP-REAL.ZIP";
  GravaCopia(zip, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()), {});
  const auto linhas = [] {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGPC", "0001", "2005", {}, false, false, true));
    return t.Active() ? t.RecordCount() : -1;
  };
  const int daCopia = linhas();
  const QString ano = QDir(arvore.Dados() + "0001/2005").absolutePath();
  estacao::TMortaAvisada morta;
  const QString aviso = "A restauração de uma cópia de segurança de outra estação na empresa "
                        "0001, exercício 2005, foi interrompida antes de terminar.";
  estacao::RodadasDeMorte(
      estacao::Rodadas(22, 4), ano,
      [&] {
        for (const QString& p : PastasPreparoAbandonadas()) QDir(p).removeRecursively();
        if (linhas() != daCopia) return;
        TZrTable t;  // the live year differs from the archive by one account
        ASSERT_TRUE(AbreArquivo(t, "CGPC", "0001", "2005", {}, false, false, true));
        t.Append();
        t.FieldByName("CODIGO")->SetAsString("9999999999");
        t.Post();
      },
      [&] {
        const TAnaliseCopia a = AnalisaCopia(zip);
        RestauraCopia(zip, a, {}, [](const QString&) { return true; }, {});
      },
      [&](int, bool& interrompida) {
        estacao::TAvisos avisos;
        int n = 0;
        ASSERT_NO_THROW(n = linhas());  // the next open
        QStringList restos = estacoes::Restos(arvore.Raiz());
        restos.removeIf([](const QString& r) { return r.startsWith("_RESTAURA_"); });
        EXPECT_TRUE(restos.isEmpty()) << restos.join(u' ').toStdString();
        const QString dito = estacao::AvisoDaRodada(avisos, aviso);
        interrompida = !dito.isEmpty();
        if (interrompida) {
          EXPECT_EQ(n, dito.contains("concluída") ? daCopia : daCopia + 1)
              << dito.toStdString();
        } else {
          EXPECT_TRUE(n == daCopia || n == daCopia + 1) << n;
        }
      });
  Estruturas.clear();
}

TEST_F(RestoreTest, AStationOpeningTheCompanyMidwayIsKeptOut) {
  std::vector<int> vistos;
  const QString ano = arvore.Dados() + "0001/2005";
  // The holds of the company's folders (the run's staging folder is held too).
  dbe::folderhold_internal::AfterTake = [&](const QStringList& pastas) {
    if (pastas.contains(QDir::cleanPath(ano)))
      vistos.push_back(posse_teste::TentaAbrir(ano, "CGPC.DBF"));
  };
  Restaura(empresa);
  dbe::folderhold_internal::AfterTake = nullptr;
  ASSERT_FALSE(vistos.empty());
  for (int v : vistos) EXPECT_EQ(v, posse_teste::kRecusada);
}

TEST_F(RestoreTest, MonthLimitedCompanyArchiveWarns) {
  const QString parcial = arvore.Tmp() + "parcial.zip";
  GravaCopia(parcial, ConteudoCopiaEmpresa("0001", "2005", 4, 6, TArvoreTeste::Catalogo()), {});
  EXPECT_FALSE(Restaura(parcial).avisoMeses.isEmpty());
  EXPECT_TRUE(Restaura(empresa).avisoMeses.isEmpty());
  // A full-year archive of a year that has more months live than saved takes them away.
  TArvoreTeste::Grava(arvore.Dados() + "0001/2005/CGLA09.DBF", "setembro");
  EXPECT_TRUE(Restaura(empresa).avisoMeses.isEmpty());
  EXPECT_FALSE(QFile::exists(arvore.Dados() + "0001/2005/CGLA09.DBF"));
}

}  // namespace

namespace {

// The year restored is the archive's: a month posted after the backup (its entries, document
// totals, movement and index) goes, so the month's journal and the restored balances agree.
TEST_F(RestoreTest, TheYearRestoredIsTheArchivesYear) {
  const QString ano = arvore.Dados() + "0001/2005/";
  for (const char* n : {"CGLA07.DBF", "CGLS07.DBF", "CGMM07.DBF", "CGLA07.MDX"})
    TArvoreTeste::Grava(ano + n, "julho");
  const TResultadoRestauracao r = Restaura(empresa);
  EXPECT_EQ(r.retirados, 3);
  EXPECT_TRUE(r.avisoMeses.isEmpty());
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), original);
  // An archive of some months leaves the months it does not cover, and warns.
  const QString parcial = arvore.Tmp() + "parcial.zip";
  GravaCopia(parcial, ConteudoCopiaEmpresa("0001", "2005", 4, 6, TArvoreTeste::Catalogo()), {});
  TArvoreTeste::Grava(ano + "CGLA07.DBF", "julho");
  const TResultadoRestauracao p = Restaura(parcial);
  EXPECT_EQ(p.retirados, 0);
  EXPECT_FALSE(p.avisoMeses.isEmpty());
  EXPECT_TRUE(QFile::exists(ano + "CGLA07.DBF"));
  EXPECT_TRUE(QFile::exists(ano + "CGLA01.DBF"));
}

// Archives Info-ZIP made inside the data folder, with folder entries or lower-case names: the
// kind comes from what they hold, the names are written as the tree spells them; one whose
// tables cannot be placed is refused saying what it lacks.
TEST_F(RestoreTest, InfoZipArchivesMadeInsideTheDataFolder) {
  Estruturas = TArvoreTeste::Catalogo();
  const QString minusculas = arvore.Tmp() + "minusculas/";
  for (const auto& [rel, bytes] : original)
    if (rel.startsWith("CONTABIL/0001/"))
      TArvoreTeste::Grava(minusculas + rel.mid(9).toLower(), bytes);
  struct TCaso {
    const char* nome;
    QString comando;
    TTipoArquivoCopia tipo;
  } casos[] = {
      {"pastas", "cd '" + arvore.Dados() + "' && zip -q -r '%1' 0001", TTipoArquivoCopia::Empresa},
      {"minúsculas", "cd '" + minusculas + "' && zip -q -r -D '%1' 0001",
       TTipoArquivoCopia::Empresa},
      {"sistema", "cd '" + arvore.Dados() + "' && zip -q '%1' CGHP.DBF",
       TTipoArquivoCopia::Sistema},
  };
  for (const TCaso& c : casos) {
    const QString zip = arvore.Tmp() + "infozip.zip";
    QFile::remove(zip);
    ASSERT_EQ(Executa(c.comando.arg(zip)), 0) << c.nome;
    const TAnaliseCopia a = AnalisaCopia(zip);
    ASSERT_TRUE(a.erro.isEmpty()) << c.nome << ": " << a.erro.toStdString();
    EXPECT_EQ(a.tipo, c.tipo) << c.nome;
    // Into an empty tree, and over the live one (where the names exist in capitals).
    const QString raiz = Troca();
    Restaura(zip);
    auto restaurado = TArvoreTeste::Conteudo(raiz);
    auto esperado = original;
    std::erase_if(esperado, [&](const auto& kv) {
      return c.tipo == TTipoArquivoCopia::Sistema ? kv.first != "CONTABIL/CGHP.DBF"
                                                  : !kv.first.startsWith("CONTABIL/0001/");
    });
    EXPECT_EQ(restaurado, esperado) << c.nome;
    QDir(arvore.Tmp() + "outra").removeRecursively();
    DiretorioGeral = arvore.Raiz();
    DiretorioDados = arvore.Dados();
    Restaura(zip);
    EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), original) << c.nome;
  }
  // Made inside the company's folder: which company is not said. A table the system does
  // not have: where it goes is not said either.
  TArvoreTeste::Grava(arvore.Tmp() + "solta/NOTAS.DBF", original.at("GECE.DBF"));
  const struct {
    QString comando, motivo;
  } recusadas[] = {
      {"cd '" + arvore.Dados() + "0001' && zip -q -r '%1' 2005", "pasta da empresa"},
      {"cd '" + arvore.Tmp() + "solta' && zip -q '%1' NOTAS.DBF", "não é uma tabela do sistema"},
  };
  for (const auto& c : recusadas) {
    const QString zip = arvore.Tmp() + "recusada.zip";
    QFile::remove(zip);
    ASSERT_EQ(Executa(c.comando.arg(zip)), 0);
    const TAnaliseCopia a = AnalisaCopia(zip);
    EXPECT_TRUE(a.erro.contains(c.motivo)) << a.erro.toStdString();
    EXPECT_TRUE(a.entradas.empty());
  }
  Estruturas.clear();
}

void DefineDono(const QString& arquivo, gid_t grupo, mode_t modo) {
  ASSERT_EQ(::chown(QFile::encodeName(arquivo).constData(), 0, grupo), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(arquivo).constData(), modo), 0);
}

std::pair<mode_t, gid_t> DonoDe(const QString& arquivo) {
  struct stat st {};
  ::stat(QFile::encodeName(arquivo).constData(), &st);
  return {st.st_mode & 07777, st.st_gid};
}

// Restored tables keep the group and bits of the ones they replace, and a table the year
// lacked takes its folder's, whatever the umask of whoever restores.
TEST_F(RestoreTest, RestoredTablesKeepTheGroupAndBitsOfTheTree) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to another group needs root";
  constexpr gid_t kEscritorio = 100;
  const QString ano = arvore.Dados() + "0001/2005/";
  DefineDono(ano, kEscritorio, 0770);
  DefineDono(ano + "CGPC.DBF", kEscritorio, 0660);
  DefineDono(ano + "CGSC.DBF", kEscritorio, 0640);
  QFile::remove(ano + "CGLA01.DBF");
  const mode_t antes = ::umask(022);
  Restaura(empresa);
  ::umask(antes);
  EXPECT_EQ(DonoDe(ano + "CGPC.DBF"), std::make_pair(mode_t(0660), kEscritorio));
  EXPECT_EQ(DonoDe(ano + "CGSC.DBF"), std::make_pair(mode_t(0640), kEscritorio));
  EXPECT_EQ(DonoDe(ano + "CGLA01.DBF"), std::make_pair(mode_t(0660), kEscritorio));
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), original);
}

// What an archive says of its files is checked before anything is extracted or swapped: a
// size no table compresses to, a file that is no table, a header counting records the file
// does not hold. The archive is refused naming the file; the tree stays as it was.
TEST_F(RestoreTest, ForgedSizesAndFilesThatAreNoTablesRefuseTheArchive) {
  QByteArray cortada = original.at("GECE.DBF");
  cortada[4] = char(0xE8);  // 1,000 records
  cortada[5] = char(0x03);
  const struct {
    const char* nome;
    QByteArray bytes;
    const char* motivo;
  } casos[] = {
      {"zeros", QByteArray(8 << 20, '\0'), "declara"},
      {"texto", "hello world", "tabela"},
      {"cortada", cortada, "termina antes"},
  };
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QString zip;
    ASSERT_NO_FATAL_FAILURE(zip = ArquivoDe({{"GECE.DBF", c.bytes}}));
    ASSERT_TRUE(AnalisaCopia(zip).erro.isEmpty());
    const QString m = Recusa(zip);
    EXPECT_TRUE(m.contains("GECE.DBF") && m.contains(c.motivo)) << m.toStdString();
    EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes) << c.nome;
  }
}

// An archive larger than the free room of the data folder's disk is refused before a byte is
// written there.
TEST_F(RestoreTest, AnArchiveLargerThanTheFreeRoomIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a small disk needs root";
  const QString raiz = Troca();
  if (::system(("mount -t tmpfs -o size=4m tmpfs '" + raiz + "'").toLocal8Bit().constData()) != 0)
    GTEST_SKIP() << "no tmpfs here";
  QDir().mkpath(raiz + "CONTABIL");
  QString zip;
  ASSERT_NO_FATAL_FAILURE(zip = ArquivoGrande(8));
  const QString mensagem = Recusa(zip);
  EXPECT_TRUE(mensagem.contains("espaço livre")) << mensagem.toStdString();
  EXPECT_EQ(TArvoreTeste::Conteudo(raiz), (std::map<QString, QByteArray>{}));
  ::system(("umount '" + raiz + "'").toLocal8Bit().constData());
}

// A disk that refuses the staged copy of a table (a file-size limit below it, as a full disk
// does): nothing is restored, and the user reads which table and why in the tree's words,
// never the staging folder's path, which goes to the error log with the system's text.
TEST_F(RestoreTest, AStagedTableTheDiskRefusesIsNamedWithoutTheStagingPath) {
  QTemporaryDir log;
  DefinePastaLogErros(log.path());
  struct TVolta {
    rlimit livre{};
    ~TVolta() {
      ::setrlimit(RLIMIT_FSIZE, &livre);
      DefinePastaLogErros(QString());
    }
  } volta;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &volta.livre), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  QString zip;
  ASSERT_NO_FATAL_FAILURE(zip = ArquivoGrande(2));
  ASSERT_TRUE(AnalisaCopia(zip).erro.isEmpty());
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  const rlimit cheio{rlim_t(1) << 20, volta.livre.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cheio), 0);
  const QString mensagem = Recusa(zip);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &volta.livre), 0);
  EXPECT_TRUE(mensagem.startsWith("Não foi possível gravar GECE.DBF da cópia")) << mensagem.toStdString();
  EXPECT_TRUE(mensagem.contains("cheio ou recusou a gravação")) << mensagem.toStdString();
  EXPECT_FALSE(mensagem.contains("_RESTAURA_")) << mensagem.toStdString();
  EXPECT_FALSE(mensagem.contains(arvore.Tmp())) << mensagem.toStdString();
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
  bool registrado = false;
  for (const TRegistroErro& r : LeLogErros())
    registrado = registrado || (r.Mensagem.contains("_RESTAURA_") && r.Mensagem.contains("GECE.DBF"));
  EXPECT_TRUE(registrado);
}

// A rename of the swap the disk refuses: the swap is undone, and the user is told so without
// the engine's English or the paths it names, which go to the error log.
TEST_F(RestoreTest, ARefusedSwapIsUndoneAndToldWithoutTheEnginesText) {
  QTemporaryDir log;
  DefinePastaLogErros(log.path());
  const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
  dbe::swapjournal_internal::AfterStep = [](int passo) {
    if (passo == 1)
      throw dbe::EDbeError(dbe::TDbeErrorKind::WriteFailed, "/x/_RESTAURA_y -> /x/CGHP.DBF: EIO");
  };
  const QString mensagem = Recusa(sistema);
  dbe::swapjournal_internal::AfterStep = nullptr;
  EXPECT_TRUE(mensagem.startsWith("A troca dos arquivos falhou e foi desfeita: o disco da pasta "
                                  "de dados está cheio ou recusou a gravação"))
      << mensagem.toStdString();
  EXPECT_FALSE(mensagem.contains("_RESTAURA_") || mensagem.contains("Write")) << mensagem.toStdString();
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
  bool registrado = false;
  for (const TRegistroErro& r : LeLogErros()) registrado = registrado || r.Mensagem.contains("EIO");
  EXPECT_TRUE(registrado);
  DefinePastaLogErros(QString());
}

// Another station's live restore (on another machine: its process number means nothing here)
// keeps its staging folder; once it is gone, the next restore takes the folder as abandoned.
TEST_F(RestoreTest, AStagingFolderHeldByAnotherStationStays) {
  const QString preparo = arvore.Raiz() + "_RESTAURA_outramaquina_1";
  ASSERT_TRUE(QDir().mkpath(preparo + "/novos"));
  posse_teste::TEstacaoComPosse outra({preparo});
  ASSERT_TRUE(outra.Pronta());
  EXPECT_TRUE(PastasPreparoAbandonadas().isEmpty());
  Restaura(sistema);
  EXPECT_TRUE(QFileInfo::exists(preparo + "/novos"));
  EXPECT_EQ(outra.Solta(), 0);
  EXPECT_EQ(PastasPreparoAbandonadas(), QStringList{preparo});
  Restaura(sistema);
  EXPECT_FALSE(QFileInfo::exists(preparo));
}

// What another member plants among the staging folders: one whose record names a folder out
// of the tree (with a journal there that would rename a file of it), and a link at a staging
// folder's name into a folder out of the tree. The first is refused and named; the second is
// never held, recovered or emptied.
TEST_F(RestoreTest, PlantedStagingFoldersNeverReachOutOfTheTree) {
  const QString fora = arvore.Tmp() + "fora";
  ASSERT_TRUE(QDir().mkpath(fora));
  TArvoreTeste::Grava(fora + "/dele", "de fora");
  TArvoreTeste::Grava(fora + "/falso", "plantado");
  TArvoreTeste::Grava(fora + "/" + dbe::kSwapJournalName,
                      "ORBALISTRA TROCA 1\nK 0\nS 1\tdele\tfalso\tdele.x\nFIM\n");
  const auto antes = TArvoreTeste::Conteudo(fora);

  const QString ligado = arvore.Raiz() + "_RESTAURA_outramaquina_2";
  ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(ligado).constData()), 0);
  EXPECT_TRUE(PastasPreparoAbandonadas().isEmpty());
  Restaura(sistema);
  EXPECT_EQ(TArvoreTeste::Conteudo(fora), antes);
  EXPECT_TRUE(QFileInfo(ligado).isSymLink());
  ::unlink(QFile::encodeName(ligado).constData());

  const QString preparo = arvore.Raiz() + "_RESTAURA_outramaquina_3";
  ASSERT_TRUE(QDir().mkpath(preparo));
  TArvoreTeste::Grava(preparo + "/DIARIO", QDir(arvore.Raiz()).relativeFilePath(fora).toUtf8());
  const QString mensagem = Recusa(sistema);
  EXPECT_TRUE(mensagem.contains("DIARIO") && mensagem.contains("foi recusado"))
      << mensagem.toStdString();
  EXPECT_EQ(TArvoreTeste::Conteudo(fora), antes);
}

// A question about removing tables that must not be asked.
bool NaoPergunta(const QStringList& tabelas) {
  ADD_FAILURE() << "asked to remove " << tabelas.join(", ").toStdString();
  return true;
}

// The files a restore kept aside, relative to its folder, and that folder is under the tree's
// kept folder.
std::map<QString, QByteArray> Guardados(const TResultadoRestauracao& r) {
  EXPECT_TRUE(r.guardados.startsWith(PastaArquivosGuardados())) << r.guardados.toStdString();
  return TArvoreTeste::Conteudo(r.guardados);
}

// Archives that do not say they hold a whole year (months 04-06 without this program's
// comment, Info-ZIP's with one table) replace what they hold and nothing else, and what they
// replace is kept where the user is told.
TEST_F(RestoreTest, APartialArchiveLeavesEveryLiveTableAndKeepsWhatItReplaces) {
  const QString ano = arvore.Dados() + "0001/2005/";
  TConteudoCopia meses = ConteudoCopiaEmpresa("0001", "2005", 4, 6, TArvoreTeste::Catalogo());
  meses.comentario.clear();
  const QString semComentario = arvore.Tmp() + "meses.zip", umaTabela = arvore.Tmp() + "uma.zip";
  GravaCopia(semComentario, meses, {});
  ASSERT_EQ(Executa("cd '" + arvore.Dados() + "' && zip -q '" + umaTabela + "' 0001/2005/CGPC.DBF"), 0);
  const struct {
    const char* caso;
    QString zip;
    const char* mudada;  // a live table the archive holds, changed since the backup
    bool avisa;
  } casos[] = {{"months without comment", semComentario, "CGLA05.DBF", true},
               {"Info-ZIP, one table", umaTabela, "CGPC.DBF", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TArvoreTeste::Grava(ano + c.mudada, "vivo, depois da cópia");
    const TAnaliseCopia a = AnalisaCopia(c.zip);
    ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    const TResultadoRestauracao r = RestauraCopia(
        c.zip, a, {}, [](const QString&) { return true; }, {}, 0, NaoPergunta);
    EXPECT_EQ(r.retirados, 0);
    EXPECT_EQ(!r.avisoMeses.isEmpty(), c.avisa);
    EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), original);
    const auto guardados = Guardados(r);
    EXPECT_EQ(guardados.at(QString("CONTABIL/0001/2005/") + c.mudada), "vivo, depois da cópia");
    EXPECT_EQ(guardados.size(), size_t(c.avisa ? 18 : 1));  // every file it replaced
  }
  EXPECT_TRUE(QDir(arvore.Raiz()).entryList({"_RESTAURA_*"}, QDir::Dirs).isEmpty());
}

// A whole-year archive this program made asks before removing the year's tables it lacks:
// answered No they stay, answered Yes they are kept aside with the files replaced.
TEST_F(RestoreTest, TablesAWholeYearLacksGoOnlyWhenTheUserSaysAndAreKept) {
  const QString ano = arvore.Dados() + "0001/2005/";
  TConteudoCopia c = ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo());
  c.comentario.clear();
  const QString semComentario = arvore.Tmp() + "semcomentario.zip";
  GravaCopia(semComentario, c, {});
  for (const bool sim : {false, true}) {
    SCOPED_TRACE(sim ? "yes" : "no");
    for (const char* n : {"CGLA07.DBF", "CGLS07.DBF", "CGLA07.MDX"}) TArvoreTeste::Grava(ano + n, "julho");
    QStringList perguntadas;
    const TResultadoRestauracao r = RestauraCopia(
        empresa, AnalisaCopia(empresa), {}, [](const QString&) { return true; }, {}, 0,
        [&](const QStringList& tabelas) {
          perguntadas = tabelas;
          return sim;
        });
    EXPECT_EQ(perguntadas, QStringList({"CONTABIL/0001/2005/CGLA07.DBF", "CONTABIL/0001/2005/CGLS07.DBF"}));
    EXPECT_EQ(r.retirados, sim ? 2 : 0);
    EXPECT_EQ(QFile::exists(ano + "CGLA07.DBF"), !sim);
    const auto guardados = Guardados(r);
    EXPECT_EQ(guardados.count("CONTABIL/0001/2005/CGLA07.MDX"), sim ? 1u : 0u);
    EXPECT_EQ(guardados.count("CONTABIL/0001/2005/CGPC.DBF"), 1u);
  }
  // The same archive without its comment is not known as a whole year: nothing is asked.
  TArvoreTeste::Grava(ano + "CGLA07.DBF", "julho");
  RestauraCopia(semComentario, AnalisaCopia(semComentario), {},
                [](const QString&) { return true; }, {}, 0, NaoPergunta);
  EXPECT_TRUE(QFile::exists(ano + "CGLA07.DBF"));
}

// Every file of an archive is checked as what its name says before anything live is
// replaced: a garbage index or memo file refuses the archive with the reason.
TEST_F(RestoreTest, AGarbageIndexOrMemoFileRefusesTheArchive) {
  // A real table with its index and a memo file, made by the engine.
  const QString real = arvore.Tmp() + "real/";
  QDir().mkpath(real);
  {
    dbe::TTable t;
    t.SetDatabaseName(real);
    t.SetTableName("GECE");
    t.DBFFieldDefs().Add("CODIGO", 'C', 4);
    t.DBFFieldDefs().Add("OBS", 'M', 10);
    t.IndexDefs().Add("GECEA", "CODIGO", dbe::ixPrimary);
    t.CreateTable();
    t.Open();
    t.Append();
    t.FieldByName("CODIGO")->SetAsString("0001");
    t.FieldByName("OBS")->SetAsString("observação");
    t.Post();
  }
  auto le = [&](const char* n) {
    QFile f(real + n);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << n;
    return f.readAll();
  };
  const QByteArray dbf = le("GECE.DBF"), mdx = le("GECE.MDX"), dbt = le("GECE.dbt");
  QByteArray mdxCortado = mdx.left(mdx.size() / 2);
  QByteArray dbtForjado = dbt;
  dbtForjado[3] = char(0x7f);  // next free block far past the end
  const struct {
    const char* caso;
    std::map<QString, QByteArray> arquivos;
    const char* motivo;  // empty: restored
  } casos[] = {
      {"real", {{"GECE.DBF", dbf}, {"GECE.MDX", mdx}, {"GECE.DBT", dbt}}, ""},
      {"garbage index", {{"GECE.DBF", dbf}, {"GECE.MDX", QByteArray(4096, 'x')}}, "GECE.MDX"},
      {"index alone", {{"GECE.MDX", "lixo"}}, "GECE.MDX"},
      {"index cut short", {{"GECE.DBF", dbf}, {"GECE.MDX", mdxCortado}}, "GECE.MDX"},
      {"garbage memo", {{"GECE.DBF", dbf}, {"GECE.MDX", mdx}, {"GECE.DBT", "lixo"}}, "GECE.DBT"},
      {"forged memo", {{"GECE.DBT", dbtForjado}}, "GECE.DBT"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto antes = TArvoreTeste::Conteudo(arvore.Raiz());
    QString zip;
    ASSERT_NO_FATAL_FAILURE(zip = ArquivoDe(c.arquivos));
    const TAnaliseCopia a = AnalisaCopia(zip);
    ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    if (QByteArray(c.motivo).isEmpty()) {
      EXPECT_EQ(RestauraCopia(zip, a, {}, [](const QString&) { return true; }, {}).restaurados,
                int(c.arquivos.size()));
      EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()).at("GECE.MDX"), mdx);
      continue;
    }
    const QString m = Recusa(zip);
    EXPECT_TRUE(m.contains(c.motivo) && m.contains("a cópia foi recusada")) << m.toStdString();
    EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Raiz()), antes);
  }
}

// The staging folder's name, as any member can predict it from the process list.
QString PreparoDesteProcesso(const QString& raiz) {
  QString h;
  for (QChar c : QSysInfo::machineHostName())
    if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-') h += c;
  if (h.isEmpty()) h = "estacao";
  return raiz + "_RESTAURA_" + h + u'_' + QString::number(qint64(::getpid()));
}

// Another member links the names a restore works at to a folder of someone else's: the
// staging folder's (predictable), the staging folder swapped for a link while the archive is
// read, and the kept files' folder. What the links lead to is never emptied or written; the
// user is told in Portuguese which name was refused.
TEST_F(RestoreTest, LinksAtTheRestoresOwnNamesAreRefusedAndNeverEmptied) {
  const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
  const QString fora = arvore.Tmp() + "casa";
  ASSERT_TRUE(QDir().mkpath(fora + "/pasta"));
  TArvoreTeste::Grava(fora + "/.bashrc", "echo ola\n");
  TArvoreTeste::Grava(fora + "/pasta/dele.txt", "dele");
  const auto antes = TArvoreTeste::Conteudo(fora);
  const QByteArray alvo = QFile::encodeName(fora);

  // At the staging folder's name.
  const QString preparo = PreparoDesteProcesso(arvore.Raiz());
  ASSERT_EQ(::symlink(alvo.constData(), QFile::encodeName(preparo).constData()), 0);
  const QString mensagem = Recusa(sistema);
  EXPECT_TRUE(mensagem.contains("_RESTAURA_") && mensagem.contains("foi recusado"))
      << mensagem.toStdString();
  EXPECT_EQ(TArvoreTeste::Conteudo(fora), antes);
  ::unlink(QFile::encodeName(preparo).constData());

  // Swapped for a link while the archive is read: the run is cancelled and its clean-up
  // removes the link, never what it leads to.
  const TAnaliseCopia a = AnalisaCopia(sistema);
  bool trocou = false;
  EXPECT_THROW(RestauraCopia(
                   sistema, a, {}, [](const QString&) { return true; },
                   [&](int64_t, int64_t) {
                     if (!trocou) {
                       trocou = QFile::rename(preparo, preparo + "_movido") &&
                                ::symlink(alvo.constData(), QFile::encodeName(preparo).constData()) == 0;
                     }
                     return false;
                   }),
               std::exception);
  EXPECT_TRUE(trocou);
  EXPECT_EQ(TArvoreTeste::Conteudo(fora), antes);
  ::unlink(QFile::encodeName(preparo).constData());

  // At the kept files' folder: the replaced files stay in the tree and the user is told.
  ASSERT_EQ(::symlink(alvo.constData(), QFile::encodeName(PastaArquivosGuardados().chopped(1)).constData()), 0);
  TCaixasVistas caixas;
  const TResultadoRestauracao r = Restaura(empresa);
  EXPECT_GT(r.restaurados, 0);
  EXPECT_TRUE(r.guardados.startsWith(arvore.Raiz() + "_RESTAURA_")) << r.guardados.toStdString();
  EXPECT_EQ(TArvoreTeste::Conteudo(fora), antes);
  ASSERT_EQ(caixas.textos.size(), 1);
  EXPECT_TRUE(caixas.textos.front().contains("ANTERIORES_RESTAURACAO") &&
              caixas.textos.front().contains("foi recusado"))
      << caixas.textos.front().toStdString();
}

}  // namespace
