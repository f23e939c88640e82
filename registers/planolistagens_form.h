// The options dialog of the auxiliary chart listing, TfrmPlanoCERelAux. The general listing's
// options are the list options dialog of the reporting (AbreListaPlanoContas).
#pragma once

#include <QDialog>

#include "registers/plano.h"

class QComboBox;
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
