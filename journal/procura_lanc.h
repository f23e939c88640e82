// The entry search of the journal browse and its bulk delete, without a window: the filter
// text the search sets on the browse's entry cursor, and the deletion of every entry that
// filter leaves.
//
// The filter is a text of the table component's filter language over the fields of CGLAmm
// (DOC, LANC, DATA, VALOR, LANC_PAD, CODHIST); a complement is looked up first with SQL and
// becomes a list of entry numbers, runs of consecutive numbers written as one range.
//
// The bulk delete takes each entry through ExcluiLancamento (journal/postagem.h), so every
// derived row it had (document totals, balances, movement, split) is taken back with it and
// each entry is deleted whole or not at all. Entries of the closing documents 99998 and 99999
// are left for the closing cancellation and counted.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TMesLancamentos;
class TZrTable;

// What the search window's fields hold. Numbers and codes as the window leaves them (zero-filled;
// a code range with one end typed has the first or last code of its kind at the other);
// dates as the edit's text ("dd/mm/yyyy", or blanks and separators when empty); values 0 when
// left empty.
struct TCriteriosProcura {
  QString DocIni, DocFim;
  QString LanIni, LanFim;
  QString DataIni, DataFim;
  double ValorIni = 0, ValorFim = 0;
  QString LPadIni, LPadFim;
  QString HistIni, HistFim;
  QString Complemento;
};

// x in single quotes, inner quotes doubled.
QString AspasFiltro(const QString& x);

// The filter piece of the entries whose complement holds the text, from their numbers in
// ascending order: "(LANC='n')" for a lone number, "((LANC>='a') AND (LANC<='b'))" for a run
// of consecutive numbers, the pieces joined by " OR " in one pair of parentheses; a piece that
// no entry matches when the list is empty.
QString FiltroNumeros(const QStringList& numeros);

// The numbers of the entries of the cursor's file whose complement (HIST) contains the text,
// in ascending order (SQL over the cursor's folder and file; the cursor's filter is ignored).
QStringList LancamentosComComplemento(const TZrTable& lancamentos, const QString& texto);

// The filter text for the criteria (MontaFiltro); empty when no criterion is given. The
// cursor names the file searched for a complement.
QString MontaFiltro(const TCriteriosProcura& c, const TZrTable& lancamentos);

// A value as a filter constant: two decimals, a point between units and cents, no thousands
// separator ("1234.56").
QString ValorFiltro(double valor);

// Sets the filter on the cursor (filtering on, even for an empty text), goes to its first row
// and answers how many rows it leaves. Raises the filter language's error for a text it cannot
// read.
int AplicaFiltro(TZrTable& lancamentos, const QString& filtro);
// Drops the cursor's filter (filtering off, text cleared).
void RetiraFiltro(TZrTable& lancamentos);
// The rows the cursor shows (its filter counted), leaving it on its first row.
int ContaLinhas(TZrTable& lancamentos);

// What a bulk delete did.
struct TExclusaoSelecao {
  int Selecionados = 0;  // rows the filter left
  int Excluidos = 0;     // entries deleted with everything they had posted
  int Ignorados = 0;     // entries of the closing documents, left in place
  bool Cancelada = false;
  QString LancamentoFalho;  // the entry the run stopped at; empty when none failed
  QString Erro;             // why (the posting engine's message)
  bool MesMarcado = false;  // that failure could not be undone: the month awaits reprocessing
};

// Deletes every entry the month's entry cursor shows (its filter applied), in the cursor's
// order, inside one batch scope. progresso(feitos, total) is called before the first entry and
// after each one looked at; it answers false to stop before the next (Cancelada). A failing
// entry is left whole (ExcluiLancamento undoes it) and stops the run; the entries deleted
// before it stay deleted, each with its derived rows taken back. The cursor is refreshed and
// left on its first row.
TExclusaoSelecao ExcluiSelecao(TMesLancamentos& mes,
                               const std::function<bool(int feitos, int total)>& progresso = {});

// The message the search window shows after a bulk delete: the failure, the cancellation and
// the closing entries left; empty when every selected entry was deleted.
QString MensagemExclusaoSelecao(const TExclusaoSelecao& r);
