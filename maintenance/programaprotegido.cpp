#include "maintenance/programaprotegido.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <utility>
#include <vector>

namespace {

// A folder passed on the way, as it was held, and the owner of what was taken from it.
struct TPassada {
  QString caminho;
  struct stat st {};
  uid_t donoDoSeguinte = 0;
};

QString Dono(uid_t uid) {
  const passwd* p = ::getpwuid(uid);
  return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(uid);
}

QString Bits(mode_t modo) { return QStringLiteral("%1").arg(modo & 07777, 4, 8, QLatin1Char('0')); }

QString Junta(const QString& pasta, const QString& nome) {
  return pasta.endsWith(u'/') ? pasta + nome : pasta + u'/' + nome;
}

void Fecha(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

TProgramaProtegido::~TProgramaProtegido() {
  Fecha(arquivo);
  Fecha(pasta);
}

TProgramaProtegido::TProgramaProtegido(TProgramaProtegido&& outro) noexcept
    : arquivo(std::exchange(outro.arquivo, -1)),
      pasta(std::exchange(outro.pasta, -1)),
      recusa(std::move(outro.recusa)),
      proteger(std::move(outro.proteger)) {}

TProgramaProtegido AbreProgramaProtegido(const QString& caminho) {
  TProgramaProtegido r;
  // A folder named relative to the program's (the current one) is taken from there.
  const QString limpo =
      QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(caminho)).absoluteFilePath());
  QStringList resto = limpo.split(u'/', Qt::SkipEmptyParts);
  int atual = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  QString onde = QStringLiteral("/");
  std::vector<TPassada> passadas;
  struct stat raiz {};
  ::fstat(atual, &raiz);
  passadas.push_back({onde, raiz, 0});
  int atalhos = 0;
  struct stat programa {};
  int arquivo = -1;
  const auto falha = [&](const QString& texto) {
    Fecha(atual);
    Fecha(arquivo);
    r.recusa = texto;
    return std::move(r);
  };
  while (!resto.isEmpty()) {
    const QString nome = resto.takeFirst();
    const QByteArray n = QFile::encodeName(nome);
    if (nome == QLatin1String(".")) continue;
    struct stat st {};
    if (::fstatat(atual, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      return falha(QStringLiteral("o arquivo não pôde ser lido."));
    if (S_ISLNK(st.st_mode)) {
      if (resto.isEmpty())
        return falha(QStringLiteral("o arquivo é um atalho (link simbólico), não o programa."));
      // Followed: the folder that holds the link is checked as one on the way.
      passadas.back().donoDoSeguinte = st.st_uid;
      char alvo[4096];
      const ssize_t tam = ::readlinkat(atual, n.constData(), alvo, sizeof alvo - 1);
      if (tam <= 0 || ++atalhos > 40)
        return falha(QStringLiteral("o arquivo não pôde ser lido."));
      const QString destino = QFile::decodeName(QByteArray(alvo, int(tam)));
      resto = destino.split(u'/', Qt::SkipEmptyParts) + resto;
      if (destino.startsWith(u'/')) {
        Fecha(atual);
        atual = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        onde = QStringLiteral("/");
        passadas.push_back({onde, raiz, 0});
      }
      continue;
    }
    passadas.back().donoDoSeguinte = st.st_uid;
    if (resto.isEmpty()) {
      arquivo = ::openat(atual, n.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (arquivo < 0 || ::fstat(arquivo, &programa) != 0 || !S_ISREG(programa.st_mode))
        return falha(QStringLiteral("o arquivo não pôde ser lido."));
      passadas.back().donoDoSeguinte = programa.st_uid;
      break;
    }
    const int proxima = ::openat(atual, n.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (proxima < 0) return falha(QStringLiteral("o arquivo não pôde ser lido."));
    Fecha(atual);
    atual = proxima;
    onde = nome == QLatin1String("..") ? QDir::cleanPath(Junta(onde, nome)) : Junta(onde, nome);
    struct stat held {};
    ::fstat(atual, &held);
    passadas.push_back({onde, held, 0});
  }
  if (arquivo < 0) return falha(QStringLiteral("o arquivo não pôde ser lido."));
  // The administrator: the owner of the folder that holds the program.
  const uid_t admin = passadas.back().st.st_uid;
  const uid_t eu = ::geteuid();
  const auto confiavel = [&](uid_t uid) { return uid == 0 || uid == admin || uid == eu; };
  for (const TPassada& p : passadas) {
    if (!confiavel(p.st.st_uid)) {
      r.proteger = p.caminho;
      return falha(QStringLiteral("a pasta %1, no caminho do programa, pertence a outro usuário "
                                  "(%2), que poderia pôr ali um programa seu.")
                       .arg(QDir::toNativeSeparators(p.caminho), Dono(p.st.st_uid)));
    }
    const bool outrosGravam = p.st.st_mode & (S_IWGRP | S_IWOTH);
    // Sticky: no one else may rename away what the trusted users own in it.
    if (outrosGravam && !((p.st.st_mode & S_ISVTX) && confiavel(p.donoDoSeguinte))) {
      r.proteger = p.caminho;
      return falha(QStringLiteral("a pasta %1, no caminho do programa, pode ser alterada por "
                                  "outros usuários (permissões %2), que poderiam trocá-la ou pôr "
                                  "nela um programa seu.")
                       .arg(QDir::toNativeSeparators(p.caminho), Bits(p.st.st_mode)));
    }
  }
  if (programa.st_uid != admin && programa.st_uid != 0)
    return falha(QStringLiteral("o arquivo não pertence ao administrador da pasta de dados (%1).")
                     .arg(Dono(admin)));
  if (programa.st_mode & (S_IWGRP | S_IWOTH))
    return falha(QStringLiteral("o arquivo pode ser alterado por outros usuários (permissões %1).")
                     .arg(Bits(programa.st_mode)));
  r.arquivo = arquivo;
  r.pasta = atual;
  return r;
}

int AbreNaPastaProtegida(int pasta, const QString& nome) {
  if (pasta < 0) return -1;
  const int lista = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lista < 0) return -1;
  DIR* d = ::fdopendir(lista);
  if (!d) {
    ::close(lista);
    return -1;
  }
  QString achado;
  while (const dirent* e = ::readdir(d)) {
    const QString n = QFile::decodeName(e->d_name);
    if (n == nome) {
      achado = n;
      break;
    }
    if (achado.isEmpty() && n.compare(nome, Qt::CaseInsensitive) == 0) achado = n;
  }
  ::closedir(d);
  if (achado.isEmpty()) return -1;
  const int fd = ::openat(pasta, QFile::encodeName(achado).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}
