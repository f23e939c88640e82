// TfrmIntegracaoCon: the dialog of the text import ("Importação", menu "Integrações"). It
// gathers company, year, month, layout, file and first entry number, reads and checks the
// whole file (govfiles/importa_lancamentos.h), lists the bad lines in the listing window and
// writes nothing while any is bad; otherwise it writes and posts the document and shows the
// conclusion page.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TfrmIntegracaoLog;
struct TLeituraImportacao;

class TfrmIntegracaoCon : public QDialog {
 public:
  explicit TfrmIntegracaoCon(QWidget* parent = nullptr);
  ~TfrmIntegracaoCon() override;

  QRadioButton* rdbEmpAti;
  QRadioButton* rdbSelectEmp;
  QComboBox* cmbEmp;
  QComboBox* cbxAno;
  QComboBox* cbxMes;
  QComboBox* cmbConf;
  QLineEdit* cmbArq;
  QToolButton* btnArq;
  QLineEdit* medtLanc;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;
  QStackedWidget* pgcInc;
  QLabel* lblDescricao;
  QLabel* lblTer;
  QLabel* lblDescErro;
  QLabel* lblDescSucesso;
  QLabel* lblProgresso;
  QProgressBar* pgbEnc;
  QPointer<TfrmIntegracaoLog> frmLog;  // the listing of the last run

  void rdbEmpAtiClick();
  void cmbEmpChange();
  void cbxAnoChange();
  void cmbArqButtonClick();
  void medtLancExit();
  void bbtnOKClick();
  void bbtnCancelaClick();

  QString Empresa() const;
  int Mes() const;

 private:
  QWidget* MontaPaginaEscolhas();
  QWidget* MontaPaginaProgresso();
  QWidget* MontaPaginaConclusao();
  bool ConfereEscolhas();
  void Executa();
  void MostraConclusao(bool sucesso, const QString& texto);
  void MostraLog(const TLeituraImportacao& leitura);

  QString lancMinimo_;
  bool cancelado_ = false;
};
