// TfrmLancamentosContabeisConDoc ("Consulta de documentos..."): the document totals of a month
// (CGLSmm), balanced and pending documents, sorted by any column, and a document chosen for the
// window that opened it.
//
// Modes (ModoConsultaDoc), set by the opener:
//   "CAD"  the entry form's document button (modal): the chosen document goes to its field
//   "CF1"  the entries listing options' initial document (modal)
//   "CF2"  the same, final document (modal)
//   "CON"  the journal browse (not modal) or the search window (modal)
// In every mode the chosen document is left in DocumentoSelecionado; the modal openers take it
// from there (EscolheDocumento).
//
// The window works on its own query and cursors of the month (a copy of the month context), so
// it stays valid while the browse beside it opens another month.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

#include "journal/mescontabil.h"

class QAction;
class QLabel;
class QToolBar;
class TDataSource;
class TKitDBGrid;
class TZrTable;
class TfrmLancamentosContabeisCon;
namespace dbe {
class TQuery;
}

// ---- without a window ----

// Which documents the consult shows.
enum class TFiltroDocumentos { Atualizados = 1, Pendentes = 2, Todos = 3 };

// A document is up to date when its debit and credit totals are equal in cents and, when a
// total was typed for it (SOMAVALINF not 0), its entries reach that total on each side.
bool DocumentoAtualizado(double totalDebito, double totalCredito, double totalInformado = 0);
bool AceitaDocumento(TFiltroDocumentos filtro, double totalDebito, double totalCredito,
                     double totalInformado = 0);
// "Simples" for "S", "Dobrada" for "D", empty otherwise.
QString TextoPartida(const QString& partida);

// The sort order of the consult: the ORDER BY list and the titles marked as sorting.
struct TOrdemDocumentos {
  QString Lista;                                   // empty: the natural "CODIGO"
  QStringList Marcados{QStringLiteral("CODIGO")};  // titles drawn red
  // The ORDER BY text of the query.
  QString OrderBy() const { return Lista.isEmpty() ? QStringLiteral("CODIGO") : Lista; }
  // A click on a column's title; false when it changes nothing (DIFERENCA, or a marked title
  // clicked without Ctrl). Without Ctrl the list restarts with the field; with Ctrl the field
  // is appended; Shift sorts it descending.
  bool Clica(const QString& campo, bool ctrl, bool shift);
};

// Deleting a document's totals row (the Del of the consult).
enum class TExclusaoControleDoc {
  Excluido,        // the row is gone
  TemLancamentos,  // refused: entries of the document exist
  NaoExiste,       // no such row
  EmUso,           // another station holds the row
};
// Deletes the CGLSmm row of the document unless the month's entry file holds an entry of it;
// the row's record lock is held while the entries are looked at.
TExclusaoControleDoc ExcluiControleDocumento(const TContextoMes& mes, const QString& documento);

// ---- the window ----

class TfrmLancamentosContabeisConDoc : public QDialog {
 public:
  // mes: the month whose documents are listed (copied). modo: ModoConsultaDoc.
  TfrmLancamentosContabeisConDoc(const TContextoMes& mes, const QString& modo,
                                 QWidget* parent = nullptr);
  ~TfrmLancamentosContabeisConDoc() override;

  QString ModoConsultaDoc;
  QString DocumentoSelecionado;  // the document chosen; empty until then

  // ---- components ----
  QToolBar* TlBar;
  QAction* mnuAtualizados;
  QAction* mnuPendentes;
  QAction* mnuTodos;
  QAction* mnuSelecionar;  // shown by openers that want a document back
  QAction* mnuExcluir;
  QAction* mnuSair;
  TKitDBGrid* dbgrdDocs;
  dbe::TQuery* qryDocs;  // owned
  TDataSource* dsDocs;   // owned

  // ---- state ----
  TFiltroDocumentos Filtro() const { return filtro_; }
  const TOrdemDocumentos& Ordem() const { return ordem_; }
  // Whether the query's current row is drawn white on red (its totals, formatted with two
  // decimals, differ).
  bool LinhaEmVermelho() const;

  // ---- handlers ----
  void DefineFiltro(TFiltroDocumentos filtro);
  void TituloClick(int coluna, Qt::KeyboardModifiers teclas);
  void ExcluiClick();
  void SelecionaClick();
  // Reopens the query (rows changed elsewhere), keeping the current document when it is still
  // listed.
  void Atualiza();

 protected:
  void done(int r) override;
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  void CriaAcoes();
  void CriaGrade();
  void PreparaCampos();
  void MarcaTitulos();
  void Reabre(const QString& posicionar);

  TContextoMes mes_;
  std::unique_ptr<TZrTable> tabDocs_;  // keeps CGLSmm created and its folder known
  TFiltroDocumentos filtro_ = TFiltroDocumentos::Todos;
  TOrdemDocumentos ordem_;
};

// The modal consult for an opener that wants a document ("CAD", "CF1", "CF2", "CON"): the
// document chosen, empty when none was.
QString EscolheDocumento(QWidget* dono, const TContextoMes& mes, const QString& modo);

// The browse's "&Documentos": the consult in mode "CON", not modal, beside the browse (nothing
// while it is busy; the month message when no month is open).
TfrmLancamentosContabeisConDoc* AbreConsultaDocumentos(TfrmLancamentosContabeisCon& browse);

// Installs the consult in mode "CAD" as the entry form's document look-up
// (DefineConsultaDocumentos, journal/lancamentos_form.h). Called once at start-up.
void InstalaConsultaDocumentos();
