// The main menu: its layout (component names, captions, shortcut keys, hints), the
// commands behind its items and how they open their forms, the single-instance child
// windows (AbreJanela) and the per-user permissions applied to it.
//
// The component names are fixed names of the system: permissions are stored by them. An
// item whose command has no registered form stays disabled.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

// What a command needs before it opens its form.
enum class TExige {
  Nada,
  Empresa,       // an active company
  EmpresaPlano,  // an active company with a configured chart
};

// How a command opens its form.
enum class TPadrao {
  Proprio,    // the main window's own command (or a sub-menu, a separator)
  Janela,     // W: single-instance child window (AbreJanela)
  Dialogo,    // D: created anew and shown modally
  Visivel,    // V: created anew and shown as a normal window
  Relatorio,  // R: the report-options dialog
};

// One row of the menu layout, in display order.
struct TItemMenu {
  int nivel;            // 0: an item of the menu bar; 1, 2, 3: depth below it
  QString nome;         // component name; empty for unnamed separators
  QString caption;      // "-" for a separator
  QString atalho;       // key sequence text ("Ctrl+E", "Ctrl+Alt+I", "F9"), or empty
  QString dica;         // hint (status text) of the item
  bool oculto = false;  // hidden as designed
  bool marcavel = false, marcado = false;  // check item
  TExige exige = TExige::Nada;
  char msgEmpresa = 'A';      // company message: 'A' "... ativa !", 'B' "... ativa!"
  int msgPlano = 1;           // chart message K1, K2 or K3
  bool semEspaco = false;     // caption "Atenção!" instead of "Atenção !"
  bool auditaTitulo = false;  // audit record with the form's caption
  QString auditoria;          // audit record with this text (when not empty)
  bool auditaEmpresa = false;   // the text is followed by company code + " - " + name
  bool auditaAoFechar = false;  // the record is written after the dialog closed
  TPadrao padrao = TPadrao::Proprio;
  QString classe;  // the form class the command opens
  // Report options: help context, page, width, height, title (help 0: not a report item).
  int ajuda = 0, pagina = 0, largura = 0, altura = 0;
  QString titulo;

  bool Separador() const { return caption == QLatin1String("-"); }
};

// The layout of the whole menu.
const std::vector<TItemMenu>& ItensMenuPrincipal();
// The row of a component name, or null.
const TItemMenu* ItemMenuPrincipal(const QString& nome);

// Builds the menu into the bar: a menu-bar item or an item with sub-items is a QMenu (its
// objectName and its menu action's objectName are the component name), any other item a
// QAction named by its component name; the owner (the main window) becomes the actions'
// parent so that they are found by name. Every command item starts disabled; EnableItens
// enables those with a command.
void MontaMenuPrincipal(QMenuBar* bar, QObject* owner);
// The item (action) of a component name under the bar, or null.
QAction* AcaoMenu(QMenuBar* bar, const QString& nome);
// Every action of the bar's tree, depth first in menu order.
QList<QAction*> AcoesMenu(QMenuBar* bar);

// ---- Commands ----------------------------------------------------------------------------

using TComando = std::function<void()>;

// Registers the command of a menu item (before or after the menu is built); the item is
// enabled while it has a command. The command runs after the item's needs were met.
void RegistraComando(const QString& nome, TComando comando);
// A form opened as a single-instance child window (AbreJanela). `classe` is the form's
// class name (Qt meta-object name).
void RegistraJanela(const QString& nome, const char* classe, std::function<QWidget*()> cria);
// The one-line registration of a form: the command opens it as the item's pattern says
// (W, D or V), with the item's audit record.
void RegistraFormulario(const QString& nome, std::function<QWidget*()> cria);
// The report-options dialog of the R items (the reporting subsystem installs it); every R
// item is enabled once it is set.
using TAbreOpcoesRelatorio = std::function<void(const TItemMenu&)>;
void DefineOpcoesRelatorio(TAbreOpcoesRelatorio abre);
// The audit text of an item's command for the form it opened; empty when it writes none.
QString TextoAuditoriaItem(const TItemMenu& item, const QWidget* form);
void RemoveComando(const QString& nome);
bool TemComando(const QString& nome);
// The component names of every registered command, sorted.
QStringList ComandosRegistrados();
void LimpaComandos();  // tests

// Runs a menu item's command: checks its needs (asking for a company, refusing without a
// configured chart, with the messages of the item) and runs what was registered.
// False when the needs were not met or the item has no command.
bool ExecutaItemMenu(const QString& nome);

// The needs of an item: true when the command may open its form.
bool ConfereExigencias(const TItemMenu& item);

// "Histórico Padrão" of the active company: true when the company keeps its own standard
// histories (TIPO_HIST "1"), or uses its head office's and that one keeps them; otherwise
// the refusal message. The data module's company table is left on the active company.
bool ConfereHistoricoEmpresa();
// "Transferir Saldos": false (after the message) when the next year's chart configuration
// exists with another account mask than the active year's.
bool ConfereTransferenciaSaldos();

// ---- Single-instance child windows ------------------------------------------------------

// The last open child window of the main window whose form inherits `classe` is shown and
// brought forward (no audit record); otherwise `cria` makes the form, it becomes a child
// window and, when auditing is on, an audit record with its caption is written. Null, after
// the refusal, when the logged-in user may not open the class (JanelaPermitida).
QWidget* AbreJanela(const char* classe, const std::function<QWidget*()>& cria);

// The audit writer the commands call (the audit trail's own unit installs it); an empty
// function writes nothing.
using TGravaAuditoria = std::function<void(const QString& usuario, const QString& texto)>;
void DefineGravaAuditoria(TGravaAuditoria gravador);
// Writes an audit record when auditing is on for the logged-in user.
void Audita(const QString& texto);

// ---- Permissions -------------------------------------------------------------------------

// Who may run commands. Every way a command is run (menu, shortcut, tool button, another
// window) passes ExecutaItemMenu, which asks ItemAlcancavel and tells the user when refused:
//   free        no user logged in (a station without users): every command
//   closed      a user is logged in and the permissions are not applied: no command
//   restricted  the commands whose item and every menu above it are permitted, and the
//               window menu
void LiberaAcesso();
void FechaAcesso();
void RestringeAcesso(const QStringList& permitidos);
bool ItemAlcancavel(const QString& nome);

// A window's permission is the window's, wherever it is opened from (a menu item, a shortcut,
// a tool button, a question in another window): the items that open its class decide, and a
// register dialog (TfrmXxxCad) is its browse's (TfrmXxxCon, or the one the table names). While
// the access is restricted, AbreJanela and every modal dialog (ExecDialog) pass JanelaPermitida.
// The component names of the items that govern a window class; empty when none does.
QStringList ItensDaJanela(const QString& classe);
// The names a window is known by: its own class (Qt's, or the C++ type of a form without a
// meta-object of its own) and every Qt class above it.
QStringList ClassesDaJanela(const QObject& janela);
// True when no item governs the class or one of them is reachable; otherwise the user is told
// which item is missing ("Usuário sem permissão de acesso a ...") and the answer is false.
bool JanelaPermitida(const QStringList& classes);
// The refusal's text for the item (its caption), as the user reads it.
QString MensagemSemPermissao(const QString& nomeItem);

// Shows exactly the items whose component names are permitted and whose menus above are
// shown (an item's enabled state follows its visibility), every menu-bar item but the window
// menu, depth first; a separator keeps its state. Returns the number of permitted items.
int AplicaPermissoesItens(QMenuBar* bar, const QStringList& permitidos);

// Applies the permissions of a login (CTUA rows of the CTUS user) read from the folder of
// the user tables. Nothing changes for an empty login or when "CTUA.DBF" is missing. Ends
// the program (after its message) when the tables cannot be read or nothing is permitted;
// `encerra` is told so. True when the permission table existed and the menu was processed.
// Sets the access of the commands: free for an empty login, restricted once the rows were
// read, closed otherwise.
bool AplicaPermissoesMenu(QMenuBar* bar, const QString& login, const QString& pasta,
                          bool* encerra = nullptr);
// Component names permitted to the login; false when the tables cannot be read.
bool LePermissoes(const QString& login, const QString& pasta, QStringList& nomes);
// The logged-in user may run "Desabilitar senhas": it may use the users and the
// permissions windows (any station user when the station has no users).
bool PodeDesabilitarSenhas();
