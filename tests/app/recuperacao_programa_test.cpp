// The benches open a data tree as the program does (app/recuperacao_programa.h): what a station
// killed in the middle of a post left is put right by the next bench run, not measured over.
#include <cstdio>
#include "app/recuperacao_programa.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <functional>

#include "bench/journal/arvore.h"
#include "bench/journal/conferencia.h"
#include "core/dinheiro.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"

namespace {

// Runs f in a process of its own (the handlers and the tables' state are the process's); its
// exit code.
int ProcessoProprio(const std::function<int()>& f) {
  const pid_t pid = fork();
  if (pid == 0) {
    int r = 9;
    try {
      r = f();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());  // the child's failure, told before it ends
      r = 8;
    } catch (...) {
      r = 8;
    }
    _exit(r);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(RecuperacaoPrograma, ABenchRunPutsRightThePostAKilledStationLeft) {
  QTemporaryDir dir;
  const QString pasta = dir.path();
  ASSERT_EQ(ProcessoProprio([&] { return FazArvore(pasta, PlanoBench()) ? 0 : 1; }), 0);
  // The killed post: its entry in March's entries, the balances, totals and movement not yet,
  // the operation never ended.
  ASSERT_EQ(ProcessoProprio([&] {
              if (!AbreArvore(pasta)) return 1;
              const TPlanoBench plano = PlanoBench();
              TZrTable cgla;
              if (!AbreLancamentosMes(cgla, kEmpresa, kAno, 3)) return 2;
              new dbe::TOperationScope;  // never ended: the station dies inside it
              const TConta& deb = plano.contas[size_t(plano.analiticas[0])];
              const TConta& cred = plano.contas[size_t(plano.analiticas[1])];
              cgla.AppendRecord({"00001", "00001", QDate(2025, 3, 10), QStringLiteral("00000"),
                                 deb.codigo, cred.codigo, deb.acesso, deb.auxiliar, cred.acesso,
                                 cred.auxiliar, Reais(12345), "00001", QString(), QString(),
                                 QString()});
              _exit(0);
            }),
            0);
  // The next bench run, in a process where nothing else installed a recovery.
  EXPECT_EQ(ProcessoProprio([&] {
              dbe::opmark::SetHandler(nullptr);
              platform::ui::ScopedResponder caixas;
              caixas.Expect(platform::ui::mrOk).WithTextContaining("foi interrompida");
              if (!AbreArvore(pasta)) return 1;
              TdmMain dm;  // as journal_bench opens the company
              if (!AtivaEmpresa(kEmpresa)) return 4;
              const TConferencia c = ConfereArvore();
              if (caixas.Pending() != 0) return 2;
              return c.lancamentos == 1 && c.diferencas == 0 ? 0 : 3;
            }),
            0);
}

}  // namespace
