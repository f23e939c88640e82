// The HTTP client against a real server on 127.0.0.1 (servidor_teste.py): form posts as the
// server parses them, downloads, failures that must be reported as failures, and HTTPS.
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "platform/net/http_espera.h"
#include "tests/common/qstring_printer.h"
#include "tests/platform/net/servidor_teste.h"

namespace {

class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                          "all_proxy"})
      qunsetenv(v);
  }
  void SetUp() override { ASSERT_TRUE(servidor.Iniciado()) << "python3 test server"; }
  QString Url(const QString& caminho) const { return servidor.Endereco() + caminho; }
  QString Arquivo(const QString& nome) const { return servidor.Pasta() + "/" + nome; }
  static QByteArray Le(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  TServidorTeste servidor;
};

TEST_F(HttpTest, FormPostArrivesFieldByFieldInOrderAndReturnsTheReply) {
  servidor.Texto("/f.php", "SYSOK\r\n1.2.3.4\r\n");
  net::TOpcoesHttp o;
  o.agente = "orbalistra";
  const net::TRespostaHttp r = net::PostaFormulario(
      Url("/f.php"),
      {{"codigo", "  123"}, {"vazio", ""}, {"texto", "Descrição: ação\nsegunda linha"}}, o);
  ASSERT_TRUE(r.Ok()) << r.erro.toStdString();
  EXPECT_EQ(net::LinhasResposta(r.corpo), (QStringList{"SYSOK", "1.2.3.4"}));
  const QList<QJsonObject> pedidos = servidor.Pedidos();
  ASSERT_EQ(pedidos.size(), 1);
  EXPECT_EQ(pedidos[0]["metodo"].toString(), "POST");
  EXPECT_EQ(pedidos[0]["cabecalhos"].toObject()["user-agent"].toString(), "orbalistra");
  EXPECT_EQ(pedidos[0]["cabecalhos"].toObject()["accept"].toString(), "text/html, */*");
  const QJsonArray campos = pedidos[0]["campos"].toArray();
  ASSERT_EQ(campos.size(), 3);
  EXPECT_EQ(campos[0].toArray()[0].toString(), "codigo");
  EXPECT_EQ(campos[0].toArray()[1].toString(), "  123");
  EXPECT_EQ(campos[1].toArray()[1].toString(), "");
  EXPECT_EQ(campos[2].toArray()[1].toString(), "Descrição: ação\nsegunda linha");
}

TEST_F(HttpTest, FailuresAreReportedAsFailures) {
  servidor.Texto("/erro.php", "Internal", 500);
  servidor.Rota("/cortado.php", {{"corpo", QString(5000, 'x')}, {"trunca", 100}});
  servidor.Rota("/lento.php", {{"corpo", "SYSOK"}, {"atraso", 3}});
  servidor.Texto("/grande.php", QString(64, 'y'));
  struct Caso {
    const char* nome;
    QString endereco;
    net::TOpcoesHttp opcoes;
    long status;  // expected status; the exchange fails either way
  };
  net::TOpcoesHttp curto;
  curto.segundosTotal = 1;
  net::TOpcoesHttp pequeno;
  pequeno.limiteCorpo = 16;
  const Caso casos[] = {
      {"missing path", Url("/nada.php"), {}, 404},
      {"server error", Url("/erro.php"), {}, 500},
      {"truncated body", Url("/cortado.php"), {}, 200},
      {"time-out", Url("/lento.php"), curto, 0},
      {"reply over the cap", Url("/grande.php"), pequeno, 200},
      {"closed port", "http://127.0.0.1:1/x.php", {}, 0},
      {"not http", "file:///etc/hostname", {}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QElapsedTimer relogio;
    relogio.start();
    const net::TRespostaHttp r = net::PostaFormulario(c.endereco, {{"a", "b"}}, c.opcoes);
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, c.status);
    EXPECT_LT(relogio.elapsed(), 2900);  // the slow route answers only after 3 s
  }
}

TEST_F(HttpTest, DownloadWritesTheFileReportsProgressAndFollowsRedirects) {
  QByteArray dados;
  for (int i = 0; i < 300000; ++i) dados.append(char(i * 7));
  QFile f(Arquivo("instalador.bin"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(dados);
  f.close();
  servidor.Rota("/baixa/instalador.bin", {{"arquivo", Arquivo("instalador.bin")}});
  servidor.Rota("/antigo", {{"status", 302}, {"local", "/baixa/instalador.bin"}});
  qint64 ultimo = 0, total = 0;
  const net::TRespostaHttp r = net::BaixaArquivo(
      Url("/antigo"), Arquivo("destino.bin"), {}, [&](qint64 recebidos, qint64 t) {
        ultimo = recebidos;
        total = t;
      });
  ASSERT_TRUE(r.Ok()) << r.erro.toStdString();
  EXPECT_TRUE(r.Completa());
  EXPECT_EQ(r.recebidos, dados.size());
  EXPECT_EQ(ultimo, dados.size());
  EXPECT_EQ(total, dados.size());
  EXPECT_EQ(Le(Arquivo("destino.bin")), dados);
}

// The download folder may lie in the office's tree: a link a member planted at the file's name
// is replaced by the download, its target left as it was.
TEST_F(HttpTest, DownloadReplacesALinkAtItsNameNeverWritingThroughIt) {
  QTemporaryDir fora;
  const QString alheio = QDir(fora.path()).filePath("alheio.bin");
  {
    QFile f(alheio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("de outro usuario");
  }
  ASSERT_TRUE(QFile::link(alheio, Arquivo("atalho.bin")));
  servidor.Texto("/novo.bin", QString(5000, 'n'));
  const net::TRespostaHttp r = net::BaixaArquivo(Url("/novo.bin"), Arquivo("atalho.bin"));
  ASSERT_TRUE(r.Ok() && r.Completa()) << r.erro.toStdString();
  EXPECT_FALSE(QFileInfo(Arquivo("atalho.bin")).isSymLink());
  EXPECT_EQ(Le(Arquivo("atalho.bin")), QByteArray(5000, 'n'));
  EXPECT_EQ(Le(alheio), "de outro usuario");
}

TEST_F(HttpTest, TruncatedDownloadAndCancelledDownloadFail) {
  servidor.Rota("/cortado.bin", {{"corpo", QString(5000, 'z')}, {"trunca", 1000}});
  net::TRespostaHttp r = net::BaixaArquivo(Url("/cortado.bin"), Arquivo("c.bin"));
  EXPECT_FALSE(r.Ok() && r.Completa());
  EXPECT_FALSE(r.erro.isEmpty());

  servidor.Texto("/ok.bin", QString(5000, 'z'));
  std::atomic<bool> cancelar{true};
  r = net::BaixaArquivo(Url("/ok.bin"), Arquivo("d.bin"), {}, {}, &cancelar);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.erro, "Transferência cancelada");
}

TEST(HttpLinhas, RepliesSplitOnAnyLineBreak) {
  const struct {
    QByteArray corpo;
    QStringList linhas;
  } casos[] = {
      {"SYSOK\r\n1.0.9.9\r\n", {"SYSOK", "1.0.9.9"}},
      {"ERRO\nL", {"ERRO", "L"}},
      {"SYSOK\rhttp://x/a.exe\rA.EXE", {"SYSOK", "http://x/a.exe", "A.EXE"}},
      {"", {}},
      {"SYSOK", {"SYSOK"}},
  };
  for (const auto& c : casos) EXPECT_EQ(net::LinhasResposta(c.corpo), c.linhas) << c.corpo.data();
}

TEST(HttpsTest, SpeaksTlsAndRefusesAnUntrustedCertificate) {
  TServidorTeste servidor(true);
  ASSERT_TRUE(servidor.Iniciado()) << "python3 test server with openssl's certificate";
  servidor.Texto("/v.php", "SYSOK\n1.0.0.1");
  net::TOpcoesHttp confia;
  confia.certificadosCA = servidor.CertificadoCA();
  net::TRespostaHttp r = net::PostaFormulario(servidor.Endereco() + "/v.php", {{"param1", "09"}},
                                              confia);
  ASSERT_TRUE(r.Ok()) << r.erro.toStdString();
  EXPECT_EQ(net::LinhasResposta(r.corpo).value(1), "1.0.0.1");
  EXPECT_EQ(servidor.Pedidos().size(), 1);

  r = net::PostaFormulario(servidor.Endereco() + "/v.php", {{"param1", "09"}});
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(servidor.Pedidos().size(), 1);  // nothing was sent over the unverified channel

  // The same address in plain text reaches no TLS server: https is not optional.
  QString texto = servidor.Endereco();
  texto.replace("https://", "http://");
  r = net::PostaFormulario(texto + "/v.php", {{"param1", "09"}}, confia);
  EXPECT_FALSE(r.Ok());
}

TEST(HttpEspera, TheCallingThreadKeepsProcessingEventsWhileAWorkerWaits) {
  int disparos = 0, passos = 0;
  QTimer t;
  QObject::connect(&t, &QTimer::timeout, [&] { ++disparos; });
  t.start(20);
  bool feito = false;
  net::ExecutaSemCongelar([&] {
    QThread::msleep(400);
    feito = true;
  }, [&] { ++passos; });
  EXPECT_TRUE(feito);
  EXPECT_GE(disparos, 5);
  EXPECT_GE(passos, 1);
  EXPECT_THROW(net::ExecutaSemCongelar([] { throw std::runtime_error("x"); }),
               std::runtime_error);
}

TEST(HttpEspera, BackgroundWorkContinuesOnTheGuiThreadOnlyWhileItsContextLives) {
  const QThread* gui = QThread::currentThread();
  const QThread* onde = nullptr;
  int vivos = 0, mortos = 0;
  {
    QObject contexto;
    net::ExecutaAoFundo(&contexto, [&] { return [&] { onde = QThread::currentThread(); ++vivos; }; });
    auto* efemero = new QObject;
    net::ExecutaAoFundo(efemero, [&] {
      QThread::msleep(100);
      return [&] { ++mortos; };
    });
    delete efemero;
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  EXPECT_EQ(vivos, 1);
  EXPECT_EQ(onde, gui);
  EXPECT_EQ(mortos, 0);
}

}  // namespace
