// A real SMTP server for the tests: Debian's aiosmtpd on 127.0.0.1, on a port the system
// chooses, recording every message it accepts as msgNNN.eml (the bytes after the DATA
// command, dot-stuffing undone) with msgNNN.json (envelope, whether the session was under
// TLS, who logged in). Optional STARTTLS with a certificate made for the test, and a login
// the server demands. The server runs until the object is destroyed.
//
// Also runs Python's `email` package over a recorded message (DescreveMensagem), so the
// tests judge the MIME text by an independent reader.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace smtpsink {

inline constexpr char kSinkScript[] = R"PY(
import asyncio, functools, json, logging, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# Refused handshakes are what some tests want; their tracebacks are noise.
logging.getLogger("mail.log").setLevel(logging.CRITICAL)

pasta, opts = sys.argv[1], json.loads(sys.argv[2])

class Recorder:
    def __init__(self):
        self.n = 0
    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(pasta, "msg%03d" % self.n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        login = session.login_data.decode() if isinstance(session.login_data, bytes) else None
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "rcpt": envelope.rcpt_tos,
                       "tls": session.ssl is not None, "login": login}, f)
        return "250 Message accepted"

def authenticator(server, session, envelope, mechanism, data):
    ok = (isinstance(data, LoginPassword) and data.login.decode() == opts["usuario"]
          and data.password.decode() == opts["senha"])
    return AuthResult(success=ok, handled=False, auth_data=data if ok else None)

kw = {"hostname": "localhost", "decode_data": False}
if opts.get("cert"):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(opts["cert"], opts["key"])
    kw["tls_context"] = ctx
if opts.get("usuario"):
    kw.update(authenticator=authenticator, auth_required=True,
              auth_require_tls=bool(opts.get("cert")))

class Registra(SMTP):
    # Every AUTH command the server receives, before it is handled: a password sent in clear
    # is seen here even when the login is refused.
    @functools.wraps(SMTP.smtp_AUTH)
    async def smtp_AUTH(self, arg):
        with open(os.path.join(pasta, "auth.log"), "a") as f:
            f.write("AUTH %s tls=%s\n" % ((arg or "").split(" ")[0], self.session.ssl is not None))
        return await SMTP.smtp_AUTH(self, arg)

async def main():
    loop = asyncio.get_running_loop()
    srv = await loop.create_server(lambda: Registra(Recorder.instance, **kw), "127.0.0.1", 0)
    print("PORT", srv.sockets[0].getsockname()[1], flush=True)
    await srv.serve_forever()

Recorder.instance = Recorder()
asyncio.run(main())
)PY";

inline constexpr char kDescreveScript[] = R"PY(
import email, email.policy, hashlib, json, sys
msg = email.message_from_bytes(open(sys.argv[1], "rb").read(), policy=email.policy.default)
out = {"subject": str(msg["subject"]), "from": str(msg["from"]), "to": str(msg["to"]),
       "cc": str(msg["cc"]) if msg["cc"] else "", "defects": len(msg.defects), "parts": []}
for p in msg.walk():
    if p.is_multipart():
        continue
    data = p.get_payload(decode=True)
    out["defects"] += len(p.defects)
    out["parts"].append({"type": p.get_content_type(), "filename": p.get_filename() or "",
                         "attachment": p.get_content_disposition() == "attachment",
                         "text": data.decode("utf-8") if p.get_content_maintype() == "text"
                                 and not p.get_filename() else "",
                         "sha1": hashlib.sha1(data).hexdigest(), "size": len(data)})
print(json.dumps(out))
)PY";

struct Opcoes {
  bool tls = false;          // offers STARTTLS with a certificate made here
  QString usuario, senha;    // a login the server demands (under TLS when tls is on)
};

class Servidor {
 public:
  explicit Servidor(const Opcoes& opcoes = {}) {
    QJsonObject o;
    if (opcoes.tls) {
      cert_ = dir_.filePath(QStringLiteral("cert.pem"));
      const QString key = dir_.filePath(QStringLiteral("key.pem"));
      QProcess openssl;
      openssl.setStandardOutputFile(QProcess::nullDevice());
      openssl.setStandardErrorFile(QProcess::nullDevice());
      openssl.start(QStringLiteral("openssl"),
                        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                         "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                         "-keyout", key, "-out", cert_});
      openssl.waitForFinished(30000);
      o["cert"] = cert_;
      o["key"] = key;
    }
    if (!opcoes.usuario.isEmpty()) {
      o["usuario"] = opcoes.usuario;
      o["senha"] = opcoes.senha;
    }
    const QString script = dir_.filePath(QStringLiteral("sink.py"));
    QFile f(script);
    if (f.open(QIODevice::WriteOnly)) f.write(kSinkScript);
    f.close();
    QDir().mkpath(Pasta());
    proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc_.start(QStringLiteral("/usr/bin/python3"),
                {script, Pasta(), QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact))});
    if (!proc_.waitForStarted(10000)) return;
    // Data may already be buffered, and waitForReadyRead waits only for more.
    while (proc_.canReadLine() || proc_.waitForReadyRead(15000)) {
      if (!proc_.canReadLine()) continue;
      const QByteArray linha = proc_.readLine().trimmed();
      if (linha.startsWith("PORT ")) {
        porta_ = linha.mid(5).toInt();
        break;
      }
    }
  }
  ~Servidor() {
    proc_.kill();
    proc_.waitForFinished(5000);
  }
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  int Porta() const { return porta_; }  // 0 when the server did not start
  QString Certificado() const { return cert_; }
  QString Pasta() const { return dir_.filePath(QStringLiteral("mensagens")); }
  // The recorded messages, oldest first (paths of the .eml files).
  QStringList Mensagens() const {
    QStringList l;
    for (const QString& n : QDir(Pasta()).entryList({"*.eml"}, QDir::Files, QDir::Name))
      l << QDir(Pasta()).filePath(n);
    return l;
  }
  // The AUTH commands the server received, one line each: "AUTH <mechanism> tls=<bool>".
  QStringList ComandosAuth() const {
    QFile f(QDir(Pasta()).filePath(QStringLiteral("auth.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The envelope record of a message.
  static QJsonObject Envelope(const QString& eml) {
    QFile f(QString(eml).replace(QStringLiteral(".eml"), QStringLiteral(".json")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
  }

 private:
  QTemporaryDir dir_;
  QProcess proc_;
  QString cert_;
  int porta_ = 0;
};

// What Python's email package reads in a message: subject, from, to, cc, the number of
// defects it found, and per leaf part its type, file name, decoded text and SHA-1.
inline QJsonObject DescreveMensagem(const QString& eml) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kDescreveScript), eml});
  p.waitForFinished(30000);
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace smtpsink
