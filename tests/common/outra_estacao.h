// A second station for tests: a forked process on the same data tree that runs its steps one at
// a time, when the test asks, its tables staying open between steps.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace estacoes {

// A second station: a forked process that runs its steps one at a time, when the test asks,
// and answers each with a line ("ok" or what it raised). Its tables stay open between steps.
class TOutraEstacao {
 public:
  using TPasso = std::function<std::string()>;
  explicit TOutraEstacao(std::vector<TPasso> passos) {
    if (::pipe(pede_) != 0 || ::pipe(responde_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      ::close(pede_[1]);
      ::close(responde_[0]);
      char c;
      for (const TPasso& p : passos) {
        if (::read(pede_[0], &c, 1) != 1) ::_exit(2);
        std::string r;
        try {
          r = p();
        } catch (const std::exception& e) {
          r = std::string("raised: ") + e.what();
        } catch (...) {
          r = "raised";
        }
        r += '\n';
        if (::write(responde_[1], r.data(), r.size()) != ssize_t(r.size())) ::_exit(2);
      }
      ::read(pede_[0], &c, 1);  // the end
      ::_exit(0);
    }
    ::close(pede_[0]);
    ::close(responde_[1]);
  }
  ~TOutraEstacao() { Termina(); }
  TOutraEstacao(const TOutraEstacao&) = delete;
  TOutraEstacao& operator=(const TOutraEstacao&) = delete;

  // Runs the next step; its answer.
  std::string Passo() {
    if (pid_ <= 0 || ::write(pede_[1], "p", 1) != 1) return "no station";
    std::string r;
    char c;
    while (::read(responde_[0], &c, 1) == 1 && c != '\n') r += c;
    return r;
  }
  int Termina() {
    if (pid_ <= 0) return -1;
    ::write(pede_[1], "f", 1);
    ::close(pede_[1]);
    ::close(responde_[0]);
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

 private:
  int pede_[2] = {-1, -1}, responde_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// The files an operation may leave behind in a tree (journals, hold journals, copies, records
// of operations), relative to it: none may outlive the operation.
inline QStringList Restos(const QString& arvore) {
  QStringList r;
  QDirIterator it(arvore, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString nome = it.fileName();
    if (nome.startsWith(QLatin1String(".orbalistra-troca")) || nome.endsWith(QLatin1String(".lote")) ||
        nome.startsWith(QLatin1String(".desfaz-")) || nome.startsWith(QLatin1Char('_')))
      r << QDir(arvore).relativeFilePath(f);
  }
  return r;
}

}  // namespace estacoes
