// The backup's capture of the tables between other stations' operations: what makes it wait
// (and, past its bound, refuse), what does not, and that it leaves nothing behind.
#include "maintenance/capturacopia.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <functional>

#include "arvore_teste.h"
#include "maintenance/backup.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/swapjournal.h"

namespace {

using namespace std::chrono_literals;

// A record of operations as a station writes it: magic, body length, body.
QByteArray Registro(const QByteArray& corpo) {
  QByteArray r("ORBOBRA1");
  for (int i = 0; i < 4; ++i) r += char((corpo.size() >> (8 * i)) & 0xff);
  return r + corpo;
}

// Another station: a child that does preparo (in its own process) and then waits to be
// killed. Killed with the object.
class TOutraEstacao {
 public:
  explicit TOutraEstacao(const std::function<void()>& preparo) {
    int canal[2];
    if (::pipe(canal) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      preparo();
      if (::write(canal[1], "x", 1) != 1) _exit(2);
      for (;;) ::pause();
    }
    char c = 0;
    pronta_ = ::read(canal[0], &c, 1) == 1;
    ::close(canal[0]);
    ::close(canal[1]);
  }
  ~TOutraEstacao() { Mata(); }
  bool Pronta() const { return pronta_; }
  void Mata() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  bool pronta_ = false;
};

// Holds the lock of a record file as its live station does.
void TravaRegistro(const QString& arquivo) {
  const int fd = ::open(QFile::encodeName(arquivo).constData(), O_RDWR);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_len = 1;
  if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0) _exit(3);
}

QStringList PreparosDeixados() {
  return QDir(QDir::tempPath()).entryList({"orbalistra-copia-*"}, QDir::Dirs | QDir::Hidden);
}

QStringList entregues;
bool Entrega(const QString&, const QStringList& arquivos) {
  entregues << arquivos;
  return true;
}

class CapturaCopia : public ::testing::Test {
 protected:
  void SetUp() override {
    // A temporary folder of the test's own, where only its captures stage their copies.
    tmpAntes_ = qgetenv("TMPDIR");
    QDir().mkpath(arvore.Tmp() + "tmp");
    qputenv("TMPDIR", QFile::encodeName(arvore.Tmp() + "tmp"));
    antes_ = DefineEsperaMaximaCopia(300ms);
    handler_ = dbe::opmark::SetHandler(&Entrega);
    entregues.clear();
  }
  void TearDown() override {
    DefineEsperaMaximaCopia(antes_);
    dbe::opmark::SetHandler(handler_);
    EXPECT_TRUE(PreparosDeixados().isEmpty()) << PreparosDeixados().join(' ').toStdString();
    qputenv("TMPDIR", tmpAntes_);
  }
  QString Ano() const { return arvore.Dados() + "0001/2005/"; }
  TConteudoCopia Empresa() const { return ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()); }

  TArvoreTeste arvore;
  QByteArray tmpAntes_;
  std::chrono::milliseconds antes_{};
  dbe::opmark::THandler handler_ = nullptr;
};

// What another station leaves in the year's folder while it works, and whether a backup
// must wait for it.
TEST_F(CapturaCopia, AnOperationUnderWayMakesTheBackupWaitAndThenRefuseLeavingNothing) {
  const QString registro = QStringLiteral("%1.orbalistra-obra.999999.teste").arg(Ano());
  struct TCaso {
    const char* nome;
    std::function<void()> prepara;  // in the station's process
    bool espera;
  } casos[] = {
      {"a live record naming a table under way",
       [&] {
         TArvoreTeste::Grava(registro, Registro("CGLA03.DBF\n@boot b\n+CGLA03.DBF\n"));
         TravaRegistro(registro);
       },
       true},
      {"a live record naming only the tables it armed",
       [&] {
         TArvoreTeste::Grava(registro, Registro("@boot b\n+CGLA03.DBF\n+CGSC.DBF\n"));
         TravaRegistro(registro);
       },
       false},
      {"a live record that cannot be read whole",
       [&] {
         TArvoreTeste::Grava(registro, Registro("CGLA03.DBF\n").left(14));
         TravaRegistro(registro);
       },
       true},
      {"a batch hold's journal", [&] { TArvoreTeste::Grava(Ano() + "CGSC.DBF.lote", "j"); }, true},
      {"a whole-file operation's hold of the folder",
       [&] { new dbe::TFolderHold({Ano()}); },  // kept by the station until it dies
       true},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const QString destino = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
    TArvoreTeste::Grava(destino, "copia antiga");
    {
      TOutraEstacao estacao(caso.prepara);
      ASSERT_TRUE(estacao.Pronta());
      int esperas = 0;
      std::string motivo;
      try {
        GravaCopia(destino, Empresa(), {}, 0, kNivelCopia, [&] { return ++esperas > 0; });
      } catch (const ECopiaOcupada& e) {
        motivo = e.what();
      }
      if (caso.espera) {
        EXPECT_GT(esperas, 3);
        EXPECT_EQ(motivo,
                  "Outras estações continuaram gravando nas tabelas da empresa 0001, ano 2005 "
                  "durante toda a espera, e não houve um momento em que todas estivessem "
                  "completas para a cópia. A cópia de segurança não foi gravada: tente novamente "
                  "em alguns instantes.");
        EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Tmp())["CTBEMP-0001-2005.ZIP"], "copia antiga");
      } else {
        EXPECT_EQ(esperas, 0);
        EXPECT_EQ(motivo, "");
        EXPECT_EQ(manut::LeZip(destino.toStdString(), {}, {}, {}), int(Empresa().entradas.size()));
      }
      EXPECT_TRUE(PreparosDeixados().isEmpty());
    }
    QFile::remove(registro);
    QFile::remove(Ano() + "CGSC.DBF.lote");
  }
  EXPECT_TRUE(QDir(arvore.Tmp()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

// A station that died in the middle of an operation is no reason to wait: its record is handed
// to the handler (which reprocesses the months) and the backup goes on.
TEST_F(CapturaCopia, ADeadStationsRecordIsHandedOnAndTheBackupGoesOn) {
  const QString registro = Ano() + ".orbalistra-obra.999999.morta";
  {
    TOutraEstacao estacao([&] {
      TArvoreTeste::Grava(registro, Registro("CGLA03.DBF\nCGSC.DBF\n"));
      TravaRegistro(registro);
    });
    ASSERT_TRUE(estacao.Pronta());
  }
  const QString destino = arvore.Tmp() + "morta.zip";
  EXPECT_EQ(GravaCopia(destino, Empresa(), {}, 0, kNivelCopia, [] {
              ADD_FAILURE() << "waited for a dead station";
              return true;
            }),
            int(Empresa().entradas.size()));
  entregues.sort();
  EXPECT_EQ(entregues, (QStringList{"CGLA03.DBF", "CGSC.DBF"}));
  EXPECT_FALSE(QFile::exists(registro));
}

// Cancelar while it waits ends the run at once, with nothing left behind.
TEST_F(CapturaCopia, CancellingWhileItWaitsStopsAtOnce) {
  DefineEsperaMaximaCopia(60s);
  TArvoreTeste::Grava(Ano() + "CGSC.DBF.lote", "j");
  const auto inicio = std::chrono::steady_clock::now();
  int esperas = 0;
  EXPECT_THROW(GravaCopia(arvore.Tmp() + "c.zip", Empresa(), {}, 0, kNivelCopia,
                          [&] { return ++esperas < 5; }),
               manut::ECancelado);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 10s);
  EXPECT_FALSE(QFile::exists(arvore.Tmp() + "c.zip"));
}

// A table that is not whole when nothing is under way is damaged on the disk: refused by its
// name, not zipped, as the restore would refuse the archive.
TEST_F(CapturaCopia, ATableThatIsNotWholeIsRefusedByName) {
  QFile f(Ano() + "CGLA02.DBF");
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(4);
  f.write(QByteArray("\xff\xff\x00\x00", 4));  // 65535 records counted
  f.close();
  const QString destino = arvore.Tmp() + "rasgada.zip";
  TArvoreTeste::Grava(destino, "copia antiga");
  try {
    GravaCopia(destino, Empresa(), {});
    ADD_FAILURE() << "a damaged table was zipped";
  } catch (const ETabelaIncompleta& e) {
    EXPECT_STREQ(e.what(),
                 "O arquivo ORBALISTRA/CONTABIL/0001/2005/CGLA02.DBF diz ter 65535 registros, mas o "
                 "arquivo termina antes: a cópia de segurança não foi gravada.");
  }
  EXPECT_EQ(TArvoreTeste::Conteudo(arvore.Tmp())["rasgada.zip"], "copia antiga");
}

// A month's first entry, posted after the files were listed (while the user chose where to
// save), makes the month's tables and puts its figures in the balances: the archive takes them
// too, within its month range.
TEST_F(CapturaCopia, TablesMadeSinceTheListingAreTakenWithinTheMonthRange) {
  const TConteudoCopia todos = Empresa();
  const TConteudoCopia ateJunho = ConteudoCopiaEmpresa("0001", "2005", 1, 6, TArvoreTeste::Catalogo());
  const QByteArray tabela = TArvoreTeste::Conteudo(Ano())["CGLA01.DBF"];
  for (const char* t : {"CGLA", "CGLS", "CGMM", "CGLC"})
    TArvoreTeste::Grava(Ano() + t + "07.DBF", tabela);
  const struct {
    const TConteudoCopia& conteudo;
    size_t acrescidas;
  } casos[] = {{todos, 4}, {ateJunho, 0}};
  for (const auto& caso : casos) {
    const std::string destino = (arvore.Tmp() + "novos.zip").toStdString();
    EXPECT_EQ(GravaCopia(QString::fromStdString(destino), caso.conteudo, {}),
              int(caso.conteudo.entradas.size() + caso.acrescidas));
    bool julho = false;
    for (const auto& e : manut::DiretorioZip(destino))
      julho = julho || e.nome == "ORBALISTRA/CONTABIL/0001/2005/CGLA07.DBF";
    EXPECT_EQ(julho, caso.acrescidas > 0);
  }
}

// The archive is made from the staged copies under the stored names, dated as the tables.
TEST_F(CapturaCopia, StagedCopiesKeepTheNamesAndTheTablesDates) {
  const TConteudoCopia c = Empresa();
  TCapturaCopia captura(c.entradas, c.assunto, {});
  ASSERT_EQ(captura.Entradas().size(), c.entradas.size());
  for (size_t i = 0; i < c.entradas.size(); ++i) {
    const auto& copia = captura.Entradas()[i];
    EXPECT_EQ(copia.nome, c.entradas[i].nome);
    EXPECT_TRUE(copia.origem.starts_with(QDir::tempPath().toStdString())) << copia.origem;
    const QFileInfo fonte(QString::fromStdString(c.entradas[i].origem));
    const QFileInfo copiada(QString::fromStdString(copia.origem));
    EXPECT_EQ(copiada.lastModified(), fonte.lastModified()) << copia.nome;
    EXPECT_EQ(TArvoreTeste::Conteudo(copiada.path())[copiada.fileName()],
              TArvoreTeste::Conteudo(fonte.path())[fonte.fileName()]);
  }
  EXPECT_EQ(captura.Descartadas(), 0);
}

}  // namespace
