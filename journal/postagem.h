// Posting one journal entry and everything it carries, and taking it back.
//
// GravaLancamento writes the entry into CGLAmm and, when the month context says the derived
// tables follow each save (Atualizacao "0"), its share of the document totals CGLSmm, the
// balances CGSC of both accounts and every superior, its two movement rows CGMMmm and its
// cost-centre split CGLCmm. The steps, in order:
//
//   1  entry        a new entry takes the first free number at the moment it is written (the
//                   entry tag is unique: a number another station took meanwhile moves it on)
//   2  replaced     an edited entry whose debit or credit account changed: the old account's
//                   balances lose the old value (rows at zero deleted) - in either mode
//   3  totals       the document's row moves by the difference (inserted when missing)
//   4  balances     each side's account and superiors move by the difference
//   5  movement     the two rows of the entry written or overwritten
//   6  split        the cost-centre rows of the entry (only where the year holds CGRC)
//
// Every row is changed under its record lock from the value on disk. The whole is one
// durable operation (one sync per file at its end). When a step fails, the steps done are
// taken back in reverse order and EPostagem is raised with the reason; when taking back fails
// too, the month is marked for reprocessing (core/situacaomes.h) and the message says so.
//
// Entries are written through LancamentosPorNumero (the browse's grid cursor may be in a state
// of its own); an edited entry is re-read under its record lock, and the old values the
// differences start from are those on disk, not the form's copy.
//
// ExcluiLancamento is the reverse: the entry's record lock first, then the entry deleted,
// then its totals, balances, movement and split taken back, and the document's totals row
// deleted when it has no entry left. Whole or undone in the same way.
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "journal/lancamento.h"

class TMesLancamentos;

// A posting that failed; what() is the Portuguese message for the user. MesMarcado: the
// undoing failed as well and the month was marked for reprocessing.
class EPostagem : public std::runtime_error {
 public:
  EPostagem(const QString& mensagem, bool mesMarcado);
  QString Mensagem() const;
  bool MesMarcado() const { return mesMarcado_; }

 private:
  bool mesMarcado_;
};

// What the entry form's OK hands over.
struct TGravacaoLancamento {
  TLancamento Lancamento;                // for a new entry LANC is the number proposed
  std::optional<TLancamento> Anterior;   // the entry as it was on disk, for an edited one
  double SomaInformada = 0;              // the document total typed (SOMAVALINF)
  bool PartidaDobrada = false;           // the document is double or multiple (PARTIDA "D")
};

struct TResultadoGravacao {
  QString Lanc;               // the number the entry was written under
  // Sides whose account has shares under the manual split, for the split dialog: the debit
  // and credit pages to show (empty when the dialog is not needed).
  bool RateioManualDebito = false;
  bool RateioManualCredito = false;
};

// Both refuse, before anything is written, a month whose entries are locked ("&Bloquear Mês"):
// the lock is read when the entry is written, since another station may have set it after
// the month was opened.
TResultadoGravacao GravaLancamento(TMesLancamentos& mes, const TGravacaoLancamento& gravacao);
void ExcluiLancamento(TMesLancamentos& mes, const QString& lanc);

// The refusal of a change to a month whose entries are locked; empty when the month is open.
QString RecusaMesBloqueado(TMesLancamentos& mes);

// The next free entry number of the month: the highest number on the entry tag plus one,
// "00001" for an empty month. Raises EPostagem when the month's entries cannot be read or the
// numbers are exhausted, never answering a number that may be taken.
QString ProximoNumeroLancamento(TMesLancamentos& mes);

// ---- cost-centre split ----
struct TParteRateio {
  QString Centro;   // CENTCUSTO
  double Valor;     // the centre's part, rounded to cents
};
// The shares of an account (CGRC of the month's year, in centre order) applied to a value:
// each part rounded to cents, the last taking the remainder when the shares add up to 100 %.
std::vector<TParteRateio> RateioDaConta(TMesLancamentos& mes, const QString& conta, double valor);

// Test hook: called with the step's number before the step runs (1 to 6 above, 3 to 6 only when
// the derived tables follow each save; the deletion's steps are 11 entry, 12 totals,
// 13 balances, 14 movement, 15 split, 16 the document's row) and with minus the number before
// each undo of that step; a test throws from it to inject a failure. Null in the program.
extern std::function<void(int passo)> PostagemAntesDoPasso;
