// TfrmLancamentosContabeisLoc ("Consulta de Lançamentos"): the journal browse's search window.
// It filters the browse's entries by ranges of document, entry number, date, value, standard
// entry and history and by a text in the complement; with Tag 1 ("Deletar seleção...") it
// also deletes every entry the filter leaves (journal/procura_lanc.h).
//
// It lives beside the browse that opened it (not modal, on top) and reaches the month through
// the browse each time, so a month changed meanwhile is the one searched. It frees itself when
// closed.
//
//   idle       criteria typed; Localizar filters the browse
//   deleting   the criteria and buttons are off, the gauge runs; Cancela stops after the
//              entry being deleted
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "core/codigos.h"
#include "journal/procura_lanc.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TComboEdit;
class TCurrencyEdit;
class TDateEdit;
class TfrmLancamentosContabeisCon;

class TfrmLancamentosContabeisLoc : public QWidget {
 public:
  // browse: the window whose month is searched (borrowed; the search is its child and closes
  // with it). tag 0 search, 1 bulk delete.
  TfrmLancamentosContabeisLoc(TfrmLancamentosContabeisCon* browse, int tag);
  ~TfrmLancamentosContabeisLoc() override;

  int Tag;
  QString GrupoLancPadrao;  // handed by the browse: the company's standard-entry group
  QString TipoHistorico;    // "1": the company's own histories

  // ---- controls ----
  QGroupBox* gpbOpcoes;
  TComboEdit* kitcmbDocIni;
  TComboEdit* kitCmbDocFim;
  TComboEdit* kitcmbLanIni;
  TComboEdit* kitcmbLanFim;
  TDateEdit* kitDateIni;
  TDateEdit* kitDateFim;
  TCurrencyEdit* kitValorIni;
  TCurrencyEdit* kitValorFim;
  TComboEdit* kitcmbLPadIni;
  TComboEdit* kitcmbLPadFim;
  TComboEdit* kitcmbHistIni;
  TComboEdit* kitcmbHistFim;
  QLineEdit* edtCompl;
  QLabel* lblInformacao;
  QProgressBar* pgbExclusao;
  QPushButton* btnLocalizar;
  QPushButton* btnDeletar;
  QPushButton* btnCancela;

  // ---- handlers ----
  TCriteriosProcura Criterios() const;
  // The filter text of the last search.
  QString Filtro() const { return filtro_; }
  void btnLocalizarClick();
  void btnDeletarClick();
  void btnCancelaClick();
  // The look-up of a field's button (the field given).
  void PesquisaCampo(TComboEdit* campo);
  bool Excluindo() const { return excluindo_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* CriaOpcoes();
  QWidget* CriaBotoes();
  // A range end: a code of the kind, or a document or entry number without one.
  TComboEdit* NovoCodigo(QWidget* pai, const char* nome, std::optional<TTipoCodigo> tipo);
  void Posiciona();
  void MostraTotal();
  TZrTable* Lancamentos() const;

  QPointer<TfrmLancamentosContabeisCon> browse_;
  QString filtro_;
  bool excluindo_ = false;
  bool cancelar_ = false;
};

// The browse's "&Procurar..." (exclusao false) and "Excluir seleção" (true): nothing while the
// browse is busy; the month message when no month is open; for the bulk delete, nothing in a
// locked month and "Não existem registros para serem excluídos." in an empty one. Otherwise the
// search window, shown beside the browse.
TfrmLancamentosContabeisLoc* AbreProcuraLancamentos(TfrmLancamentosContabeisCon& browse,
                                                    bool exclusao);
