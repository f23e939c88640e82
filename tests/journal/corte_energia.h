// The power-cut proof's loop, for any operation: the station runs once in a forked process
// with every change to the tree recorded (disco_gravado.h); then, for each disk a cut may
// leave, the tree is rebuilt and a station of another boot, forked, opens it and checks it.
// Two ways of choosing those disks: at cut points drawn from a seed (the first the end of the
// run, then fixed draws where faults showed), each with several ways of keeping what was not
// synced; or after every sync call of the run, keeping exactly what was synced and nothing
// else, the plainest cut of all: as many disks as syncs, every one of them tried.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dbe/redolog.h"
#include "journal/tabelas.h"
#include "tests/journal/disco_gravado.h"
#include "tests/journal/disco_gravado_dbf.h"
#include "tests/journal/estacao_morta.h"

namespace disco {

enum class TModo { Sorteados, Sincronizados };

struct TCortes {
  const char* nome;  // of the scenario: its seed, and CORTE_SO's name with spaces as _
  int cortes;        // draws played
  std::set<int> fixos;  // draws played past the first ones
  TModo modo = TModo::Sorteados;
};

// What the next station found: false on a disagreement (reported with ADD_FAILURE); avisou
// set when it told of an operation cut short.
using TRecupera =
    std::function<bool(const std::vector<TEvento>& eventos, size_t corte, bool& avisou)>;

// How many ways of keeping what was not synced each drawn cut is played with: none, all, and
// a part (each write on its own, or each sector a prefix of its writes, in turns). The
// sanitizer build, which looks for memory faults on the same paths, plays one, the ways taking
// turns over a scenario's cuts from an offset of the scenario's, so that the scenarios meet
// all four.
inline constexpr int kPoliticasPorCorte = estacao::kSanitizado ? 1 : 3;

// The synced states the sanitizer build tries of a run: spread evenly over it from an offset
// of the scenario's. The other builds try every one.
inline constexpr size_t kEstadosSanitizado = 6;

// One disk to try: the cut point, what it keeps of the rest, and its label.
struct TJogada {
  size_t corte;
  TPolitica politica;
  unsigned semente;
  int k;
};

// The disks a scenario's run is tried on.
inline std::vector<TJogada> Jogadas(const TCortes& c, const std::vector<TEvento>& eventos,
                                    unsigned doCenario) {
  std::vector<TJogada> r;
  if (c.modo == TModo::Sincronizados) {
    std::vector<size_t> apos;
    for (size_t i = 0; i < eventos.size(); ++i)
      if (Sincroniza(eventos[i].tipo)) apos.push_back(i + 1);
    size_t passo = 1, de = 0;
    if (estacao::kSanitizado && apos.size() > kEstadosSanitizado) {
      passo = (apos.size() + kEstadosSanitizado - 1) / kEstadosSanitizado;
      de = doCenario % passo;
    }
    for (size_t j = de; j < apos.size(); j += passo)
      r.push_back({apos[j], TPolitica::Nenhuma, 0, int(j)});
    return r;
  }
  std::mt19937 sorteio(doCenario);
  const int ultimo = std::max(c.cortes, c.fixos.empty() ? 0 : *c.fixos.rbegin() + 1);
  for (int k = 0; k < ultimo; ++k) {
    const size_t corte = k == 0 ? eventos.size() : sorteio() % (eventos.size() + 1);
    if (k >= c.cortes && !c.fixos.count(k)) continue;
    const TPolitica parte = k % 2 ? TPolitica::Setores : TPolitica::Sorteio;
    const TPolitica todas[] = {TPolitica::Nenhuma, TPolitica::Todas, TPolitica::Sorteio,
                               TPolitica::Setores};
    for (const auto politica : {TPolitica::Nenhuma, TPolitica::Todas, parte}) {
      if (kPoliticasPorCorte == 1) {
        if (politica != TPolitica::Nenhuma) continue;
        r.push_back({corte, todas[(unsigned(k) + doCenario) % 4],
                     unsigned(k) * 977u + (unsigned(k) + doCenario) % 4, k});
        continue;
      }
      r.push_back({corte, politica, unsigned(k) * 977u + unsigned(politica), k});
    }
  }
  return r;
}

// raiz: the tree, its disk before the station antes (Fotografa into guarda). Answers how many
// cuts were played; achadas, when given, how many of them the next station told of.
inline int CortaEmPontos(const TCortes& c, const QString& raiz, const QString& guarda,
                         const TArvore& antes, const std::function<void()>& estacao,
                         const TRecupera& recupera, int* achadas = nullptr) {
  const QString registro = QFileInfo(raiz).dir().filePath(QStringLiteral("registro"));
  bool ok = false;
  estacao::Roda([&] {
      Grava(raiz, guarda);
      estacao();
      Salva(Para(), registro);
    }, -1, ok);
  EXPECT_TRUE(ok) << "the station failed";
  if (!ok) return 0;
  const std::vector<TEvento> eventos = Carrega(registro);
  EXPECT_FALSE(eventos.empty());
  const unsigned doCenario = unsigned(std::hash<std::string>()(c.nome));
  int interrompidas = 0;
  int jogados = 0;
  int falhos = 0;
  for (const TJogada& j : Jogadas(c, eventos, doCenario)) {
    const size_t corte = j.corte;
    const TPolitica politica = j.politica;
    const unsigned semente = j.semente;
    const int k = j.k;
    {
      static const char* const nomes[] = {"none", "all", "a part", "a prefix of each sector"};
      SCOPED_TRACE(testing::Message()
                   << c.nome << ": cut at " << corte << " of " << eventos.size()
                   << (c.modo == TModo::Sincronizados ? ", after a sync, keeping what was synced"
                                                      : ", keeping ")
                   << (c.modo == TModo::Sincronizados ? "" : nomes[int(politica)]) << " (seed "
                   << semente << ")");
      // CORTE_SO=<scenario, spaces as _>:<cut>:<0 none, 1 all, 2 a part, 3 sectors> plays that
      // one alone.
      const QByteArray so = qgetenv("CORTE_SO");
      if (!so.isEmpty() && so != QByteArray(c.nome).replace(' ', '_') + ':' +
                                    QByteArray::number(qulonglong(corte)) + ':' +
                                    QByteArray::number(int(politica)))
        continue;
      ++jogados;
      Reconstroi(raiz, guarda, NoCorte(antes, eventos, corte, politica, semente));
      const std::string boot = "corte " + std::string(c.nome) + ' ' + std::to_string(k) + ' ' +
                               std::to_string(int(politica));
      std::fflush(stdout);
      const pid_t pid = fork();
      EXPECT_GE(pid, 0);
      if (pid < 0) return jogados;
      if (pid == 0) {
        int codigo = 3;
        try {
          dbe::redolog::SetClockForTest(boot, 0);
          bool avisou = false;
          codigo = recupera(eventos, corte, avisou) ? (avisou ? 2 : 0) : 1;
        } catch (const std::exception& e) {
          std::fprintf(stderr, "recovery: %s\n", e.what());
        }
        std::fflush(stdout);
        _exit(codigo);
      }
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status)) << status;
      EXPECT_NE(WEXITSTATUS(status), 1) << "the recovered tree disagrees (above)";
      EXPECT_NE(WEXITSTATUS(status), 3) << "the recovery failed (above)";
      if (!WIFEXITED(status) || WEXITSTATUS(status) == 1 || WEXITSTATUS(status) == 3) ++falhos;
      if (WEXITSTATUS(status) == 2) ++interrompidas;
      if (testing::Test::HasFatalFailure()) return jogados;
    }
  }
  std::printf("%s: %zu writes and marks, %d %s, %d found under way, %d failed\n", c.nome,
              eventos.size(), jogados,
              c.modo == TModo::Sincronizados ? "synced states" : "cuts", interrompidas, falhos);
  if (achadas) *achadas = interrompidas;
  return jogados;
}

// How many failures the running test has met so far: a forked checker compares before and
// after its checks.
inline int FalhasDoTeste() {
  const testing::TestResult& r = *testing::UnitTest::GetInstance()->current_test_info()->result();
  int n = 0;
  for (int i = 0; i < r.total_part_count(); ++i) n += r.GetTestPartResult(i).failed();
  return n;
}

// Every table of the tree whole for the tests' own reader, and the year's balances those its
// entries make, both as that reader finds them.
inline void ExpectInteiroParaOutroLeitor(const QString& arvore, const std::string& pastaDoAno,
                                         const char* quando) {
  SCOPED_TRACE(quando);
  for (const auto& [tabela, erro] : dbflido::TabelasQuebradas(arvore.toStdString()))
    ADD_FAILURE() << tabela << " is not whole for a dBASE reader: " << erro;
  std::set<std::string> meses;
  for (int m = 1; m <= 12; ++m) meses.insert(TextoMes(m).toStdString());
  EXPECT_EQ(dbflido::SaldosDaTabela(pastaDoAno, meses),
            dbflido::SaldosDosLancamentos(pastaDoAno, meses, {1, 1, 2, 2, 4}))
      << "the balances against the entries";
}

}  // namespace disco
