// Four stations (forked processes, each with its own month tables) typing new entries into
// the same month at once, all proposing the same numbers: every entry gets a number of its
// own and the balances and totals equal a recomputation from the entries. Stations starting
// the same new documents at the same instant leave one totals row per document. A station
// that cannot make its redo log is told and writes nothing.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/rede.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

constexpr int kEstacoes = 4;
constexpr int kPorEstacao = 250;

int SemSync(int) {
  return 0;  // durability is not what these stations test
}

// Opens the month as a station does: another station checking or creating a file's structure
// may hold it for an instant, and the station tries again.
std::unique_ptr<TMesLancamentos> AbreComoEstacao(const TContextoMes& contexto) {
  for (int tentativa = 0;; ++tentativa) {
    try {
      return std::make_unique<TMesLancamentos>(contexto);
    } catch (const std::exception&) {
      if (tentativa > 200) throw;
      usleep(10000);
    }
  }
}

// A post refused because another station kept the month's tables past the wait (a loaded
// machine) changed nothing and says "Tente novamente": the user does, as the station here.
// The books checked at the end show the refused attempts left nothing behind.
void GravaComoUsuario(TMesLancamentos& mes, const TGravacaoLancamento& g) {
  for (int tentativa = 0;; ++tentativa) {
    try {
      GravaLancamento(mes, g);
      return;
    } catch (const EPostagem& e) {
      if (tentativa >= 5 || e.MesMarcado() || !e.Mensagem().contains("em outra estação")) throw;
    }
  }
}

// Runs a station's work in the child and ends it: 0 done, 1 and 2 failed (said on stderr);
// never returns into the test framework.
[[noreturn]] void TerminaEstacao(int estacao, const std::function<void()>& trabalho) {
  int codigo = 0;
  try {
    trabalho();
  } catch (const std::exception& e) {
    fprintf(stderr, "estacao %d: %s\n", estacao, e.what());
    codigo = 1;
  } catch (...) {
    codigo = 2;
  }
  _exit(codigo);
}

// An entry numbered lanc of document doc.
TGravacaoLancamento Entrada(int lanc, int doc, const QDate& data, const QString& deb,
                            const QString& cred, double valor) {
  TGravacaoLancamento g;
  g.Lancamento.LANC = QString("%1").arg(lanc, 5, 10, QChar('0'));
  g.Lancamento.DOC = QString("%1").arg(doc, 5, 10, QChar('0'));
  g.Lancamento.DATA = data;
  g.Lancamento.DEB = deb;
  g.Lancamento.CRED = cred;
  g.Lancamento.VALOR = valor;
  return g;
}

// One station's work.
[[noreturn]] void Estacao(int estacao, const TContextoMes& contexto) {
  TerminaEstacao(estacao, [&] {
    auto aberto = AbreComoEstacao(contexto);
    TMesLancamentos& mes = *aberto;
    const QString pares[][2] = {{kCaixa, kVendas}, {kBanco, kVendas}, {kAluguel, kCaixa},
                                {kClientes, kFornecedores}};
    for (int i = 0; i < kPorEstacao; ++i) {
      const auto& par = pares[(i + estacao) % 4];
      GravaComoUsuario(mes, Entrada(i + 1, 100 + estacao * 10 + i % 3, QDate(2025, 3, 1 + i % 28),
                                    par[0], par[1], 1 + (i * 37 + estacao) % 1000 / 100.0));
    }
  });
}

constexpr int kDocumentosNovos = 12;

// Every station writes the first entry of the same new document, proposing the same number,
// and waits at the barrier with its entry written, so that all look for the document's
// totals row (none yet) at the same instant.
[[noreturn]] void EstacaoNosMesmosDocumentos(int estacao, const TContextoMes& contexto,
                                              pthread_barrier_t* barreira) {
  TerminaEstacao(estacao, [&] {
    auto mes = AbreComoEstacao(contexto);
    PostagemAntesDoPasso = [barreira](int passo) {
      if (passo == 3) pthread_barrier_wait(barreira);
    };
    for (int d = 0; d < kDocumentosNovos; ++d)
      GravaLancamento(*mes, Entrada(d + 1, 500 + d, QDate(2025, 3, 1 + d),
                                    estacao % 2 ? kCaixa : kBanco, kVendas,
                                    10 + estacao + d / 100.0));
  });
}

class Estacoes : public TLivroTeste {
 protected:
  void TearDown() override { dbe::SetSyncFunction(nullptr); }
};

// Stations of one office, on local disks (the redo log) and on a file server (a network
// file system).
using EstacoesCaminho = rede_teste::TNosDoisCaminhos<Estacoes>;
INSTANTIATE_TEST_SUITE_P(Caminho, EstacoesCaminho, ::testing::Bool(), rede_teste::NomeCaminho);

TEST_P(EstacoesCaminho, FourStationsPostingTheSameProposedNumbersGetUniqueNumbersAndSoundBooks) {
  const TContextoMes contexto = Contexto();
  AbreMes().reset();  // the month's files exist before the stations open them shared
  dbe::SetSyncFunction(&SemSync);
  std::vector<pid_t> filhos;
  for (int e = 0; e < kEstacoes; ++e) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) Estacao(e, contexto);
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "station failed: " << status;
  }
  const auto lancamentos = LeLancamentos(3);
  std::set<QString> numeros;
  for (const TLancamento& l : lancamentos) numeros.insert(l.LANC);
  EXPECT_EQ(lancamentos.size(), size_t(kEstacoes * kPorEstacao));
  EXPECT_EQ(numeros.size(), lancamentos.size());
  ExpectDerivadosRecalculados(*AbreMes());
}

TEST_P(EstacoesCaminho, StationsStartingTheSameNewDocumentsAtOnceLeaveOneTotalsRowEach) {
  const TContextoMes contexto = Contexto();
  AbreMes().reset();
  dbe::SetSyncFunction(&SemSync);
  void* memoria = mmap(nullptr, sizeof(pthread_barrier_t), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memoria, MAP_FAILED);
  auto* barreira = static_cast<pthread_barrier_t*>(memoria);
  pthread_barrierattr_t atributos;
  pthread_barrierattr_init(&atributos);
  pthread_barrierattr_setpshared(&atributos, PTHREAD_PROCESS_SHARED);
  ASSERT_EQ(pthread_barrier_init(barreira, &atributos, kEstacoes), 0);
  std::vector<pid_t> filhos;
  for (int e = 0; e < kEstacoes; ++e) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) EstacaoNosMesmosDocumentos(e, contexto, barreira);
    filhos.push_back(pid);
  }
  // A station that fails leaves the others at the barrier: they are ended after a minute.
  bool todasTerminaram = true;
  for (int espera = 0; espera < 600 && !filhos.empty(); ++espera) {
    for (auto it = filhos.begin(); it != filhos.end();) {
      int status = 0;
      if (waitpid(*it, &status, WNOHANG) != *it) {
        ++it;
        continue;
      }
      const bool terminou = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      EXPECT_TRUE(terminou) << "station failed: " << status;
      todasTerminaram = todasTerminaram && terminou;
      it = filhos.erase(it);
    }
    if (!filhos.empty()) usleep(100000);
  }
  for (pid_t pid : filhos) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ADD_FAILURE() << "station " << pid << " never finished";
    todasTerminaram = false;
  }
  // a barrier left with stations ended while waiting on it would block its destruction for ever
  if (todasTerminaram) pthread_barrier_destroy(barreira);
  munmap(memoria, sizeof(pthread_barrier_t));

  const auto lancamentos = LeLancamentos(3);
  std::set<QString> numeros;
  for (const TLancamento& l : lancamentos) numeros.insert(l.LANC);
  EXPECT_EQ(lancamentos.size(), size_t(kEstacoes * kDocumentosNovos));
  EXPECT_EQ(numeros.size(), lancamentos.size());
  std::map<QString, int> linhas;
  {
    TZrTable cgls;
    ASSERT_TRUE(AbreDocumentosMes(cgls, kEmpresa, kAno, 3));
    for (cgls.First(); !cgls.Eof(); cgls.Next()) ++linhas[T(cgls, CGLS::CODIGO)];
  }
  EXPECT_EQ(linhas.size(), size_t(kDocumentosNovos));
  for (const auto& [doc, n] : linhas) EXPECT_EQ(n, 1) << "document " << doc.toStdString();
  ExpectDerivadosRecalculados(*AbreMes());
}

// A station whose redo log cannot be made (its sync fails; a full disk refuses it alike) is
// told its entry was not saved and writes nothing: another station's logged entry, killed
// before its next checkpoint, is all the books hold, and they agree.
int LogFalha(int fd) {
  char head[8];
  if (::pread(fd, head, sizeof head, 0) != ssize_t(sizeof head) ||
      std::memcmp(head, "ORDIARIO", 8) != 0)
    return 0;
  errno = EIO;
  return -1;
}

TEST_F(Estacoes, AStationThatCannotMakeItsLogIsToldAndWritesNothing) {
  const TContextoMes contexto = Contexto();
  AbreMes().reset();
  // The logs left free by the set-up (checkpointed, empty) are gone: the only one is the other
  // station's, which it holds.
  for (QDirIterator it(d.dados, {QStringLiteral(".orbalistra-diario.*")},
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();)
    ASSERT_TRUE(QFile::remove(it.next()));
  int pronta[2];
  ASSERT_EQ(pipe(pronta), 0);
  const pid_t y = fork();
  ASSERT_GE(y, 0);
  if (y == 0) {
    int codigo = 0;
    try {
      auto* mes = AbreComoEstacao(contexto).release();  // open until the station is killed
      GravaLancamento(*mes, Novo("00100", "00001", kCaixa, kVendas, 12.34));
      if (write(pronta[1], "k", 1) != 1) codigo = 2;
    } catch (...) {
      codigo = 1;
    }
    if (codigo) _exit(codigo);
    for (;;) pause();
  }
  close(pronta[1]);
  char c = 0;
  ASSERT_EQ(read(pronta[0], &c, 1), 1);
  close(pronta[0]);
  constexpr int kAvisada = 12;
  const pid_t x = fork();
  ASSERT_GE(x, 0);
  if (x == 0) {
    int codigo = 3;
    try {
      auto mes = AbreComoEstacao(contexto);
      dbe::SetSyncFunction(&LogFalha);
      GravaLancamento(*mes, Novo("00200", "00002", kBanco, kVendas, 1000));
      codigo = 0;  // said to be saved
    } catch (const EPostagem& e) {
      const bool avisada = e.Mensagem().startsWith("O lançamento não foi gravado") &&
                           e.Mensagem().endsWith("Nada foi alterado.") && !e.MesMarcado();
      if (!avisada) fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
      codigo = avisada ? kAvisada : 4;
    } catch (...) {
      codigo = 5;
    }
    _exit(codigo);
  }
  int status = 0;
  ASSERT_EQ(waitpid(x, &status, 0), x);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kAvisada) << status;
  kill(y, SIGKILL);
  ASSERT_EQ(waitpid(y, &status, 0), y);
  const auto lancamentos = LeLancamentos(3);
  ASSERT_EQ(lancamentos.size(), 1u);
  EXPECT_EQ(lancamentos[0].DOC, "00100");
  ExpectDerivadosRecalculados(*AbreMes());
}

}  // namespace
