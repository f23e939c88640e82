// The parts the MANAD and SINCO dialogs share: company and year choice, period and closing
// type on page 1, step pictures, progress and the closing label on page 2, and the key
// handling that moves the focus on Enter (the main window's hook is off while they live).
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "govfiles/manad_sinco_interno.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QVBoxLayout;
class TComboEdit;

class TfrmGovManadSinco : public QDialog {
  Q_OBJECT
 public:
  QRadioButton *rdEmpAt, *rdSelEmp;
  QComboBox *cmbEmp, *CmbAnoEmp, *cmbMesInicial, *cmbMesFinal;
  QRadioButton *rbEncerramentoMensal, *rbEncerramentoAnual;
  QPushButton *btnGerar, *btnFechar;
  QStackedWidget* pgcPaginas;
  QProgressBar* ProgressBar;
  QLabel *lblFinal, *imgFinal;

  void FormShow();
  void rdEmpAtClick();
  virtual void cmbEmpChange();
  void CmbAnoEmpChange();
  void EnableComponents();
  void DisableComponents();
  manadsinco::TEncerramento Encerramento() const;
  QString Empresa() const;
  // The step's picture: working, done or failed.
  void MarcaPasso(int passo, int estado);
  void Conclui(bool ok);

 protected:
  TfrmGovManadSinco(QWidget* parent, const QString& rotuloSelecionar, const QStringList& passos);
  // Page 1: the shared fields, then what the dialog adds below them.
  QVBoxLayout* pagina1 = nullptr;
  // saida runs on leaving the code: false keeps the focus there, and the click or key that was
  // leaving it does nothing (one box for it).
  TComboEdit* CriaCodigo(const char* nome, std::function<bool()> saida = {});
  // A GESR code (F2 looks it up) with the person's name beside it, as a row of f.
  void CriaPessoa(QFormLayout* f, const QString& rotulo, TComboEdit*& codigo, QLabel*& nome,
                  const char* nomeCodigo, const char* nomeRotulo,
                  std::function<bool()> saida = {});
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  virtual void AposMostrar() {}

 private:
  std::vector<QLabel*> imgPassos_;
  bool mostrado_ = false;
};
