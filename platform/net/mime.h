// An e-mail message as it travels: RFC 5322 headers, a UTF-8 text body and attachments in
// a MIME multipart (RFC 2045 to 2047, RFC 2231 for attachment names).
//
//   headers   Date, From, To, Cc, Subject, Message-ID, MIME-Version, Content-Type
//   body      text/plain; charset=UTF-8, quoted-printable
//   parts     one per attachment: its type, base64, disposition "attachment" with the name
//
// Without attachments the message is the text part alone. Lines end in CRLF and none is
// longer than 78 characters; the SMTP layer does the dot-stuffing.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace net {

// A message that cannot be built as given (an address that is none, an unreadable file).
class MimeErro : public std::runtime_error {
 public:
  explicit MimeErro(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), Mensagem(mensagem) {}
  QString Mensagem;
};

struct AnexoEmail {
  QString nome;      // file name the recipient sees, without folder
  QString tipo;      // content type, e.g. "text/plain"
  QString caminho;   // where the bytes are read from when the message is built
  QByteArray dados;  // the bytes, once read
};

struct MensagemEmail {
  QString remetente;      // sender address
  QString nomeRemetente;  // sender's name; may be empty
  QStringList para, cc;   // addresses, each "x@y" or "Nome <x@y>"
  QString assunto;
  QString corpo;  // plain text; line breaks of any kind
  QDateTime data;
  QList<AnexoEmail> anexos;  // with their bytes read
};

// An attachment of a file: its name, its type by extension (application/octet-stream when
// unknown), its path. The bytes are read by LeAnexo.
AnexoEmail AnexoDeArquivo(const QString& caminho);
// Reads the bytes of an attachment from its path; MimeErro when the file cannot be read.
void LeAnexo(AnexoEmail& anexo);
// "nome (tipo)" as the composer's list shows a part.
QString DescricaoAnexo(const AnexoEmail& anexo);

// The addresses of a list typed by the user, separated by commas or semicolons, blanks
// trimmed, empty items dropped.
QStringList SeparaEnderecos(const QString& lista);
// The bare address of "x@y" or "Nome <x@y>"; empty when it is no plausible address (no
// single "@", blanks, control characters or angle brackets inside).
QString EnderecoSimples(const QString& endereco);

// The whole message; MimeErro when an address is no address.
QByteArray MontaMensagem(const MensagemEmail& mensagem);

// ---- pieces, public for their tests ----
// A header text as RFC 2047 encoded words where it is not plain ASCII, folded so that no
// line passes 78 characters; `usado` is the length of the header name and ": " before it.
QByteArray CodificaCabecalho(const QString& texto, int usado);
// Quoted-printable of UTF-8 text, lines ended in CRLF, soft breaks before 76 characters.
QByteArray CodificaQuotedPrintable(const QString& texto);
// Base64 in lines of 76 characters, each ended in CRLF.
QByteArray CodificaBase64(const QByteArray& dados);
// The date as RFC 5322 writes it: "Tue, 01 Apr 2025 10:00:00 -0300".
QByteArray DataRfc5322(const QDateTime& data);

}  // namespace net
