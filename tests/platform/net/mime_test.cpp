// The MIME text of outgoing e-mail, judged by Python's email package (an independent
// reader) and by the line rules of RFC 5322 and 2045.
#include "platform/net/mime.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimeZone>

#include "platform/os/treepath.h"
#include "tests/common/qstring_printer.h"
#include "tests/platform/net/smtp_sink.h"

namespace {

net::MensagemEmail MimeTesteMensagem() {
  net::MensagemEmail m;
  m.remetente = QStringLiteral("escritorio@contab.com.br");
  m.nomeRemetente = QStringLiteral("Escritório Contábil São João");
  m.para = {QStringLiteral("cliente@empresa.com.br")};
  m.assunto = QStringLiteral("Balancete");
  m.corpo = QStringLiteral("Olá");
  m.data = QDateTime(QDate(2025, 3, 7), QTime(9, 5, 1), Qt::OffsetFromUTC, -3 * 3600);
  return m;
}

QJsonObject MimeTesteDescreve(const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("m.eml"));
  QFile f(arquivo);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  f.close();
  return smtpsink::DescreveMensagem(arquivo);
}

// Every line ends in CRLF and none passes 78 characters.
void MimeTesteLinhas(const QByteArray& bytes) {
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  const QByteArray semCrlf = QByteArray(bytes).replace("\r\n", "");
  EXPECT_FALSE(semCrlf.contains('\r') || semCrlf.contains('\n')) << "bare CR or LF";
  for (const QByteArray& l : QByteArray(bytes).replace("\r\n", "\n").split('\n'))
    EXPECT_LE(l.size(), 78) << l.toStdString();
}

TEST(MimeEnderecos, ListsAreSplitAndAddressesChecked) {
  EXPECT_EQ(net::SeparaEnderecos(QStringLiteral(" a@b.com, c@d.com;e@f.com ,, ")),
            QStringList({"a@b.com", "c@d.com", "e@f.com"}));
  EXPECT_EQ(net::SeparaEnderecos(QStringLiteral("\"Silva, João\" <j@s.com>, x@y.z")),
            QStringList({"\"Silva, João\" <j@s.com>", "x@y.z"}));
  EXPECT_TRUE(net::SeparaEnderecos(QStringLiteral("  ")).isEmpty());

  const struct {
    const char* entrada;
    const char* simples;
  } casos[] = {
      {"a@b.com", "a@b.com"},
      {" Maria <maria@x.com.br> ", "maria@x.com.br"},
      {"\"Silva, João\" <j@s.com>", "j@s.com"},
      {"semarroba", ""},
      {"a@b@c", ""},
      {"@b.com", ""},
      {"a@", ""},
      {"a b@c.com", ""},
      {"a@b.com\r\nBcc: z@z.com", ""},
      {"<a@b.com", ""},
      {"joão@b.com", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(net::EnderecoSimples(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.simples))
        << c.entrada;
}

TEST(MimeMensagem, PythonReadsHeadersBodyAndAttachmentsAsWritten) {
  net::MensagemEmail m = MimeTesteMensagem();
  m.para = {QStringLiteral("Cliente Ação <cliente@empresa.com.br>"), QStringLiteral("b@c.com")};
  m.cc = {QStringLiteral("copia@contab.com.br")};
  // Long enough to be folded over several encoded words.
  m.assunto = QStringLiteral("Relatório de balanço – março/2025 – ") + QString(60, QChar(0xe7));
  m.corpo = QStringLiteral("Prezado cliente,\r\n\r\nSegue o balancete de março.\n.\nLinha com "
                           "espaço no fim \nUma linha muito longa ") +
            QString(200, QChar(0xe3)) + QStringLiteral("\rFim");
  net::AnexoEmail a1{QStringLiteral("relatório ç.txt"), QStringLiteral("text/plain"), {},
                     QByteArray("linha 1\r\n.\r\nlinha 3\r\n")};
  QByteArray binario;
  for (int i = 0; i < 1000; ++i) binario += char(i * 7);
  net::AnexoEmail a2{QStringLiteral("aspas \"x\".bin"), QStringLiteral("application/octet-stream"),
                     {}, binario};
  m.anexos = {a1, a2};

  const QByteArray bytes = net::MontaMensagem(m);
  MimeTesteLinhas(bytes);
  const QJsonObject d = MimeTesteDescreve(bytes);
  ASSERT_FALSE(d.isEmpty()) << "python could not read the message";
  EXPECT_EQ(d["defects"].toInt(), 0);
  EXPECT_EQ(d["subject"].toString(), m.assunto);
  EXPECT_EQ(d["from"].toString(), QStringLiteral("Escritório Contábil São João <escritorio@contab.com.br>"));
  EXPECT_EQ(d["to"].toString(), QStringLiteral("Cliente Ação <cliente@empresa.com.br>, b@c.com"));
  EXPECT_EQ(d["cc"].toString(), QStringLiteral("copia@contab.com.br"));

  const QJsonArray partes = d["parts"].toArray();
  ASSERT_EQ(partes.size(), 3);
  QString corpo = partes[0].toObject()["text"].toString();
  corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QString esperado = m.corpo;
  esperado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  EXPECT_EQ(corpo, esperado);
  EXPECT_EQ(partes[0].toObject()["type"].toString(), QStringLiteral("text/plain"));
  for (int i = 0; i < 2; ++i) {
    const QJsonObject p = partes[i + 1].toObject();
    const net::AnexoEmail& a = m.anexos[i];
    EXPECT_TRUE(p["attachment"].toBool());
    EXPECT_EQ(p["filename"].toString(), a.nome);
    EXPECT_EQ(p["type"].toString(), a.tipo);
    EXPECT_EQ(p["sha1"].toString(),
              QString::fromLatin1(QCryptographicHash::hash(a.dados, QCryptographicHash::Sha1).toHex()));
  }
}

TEST(MimeMensagem, LineBreaksInHeadersNeverStartAHeader) {
  net::MensagemEmail m = MimeTesteMensagem();
  m.assunto = QStringLiteral("Oi\r\nBcc: espiao@fora.com");
  m.nomeRemetente = QStringLiteral("Nome\nX-Injetado: 1");
  const QByteArray bytes = net::MontaMensagem(m);
  EXPECT_FALSE(bytes.contains("\nBcc:"));
  EXPECT_FALSE(bytes.contains("\nX-Injetado"));
  EXPECT_EQ(MimeTesteDescreve(bytes)["subject"].toString(), QStringLiteral("Oi Bcc: espiao@fora.com"));
}

TEST(MimeMensagem, BadAddressesAreRefusedBeforeAnythingIsSent) {
  const struct {
    const char* remetente;
    const char* para;
  } casos[] = {{"", "a@b.com"}, {"x@y.com", "sem arroba"}, {"x@y", "a@b.com\nBcc: c@d.com"}};
  for (const auto& c : casos) {
    net::MensagemEmail m = MimeTesteMensagem();
    m.remetente = QString::fromUtf8(c.remetente);
    m.para = {QString::fromUtf8(c.para)};
    EXPECT_THROW(net::MontaMensagem(m), net::MimeErro) << c.remetente << " / " << c.para;
  }
  net::MensagemEmail m = MimeTesteMensagem();
  m.para.clear();
  EXPECT_THROW(net::MontaMensagem(m), net::MimeErro);
}

TEST(MimeCodificacao, QuotedPrintableAndBase64KeepTheirLineLimits) {
  const QByteArray qp = net::CodificaQuotedPrintable(QString(100, QChar(0xe9)) + QStringLiteral("a "));
  for (const QByteArray& l : qp.split('\n')) EXPECT_LE(l.size(), 77);  // 76 and the CR
  EXPECT_TRUE(qp.endsWith("a=20\r\n"));  // a blank at the end of a line survives transit
  EXPECT_EQ(net::CodificaQuotedPrintable(QStringLiteral("a=b")), QByteArray("a=3Db\r\n"));

  const QByteArray b64 = net::CodificaBase64(QByteArray(100, 'x'));
  EXPECT_EQ(b64.indexOf("\r\n"), 76);
  EXPECT_EQ(QByteArray::fromBase64(QByteArray(b64).replace("\r\n", "")), QByteArray(100, 'x'));
  EXPECT_TRUE(net::CodificaBase64({}).isEmpty());
}

TEST(MimeCodificacao, DatesAndAttachmentTypes) {
  EXPECT_EQ(net::DataRfc5322(MimeTesteMensagem().data), QByteArray("Fri, 07 Mar 2025 09:05:01 -0300"));
  QTemporaryDir dir;
  const struct {
    const char* nome;
    const char* tipo;
  } casos[] = {{"REL.TXT", "text/plain"}, {"a.pdf", "application/pdf"},
               {"semtipo.xyzq", "application/octet-stream"}};
  for (const auto& c : casos) {
    const net::AnexoEmail a = net::AnexoDeArquivo(dir.filePath(QString::fromLatin1(c.nome)));
    EXPECT_EQ(a.nome, QString::fromLatin1(c.nome));
    EXPECT_EQ(a.tipo, QString::fromLatin1(c.tipo)) << c.nome;
    EXPECT_EQ(net::DescricaoAnexo(a), a.nome + " (" + a.tipo + ")");
  }
  net::AnexoEmail falta = net::AnexoDeArquivo(dir.filePath(QStringLiteral("nao_existe.txt")));
  EXPECT_THROW(net::LeAnexo(falta), net::MimeErro);
}

// A report exported into the office's tree and sent by e-mail: a link a member planted at its
// name, or on the way to it, must not send some other file away; the user's own link outside
// the tree is followed.
TEST(MimeCodificacao, AttachmentInTheTreeIsNeverReadThroughALink) {
  QTemporaryDir arvore, fora;
  ASSERT_TRUE(QDir(arvore.path()).mkdir("Dados"));
  const QString alheio = fora.filePath("segredo.txt");
  {
    QFile f(alheio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("de outro usuario");
  }
  ASSERT_TRUE(QFile::link(alheio, arvore.filePath("Dados/REL.TXT")));
  ASSERT_TRUE(QFile::link(fora.path(), arvore.filePath("Dados/pasta")));
  ASSERT_TRUE(QFile::link(alheio, fora.filePath("meu.txt")));
  platform::os::TTreeRootsForTest raizes(arvore.filePath("Dados"), arvore.path());
  for (const char* nome : {"Dados/REL.TXT", "Dados/pasta/segredo.txt"}) {
    SCOPED_TRACE(nome);
    net::AnexoEmail a = net::AnexoDeArquivo(arvore.filePath(QString::fromLatin1(nome)));
    EXPECT_THROW(net::LeAnexo(a), net::MimeErro);
    EXPECT_TRUE(a.dados.isEmpty());
  }
  net::AnexoEmail meu = net::AnexoDeArquivo(fora.filePath("meu.txt"));
  net::LeAnexo(meu);
  EXPECT_EQ(meu.dados, "de outro usuario");
}

}  // namespace
