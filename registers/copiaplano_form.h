// TfrmCopiaPlanoCon ("Cópias entre empresas"): the dialog of the chart copy between companies.
#pragma once

#include <QDialog>

#include "registers/copiaplano.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TMaskEdit;

class TfrmCopiaPlanoCon : public QDialog {
 public:
  explicit TfrmCopiaPlanoCon(QWidget* parent = nullptr);

  QComboBox* cboEmpOrigem;
  QComboBox* cboAnoOrigem;
  QComboBox* cboEmpDestino;
  QComboBox* cboAnoDestino;
  TMaskEdit* medtContaIni;
  TMaskEdit* medtContaFim;
  QCheckBox* chkExcluir;
  QCheckBox* chkSobrepor;
  QCheckBox* chkGrupos;
  QCheckBox* chkChaves;
  QCheckBox* chkHistoricos;
  QCheckBox* chkLivroCaixa;
  QCheckBox* chkCentros;
  QCheckBox* chkDRE2;
  QCheckBox* chkDLPA;
  QCheckBox* chkMovimento;
  QComboBox* cboMesIni;
  QComboBox* cboMesFim;
  QCheckBox* chkSaldos;
  QLabel* lblDescricao;
  QLabel* lblProgresso;
  QPushButton* bbtnOk;

  void cboEmpOrigemChange();
  void cboAnoOrigemChange();
  void cboEmpDestinoChange();
  // The options as chosen.
  TOpcoesCopiaPlano Opcoes() const;
  // Checks, asks, copies and says how it went.
  void bbtnOkClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HabilitaOpcoes(bool sim);
  QWidget* CriaOpcoes();
  QString mascara_;
};
