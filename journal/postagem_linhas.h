// Internal to the posting: each routine changes rows of one derived table of the month under
// their record locks, from the values on disk, and registers in desfazer how to take back
// exactly what it did (by differences, so what other stations wrote meanwhile stays). The
// undo of step n calls PostagemAntesDoPasso(-n) first, so a test can make it fail.
#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "core/desfazer.h"
#include "journal/postagem.h"

namespace dbe {
class TTable;
}
class TMesLancamentos;
struct TLancamento;

namespace postagem {

// Cancels what a failed step left in edit or insert, takes back the steps done and raises
// EPostagem "acao: reason"; when taking back fails too, marks the month for reprocessing.
[[noreturn]] void Falha(TMesLancamentos& mes, TDesfazer& desfazer, const QString& acao,
                        const std::exception& e);

// Runs the test hook for step n (nothing in the program).
void Passo(int n);
// Registers undo, run after the hook of -passo: the two in one callable, a dozen a post.
template <class F>
void RegistraDesfaz(TDesfazer& desfazer, int passo, F&& desfaz) {
  desfazer.Registra([passo, desfaz = std::forward<F>(desfaz)]() mutable {
    Passo(-passo);
    desfaz();
  });
}

// What an entry adds to its document's totals, in cents.
struct TTotais {
  qint64 cal = 0, deb = 0, cre = 0;
  static TTotais Do(const TLancamento& l);
  TTotais operator-() const { return {-cal, -deb, -cre}; }
  TTotais operator+(const TTotais& o) const { return {cal + o.cal, deb + o.deb, cre + o.cre}; }
  bool Zero() const { return cal == 0 && deb == 0 && cre == 0; }
};
// SOMAVALINF and PARTIDA as the form sets them.
struct TCabecalhoDoc {
  double somaInformada = 0;
  QString partida;
};

// CGLS: moves the document's row by the totals (and sets its header when given). A missing row
// is inserted when insere, else nothing is done.
void MoveTotais(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& doc,
                const TTotais& totais, const std::optional<TCabecalhoDoc>& cabecalho, bool insere);
// CGLS: deletes the document's row when no entry of the document is left (checked under the
// row's lock).
void ApagaTotaisSemLancamentos(TMesLancamentos& mes, TDesfazer& desfazer, int passo,
                               const QString& doc);

// One side of a change of balances: centavos (either sign) added to campo of the account's
// rows; no account, or zero, moves nothing.
struct TLadoSaldo {
  const char* campo;  // CGSC::DEBITO or CGSC::CREDITO
  QString conta;
  qint64 centavos = 0;
};
// CGSC: adds each side to the account's and every superior's row of the month and kind; a row
// both sides move (a superior the two accounts share) is written once, with both. Never
// deletes a row.
void SomaSaldos(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& tipo,
                const std::vector<TLadoSaldo>& lados);
// CGSC: takes centavos off the same rows, deleting those left at zero; missing superior rows
// skipped, nothing done when the account's own row is missing.
void EstornaSaldos(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& campo,
                   const QString& conta, const QString& tipo, qint64 centavos);

// CGMM: writes (or overwrites) the entry's two rows.
void GravaMovimento(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const TLancamento& l);
// CGMM: deletes the entry's rows.
void ApagaMovimento(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& lanc);

// CGLC: deletes the entry's rows of the account (of every account when conta is empty).
void ApagaRateio(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& lanc,
                 const QString& conta);
// CGLC: the rows of one side: a missing centre's row is inserted with its part; an existing
// one is set to its part only under the automatic split.
void GravaRateio(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& lanc,
                 const QString& conta, const char* campo, const std::vector<TParteRateio>& partes,
                 bool automatico);

}  // namespace postagem
