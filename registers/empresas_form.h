// The company register's windows: the browse TfrmEmpresasCon (menu "Empresas"), the edit
// dialog TfrmEmpresasCad with its four pages and the delete confirmation TfrmEmpresasDlg.
// The rules that are not window code live in registers/empresas.h.
#pragma once

#include <QDialog>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class TDBDateEdit;
class TMaskEdit;
class TPaginaSocios;
class TZrTable;
namespace platform::ui {
class KeyHookScope;
}

// After a company was stored: refills the main window's company list and, when the company
// selected there (or active) is this one, runs the company change so that the context takes
// the new name and year.
void AtualizaListaEmpresas(const QString& codigo);
// Makes the company (its list item "code - name") the active one and opens its chart
// configuration.
void ConfiguraEmpresa(const QString& item);
// After a company was deleted: refills the list and, when it was the selected one, leaves no
// company selected.
void EmpresaExcluida(const QString& codigo);

class TfrmEmpresasCon : public TfrmPadraoManut {
  Q_OBJECT
 public:
  explicit TfrmEmpresasCon(QWidget* parent = nullptr);
  ~TfrmEmpresasCon() override;

  // Excluir: confirmation, refusals and the deletion of the company and its folder.
  void mnuExcluirClick() override;

  // The listing's sections, on the listing page.
  QCheckBox* chkCadastrais = nullptr;
  QCheckBox* chkComplementares = nullptr;
  QCheckBox* chkContabeis = nullptr;
  QCheckBox* chkSocios = nullptr;

 protected:
  TfrmPadraoCad* CriaCadastro() override;

 private:
  // The looked-up columns "Cidade", "UF" and "Contador" read these; open before GECE.
  bool AbreConsultas();
  std::unique_ptr<TZrTable> tabCidades_;
  std::unique_ptr<TZrTable> tabContadores_;

 protected:
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

// "Digite "SIM" para confirmar exclusão:"; accepted only with "SIM".
class TfrmEmpresasDlg : public QDialog {
 public:
  explicit TfrmEmpresasDlg(QWidget* parent = nullptr);
  QLineEdit* edtConfirma;
  QPushButton* bbtnSim;
  QPushButton* bbtnNao;
  void bbtnSimClick();
};

class TfrmEmpresasCad : public TfrmPadraoCad {
 public:
  explicit TfrmEmpresasCad(QWidget* parent = nullptr);
  ~TfrmEmpresasCad() override;

  QTabWidget* pgcEmpresa;
  QWidget* shtCadastrais;
  QWidget* shtComplementos;
  QWidget* shtContabil;
  QWidget* shtSocios;
  // "Cadastra&is"
  TDBEdit* dbedtNomeRed;
  QComboBox* cboAno;
  TDBEdit* dbedtEndereco;
  TDBEdit* dbedtNumero;
  TDBEdit* dbedtComplem;
  TDBEdit* dbedtBairro;
  TKitDBComboEdit* dbedtCodMun;
  QLabel* lblCidade;
  TDBEdit* dbedtCep;
  TDBEdit* dbedtDistrito;
  TDBEdit* dbedtSubDist;
  TDBEdit* dbedtDDD;
  TDBEdit* dbedtTelefone;
  TDBEdit* dbedtFax;
  TDBEdit* dbedtEmail;
  // "Co&mplementos"
  QComboBox* cboTipoDoc;
  QLabel* lblNumDoc;
  TMaskEdit* medtNumDoc;
  TDBEdit* dbedtInscEst;
  TDBEdit* dbedtInscMun;
  TDBEdit* dbedtOrgao;
  TDBEdit* dbedtNumRegOrg;
  TDBDateEdit* dbdtDataRegOrg;
  TKitDBComboEdit* dbedtCnae;
  QComboBox* cboSimples;
  TKitDBComboEdit* dbedtContador;
  QLabel* lblContador;
  TDBDateEdit* dbdtContDIni;
  TDBDateEdit* dbdtContDFim;
  // "Contá&bil"
  TDBEdit* dbedtLivro[8];  // Diário, Razão, Caixa, Lalur: number and page
  TKitDBComboEdit* dbedtGrupoLP;
  QComboBox* cboTipoHist;
  QComboBox* cboTipoEnt;
  QComboBox* cboTercSetor;
  TKitDBComboEdit* dbedtCodCentral;
  TKitDBComboEdit* dbedtMoeda;
  QLabel* lblMoeda;
  // "&Sócios"
  TPaginaSocios* pagSocios;

  // The OK of the company (replaces the base OK: the company list, the folders and the
  // configuration questions follow the post).
  void EmpresaOkClick();
  // Field rules run when the field is left; false keeps the focus there.
  bool cboAnoExit();
  bool dbedtCodMunExit();
  bool dbedtContadorExit();
  bool dbedtCnaeExit();
  bool medtNumDocExit();
  bool dbedtCodCentralExit();
  bool dbedtMoedaExit();
  bool dbedtEmailExit();
  void cboTipoDocChange();
  void dbedtCodCentralChange();
  // Lists, labels and the partners page from the record.
  void CarregaDoRegistro();
  // Closing asks before an edit is dropped too, not only a new company.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Moves between the pages from their last and first fields.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CriaCadastrais();
  QWidget* CriaComplementos();
  QWidget* CriaContabil();
  void LigaRegras();
  void GravaListas();
  void ListaCentralizadora(bool com);
  void AtualizaCidade();
  void AtualizaContador();
  void AtualizaMoeda();
  void MascaraNumDoc();
  void AtualizaSocios();
  bool Editando() const;
  bool Inserindo() const;
  QString TextoCampo(const char* campo) const;
  void GravaCampo(const char* campo, const QString& valor);
  // Opens a register's dialog for an unknown code once: the field's next exit with the same
  // code passes, so a cancelled dialog does not come back at once.
  bool OfereceCadastro(const char* campo, const QString& codigo, bool (*cadastra)(QWidget*,
                                                                                  const QString&));

  QString tipoHistEscolhido_;
  QString oferecido_;  // "FIELD=code" whose register dialog was just shown
  // The page moves go before the application's field navigation while the dialog is shown.
  bool TeclaDePagina(QObject* watched, int tecla);
  std::unique_ptr<platform::ui::KeyHookScope> teclas_;  // restored when the centralising company is emptied
  bool carregando_ = false;
};
