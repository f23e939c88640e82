#include "core/criptografia.h"

#include "core/funcoes.h"
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "platform/db/field.h"
#include "platform/os/registry.h"
#include "uikit/dateutil.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <cstring>
#include <string>

namespace {

// The scrambler's key: 94 characters; only their codes matter. Texts scrambled with one key
// cannot be read with another, so it never changes.
constexpr char kChaveCriptografia[] =
    "5PU7BVPSPAY0D0J963L31PIRJEIZOZPA61OY08RTD V9JYPK41WYPI7HYZ3LRH7KRWQKT8JOAPVU4E15CAI5PH3DV"
    "S07JT";
static_assert(sizeof(kChaveCriptografia) - 1 == 94);

// The symbols of "A".."Z" in the registry copy's value names: no letter, digit, space, and
// none of the path separators "/" and "\".
constexpr char kTabelaSubstituicao[] = ".:<*^|?@-{&+`>],!_%}[()~'$";
static_assert(sizeof(kTabelaSubstituicao) - 1 == 26);

char Hex(int v) {
  return "0123456789ABCDEF"[v & 15];
}

void AnexaPar(std::string& out, int v) {
  out.push_back(Hex(v >> 4));
  out.push_back(Hex(v));
}

// A pair of hexadecimal digits; the runtime's conversion error otherwise.
int LePar(const std::string& s, size_t p) {
  int v = 0;
  for (size_t k = p; k < p + 2; ++k) {
    const char c = k < s.size() ? s[k] : '\0';
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    if (d < 0)
      throw EKitConvertError(QStringLiteral("'$%1' is not a valid integer value")
                                 .arg(dbfengine::AnsiToQString(s.substr(p, 2))));
    v = v * 16 + d;
  }
  return v;
}

int ProximaPosicao(int i) {
  return i < 94 ? i + 1 : 1;
}
int CodigoChave(int i) {
  return static_cast<unsigned char>(kChaveCriptografia[i - 1]);
}

QString Embaralha(int a, const QString& texto) {
  const std::string plano = dbfengine::QStringToAnsi(texto);
  std::string out;
  out.reserve(2 + 2 * plano.size());
  AnexaPar(out, a);
  int i = 0;
  for (unsigned char b : plano) {
    i = ProximaPosicao(i);
    a = ((a + b) % 255) ^ CodigoChave(i);
    AnexaPar(out, a);
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString Desembaralha(const QString& texto) {
  const std::string s = dbfengine::QStringToAnsi(texto);
  int a = LePar(s, 0);
  int i = 0;
  size_t p = 2;  // 0-based: the second pair
  std::string plano;
  // At least one pair after the start value is read; a trailing odd character is ignored.
  do {
    const int b = LePar(s, p);
    i = ProximaPosicao(i);
    const int c = b ^ CodigoChave(i);
    plano.push_back(static_cast<char>(c > a ? c - a : c - a + 255));
    a = b;
    p += 2;
  } while (p + 1 < s.size());
  return dbfengine::AnsiToQString(plano);
}

// ---- the password check of the registry copy ----
//
//   "$1$" salt "$" key        salt: 16 random bytes, key: PBKDF2-HMAC-SHA256 of the password's
//                             UTF-8 bytes, 10,000 rounds, 32 bytes; both in base64
//
// The copy only has to tell whether a typed password is right, so it keeps no text the
// password can be read back from.
const QByteArray kPrefixoConferencia = QByteArrayLiteral("$1$");
constexpr int kRodadasConferencia = 10000;

QByteArray Pbkdf2(const QByteArray& senha, const QByteArray& sal) {
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, senha);
  mac.addData(sal);
  mac.addData(QByteArrayLiteral("\0\0\0\1"), 4);
  QByteArray u = mac.result(), chave = u;
  for (int i = 1; i < kRodadasConferencia; ++i) {
    mac.reset();
    mac.addData(u);
    u = mac.result();
    for (qsizetype k = 0; k < chave.size(); ++k) chave[k] = char(chave[k] ^ u[k]);
  }
  return chave;
}

QString ConferenciaDe(const QString& senha, QByteArray sal = {}) {
  if (sal.isEmpty()) {
    sal.resize(16);
    QRandomGenerator::system()->generate(sal.begin(), sal.end());
  }
  return QString::fromLatin1(kPrefixoConferencia + sal.toBase64() + '$' +
                             Pbkdf2(senha.toUtf8(), sal).toBase64());
}

bool ConfereCom(const QString& guardada, const QString& senha) {
  const QList<QByteArray> partes = guardada.toLatin1().split('$');
  if (!guardada.startsWith(QLatin1String(kPrefixoConferencia)) || partes.size() != 4) return false;
  const QByteArray sal = QByteArray::fromBase64(partes[2]);
  if (sal.isEmpty()) return false;
  // Compared whole, whatever differs first.
  const QByteArray a = ConferenciaDe(senha, sal).toLatin1(), b = guardada.toLatin1();
  if (a.size() != b.size()) return false;
  char diferenca = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diferenca = char(diferenca | (a[i] ^ b[i]));
  return diferenca == 0;
}

// Failures of the store are never raised: reads give nothing, writes are skipped. An entry an
// earlier version kept as a scrambled password (which reads back) becomes a check when the
// key is opened for writing; one that reads as no password is dropped.
struct TChaveUsuarios {
  platform::os::Registry reg{platform::os::HKEY_LOCAL_MACHINE};
  bool aberta = false;
  explicit TChaveUsuarios(bool criar, bool somenteLeitura = false) {
    const QString chave = QString::fromLatin1(kChaveUsuariosRegistro);
    try {
      aberta = somenteLeitura ? reg.OpenKeyReadOnly(chave) : reg.OpenKey(chave, criar);
      if (aberta && !somenteLeitura) ConverteAntigas();
    } catch (...) {
      aberta = false;
    }
  }
  void ConverteAntigas() {
    for (const QString& nome : reg.GetValueNames()) {
      const QString valor = reg.ReadString(nome);
      if (valor.startsWith(QLatin1String(kPrefixoConferencia))) continue;
      QString senha;
      try {
        senha = Criptografa(QStringLiteral("D"), valor);
      } catch (...) {
        senha.clear();
      }
      if (senha.isEmpty())
        reg.DeleteValue(nome);
      else
        reg.WriteString(nome, ConferenciaDe(senha));
    }
  }
};

}  // namespace

QString CriptografaComInicio(int inicio, const QString& texto) {
  if (texto.isEmpty()) return QString();
  return Embaralha(inicio & 255, texto);
}

QString Criptografa(const QString& modo, const QString& texto) {
  if (texto.isEmpty()) return QString();
  if (modo == QLatin1String("C"))
    return Embaralha(int(QRandomGenerator::global()->bounded(256)), texto);
  if (modo == QLatin1String("D")) return Desembaralha(texto);
  return QString();
}

QString CodificaNomeRegistro(const QString& modo, const QString& texto) {
  const bool codifica = modo == QLatin1String("C");
  if (!codifica && modo != QLatin1String("D")) return texto;
  QString out = texto;
  for (QChar& c : out) {
    const ushort u = c.unicode();
    if (codifica) {
      if (u >= 'A' && u <= 'Z') c = QLatin1Char(kTabelaSubstituicao[u - 'A']);
    } else if (u < 128) {
      if (const char* s = u ? std::strchr(kTabelaSubstituicao, char(u)) : nullptr)
        c = QLatin1Char(char('A' + (s - kTabelaSubstituicao)));
    }
  }
  return out;
}

int LeUsuariosRegistro(QStringList& nomes) {
  nomes.clear();
  TChaveUsuarios k(false);
  if (!k.aberta) return 0;
  try {
    nomes = k.reg.GetValueNames();
  } catch (...) {
    nomes.clear();
  }
  return int(nomes.size());
}

bool ExistemUsuariosRegistro() {
  QStringList nomes;
  return LeUsuariosRegistro(nomes) > 0;
}

bool GravaUsuarioRegistro(const QString& login, const QString& senha) {
  if (login.isEmpty()) return true;
  // No password, no check: the copy never lets a login in without one, nor with an old one.
  if (senha.isEmpty()) return ApagaUsuarioRegistro(login);
  TChaveUsuarios k(true);
  if (k.aberta) {
    try {
      k.reg.WriteString(CodificaNomeRegistro(QStringLiteral("C"), login), ConferenciaDe(senha));
    } catch (...) {
    }
  }
  return true;
}

QString LeSenhaRegistro(const QString& login) {
  if (login.isEmpty()) return QString();
  TChaveUsuarios k(false);
  if (!k.aberta) return QString();
  try {
    return k.reg.ReadString(CodificaNomeRegistro(QStringLiteral("C"), login));
  } catch (...) {
    return QString();
  }
}

bool ConfereSenhaRegistro(const QString& login, const QString& senha) {
  const QString guardada = LeSenhaRegistro(login);
  return !guardada.isEmpty() && !senha.isEmpty() && ConfereCom(guardada, senha);
}

bool ApagaUsuarioRegistro(const QString& login) {
  TChaveUsuarios k(false);
  if (k.aberta) {
    try {
      k.reg.DeleteValue(CodificaNomeRegistro(QStringLiteral("C"), login));
    } catch (...) {
    }
  }
  return true;
}

bool ApagaChaveUsuarios() {
  try {
    platform::os::Registry reg(platform::os::HKEY_LOCAL_MACHINE);
    const QString chave = QString::fromLatin1(kChaveUsuariosRegistro);
    if (!reg.KeyExists(chave)) return true;
    return reg.DeleteKey(chave);
  } catch (...) {
    return false;
  }
}

bool UnidadeDeRede(const QString& caminho) {
  if (caminho.isEmpty()) return false;
  // "\\server\share" paths of a Windows-written setting are network paths by their form.
  if (caminho.startsWith(QLatin1String("\\\\")) || caminho.startsWith(QLatin1String("//")))
    return true;
  const QStorageInfo info(caminho);
  if (!info.isValid()) return false;
  const QByteArray tipo = info.fileSystemType().toLower();
  static const char* const kRede[] = {"nfs", "nfs4", "cifs",       "smbfs", "smb3",  "ncpfs",
                                      "afs", "9p",   "fuse.sshfs", "sshfs", "davfs", "fuse.davfs2"};
  for (const char* t : kRede)
    if (tipo == t) return true;
  return false;
}

void MigraUsuariosRegistro(const QString& loginAceito, const QString& senhaAceita) {
  QStringList nomes;
  LeUsuariosRegistro(nomes);
  TZrTable ctus, ctua;
  AbreArquivo(ctus, QStringLiteral("CTUS"), QString(), QString(), QString(), true, false, true);
  AbreArquivo(ctua, QStringLiteral("CTUA"), QString(), QString(), QString(), true, false, true);
  for (int n = 1; n <= nomes.size(); ++n) {
    const QString codigo = PreencheZeros(n, 3, true);
    if (ctus.LocalizaChave({codigo})) continue;
    const QString login = CodificaNomeRegistro(QStringLiteral("D"), nomes.at(n - 1));
    ctus.Append();
    ctus.FieldByName(QStringLiteral("CODIGO"))->SetValue(codigo);
    ctus.FieldByName(QStringLiteral("NOME"))->SetValue(login);
    ctus.FieldByName(QStringLiteral("USUARIO"))->SetValue(login);
    // The copy keeps no password: the login just accepted brings its own; every other user
    // is rebuilt with a password nobody knows until the administrator gives one.
    QString senha = senhaAceita;
    if (login != loginAceito || senha.isEmpty()) {
      QByteArray aleatoria(12, 0);
      QRandomGenerator::system()->generate(aleatoria.begin(), aleatoria.end());
      senha = Criptografa(QStringLiteral("C"), QString::fromLatin1(aleatoria.toHex()));
    }
    ctus.FieldByName(QStringLiteral("SENHA"))->SetValue(senha);
    ctus.FieldByName(QStringLiteral("CODPERFIL"))->SetValue(QStringLiteral("000"));
    ctus.FieldByName(QStringLiteral("AUDITORIA"))->SetValue(QStringLiteral("0"));
    ctus.Post();
  }
  // The tables close as they go out of scope, also when an error passes on.
}
