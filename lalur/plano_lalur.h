// The LALUR chart of a company year (LAPL): the browse window, the edit dialog and the rules
// a test can call without them.
#pragma once

#include <QString>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QLabel;
class TDBDateEdit;
class TDBEdit;
class TZrTable;

// The class label of a line by its first digit ("ADIÇÕES" for 2...); empty for 1 and 0, 6-9.
QString ClasseLinhaPlanoLalur(const QString& codigo);
// Why the line may not be deleted (fixed line, sub-lines, postings in part A or B); empty when
// it may. pasta: the company-year folder of LAPL.
QString ImpedimentoExclusaoPlanoLalur(const QString& pasta, const QString& codigo,
                                      const QString& nome);
// Whether a line of class 1 may be added: only one of the system's fixed lines (11000, 12000,
// 13000, 13100, 14000, 15000) that the chart lacks, so a chart without them can be completed.
// pasta: the company-year folder of LAPL.
bool LinhaFixaQueFaltaLalur(const QString& pasta, const QString& codigo);
// Appends the standard chart (the data folder's LAPL) to an empty company chart, all rows or
// none. Answers how many were copied.
int CopiaPlanoPadraoLalur(TZrTable& plano);

class TfrmLalurPlanoCon : public TfrmPadraoManut {
  Q_OBJECT
 public:
  explicit TfrmLalurPlanoCon(QWidget* parent = nullptr);
  ~TfrmLalurPlanoCon() override;

  QString empresa, ano, nomeEmpresa, mascara;
  TZrTable* tabCGPC;  // owned by the window
  QCheckBox* ckbOpc1;
  QCheckBox* ckbOpc2;

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FimListagem();
  bool listando_ = false;
};

class TfrmLalurPlanoCad : public TfrmPadraoCad {
 public:
  explicit TfrmLalurPlanoCad(TfrmLalurPlanoCon* browse);

  TDBDateEdit* dbedtDataInativa;
  TDBEdit* kitdbedtConta;
  QLabel* lblTipoConta;
  QCheckBox* ckbCSBCN;

  void CodigoMudou();
  // A new line's code must be whole before the user leaves it, whatever is clicked next.
  bool dbedtCodigoExit() override;

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;

 private:
  TfrmLalurPlanoCon* browse_;  // borrowed: the modal dialog lives inside its command
  bool fixa_ = false;
  bool mudando_ = false;
};
