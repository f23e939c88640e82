// TfrmEncerramentoCanc: "Cancelar encerramento" of the active company and year. Lists the
// closed months and the annual closing; checking a line chooses it and every later closing;
// "&OK" cancels them, the earliest month first and the annual closing last
// (journal/cancelaenc.h).
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfrmEncerramentoCanc : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEncerramentoCanc(QWidget* parent = nullptr);

  QListWidget* lbxEnc;
  QLabel* lblMesAtu;
  QLabel* lblDesc;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  void bbtnOkClick();
  void lbxEncClickCheck(QListWidgetItem* item);
  // Builds the list and the caption again from the books.
  void MontaLista();

 private:
  // Cancels one line's closing; false when it failed (the message was shown).
  bool CancelaLinha(int mes, bool anual);
};
