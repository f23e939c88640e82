#include "platform/net/mime.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRandomGenerator>

#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace net {
namespace {

constexpr int kMimeLinhaMax = 76;  // RFC 2045 limit of encoded lines, without the CRLF
// UTF-8 bytes per encoded word: 52 base64 characters, 64 with "=?UTF-8?B?" and "?=", so a
// word fits after any header name used here and on a continuation line.
constexpr int kMimeBytesPalavra = 39;

bool MimeSoAscii(const QString& texto) {
  for (QChar c : texto)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  return true;
}

// Line breaks and other control characters in a header would start a header of the
// recipient's choosing; they become blanks.
QString MimeUmaLinha(const QString& texto) {
  QString s = texto;
  for (QChar& c : s)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
  return s;
}

QByteArray MimeAleatorioHex(int bytes) {
  QByteArray b(bytes, Qt::Uninitialized);
  for (char& c : b) c = char(QRandomGenerator::global()->bounded(256));
  return b.toHex();
}

// Words of the header, each an encoded word when needed; UTF-8 characters are never split
// across two words.
QList<QByteArray> MimePalavras(const QString& texto) {
  QList<QByteArray> palavras;
  if (MimeSoAscii(texto)) {
    for (const QString& w : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      palavras << w.toLatin1();
    return palavras;
  }
  QByteArray atual;
  auto fecha = [&] {
    if (atual.isEmpty()) return;
    palavras << "=?UTF-8?B?" + atual.toBase64() + "?=";
    atual.clear();
  };
  const QList<uint> codigos = texto.toUcs4();
  for (uint cp : codigos) {
    const char32_t um = char32_t(cp);
    const QByteArray b = QString::fromUcs4(&um, 1).toUtf8();
    if (atual.size() + b.size() > kMimeBytesPalavra) fecha();
    atual += b;
  }
  fecha();
  return palavras;
}

// Joins the words with blanks, folding before a word that would pass the line limit.
QByteArray MimeDobra(const QList<QByteArray>& palavras, int usado) {
  QByteArray saida;
  int linha = usado;
  for (const QByteArray& w : palavras) {
    if (!saida.isEmpty()) {
      if (linha + 1 + w.size() > 78) {
        saida += "\r\n";
        linha = 0;
      }
      saida += ' ';
      ++linha;
    }
    saida += w;
    linha += int(w.size());
  }
  return saida;
}

// A display name as a phrase: an encoded word, or a quoted string when it holds specials.
QList<QByteArray> MimeFrase(const QString& nome) {
  const QString limpo = MimeUmaLinha(nome).trimmed().remove(QLatin1Char('"'));
  if (limpo.isEmpty()) return {};
  if (!MimeSoAscii(limpo)) return MimePalavras(limpo);
  return {'"' + limpo.toLatin1().replace('\\', "\\\\") + '"'};
}

// "Nome <x@y>" as a header writes it; MimeErro when the address is none.
QList<QByteArray> MimeEndereco(const QString& endereco) {
  const QString simples = EnderecoSimples(endereco);
  if (simples.isEmpty())
    throw MimeErro(QStringLiteral("Endereço de e-mail inválido: %1").arg(endereco.trimmed()));
  const qsizetype abre = endereco.indexOf(QLatin1Char('<'));
  QList<QByteArray> partes = abre > 0 ? MimeFrase(endereco.left(abre)) : QList<QByteArray>{};
  partes << '<' + simples.toLatin1() + '>';
  return partes;
}

QByteArray MimeListaEnderecos(const char* nome, const QStringList& lista) {
  QList<QByteArray> palavras;
  for (qsizetype i = 0; i < lista.size(); ++i) {
    QList<QByteArray> e = MimeEndereco(lista[i]);
    if (i + 1 < lista.size()) e.last() += ',';
    palavras += e;
  }
  return QByteArray(nome) + ": " + MimeDobra(palavras, int(qstrlen(nome)) + 2) + "\r\n";
}

// The attachment's name as an RFC 2231 parameter: plain and quoted when it is ASCII without
// quotes or backslashes, else percent-encoded UTF-8.
QByteArray MimeParametroNome(const char* parametro, const QString& nome) {
  const QString limpo = MimeUmaLinha(nome);
  if (MimeSoAscii(limpo) && !limpo.contains(QLatin1Char('"')) && !limpo.contains(QLatin1Char('\\')))
    return QByteArray(parametro) + "=\"" + limpo.toLatin1() + '"';
  return QByteArray(parametro) + "*=UTF-8''" +
         limpo.toUtf8().toPercentEncoding();
}

}  // namespace

AnexoEmail AnexoDeArquivo(const QString& caminho) {
  const QFileInfo info(caminho);
  AnexoEmail anexo;
  anexo.nome = info.fileName();
  anexo.caminho = info.absoluteFilePath();
  const QMimeType tipo = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
  anexo.tipo = tipo.isValid() && !tipo.isDefault() ? tipo.name()
                                                   : QStringLiteral("application/octet-stream");
  return anexo;
}

void LeAnexo(AnexoEmail& anexo) {
  // A report exported into the office's tree is read by its own name there: a link a member
  // planted would send some other file away. Elsewhere the user's file is read as it is.
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenNamedFile(anexo.caminho, O_RDONLY),
                                      QIODevice::ReadOnly))
    throw MimeErro(QStringLiteral("Não foi possível ler o anexo %1.").arg(anexo.caminho));
  anexo.dados = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw MimeErro(QStringLiteral("Não foi possível ler o anexo %1.").arg(anexo.caminho));
}

QString DescricaoAnexo(const AnexoEmail& anexo) {
  return anexo.nome + QStringLiteral(" (") + anexo.tipo + QLatin1Char(')');
}

QStringList SeparaEnderecos(const QString& lista) {
  QStringList enderecos;
  QString atual;
  bool entreAspas = false;
  for (QChar c : lista) {
    if (c == QLatin1Char('"')) entreAspas = !entreAspas;
    if (!entreAspas && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
      if (!atual.trimmed().isEmpty()) enderecos << atual.trimmed();
      atual.clear();
      continue;
    }
    atual += c;
  }
  if (!atual.trimmed().isEmpty()) enderecos << atual.trimmed();
  return enderecos;
}

QString EnderecoSimples(const QString& endereco) {
  QString e = endereco.trimmed();
  const qsizetype abre = e.lastIndexOf(QLatin1Char('<'));
  if (abre >= 0) {
    if (!e.endsWith(QLatin1Char('>'))) return {};
    e = e.mid(abre + 1, e.size() - abre - 2).trimmed();
  }
  const qsizetype arroba = e.indexOf(QLatin1Char('@'));
  if (arroba <= 0 || arroba != e.lastIndexOf(QLatin1Char('@')) || arroba == e.size() - 1)
    return {};
  for (QChar c : e) {
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return {};
    if (QStringLiteral("<>()[],;:\"\\").contains(c)) return {};
  }
  return e;
}

QByteArray CodificaCabecalho(const QString& texto, int usado) {
  return MimeDobra(MimePalavras(MimeUmaLinha(texto).trimmed()), usado);
}

QByteArray CodificaQuotedPrintable(const QString& texto) {
  QString normal = texto;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QByteArray saida;
  const QStringList linhas = normal.split(QLatin1Char('\n'));
  for (qsizetype n = 0; n < linhas.size(); ++n) {
    const QByteArray bytes = linhas[n].toUtf8();
    int coluna = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const auto b = uchar(bytes[i]);
      const bool fim = i + 1 == bytes.size();
      QByteArray token;
      // Blanks at the end of a line are lost in transit unless encoded.
      if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !fim))
        token = QByteArray(1, char(b));
      else
        token = '=' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
      // Room for the soft break's "=" within the limit.
      if (coluna + token.size() > kMimeLinhaMax - 1) {
        saida += "=\r\n";
        coluna = 0;
      }
      saida += token;
      coluna += int(token.size());
    }
    if (n + 1 < linhas.size()) saida += "\r\n";
  }
  return saida + "\r\n";
}

QByteArray CodificaBase64(const QByteArray& dados) {
  const QByteArray b64 = dados.toBase64();
  QByteArray saida;
  saida.reserve(b64.size() + b64.size() / kMimeLinhaMax * 2 + 2);
  for (qsizetype i = 0; i < b64.size(); i += kMimeLinhaMax) saida += b64.mid(i, kMimeLinhaMax) + "\r\n";
  return saida;
}

QByteArray DataRfc5322(const QDateTime& data) {
  const QLocale c = QLocale::c();
  const int minutos = data.offsetFromUtc() / 60;
  const int absoluto = minutos < 0 ? -minutos : minutos;
  const QString fuso = QStringLiteral("%1%2%3")
                           .arg(minutos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                           .arg(absoluto / 60, 2, 10, QLatin1Char('0'))
                           .arg(absoluto % 60, 2, 10, QLatin1Char('0'));
  return (c.toString(data, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + fuso).toLatin1();
}

QByteArray MontaMensagem(const MensagemEmail& m) {
  if (m.remetente.trimmed().isEmpty())
    throw MimeErro(QStringLiteral("Endereço do remetente não configurado."));
  const QString remetente = EnderecoSimples(m.remetente);
  if (remetente.isEmpty())
    throw MimeErro(QStringLiteral("Endereço do remetente inválido: %1").arg(m.remetente.trimmed()));
  if (m.para.isEmpty()) throw MimeErro(QStringLiteral("Nenhum destinatário informado."));

  QByteArray h;
  h += "Date: " + DataRfc5322(m.data.isValid() ? m.data : QDateTime::currentDateTime()) + "\r\n";
  QList<QByteArray> de = MimeFrase(m.nomeRemetente);
  de << '<' + remetente.toLatin1() + '>';
  h += "From: " + MimeDobra(de, 6) + "\r\n";
  h += MimeListaEnderecos("To", m.para);
  if (!m.cc.isEmpty()) h += MimeListaEnderecos("Cc", m.cc);
  h += "Subject: " + CodificaCabecalho(m.assunto, 9) + "\r\n";
  const QString dominio = remetente.mid(remetente.indexOf(QLatin1Char('@')) + 1);
  h += "Message-ID: <" + MimeAleatorioHex(12) + '.' +
       QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@' + dominio.toLatin1() + ">\r\n";
  h += "MIME-Version: 1.0\r\n";

  const QByteArray texto = "Content-Type: text/plain; charset=UTF-8\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                           CodificaQuotedPrintable(m.corpo);
  if (m.anexos.isEmpty()) return h + texto;

  // "=_" never occurs in quoted-printable or base64 text, so no part can hold the boundary.
  const QByteArray limite = "=_orb_" + MimeAleatorioHex(12);
  h += "Content-Type: multipart/mixed; boundary=\"" + limite + "\"\r\n\r\n";
  h += "This is a multi-part message in MIME format.\r\n";
  h += "--" + limite + "\r\n" + texto;
  for (const AnexoEmail& a : m.anexos) {
    const QString tipo = MimeSoAscii(a.tipo) && a.tipo.contains(QLatin1Char('/'))
                             ? a.tipo
                             : QStringLiteral("application/octet-stream");
    h += "--" + limite + "\r\n";
    h += "Content-Type: " + tipo.toLatin1() + ";\r\n " + MimeParametroNome("name", a.nome) + "\r\n";
    h += "Content-Transfer-Encoding: base64\r\n";
    h += "Content-Disposition: attachment;\r\n " + MimeParametroNome("filename", a.nome) +
         "\r\n\r\n";
    h += CodificaBase64(a.dados);
  }
  h += "--" + limite + "--\r\n";
  return h;
}

}  // namespace net
