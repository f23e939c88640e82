#include "maintenance/email_senha.h"

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/os/treefile.h"
#include "platform/os/registry.h"
#include "platform/os/savefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <unistd.h>
#include <cerrno>
#include <stdexcept>

namespace {

constexpr char kSenhaChaveRegistro[] = "\\Software\\ORBALISTRA\\Contabilidade";
constexpr char kSenhaValorChave[] = "ChaveEmail";
constexpr char kSenhaPrefixoUsuario[] = "$1$";  // key of one system user (earlier versions)
constexpr char kSenhaPrefixo[] = "$2$";         // key of the data tree
constexpr int kSenhaNonce = 12;
constexpr int kSenhaTag = 16;
constexpr int kSenhaChave = 32;

QByteArray SenhaAleatorio(int n) {
  QByteArray b(n, Qt::Uninitialized);
  QRandomGenerator* g = QRandomGenerator::system();
  for (char& c : b) c = char(g->bounded(256));
  return b;
}

QByteArray SenhaHmac(const QByteArray& chave, const QByteArray& dados) {
  return QMessageAuthenticationCode::hash(dados, chave, QCryptographicHash::Sha256);
}

// The key of earlier versions, in this system user's settings store; empty when missing.
QByteArray SenhaChaveUsuario() {
  platform::os::Registry reg;
  if (!reg.OpenKey(QString::fromLatin1(kSenhaChaveRegistro), false)) return {};
  const QByteArray chave =
      QByteArray::fromHex(reg.ReadString(QString::fromLatin1(kSenhaValorChave)).toLatin1());
  return chave.size() == kSenhaChave ? chave : QByteArray();
}

// The key as its file holds it, never read through a link; existe tells whether anything is
// at the name (a file cut short or grown, a link planted there), to be replaced whole.
QByteArray SenhaLeChave(const QString& arquivo, bool* existe = nullptr) {
  QByteArray chave;
  const bool lido = platform::os::ReadInTree(arquivo, chave, kSenhaChave);
  if (existe) *existe = lido || errno != ENOENT;
  return lido && chave.size() == kSenhaChave ? chave : QByteArray();
}

// The data tree's key, made when missing or damaged. Two stations making it at once agree
// on one: the file appears whole (linked from a finished temporary file) or not at all, and
// the one that finds it made reads it.
QByteArray SenhaChaveDados(const QString& arquivo) {
  bool existe = false;
  QByteArray chave = SenhaLeChave(arquivo, &existe);
  if (!chave.isEmpty()) return chave;
  const QFileInfo info(arquivo);
  // Whoever may read the account table may read its key, and nobody else: its group and bits,
  // not the creator's (the folder's while there is no table yet).
  const QString tabela = TabelaNoDisco(info.dir().filePath(QStringLiteral("GEEM.DBF")));
  const QByteArray referencia = QFile::encodeName(tabela.isEmpty() ? info.absolutePath() : tabela);
  chave = SenhaAleatorio(kSenhaChave);
  if (existe) {
    // Damaged (cut short): replaced whole. Passwords stored under it were lost with it.
    platform::os::TTreeSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(chave) != kSenhaChave ||
        !platform::os::CommitWhole(f))
      return {};
    platform::os::ShareLike(QFile::encodeName(arquivo).constData(), referencia.constData());
    return chave;
  }
  // Made and linked within the folder reached beneath the tree: a link planted on the way or
  // at the name is never followed.
  const platform::os::TTreeFolder pasta(info.absolutePath());
  if (!pasta.Valid()) return {};
  const qulonglong sorteio = QRandomGenerator::global()->generate();
  const QString temporario =
      QStringLiteral("GEEM.CHV.%1.%2").arg(::getpid()).arg(sorteio, 8, 16, QLatin1Char('0'));
  const int fd = pasta.Create(temporario, platform::os::TAtName::Replace, O_WRONLY);
  if (fd < 0) return {};
  bool escrito = chave.size() == kSenhaChave &&
                 ::write(fd, chave.constData(), size_t(chave.size())) == kSenhaChave;
  platform::os::ShareLike(fd, referencia.constData());
  escrito = ::fsync(fd) == 0 && escrito;
  escrito = ::close(fd) == 0 && escrito;
  const bool ligado = escrito && pasta.Link(temporario, pasta, info.fileName());
  pasta.Unlink(temporario);
  if (!escrito) return {};
  if (!ligado) return SenhaLeChave(arquivo);  // another station made it first
  return chave;
}

QByteArray SenhaFluxo(const QByteArray& chave, const QByteArray& nonce, const QByteArray& dados) {
  const QByteArray kc = SenhaHmac(chave, "cifra");
  QByteArray saida = dados;
  for (qsizetype i = 0; i < saida.size(); i += 32) {
    QByteArray bloco = nonce;
    const quint32 contador = quint32(i / 32);
    for (int s = 24; s >= 0; s -= 8) bloco += char((contador >> s) & 0xff);
    const QByteArray fluxo = SenhaHmac(kc, bloco);
    for (qsizetype k = i; k < std::min(saida.size(), i + 32); ++k)
      saida[k] = char(saida[k] ^ fluxo[k - i]);
  }
  return saida;
}

QByteArray SenhaEtiqueta(const QByteArray& chave, const char* prefixo,
                         const QByteArray& nonceCifra) {
  return SenhaHmac(SenhaHmac(chave, "autentica"), prefixo + nonceCifra).left(kSenhaTag);
}

}  // namespace

QString ArquivoChaveEmail(const QString& pastaGeral) {
  return QDir(pastaGeral.isEmpty() ? DiretorioGeral : pastaGeral)
      .filePath(QStringLiteral("GEEM.CHV"));
}

QString CifraSenhaEmail(const QString& senha, const QString& pastaGeral) {
  if (senha.isEmpty()) return {};
  const QByteArray chave = SenhaChaveDados(ArquivoChaveEmail(pastaGeral));
  if (chave.isEmpty())
    throw std::runtime_error(
        ("A chave da senha de e-mail não pôde ser gravada em " + ArquivoChaveEmail(pastaGeral))
            .toStdString());
  const QByteArray nonce = SenhaAleatorio(kSenhaNonce);
  const QByteArray corpo = nonce + SenhaFluxo(chave, nonce, senha.toUtf8());
  return QString::fromLatin1(kSenhaPrefixo +
                             (corpo + SenhaEtiqueta(chave, kSenhaPrefixo, corpo)).toBase64());
}

std::optional<QString> DecifraSenhaEmail(const QString& armazenada, const QString& pastaGeral) {
  const QString texto = armazenada.trimmed();
  if (texto.isEmpty()) return QString();
  const char* prefixo = texto.startsWith(QLatin1String(kSenhaPrefixo))          ? kSenhaPrefixo
                        : texto.startsWith(QLatin1String(kSenhaPrefixoUsuario)) ? kSenhaPrefixoUsuario
                                                                                : nullptr;
  if (!prefixo) return std::nullopt;
  const QByteArray bruto = QByteArray::fromBase64(texto.mid(3).toLatin1());
  if (bruto.size() < kSenhaNonce + kSenhaTag) return std::nullopt;
  const QByteArray chave = prefixo == kSenhaPrefixo
                               ? SenhaLeChave(ArquivoChaveEmail(pastaGeral))
                               : SenhaChaveUsuario();
  if (chave.isEmpty()) return std::nullopt;
  const QByteArray corpo = bruto.left(bruto.size() - kSenhaTag);
  const QByteArray tag = bruto.right(kSenhaTag);
  // Compared in full so that the time taken says nothing of where a forged tag differs.
  const QByteArray esperada = SenhaEtiqueta(chave, prefixo, corpo);
  char diferenca = 0;
  for (int i = 0; i < kSenhaTag; ++i) diferenca |= char(esperada[i] ^ tag[i]);
  if (diferenca != 0) return std::nullopt;
  return QString::fromUtf8(SenhaFluxo(chave, corpo.left(kSenhaNonce), corpo.mid(kSenhaNonce)));
}
