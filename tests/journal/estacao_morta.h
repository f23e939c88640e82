// A station forked to run one operation and killed with SIGKILL, for the tests of what the next
// station does with what it left; and the boxes that next station shows, recorded.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <exception>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/zrtable.h"
#include "platform/dbe/opmark.h"
#include "platform/ui/message_service.h"

namespace estacao {

// Runs operacao in a forked station. matarEm < 0: waits for its end and answers how long it
// took; otherwise kills it matarEm microseconds after it started (or after its end, when it is
// that quick). ok is false when the station failed instead of being killed.
inline std::chrono::microseconds Roda(const std::function<void()>& operacao, long matarEm,
                                      bool& ok) {
  ok = false;
  int canal[2];
  if (pipe(canal) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    try {
      if (write(canal[1], "x", 1) != 1) _exit(2);
      operacao();
      if (write(canal[1], "y", 1) != 1) _exit(2);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "estacao: %s\n", e.what());
      _exit(3);
    }
    pause();  // killed here when it finished first
    _exit(0);
  }
  char c;
  bool lido = read(canal[0], &c, 1) == 1;
  const auto inicio = std::chrono::steady_clock::now();
  std::chrono::microseconds duracao{0};
  if (lido && matarEm < 0) {
    lido = read(canal[0], &c, 1) == 1;
    duracao = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - inicio);
  } else if (lido) {
    usleep(useconds_t(matarEm));
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(canal[0]);
  close(canal[1]);
  ok = lido && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return duracao;
}

// When round rodada of mortes kills a run that takes duracao: -1 (let it end) for the round
// before the first (rodada < 0, the run timed) and the last two (the kill after its end);
// otherwise a moment of the run drawn from the round's own seed.
inline long MomentoDaMorte(int rodada, int mortes, std::chrono::microseconds duracao) {
  if (rodada < 0 || rodada >= mortes - 2) return -1;
  std::mt19937 rng(unsigned(rodada) * 104729u + 1);
  return long(rng() % uint64_t(duracao.count() + 1));
}

// The records of operations under way that other stations left in pasta (this process's own
// is not one): the next station's open must have taken them all up.
inline void ExpectNenhumRegistroDeixado(const QString& pasta) {
  QStringList registros = QDir(pasta).entryList({QLatin1String(dbe::kOpMarkPrefix) + u'*'},
                                                QDir::Files | QDir::Hidden);
  registros.removeAll(QFileInfo(dbe::opmark::OwnRecord(pasta)).fileName());
  EXPECT_TRUE(registros.isEmpty()) << registros.join(u' ').toStdString();
}

// Tables photographed by name: each one's live rows, fields joined, sorted.
using TFoto = std::map<std::string, std::vector<std::string>>;

inline std::vector<std::string> LinhasVivas(TZrTable& t) {
  std::vector<std::string> linhas;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.IsDeleted()) continue;
    QStringList l;
    for (int i = 0; i < t.FieldCount(); ++i) l << t.Fields()[i]->Value().toString();
    linhas.push_back(l.join(u'|').toStdString());
  }
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

// Only how far two photographs differ (a few rows of each table shown): a whole one is
// thousands of rows.
inline std::string Diferencas(const TFoto& a, const TFoto& b, size_t mostra = 16) {
  std::ostringstream o;
  for (const auto& [tabela, linhas] : b) {
    const auto& outras = a.count(tabela) ? a.at(tabela) : std::vector<std::string>();
    std::vector<std::string> so;
    std::set_symmetric_difference(linhas.begin(), linhas.end(), outras.begin(), outras.end(),
                                  std::back_inserter(so));
    o << tabela << ": " << so.size() << " rows differ";
    for (size_t i = 0; i < so.size() && i < mostra; ++i) o << "\n  " << so[i];
    o << "\n";
  }
  return o.str();
}

// The boxes shown while it is installed.
class TAvisos : public platform::ui::Responder {
 public:
  TAvisos() : anterior_(platform::ui::SetResponder(this)) {}
  ~TAvisos() override { platform::ui::SetResponder(anterior_); }
  TAvisos(const TAvisos&) = delete;
  TAvisos& operator=(const TAvisos&) = delete;
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    textos << r.text;
    return {platform::ui::mrOk, {}};
  }
  QStringList textos;

 private:
  platform::ui::Responder* anterior_;
};

}  // namespace estacao
