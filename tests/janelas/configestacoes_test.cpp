// The station dialog: where it starts from what layout.ini says, the client folder checks,
// what OK writes (and that a refused OK or a failed write keeps the file as it was), the
// refusal to close without a choice, and the login opening it when the data folder is missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/funcoes.h"
#include "core/layoutini.h"
#include "janelas/configestacoes.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "platform/os/treepath.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/comboedit.h"

namespace {

using platform::ui::MsgIcon;
using platform::ui::ScopedResponder;

QByteArray ConfigestacoesConteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ConfigEstacoesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    anterior = QDir::currentPath();
    programa = dir.filePath("programa");
    servidor = dir.filePath("rede/ORBALISTRA/CONTABIL");
    ASSERT_TRUE(QDir().mkpath(programa));
    ASSERT_TRUE(QDir().mkpath(servidor));
    DefinePastaPrograma(programa);
    layout = QDir(programa).filePath("layout.ini");
    DefineArquivoLayoutIni(layout);
  }
  void TearDown() override {
    QDir::setCurrent(anterior);
    DefinePastaPrograma({});
    DefineArquivoLayoutIni({});
  }
  void Sistema(const QString& estacao, const QString& dados) {
    ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Estação", estacao));
    ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Dados", dados));
  }

  QTemporaryDir dir;
  QString anterior, programa, servidor, layout;
};

TEST_F(ConfigEstacoesTest, StartsFromWhatLayoutIniSays) {
  const QString nativo = QDir::toNativeSeparators(PastaDadosServidor());
  const struct {
    const char* caso;
    bool arquivo;
    const char* estacao;
    QString dados;
    bool cliente;
    QString pasta;
  } casos[] = {
      {"server", true, "Server", "/antiga/ORBALISTRA/Dados", false, nativo},
      {"client with folder", true, "Client", servidor, true, servidor},
      {"client, upper case", true, "CLIENT", servidor, true, servidor},
      {"client without folder", true, "Client", "", true, ""},
      {"damaged type", true, "Cliente?", servidor, false, nativo},
      {"no layout.ini", false, "", "", false, nativo},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QFile::remove(layout);
    if (c.arquivo) Sistema(c.estacao, c.dados);
    TfrmConfigEstacoes dlg(PresetEstacao());
    EXPECT_EQ(dlg.rdbClient->isChecked(), c.cliente);
    EXPECT_EQ(dlg.rdbServer->isChecked(), !c.cliente);
    EXPECT_EQ(dlg.DirEstacao->text(), c.pasta);
    EXPECT_EQ(dlg.DirEstacao->isEnabled(), c.cliente);
    EXPECT_FALSE(dlg.PodeFecharEstacao);
    // Looking at the server choice and coming back keeps the client's folder.
    dlg.rdbServer->click();
    EXPECT_EQ(dlg.DirEstacao->text(), nativo);
    dlg.rdbClient->click();
    EXPECT_EQ(dlg.DirEstacao->text(), c.cliente ? c.pasta : c.dados);
  }
}

TEST_F(ConfigEstacoesTest, ClientFolderChecks) {
  ASSERT_TRUE(QDir().mkpath(servidor + "/0001"));
  const struct {
    QString pasta;
    TErroPastaCliente erro;
  } casos[] = {
      {"", TErroPastaCliente::NaoInformada},
      {"   ", TErroPastaCliente::NaoInformada},
      {dir.filePath("rede"), TErroPastaCliente::ForaDoSistema},
      {dir.filePath("rede/ORBALISTRA"), TErroPastaCliente::ForaDoSistema},
      {dir.filePath("rede/ORBALISTRA/"), TErroPastaCliente::ForaDoSistema},
      {dir.filePath("rede/ORBALISTRAX/CONTABIL"), TErroPastaCliente::ForaDoSistema},
      {dir.filePath("rede/ORBALISTRA/NAOHA"), TErroPastaCliente::Inexistente},
      // a company's folder below the data folder: its parent holds no users
      {servidor + "/0001", TErroPastaCliente::ForaDoSistema},
      {dir.filePath("rede/ORBALISTRA/ORBALISTRA/CONTABIL"), TErroPastaCliente::Inexistente},
      {"\\\\servidor\\ORBALISTRA\\CONTABIL", TErroPastaCliente::Inexistente},
      {servidor, TErroPastaCliente::Nenhum},
      {servidor + "/", TErroPastaCliente::Nenhum},
      {" " + servidor + " ", TErroPastaCliente::Nenhum},
  };
  for (const auto& c : casos)
    EXPECT_EQ(VerificaPastaCliente(c.pasta), c.erro) << c.pasta.toStdString();
  EXPECT_TRUE(EhEstacaoCliente(" client "));
  EXPECT_FALSE(EhEstacaoCliente("Server"));
  EXPECT_FALSE(EhEstacaoCliente(""));
}

TEST_F(ConfigEstacoesTest, RefusedClientFolderKeepsTheDialogAndTheFile) {
  Sistema("Client", "/antiga");
  const QByteArray antes = ConfigestacoesConteudo(layout);
  const struct {
    QString pasta;
    const char* mensagem;
    MsgIcon icone;
  } casos[] = {
      {"  ", "Caminho da estação servidora não foi informado !", MsgIcon::Question},
      {dir.filePath("rede/CONTABIL"),
       "Diretório informado está incorreto. Escolha o diretório <ORBALISTRA\\CONTABIL> da "
       "estação servidora.",
       MsgIcon::Warning},
      {dir.filePath("rede/ORBALISTRA/OUTRA"), "Caminho especificado não é válido.",
       MsgIcon::Warning},
  };
  TfrmConfigEstacoes dlg(PresetEstacao());
  dlg.show();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    dlg.DirEstacao->setText(c.pasta);
    {
      ScopedResponder respostas;
      respostas.Expect(platform::ui::mrOk)
          .WithCaption("Atenção !")
          .WithText(c.mensagem)
          .WithIcon(c.icone);
      QTest::mouseClick(dlg.bbtnOk, Qt::LeftButton);
    }
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.PodeFecharEstacao);
    EXPECT_EQ(ConfigestacoesConteudo(layout), antes);
  }
}

TEST_F(ConfigEstacoesTest, OkWritesTheStationAndTheDefaultsOfANewStation) {
  const struct {
    const char* caso;
    bool cliente;
    QString dados;
  } casos[] = {
      {"server", false, PastaDadosServidor()},
      {"client", true, servidor},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QFile::remove(layout);
    // Keys the dialog does not own survive it.
    ASSERT_TRUE(GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "1"));
    ASSERT_TRUE(GravaLayoutLogico("Principal", "BarraRelatorios", true));
    ASSERT_TRUE(GravaLayoutLogico("Principal", "BarraAjuda", true));
    DiretorioUsuarios.clear();
    TfrmConfigEstacoes dlg(TPresetEstacao{c.cliente ? "Client" : "", c.cliente ? servidor : ""});
    dlg.show();
    QTest::mouseClick(dlg.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.PodeFecharEstacao);
    EXPECT_EQ(LeLayoutTexto("SISTEMA", "Estação"), c.cliente ? "Client" : "Server");
    EXPECT_EQ(LeLayoutTexto("SISTEMA", "Dados"), c.dados);
    EXPECT_EQ(DiretorioUsuarios, c.dados);
    EXPECT_EQ(DiretorioDadosIni, c.dados);
    EXPECT_EQ(QDir::currentPath(), QDir(c.dados).canonicalPath());
    const TConfigLayout l = LeConfigLayout();
    EXPECT_TRUE(l.BarraPadrao && l.BarraEmpresa && l.BarraMovimentos);
    EXPECT_FALSE(l.BarraCadEmp || l.BarraAjuda || l.BarraUtilitarios);
    EXPECT_TRUE(l.ImgFundo && l.ImgCentro && l.ImgInteiro);
    EXPECT_FALSE(l.AgenteHabilitado);
    EXPECT_EQ(LeIni(layout, "AGENTE", "Nome"), "");
    EXPECT_EQ(LeIni(layout, "AGENTE", "Habilitado"), "0");
    EXPECT_TRUE(l.BarraRelatorios);
    EXPECT_EQ(l.Atualizacao, "1");
    EXPECT_TRUE(LeIni(layout, "SISTEMA", "Hora").isEmpty());
  }
}

// Chosen at the start, before the data folder is held: the server's folder is the user's own
// (under the home), made there as the first start makes it, never refused as a share's name.
TEST_F(ConfigEstacoesTest, TheServerChoiceBeforeTheRootsMakesTheFolderInTheHome) {
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(dir.filePath("casa")));
  ASSERT_TRUE(QDir().mkpath(dir.filePath("casa")));
  {
    const platform::os::TTreeRootsForTest nenhuma{QString(), QString()};
    platform::os::RequireTreeRoots(programa);
    TfrmConfigEstacoes dlg(TPresetEstacao{"Server", ""});
    dlg.show();
    QTest::mouseClick(dlg.bbtnOk, Qt::LeftButton);
    platform::os::RequireTreeRoots(QString());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  const QString pasta = dir.filePath("casa/ORBALISTRA/Dados");
  EXPECT_TRUE(QFileInfo(pasta).isDir());
  EXPECT_EQ(LeLayoutTexto("SISTEMA", "Dados"), pasta);
  qputenv("HOME", home);
}

TEST_F(ConfigEstacoesTest, UnwritableLayoutIsReportedAndTheDialogStays) {
  DefineArquivoLayoutIni(dir.filePath("sem/pasta/layout.ini"));
  TfrmConfigEstacoes dlg(TPresetEstacao{"Client", servidor});
  dlg.show();
  ScopedResponder respostas;
  respostas.Expect(platform::ui::mrOk)
      .WithCaption("Atenção !")
      .WithTextContaining("Não foi possível gravar o arquivo de configuração");
  QTest::mouseClick(dlg.bbtnOk, Qt::LeftButton);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_FALSE(dlg.PodeFecharEstacao);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("sem/pasta/layout.ini")));
}

TEST_F(ConfigEstacoesTest, ClosesOnlyByOkOrCancela) {
  Sistema("Client", servidor);
  const QByteArray antes = ConfigestacoesConteudo(layout);
  TfrmConfigEstacoes dlg(PresetEstacao());
  dlg.show();
  QTest::keyClick(&dlg, Qt::Key_Escape);
  dlg.close();
  static_cast<QDialog&>(dlg).reject();
  EXPECT_TRUE(dlg.isVisible());
  QDir::setCurrent(servidor);
  QTest::mouseClick(dlg.bbtnCancela, Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(QDir::currentPath(), QDir(programa).canonicalPath());
  EXPECT_EQ(ConfigestacoesConteudo(layout), antes);
}

TEST_F(ConfigEstacoesTest, LoginOpensThePresetDialogWhenTheDataFolderIsMissing) {
  ASSERT_TRUE(TLogin::DialogoEstacao);
  Sistema("Client", dir.filePath("desmontada/ORBALISTRA/CONTABIL"));
  TLogin login;
  {
    ScopedResponder respostas;
    respostas.Expect(platform::ui::mrOk).WithTextContaining("desmontada");
    respostas.ExpectDialog([&](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfigEstacoes&>(d);
      EXPECT_TRUE(dlg.rdbClient->isChecked());  // never switched to a server
      EXPECT_TRUE(dlg.DirEstacao->text().contains("desmontada"));
      dlg.DirEstacao->setText(servidor);
      dlg.bbtnOkClick();
      return dlg.result();
    });
    ASSERT_TRUE(login.Prepara());
  }
  EXPECT_EQ(DiretorioUsuarios, dir.filePath("rede/ORBALISTRA"));
  EXPECT_EQ(QDir::currentPath(), QDir(servidor).canonicalPath());
  EXPECT_EQ(LeLayoutTexto("SISTEMA", "Dados"), servidor);

  // Cancela: the login is refused and the program ends.
  Sistema("Client", dir.filePath("desmontada/ORBALISTRA/CONTABIL"));
  TLogin outro;
  ScopedResponder respostas;
  respostas.Expect(platform::ui::mrOk).WithTextContaining("desmontada");
  respostas.ExpectDialog([](QDialog& d) {
    dynamic_cast<TfrmConfigEstacoes&>(d).bbtnCancelaClick();
    return d.result();
  });
  EXPECT_FALSE(outro.Prepara());
}

TEST_F(ConfigEstacoesTest, Screenshot) {
  const QString fotos = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
  if (fotos.isEmpty()) GTEST_SKIP() << "ORB_SCREENSHOT_DIR not set";
  TfrmConfigEstacoes dlg(TPresetEstacao{"Client", servidor});
  dlg.show();
  QTest::qWait(300);
  EXPECT_TRUE(dlg.grab().save(QDir(fotos).filePath("estacao.png")));
}

}  // namespace
