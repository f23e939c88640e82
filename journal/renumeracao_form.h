// TfrmRenumeracao: one dialog for two commands. Processing ("Processar lançamentos: ...")
// rebuilds the derived tables of a range of months (journal/reprocessa.h) and shows which
// months carry the reprocessing mark; renumbering ("Renumerar lançamentos: ...") gives one
// month's entries new numbers (journal/renumera.h). The caption chooses the mode, as the menu
// command sets it. While a run goes on the dialog cannot be closed; "&Cancela" asks it to stop.
#pragma once

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

class TfrmRenumeracao : public QDialog {
 public:
  enum TModo { Processamento, Renumeracao };
  // The active company (EmpresaAtual, NomeEmpresaAtual, AnoAtual).
  explicit TfrmRenumeracao(TModo modo, QWidget* parent = nullptr);
  TfrmRenumeracao(TModo modo, const QString& empresa, const QString& nomeEmpresa,
                  const QString& ano, QWidget* parent = nullptr);

  QComboBox* cbxAno;
  QWidget* pnlMesProc;  // processing: the month range
  QSpinBox* BMmesIni;
  QSpinBox* BMmesFim;
  QLabel* lblReprocessar;  // processing: the months marked for reprocessing
  QComboBox* cbxMes;       // renumbering
  QGroupBox* gpbOrdem;     // renumbering
  QComboBox* cbxClassi;
  QLineEdit* medtNLanc;
  QWidget* pnlGuage;
  QWidget* pnlProc;
  QLabel* lblDesc;
  QProgressBar* Guage;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  void bbtnOkClick();
  void bbtnCancelaClick();
  bool Processando() const { return processando_; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  void MontaTela(TModo modo);
  QWidget* MontaMeses();
  QWidget* MontaRenumeracao();
  void MostraMarcados();
  void Habilita(bool sim);
  bool PedeCancelar();
  void Processa();
  void Renumera();

  QString empresa_, nomeEmpresa_;
  // The field a refused run hands the focus to once the fields are enabled again (focusing it
  // while the run has them disabled would leave the focus nowhere).
  QWidget* focoAposRecusa_ = nullptr;
  bool processando_ = false;
  bool pedidoCancelar_ = false;
};
