// The hand-off between a register's browse window and its edit dialog, shared by every
// register of the program:
//
//   browse window                          edit dialog (TfrmPadraoCad)
//   ds's dataset -> Insert / Edit
//   DataSourceAtual := &ds
//   shows the dialog modally  ---------->  AssociaDataSource(this): its data-aware controls
//                                          follow DataSourceAtual; OK posts, closing cancels
//
// A form that opens an edit dialog from inside its own work (a company form creating a city
// it does not know) does the same inside a TCadastroDeOutroForm scope, which sets
// AbertoDeOutroForm and DataSourceAtual for the dialog and puts both back on every way out,
// an exception included.
#pragma once

#include <QString>
#include <functional>

class QAction;
class QCheckBox;
class QDialog;
class QHBoxLayout;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QMenu;
class QObject;
class QPushButton;
class QWidget;
class TDataSet;
class TDataSource;
class TKitDBGrid;

// The data source whose dataset was just put into insert or edit for an edit dialog
// (borrowed; the browse window that set it outlives the modal dialog).
extern TDataSource* DataSourceAtual;
// An edit dialog opened from inside another form's work: it posts once and closes.
extern bool AbertoDeOutroForm;
// The returned fields of the last look-up, concatenated.
extern QString RetornoPesquisa;

// Binds the data-aware controls of the form to DataSourceAtual: every descendant widget whose
// class is exactly one of the kit's data-aware edits (TDBEdit, TKitDBComboEdit,
// TDBDateEdit, TKitDBCalcEdit, TKitDBComboBox, TCustomDBComboBox). A class derived from one of
// them keeps its own binding, so a dialog can show a second dataset beside the current record.
void AssociaDataSource(QWidget* form);

// An edit dialog the program opens by itself (an unknown code met in another form's work),
// not one the user asked for: it asks before taking a new record (janelas/padraocad.h).
extern bool AbertoSemPedido;

// Sets AbertoDeOutroForm (unless the dialog goes on with further records), AbertoSemPedido
// (unless the user has just chosen to include, in a question whose default was not that)
// and DataSourceAtual for the life of the scope and restores them afterwards, also when the
// dialog's work ends in an exception.
class TCadastroDeOutroForm {
 public:
  explicit TCadastroDeOutroForm(TDataSource* fonte, bool umRegistro = true, bool pedido = false);
  ~TCadastroDeOutroForm();
  TCadastroDeOutroForm(const TCadastroDeOutroForm&) = delete;
  TCadastroDeOutroForm& operator=(const TCadastroDeOutroForm&) = delete;

 private:
  TDataSource* fonteAnterior_;
  bool abertoAnterior_;
  bool semPedidoAnterior_;
};

// A browse window's edit dialog on the record it just put into insert or edit: sets
// DataSourceAtual for the life of the scope, then puts the previous one back and cancels
// whatever the dialog left unposted, also when the dialog ends in an exception.
class TEdicaoEmDialogo {
 public:
  explicit TEdicaoEmDialogo(TDataSource* fonte);
  ~TEdicaoEmDialogo();
  TEdicaoEmDialogo(const TEdicaoEmDialogo&) = delete;
  TEdicaoEmDialogo& operator=(const TEdicaoEmDialogo&) = delete;

 private:
  TDataSource* fonte_;
  TDataSource* fonteAnterior_;
};

// The keys every browse and look-up grid shares: Ctrl+Del is swallowed (no bulk delete from
// the keyboard), Ctrl with the keypad's plus enlarges the window by 6/5 and with its minus
// shrinks it by 5/6. Installed as an event filter of the grid, owned by the grid.
void InstalaTeclasGrade(TKitDBGrid* grade, QWidget* janela);
// Scales a window's size and font by num/den.
void EscalaJanela(QWidget* janela, int num, int den);
// The foot of an options dialog: OK (bbtnOK, the default button) and Cancela (bbtnCancela,
// rejects the dialog) at the right. The caller connects OK and adds the row to its layout.
QHBoxLayout* BotoesOkCancela(QDialog* dialogo, QPushButton*& ok, QPushButton*& cancela);
// A check box named nome.
QCheckBox* NovaCaixa(QWidget* pai, const QString& nome, const QString& texto, bool marcada = false);
// A caption whose mnemonic takes the focus to campo.
QLabel* NovoRotulo(const QString& texto, QWidget* campo, QWidget* pai);
// Enables or disables a field: an enabled one in the edit colour, a disabled one greyed in the
// window colour.
void AtivaCampo(QWidget* campo, bool ativo);

// A command of a form: its component name, caption, shortcut (active while the focus is in
// the widget it is added to) and hint "short|long" (tool tip and status tip).
QAction* NovaAcao(QWidget* dono, const char* nome, const QString& texto, const QKeySequence& tecla,
                  const QString& dica = QString());

// The read-only grid of a browse or look-up window: its hint, its pop-up menu, the double
// click's command and the shared grid keys. A record being inserted survives the grid losing
// the focus (the edit dialog takes it).
TKitDBGrid* NovaGradeConsulta(QWidget* janela, const char* nome, const QString& dica, QMenu* menu,
                              std::function<void()> duploClique);
