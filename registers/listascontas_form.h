// The cash-book and DLPA list windows (TfrmPlanoCELvrCx, TfrmPlanoCEDLPA) opened from the
// chart browse, and the profit/loss dialog TfrmPlanoCEDLPADlg.
#pragma once

#include <QDialog>
#include <memory>

#include "registers/plano.h"

class QRadioButton;
class QTableWidget;
class QLabel;
class QPushButton;
class TMaskEdit;
class TZrTable;

class TfrmPlanoCEDLPADlg : public QDialog {
 public:
  explicit TfrmPlanoCEDLPADlg(bool varias, QWidget* parent = nullptr);
  QLabel* lblTexto;
  QRadioButton* rbtnLucro;
  QRadioButton* rbtnPrejuizo;
  QPushButton* bbtnOk;
  // "L", "P", or empty while nothing is chosen.
  QString Escolha() const;
  void bbtnOkClick();
};

class TfrmPlanoCEListaContas : public QDialog {
 public:
  // plano: the chart browse's table (borrowed; the window lives no longer than the browse).
  TfrmPlanoCEListaContas(const TContextoPlano& c, TZrTable* plano, bool dlpa,
                         QWidget* parent = nullptr);
  ~TfrmPlanoCEListaContas() override;

  TMaskEdit* medtConta;  // "Adicionar Conta"
  QPushButton* bbtnOk;
  QPushButton* bbtnCancelar;
  QTableWidget* dbgrdLista;
  std::unique_ptr<TZrTable> tabLista;

  // "&OK": adds the typed account (or the analytic run below a synthetic one).
  void bbtnOkClick();
  // "&Excluir": the current row after the question.
  void mnuExcluirClick();
  void Carrega();

 protected:
  // The profit/loss choice for DLPA rows; empty: nothing is added. Tests replace it.
  virtual QString PerguntaLucroPrejuizo(bool varias);

 private:
  TContextoPlano contexto_;
  TZrTable* plano_;
  bool dlpa_;
};

class TfrmPlanoCELvrCx : public TfrmPlanoCEListaContas {
 public:
  TfrmPlanoCELvrCx(const TContextoPlano& c, TZrTable* plano, QWidget* parent = nullptr)
      : TfrmPlanoCEListaContas(c, plano, false, parent) {}
};

class TfrmPlanoCEDLPA : public TfrmPlanoCEListaContas {
 public:
  TfrmPlanoCEDLPA(const TContextoPlano& c, TZrTable* plano, QWidget* parent = nullptr)
      : TfrmPlanoCEListaContas(c, plano, true, parent) {}
};
