// The maker's web service for new releases: the version check (the support window's button
// and the main window's update timer), the update request and the download of the installer,
// with the checks a downloaded file passes before the user is pointed to it.
//
// Everything here but VerificaAtualizacoes, VerificaNovaVersao and InstalaAvisoAtualizacao is
// free of windows, and the blocking calls may run on a worker thread.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>

#include "platform/net/http.h"

class QWidget;

// ---- the service ---------------------------------------------------------------------------

// The maker's web server, "https://..." or "http://...", without a trailing "/":
// layout.ini [SUPORTE] "Servidor", else the maker's address.
QString EnderecoServidorSuporte();
// Time limits, agent (the program file's name) and trusted certificates
// (layout.ini [SUPORTE] "Certificados", a PEM file; empty: the system's store).
net::TOpcoesHttp OpcoesServidorSuporte();

// The one-day proof of the support password: MD5Hex(CalculaMD5(senha + "ddmmyyyy")).
QString SenhaDoDia(const QString& senha, const QDate& dia = QDate::currentDate());

// The messages of a refusal ("ERRO" and the reason letter of line 2): "B" blocked code (the
// code is named), "L" wrong code or password, "S" service unavailable, else a plain refusal.
QString MensagemRecusa(const QString& linha2, const QString& codigo);

// ---- versions ------------------------------------------------------------------------------

// Compares two versions "a.b.c.d" part by part as numbers (missing parts count as 0); a text
// that is no such version counts as 0.0.0.0. Negative, zero or positive as a < b, ==, >.
int ComparaVersoes(const QString& a, const QString& b);
// The site offers an update: its version is above the local one.
inline bool OfereceAtualizacao(const QString& local, const QString& site) {
  return ComparaVersoes(site, local) > 0;
}

struct TConsultaVersao {
  enum Estado { Conexao, Indisponivel, Ok } estado = Conexao;
  QString versao;  // the site's version (Ok)
};
// Posts the version check ("/clientes/getversionExt.php", param1 "09") and reads the reply:
// Ok with line 2 after "SYSOK", Indisponivel after any other answer, Conexao when the exchange
// failed.
TConsultaVersao ConsultaVersaoSite(const QString& servidor, const net::TOpcoesHttp& opcoes);

// The support window's "Verificar novas &Atualizações": checks with messages and opens the
// download window when the site offers a newer version.
void VerificaAtualizacoes(QWidget* pai = nullptr);
// The update notice: TfrmSuporteWeb for the site's version, shown modally.
void MostraAvisoAtualizacao(const QString& versaoSite, QWidget* pai = nullptr);

// ---- the update timer ----------------------------------------------------------------------

// One tick of the main window's update timer: when the check is due, its due time advances
// by the interval and the check runs in the background; a newer version is announced when no
// modal window and no batch process is in the way (else at a later tick). Silent otherwise.
void VerificaNovaVersao();
// Hands VerificaNovaVersao to the main window's timer.
void InstalaAvisoAtualizacao();
// A background check is on its way (tests).
bool VerificacaoEmAndamento();

// ---- the download --------------------------------------------------------------------------

// Folder of the downloaded installers: "orbalistra/downloads" in the user's home;
// DefinePastaDownloads points it elsewhere (tests), empty restores it.
QString PastaDownloads();
void DefinePastaDownloads(const QString& pasta);

// A plain file name: no folder part, no "..", no drive, no control characters.
bool NomeArquivoSimples(const QString& nome);

struct TPedidoAtualizacao {
  enum Estado { Conexao, Indisponivel, Recusado, Invalido, Ok } estado = Conexao;
  QString aviso;     // the warning to show (all but Ok)
  QString endereco;  // the file's address (Ok)
  QString nome;      // the file's name (Ok)
  QString md5;       // the file's digest in hex, when the service gave one
};
// Posts the update request ("/clientes/getFileExt.php": param1 the code as typed, param2 the
// password proof, param3 "09") and reads the reply: line 2 the file's address (relative ones
// are taken from the server), line 3 its name, an optional line 4 its MD5. A name that is no
// plain file name, an address that is not http(s), or plain http offered by an https server
// is Invalido.
TPedidoAtualizacao PedeAtualizacao(const QString& servidor, const QString& codigo,
                                   const QString& senha, const net::TOpcoesHttp& opcoes);

struct TArquivoBaixado {
  bool ok = false;
  QString arquivo;  // the installer's full name (ok)
  QString motivo;   // why it was refused (for the log; the user sees the fetch warning)
};
// Fetches the offered file into the folder (created when missing) under a temporary name and
// keeps it under its own name only when the status was 2xx, every announced byte arrived, it
// is not empty and its MD5 matches the one given; otherwise nothing is left behind and an
// older file of that name stays as it was.
TArquivoBaixado BaixaArquivoAtualizacao(const TPedidoAtualizacao& pedido, const QString& pasta,
                                        const net::TOpcoesHttp& opcoes,
                                        const net::TProgressoHttp& progresso = {},
                                        const std::atomic<bool>* cancelar = nullptr);
