// The manual part A adjustments of a company year (LALA): the browse window with its closing
// panel and the edit dialog, both guarded by the issued-book gate.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "lalur/encerramentos_registro.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QWidget;
class TDBDateEdit;
class TDBEdit;
template <class Base>
class TEditComSaida;
using TDBEditSaida = TEditComSaida<TDBEdit>;

class TfrmLalurParteACon : public TfrmPadraoManut {
  Q_OBJECT
 public:
  explicit TfrmLalurParteACon(QWidget* parent = nullptr);
  ~TfrmLalurParteACon() override;

  QString empresa, ano, nomeEmpresa;
  TZrTable* tabLAPL;     // owned by the window
  TZrTable* tabLALACon;  // a second handle on LALA for the code check
  QWidget* PanelEncerramentos;
  QRadioButton* rdbTodos;
  QRadioButton* rdbEncerramento;
  QComboBox* cmbDescEnc;
  QComboBox* cmbEncerramentos;  // hidden: the closings as dd/mm/yyyy
  TEncerramentosLalur enc;
  int colunaOrdem = 0;

  void SelecionaEncerramento(int k);
  void OrdenaPorColuna(int coluna);
  void mnuIncluirClick() override;
  void mnuAlterarClick() override;

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  void ExcluiRegistro() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
  void showEvent(QShowEvent* event) override;
};

class TfrmLalurParteACad : public TfrmPadraoCad {
 public:
  explicit TfrmLalurParteACad(TfrmLalurParteACon* browse);

  TDBEditSaida* dbedtConta;
  TDBEdit* dbtxtConta;
  TDBDateEdit* dbedtData;
  TDBEdit* dbedtValor;
  TDBEdit* DBMemoHistorico;

  // The typed code: zero-filled into the record and checked against the stored postings. An
  // existing one offers to edit it. False: the focus stays on the code.
  bool ConfereCodigo();
  bool dbedtCodigoExit() override;
  bool dbedtContaExit();

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;

 private:
  TfrmLalurParteACon* browse_;  // borrowed: the modal dialog lives inside its command
  QDate dataAntiga_;
};
