// What the month's batch processes (reprocessing, renumbering, cost-centre processing) share:
// how they report progress and take cancellation requests, how they open a month's file for
// exclusive use, and their failure.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QLabel;
class QProgressBar;
class TTempoAberto;
class TZrTable;

// A batch process that stopped on a failure; what() is the Portuguese message, which says what
// failed and in what state the month was left.
class EProcessoMes : public std::runtime_error {
 public:
  explicit EProcessoMes(const QString& mensagem);
  QString Mensagem() const;
};

// Where a process shows its progress and learns that the user asked it to stop.
class TAcompanhamento {
 public:
  virtual ~TAcompanhamento() = default;
  // A new stage: its text and its number of steps.
  virtual void Etapa(const QString& texto, int passos) = 0;
  // One step done; lets pending window messages run now and then (the cancel button).
  virtual void Avanca() = 0;
  // Asked at the points where the process can stop cleanly: true when the user asked to stop
  // (and confirmed, where the dialog asks).
  virtual bool Cancelar() { return false; }
};

// Progress on a label and a bar of a window (both borrowed, outliving it), window messages
// processed at most every 50 ms; cancelar (may be null) answers whether to stop.
class TAcompanhamentoJanela : public TAcompanhamento {
 public:
  TAcompanhamentoJanela(QLabel* texto, QProgressBar* barra, std::function<bool()> cancelar);
  ~TAcompanhamentoJanela() override;
  void Etapa(const QString& texto, int passos) override;
  void Avanca() override;
  bool Cancelar() override;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// The progress window TfrmTEMPO for a process started without a window of its own; silent
// where no window system is up.
std::unique_ptr<TAcompanhamento> AcompanhamentoTempo(const QString& titulo);

// Opens a file of the month (CGLA, CGLS, CGMM, CGLC) for exclusive use through the table
// component (a missing file is created). When another window or station holds it, raises
// EProcessoMes with mensagemEmUso; other failures pass on.
void AbreExclusivo(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                   const QString& ano, int mes, const QString& mensagemEmUso);

// The text of a failure for a message, the engine's errors named by what they mean.
QString MotivoProcesso(const std::exception& e);
