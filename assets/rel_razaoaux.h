// The auxiliary ledger in index units ("***      R A Z Ã O   E M   U F I R     ***"): for each
// account with depreciation movement between two balance dates, each asset's depreciation
// balance at the last balance, its depreciations and write-offs of the period in index units
// and money, and its balance at the current balance; the synthetic form prints one block of
// account totals instead. TfrmBensRazao is its options dialog (main menu "Razão Auxiliar em
// UFIR"), TrelBensRazaoRel the layout. Money is index units times the asset's VRIND, except
// the closing line and the write-off part of a write-off, which show the stored money.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <map>
#include <memory>

#include "assets/rel_comum.h"
#include "assets/rel_escopo.h"

class QComboBox;
class TDateEdit;
class TReport;
class TZrTable;

enum class TTipoRazaoAux { Analitico = 0, AnaliticoComSalto = 1, Sintetico = 2 };

struct TOpcoesRazaoAux : TEscopoRelAtivo {
  QDate ultimoBalanco, balancoAtual;  // the period runs from the day after the first
  TTipoRazaoAux tipo = TTipoRazaoAux::Analitico;
};

// The account totals of the last run (each in ten-thousandths): money accumulators and the
// index-unit sums.
struct TTotaisRazaoAux {
  qint64 anterior = 0, atual = 0, depreciacao = 0, baixa = 0, depreciacaoBaixa = 0;
  qint64 acrescimos = 0, diminuicoes = 0;
  bool operator==(const TTotaisRazaoAux&) const = default;
};

class TrelBensRazaoRel {
 public:
  TrelBensRazaoRel();
  ~TrelBensRazaoRel();
  TrelBensRazaoRel(const TrelBensRazaoRel&) = delete;
  TrelBensRazaoRel& operator=(const TrelBensRazaoRel&) = delete;

  TReport& Relatorio();
  // Opens the tables and lists the accounts to report: those with an asset in the interval
  // that has a row with a depreciation figure in the period. False when a table does not
  // open.
  bool Abre(const TOpcoesRazaoAux& opcoes);
  QStringList Contas() const;  // the accounts listed by Abre
  QString MascaraConta;        // edit mask of the accounts
  void DefineCabecalho(const QString& empresa, const QString& documentos, const QString& ano);

  // Account -> its totals, of the last run.
  const std::map<QString, TTotaisRazaoAux>& TotaisContas() const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

class TfrmBensRazao : public relativo::TfrmRelAtivoBase {
 public:
  explicit TfrmBensRazao(QWidget* parent = nullptr);
  ~TfrmBensRazao() override;

  TDateEdit* dtedtDtUltBal;
  TDateEdit* dtedtDtBalAtu;
  QComboBox* cmbBoxTpRel;

  void dtedtDtUltBalExit();
  void dtedtDtBalAtuExit();
  void bbtnOKClick();
  TOpcoesRazaoAux Opcoes() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool rodando_ = false;
};
