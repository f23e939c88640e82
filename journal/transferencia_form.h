// TfrmTransferirSaldo, "Transferência de Saldos": chooses what the next year receives and
// runs the transfer (journal/transferencia.h).
#pragma once

#include <QDialog>
#include <array>

#include "journal/transferencia.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TfrmTransferirSaldo : public QDialog {
 public:
  // The active company and year unless given.
  explicit TfrmTransferirSaldo(QWidget* parent = nullptr, const QString& empresa = QString(),
                               const QString& nome = QString(), const QString& ano = QString());

  QLabel* lblTitulo;
  QLabel* lblOrigem;
  QLabel* lblDestino;
  QLabel* lblTexto;
  QListWidget* ltvOrigem;
  QListWidget* ltvDestino;
  QPushButton* sbtnTransfere;       // ">"
  QPushButton* sbtnTransfereTodos;  // ">>"
  QPushButton* sbtnVolta;           // "<"
  QPushButton* sbtnVoltaTodos;      // "<<"
  QGroupBox* rgTpEncerramento;
  QRadioButton* rbMensal;
  QRadioButton* rbConsolidado;
  QProgressBar* pgbTransferencia;
  QPushButton* bbtnTransferir;
  QPushButton* bbtnCancelar;

  TEstadoItem Estado(int item) const { return estados_[size_t(item)]; }
  // ">" and "<" on one item, with their questions and messages.
  void TransfereItem(int item);
  void VoltaItem(int item);
  void bbtnTransferirClick();
  void bbtnCancelarClick();

 private:
  void MontaListas();
  void Mostra(int item);
  bool PerguntaSobrepor(const QString& texto);
  void Termina();
  QString empresa_, ano_, destino_;
  std::array<TEstadoItem, kItensTransferencia> estados_{};
  bool cancelado_ = false, rodando_ = false, terminado_ = false;
};
