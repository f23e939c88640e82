// TfrmPadraoManut: the browse window every register derives. A child window over one table
// with a grid, a search panel, the include/edit/delete commands and a listing page.
//
// A register's browse is a short class: it names its table, its grid columns, its edit
// dialog, its refusals and its listing; the base does the rest (modes, keys, search, the
// confirmation of deletes, the range checks of the listing page, closing the tables):
//
//   class TfrmCidadesCon : public TfrmPadraoManut {
//     Q_OBJECT
//    public:
//     explicit TfrmCidadesCon(QWidget* parent = nullptr) : TfrmPadraoManut(parent) {
//       setWindowTitle("Cidades");
//       if (!AbreTabela("GECD", {}, {}, {}, true)) return;  // closes itself on failure
//       AdicionaColuna("CODIGO", "Código", 60);
//       AdicionaColuna("NOME", "Nome", 250);
//     }
//    protected:
//     TfrmPadraoCad* CriaCadastro() override { return new TfrmCidadesCad(this); }
//     bool PodeExcluir() override { return !CidadeEmUso(*tab); }  // says why itself
//     std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& i) override {
//       return RelatorioListagem("RELAÇÃO DE CIDADES", {{"CODIGO", "Código", 20},
//                                                      {"NOME", "Nome", 80}});
//     }
//   };
//
// Open it through the menu's AbreJanela (janelas/menu.h), which brings an open instance forward
// when the derived class declares Q_OBJECT; it frees itself when closed. While
// the listing runs the table holds the chosen order and range, so a listing built on `tab`
// prints exactly the rows asked for.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "core/codigos.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDataSet;
class TDataSource;
class TfrmPadraoCad;
class TKitDBGrid;
class TMaskEdit;
class TPainelProcura;
class TReport;
class TZrTable;

// The order and range chosen on the listing page.
struct TIntervaloRelatorio {
  bool porNome = false;  // order by the "B" tag (names), else by the "A" tag (codes)
  QString inicial, final;
};

// One column of a plain listing: field, title, width in characters.
struct TColunaListagem {
  QString campo, titulo;
  int largura = 10;
};

class TfrmPadraoManut : public QWidget {
  Q_OBJECT  // AbreJanela finds an open browse by its class name

      public : explicit TfrmPadraoManut(QWidget* parent = nullptr);
  ~TfrmPadraoManut() override;

  // ---- components (names are part of the contract) ----
  QTabWidget* PageControl;
  QWidget* shtConsulta;
  QWidget* shtRelatorio;
  QToolBar* TlBar;
  TPainelProcura* PnlProcura;
  QRadioButton* rbtnCodigo;  // PnlProcura's
  QRadioButton* rbtnDesc;
  TMaskEdit* medtProc;
  QLabel* lblInforma;
  TKitDBGrid* kitdbgrdConsulta;
  QGroupBox* grpOrdem;
  QRadioButton* rbtnCodigoRel;
  QRadioButton* rbtnNomeRel;
  QGroupBox* grpIntervalo;
  QLabel* lblInicial;
  QLabel* lblFinal;
  QComboBox* dbcboCodIni;
  QComboBox* dbcboCodFim;
  QComboBox* dbcboNomeIni;
  QComboBox* dbcboNomeFim;
  QPushButton* bbtnOkRel;
  QPushButton* bbtnCancelRel;
  QMenu* ppmnuConsulta;
  QAction* mnuIncluir;
  QAction* mnuAlterar;
  QAction* mnuExcluir;
  QAction* mnuProcurar;
  QAction* mnuRelatorio;
  QAction* mnuSair;
  QToolButton* tlbtnProcurar;  // the check button of "&Procurar..."
  TZrTable* tab;               // owned by the window (FechaTabelas closes it)
  TDataSource* ds;

  // ---- set-up by the derived window's constructor ----
  // The kind of the table's codes when they are zero-filled digits: the code range's ends, as
  // typed into the combos, become stored codes before they are checked and ranged.
  std::optional<TTipoCodigo> TipoCodigo;
  // Sets the table's path properties and opens it through the catalogue; on failure (the
  // open-and-check has told the user why) the window closes itself and answers false.
  bool AbreTabela(const QString& arquivo, const QString& empresa = QString(),
                  const QString& ano = QString(), const QString& mes = QString(),
                  bool geral = false);
  // A grid column (the grid shows every field until the first call).
  void AdicionaColuna(const QString& campo, const QString& titulo, int largura);
  // Plain listing of the table in the chosen order and range: a title, the columns' titles
  // with a rule, one line per row and the page number. dados: another dataset of the window
  // to list (borrowed), the browse's table when null.
  std::unique_ptr<TReport> RelatorioListagem(const QString& titulo,
                                             const std::vector<TColunaListagem>& colunas,
                                             TDataSet* dados = nullptr);

  // ---- commands ----
  virtual void mnuIncluirClick();
  virtual void mnuAlterarClick();
  virtual void mnuExcluirClick();
  void mnuProcurarClick();
  void mnuRelatorioClick();
  void PageControlChange();
  void rbtnCodigoRelClick();
  void rbtnNomeRelClick();
  // Checks the range ("Intervalo inválido!"); true when it may be printed. A window whose
  // listing words the refusal its own way replaces it.
  virtual bool VerificaIntervalo();
  void bbtnOkRelClick();
  void bbtnCancelRelClick();
  // The order and range chosen on the listing page.
  TIntervaloRelatorio Intervalo() const;
  // Closes the window (its child-window frame too).
  void Fecha();
  bool TabelaAberta() const;

 protected:
  // The register's edit dialog for the current record (null: none). The base puts the
  // dataset into insert or edit first and cancels whatever the dialog left unposted.
  virtual TfrmPadraoCad* CriaCadastro() { return nullptr; }
  // Shows the dialog on the record of ds (the hand-off of janelas/padroes.h).
  virtual void AbreCadastro();
  // The register's own refusals before "Confirma a exclusão ?"; false: nothing is deleted
  // (the derived window told the user why).
  virtual bool PodeExcluir() { return true; }
  // Deletes the current row once confirmed; a register whose rows own other rows deletes
  // them together here.
  virtual void ExcluiRegistro();
  // The listing for the chosen order and range (null: nothing printed). The table is on the
  // chosen tag with the range applied while the report runs.
  virtual std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CriaAcoes();
  QWidget* CriaPaginaConsulta();
  QWidget* CriaPaginaRelatorio();
  void PreencheIntervalos();
  void MostraIntervalo(bool porNome);
  QString Tag(char letra) const;

  QString indiceLembrado_;  // the tag in use when the listing page was entered
  int paginaAnterior_ = 0;
  bool fechando_ = false;
};
