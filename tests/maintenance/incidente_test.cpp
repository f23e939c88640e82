// The incident notification received by a local web service (servidor_teste.py on
// 127.0.0.1): every field the service reads, the replies it may give, and the exception
// handler's way into the dialog.
#include "maintenance/incidente.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "janelas/login.h"
#include "maintenance/atualizacao.h"
#include "maintenance/comandos.h"
#include "maintenance/incidente_form.h"
#include "platform/os/registry.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/platform/net/servidor_teste.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

void IncidenteFalha(const QString& m) { ADD_FAILURE() << m.toStdString(); }

const char kIncidenteCaminho[] = "/clientes/putNotificationContabil.php";

class IncidenteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"}) qunsetenv(v);
    ASSERT_TRUE(servidor.Iniciado());
    platform::os::Registry::SetStoreFolder(pasta.filePath("registro"));
    DefinePastaPrograma(pasta.path());
    DefineArquivoLayoutIni(pasta.filePath("layout.ini"));
    GravaLayoutTexto("SISTEMA", "Dados", "/dados/contabil");
    GravaLayoutTexto("SUPORTE", "Servidor", servidor.Endereco());
    QFile inicio(pasta.filePath("inicio.log"));
    ASSERT_TRUE(inicio.open(QIODevice::WriteOnly));
    inicio.write("Inicio do sistema\r\nLogin ok\r\n");
    inicio.close();
    versaoAntes = VersaoPrograma;
    VersaoPrograma = "1.0.9.8";
    geralAntes = DiretorioGeral;
    dadosAntes = DiretorioDados;
    DiretorioGeral = pasta.path() + "/";
    DiretorioDados = pasta.path() + "/nada/";
    arquivoGeralAntes = ArquivoEstruturaGeral;
    ArquivoEstruturaGeral = "GERAL.STR";
    QFile geral(pasta.filePath("GERAL.STR"));
    ASSERT_TRUE(geral.open(QIODevice::WriteOnly));
    geral.close();
    servidor.Texto(kIncidenteCaminho, "SYSOK\r\n");
  }
  void TearDown() override {
    platform::os::Registry::SetStoreFolder({});
    DefinePastaPrograma({});
    DefineArquivoLayoutIni({});
    VersaoPrograma = versaoAntes;
    DiretorioGeral = geralAntes;
    DiretorioDados = dadosAntes;
    ArquivoEstruturaGeral = arquivoGeralAntes;
  }
  // The fields of the last request, by name, and their order.
  QStringList Campos(QMap<QString, QString>& valores) const {
    QStringList nomes;
    const QList<QJsonObject> pedidos = servidor.Pedidos();
    if (pedidos.isEmpty()) return nomes;
    for (const QJsonValue& c : pedidos.last()["campos"].toArray()) {
      nomes << c.toArray()[0].toString();
      valores[nomes.last()] = c.toArray()[1].toString();
    }
    return nomes;
  }

  TServidorTeste servidor;
  QTemporaryDir pasta;
  QString versaoAntes, geralAntes, dadosAntes, arquivoGeralAntes;
};

TEST_F(IncidenteTest, NotificationFromTheMenuArrivesWithEveryField) {
  TfrmSuporteLog frm;
  frm.show();
  frm.txtObservation->setPlainText("Travou ao imprimir o razão");
  frm.edtCodigo->SetText("12345");
  frm.edtSenha->SetText("minhasenha");
  ui::ScopedResponder r(IncidenteFalha);
  r.Expect(ui::mrOk)
      .WithCaption("Atendimento!")
      .WithText("Sua NOTIFICAÇÃO foi enviada para a ORBALISTRA com SUCESSO!!!\rEm breve, "
                "entraremos em contato para a resolução do problema.");
  frm.bbtnDownload->click();
  EXPECT_TRUE(frm.isVisible());  // the dialog stays open

  QMap<QString, QString> v;
  EXPECT_EQ(Campos(v),
            (QStringList{"codigo", "senha", "sysDATE", "sysTIME", "exeVERSION", "exeNAME",
                         "sysSO", "sysNAME", "sysPROCESSOR", "sysMEMORY", "sysHDALL",
                         "sysHDFREE", "logMESSAGE", "logCONTROL", "pathEXE", "txtLAYOUT",
                         "txtINICIO", "strGERAL", "strCONTABIL", "engPATH", "engADMIN",
                         "engCONFIG", "svrDriveMaps", "svrTasks", "cliObservation"}));
  const QDate hoje = QDate::currentDate();
  EXPECT_EQ(v["codigo"], "12345");
  EXPECT_EQ(v["senha"], QString::fromLatin1(QCryptographicHash::hash(
                                               ("minhasenha" + hoje.toString("ddMMyyyy")).toLatin1(),
                                               QCryptographicHash::Md5)
                                               .toHex()));
  EXPECT_EQ(v["sysDATE"], hoje.toString("yyyy-MM-dd"));
  EXPECT_TRUE(QTime::fromString(v["sysTIME"], "hh:mm:ss").isValid());
  EXPECT_EQ(v["exeVERSION"], "1098");
  EXPECT_EQ(v["exeNAME"], QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  EXPECT_TRUE(v["sysSO"].contains(" (versão "));
  EXPECT_GT(v["sysMEMORY"].toDouble(), 0);
  EXPECT_GT(v["sysHDALL"].toLongLong(), 0);
  EXPECT_TRUE(v["logMESSAGE"].isEmpty());
  EXPECT_TRUE(v["logCONTROL"].isEmpty());
  EXPECT_EQ(v["pathEXE"], pasta.path() + "/");
  EXPECT_TRUE(v["txtLAYOUT"].contains("Dados=/dados/contabil"));
  EXPECT_EQ(v["txtINICIO"], "Inicio do sistema\r\nLogin ok");
  EXPECT_FALSE(QFile::exists(pasta.filePath("inicio.rel")));  // read through a passing copy
  EXPECT_EQ(v["strGERAL"], pasta.filePath("GERAL.STR"));
  EXPECT_EQ(v["strCONTABIL"], "<Não Localizado>");
  EXPECT_EQ(v["engPATH"], "Motor de dados não está instalado!");
  EXPECT_TRUE(v["engADMIN"].isEmpty());
  EXPECT_FALSE(v["svrTasks"].isEmpty());
  EXPECT_EQ(v["cliObservation"], "Travou ao imprimir o razão");
  for (const QString& campo : v) EXPECT_FALSE(campo.contains("minhasenha"));
}

TEST_F(IncidenteTest, ExceptionHandlerOpensTheDialogWithTheErrorAndSendsIt) {
  RegistraComandosManutencao();
  ASSERT_TRUE(TratadorErros().AbreSuporteLog);
  QFile config(pasta.filePath("motor.cfg"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write("[Geral]\r\nNET DIR=C:\\DADOS\r\n");
  config.close();
  platform::os::Registry reg(platform::os::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\ORBALISTRA\\MotorDados", true));
  reg.WriteString("LIBPATH", "C:\\Motor\\Bin\\");
  reg.WriteString("CONFIGFILE", config.fileName());
  reg.CloseKey();

  ui::ScopedResponder r(IncidenteFalha);
  r.ExpectDialog([](QDialog& d) {
    auto& frm = dynamic_cast<TfrmSuporteLog&>(d);
    EXPECT_EQ(frm.objectName(), "frmSuporteLog");
    EXPECT_FALSE(frm.lblLogMessage->isVisible());
    frm.edtCodigo->SetText("54321");
    frm.edtSenha->SetText("x");
    frm.bbtnDownload->click();
    return int(QDialog::Rejected);
  });
  r.Expect(ui::mrOk).WithCaption("Atendimento!");
  TratadorErros().AbreSuporteLog("Key violation.", "dbedtCodigo");
  EXPECT_EQ(r.Pending(), 0);

  QMap<QString, QString> v;
  Campos(v);
  EXPECT_EQ(v["codigo"], "54321");
  EXPECT_EQ(v["logMESSAGE"], "Key violation.");
  EXPECT_EQ(v["logCONTROL"], "dbedtCodigo");
  EXPECT_EQ(v["engPATH"], "C:/Motor/Bin");
  EXPECT_EQ(v["engCONFIG"], config.fileName());
  EXPECT_EQ(v["engADMIN"], "[Geral]\r\nNET DIR=C:\\DADOS");
  TratadorErros().AbreSuporteLog = nullptr;
}

TEST_F(IncidenteTest, RepliesOfTheService) {
  const QString conexao =
      "O envio não foi realizado por problemas de conexão. Verifique se o acesso a Internet "
      "está funcionando e tente novamente.";
  const struct {
    const char* nome;
    QString resposta;
    int status;
    bool enviada;
    QString texto;
  } casos[] = {
      {"accepted", "SYSOK", 200, true, {}},
      {"wrong password", "ERRO\r\nLogin\r\n", 200, false,
       "Código ou Senha de acesso inválidos. Proceda a correção e tente novamente!"},
      {"blocked", "ERRO\nB", 200, false,
       "Código de acesso \"777  \" encontra-se Bloqueado. Entre em contato com a ORBALISTRA "
       "para obter maiores informações."},
      {"unavailable", "ERRO\r\nS", 200, false, "Sistema indisponível. Tente mais tarde!"},
      {"ERRO alone", "ERRO", 200, false, conexao},
      {"empty reply", "", 200, false, conexao},
      {"other answer", "<html>erro</html>", 200, false, "Website indisponível. Tente mais tarde!"},
      {"server error page", "SYSOK", 500, false, "Website indisponível. Tente mais tarde!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    servidor.Texto(kIncidenteCaminho, c.resposta, c.status);
    const TResultadoNotificacao r = EnviaNotificacao(
        EnderecoServidorSuporte(), {{"codigo", "777  "}}, "777  ", OpcoesServidorSuporte());
    EXPECT_EQ(r.enviada, c.enviada);
    EXPECT_EQ(r.titulo, c.enviada ? "Atendimento!" : "Atenção !");
    if (!c.texto.isEmpty()) {
      EXPECT_EQ(r.texto, c.texto);
    }
  }
  const TResultadoNotificacao r =
      EnviaNotificacao("http://127.0.0.1:1", {{"codigo", "1"}}, "1", OpcoesServidorSuporte());
  EXPECT_EQ(r.texto, conexao);
}

TEST_F(IncidenteTest, ShortCodeOrEmptyPasswordSendsNothing) {
  TfrmSuporteLog frm;
  frm.show();
  ui::ScopedResponder r(IncidenteFalha);
  frm.edtCodigo->SetText("123");
  frm.edtSenha->SetText("s");
  r.Expect(ui::mrOk).WithCaption("Atenção !").WithText("Informe seu código de cliente corretamente.");
  frm.bbtnDownload->click();
  frm.edtCodigo->SetText("1234");
  frm.edtSenha->SetText(" ");
  r.Expect(ui::mrOk).WithText("Informe a senha de acesso ao site corretamente.");
  frm.bbtnDownload->click();
  EXPECT_EQ(servidor.Pedidos().size(), 0);
}

// With ORB_CAPTURA naming a folder, the dialog is saved there (run under a display).
TEST_F(IncidenteTest, CapturaSuporteLog) {
  const QString destino = qEnvironmentVariable("ORB_CAPTURA");
  if (destino.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  QDir().mkpath(destino);
  TfrmSuporteLog frm;
  frm.txtObservation->setPlainText("O sistema fechou ao gerar o SPED.");
  frm.edtCodigo->SetText("12345");
  frm.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(frm.grab().save(QDir(destino).filePath("suportelog.png")));
}

}  // namespace
