// The asset movement report ("M O V I M E N T A Ç Ã O    D O S    B E N S"): per asset its
// register data and its balance rows of a period (depreciations, write-offs or both), and
// the assets acquired in the period even without rows. TfrmBensMov is its options dialog
// (main menu "Movimentação de Bens"), TrelBensMovRel the layout.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "assets/rel_comum.h"
#include "assets/rel_escopo.h"

class QCheckBox;
class TDateEdit;
class TReport;
class TZrTable;

struct TOpcoesMovimentoBens : TEscopoRelAtivo {
  QDate inicio, fim;
  bool aquisicoes = true, depreciacoes = true, baixas = true;
};

class TrelBensMovRel {
 public:
  TrelBensMovRel();
  ~TrelBensMovRel();
  TrelBensMovRel(const TrelBensMovRel&) = delete;
  TrelBensMovRel& operator=(const TrelBensMovRel&) = delete;

  TReport& Relatorio();
  TZrTable& tabBens();    // CGAC on its first tag: the report's records
  TZrTable& tabSaldos();  // CGAS: the rows of the current asset

  // Opens the tables and restricts the register to the interval; false when a table does
  // not open.
  bool Abre(const TOpcoesMovimentoBens& opcoes);
  QString MascaraConta;  // edit mask of CONTA
  void DefineCabecalho(const QString& empresa, const QString& documentos, const QString& ano);

  // Restricts tabSaldos to the rows of the asset tabBens stands on that the options ask for.
  void FiltraSaldosXbens();
  // Whether the run will print anything: some asset acquired in the period (when asked) or
  // with rows in it.
  bool TemMovimento();
  // Something was printed in the last run.
  bool Impresso() const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

class TfrmBensMov : public relativo::TfrmRelAtivoBase {
 public:
  explicit TfrmBensMov(QWidget* parent = nullptr);
  ~TfrmBensMov() override;

  QCheckBox* cbBensAquis;
  QCheckBox* cbDepreciacaoe;
  QCheckBox* cbBaixaBens;
  TDateEdit* edtDataInicio;
  TDateEdit* edtDataFinal;

  // False keeps the focus in the date.
  bool edtDataInicioExit();
  bool edtDataFinalExit();
  void bbtnOKClick();
  TOpcoesMovimentoBens Opcoes() const;

 private:
  bool ConfereData(TDateEdit* edit, bool foca = true);
  bool rodando_ = false;
};
