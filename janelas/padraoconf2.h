// TfrmPadraoConF2: the modal look-up dialog. A grid over a table (its own, opened when shown,
// or the dataset of a caller's data source) from which the user picks a row with Enter or a
// double click; the chosen row's returned fields, concatenated, go to RetornoPesquisa
// (janelas/padroes.h). Esc or "Sair" closes it choosing nothing.
//
//   TfrmPadraoConF2 dlg(parent);
//   dlg.setWindowTitle("Consulta Centro de Custo");
//   dlg.tab->SetZREmpCodigo(empresa); ...; dlg.tab->SetZRArquivo("CGCC");
//   dlg.AbreAoMostrar = true;
//   dlg.CamposRetorno = {0};
//   platform::ui::ExecDialog(dlg);        // RetornoPesquisa: the chosen code, or empty
//
// The routines of janelas/consultaf2.h build it for the register dialogs and the data-source
// look-ups; the asset look-ups derive it.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QRadioButton;
class QLabel;
class TDataSet;
class TDataSource;
class TKitDBGrid;
class TMaskEdit;
class TPainelProcura;
class TZrTable;

class TfrmPadraoConF2 : public QDialog {
 public:
  explicit TfrmPadraoConF2(QWidget* parent = nullptr);
  ~TfrmPadraoConF2() override;

  // ---- components ----
  TKitDBGrid* dbgrdConsulta;
  TPainelProcura* PnlProcura;
  QRadioButton* rbtnCodigo;
  QRadioButton* rbtnDesc;
  TMaskEdit* medtProc;
  QLabel* lblInforma;
  QToolBar* TlBar;
  QToolButton* tlbtnProcurar;
  QMenu* ppmnu;
  QAction* mnuSeleciona;
  QAction* mnuProcurar;
  QAction* mnuSair;
  TZrTable* tab;  // its own table (owned)
  TDataSource* ds;

  bool AbreAoMostrar = false;  // open tab (through the catalogue) when shown
  // Runs on the dataset shown once it is open (field masks and widths of a look-up).
  std::function<void(TDataSet&)> AoAbrir;
  QList<int> CamposRetorno;  // positions of the returned fields
  QStringList NomesRetorno;  // built from CamposRetorno when shown

  // Shows a caller's data source instead of its own table (borrowed; must outlive the
  // dialog). The dialog opens no table then.
  void DefineFonte(TDataSource* fonte);
  TDataSource* Fonte() const;

  void mnuSelecionaClick();
  void mnuProcurarClick();
  // Builds the list of returned field names over the dataset shown.
  void MontaNomesRetorno();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int resultado) override;  // keeps the widths of widened columns

 private:
  TDataSource* fonte_ = nullptr;  // the caller's (borrowed) or ds
  bool preparado_ = false;
  QString chaveLarguras_;  // the file code shown, for the kept column widths
};
