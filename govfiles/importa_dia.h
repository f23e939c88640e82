// The day dialog of the text import ("Layout sem campo data !"). The import writes nothing
// unless the whole file is right, so its listing window has no entries of a run to offer
// for deletion when it closes.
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
