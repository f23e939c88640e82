// TfrmIntegracaoLog: the text report window "Relatório Informativo..." of the text import and
// of the check for unbalanced documents. The caller fills the read-only memo memLogErros and
// shows the window; the tool bar saves the lines to a text file, prints them, chooses the
// memo's font and closes it.
//
// The window's tag (the "Tag" property) chooses the mode: 0 import, 1 differences. In the
// differences mode the close asks whether the report is to be viewed in spite of the
// differences and leaves the answer in ContinuarComDiferencas (journal/documentos.h). The
// memo's own "Tag" property is left to the caller (the check marks that its heading is
// written). The one window of the check lives in frmIntegracaoLog.
#pragma once

#include <QDialog>
#include <QPointer>

class QAction;
class QPlainTextEdit;
class QToolBar;

class TfrmIntegracaoLog : public QDialog {
 public:
  explicit TfrmIntegracaoLog(QWidget* parent = nullptr);

  QPlainTextEdit* memLogErros;
  QToolBar* tbrFerramentas;
  QAction* mnuSalvar;
  QAction* mnuImprimir;
  QAction* mnuFonte;
  QAction* mnuSair;

  int Tag() const;
  void SetTag(int tag);
  // Tag of the memo.
  int TagMemo() const;
  void SetTagMemo(int tag);

  void mnuSalvarClick();
  void mnuImprimirClick();
  void mnuFonteClick();
  void mnuSairClick();
  // Adds a line at the end of the memo (the first line takes the empty memo's place).
  void AdicionaLinha(const QString& linha);
  // Writes the memo's lines to the file, one line each; false when it cannot be written.
  bool SalvaEm(const QString& arquivo) const;

  // Every way of closing passes here (Esc, the window's close, Sair).
  void done(int resultado) override;

  // Differences mode: the question its close asks in place of the report's, with "Não"
  // preselected (an operation that writes, not a report to view).
  QString PerguntaDiferencas;

 private:
  void FormClose();
  void ImprimeLinhas(const QStringList& linhas);

  bool temLinhas_ = false;  // an empty memo still shows one empty line
};

// The window of the document check while it is open (null otherwise).
extern QPointer<TfrmIntegracaoLog> frmIntegracaoLog;
