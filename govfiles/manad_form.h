// TfrmArqDigINSS: the MANAD dialog. Page 1 takes the company, year, period, closing type,
// payroll file, accountant, responsible, purpose and centralisation; "Gerar" checks them,
// asks for the file name and runs TGeradorManad once, showing its steps on page 2.
#pragma once

#include "govfiles/manad.h"
#include "govfiles/manad_sinco_form.h"

class QCheckBox;
class TFilenameEdit;

class TfrmArqDigINSS : public TfrmGovManadSinco {
  Q_OBJECT
 public:
  explicit TfrmArqDigINSS(QWidget* parent = nullptr);
  ~TfrmArqDigINSS() override;

  TFilenameEdit* FilenameEdit;
  QCheckBox* chkConverter;
  TComboEdit *cmbEdtCont, *cmbEdtResp;
  QLabel *lblNomeCont, *lblNomeResp;
  QComboBox *cbFinalidade, *cbCentralizador;

  TOpcoesManad Opcoes() const;
  void cmbEmpChange() override;
  void cmbEdtContExit();
  void cmbEdtRespExit();
  void FilenameEditChange();
  void btnGerarClick();
  // Save dialog; false when cancelled.
  bool AbreArquivo(const QString& empresa, const QString& ano, QString& arquivo);

 protected:
  void AposMostrar() override;

 private:
  void CarregaContador();
  // The code of a person field, when given, is in the register (and, for the accountant,
  // marked as one); otherwise the user is told which code (once per code typed, unless
  // sempreDiz) and the focus stays in it with the code selected.
  bool ConferePessoa(TComboEdit* campo, QLabel* rotulo, bool contador, bool sempreDiz = false);
};
