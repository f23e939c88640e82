// TfrmArqMagFer: the SINCO dialog in its two modes (AMF up to 2001, one month; AMI from
// 2002). "Gerar" checks the choices and runs the four files, the archive and the control
// report (ExecutaSinco), showing the steps on page 2.
#pragma once

#include "govfiles/manad_sinco_form.h"
#include "govfiles/sinco_arquivo.h"

class QCheckBox;

class TfrmArqMagFer : public TfrmGovManadSinco {
  Q_OBJECT
 public:
  explicit TfrmArqMagFer(TModoSinco modo, QWidget* parent = nullptr);
  ~TfrmArqMagFer() override;

  QComboBox* cmbMidia;
  TComboEdit *cmbEdtSoc, *cmbEdtResp;
  QLabel *lblNomeSoc, *lblNomeResp, *lblMesFinal;
  QCheckBox *chkRelAcomp, *chkEtiq, *chkDump;

  TModoSinco Modo() const { return modo_; }
  void cmbEmpChange() override;
  void cmbMesInicialExit();
  bool cmbEdtSocExit();
  bool cmbEdtRespExit();
  void chkRelAcompClick();
  void btnGerarClick();

  // The folder chosen for the archive, kept for the rest of the run.
  static QString PastaEscolhida;

 protected:
  void AposMostrar() override;

 private:
  QString FiltroSocios() const;
  TModoSinco modo_;
};
