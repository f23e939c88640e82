// The question the entry form asks when a typed reduced code belongs to no account
// ("Atenção !"): register a new account with it, associate it with an account that has none,
// or go back to the code.
#pragma once

#include <QDialog>
#include <memory>

class QPushButton;

namespace platform::ui {
class KeyHookScope;
}

class TfrmLancamentosContabeisDlgCodRed : public QDialog {
 public:
  // The answers, as modal results.
  enum Resposta : int { Cadastrar = 1, Cancelar = 2, Associar = 6 };

  explicit TfrmLancamentosContabeisDlgCodRed(QWidget* dono = nullptr);
  ~TfrmLancamentosContabeisDlgCodRed() override;

  QPushButton* bbtnCadatrar;
  QPushButton* bbtnAssociar;
  QPushButton* bbtnCancelar;

  // Esc and the window's close button answer "&Cancelar".
  void reject() override;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  // The application's field navigation is off while the question is open.
  std::unique_ptr<platform::ui::KeyHookScope> semNavegacao_;
};

// Asks the question modally: 1 "Ca&dastrar", 6 "&Associar", 2 "&Cancelar".
int PerguntaCodigoReduzido(QWidget* dono);
