// The run of one year transfer, shared by the files of its steps.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "core/desfazer.h"
#include "journal/transferencia.h"

namespace transferencia_interno {

// Copies of a folder's tables kept aside, so that a failure puts the folder back: Restaura
// removes every file of a guarded table (whatever its case) and copies back those it had.
class TGuardaTabelas {
 public:
  explicit TGuardaTabelas(const QString& pasta) : pasta_(pasta) {}
  TGuardaTabelas(const TGuardaTabelas&) = delete;
  TGuardaTabelas& operator=(const TGuardaTabelas&) = delete;

  // Raises std::runtime_error when a copy cannot be made.
  void Guarda(const QString& tabela);
  // Answers whether every file was put back; the first failure in falha.
  bool Restaura(QString* falha);

 private:
  QString pasta_;
  QTemporaryDir copias_;
  QStringList tabelas_;
  std::vector<std::pair<QString, QString>> guardados_;  // (file, copy)
};

}  // namespace transferencia_interno

struct TTransferenciaSaldos::TExecucao {
  TExecucao(TTransferenciaSaldos& t, const TOpcoesTransferencia& o)
      : t(t), o(o), destino(o.AnoDestino()) {}

  TTransferenciaSaldos& t;
  const TOpcoesTransferencia& o;
  QString destino;  // the next year
  TDesfazer desfazer;

  bool Parar() const { return t.Cancelada && t.Cancelada(); }
  void Passo(const QString& texto) const {
    if (t.Passo) t.Passo(texto);
  }
  void Progresso(int feito, int total) const {
    if (t.Progresso) t.Progresso(feito, total);
  }
  bool Transfere(int item) const { return o.Itens[size_t(item)] == TEstadoItem::Transferir; }

  // The table replaced by the origin's; false when cancelled.
  bool CopiaTabela(const QString& arquivo, bool criaVazia);
  bool Saldos();
  bool Bens();
  void AvancaEmpresa();
};
