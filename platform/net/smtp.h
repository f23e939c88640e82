// Sending one message to an SMTP server, on libcurl.
//
// The transfer runs on the caller's thread: between short waits on the socket the sender
// calls AoAguardar, where a window lets its pending events run (and may cancel), so the
// window never freezes while the server is slow or away.
//
//   connect (time-out TempoConexaoMs) -> greeting -> EHLO -> STARTTLS when the server offers
//   it (port 465: TLS from the start) -> AUTH when Autentica -> MAIL FROM -> RCPT TO each
//   -> DATA -> QUIT
//
// With Autentica, TLS is required: a server without STARTTLS fails the send before AUTH, so
// the password never crosses the network in clear.
//
// Events: Conectado once the TCP connection stands, EnvioIniciado when the message's first
// bytes go out, EnvioTerminado after the server took it, Desconectado at the end in every
// case.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace net {

// A send that failed; the text is Portuguese and fit for the user, the detail is libcurl's.
class SmtpErro : public std::runtime_error {
 public:
  SmtpErro(const QString& mensagem, const QString& detalhe = {})
      : std::runtime_error(mensagem.toStdString()), Mensagem(mensagem), Detalhe(detalhe) {}
  QString Mensagem;
  QString Detalhe;
};

struct SmtpConta {
  QString servidor;  // host name or address
  int porta = 25;    // 465: TLS from the start; any other: STARTTLS when offered
  bool autentica = false;
  QString usuario, senha;
  int tempoConexaoMs = 5000;   // to connect
  int tempoRespostaMs = 30000;  // for each reply of the server, and for a stalled upload
  QString arquivoCA;            // certificates to trust besides the system's (tests)
};

// "host" or "host:port" as the account keeps it; a port outside 1..65535 or no number
// leaves the default 25. IPv6 literals go in brackets: "[::1]:2525".
SmtpConta ContaDeServidor(const QString& servidor);

enum class SmtpEvento { Conectado, EnvioIniciado, EnvioTerminado, Desconectado };

class SmtpCliente {
 public:
  std::function<void(SmtpEvento)> AoEvento;
  // Called about every 50 ms while the transfer waits; false cancels it.
  std::function<bool()> AoAguardar;

  // Sends the message (as net::MontaMensagem builds it) from one address to the
  // recipients (bare addresses). Raises SmtpErro on any failure; returns only when the
  // server accepted the message for every recipient.
  void Envia(const SmtpConta& conta, const QString& remetente, const QStringList& destinatarios,
             const QByteArray& mensagem);
};

}  // namespace net
