// Sending through a real SMTP server (aiosmtpd on 127.0.0.1, started here): plain, under
// STARTTLS with a login, and the failures a user meets, each ending quickly with a
// Portuguese message and the disconnection event.
#include "platform/net/smtp.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QJsonArray>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/net/mime.h"
#include "tests/common/qstring_printer.h"
#include "tests/platform/net/smtp_sink.h"

namespace {

using net::SmtpEvento;

// A TCP port that accepts connections (the kernel's backlog) but never greets.
class SmtpTesteMudo {
 public:
  SmtpTesteMudo() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
  }
  ~SmtpTesteMudo() { close(fd_); }
  int Porta() const { return porta_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
};

// A port nothing listens on: bound, then released.
int SmtpTestePortaFechada() {
  int porta = 0;
  {
    SmtpTesteMudo m;
    porta = m.Porta();
  }
  return porta;
}

struct SmtpTesteEnvio {
  QList<SmtpEvento> eventos;
  int esperas = 0;
  QString erro;

  void Envia(const net::SmtpConta& conta, const QByteArray& mensagem,
             const QStringList& para = {QStringLiteral("cliente@empresa.com.br")},
             std::function<bool()> aguardar = {}) {
    net::SmtpCliente c;
    c.AoEvento = [this](SmtpEvento e) { eventos << e; };
    c.AoAguardar = [this, aguardar] {
      ++esperas;
      return aguardar ? aguardar() : true;
    };
    try {
      c.Envia(conta, QStringLiteral("escritorio@contab.com.br"), para, mensagem);
    } catch (const net::SmtpErro& e) {
      erro = e.Mensagem;
    }
  }
};

net::SmtpConta SmtpTesteConta(int porta) {
  net::SmtpConta c;
  c.servidor = QStringLiteral("127.0.0.1");
  c.porta = porta;
  return c;
}

// The sink's account under its TLS name ("localhost", whose certificate the sink made),
// logging in as "contab" with senha.
net::SmtpConta SmtpTesteContaTls(int porta, const QString& certificado, const QString& senha) {
  net::SmtpConta c = SmtpTesteConta(porta);
  c.servidor = QStringLiteral("localhost");
  c.arquivoCA = certificado;
  c.autentica = true;
  c.usuario = QStringLiteral("contab");
  c.senha = senha;
  return c;
}

QByteArray SmtpTesteMensagem(const net::AnexoEmail& anexo) {
  net::MensagemEmail m;
  m.remetente = QStringLiteral("escritorio@contab.com.br");
  m.nomeRemetente = QStringLiteral("Escritório");
  m.para = {QStringLiteral("cliente@empresa.com.br")};
  m.cc = {QStringLiteral("socio@empresa.com.br")};
  m.assunto = QStringLiteral("Balanço de março – relatório");
  m.corpo = QStringLiteral("Segue o relatório.\n.\n..linha com pontos\nAté logo, João.");
  m.anexos = {anexo};
  return net::MontaMensagem(m);
}

TEST(SmtpEnvio, MessageWithAttachmentArrivesWhole) {
  smtpsink::Servidor sink;
  ASSERT_NE(sink.Porta(), 0) << "the SMTP sink did not start";
  QByteArray dados = "REL.TXT\r\n.\r\n" + QByteArray(70000, 'r') + QByteArray("\0\xff", 2);
  const net::AnexoEmail anexo{QStringLiteral("relatório.txt"), QStringLiteral("text/plain"), {}, dados};
  const QByteArray mensagem = SmtpTesteMensagem(anexo);

  SmtpTesteEnvio envio;
  envio.Envia(SmtpTesteConta(sink.Porta()), mensagem,
              {QStringLiteral("cliente@empresa.com.br"), QStringLiteral("socio@empresa.com.br")});
  ASSERT_EQ(envio.erro, QString());
  EXPECT_EQ(envio.eventos, QList<SmtpEvento>({SmtpEvento::Conectado, SmtpEvento::EnvioIniciado,
                                              SmtpEvento::EnvioTerminado, SmtpEvento::Desconectado}));

  const QStringList recebidas = sink.Mensagens();
  ASSERT_EQ(recebidas.size(), 1);
  const QJsonObject env = smtpsink::Servidor::Envelope(recebidas[0]);
  EXPECT_EQ(env["from"].toString(), QStringLiteral("escritorio@contab.com.br"));
  EXPECT_EQ(env["rcpt"].toArray().size(), 2);
  EXPECT_FALSE(env["tls"].toBool());
  EXPECT_TRUE(env["login"].isNull());  // no authentication was asked for

  // The server's copy is the very text we built: dot-stuffing was done and undone.
  QFile f(recebidas[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), mensagem);
  const QJsonObject d = smtpsink::DescreveMensagem(recebidas[0]);
  EXPECT_EQ(d["subject"].toString(), QStringLiteral("Balanço de março – relatório"));
  const QJsonArray partes = d["parts"].toArray();
  ASSERT_EQ(partes.size(), 2);
  EXPECT_TRUE(partes[0].toObject()["text"].toString().contains(QStringLiteral("Até logo, João.")));
  EXPECT_EQ(partes[1].toObject()["filename"].toString(), QStringLiteral("relatório.txt"));
  EXPECT_EQ(partes[1].toObject()["sha1"].toString(),
            QString::fromLatin1(QCryptographicHash::hash(dados, QCryptographicHash::Sha1).toHex()));
}

TEST(SmtpEnvio, StartTlsIsUsedWhenOfferedAndTheLoginGoesUnderIt) {
  smtpsink::Servidor sink({true, QStringLiteral("contab"), QStringLiteral("s3nhá")});
  ASSERT_NE(sink.Porta(), 0);
  const net::SmtpConta conta =
      SmtpTesteContaTls(sink.Porta(), sink.Certificado(), QStringLiteral("s3nhá"));
  SmtpTesteEnvio envio;
  envio.Envia(conta, SmtpTesteMensagem({QStringLiteral("a.txt"), QStringLiteral("text/plain"), {}, "x"}));
  ASSERT_EQ(envio.erro, QString());
  ASSERT_EQ(sink.Mensagens().size(), 1);
  const QJsonObject env = smtpsink::Servidor::Envelope(sink.Mensagens()[0]);
  EXPECT_TRUE(env["tls"].toBool());
  EXPECT_EQ(env["login"].toString(), QStringLiteral("contab"));
}

// With a login, TLS is required: a server that offers no STARTTLS (or a man in the middle who
// strips it) never sees AUTH, and the send fails saying why; one that offers it gets the
// login under TLS and the message.
TEST(SmtpEnvio, LoginNeverGoesInClear) {
  smtpsink::Servidor semTls({false, QStringLiteral("contab"), QStringLiteral("s3nha")});
  smtpsink::Servidor comTls({true, QStringLiteral("contab"), QStringLiteral("s3nha")});
  ASSERT_NE(semTls.Porta(), 0);
  ASSERT_NE(comTls.Porta(), 0);
  const QByteArray mensagem =
      SmtpTesteMensagem({QStringLiteral("a.txt"), QStringLiteral("text/plain"), {}, "x"});
  for (smtpsink::Servidor* sink : {&semTls, &comTls}) {
    const bool tls = sink == &comTls;
    const net::SmtpConta conta =
        SmtpTesteContaTls(sink->Porta(), sink->Certificado(), QStringLiteral("s3nha"));
    SmtpTesteEnvio envio;
    envio.Envia(conta, mensagem);
    if (tls) {
      EXPECT_EQ(envio.erro, QString());
      ASSERT_EQ(sink->Mensagens().size(), 1);
      EXPECT_TRUE(smtpsink::Servidor::Envelope(sink->Mensagens()[0])["tls"].toBool());
      for (const QString& auth : sink->ComandosAuth())
        EXPECT_TRUE(auth.endsWith(QStringLiteral("tls=True"))) << auth.toStdString();
      EXPECT_FALSE(sink->ComandosAuth().isEmpty());
    } else {
      EXPECT_TRUE(envio.erro.contains(QStringLiteral("não oferece conexão segura (TLS)")))
          << envio.erro.toStdString();
      EXPECT_EQ(sink->ComandosAuth(), QStringList());
      EXPECT_TRUE(sink->Mensagens().isEmpty());
    }
  }
  // Without a login nothing secret is sent: a plain server still takes the message.
  smtpsink::Servidor aberto;
  ASSERT_NE(aberto.Porta(), 0);
  SmtpTesteEnvio envio;
  envio.Envia(SmtpTesteConta(aberto.Porta()), mensagem);
  EXPECT_EQ(envio.erro, QString());
  EXPECT_EQ(aberto.Mensagens().size(), 1);
}

TEST(SmtpEnvio, FailuresEndQuicklyWithTheUsersMessage) {
  smtpsink::Servidor tls({true, QStringLiteral("contab"), QStringLiteral("certa")});
  ASSERT_NE(tls.Porta(), 0);
  SmtpTesteMudo mudo;
  const QByteArray mensagem =
      SmtpTesteMensagem({QStringLiteral("a.txt"), QStringLiteral("text/plain"), {}, "x"});

  struct Caso {
    const char* nome;
    net::SmtpConta conta;
    const char* inicioErro;
  };
  const net::SmtpConta senhaErrada =
      SmtpTesteContaTls(tls.Porta(), tls.Certificado(), QStringLiteral("errada"));
  net::SmtpConta semConfianca = senhaErrada;  // the server's certificate is nobody's
  semConfianca.arquivoCA.clear();
  semConfianca.senha = QStringLiteral("certa");
  net::SmtpConta calado = SmtpTesteConta(mudo.Porta());
  calado.tempoConexaoMs = 600;
  calado.tempoRespostaMs = 600;
  net::SmtpConta vazio;
  net::SmtpConta injetado = SmtpTesteConta(25);
  injetado.servidor = QStringLiteral("127.0.0.1/x?y");

  const Caso casos[] = {
      {"wrong password", senhaErrada, "Usuário ou senha recusados"},
      {"untrusted certificate", semConfianca, "Falha na conexão segura"},
      {"nobody listening", SmtpTesteConta(SmtpTestePortaFechada()), "Não foi possível conectar"},
      {"server that never greets", calado, "O servidor 127.0.0.1 não respondeu a tempo"},
      {"no server configured", vazio, "Servidor SMTP não configurado"},
      {"host carrying a path", injetado, "Servidor SMTP inválido"},
  };
  for (const Caso& c : casos) {
    SmtpTesteEnvio envio;
    QElapsedTimer relogio;
    relogio.start();
    envio.Envia(c.conta, mensagem);
    EXPECT_TRUE(envio.erro.startsWith(QString::fromUtf8(c.inicioErro))) << c.nome << ": "
                                                                        << envio.erro.toStdString();
    ASSERT_FALSE(envio.eventos.isEmpty()) << c.nome;
    EXPECT_EQ(envio.eventos.last(), SmtpEvento::Desconectado) << c.nome;
    EXPECT_FALSE(envio.eventos.contains(SmtpEvento::EnvioTerminado)) << c.nome;
    EXPECT_LT(relogio.elapsed(), 20000) << c.nome;  // a bound on hanging, not a speed target
  }
  EXPECT_TRUE(tls.Mensagens().isEmpty());
}

TEST(SmtpEnvio, TheWindowKeepsRunningAndMayCancel) {
  SmtpTesteMudo mudo;
  SmtpTesteEnvio envio;
  int chamadas = 0;
  envio.Envia(SmtpTesteConta(mudo.Porta()), "x", {QStringLiteral("a@b.com")},
              [&chamadas] { return ++chamadas < 3; });
  EXPECT_EQ(envio.erro, QStringLiteral("Envio cancelado."));
  EXPECT_EQ(chamadas, 3);
  EXPECT_EQ(envio.eventos.last(), SmtpEvento::Desconectado);
}

TEST(SmtpConta, ServerTextGivesHostAndPort) {
  const struct {
    const char* texto;
    const char* host;
    int porta;
  } casos[] = {
      {"smtp.contab.com.br", "smtp.contab.com.br", 25},
      {" smtp.contab.com.br:587 ", "smtp.contab.com.br", 587},
      {"smtp.contab.com.br:465", "smtp.contab.com.br", 465},
      {"smtp.contab.com.br:abc", "smtp.contab.com.br", 25},
      {"smtp.contab.com.br:70000", "smtp.contab.com.br", 25},
      {"[::1]:2525", "[::1]", 2525},
      {"[::1]", "[::1]", 25},
      {"", "", 25},
  };
  for (const auto& c : casos) {
    const net::SmtpConta conta = net::ContaDeServidor(QString::fromLatin1(c.texto));
    EXPECT_EQ(conta.servidor, QString::fromLatin1(c.host)) << c.texto;
    EXPECT_EQ(conta.porta, c.porta) << c.texto;
  }
}

}  // namespace
