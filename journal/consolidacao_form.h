// TfrmMatFil, "Consolidação de Matriz & Filiais": chooses the central company and the months
// and runs the consolidation (journal/consolidacao.h); TfrmMatFilGrafico shows which member
// months are done.
#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

class TfrmMatFilGrafico : public QDialog {
 public:
  TfrmMatFilGrafico(const QStringList& membros, QWidget* parent);
  QTableWidget* sgrdGrafico;
  // Marks a member's month as done.
  void MarcaFeito(const QString& membro, int mes);
};

class TfrmMatFil : public QDialog {
 public:
  explicit TfrmMatFil(QWidget* parent = nullptr);

  QComboBox* cmbEmpCon;
  QComboBox* cbxMesIni;
  QComboBox* cbxMesFim;
  QLabel* lblTitTxt;
  QLabel* lblTexto;
  QLabel* lblInfo;
  QProgressBar* pgbGeral;
  QPushButton* bbtnGerar;
  QPushButton* bbtnCancelar;
  QPushButton* bbtnProgresso;
  QPointer<TfrmMatFilGrafico> Grafico;

  void cmbEmpConChange();
  void bbtnGerarClick();
  void bbtnCancelarClick();
  void bbtnProgressoClick();

 private:
  void MostraFase(int fase);
  bool cancelado_ = false, rodando_ = false, terminado_ = false;
};
