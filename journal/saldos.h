// Account balances kept in CGSC: the two balance queries of a month and mode, the variation
// of a balance between two months, the roll-up of a change to every superior account and the
// reversal of a value off an account and its superiors.
//
// CGSC holds one row per account, month ("00" opening, "01".."12") and kind ("1" movement,
// "2" monthly closing, "3" annual closing) with the totals DEBITO and CREDITO, for every
// level of the hierarchy. The opening row (month "00", kind "1") holds the opening balance as
// one signed amount in DEBITO, positive on the account's natural side.
//
// Every routine works on a balance table the caller opened (borrowed) and leaves it on the
// tag it was on. Writes take the record lock of the row through Edit, so the value a change
// starts from is the one on disk; a row another station holds is waited for (the table's
// WaitBusyRes) and then reported as the engine's record-locked error. A change and its
// roll-up are one operation for the disk (dbe::TSyncScope): synced together at its end, or at
// the end of the caller's scope.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDataSet;
class TZrTable;
struct TDigitosGrau;
struct TGruposConta;
namespace dbe {
class TTable;
}

// Result of the balance queries. Balances are signed in the account's natural direction;
// the two movements are plain sums.
struct TSaldoMes {
  double SaldoAnterior = 0;  // balance at the end of the month before
  double MovDebito = 0;      // DEBITO of the counted rows of the month
  double MovCredito = 0;     // CREDITO of the counted rows of the month
  double SaldoAtual = 0;     // balance at the end of the month
};

// Which rows of the months 01 to the asked month a query counts (the opening row always):
//   0  kind "1" only
//   1  kind "1", and kind "2" of the months before the asked month
//   2  every kind
//   3  kinds "1" and "2"
//   4  kinds "1" and "3"
enum TModoSaldo : int {
  msMovimento = 0,
  msEncerramentosAnteriores = 1,
  msTodos = 2,
  msSemAnual = 3,
  msSemMensal = 4,
};

// Balance of an account through a month (0 to 12) in a mode, on a table open on CGSC. The
// table is left on the record and tag it was on. A month outside 0..12 raises
// std::out_of_range.
void SaldoContaMes(const QString& conta, int mes, int modo, TSaldoMes& saldo,
                   const TGruposConta& grupos, dbe::TTable& tabela);

// The same on any open dataset with the fields CONTAS, MES, TIPO, DEBITO and CREDITO that
// delivers the rows of one account together in ascending month order. Moves its cursor.
void SaldoContaMesDataSet(const QString& conta, int mes, int modo, TSaldoMes& saldo,
                          const TGruposConta& grupos, TDataSet& dados);

// With soEncerramento: the balance at the end of mesFinal counting movement only. Without:
// the movement of mesInicial to mesFinal, closings of earlier months counted (mode 1).
// Months are texts "00".."12".
double VariacaoSaldoConta(bool soEncerramento, const QString& conta, const QString& mesInicial,
                          const TGruposConta& grupos, dbe::TTable& tabela, const QString& mesFinal);

// Applies a change of the account's campo ("DEBITO" or "CREDITO") from valorAntigo to
// valorNovo to the row (month, kind) of every superior account up to level 1: each moves by
// valorNovo - valorAntigo, a missing one is inserted with only campo set (to that
// difference). Rows are never deleted here. Answers true.
bool AtualizaSaldoSuperiores(const QString& campo, const QString& conta, const QString& mes,
                             const QString& tipo, double valorAntigo, double valorNovo,
                             dbe::TTable& tabela, bool zerosDireita, bool zeroEGrau,
                             const TDigitosGrau& digitos);

// Posts valor to campo of the account's row (month, kind), inserting the row with only campo
// set when it is missing, and carries the change to every superior account.
void AtualizaSaldoConta(const QString& campo, const QString& conta, const QString& mes,
                        const QString& tipo, double valor, dbe::TTable& tabela, bool zerosDireita,
                        bool zeroEGrau, const TDigitosGrau& digitos);

// Takes valor off campo of the current row of a balance table and deletes the row when
// DEBITO and CREDITO are then both zero or null. The change and the deletion happen under one
// record lock, so a change another station makes meanwhile is never deleted with the row.
// False (nothing changed) when the row was deleted by another station before the lock was
// taken.
bool RetiraValorSaldo(dbe::TTable& tabela, const QString& campo, double valor);

// Reversal of one side of an entry: takes valor off the account's row (month, kind) and off
// the row of every superior account, each through RetiraValorSaldo. Nothing is done when the
// account's own row does not exist; missing superior rows are skipped. Answers whether the
// account's row was found.
bool EstornaSaldoContaMes(const QString& campo, const QString& conta, const QString& mes,
                          const QString& tipo, double valor, dbe::TTable& tabela, bool zerosDireita,
                          bool zeroEGrau, const TDigitosGrau& digitos);

// ---- one row at a time, for writers that undo what they did when a later step fails ----

// The account followed by every superior up to level 1: the rows a change of the account's
// totals touches (the superior rule).
QStringList ContaESuperiores(const QString& conta, bool zerosDireita, bool zeroEGrau,
                             const TDigitosGrau& digitos);

// Adds centavos (either sign) to campo of the row (conta, mes, tipo) alone, from the value on
// disk under the row's lock. A missing row is inserted with only campo set; when another
// station inserts it first, its row is added to. Never deletes a row.
void SomaSaldoLinha(dbe::TTable& tabela, const QString& campo, const QString& conta,
                    const QString& mes, const QString& tipo, qint64 centavos);

// The same for both sides at once, under one lock of the row: a superior that several
// accounts of a document share is written once. Nothing happens when both are zero.
void SomaSaldoLinha(dbe::TTable& tabela, const QString& conta, const QString& mes,
                    const QString& tipo, qint64 debito, qint64 credito);

// Takes centavos off campo of the row (conta, mes, tipo) and deletes the row when DEBITO and
// CREDITO are then both zero or null. False (nothing changed) when there is no such row.
bool RetiraSaldoLinha(dbe::TTable& tabela, const QString& campo, const QString& conta,
                      const QString& mes, const QString& tipo, qint64 centavos);

// Finds the live row (conta, mes, tipo) by the tag CGSCA (selected when another tag is
// active), passing over rows another station deleted; the cursor stays where it was when
// there is none.
bool LocalizaSaldo(dbe::TTable& tabela, const QString& conta, const QString& mes,
                   const QString& tipo);
