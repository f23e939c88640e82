// The options dialogs of the chart's listings: TfrmPlanoCERelAux (auxiliary chart) and
// TfrmPlanoCERelCfg (general listing: range, date, options, page number).
#pragma once

#include <QDialog>

#include "registers/plano.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QSpinBox;
class TMaskEdit;
class TZrTable;

class TfrmPlanoCERelAux : public QDialog {
 public:
  // plano: the chart browse's table (borrowed); the account asked for becomes its record.
  TfrmPlanoCERelAux(const TContextoPlano& c, TZrTable* plano, QWidget* parent = nullptr);
  TMaskEdit* medtConta;  // "Informe uma conta de penúltimo grau :"
  QComboBox* cboOrdem;   // "01 - CODIGO DA CONTA" / "02 - NOME DA CONTA"
  // Checks, prints through the report entry; false when refused (the dialog stays).
  bool bbtnOkClick();

 private:
  TContextoPlano contexto_;
  TZrTable* plano_;
};

class TfrmPlanoCERelCfg : public QDialog {
 public:
  TfrmPlanoCERelCfg(const TContextoPlano& c, TZrTable* plano, QWidget* parent = nullptr);
  TMaskEdit* medtContaIni;
  TMaskEdit* medtContaFim;
  QDateEdit* dtpData;
  QCheckBox* chkSomenteCentros;
  QCheckBox* chkSaltoGrupo;
  QCheckBox* chkSped;
  QSpinBox* spnPagina;
  bool bbtnOkClick();

 private:
  TContextoPlano contexto_;
  TZrTable* plano_;
};
