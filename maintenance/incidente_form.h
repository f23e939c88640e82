// TfrmSuporteLog: the incident notification dialog ("Nova notificação de OCORRÊNCIA!"),
// opened from the menu or by the exception handler, which fills the hidden labels with the
// error and the control that had the focus. maintenance/incidente.h builds and sends it.
#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMaskEdit;
class TZRMachine;
namespace platform::ui {
class KeyHookScope;
}

class TfrmSuporteLog : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSuporteLog(QWidget* parent = nullptr);
  ~TfrmSuporteLog() override;

  QPlainTextEdit* txtObservation;
  TMaskEdit* edtCodigo;
  TMaskEdit* edtSenha;
  QPushButton* bbtnDownload;  // "Enviar"
  QPushButton* bbtnCancel;
  QLabel* lblLogMessage;  // hidden; the error's message, else its own name
  QLabel* lblLogControl;  // hidden; the control's name, else its own name
  TZRMachine* ZRMachine;

  void FormShow();
  void bbtnDownloadClick();
  void bbtnCancelClick();
  // Builds the form, posts it and shows the outcome; true when the service accepted it.
  bool EnviaNotificacao();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  bool ocupado_ = false;
  std::unique_ptr<platform::ui::KeyHookScope> teclas_;
};

// Opens the dialog modally for an error (the exception handler's link).
void AbreSuporteLog(const QString& mensagem, const QString& controle);
