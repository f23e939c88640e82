// Helpers of the tests of whole-file operations against other stations (forked processes).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <functional>
#include <map>
#include <vector>

#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"

namespace posse_teste {

constexpr int kRecusada = 12;

using TConteudo = std::map<QString, QByteArray>;

// Every file of a folder and below (the hidden hold and journal files apart).
inline TConteudo ConteudoPasta(const QString& pasta) {
  TConteudo c;
  QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    QFile arq(f);
    if (arq.open(QIODevice::ReadOnly)) c[QDir(pasta).relativeFilePath(f)] = arq.readAll();
  }
  return c;
}

// Puts the folder back as c holds it when it is not so: the files c has not go, c's files are
// written. Answers whether it had to.
inline bool VoltaConteudo(const QString& pasta, const TConteudo& c) {
  const TConteudo agora = ConteudoPasta(pasta);
  if (agora == c) return false;
  for (const auto& [nome, bytes] : agora) QFile::remove(QDir(pasta).filePath(nome));
  for (const auto& [nome, bytes] : c) {
    QFile arq(QDir(pasta).filePath(nome));
    EXPECT_TRUE(arq.open(QIODevice::WriteOnly)) << nome.toStdString();
    arq.write(bytes);
  }
  return true;
}

// Exit code of a child; 100 + the signal that ended it.
inline int FimDe(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  if (WIFSIGNALED(st)) return 100 + WTERMSIG(st);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Another station holding folders (TFolderHold) from its construction until Solta.
class TEstacaoComPosse {
 public:
  explicit TEstacaoComPosse(const QStringList& pastas) {
    if (::pipe(pronto_) != 0 || ::pipe(fim_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      char c = 'p';
      dbe::TFolderHold h(pastas);
      if (::write(pronto_[1], &c, 1) != 1 || ::read(fim_[0], &c, 1) != 1) ::_exit(2);
      ::_exit(0);
    }
    char c;
    if (pid_ > 0 && ::read(pronto_[0], &c, 1) != 1) pid_ = -1;
  }
  ~TEstacaoComPosse() {
    Solta();
    for (int fd : {pronto_[0], pronto_[1], fim_[0], fim_[1]})
      if (fd >= 0) ::close(fd);
  }
  TEstacaoComPosse(const TEstacaoComPosse&) = delete;
  TEstacaoComPosse& operator=(const TEstacaoComPosse&) = delete;
  bool Pronta() const { return pid_ > 0; }
  // Lets go; the station's exit code (0: it held and let go as asked).
  int Solta() {
    if (pid_ <= 0) return -1;
    const char c = 'f';
    if (::write(fim_[1], &c, 1) != 1) return -1;
    const int fim = FimDe(pid_);
    pid_ = -1;
    return fim;
  }

 private:
  int pronto_[2] = {-1, -1}, fim_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// A station that tries to open a table of the folder now, waiting a little: 0 it opened,
// kRecusada the folder was held, 13 another failure.
inline int TentaAbrir(const QString& pasta, const QString& tabela) {
  const pid_t pid = fork();
  if (pid == 0) {
    dbe::SetFolderWaitMs(50);
    try {
      dbe::TTable t;
      t.SetDatabaseName(pasta);
      t.SetTableName(tabela);
      t.Open();
      _exit(0);
    } catch (const dbe::EFolderHeld&) {
      _exit(kRecusada);
    } catch (...) {
      _exit(13);
    }
  }
  return FimDe(pid);
}

// Runs the operation while a station tries to open pasta/tabela each time the operation
// takes a hold: the operation succeeds, and every try, one at least, was kept out.
inline void ExpectStationsKeptOut(const QString& pasta, const QString& tabela,
                                  const std::function<QString()>& operacao, const char* nome) {
  std::vector<int> vistos;
  dbe::folderhold_internal::AfterTake = [&](const QStringList&) {
    vistos.push_back(TentaAbrir(pasta, tabela));
  };
  EXPECT_EQ(operacao(), QString()) << nome;
  dbe::folderhold_internal::AfterTake = nullptr;
  ASSERT_FALSE(vistos.empty()) << nome;
  for (int v : vistos) EXPECT_EQ(v, kRecusada) << nome;
}

}  // namespace posse_teste
