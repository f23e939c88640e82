// TfrmEmpresaConfiguracoes: the chart configuration of the active company and year (menu
// "Configurações"): structure of the account codes, group kinds, key accounts, histories of
// the automatic entries and the cost-centre split; it can fill an empty chart from a
// standard chart. The storing and the import are registers/configuracao.h.
#pragma once

#include <QWidget>
#include <vector>

#include "registers/configuracao.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TComboEdit;

class TfrmEmpresaConfiguracoes : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmEmpresaConfiguracoes(QWidget* parent = nullptr);
  ~TfrmEmpresaConfiguracoes() override;

  QTabWidget* PageControl;
  // "Configuração de Contas"
  QGroupBox* grpPlanoGeral;
  QRadioButton* rbtnImportar;
  QRadioButton* rbtnPersonalizado;
  QLabel* lblPlanoPadrao;
  QComboBox* cboPlanoPadrao;
  QGroupBox* grpEstrutura;
  QComboBox* cboGraus;
  QComboBox* cboDigitos[16];  // levels 3 to 15 (1 and 2 are fixed)
  QCheckBox* chkZerosDir;
  QCheckBox* chkZeroEGrau;
  QCheckBox* chkPonto;
  QLabel* lblMascara;
  QLabel* lblAviso;
  // "Grupos de Contas"
  QComboBox* cboGrupo[10];  // 1 to 9
  // "Contas Chaves"
  TComboEdit* edtLucroVenda;
  TComboEdit* edtPrejuizoVenda;
  TComboEdit* edtCapital;
  TComboEdit* edtResultados;
  TComboEdit* edtPrejuizosAcum;
  TComboEdit* edtLucrosAcum;
  // "Históricos": depreciation, write-off of the asset, of its depreciation, sale, closing
  TComboEdit* edtHist[5];
  QLabel* lblHist[5];
  // "Centro de Custo"
  QRadioButton* rbtnRateioAuto;
  QRadioButton* rbtnRateioManual;
  QPushButton* bbtnAplicar;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  // The company and year the window was created for.
  QString Empresa() const { return empresa_; }
  QString Ano() const { return ano_; }

  // Stores everything ("&Aplicar"); false when a check refused it or the import failed.
  bool Armazena();
  void bbtnOkClick();
  // Ctrl+Tab and Ctrl+Shift+Tab: the next and the previous page, round.
  void MudaPagina(int passo);
  void AplicaPlanoPadrao();
  void rbtnPersonalizadoClick();
  void cboGrausChange();
  void chkZerosDirClick();
  void AtualizaPreview();
  // The configuration the window shows now.
  TConfigPlano ConfigDaJanela() const;
  bool EstruturaTravada() const { return travada_; }

 protected:
  // Enter on an empty key account opens the account look-up instead of moving on.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Stores c; a refusal is shown on its page and gives false.
  bool Grava(const TConfigPlano& c);
  QWidget* CriaPaginaConfiguracao();
  QWidget* CriaPaginaGrupos();
  QWidget* CriaPaginaChaves();
  QWidget* CriaPaginaHistoricos();
  QWidget* CriaPaginaCentroCusto();
  void Carrega();
  void MostraConfig(const TConfigPlano& c, bool digitos);
  void TravaEstrutura(bool travar);
  void HabilitaEstrutura();
  void AtualizaMascaraChaves();
  void MostraHistorico(int i);
  QString NomeHistorico(const QString& codigo) const;
  void PesquisaConta(TComboEdit* edit);
  void Alterou();
  bool ImportaPlano();

  QString empresa_, ano_, nome_;
  bool historicosEmpresa_ = false;  // the company keeps its own standard histories
  std::vector<TPlanoPadrao> planos_;
  TConfigPlano gravada_;  // the record as read (widths of the personalised levels)
  bool travada_ = false;   // the chart has accounts
  bool carregando_ = false;
};
