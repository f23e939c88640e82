// TfrmReindexa: the reorganisation dialog (rebuilds the indexes of one level, or of all, for
// the chosen company, years and months; maintenance/reindexa.h does the work) and
// TfrmArqsCont, the list of the data files by level with its printed report.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <memory>

#include "maintenance/reindexa.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TKitCheckListBox;
class TReport;

class TfrmReindexa : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmReindexa(QWidget* parent = nullptr);
  ~TfrmReindexa() override;

  QButtonGroup* rdgTipo;  // ids 0 "&Geral" to 4 "&Todos"
  QRadioButton *rdgEmpAti, *rdgSelectEmp;
  QComboBox* cboEmpresa;
  TKitCheckListBox *clbAno, *clbMes;
  QLabel *lblAno, *lblMes, *lblNomArq;
  QProgressBar* ProgressBar;
  QPushButton *bbtnOk, *bbtnCancela;

  void rdgTipoClick();
  void rdgEmpAtiClick();
  void rdgSelectEmpClick();
  void cboEmpresaChange();
  void clbAnoClickCheck();
  void bbtnOkClick();
  void bbtnCancelaClick();
  // Rebuilds the tables of one type for the chosen company, checked years and months.
  void ReorganizaArquivos(int tipo);

  const TResultadoReorganizacao& Resultado() const { return resultado_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  int Tipo() const;
  QString CodigoEmpresa() const;
  void MarcaTodos(TKitCheckListBox* lista);
  void MostraResultado();

  TResultadoReorganizacao resultado_;
  bool executando_ = false, cancelado_ = false;
  int indiceAnterior_ = -1;
};

// The rows of the data file list: group, table code, description or folder.
QList<QStringList> LinhasArquivosContabilidade(const aStru& estruturas);

class TfrmArqsCont : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmArqsCont(QWidget* parent = nullptr);
  QTreeWidget* lvArqs;
  QPushButton *btnRelatorio, *btnCancelar;
  void ImpRel();
  // The printed list (rows of LinhasArquivosContabilidade), for ImpRel and tests.
  std::unique_ptr<TReport> CriaRelatorio();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QList<QStringList> linhas_;
  int linha_ = 0;
};
