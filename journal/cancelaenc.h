// Cancelling closings: for a closed month (document 99998, balance kind "2") or the annual
// closing (99999, kind "3", December) it deletes the closing's balance rows, movement rows,
// entries and, last, the document's totals row, which the closing wizard and the list of
// closings test: a cancellation that stops half way still shows its month, and running it
// again finishes it.
//
// One month's cancellation is one batch, whole or undone: the month's entry, totals and
// movement files are held exclusively, every row deleted is kept and put back when a later
// step fails.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class QWidget;

class ECancelaEncerramento : public std::runtime_error {
 public:
  explicit ECancelaEncerramento(const QString& mensagem);
  QString Mensagem() const;
};

// The words a closing's generation (cancelamento false) or its cancellation leaves in the
// record of operations under way while it runs: "ENCERRAMENTO GERACAO|CANCELAMENTO mm
// MENSAL|ANUAL". The next station cancels a closing cut short and finishes a cancellation.
QString PalavrasEncerramento(bool cancelamento, int mes, bool anual);

// A line of the dialog's list.
struct TEncerramentoFeito {
  int Mes = 0;
  bool Anual = false;
  QString Linha;  // "MARÇO", or "DEZEMBRO - Consolidado"
};
// The monthly closings in month order, then the annual one.
std::vector<TEncerramentoFeito> EncerramentosFeitos(const QString& empresa, const QString& ano);
// "JANEIRO".."DEZEMBRO".
QString NomeMesMaiusculo(int mes);
// The month of a list line ("MARÇO" is 3, "DEZEMBRO - Consolidado" 12); 0 when none.
int MesDaLinha(const QString& linha);

// The date of the closing's first entry; invalid when the month has no entry of it.
QDate DataDoEncerramento(const QString& empresa, const QString& ano, int mes, bool anual);

// What the tax book is asked before a closing is cancelled.
struct TPedidoLalur {
  QString Empresa, Ano;
  QDate Data;        // the closing date (invalid when unknown)
  bool Anual = false;  // the annual closing (document 99999), else a monthly one
  QString Pergunta;  // asked when books or part-B postings lie after the date
  QWidget* Dono = nullptr;
};
// Answers whether the cancellation may go on; a failure's message goes to mensagem. The tax
// book is not in the program yet: the default answers true, with nothing to remove.
using TExcluiLalur = std::function<bool(const TPedidoLalur&, QString& mensagem)>;
extern TExcluiLalur ExcluiLalurEncerramento;

// Asks the tax book (with the question of the kind of closing); true when the month may be
// cancelled.
bool LiberaLalur(const QString& empresa, const QString& ano, int mes, bool anual, QWidget* dono,
                 QString& mensagem);

// Test hook: called with the step (1 balances, 2 movement, 3 entries, 4 totals) before it,
// and with minus the step before its undo; a test throws from it. Null in the program.
extern std::function<void(int passo)> CancelamentoAntesDoPasso;

// Deletes the closing of the month (anual: the annual closing of December). etapa receives
// the text of each step. Raises ECancelaEncerramento when the files are held elsewhere or a
// step fails, after taking back what was deleted; the message says what is left.
void CancelaEncerramento(const QString& empresa, const QString& ano, int mes, bool anual,
                         const std::function<void(const QString& etapa)>& etapa = {});
