// The day dialog of the text import ("Layout sem campo data !"), and what the import's
// listing window does with the entries of its run when it closes.
#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class QLabel;
class QPushButton;
class TKitSpinEdit;
class TfrmIntegracaoLog;

class TfrmIntegracaoDlgDia : public QDialog {
 public:
  explicit TfrmIntegracaoDlgDia(QWidget* parent = nullptr);

  TKitSpinEdit* spinDia;
  QLabel* lblData;
  QPushButton* bbtnOK;

  void bbtnOKClick();
  // False (after the message) while the day is empty.
  bool FormCloseQuery();
  void done(int resultado) override;
};

// Asks the day of an import into that month ("MARCO DE 2008" in lblData); the day typed, or
// nothing when the dialog was escaped or closed (the import is cancelled).
std::optional<int> PerguntaDiaImportacao(int mes, int ano, QWidget* parent);

// Removes the entries of one import run (by their numbers) of the document from the month's
// entry file, and the document's totals and movement rows when no entry of it is left. The
// entries the user kept from before the run stay, whatever their number. Whole or undone,
// in one batch scope. Balances are not touched: the run's document was never posted.
void ExcluiLancamentosDaExecucao(const QString& empresa, const QString& ano, int mes,
                                 const QString& doc, const QStringList& lancamentos);

// The close of the import's listing window: when the run left entries written but not posted
// (lancamentos), asks whether to delete them and on Yes removes exactly those.
void FechaLogImportacao(const QString& empresa, const QString& ano, int mes, const QString& doc,
                        const QStringList& lancamentos);
