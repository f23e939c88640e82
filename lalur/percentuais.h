// The dated profit-use percentages of GEPL: the edit form the general settings window opens
// on its current record (DataSourceAtual), and the checks it applies before a row is saved.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;
class TDataSet;
class TDBDateEdit;
class TKitDBCalcEdit;

// The row of gepl (in insert or edit) may be saved; otherwise false with the message.
// Refuses a percentage above 100 or below 0 and a second row for one date.
bool ConferePercentualLalur(TDataSet& gepl, QString& mensagem, bool& focoNaData);

class TfrmPercLalur : public QDialog {
 public:
  explicit TfrmPercLalur(QWidget* parent = nullptr);

  TDBDateEdit* dbData;
  TKitDBCalcEdit* dbPercent;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancel;
  QStatusBar* stsbarlalur;
  QLabel* stsPainel0;

  void FormShow();
  void bbtnOkClick();
  bool FormCloseQuery();
  void reject() override;
  void done(int resultado) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TDataSet* Dados() const;
  QWidget* campoInicial_ = nullptr;
};
