#include "maintenance/email_senha.h"

#include "platform/os/registry.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

constexpr char kSenhaChaveRegistro[] = "\\Software\\ORBALISTRA\\Contabilidade";
constexpr char kSenhaValorChave[] = "ChaveEmail";
constexpr char kSenhaPrefixo[] = "$1$";
constexpr int kSenhaNonce = 12;
constexpr int kSenhaTag = 16;

QByteArray SenhaAleatorio(int n) {
  QByteArray b(n, Qt::Uninitialized);
  QRandomGenerator* g = QRandomGenerator::system();
  for (char& c : b) c = char(g->bounded(256));
  return b;
}

QByteArray SenhaHmac(const QByteArray& chave, const QByteArray& dados) {
  return QMessageAuthenticationCode::hash(dados, chave, QCryptographicHash::Sha256);
}

// The user's key; made and stored when missing and `cria` is set. Empty when unavailable.
QByteArray SenhaChave(bool cria) {
  platform::os::Registry reg;
  if (!reg.OpenKey(QString::fromLatin1(kSenhaChaveRegistro), cria)) return {};
  QByteArray chave = QByteArray::fromHex(reg.ReadString(QString::fromLatin1(kSenhaValorChave)).toLatin1());
  if (chave.size() == 32 || !cria) return chave.size() == 32 ? chave : QByteArray();
  chave = SenhaAleatorio(32);
  reg.WriteString(QString::fromLatin1(kSenhaValorChave), QString::fromLatin1(chave.toHex()));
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
    for (qsizetype k = i; k < std::min(saida.size(), i + 32); ++k) saida[k] = char(saida[k] ^ fluxo[k - i]);
  }
  return saida;
}

QByteArray SenhaEtiqueta(const QByteArray& chave, const QByteArray& nonceCifra) {
  return SenhaHmac(SenhaHmac(chave, "autentica"), kSenhaPrefixo + nonceCifra).left(kSenhaTag);
}

}  // namespace

QString CifraSenhaEmail(const QString& senha) {
  if (senha.isEmpty()) return {};
  const QByteArray chave = SenhaChave(true);
  if (chave.isEmpty()) throw std::runtime_error("the settings store cannot be written");
  const QByteArray nonce = SenhaAleatorio(kSenhaNonce);
  const QByteArray corpo = nonce + SenhaFluxo(chave, nonce, senha.toUtf8());
  return QString::fromLatin1(kSenhaPrefixo + (corpo + SenhaEtiqueta(chave, corpo)).toBase64());
}

std::optional<QString> DecifraSenhaEmail(const QString& armazenada) {
  const QString texto = armazenada.trimmed();
  if (texto.isEmpty()) return QString();
  if (!texto.startsWith(QLatin1String(kSenhaPrefixo))) return std::nullopt;
  const QByteArray bruto = QByteArray::fromBase64(texto.mid(3).toLatin1());
  if (bruto.size() < kSenhaNonce + kSenhaTag) return std::nullopt;
  const QByteArray chave = SenhaChave(false);
  if (chave.isEmpty()) return std::nullopt;
  const QByteArray corpo = bruto.left(bruto.size() - kSenhaTag);
  const QByteArray tag = bruto.right(kSenhaTag);
  // Compared in full so that the time taken says nothing of where a forged tag differs.
  const QByteArray esperada = SenhaEtiqueta(chave, corpo);
  char diferenca = 0;
  for (int i = 0; i < kSenhaTag; ++i) diferenca |= char(esperada[i] ^ tag[i]);
  if (diferenca != 0) return std::nullopt;
  return QString::fromUtf8(SenhaFluxo(chave, corpo.left(kSenhaNonce), corpo.mid(kSenhaNonce)));
}
