// TfrmCentroCustoProcessa ("Processar Centros de Custo"): rebuilds the cost-centre split of a
// range of months from the account shares (journal/ccprocessa.h). A warning panel covers the
// dialog until its "&OK"; after a complete run "&OK" hides and "&Sair" becomes the default.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QWidget;

class TfrmCentroCustoProcessa : public QDialog {
 public:
  // The active company (EmpresaAtual, NomeEmpresaAtual, AnoAtual).
  explicit TfrmCentroCustoProcessa(QWidget* parent = nullptr);
  TfrmCentroCustoProcessa(const QString& empresa, const QString& nomeEmpresa, const QString& ano,
                          QWidget* parent = nullptr);

  QWidget* pnlAviso;
  QPushButton* bbtnOkAviso;
  QComboBox* cbxAno;
  QSpinBox* mesIni;
  QSpinBox* mesFim;
  QLabel* lblDesc;
  QProgressBar* Guage;
  QPushButton* bbtnOk;
  QPushButton* bbtnSair;

  void bbtnOkAvisoClick();
  void bbtnOkClick();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  QWidget* MontaAviso();
  QWidget* MontaMeses();
  bool Processa();

  QString empresa_;
  QWidget* trabalho_ = nullptr;  // the months and buttons under the notice
  bool processando_ = false;
};
