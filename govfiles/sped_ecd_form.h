// TfrmArqDigSPED: the SPED ECD dialog ("Integrações" > "SPED"). Page 1 takes the company,
// period, year, book and options; "Gerar" validates, asks for the file and runs the driver
// (sped_ecd.h) while page 2 shows the four steps and the progress. "Gerar" runs once per
// opening of the dialog.
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QButtonGroup;

namespace sped {
struct TContextoSped;
enum class TEstadoEtapa;
}  // namespace sped

// The save dialog (title, proposed name); answers the chosen path or empty. Tests replace it.
extern std::function<QString(QWidget* dono, const QString& titulo, const QString& proposto)>
    EscolheArquivoSped;

class TfrmArqDigSPED : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmArqDigSPED(QWidget* parent = nullptr);
  ~TfrmArqDigSPED() override;

  QRadioButton* rdEmpAt;
  QRadioButton* rdSelEmp;
  QComboBox* cmbEmp;
  QComboBox* cmbMesInicial;
  QComboBox* cmbMesFinal;
  QComboBox* CmbAno;
  QLineEdit* dbedtNumLivDir;
  QButtonGroup* rgpRefencial;      // id 0 "Sim", 1 "Não"
  QButtonGroup* rgpDemonstracoes;  // id 0 "Sim", 1 "Não"
  QLineEdit* edtNaturezaLivro;
  QComboBox* cbFormaEscrituracao;
  QComboBox* cbIndSituacaoEspecial;
  QPushButton* btnGerar;
  QPushButton* btnFechar;
  QStackedWidget* paginas;
  QLabel* lblRegistros;
  QProgressBar* ProgressBar;
  QLabel* lbFinalInfo;
  QLabel* imgFinal;

  void FormShow();
  void rdEmpAtClick();
  void cmbEmpChange();
  void CmbAnoChange();
  void EnableComponents();
  void DisableComponents();
  void dbedtNumLivDirExit();
  void btnGerarClick();

  // The outcome of the last "Gerar": 0 none, 1 success, 2 failure.
  int Resultado() const { return resultado_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  QWidget* CriaPaginaOpcoes();
  QWidget* CriaPaginaProgresso();
  void PreencheAnos(const QString& empresa);
  void HabilitaComponentes(bool sim);
  void MostraEtapa(int etapa, sped::TEstadoEtapa estado);
  void MostraProgresso(const QString& texto);

  QLabel* etapas_[4] = {};
  QLabel* imagensEtapa_[4] = {};
  bool mostrado_ = false;
  int resultado_ = 0;
  qint64 ultimoRepinte_ = 0;
};
