// Standard histories: the general window (TfrmHistPdCon, data directory) and the company's
// (TfrmHistPdEmpCon, with the import of general histories), each with its edit dialog.
#pragma once

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TKitDBComboBox;

// empresa: the company whose own table is edited; empty for the general table.
class TfrmHistPdCad : public TfrmPadraoCad {
 public:
  explicit TfrmHistPdCad(const QString& empresa = QString(), QWidget* parent = nullptr);

  TKitDBComboBox* dbcboTpCompl;
  TKitDBComboEdit* dbedtHistDLPA;

  // Leaving the DLPA history: its digits zero-filled to three.
  void dbedtHistDLPAExit();

 protected:
  bool VerificaRegistro() override;
};

// The company form, with the company form's list texts.
class TfrmHPEmpCad : public TfrmHistPdCad {
 public:
  explicit TfrmHPEmpCad(const QString& empresa, QWidget* parent = nullptr);
};

class TfrmHistPdCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmHistPdCon(QWidget* parent = nullptr);

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmHistPdCad(QString(), this); }
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

class TfrmHistPdEmpCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmHistPdEmpCon(QWidget* parent = nullptr);

  QString Empresa;  // the company whose table is shown
  QString NomeEmpresa;
  QWidget* shtImportacao;
  QComboBox* cboInicial;
  QComboBox* cboFinal;
  QCheckBox* chkSobrepor;
  QPushButton* bbtnOkImp;
  QPushButton* bbtnCancelaImp;

  void PreencheImportacao();
  void bbtnOkImpClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmHPEmpCad(Empresa, this); }
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;

 private:
  QWidget* CriaPaginaImportacao();
};
