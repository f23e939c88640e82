// The company's partners: the page "&Sócios" of the company dialog (the rows of the
// company's CGSO) and the association dialog TfrmEmpresaCadSoc. The lists and checks are
// registers/socios.h.
#pragma once

#include <QWidget>

#include "janelas/padraocad.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDataSource;
class TKitDBGrid;
class TZrTable;

class TPaginaSocios : public QWidget {
 public:
  explicit TPaginaSocios(QWidget* parent = nullptr);
  ~TPaginaSocios() override;

  QLabel* lblAviso;
  TKitDBGrid* dbgrdSocios;
  QPushButton* bbtnInserir;
  QPushButton* bbtnAlterar;
  QPushButton* bbtnExcluir;
  TZrTable* tabSocios;  // CGSO of the company being edited (owned)
  TDataSource* dsSocios;

  // Opens the partners of a company being edited; an empty code (a company being inserted)
  // closes them and shows why the page cannot be used yet. False when CGSO cannot be opened.
  bool Prepara(const QString& empresa);
  QString Empresa() const { return empresa_; }

  void bbtnInserirClick();
  void bbtnAlterarClick();
  void bbtnExcluirClick();

 private:
  void AbreDialogo();
  QString empresa_;
  bool mostraNomes_ = true;  // the code column shows the partner's name beside the code
};

class TfrmEmpresaCadSoc : public TfrmPadraoCad {
 public:
  // empresa: the company whose CGSO the record belongs to (for the duplicate check).
  TfrmEmpresaCadSoc(QWidget* parent, const QString& empresa);
  ~TfrmEmpresaCadSoc() override;

  QLabel* lblNomeSocio;
  QComboBox* cboQualificacao;
  QComboBox* cboTipoResp;
  QComboBox* cboQualResp;
  QComboBox* cboQualSped;
  QLineEdit* edtOutros;  // the free text of "999 - OUTROS"

  void CarregaDoRegistro();
  void cboTipoRespChange();
  void cboQualSpedChange();
  // Leaving the code while inserting; false keeps the focus there.
  bool CodigoSocioExit();

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;

 private:
  QString empresa_;
};
