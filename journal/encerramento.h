// Period and year-end closing: the balance of every analytic revenue, cost/expense and result
// account of the period goes into the company's result account, and the net result into the
// accumulated-profit or -loss account. The entries form one reserved document of the closing
// month: 99998 for a monthly closing (balance rows of kind "2"), 99999 for the annual one of
// December (kind "3").
//
// The generation, in one batch scope, with everything it writes registered for undoing:
//
//   for each account with a balance (in code order), then the final entry:
//     1  entry      CGLAmm row, under the next free number (a taken number moves it on, and
//                   nothing of the entry has been applied yet, so nothing is applied twice)
//     2  balances   CGSC rows of both accounts and every superior (month, closing kind)
//     3  totals     the document's CGLSmm row
//     4  movement   the entry's two CGMMmm rows
//
// Each amount is the account's balance rounded to cents; the final entry is the net of those
// rounded amounts, so the result account ends at exactly zero. Any failure, or the user's
// cancellation, stops the generation and takes back every step done (the month as before);
// when taking back fails too, the month is marked for reprocessing and the message says so.
//
// The month's entry, totals and movement files are held exclusively from the start of the
// generation until the object is destroyed.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// A closing that could not start or did not end; what() is the Portuguese message.
class EEncerramento : public std::runtime_error {
 public:
  explicit EEncerramento(const QString& mensagem, bool mesMarcado = false);
  QString Mensagem() const;
  bool MesMarcado() const { return mesMarcado_; }

 private:
  bool mesMarcado_;
};

struct TParametrosEncerramento {
  QString Empresa, Ano;
  QDate Data;                 // the closing date; its month is the closing month
  bool Consolidado = false;   // the annual closing (December only)
  QString LucroAcumulado;     // CT_LUC_ACU, digits
  QString PrejuizoAcumulado;  // CT_PRE_ACU
  QString Resultado;          // CT_RES_PER

  QString Documento() const;  // "99999" or "99998"
  QString Tipo() const;       // "3" or "2"
  int ModoSaldo() const;      // 0 or 1
  int Mes() const { return Data.month(); }
};

// The key accounts saved in CGCF (empty when it has no row).
TParametrosEncerramento ContasChaveGravadas(const QString& empresa, const QString& ano);

// The checks of the first page, in order. Empty when they pass; otherwise the message, and in
// campo the field concerned (0 profit, 1 loss, 2 result account, 3 date).
struct TVerificacaoEncerramento {
  QString Mensagem;
  QString Titulo = QStringLiteral("Atenção!");
  int Campo = -1;
  bool Ok() const { return Mensagem.isEmpty(); }
};
// The company name goes into the year message.
TVerificacaoEncerramento VerificaEncerramento(const TParametrosEncerramento& p,
                                              const QString& nomeEmpresa);
// Writes the three key accounts into CGCF.
void GravaContasChave(const TParametrosEncerramento& p);

// Whether the month holds a closing of the kind: balance rows of the closing kind in CGSC, or
// the closing document's totals row (a cancellation that stopped half way leaves it last).
bool MesEncerrado(const QString& empresa, const QString& ano, int mes, bool anual);

// One closing entry as shown on the generation page.
struct TLancamentoEncerramento {
  QString LANC, DEB, CRED;
  qint64 Centavos = 0;
};

// Test hook: called with the step (1 to 4 above) and the entry number before each step, and
// with minus the step before its undo; a test throws from it. Null in the program.
extern std::function<void(int passo, const QString& lanc)> EncerramentoAntesDoPasso;

class TEncerramento {
 public:
  explicit TEncerramento(const TParametrosEncerramento& p);
  ~TEncerramento();
  TEncerramento(const TEncerramento&) = delete;
  TEncerramento& operator=(const TEncerramento&) = delete;

  // The checks before anything is written (group totals, the result account's balance);
  // empty when the generation may start, else the message (caption "Atenção !").
  QString VerificaGeracao();
  // Opens the month's files exclusively; EEncerramento naming the table another window or
  // station holds.
  void AbreExclusivo();

  // Called after each account: done so far, the total, the entry written (null when the
  // account had nothing to close). Answers false to cancel.
  using TProgresso = std::function<bool(int feitas, int total, const TLancamentoEncerramento*)>;
  // Generates and posts the entries (AbreExclusivo first when not done). Raises
  // EEncerramento when anything fails or the user cancels, with everything taken back.
  void Gera(const TProgresso& progresso = {});

  // Takes back a generation that ended (the wizard cancelled after it): the month's files are
  // let go and the closing is cancelled as "Cancelar Encerramento" does, whole or undone.
  // Raises ECancelaEncerramento (journal/cancelaenc.h) when it could not be, the closing whole.
  void Desfaz();

  const std::vector<TLancamentoEncerramento>& Lancamentos() const { return lancamentos_; }
  QString HistoricoCodigo() const;
  QString HistoricoTexto() const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
  std::vector<TLancamentoEncerramento> lancamentos_;
};
