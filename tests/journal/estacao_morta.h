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

#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "journal/reprocessa.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/swaprecovery.h"
#include "platform/dbe/syncfile.h"
#include "platform/ui/message_service.h"
#include "tests/common/avisos.h"
#include "tests/common/morte_contada.h"
#include "tests/common/outra_estacao.h"

namespace estacao {

inline constexpr bool kSanitizado = morte::kSanitizado;
constexpr int Rodadas(int normal, int sanitizado) {
  return kSanitizado ? sanitizado : normal;
}

// Runs operacao in a forked station. matarEm < 0: waits for its end and answers how many
// changes to files it made (morte_contada.h); otherwise the station kills itself as it is
// about to make its change number matarEm + 1 (or is killed after its end, when it makes
// fewer). ok is false when the station failed instead of being killed.
inline long Roda(const std::function<void()>& operacao, long matarEm, bool& ok) {
  ok = false;
  int canal[2];
  if (pipe(canal) != 0) return 0;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid < 0) return 0;
  if (pid == 0) {
    try {
      morte::MataNaMudanca(matarEm < 0 ? 0 : matarEm + 1);
      operacao();
      const long feitas = morte::Mudancas();
      if (write(canal[1], &feitas, sizeof feitas) != sizeof feitas) _exit(2);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "estacao: %s\n", e.what());
      _exit(3);
    }
    pause();  // killed here when it finished first
    _exit(0);
  }
  close(canal[1]);  // the read ends with the station, killed before its end or failed
  long feitas = -1;
  const bool terminou = read(canal[0], &feitas, sizeof feitas) == sizeof feitas;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  close(canal[0]);
  ok = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && (matarEm >= 0 || terminou);
  return terminou ? feitas : 0;
}

// Where round rodada of mortes kills a run that makes mudancas changes to files: -1 (let it
// end) for the round before the first (rodada < 0, the run counted) and the last two (the
// kill after its end); otherwise a change of the run drawn from the round's own seed.
// The sanitizer build walks the same paths for memory faults with a few kills, so none may
// be left to chance: they fall one in each equal stretch of the run, at an offset the run's
// size sets (scenarios of other sizes meet other changes), so that every part of the run (its
// first writes, its middle, its commit, its last) has one. A kill after the end would only
// repeat the round before the first, which is one.
inline long MomentoDaMorte(int rodada, int mortes, long mudancas) {
  if (rodada < 0) return -1;
  if (kSanitizado) {
    if (mudancas <= 0) return -1;
    const uint64_t deslocamento = (uint64_t(mudancas) * 2654435761u >> 7) % uint64_t(mudancas);
    return long((uint64_t(rodada) * uint64_t(mudancas) + deslocamento) / uint64_t(mortes));
  }
  if (rodada >= mortes - 2) return -1;
  std::mt19937 rng(unsigned(rodada) * 104729u + 1);
  return long(rng() % uint64_t(mudancas + 1));
}

// The records of operations under way that other stations left in pasta (this process's own
// is not one): the next station's open must have taken them all up.
inline void ExpectNenhumRegistroDeixado(const QString& pasta) {
  QStringList registros = QDir(pasta).entryList({QLatin1String(dbe::kOpMarkPrefix) + u'*'},
                                                QDir::Files | QDir::Hidden);
  registros.removeAll(QFileInfo(dbe::opmark::OwnRecord(pasta)).fileName());
  EXPECT_TRUE(registros.isEmpty()) << registros.join(u' ').toStdString();
}

// What a kill round ends with: the size of a whole run, and that some kill fell in its middle.
inline void ExpectAlgumaInterrompida(long mudancas, int mortes, int interrompidas) {
  std::printf("a whole run: %ld changes to files; kills: %d, %d of them in the middle of the run\n",
              mudancas, mortes, interrompidas);
  EXPECT_GT(interrompidas, 0);
}

// The kill rounds of a test. Each round sets the state before the run (prepara), runs operacao
// in a station killed where MomentoDaMorte says (round -1 lets it end and counts its changes),
// then confere looks at what the next station finds and says whether the run was cut short.
// No round may leave an operation's record in pasta, and some kill must fall mid-run.
inline void RodadasDeMorte(int mortes, const QString& pasta, const std::function<void()>& prepara,
                           const std::function<void()>& operacao,
                           const std::function<void(int rodada, bool& interrompida)>& confere) {
  long mudancas = 0;
  int interrompidas = 0;
  for (int rodada = -1; rodada < mortes; ++rodada) {
    SCOPED_TRACE(testing::Message() << "round " << rodada);
    ASSERT_NO_FATAL_FAILURE(prepara());
    bool ok = false;
    const long d = Roda(operacao, MomentoDaMorte(rodada, mortes, mudancas), ok);
    ASSERT_TRUE(ok) << "the station failed";
    if (rodada < 0) mudancas = d;
    bool interrompida = false;
    ASSERT_NO_FATAL_FAILURE(confere(rodada, interrompida));
    if (interrompida) ++interrompidas;
    ExpectNenhumRegistroDeixado(pasta);
  }
  ExpectAlgumaInterrompida(mudancas, mortes, interrompidas);
}

// While it is installed, this process runs as the stations it forks die: a sync changes
// nothing (a kill keeps the page cache) and no handler takes up operation records, so that
// the test's own open does.
class TComoMorta {
 public:
  TComoMorta() : sync_(dbe::SetSyncFunction(&SemSync)), marca_(dbe::opmark::SetHandler(nullptr)) {}
  ~TComoMorta() {
    dbe::opmark::SetHandler(marca_);
    dbe::SetSyncFunction(sync_);
  }
  TComoMorta(const TComoMorta&) = delete;
  TComoMorta& operator=(const TComoMorta&) = delete;

 private:
  static int SemSync(int) { return 0; }
  dbe::TSyncFunction sync_;
  dbe::opmark::THandler marca_;
};

// Stations that die as killed processes do, and a next one that recovers their runs and tells
// which, as the program sets itself up at its start.
class TMortaAvisada {
 public:
  TMortaAvisada() {
    InstalaRecuperacaoOperacoes();
    InstalaAvisoTrocas();
  }
  ~TMortaAvisada() { dbe::SetSwapRecoveredHandler(nullptr); }
  TMortaAvisada(const TMortaAvisada&) = delete;
  TMortaAvisada& operator=(const TMortaAvisada&) = delete;

 private:
  TComoMorta morta_;
};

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

using TAvisos = teste::TAvisos;

// What the next station told of a killed round: nothing (the run had ended, or not begun) or
// one notice, which begins with aviso; nothing of the run is left in the tree semRestos, when
// named. Answers the notice, empty when none.
inline QString AvisoDaRodada(const TAvisos& avisos, const QString& aviso,
                             const QString& semRestos = {}) {
  if (!semRestos.isEmpty()) {
    EXPECT_TRUE(estacoes::Restos(semRestos).isEmpty())
        << estacoes::Restos(semRestos).join(u' ').toStdString();
  }
  if (avisos.textos.isEmpty()) return {};
  EXPECT_EQ(avisos.textos.size(), 1) << avisos.textos.join(u'\n').toStdString();
  EXPECT_TRUE(avisos.textos[0].startsWith(aviso)) << avisos.textos[0].toStdString();
  return avisos.textos[0];
}

}  // namespace estacao
