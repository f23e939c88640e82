#include "platform/net/smtp.h"

#include "platform/net/curlglobal.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>

namespace net {
namespace {

struct SmtpLeitura {
  const QByteArray* dados = nullptr;
  qsizetype pos = 0;
  bool iniciou = false;
  bool cancelar = false;
  SmtpCliente* cliente = nullptr;
};

// A transfer dropped from outside would be closed by sending the end of the message and
// waiting for the reply; aborting from inside makes libcurl drop the connection at once.
int SmtpProgresso(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<SmtpLeitura*>(userdata)->cancelar ? 1 : 0;
}

size_t SmtpLe(char* buffer, size_t tamanho, size_t n, void* userdata) {
  auto* l = static_cast<SmtpLeitura*>(userdata);
  if (!l->iniciou) {
    l->iniciou = true;
    if (l->cliente->AoEvento) l->cliente->AoEvento(SmtpEvento::EnvioIniciado);
  }
  const size_t resta = size_t(l->dados->size() - l->pos);
  const size_t k = std::min(resta, tamanho * n);
  std::memcpy(buffer, l->dados->constData() + l->pos, k);
  l->pos += qsizetype(k);
  return k;
}

// The user's text for a libcurl failure.
QString SmtpMensagemErro(CURLcode codigo, const SmtpConta& conta) {
  switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("Servidor SMTP não encontrado: %1.").arg(conta.servidor);
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("Não foi possível conectar ao servidor %1 na porta %2.")
          .arg(conta.servidor)
          .arg(conta.porta);
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("O servidor %1 não respondeu a tempo.").arg(conta.servidor);
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("Usuário ou senha recusados pelo servidor.");
    case CURLE_USE_SSL_FAILED:
      return QStringLiteral(
          "O servidor %1 não oferece conexão segura (TLS); a senha não foi enviada. Use a porta "
          "do servidor que aceita STARTTLS (587) ou TLS (465).")
          .arg(conta.servidor);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
      return QStringLiteral("Falha na conexão segura (TLS) com o servidor.");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return QStringLiteral("A conexão com o servidor foi interrompida.");
    case CURLE_ABORTED_BY_CALLBACK:
      return QStringLiteral("Envio cancelado.");
    default:
      return QStringLiteral("O servidor recusou a mensagem (erro %1).").arg(int(codigo));
  }
}

// CURL and CURLM are both void, so each needs a deleter of its own.
struct SmtpLimpaEasy {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SmtpLimpaMulti {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct SmtpLimpaLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

SmtpConta ContaDeServidor(const QString& servidor) {
  SmtpConta conta;
  QString s = servidor.trimmed();
  QString porta;
  if (s.startsWith(QLatin1Char('['))) {
    const qsizetype fecha = s.indexOf(QLatin1Char(']'));
    if (fecha > 0) {
      if (s.mid(fecha + 1).startsWith(QLatin1Char(':'))) porta = s.mid(fecha + 2);
      s = s.left(fecha + 1);
    }
  } else if (s.count(QLatin1Char(':')) == 1) {
    porta = s.section(QLatin1Char(':'), 1);
    s = s.section(QLatin1Char(':'), 0, 0);
  }
  bool ok = false;
  const int p = porta.toInt(&ok);
  if (ok && p > 0 && p <= 65535) conta.porta = p;
  conta.servidor = s;
  return conta;
}

void SmtpCliente::Envia(const SmtpConta& conta, const QString& remetente,
                        const QStringList& destinatarios, const QByteArray& mensagem) {
  struct Fim {
    SmtpCliente* c;
    ~Fim() {
      if (c->AoEvento) c->AoEvento(SmtpEvento::Desconectado);
    }
  } fim{this};

  const QString host = conta.servidor.trimmed();
  if (host.isEmpty()) throw SmtpErro(QStringLiteral("Servidor SMTP não configurado."));
  // A host that carries a path, credentials or line breaks would change the request.
  for (QChar c : host)
    if (c.unicode() <= 0x20 || QStringLiteral("/@?#\\").contains(c))
      throw SmtpErro(QStringLiteral("Servidor SMTP inválido: %1").arg(host));
  if (remetente.trimmed().isEmpty())
    throw SmtpErro(QStringLiteral("Endereço do remetente não configurado."));
  if (destinatarios.isEmpty()) throw SmtpErro(QStringLiteral("Nenhum destinatário informado."));

  GaranteCurlIniciado();
  std::unique_ptr<CURL, SmtpLimpaEasy> easy(curl_easy_init());
  std::unique_ptr<CURLM, SmtpLimpaMulti> multi(curl_multi_init());
  if (!easy || !multi) throw SmtpErro(QStringLiteral("Falta memória para o envio."));

  const QByteArray url = (conta.porta == 465 ? QByteArray("smtps://") : QByteArray("smtp://")) +
                         host.toUtf8() + ':' + QByteArray::number(conta.porta);
  const QByteArray de = '<' + remetente.trimmed().toUtf8() + '>';
  curl_slist* lista = nullptr;
  for (const QString& d : destinatarios) {
    curl_slist* nova = curl_slist_append(lista, ('<' + d.trimmed().toUtf8() + '>').constData());
    if (!nova) {
      curl_slist_free_all(lista);
      throw SmtpErro(QStringLiteral("Falta memória para o envio."));
    }
    lista = nova;
  }
  std::unique_ptr<curl_slist, SmtpLimpaLista> rcpt(lista);
  const QByteArray usuario = conta.usuario.toUtf8(), senha = conta.senha.toUtf8();
  const QByteArray ca = conta.arquivoCA.toLocal8Bit();

  SmtpLeitura leitura;
  leitura.dados = &mensagem;
  leitura.cliente = this;
  char erro[CURL_ERROR_SIZE] = {};

  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.constData());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, erro);
  // A password travels only inside TLS: with a login, a server that does not offer STARTTLS
  // (or a man in the middle who strips it from the reply) ends the send before AUTH.
  curl_easy_setopt(e, CURLOPT_USE_SSL, long(conta.autentica ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, de.constData());
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, rcpt.get());
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_READFUNCTION, &SmtpLe);
  curl_easy_setopt(e, CURLOPT_READDATA, &leitura);
  curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensagem.size()));
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &SmtpProgresso);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &leitura);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(conta.tempoConexaoMs));
  const long resposta = std::max(1L, long(conta.tempoRespostaMs + 999) / 1000);
  curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, resposta);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, resposta);
  if (!ca.isEmpty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.constData());
  if (conta.autentica) {
    curl_easy_setopt(e, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, senha.constData());
  }

  curl_multi_add_handle(multi.get(), e);
  bool conectado = false;
  int ativos = 1;
  while (ativos > 0) {
    if (curl_multi_perform(multi.get(), &ativos) != CURLM_OK) break;
    if (!conectado) {
      curl_off_t t = 0;
      if (curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &t) == CURLE_OK && t > 0) {
        conectado = true;
        if (AoEvento) AoEvento(SmtpEvento::Conectado);
      }
    }
    if (ativos == 0) break;
    curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
    if (!leitura.cancelar && AoAguardar && !AoAguardar()) leitura.cancelar = true;
  }
  CURLcode resultado = CURLE_ABORTED_BY_CALLBACK;
  int restam = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &restam))
    if (msg->msg == CURLMSG_DONE) resultado = msg->data.result;
  curl_multi_remove_handle(multi.get(), e);
  if (resultado != CURLE_OK)
    throw SmtpErro(SmtpMensagemErro(resultado, conta), QString::fromLocal8Bit(erro));
  if (AoEvento) AoEvento(SmtpEvento::EnvioTerminado);
}

}  // namespace net
