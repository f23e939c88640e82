// The version check, the update timer and the update download against a local web service
// (tests/platform/net/servidor_teste.py on 127.0.0.1): versions compared part by part, the
// download kept only when whole and matching its digest, hostile names refused.
#include "maintenance/atualizacao.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "core/layoutini.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "maintenance/atualizacao_form.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/platform/net/servidor_teste.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

void AtualizacaoFalha(const QString& m) { ADD_FAILURE() << m.toStdString(); }

TEST(ComparaVersoes, PartByPartAsNumbers) {
  const struct {
    const char *a, *b;
    int sinal;
  } casos[] = {
      {"1.0.9.8", "1.0.9.9", -1},
      {"1.0.9.9", "1.0.9.9", 0},
      {"1.0.10.1", "1.0.9.9", 1},
      {"1.0.10.0", "1.1.0.0", -1},  // the digits alone (10100 > 1100) would call it newer
      {"2.0.0.0", "1.99.99.99", 1},
      {"1.2", "1.2.0.0", 0},
      {" 1.0.9.9 ", "1.0.9.9", 0},
      {"abc", "0.0.0.0", 0},  // no version at all counts as the lowest
      {"", "0.0.0.1", -1},
      {"1..2.3", "0", 0},
      {"1.-1.0.0", "0", 0},
      {"1.0.9.9x", "0", 0},
  };
  for (const auto& c : casos) {
    const int r = ComparaVersoes(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sinal) << c.a << " vs " << c.b;
    EXPECT_EQ(-((r > 0) - (r < 0)), (ComparaVersoes(c.b, c.a) > 0) - (ComparaVersoes(c.b, c.a) < 0));
  }
}

TEST(NomeArquivoSimples, OnlyAPlainNameInTheDownloadFolder) {
  for (const char* bom : {"Setup.exe", "orbalistra-1.1.0.1.exe", "Instalação 2.exe"})
    EXPECT_TRUE(NomeArquivoSimples(QString::fromUtf8(bom))) << bom;
  for (const char* mau : {"", ".", "..", "../Setup.exe", "sub/Setup.exe", "..\\..\\x.exe",
                          "C:Setup.exe", "/etc/passwd", ".bashrc", " Setup.exe", "a\nb.exe"})
    EXPECT_FALSE(NomeArquivoSimples(QString::fromUtf8(mau))) << mau;
}

class AtualizacaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"}) qunsetenv(v);
    ASSERT_TRUE(servidor.Iniciado());
    DefineArquivoLayoutIni(pasta.filePath("layout.ini"));
    GravaLayoutTexto("SUPORTE", "Servidor", servidor.Endereco() + "/");
    DefinePastaDownloads(pasta.filePath("downloads"));
    versaoAntes = VersaoPrograma;
    VersaoPrograma = "1.1.0.0";
    horasAntes = HorasAvisoAtualizacao;
  }
  void TearDown() override {
    DefineArquivoLayoutIni({});
    DefinePastaDownloads({});
    VersaoPrograma = versaoAntes;
    HorasAvisoAtualizacao = horasAntes;
  }
  QString Downloads(const QString& nome = {}) const {
    return QDir(pasta.filePath("downloads")).filePath(nome);
  }
  // Serves `dados` at /arq/<nome> and offers it through the update request.
  void Oferece(const QString& nome, const QByteArray& dados, const QString& md5 = {},
               int trunca = -1) {
    QFile f(pasta.filePath("fonte.bin"));
    f.open(QIODevice::WriteOnly);
    f.write(dados);
    f.close();
    QJsonObject rota{{"arquivo", f.fileName()}};
    if (trunca >= 0) rota["trunca"] = trunca;
    servidor.Rota("/arq/setup.bin", rota);
    servidor.Texto("/clientes/getFileExt.php",
                   "SYSOK\r\n/arq/setup.bin\r\n" + nome + "\r\n" + md5 + "\r\n");
  }
  int PedidosDe(const QString& caminho) const {
    int n = 0;
    for (const QJsonObject& p : servidor.Pedidos()) n += p["caminho"].toString() == caminho;
    return n;
  }
  static QString Md5(const QByteArray& b) {
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
  }
  // Lets the background check finish and its continuation run.
  static void EsperaVerificacao() {
    QElapsedTimer t;
    t.start();
    while ((VerificacaoEmAndamento() || t.elapsed() < 100) && t.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  TServidorTeste servidor;
  QTemporaryDir pasta;
  QString versaoAntes;
  int horasAntes = 2;
};

TEST_F(AtualizacaoTest, SupportWindowCheckAnswersEveryReply) {
  const QString semAtualizacao = "Não existe atualizações disponíveis no momento.";
  const struct {
    const char* nome;
    QString resposta;
    int status;
    QString aviso;  // empty: the download window opens
  } casos[] = {
      {"newer", "SYSOK\r\n1.1.0.1\r\n", 200, {}},
      {"equal", "SYSOK\r\n1.1.0.0\r\n", 200, semAtualizacao},
      {"older by digits, newer by text", "SYSOK\r\n1.0.10.0\r\n", 200, semAtualizacao},
      {"not a version", "SYSOK\r\nxyz\r\n", 200, semAtualizacao},
      {"refused", "ERRO\r\nS\r\n", 200, "Website offline, tente mais tarde!"},
      {"missing page", "Not Found", 404, "Website offline, tente mais tarde!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    servidor.Texto("/clientes/getversionExt.php", c.resposta, c.status);
    ui::ScopedResponder r(AtualizacaoFalha);
    if (c.aviso.isEmpty()) {
      r.ExpectDialog([](QDialog& d) {
        auto& frm = dynamic_cast<TfrmSuporteWeb&>(d);
        EXPECT_EQ(frm.lblVersao->text(), "Versão disponível  (1.1.0.1)");
        EXPECT_EQ(frm.lblDesc->text(), "Versão Atual: (1.1.0.0)  /  Versão do Site: (1.1.0.1)");
        return int(QDialog::Rejected);
      });
    } else {
      r.Expect(ui::mrOk).WithCaption("Atenção !").WithText(c.aviso);
    }
    VerificaAtualizacoes();
  }
  const QJsonObject ultimo = servidor.Pedidos().last();
  EXPECT_EQ(ultimo["caminho"].toString(), "/clientes/getversionExt.php");
  EXPECT_EQ(ultimo["campos"].toArray(), (QJsonArray{QJsonArray{"param1", "09"}}));

  GravaLayoutTexto("SUPORTE", "Servidor", "http://127.0.0.1:1");
  ui::ScopedResponder r(AtualizacaoFalha);
  r.Expect(ui::mrOk).WithTextContaining("Verificação não foi realizada por problemas de conexão");
  VerificaAtualizacoes();
}

TEST_F(AtualizacaoTest, TimerChecksInTheBackgroundOncePerIntervalAndWaitsForABatch) {
  servidor.Texto("/clientes/getversionExt.php", "SYSOK\r\n1.1.0.1\r\n");
  const QString caminho = "/clientes/getversionExt.php";

  HorasAvisoAtualizacao = 0;  // off: nothing is ever asked
  ProximoAvisoAtualizacao = QDateTime::currentDateTime().addSecs(-1);
  VerificaNovaVersao();
  EsperaVerificacao();
  EXPECT_EQ(PedidosDe(caminho), 0);

  HorasAvisoAtualizacao = 2;
  {
    ui::ScopedResponder r(AtualizacaoFalha);
    // The reply arrives while a batch process holds its scope: the notice waits for it.
    auto lote = std::make_unique<dbe::TBatchScope>();
    VerificaNovaVersao();
    EXPECT_TRUE(VerificacaoEmAndamento());  // the start is not held up by the exchange
    EsperaVerificacao();
    EXPECT_EQ(PedidosDe(caminho), 1);
    EXPECT_EQ(r.Seen().size(), 0);
    lote.reset();
    r.ExpectDialog([](QDialog& d) {
      EXPECT_EQ(static_cast<TfrmSuporteWeb&>(d).lblVersao->text(), "Versão disponível  (1.1.0.1)");
      return int(QDialog::Rejected);
    });
    VerificaNovaVersao();  // the next tick: the notice shows; the check is not due again
    EXPECT_EQ(r.Pending(), 0);
  }
  const qint64 espera = QDateTime::currentDateTime().secsTo(ProximoAvisoAtualizacao);
  EXPECT_GT(espera, 2 * 3600 - 60);
  EXPECT_LE(espera, 2 * 3600);
  EXPECT_EQ(PedidosDe(caminho), 1);

  // An older site version (by parts) is silent.
  servidor.Texto(caminho, "SYSOK\r\n1.0.10.0\r\n");
  ProximoAvisoAtualizacao = QDateTime::currentDateTime().addSecs(-1);
  ui::ScopedResponder r(AtualizacaoFalha);
  VerificaNovaVersao();
  EsperaVerificacao();
  EXPECT_EQ(PedidosDe(caminho), 2);
  EXPECT_EQ(r.Seen().size(), 0);
}

TEST_F(AtualizacaoTest, UpdateRequestSendsCodeAndOneDayProof) {
  servidor.Texto("/clientes/getFileExt.php", "ERRO\r\nL\r\n");
  const TPedidoAtualizacao p =
      PedeAtualizacao(EnderecoServidorSuporte(), "123  ", "segredo", OpcoesServidorSuporte());
  EXPECT_EQ(p.estado, TPedidoAtualizacao::Recusado);
  EXPECT_EQ(p.aviso, "Código ou Senha de acesso inválidos. Proceda a correção e tente novamente!");
  const QJsonArray campos = servidor.Pedidos().last()["campos"].toArray();
  const QString hoje = QDate::currentDate().toString("ddMMyyyy");
  EXPECT_EQ(campos, (QJsonArray{QJsonArray{"param1", "123  "},
                                QJsonArray{"param2", Md5(("segredo" + hoje).toLatin1())},
                                QJsonArray{"param3", "09"}}));
}

// The digest is of the password's Windows-1252 bytes; the digests were made by Python's
// hashlib over str.encode("cp1252").
TEST(SenhaDoDia, DigestsTheWindows1252Bytes) {
  const QDate dia(2024, 3, 5);
  const struct {
    const char* senha;
    const char* md5;
  } casos[] = {
      {"abc", "59d588f6f7b9b140788415fdd7e9d5f6"},
      {"Gestão€2024", "d0f004c1efa628c1d778d0691e36f9ab"},
      {"Šenha–œ", "88f83fdb1edd74ba3ca0705e95865caf"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(SenhaDoDia(QString::fromUtf8(c.senha), dia), c.md5) << c.senha;
}

TEST_F(AtualizacaoTest, UpdateRequestReplies) {
  const struct {
    const char* nome;
    QString resposta;
    int status;
    TPedidoAtualizacao::Estado estado;
    QString aviso;
  } casos[] = {
      {"blocked", "ERRO\r\nB\r\n", 200, TPedidoAtualizacao::Recusado,
       "Código de acesso \"12345\" encontra-se Bloqueado. Entre em contato com a ORBALISTRA "
       "para obter maiores informações."},
      {"unavailable", "ERRO\r\nS", 200, TPedidoAtualizacao::Recusado,
       "Sistema indisponível. Tente mais tarde!"},
      {"ERRO without reason", "ERRO\r\n", 200, TPedidoAtualizacao::Conexao,
       "Problemas de conexão. Verifique se o acesso a Internet está funcionando e tente "
       "novamente."},
      {"other answer", "<html>", 200, TPedidoAtualizacao::Indisponivel,
       "Website indisponível. Tente mais tarde!"},
      {"server error", "SYSOK\r\nx\r\ny", 500, TPedidoAtualizacao::Indisponivel,
       "Website indisponível. Tente mais tarde!"},
      {"folder in the name", "SYSOK\r\n/arq/a\r\n../../.profile\r\n", 200,
       TPedidoAtualizacao::Invalido, {}},
      {"absolute name", "SYSOK\r\n/arq/a\r\n/tmp/Setup.exe\r\n", 200,
       TPedidoAtualizacao::Invalido, {}},
      {"not http", "SYSOK\r\nfile:///etc/passwd\r\nSetup.exe\r\n", 200,
       TPedidoAtualizacao::Invalido, {}},
      {"bad digest", "SYSOK\r\n/arq/a\r\nSetup.exe\r\nxyz\r\n", 200,
       TPedidoAtualizacao::Invalido, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    servidor.Texto("/clientes/getFileExt.php", c.resposta, c.status);
    const TPedidoAtualizacao p =
        PedeAtualizacao(EnderecoServidorSuporte(), "12345", "s", OpcoesServidorSuporte());
    EXPECT_EQ(p.estado, c.estado);
    if (!c.aviso.isEmpty()) {
      EXPECT_EQ(p.aviso, c.aviso);
    }
    EXPECT_FALSE(p.aviso.isEmpty());
  }
}

TEST_F(AtualizacaoTest, DownloadKeptOnlyWhenWholeAndMatching) {
  QByteArray dados;
  for (int i = 0; i < 200000; ++i) dados.append(char(i % 251));
  const struct {
    const char* nome;
    int status;
    QString md5;
    int trunca;
    bool ok;
  } casos[] = {
      {"whole, digest matches", 200, Md5(dados), -1, true},
      {"whole, no digest given", 200, {}, -1, true},
      {"digest differs", 200, Md5("outro"), -1, false},
      {"truncated", 200, {}, 5000, false},
      {"missing file", 404, {}, -1, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    QDir(Downloads()).removeRecursively();
    Oferece("Setup.exe", dados, c.md5, c.trunca);
    if (c.status == 404) servidor.Rota("/arq/setup.bin", {{"status", 404}, {"corpo", "no"}});
    const TPedidoAtualizacao p =
        PedeAtualizacao(EnderecoServidorSuporte(), "12345", "s", OpcoesServidorSuporte());
    ASSERT_EQ(p.estado, TPedidoAtualizacao::Ok) << p.aviso.toStdString();
    qint64 ultimo = 0;
    const TArquivoBaixado b = BaixaArquivoAtualizacao(p, Downloads(), OpcoesServidorSuporte(),
                                                      [&](qint64 r, qint64) { ultimo = r; });
    EXPECT_EQ(b.ok, c.ok) << b.motivo.toStdString();
    if (c.ok) {
      EXPECT_EQ(b.arquivo, Downloads("Setup.exe"));
      QFile f(b.arquivo);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), dados);
      EXPECT_EQ(ultimo, dados.size());
    }
    // Nothing partial is left behind.
    QStringList esperado;
    if (c.ok) esperado << "Setup.exe";
    EXPECT_EQ(QDir(Downloads()).entryList(QDir::Files), esperado);
  }
}

TEST_F(AtualizacaoTest, FailedDownloadKeepsTheEarlierInstaller) {
  QDir().mkpath(Downloads());
  QFile antigo(Downloads("Setup.exe"));
  ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
  antigo.write("versao anterior");
  antigo.close();
  Oferece("Setup.exe", QByteArray(10000, 'n'), {}, 100);
  const TPedidoAtualizacao p =
      PedeAtualizacao(EnderecoServidorSuporte(), "12345", "s", OpcoesServidorSuporte());
  EXPECT_FALSE(BaixaArquivoAtualizacao(p, Downloads(), OpcoesServidorSuporte()).ok);
  ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
  EXPECT_EQ(antigo.readAll(), "versao anterior");
}

// The download window driven as the user does: code, password, "Baixar".
class SuporteWebTest : public AtualizacaoTest {
 protected:
  void Preenche(TfrmSuporteWeb& frm, const QString& codigo, const QString& senha) {
    frm.edtCodigo->SetText(codigo);
    frm.edtSenha->SetText(senha);
  }
};

TEST_F(SuporteWebTest, DownloadTellsWhereTheInstallerIs) {
  const QByteArray dados(50000, 'i');
  Oferece("Setup.exe", dados, Md5(dados));
  TfrmSuporteWeb frm;
  frm.show();
  Preenche(frm, "12345", "senha");
  ui::ScopedResponder r(AtualizacaoFalha);
  r.Expect(ui::mrOk)
      .WithCaption("Atendimento!")
      .WithTextContaining(QDir::toNativeSeparators(Downloads("Setup.exe")));
  frm.bbtnDownload->click();
  EXPECT_EQ(frm.result(), QDialog::Accepted);
  EXPECT_EQ(frm.ArquivoBaixado(), Downloads("Setup.exe"));
  EXPECT_EQ(frm.ProgressBar->value(), 4000);
  EXPECT_TRUE(QFile::exists(Downloads("Setup.exe")));
}

TEST_F(SuporteWebTest, HostileNameAndFailedFetchAreRefused) {
  Oferece("../Setup.exe", "x");
  {
    TfrmSuporteWeb frm;
    frm.show();
    Preenche(frm, "12345", "senha");
    ui::ScopedResponder r(AtualizacaoFalha);
    r.Expect(ui::mrOk).WithCaption("Atenção !").WithTextContaining("atualização inválida");
    frm.bbtnDownload->click();
    EXPECT_TRUE(frm.isVisible());  // nothing fetched; the user may try again
    EXPECT_EQ(PedidosDe("/arq/setup.bin"), 0);
  }
  Oferece("Setup.exe", QByteArray(9000, 'x'), {}, 10);
  TfrmSuporteWeb frm;
  frm.show();
  Preenche(frm, "12345", "senha");
  ui::ScopedResponder r(AtualizacaoFalha);
  r.Expect(ui::mrOk).WithText(
      "Não foi possível baixar atualização do sistema. Tente novamente mais tarde.");
  frm.bbtnDownload->click();
  EXPECT_FALSE(frm.isVisible());
  EXPECT_EQ(frm.result(), QDialog::Rejected);
  EXPECT_TRUE(frm.lblDesc->text().isEmpty());
  EXPECT_FALSE(QFile::exists(Downloads("Setup.exe")));
}

TEST_F(SuporteWebTest, CodeAndPasswordAreCheckedBeforeAnythingIsSent) {
  TfrmSuporteWeb frm;
  frm.show();
  ui::ScopedResponder r(AtualizacaoFalha);
  Preenche(frm, "123", "senha");
  r.Expect(ui::mrOk).WithText("Informe seu código de cliente corretamente.");
  frm.bbtnDownload->click();
  Preenche(frm, "12345", "  ");
  r.Expect(ui::mrOk).WithText("Informe a senha de acesso ao site corretamente.");
  frm.bbtnDownload->click();
  EXPECT_EQ(servidor.Pedidos().size(), 0);
}

TEST_F(AtualizacaoTest, IntervalDialog) {
  HorasAvisoAtualizacao = 2;
  {
    TFrmTimeSet frm;
    EXPECT_TRUE(frm.rdbLigado->isChecked());
    EXPECT_EQ(frm.MaskEdit->Text(), "02");
    frm.MaskEdit->SetText("30");
    frm.MaskEditChange();
    EXPECT_EQ(frm.MaskEdit->Text(), "00");
    frm.MaskEdit->SetText("12");
    frm.bbtnCancela->click();
    EXPECT_EQ(HorasAvisoAtualizacao, 2);  // cancelling changes nothing
  }
  {
    TFrmTimeSet frm;
    frm.rdbDesligado->click();
    EXPECT_FALSE(frm.MaskEdit->isEnabled());
    EXPECT_EQ(frm.MaskEdit->Text(), "00");
    frm.bbtnOk->click();
    EXPECT_EQ(HorasAvisoAtualizacao, 0);
    EXPECT_EQ(LeLayoutInteiro("SISTEMA", "Hora", -1), 0);
  }
  TFrmTimeSet frm;
  EXPECT_TRUE(frm.rdbDesligado->isChecked());
  frm.rdbLigado->click();
  EXPECT_EQ(frm.MaskEdit->Text(), "02");
  frm.MaskEdit->SetText("10");
  frm.bbtnOk->click();
  EXPECT_EQ(HorasAvisoAtualizacao, 10);
  EXPECT_EQ(LeLayoutInteiro("SISTEMA", "Hora", -1), 10);
  EXPECT_GT(QDateTime::currentDateTime().secsTo(ProximoAvisoAtualizacao), 10 * 3600 - 60);
}

// With ORB_CAPTURA naming a folder, the two windows are saved there (run under a display).
TEST_F(AtualizacaoTest, CapturaJanelasAtualizacao) {
  const QString destino = qEnvironmentVariable("ORB_CAPTURA");
  if (destino.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  QDir().mkpath(destino);
  TfrmSuporteWeb web;
  web.lblVersao->setText(web.lblVersao->text() + "1.1.0.1)");
  web.lblDesc->setText("Versão Atual: (1.1.0.0)  /  Versão do Site: (1.1.0.1)");
  web.ProgressBar->setValue(1500);
  web.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(web.grab().save(QDir(destino).filePath("suporteweb.png")));
  TFrmTimeSet tempo;
  tempo.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(tempo.grab().save(QDir(destino).filePath("timeset.png")));
}

}  // namespace
