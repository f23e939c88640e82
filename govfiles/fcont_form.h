// TfrmArqDigFCONT: the FCONT dialog. Page 1 takes the company, year, period, closing type
// and options; "Gerar" checks them (VerificaFcont), asks for the file name and runs GeraFcont
// once, showing its three steps on page 2.
#pragma once

#include <QDialog>

#include "govfiles/fcont.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class TfrmArqDigFCONT : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmArqDigFCONT(QWidget* parent = nullptr);
  ~TfrmArqDigFCONT() override;

  // The choices of page 1 as the generation takes them.
  TParametrosFcont Parametros() const;

  QRadioButton *rdEmpAt, *rdSelEmp;
  QComboBox *cmbEmp, *cmbMesInicialFCONT, *cmbMesFinalFCONT, *CmbAno;
  QRadioButton *rbEncerramentoMensal, *rbEncerramentoAnual;
  QGroupBox* rgpTipoEscrituracao;
  QRadioButton *rbOriginal, *rbRetificadora;
  QLabel* Label13;
  QLineEdit* edtNumeroRecibo;
  QGroupBox *rgpRefencial, *rgpRTT;
  QRadioButton *rbRefSim, *rbRefNao, *rbRttSim, *rbRttNao;
  QComboBox* cbIndSituacaoEspecialFCONT;
  QPushButton *btnGerarFCONT, *btnFechar;
  QStackedWidget* pgcPaginas;
  QLabel* lblEtapa[3];
  QLabel* imgEtapa[3];
  QLabel* lblRegistrosFCont;
  QProgressBar* ProgressBarFCont;
  QLabel *lbFinalInfoFCONT, *imgFinal;

  void FormShow();
  void rdEmpAtClick();
  void cmbEmpChange();
  void CmbAnoChange();
  void EnableComponents();
  void DisableComponents();
  void rgpTipoEscrituracaoClick();
  void btnGerarFCONTClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QWidget* MontaPagina1();
  QWidget* MontaPagina2();
  void PreencheAnos(const QString& empresa);
  void MarcaEtapa(int etapa, const QString& estado);
  bool AbreArquivoTMP(const QString& empresa, const QString& ano, QString& arquivo);

  bool mostrado_ = false;
};
