// TfrmPadraoCad: the modal edit dialog every register derives. It edits the record of
// DataSourceAtual (janelas/padroes.h), which the browse window has put into insert or edit.
//
// A register's dialog names its code look-up, adds its fields and states its checks:
//
//   class TfrmCidadesCad : public TfrmPadraoCad {
//    public:
//     explicit TfrmCidadesCad(QWidget* parent = nullptr) : TfrmPadraoCad(parent) {
//       setWindowTitle("Cadastro de Cidades");
//       ConsultaCodigo = {DiretorioDados, "GECD", "", "", "", "9999999", "7", "30",
//                         "Consulta Cidades"};
//       ConsultaGeral = true;
//       dbedtUF = new TDBEdit(this);
//       dbedtUF->SetDataField("UF");
//       AdicionaCampo("&UF :", dbedtUF);
//     }
//    protected:
//     bool VerificaRegistro() override { ... message, focus, return false to stay ... }
//     TDBEdit* dbedtUF;
//   };
//
// The base binds its controls (those of exactly the kit's data-aware classes) to
// DataSourceAtual when shown, opens the look-up on F2 or the code's button, checks a typed
// code on leaving it (offering to edit an existing record), posts on OK (and opens the next
// new record while inserting), asks before discarding a new record and cancels whatever is
// left unposted on closing.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;
class QStatusBar;
class TDataSet;
class TDBEdit;
class TKitDBComboEdit;

class TfrmPadraoCad : public QDialog {
 public:
  explicit TfrmPadraoCad(QWidget* parent = nullptr);
  ~TfrmPadraoCad() override;

  // ---- components ----
  TKitDBComboEdit* dbedtCodigo;  // field CODIGO; F2 or its button: the look-up
  TDBEdit* dbedtNome;            // field NOME, upper case
  QLabel* lblCodigo;
  QLabel* lblNome;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;
  QStatusBar* stbCadastro;
  QLabel* stbPainel0;      // "Modo : ..."
  QLabel* stbPainel1;      // "Mensagem : ..."
  QGridLayout* grdCampos;  // label and field rows; code and name are the first two

  // The code look-up's table (ConsultaCodigoF2's nine strings, janelas/consultaf2.h); empty:
  // no look-up and no check of the code.
  QStringList ConsultaCodigo;
  bool ConsultaGeral = false;  // the look-up's table lies at the data root
  // The question for a typed code that exists; empty: the look-up's own.
  QString PerguntaCodigoExistente;

  // What the dialog leaves to be done once it has closed and its browse has taken the focus
  // back (a window it opens next): run by the browse, so that window comes out on top with
  // the keys.
  std::function<void()> DepoisDeFechar;

  // Opened by the program itself for an unknown code (AbertoSemPedido, janelas/padroes.h), the
  // dialog appears while the user is still typing for the other form, and no pause of the
  // keyboard tells that the user has looked: before it shows on a new record it asks this
  // (the code in %1), No the default, so keys typed ahead make no record. Empty: "Código %1
  // inexistente. Deseja cadastrar ?".
  QString PerguntaInclusao;
  // The question, when the dialog was opened unasked on a new record: false (No) cancels the
  // record and the dialog does not show. Run by ExecDialog before it shows the dialog.
  bool ConfirmaAbertura();

  // Adds a row of the dialog: a label (its accelerator focuses the field) and the field.
  void AdicionaCampo(const QString& rotulo, QWidget* campo, int colunas = 1);

  // ---- behaviour ----
  void FormShow();
  void dbedtCodigoButtonClick();
  // Leaving the code edit; false keeps the focus in it.
  virtual bool dbedtCodigoExit();
  void bbtnOkClick();
  // The closing question of an insert; true when the dialog may close.
  bool FormCloseQuery();
  // Puts the focus where showing puts it.
  void FocaPrimeiroCampo();
  // Esc, Cancela and the window's close button: the closing question first.
  void reject() override;
  // Every way out: cancels what is left unposted and empties RetornoPesquisa.
  void done(int resultado) override;

 protected:
  // The register's checks before the record is posted; false keeps the dialog open (the
  // derived dialog told the user and focused the field).
  virtual bool VerificaRegistro() { return true; }
  // Stores the checked record; a register that writes other rows with it does so here, all
  // or nothing. False keeps the dialog open (the derived dialog told the user why).
  virtual bool GravaRegistro(TDataSet& dados);
  // OK has opened the next new record of an insert series: the register gives it the
  // defaults a new record gets when the dialog shows.
  virtual void NovoRegistro() {}

  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  bool FocoIndoParaBotao() const;
  void AtualizaModo();
  bool letrasConferidas_ = false;
};
