// The layout table of the income statement model 2 (CGDR, one table per company for all its
// years): browse, edit dialog, listing and the copy to another company.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QComboBox;
class QLabel;
class TKitDBComboBox;
class TMaskEdit;

// "1 - Grupo", "2 - Conta", "3 - Total" for a stored TIPO; empty for anything else.
QString TextoTipoDre2(const QString& tipo);

// ---- copy to another company --------------------------------------------------------------
// Whether the company has a CGDR table file.
bool ExisteConfiguracaoDre2(const QString& empresa);
// Replaces destino's CGDR rows by a copy of origem's, record by record through the table
// engine (the index is kept by the engine, never copied as a file). All or nothing: when a
// step fails the destination's former rows are put back and the error passes on. False when
// origem has no table (nothing is done).
bool CopiaConfiguracaoDre2(const QString& origem, const QString& destino);
// Test seam: called before each row is appended to the destination (its index from 0).
extern std::function<void(int)> CopiaDre2AntesDaLinha;

class TfrmDemResMod2Exp : public QDialog {
 public:
  // origem: the source company's code; linhaOrigem: what the source line shows.
  TfrmDemResMod2Exp(const QString& origem, const QString& linhaOrigem, QWidget* parent = nullptr);
  QLabel* lblOrigem;
  QComboBox* cmbDestino;  // "Empresa destino"
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;
  void bbtnOkClick();

 private:
  QString origem_;
};

// ---- edit dialog --------------------------------------------------------------------------
class TfrmDemResMod2Cad : public TfrmPadraoCad {
 public:
  // empresa, ano, mascara: the company and year of the browse, for the account look-up.
  TfrmDemResMod2Cad(const QString& empresa, const QString& ano, const QString& mascara,
                    QWidget* parent = nullptr);
  ~TfrmDemResMod2Cad() override;

  TKitDBComboBox* dbCmbTipo;  // TIPO
  TDBEdit* dbEdtItem;         // ITEM
  TMaskEdit* edtConta;        // the account of a type-2 line (not a field)
  QLabel* lblItem;
  QLabel* lblConta;

  void dbCmbTipoChange();
  bool dbedtGrupoExit();
  void dbEdtItemExit();
  void dbCmbTipoExit();
  void edtContaButtonClick();
  // The duplicate check of group+type+item; false when the user went back to the group.
  bool verifica();

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;

 private:
  void MostraConta(bool conta);
  QString empresa_, ano_, mascara_;
  QMetaObject::Connection saidaTipo_;  // the application's focus change; cut as the form goes
};

// ---- browse -------------------------------------------------------------------------------
class TfrmDemResultMod2 : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmDemResultMod2(QWidget* parent = nullptr);
  QAction* mnuExportar;
  void mnuExportarClick();
  void mnuRelatorioCadClick();

  QString Empresa() const { return empresa_; }

 protected:
  TfrmPadraoCad* CriaCadastro() override;

 private:
  QString empresa_, nomeEmpresa_, ano_, mascara_;
};

// The listing of a company's CGDR (TfrmDemResMod2RelCad), in group, type and item order.
std::unique_ptr<TReport> CriaListagemDre2(const QString& empresa, const QString& nome);
