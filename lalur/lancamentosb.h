// The part B postings of a company year (LALB) and their running balance: the browse window
// (one part B account at a time over its postings), the edit dialog, the listing dialog.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "lalur/encerramentos_registro.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TDBDateEdit;
class TDBEdit;
class TDataSource;
class TZrTable;

// Rewrites SALDO of the account's postings from (data, sequencia) on, in key order, from the
// balance of the posting before: SALDO = previous + s x debit - s x credit, s = +1 for type
// "D", else -1, in whole cents. Failures are told with a warning; false then.
bool AtualizaSaldoLalurB(const QString& empresa, const QString& ano, const QString& codigo,
                         const QDate& data, const QString& sequencia, const QString& tipo);
// SALDO of the account's last posting up to (data, sequencia); 0 when none.
double PegaSaldoLALB(const QString& empresa, const QString& ano, const QString& codigo,
                     const QDate& data, const QString& sequencia);

// The listing's bounds: a posting is inside when (DATA, SEQUENCIA) lies between
// (dataIni, seqIni) and (dataFim, seqFim) in key order, so the sequences bound only the ends.
bool LancamentoNoIntervaloLalurB(const QDate& data, const QString& seq, const QDate& dataIni,
                                 const QString& seqIni, const QDate& dataFim,
                                 const QString& seqFim);

class TfrmLalurParteBLancCon : public TfrmPadraoManut {
  Q_OBJECT
 public:
  explicit TfrmLalurParteBLancCon(QWidget* parent = nullptr);
  ~TfrmLalurParteBLancCon() override;

  QString empresa, ano, nomeEmpresa;
  TZrTable* tabMaster;  // LALI, owned by the window
  TDataSource* dsMaster;
  QLabel* lblConta;
  TMaskEdit* edtItem;
  QLabel* pnlSemMov;
  QRadioButton* rdbTodos;
  QRadioButton* rdbEncerramento;
  QComboBox* cmbDescEnc;
  TEncerramentosLalur enc;

  void SelecionaEncerramento(int k);
  void VaiParaConta(const QString& codigo);
  void MasterMudou();
  void mnuIncluirClick() override;
  void mnuAlterarClick() override;

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  bool PodeExcluir() override;
  void ExcluiRegistro() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;

 private:
  bool Automatico(const QString& verbo);
  QDate dataExcluir_;
};

class TfrmLalurParteBLancCad : public TfrmPadraoCad {
 public:
  explicit TfrmLalurParteBLancCad(TfrmLalurParteBLancCon* browse);

  TDBDateEdit* dbedtData;
  TDBEdit* dbedtSeq;
  QRadioButton* rdbDebito;
  QRadioButton* rdbCredito;
  TDBEdit* dbedtVlrDebito;
  TDBEdit* dbedtVlrCredito;
  QCheckBox* dbchkAjuste;
  QGroupBox* gpbCorrecao;
  QComboBox* dbcmbMesCorrecao;
  TDBEdit* dbedtBaseCorrec;
  TDBEdit* dbedtCoeficiente;

  void TipoMudou();
  void AjusteMudou();

 protected:
  bool VerificaRegistro() override;
  bool GravaRegistro(TDataSet& dados) override;
  void showEvent(QShowEvent* event) override;

 private:
  TfrmLalurParteBLancCon* browse_;  // borrowed: the modal dialog lives inside its command
  QDate dataAntiga_;
};
