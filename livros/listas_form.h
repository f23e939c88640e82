// TfrmCentroCustoCfg ("Configurar relatório"): the options of the cost-centre list (Tag 0,
// from the cost-centre browse) and of the chart-of-accounts list (Tag 1, from the chart
// browse and from the closing wizard), each OK previewing one listing (livros/
// listas_rel.h) with the dialog staying open.
#pragma once

#include <QDialog>
#include <QString>

#include "livros/listas_rel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDateEdit;
class TMaskEdit;

// The company, year and name whose chart is listed (set when the chart mode is shown).
extern QString EmpresaPlanoRel, AnoPlanoRel, NomeEmpresaPlanoRel;

class TfrmCentroCustoCfg : public QDialog {
 public:
  // tag 0: the cost centres of `centros`; tag 1: the chart of `plano` (or of the active
  // company when lblPlanoTag is 1).
  TfrmCentroCustoCfg(int tag, QWidget* parent = nullptr);
  ~TfrmCentroCustoCfg() override;

  int Tag = 0;
  int lblPlanoTag = 0;   // 1: opened by the closing wizard (the active company's chart)
  TEmpresaLista centros;  // the cost-centre browse's company, year, name and mask
  TEmpresaLista plano;    // the chart browse's

  // ---- cost-centre mode ----
  QGroupBox* pnlCC;
  TMaskEdit* edtIni;
  TMaskEdit* edtFim;
  QComboBox* cmbOrdem;
  QCheckBox* ckbMasterDetail;
  // ---- chart mode ----
  QGroupBox* pnlRel;
  QLabel* lblPlano;
  TDateEdit* edtDataRef;
  TMaskEdit* edtCIni;
  TMaskEdit* edtCFim;
  QCheckBox* ckbCentroCusto;
  QRadioButton* PLrdgInformada;
  QRadioButton* PLrdgSeq;
  TMaskEdit* edtNum;
  QCheckBox* ckbSalto;
  QCheckBox* ckbSPED;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;

  // The chart mode's account fields: the mask, and the first and last codes.
  void PreparaContas(const QString& mascara, const QString& primeira, const QString& ultima);

  void FormShow();
  void bbtnOKClick();
  void edtIniButtonClick(TMaskEdit* campo);
  void edtIniExit(TMaskEdit* campo);
  void edtCIniButtonClick(TMaskEdit* campo);
  void edtNumExit();
  void PLrdgInformadaClick();
  void PLrdgSeqClick();

  // The options as the fields give them (for the OK and the tests).
  TOpcoesListaCentros OpcoesCentros() const;
  TOpcoesListaPlano OpcoesPlano() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool OkCentros();
  bool OkPlano();
  bool mostrado_ = false;
};

// Openers: the cost-centre browse's report (its company and its first and last codes), the
// chart browse's (the chart's mask and codes) and the closing wizard's (the active company).
void MostraListaCentrosCusto(QWidget* dono, const TEmpresaLista& empresa, const QString& primeiro,
                             const QString& ultimo);
void MostraListaPlano(QWidget* dono, const TEmpresaLista& empresa, bool doEncerramento);

// Installs the lists and the journal's entries listing into their callers.
void RegistraComandosListas();
