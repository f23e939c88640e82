// Company backups made while another station posts entries into the year: every archive is
// one the restore accepts, and the year it brings back agrees with its entries (balances,
// document totals and movement recomputed from them), as it stood at one moment.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <random>

#include "journal/postagem.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {


// The posting station: new entries, edits and deletions in March, each as the entry form
// saves it, with a pause about as long as each between them (a busy office), until the
// parent writes to `pare`. Says "x" once it posted, "y" when it stopped.
[[noreturn]] void EstacaoQuePosta(const TContextoMes& contexto, int pronto, int pare) {
  try {
    TMesLancamentos mes(contexto);
    std::mt19937 rng(4242);
    for (int i = 0;; ++i) {
      pollfd p{pare, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) break;
      const auto inicio = std::chrono::steady_clock::now();
      PostagemAoAcaso(mes, rng);
      if (i == 0 && write(pronto, "x", 1) != 1) _exit(2);
      // A pause as long as the operation, give or take half: other stations find the tables
      // between operations about half the time, whatever the build's speed.
      const auto feito = std::chrono::steady_clock::now() - inicio;
      ::usleep(useconds_t(std::chrono::duration_cast<std::chrono::microseconds>(feito).count() *
                          (50 + int(rng() % 100)) / 100));
    }
    if (write(pronto, "y", 1) != 1) _exit(2);
  } catch (const std::exception& e) {
    fprintf(stderr, "estacao: %s\n", e.what());
    _exit(3);
  }
  _exit(0);
}

class CopiaComEstacao : public TLivroTeste {};

TEST_F(CopiaComEstacao, EveryArchiveMadeWhileAStationPostsIsWholeAndAgreesWithItsEntries) {
  {
    auto marco = AbreMes(3);  // the month's files made before the station starts
    GravaLancamento(*marco, Novo("00010", "00001", kCaixa, kVendas, 150.00));
  }
  QTemporaryDir copias;
  int pronto[2], pare[2];
  ASSERT_EQ(pipe(pronto), 0);
  ASSERT_EQ(pipe(pare), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) EstacaoQuePosta(Contexto(3), pronto[1], pare[0]);
  char c = 0;
  ASSERT_EQ(read(pronto[0], &c, 1), 1);
  constexpr int kCopias = 20;
  QStringList feitas;
  for (int i = 0; i < kCopias; ++i) {
    const QString zip = copias.filePath(QStringLiteral("CTBEMP-0001-2025-%1.ZIP").arg(i));
    try {
      GravaCopia(zip, ConteudoCopiaEmpresa(kEmpresa, kAno, 1, 12, Estruturas), {});
      feitas << zip;
    } catch (const std::exception& e) {
      ADD_FAILURE() << "backup " << i << ": " << e.what();
    }
  }
  ASSERT_EQ(write(pare[1], "p", 1), 1);
  ASSERT_EQ(read(pronto[0], &c, 1), 1) << "the station failed";
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {pronto[0], pronto[1], pare[0], pare[1]}) close(fd);

  for (const QString& zip : feitas) {
    SCOPED_TRACE(zip.toStdString());
    const TAnaliseCopia a = AnalisaCopia(zip);
    ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    try {
      RestauraCopia(zip, a, {}, [](const QString&) { return true; }, {});
    } catch (const std::exception& e) {
      ADD_FAILURE() << "refused by the restore: " << e.what();
      continue;
    }
    auto marco = AbreMes(3);
    ExpectDerivadosRecalculados(*marco);
  }
}

}  // namespace
