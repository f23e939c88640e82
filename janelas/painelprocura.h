// The search panel of the browse and look-up windows: two options (by code on the file's
// "A" tag, by name on its "B" tag), an upper-case search edit and an answer label. Typing
// moves the dataset to the nearest key; Enter locates the code (zero-filled to the edit's
// width) or the name exactly and says "- Encontrado." or "- Não encontrado." (the focus then
// stays in the box).
#pragma once

#include <QFrame>
#include <QList>
#include <functional>

class QKeyEvent;
class QLabel;
class QRadioButton;
class TDataSet;
class TMaskEdit;

class TPainelProcura : public QFrame {
 public:
  explicit TPainelProcura(QWidget* parent = nullptr);

  QRadioButton* rbtnCodigo;
  QRadioButton* rbtnDesc;
  TMaskEdit* medtProc;
  QLabel* lblInforma;

  // The dataset searched (borrowed; null: the panel does nothing). A DBF table gets its tags
  // chosen; the file code names them (empty: taken from the table).
  void DefineDataSet(TDataSet* dataSet, const QString& arquivo = QString());
  TDataSet* DataSet() const { return dataSet_; }
  QString Arquivo() const;
  // Where the focus goes after an Enter that found the row (the grid); one that found
  // nothing keeps it in the search box.
  std::function<void()> OnConcluido;
  // The code Enter locates, from the search box's text; empty: CodigoProcura. A window whose
  // codes follow their own rule (the chart's accounts) gives it.
  std::function<QString(const QString& texto)> NormalizaCodigo;
  // By name, a row whose name begins with the text (any case) counts as found: the chart's
  // accounts are looked for by the start of their names, the row the typing reached.
  bool NomePeloInicio = false;
  // The answers beside the box.
  QString TextoEncontrado = QStringLiteral("- Encontrado.");
  QString TextoNaoEncontrado = QStringLiteral("- Não encontrado.");

  void rbtnCodigoClick();
  void rbtnDescClick();
  void medtProcChange();
  // Enter in the search edit: true when a row was found.
  bool medtProcEnter();
  // Shows the panel with the focus in it (on the search edit once an option is chosen; a
  // character typed on an option chooses it and starts the search), or hides it and gives the
  // focus back to the grid; the options stay as they were.
  void Alterna(bool visivel, QWidget* grade);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The options (a window may add its own): Enter chooses the focused one, the arrows move
  // to the next or previous one and choose it.
  void PreparaOpcoes();
  QList<QRadioButton*> Opcoes() const;
  bool TeclaNaOpcao(QRadioButton* r, QKeyEvent* k);
  void PreparaEdit(int largura, int pixelsPorCaractere, const QString& mascara);
  TDataSet* dataSet_ = nullptr;
  QString arquivo_;
};

// The code as the search locates it: the text without mask characters, zero-filled on the
// left to the code field's width; on the right when the current row carries a filled
// account (a field CONTA) and the table is not the chart of accounts, whose codes are
// accounts themselves.
QString CodigoProcura(TDataSet& dataSet, const QString& arquivo, TMaskEdit& edit);
