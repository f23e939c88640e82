// TfrmSuporteWeb: the update notice, which asks for the customer's code and support password
// and fetches the offered installer (maintenance/atualizacao.h does the exchange and checks
// the file); TFrmTimeSet: the interval of the automatic update check ("Aviso de atualização").
#pragma once

#include <QDialog>
#include <atomic>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TMaskEdit;

class TfrmSuporteWeb : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSuporteWeb(QWidget* parent = nullptr);
  ~TfrmSuporteWeb() override;

  QLabel* lblVersao;  // "Versão disponível  (" + version + ")"
  QLabel* lblDesc;
  TMaskEdit* edtCodigo;
  TMaskEdit* edtSenha;
  QPushButton* bbtnDownload;  // "Baixar"
  QPushButton* bbtnCancel;
  QProgressBar* ProgressBar;  // 0 to 4000

  void FormShow();
  void bbtnDownloadClick();
  void bbtnCancelClick();
  void edtCodigoExit();
  void edtSenhaExit();

  // The installer kept by the last successful download (tests).
  QString ArquivoBaixado() const { return baixado_; }
  bool Ocupado() const { return ocupado_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void SaidaDeCampo();
  void Baixa();

  bool ocupado_ = false;
  bool fecharDepois_ = false;
  std::atomic<bool> cancelar_{false};
  QString baixado_;
};

class TFrmTimeSet : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmTimeSet(QWidget* parent = nullptr);
  ~TFrmTimeSet() override;

  QButtonGroup* RadioGroup;  // 0 "Ligado", 1 "Desligado"
  QRadioButton *rdbLigado, *rdbDesligado;
  QLabel* lblIntervalo;
  TMaskEdit* MaskEdit;  // two digits and "h"
  QPushButton *bbtnOk, *bbtnCancela;

  void FormCreate();
  void RadioGroupClick();
  void MaskEditChange();
  void bbtnOkClick();

  // The field's hours (0 to 24).
  int Horas() const;

 protected:
  void reject() override;

 private:
  void MostraHoras(int horas);
  bool timerLigado_ = false;  // the update timer ran when the dialog opened
};
