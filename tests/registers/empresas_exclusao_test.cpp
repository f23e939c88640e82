// Deleting a company and naming its centralising company, on a data tree made from the
// shipped catalogue.
#include <gtest/gtest.h>
#include <grp.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/os/treepath.h"
#include "registers/empresas.h"
#include "tests/common/posse_estacao.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/journal/estacao_morta.h"

namespace {

class ExclusaoEmpresaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    d.Empresa("0001", "MATRIZ LTDA", "2024");
    d.Empresa("0002", "FILIAL LTDA", "2024", {}, {}, "0001");
    d.Empresa("0003", "AVULSA LTDA", "2024");
    for (const char* c : {"0001", "0002", "0003"}) {
      ASSERT_TRUE(CriaPastasEmpresa(DiretorioDados, c, "2024"));
      QFile f(PastaEmpresa(DiretorioDados, c) + "2024/CGLA01.DBF");
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  QStringList Codigos() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName("CODIGO")->AsString().trimmed();
    return r;
  }
  TExclusaoEmpresa Exclui(const QString& codigo, std::function<bool(const QString&)> apaga) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    EXPECT_TRUE(t.Locate("CODIGO", codigo, {}));
    return ExcluiEmpresa(t, DiretorioGeral, DiretorioDados, apaga);
  }
  static bool Remove(const QString& p) { return QDir(p).removeRecursively(); }
  bool Pasta(const QString& c) { return QDir(PastaEmpresa(DiretorioDados, c)).exists(); }
  TDadosTemp d;
};

TEST_F(ExclusaoEmpresaTest, PlainCompanyLosesFolderAndRow) {
  const TExclusaoEmpresa r = Exclui("0003", Remove);
  EXPECT_EQ(r.resultado, TResultadoExclusao::Excluida);
  EXPECT_EQ(r.titulo, "Informação!");
  EXPECT_TRUE(r.mensagem.startsWith("Empresa foi excluída do Sistema com sucesso !"));
  EXPECT_FALSE(Pasta("0003"));
  EXPECT_EQ(Codigos(), QStringList({"0001", "0002"}));
}

TEST_F(ExclusaoEmpresaTest, FolderThatStaysKeepsTheRowAndSaysSo) {
  // Refused by the file system, or reported removed while still there.
  for (auto apaga : {std::function<bool(const QString&)>([](const QString&) { return false; }),
                     std::function<bool(const QString&)>([](const QString&) { return true; })}) {
    const TExclusaoEmpresa r = Exclui("0003", apaga);
    EXPECT_EQ(r.resultado, TResultadoExclusao::FalhaPasta);
    EXPECT_EQ(r.titulo, "Atenção !");
    EXPECT_TRUE(r.mensagem.contains("A empresa não foi excluída.")) << r.mensagem.toStdString();
    EXPECT_TRUE(Pasta("0003"));
    EXPECT_EQ(Codigos(), QStringList({"0001", "0002", "0003"}));
  }
}

TEST_F(ExclusaoEmpresaTest, HeadOfficeWithBranchesIsRefusedUntouched) {
  EXPECT_EQ(FiliaisDaEmpresa("0001"), QStringList({"0002"}));
  EXPECT_TRUE(ImpedimentoExclusaoEmpresa("0001").contains("0002"));
  EXPECT_TRUE(ImpedimentoExclusaoEmpresa("0002").isEmpty());
  bool chamou = false;
  const TExclusaoEmpresa r = Exclui("0001", [&](const QString& p) {
    chamou = true;
    return Remove(p);
  });
  EXPECT_EQ(r.resultado, TResultadoExclusao::ComFiliais);
  EXPECT_FALSE(chamou);
  EXPECT_TRUE(Pasta("0001"));
  // Once its branch is gone the head office may go.
  EXPECT_EQ(Exclui("0002", Remove).resultado, TResultadoExclusao::Excluida);
  EXPECT_EQ(Exclui("0001", Remove).resultado, TResultadoExclusao::Excluida);
  EXPECT_EQ(Codigos(), QStringList({"0003"}));
}

TEST_F(ExclusaoEmpresaTest, SiblingProgramsKeepTheRow) {
  const struct {
    const char* pastas;
    const char* lista;
  } casos[] = {{"FISCAL", "Sistema Fiscal"},
               {"FOLHA", "Sistema de Folha de Pagamento"},
               {"FISCAL FOLHA", "Sistema Fiscal e Sistema de Folha de Pagamento"}};
  for (const auto& c : casos) {
    for (const QString& p : QString(c.pastas).split(' '))
      QDir(DiretorioGeral).mkpath(p + "/0003");
    ASSERT_TRUE(CriaPastasEmpresa(DiretorioDados, "0003", "2024"));
    const TExclusaoEmpresa r = Exclui("0003", Remove);
    EXPECT_EQ(r.resultado, TResultadoExclusao::OutrosSistemas) << c.lista;
    EXPECT_EQ(r.titulo, "Atenção!");
    EXPECT_TRUE(r.mensagem.contains(QString("possui dados no ") + c.lista + ", portanto"))
        << r.mensagem.toStdString();
    EXPECT_FALSE(Pasta("0003"));
    EXPECT_TRUE(Codigos().contains("0003"));
    QDir(QDir(DiretorioGeral).filePath("FISCAL")).removeRecursively();
    QDir(QDir(DiretorioGeral).filePath("FOLHA")).removeRecursively();
  }
}

TEST_F(ExclusaoEmpresaTest, LinkAtTheFolderIsRefusedAndKeepsEverything) {
  // Another member made the company's folder (or the data folder's way to it) a link to a
  // folder of his: nothing behind it is removed, and the user is told in Portuguese.
  QTemporaryDir fora;
  ASSERT_TRUE(QDir(fora.path()).mkpath("2024"));
  const QString pasta = QDir::cleanPath(PastaEmpresa(DiretorioDados, "0003"));
  ASSERT_TRUE(QDir(pasta).removeRecursively());
  ASSERT_EQ(
      ::symlink(QFile::encodeName(fora.path()).constData(), QFile::encodeName(pasta).constData()),
      0);
  bool chamou = false;
  const TExclusaoEmpresa r = Exclui("0003", [&](const QString& p) {
    chamou = true;
    return Remove(p);
  });
  EXPECT_EQ(r.resultado, TResultadoExclusao::FalhaPasta);
  EXPECT_FALSE(chamou);
  EXPECT_TRUE(r.mensagem.contains("atalho (link simbólico)")) << r.mensagem.toStdString();
  EXPECT_TRUE(r.mensagem.contains("A empresa não foi excluída.")) << r.mensagem.toStdString();
  EXPECT_TRUE(QDir(fora.path()).exists("2024"));
  EXPECT_TRUE(QFileInfo(pasta).isSymLink());
  EXPECT_EQ(Codigos(), QStringList({"0001", "0002", "0003"}));
}

TEST_F(ExclusaoEmpresaTest, LinkAtASiblingProgramsFolderKeepsTheRow) {
  // What lies behind a link is never looked at: the row stays for what it may hold.
  QTemporaryDir fora;
  ASSERT_TRUE(QDir(fora.path()).mkpath("0003"));
  const QString fiscal = QDir(DiretorioGeral).filePath("FISCAL");
  ASSERT_EQ(
      ::symlink(QFile::encodeName(fora.path()).constData(), QFile::encodeName(fiscal).constData()),
      0);
  const TExclusaoEmpresa r = Exclui("0003", Remove);
  EXPECT_EQ(r.resultado, TResultadoExclusao::OutrosSistemas);
  EXPECT_FALSE(Pasta("0003"));
  EXPECT_TRUE(Codigos().contains("0003"));
  EXPECT_TRUE(QDir(fora.path()).exists("0003"));
  QFile::remove(fiscal);
}

TEST_F(ExclusaoEmpresaTest, RowHeldByAnotherStationKeepsEverything) {
  int pronto[2], fim[2];
  ASSERT_EQ(pipe(pronto), 0);
  ASSERT_EQ(pipe(fim), 0);
  const pid_t pid = fork();
  if (pid == 0) {  // the other station edits the company and waits
    int code = 1;
    try {
      TZrTable t;
      if (AbreArquivo(t, "GECE", "", "", "", true, false, true) && t.Locate("CODIGO", "0003", {})) {
        t.Edit();
        char c = 'x';
        if (write(pronto[1], &c, 1) == 1 && read(fim[0], &c, 1) == 1) code = 0;
        t.Cancel();
      }
    } catch (...) {
    }
    _exit(code);
  }
  char c;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  bool chamou = false;
  const TExclusaoEmpresa r = Exclui("0003", [&](const QString& p) {
    chamou = true;
    return Remove(p);
  });
  EXPECT_EQ(write(fim[1], "x", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {pronto[0], pronto[1], fim[0], fim[1]}) close(fd);
  EXPECT_EQ(r.resultado, TResultadoExclusao::EmUso);
  EXPECT_FALSE(chamou);
  EXPECT_TRUE(Pasta("0003"));
  EXPECT_EQ(Codigos(), QStringList({"0001", "0002", "0003"}));
  // Once the other station let go, the company goes.
  EXPECT_EQ(Exclui("0003", Remove).resultado, TResultadoExclusao::Excluida);
}

TEST_F(ExclusaoEmpresaTest, CompanyWithoutFolderIsDeleted) {
  ASSERT_TRUE(QDir(PastaEmpresa(DiretorioDados, "0003")).removeRecursively());
  EXPECT_EQ(Exclui("0003", [](const QString&) { return false; }).resultado,
            TResultadoExclusao::Excluida);
}

// A register brought in from outside may carry codes the form refuses: they name no folder,
// so deleting such a row sends nothing to the trash, least of all the data folder or root.
TEST_F(ExclusaoEmpresaTest, CodeThatIsNotFourDigitsTouchesNoFolder) {
  QDir(DiretorioGeral).mkpath("FISCAL");
  for (const char* codigo : {".", "..", "../.", "12", "00A1"}) {
    SCOPED_TRACE(codigo);
    d.Empresa(codigo, "VINDA DE FORA", "2024");
    QStringList pedidas;
    const TExclusaoEmpresa r = Exclui(codigo, [&](const QString& p) {
      pedidas << p;
      return Remove(p);
    });
    EXPECT_EQ(r.resultado, TResultadoExclusao::Excluida);
    EXPECT_TRUE(pedidas.isEmpty()) << pedidas.join(", ").toStdString();
    EXPECT_TRUE(QDir(DiretorioDados).exists());
    EXPECT_TRUE(Pasta("0001") && Pasta("0002") && Pasta("0003"));
    EXPECT_EQ(Codigos(), QStringList({"0001", "0002", "0003"}));
    EXPECT_TRUE(AnosEmpresa(DiretorioDados, codigo).isEmpty());
    EXPECT_FALSE(EmpresaConfigurada(DiretorioDados, codigo, ".."));
    EXPECT_FALSE(CriaPastasEmpresa(DiretorioDados, codigo, "2024"));
  }
  EXPECT_FALSE(CriaPastasEmpresa(DiretorioDados, "0004", ".."));
  EXPECT_FALSE(QDir(PastaEmpresa(DiretorioDados, "0004")).exists());
}

// The user's trash in a home inside the test's folder while it lives: the real one is never
// touched.
class TLixeiraDoTeste {
 public:
  explicit TLixeiraDoTeste(const QString& casa)
      : casa_(casa), home_(qgetenv("HOME")), xdg_(qgetenv("XDG_DATA_HOME")) {
    QDir().mkpath(casa + "/share");
    qputenv("HOME", casa.toUtf8());
    qputenv("XDG_DATA_HOME", (casa + "/share").toUtf8());
  }
  ~TLixeiraDoTeste() {
    qputenv("HOME", home_);
    qputenv("XDG_DATA_HOME", xdg_);
  }
  TLixeiraDoTeste(const TLixeiraDoTeste&) = delete;
  TLixeiraDoTeste& operator=(const TLixeiraDoTeste&) = delete;
  void Esvazia() const { QDir(casa_ + "/share/Trash").removeRecursively(); }

 private:
  QString casa_;
  QByteArray home_, xdg_;
};

// A deletion killed at each of its writes in turn (the folder sent to the trash, the row
// deleted): the next station to open the register finishes it or finds it never began, and
// says which; the company is then wholly gone, or wholly there and opening.
TEST_F(ExclusaoEmpresaTest, KilledMidwayTheCompanyIsWholeOrGoneAndTheUserIsTold) {
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0003", "2024", {}, false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString("1000000000");
    t.Post();
  }
  const QString pastaEmpresa = PastaEmpresa(DiretorioDados, "0003");
  const posse_teste::TConteudo arquivos = posse_teste::ConteudoPasta(pastaEmpresa);
  QString cadastro;
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    cadastro = QFileInfo(t.TableFileName()).absolutePath();
  }
  const TLixeiraDoTeste lixeira(QFileInfo(d.geral).absolutePath() + "/casa");
  estacao::TMortaAvisada morta;
  InstalaRecuperacaoExclusaoEmpresa();
  const QString aviso = "A exclusão da empresa 0003 de outra estação foi interrompida antes de "
                        "terminar.";
  const auto prepara = [&] {
    lixeira.Esvazia();
    if (!Pasta("0003")) {
      for (const auto& [nome, bytes] : arquivos) {
        const QString f = QDir(pastaEmpresa).filePath(nome);
        QDir().mkpath(QFileInfo(f).absolutePath());
        QFile arq(f);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly)) << f.toStdString();
        arq.write(bytes);
      }
    }
    if (!Codigos().contains("0003")) d.Empresa("0003", "AVULSA LTDA", "2024");
  };
  const auto operacao = [] {
    TZrTable t;
    if (!AbreArquivo(t, "GECE", "", "", "", true, false, true) || !t.Locate("CODIGO", "0003", {}))
      throw std::runtime_error("no company 0003");
    const TExclusaoEmpresa r = ExcluiEmpresa(t, DiretorioGeral, DiretorioDados);
    if (r.resultado != TResultadoExclusao::Excluida) throw std::runtime_error(r.mensagem.toStdString());
  };
  estacao::RodadasDeMorte(
      estacao::Rodadas(22, 4), cadastro, prepara, operacao, [&](int, bool& interrompida) {
        estacao::TAvisos avisos;
        const bool cadastrada = Codigos().contains("0003");  // the next station's first open
        const QString dito = estacao::AvisoDaRodada(avisos, aviso, d.geral);
        interrompida = !dito.isEmpty();
        EXPECT_EQ(Pasta("0003"), cadastrada) << "a company half deleted";
        if (cadastrada) {
          EXPECT_EQ(posse_teste::ConteudoPasta(pastaEmpresa), arquivos);
          TZrTable t;
          ASSERT_TRUE(AbreArquivo(t, "CGPC", "0003", "2024", {}, false, false, true));
          EXPECT_EQ(t.RecordCount(), 1);
        }
        if (interrompida) {
          EXPECT_TRUE(cadastrada ? dito.contains("continua cadastrada") : dito.contains("concluída"))
              << dito.toStdString();
        }
      });
}

TEST_F(ExclusaoEmpresaTest, CentralisingCompanyChecks) {
  const struct {
    const char* codigo;
    const char* central;
    const char* mensagem;  // empty: accepted
  } casos[] = {
      {"0003", "", ""},
      {"0003", "1", ""},
      {"0003", "0003", "Uma empresa não pode ser centralizadora dela mesma. Verifique !"},
      {"0001", "0001", "Uma empresa não pode ser centralizadora dela mesma. Verifique !"},
      {"0003", "0009", "Empresa não cadastrada. Verifique !"},
      {"0003", "0002",
       "A empresa 0002 já é centralizada em outra empresa e não pode ser centralizadora. "
       "Verifique !"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(VerificaCentralizadora(c.codigo, c.central), QString::fromUtf8(c.mensagem))
        << c.codigo << " " << c.central;
}


// Another member renames the data folder away while the program runs and puts at its name a
// link to a folder in the victim's home laid out as the tree: the deletion stops, naming the
// folder, and nothing of the victim's is sent to the trash.
TEST_F(ExclusaoEmpresaTest, ADataFolderReplacedWhileTheProgramRunsKeepsTheCompany) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another member";
  constexpr gid_t kGrupo = 7705;
  constexpr uid_t kInvasor = 7706;
  QTemporaryDir casa;
  const QString fora = casa.path() + "/casa";
  ASSERT_TRUE(QDir().mkpath(fora + "/0003/2024"));
  {
    QFile f(fora + "/0003/2024/CGLA01.DBF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("dele");
  }
  ::chmod(QFile::encodeName(casa.path()).constData(), 0755);
  const QString dados = QDir::cleanPath(DiretorioDados), geral = QDir::cleanPath(DiretorioGeral);
  ::chmod(QFile::encodeName(QFileInfo(geral).path()).constData(), 0755);
  for (const QString& p : {geral, dados}) {
    ::chown(QFile::encodeName(p).constData(), 0, kGrupo);
    ::chmod(QFile::encodeName(p).constData(), 02770);
  }
  // The companies' window is open on the company when the folder is replaced.
  TZrTable gece;
  ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
  ASSERT_TRUE(gece.Locate("CODIGO", "0003", {}));
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t grupos[] = {kGrupo};
    if (::setgroups(1, grupos) != 0 || ::setgid(kGrupo) != 0 || ::setuid(kInvasor) != 0) ::_exit(90);
    const QByteArray d = QFile::encodeName(dados);
    if (::rename(d.constData(), (d + ".velha").constData()) != 0) ::_exit(1);
    ::_exit(::symlink(QFile::encodeName(fora).constData(), d.constData()) == 0 ? 0 : 2);
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  // Stopped, told naming the folder: refused, or raised before anything was asked.
  QString dito;
  try {
    const TExclusaoEmpresa r = ExcluiEmpresa(gece, DiretorioGeral, DiretorioDados);
    EXPECT_EQ(r.resultado, TResultadoExclusao::FalhaPasta);
    dito = r.mensagem;
  } catch (const std::exception& e) {
    dito = QString::fromUtf8(e.what());
  }
  gece.Close();
  EXPECT_TRUE(dito.contains(dados)) << dito.toStdString();
  EXPECT_TRUE(QFileInfo::exists(fora + "/0003/2024/CGLA01.DBF"));
  ASSERT_TRUE(QFile::remove(dados));
  ASSERT_TRUE(QDir().rename(dados + ".velha", dados));
  // The folder seen replaced stays refused for the run: the next start holds it again.
  const platform::os::TTreeRootsForTest proximoInicio(DiretorioDados, DiretorioGeral);
  EXPECT_TRUE(Codigos().contains("0003"));
}

}  // namespace
