// A local HTTP(S) server for tests: servidor_teste.py started on 127.0.0.1 at a free port,
// answering the routes the test sets and recording every request it receives. It ends with
// the object (its standard input closes), or by itself after five minutes.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>

class TServidorTeste {
 public:
  explicit TServidorTeste(bool https = false) {
    if (!pasta_.isValid()) return;
    EscreveRotas();
    QStringList args{QStringLiteral(ORB_SOURCE_DIR "/tests/platform/net/servidor_teste.py"),
                     "--rotas", Caminho("rotas.json"), "--registro", Caminho("registro.jsonl")};
    if (https) {
      QProcess openssl;
      openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                "-subj", "/CN=localhost", "-addext",
                                "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                                Caminho("chave.pem"), "-out", Caminho("cert.pem")});
      if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return;
      args << "--cert" << Caminho("cert.pem") << "--chave" << Caminho("chave.pem");
    }
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start("/usr/bin/python3", args);
    if (!processo_.waitForStarted(10000)) return;
    while (!processo_.canReadLine() && processo_.waitForReadyRead(10000)) {
    }
    porta_ = processo_.readLine().trimmed().toInt();
    esquema_ = https ? "https" : "http";
  }
  ~TServidorTeste() {
    if (processo_.state() == QProcess::NotRunning) return;
    processo_.closeWriteChannel();
    if (!processo_.waitForFinished(5000)) {
      processo_.kill();
      processo_.waitForFinished(2000);
    }
  }
  TServidorTeste(const TServidorTeste&) = delete;
  TServidorTeste& operator=(const TServidorTeste&) = delete;

  bool Iniciado() const { return porta_ > 0; }
  QString Endereco() const { return QStringLiteral("%1://127.0.0.1:%2").arg(esquema_).arg(porta_); }
  QString CertificadoCA() const { return Caminho("cert.pem"); }
  QString Pasta() const { return pasta_.path(); }

  // How a path is answered (see servidor_teste.py); unknown paths answer 404.
  void Rota(const QString& caminho, const QJsonObject& rota) {
    rotas_[caminho] = rota;
    EscreveRotas();
  }
  void Texto(const QString& caminho, const QString& corpo, int status = 200) {
    Rota(caminho, QJsonObject{{"status", status}, {"corpo", corpo}});
  }

  // Every request received so far: {"metodo", "caminho", "cabecalhos", "campos": [[n, v]...]}.
  QList<QJsonObject> Pedidos() const {
    QList<QJsonObject> lista;
    QFile f(Caminho("registro.jsonl"));
    if (!f.open(QIODevice::ReadOnly)) return lista;
    while (!f.atEnd()) {
      const QByteArray linha = f.readLine().trimmed();
      if (!linha.isEmpty()) lista << QJsonDocument::fromJson(linha).object();
    }
    return lista;
  }

 private:
  QString Caminho(const char* nome) const { return QDir(pasta_.path()).filePath(nome); }
  void EscreveRotas() {
    QFile f(Caminho("rotas.json") + ".novo");
    if (f.open(QIODevice::WriteOnly)) f.write(QJsonDocument(rotas_).toJson());
    f.close();
    QFile::remove(Caminho("rotas.json"));
    f.rename(Caminho("rotas.json"));
  }

  QTemporaryDir pasta_;
  QProcess processo_;
  QJsonObject rotas_;
  int porta_ = 0;
  QString esquema_;
};
