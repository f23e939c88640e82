// The users windows: the browse TfrmUsuariosCon ("Usuários do sistema"), the edit dialog
// TfrmUsuariosCad and the password dialog TfrmUsuariosCadPwd. The rules they apply live in
// janelas/usuarios.h.
#pragma once

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QComboBox;
class QLineEdit;
class QToolButton;

class TfrmUsuariosCon : public TfrmPadraoManut {
  // AbreJanela finds an open browse by its class name
  Q_OBJECT

 public:
  explicit TfrmUsuariosCon(QWidget* parent = nullptr);
  ~TfrmUsuariosCon() override;

  QAction* mnuDesabilitarSenhas;
  void mnuDesabilitarSenhasClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  void ExcluiRegistro() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;

 private:
  std::unique_ptr<TZrTable> ctpf_;  // the profiles' names
};

class TfrmUsuariosCad : public TfrmPadraoCad {
 public:
  explicit TfrmUsuariosCad(QWidget* parent = nullptr);

  TDBEdit* dbedtUsuario;
  QLineEdit* edtSenha;  // never shows the password
  QToolButton* btnSenha;
  QLabel* pnlSenha;  // "VAZIO" or "OK"
  TDBEdit* dbedtPerfil;
  QLabel* lblDescPerfil;
  QComboBox* cboAuditoria;  // "1 - Sim" ("0"), "2 - Não" ("1")

  // The plain password while the dialog is open.
  QString Senha() const { return senha_; }
  void DefineSenha(const QString& senha);
  void btnSenhaClick();
  // Leaving the code: the base's check (which may turn the new row into the existing user),
  // the code zero-filled, "000" refused; on an existing user the password panel, the audit
  // choice and the login to replace in the registry copy come from its row.
  bool dbedtCodigoExit() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  bool VerificaRegistro() override;
  bool GravaRegistro(TDataSet& dados) override;

 private:
  void MostraPerfil();
  // The password, the audit choice and the previous login from the row being edited; the
  // empty password and "2 - Não" for a new one.
  void CarregaDoRegistro();
  void PintaPainel(bool focado);

  QString senha_;
  QString loginAnterior_;  // the login the row had when the dialog opened
};

class TfrmUsuariosCadPwd : public QDialog {
 public:
  explicit TfrmUsuariosCadPwd(const QString& senha, QWidget* parent = nullptr);

  QLineEdit* edtSenha;
  QLineEdit* edtConfirma;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  void bbtnOkClick();
  QString Senha() const;  // the confirmation as typed
};
