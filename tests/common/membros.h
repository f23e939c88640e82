// Members of an office sharing one data tree, for tests: a 0770 tree of the office's group, a
// private home of one member beside it, and work run as either member (a forked process with
// the member's ids and umask). Needs root; the ids are of no real user, each test its own, so
// that tests run at the same moment by another developer do not meet them.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace membros {

struct TEscritorio {
  gid_t grupo;
  uid_t invasor, vitima;  // the member who plants, the one whose station runs
  QTemporaryDir raiz;
  QString dados, casa;  // the tree (0770, the group's), the victim's home (0700, his)

  TEscritorio(gid_t g, uid_t a, uid_t b) : grupo(g), invasor(a), vitima(b) {
    dados = raiz.path() + QStringLiteral("/dados");
    casa = raiz.path() + QStringLiteral("/casa");
    QDir().mkpath(dados);
    QDir().mkpath(casa);
    ::chmod(QFile::encodeName(raiz.path()).constData(), 0755);
    ::chown(QFile::encodeName(dados).constData(), 0, grupo);
    ::chmod(QFile::encodeName(dados).constData(), 02770);
    ::chown(QFile::encodeName(casa).constData(), vitima, vitima);
    ::chmod(QFile::encodeName(casa).constData(), 0700);
  }

  // A file of the victim's home with its contents, his and private.
  void Privado(const QString& nome, const QByteArray& conteudo) const {
    QFile f(casa + u'/' + nome);
    if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
    f.close();
    ::chown(QFile::encodeName(f.fileName()).constData(), vitima, vitima);
    ::chmod(QFile::encodeName(f.fileName()).constData(), 0600);
  }

  // Runs trabalho as member uid of the group with umask mascara; answers its exit code.
  int Como(uid_t uid, mode_t mascara, const std::function<int()>& trabalho) const {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const gid_t grupos[] = {grupo};
      if (::setgroups(1, grupos) != 0 || ::setgid(grupo) != 0 || ::setuid(uid) != 0) _exit(90);
      ::umask(mascara);
      int codigo = 91;
      try {
        codigo = trabalho();
      } catch (...) {
      }
      _exit(codigo);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }
};

// The bytes and the bits of a file as they are (lstat: a link is not followed); "<ausente>"
// when there is none.
inline QByteArray Estado(const QString& caminho) {
  struct stat st {};
  if (::lstat(QFile::encodeName(caminho).constData(), &st) != 0) return "<ausente>";
  QFile f(caminho);
  const QByteArray conteudo = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  return QByteArray::number(st.st_mode & 07777, 8) + ' ' + QByteArray::number(st.st_uid) + ':' +
         QByteArray::number(st.st_gid) + ' ' + conteudo;
}

}  // namespace membros
