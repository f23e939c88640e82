// Opening balances of a company's year: the opening row (month "00", kind "1") of an analytic
// account written with the roll-up to every superior account, and the rebuild of all synthetic
// opening rows from the analytic ones.
//
// The opening row holds one signed amount in DEBITO, positive on the account's natural side;
// a synthetic account's row holds the sum of the rows of the analytic accounts below it. Both
// writers are whole or undone: every row moved is moved back (from the value on disk, under
// its lock) when a later step fails, and the failure is raised as ESaldoInicial.
#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

class TZrTable;
struct TContextoPlano;
namespace dbe {
class TTable;
}

// A write of opening balances that did not happen (Mensagem in Portuguese, ready to show).
class ESaldoInicial : public std::runtime_error {
 public:
  explicit ESaldoInicial(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Mensagem() const { return mensagem_; }

 private:
  QString mensagem_;
};

// The opening balance of the account as on disk (0 without a row).
double SaldoInicialConta(dbe::TTable& saldos, const QString& conta);

// Sets the account's opening row to valor and moves the opening row of every superior by the
// difference from the value on disk, read under the account row's lock (held until the row is
// posted, so two stations writing one account each move the superiors by their own change
// only). A missing row is inserted. saldos receives the account's row, superiores (a second
// table on CGSC) the roll-up; both borrowed and open. Raises ESaldoInicial after undoing.
void GravaSaldoInicial(dbe::TTable& saldos, dbe::TTable& superiores, const TContextoPlano& c,
                       const QString& conta, double valor);

// Rebuilds the opening rows of the synthetic accounts: sets them to 0 and adds the non-zero
// opening balance of every analytic account to each of its superiors, in one batch scope.
// saldos (borrowed, open on CGSC) is refreshed after the zeroing and at the end. progresso,
// when set, hears (done, total) after each analytic account. Answers the number of analytic
// accounts rolled up; raises ESaldoInicial after undoing everything.
int RecalculaSaldosIniciais(dbe::TTable& saldos, const TContextoPlano& c,
                            const std::function<void(int, int)>& progresso = {});

// Test hook: called with the account before each superior row is moved; what it throws makes
// the write fail there.
extern std::function<void(const QString& conta)> SaldosIniciaisAntesDaLinha;
