// HTTP client on libcurl: multipart form posts that return the reply text, and file downloads
// with progress. Only http and https are spoken, also across redirects, and a transfer that
// began on https never continues on plain http. Every call blocks the calling thread within
// short time limits; http_espera.h runs them without freezing a window.
//
// The calls are safe from any thread. Certificates are checked against the system's store
// (or the file named in the options); a failed check is a transport error, never a fallback.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>

namespace net {

// A text field of a multipart form, sent as UTF-8.
struct TCampoFormulario {
  QString nome;
  QString valor;
};

struct TOpcoesHttp {
  int segundosConexao = 10;  // connecting, TLS handshake included
  int segundosTotal = 30;    // the whole exchange; 0: no limit (downloads rely on the next)
  int segundosParado = 20;   // below one byte a second for this long ends the transfer
  qint64 limiteCorpo = 1 << 20;  // replies kept in memory are cut off beyond this (hostile server)
  QString agente;                // User-Agent; empty: "ORBALISTRA"
  QString aceita = QStringLiteral("text/html, */*");  // Accept
  QString certificadosCA;  // a PEM file of trusted certificates; empty: the system's store
};

struct TRespostaHttp {
  QString erro;               // transport failure (no connection, time-out, cut-off reply)
  long status = 0;            // HTTP status of the last response
  QByteArray corpo;           // reply text (form posts only)
  qint64 tamanhoAnunciado = -1;  // Content-Length of the reply; -1 when not given
  qint64 recebidos = 0;          // body bytes received

  // The exchange completed with a 2xx status.
  bool Ok() const { return erro.isEmpty() && status >= 200 && status < 300; }
  // Every byte the server announced arrived.
  bool Completa() const { return tamanhoAnunciado < 0 || recebidos == tamanhoAnunciado; }
};

// Called on the transferring thread with the body bytes so far and the announced total
// (-1 when unknown).
using TProgressoHttp = std::function<void(qint64 recebidos, qint64 total)>;

// POSTs the fields as multipart/form-data, in their order. `cancelar`, when given and set
// by another thread, ends the transfer with an error.
TRespostaHttp PostaFormulario(const QString& endereco, const QList<TCampoFormulario>& campos,
                              const TOpcoesHttp& opcoes = {},
                              const std::atomic<bool>* cancelar = nullptr);

// GETs the address into the file (created or truncated; redirects followed). The file holds
// whatever arrived, also after a failure: the caller decides what to keep.
TRespostaHttp BaixaArquivo(const QString& endereco, const QString& arquivo,
                           const TOpcoesHttp& opcoes = {}, const TProgressoHttp& progresso = {},
                           const std::atomic<bool>* cancelar = nullptr);

// The reply text split into lines ("\r\n", "\n" or "\r"), as the web service's line
// protocol reads it.
QStringList LinhasResposta(const QByteArray& corpo);

}  // namespace net
