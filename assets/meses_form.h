// The month list both asset process dialogs share: twelve items "01 - Janeiro".."12 -
// Dezembro" in two columns with three states (unchecked; checked: selected for the next
// action; grayed: the month already holds what the dialog makes), the progress group, the
// three buttons and the pop-up menu "Mensal", "Trimestral", "Limpar".
#pragma once

#include <QDialog>
#include <QPointer>
#include <vector>

#include "assets/lancamentos.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

class TfrmMesesAtivo : public QDialog {
 public:
  QListWidget* clbMes;
  QLabel* lbmes;
  QLabel* lbProcesso;
  QLabel* LabelAviso;
  QProgressBar* pbProgresso;
  QProgressBar* pbProgressoGeral;
  QPushButton* bbtnCalc;
  QPushButton* bbtnExcluir;
  QPushButton* bbtnSair;
  QMenu* mnuMeses;

  int MesSelecionado = 0;  // index of the item last pressed or set by the menu commands

  // The base text of an item, "03 - Março".
  static QString TextoMes(int indice);

  void mnTodosClick();
  void mnTrimestralClick();
  void mnLimparClick();
  // What a change of the item MesSelecionado means for the dialog.
  virtual void clbMesClick() = 0;

  // The checked months (1..12), from January.
  std::vector<int> MesesMarcados() const;
  Qt::CheckState Estado(int indice) const;
  void DefineEstado(int indice, Qt::CheckState estado);

 protected:
  // titulo: the heading; grupo: the caption of the month group; legenda: beside the grayed
  // picture; extra: a widget under the list (may be null).
  TfrmMesesAtivo(const QString& caption, const QString& titulo, const QString& grupo,
                 const QString& legenda, QWidget* extra, QWidget* parent);

  // Disables the buttons and the list (and what the dialog adds) while an action runs.
  virtual void Habilita(bool sim);
  // The progress group as the engines see it.
  TProgressoLancamentos Progresso();
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class TAcaoMeses;
  void ItemMudou(QListWidgetItem* item);
  bool mudando_ = false;
};

// Hourglass cursor and disabled controls for the life of an action; both are restored on
// every way out.
class TAcaoMeses {
 public:
  explicit TAcaoMeses(TfrmMesesAtivo& form);
  ~TAcaoMeses();
  TAcaoMeses(const TAcaoMeses&) = delete;
  TAcaoMeses& operator=(const TAcaoMeses&) = delete;

 private:
  TfrmMesesAtivo& form_;
  QPointer<QWidget> foco_;  // the control that had the focus when the action began
};
