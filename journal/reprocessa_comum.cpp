#include "journal/reprocessa_comum.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/tempo.h"
#include "journal/documentos.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"

EProcessoMes::EProcessoMes(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}

QString EProcessoMes::Mensagem() const {
  return QString::fromStdString(what());
}

namespace {

// Window messages are let through at most this often: a repaint per record would cost more
// than the record.
constexpr int kIntervaloMs = 50;

bool TemTela() {
  const QString p = QGuiApplication::platformName();
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

class TAcompanhamentoTempo : public TAcompanhamento {
 public:
  explicit TAcompanhamentoTempo(const QString& titulo) : tempo_(titulo, 1) {}
  void Etapa(const QString& texto, int passos) override {
    if (!tempo_.get()) return;
    // the window repaints at each of its steps: two hundred a stage at most
    escala_ = passos > 200 ? passos / 200 : 1;
    passo_ = 0;
    tempo_->lblDesc->setText(texto);
    tempo_->DefineMaximo(passos / escala_);
  }
  void Avanca() override {
    if (tempo_.get() && ++passo_ % escala_ == 0) tempo_->Avanca();
  }

 private:
  TTempoAberto tempo_;
  int passo_ = 0, escala_ = 1;
};

class TSilencioso : public TAcompanhamento {
 public:
  void Etapa(const QString&, int) override {}
  void Avanca() override {}
};

}  // namespace

struct TAcompanhamentoJanela::TDados {
  QLabel* texto;        // borrowed
  QProgressBar* barra;  // borrowed
  std::function<bool()> cancelar;
  QElapsedTimer relogio;
  int feitos = 0;
};

TAcompanhamentoJanela::TAcompanhamentoJanela(QLabel* texto, QProgressBar* barra,
                                             std::function<bool()> cancelar)
    : d_(std::make_unique<TDados>()) {
  d_->texto = texto;
  d_->barra = barra;
  d_->cancelar = std::move(cancelar);
  d_->relogio.start();
}

TAcompanhamentoJanela::~TAcompanhamentoJanela() = default;

void TAcompanhamentoJanela::Etapa(const QString& texto, int passos) {
  d_->feitos = 0;
  if (d_->texto) d_->texto->setText(texto);
  if (d_->barra) {
    d_->barra->setRange(0, passos > 0 ? passos : 1);
    d_->barra->setValue(0);
  }
  QCoreApplication::processEvents();
  d_->relogio.restart();
}

void TAcompanhamentoJanela::Avanca() {
  ++d_->feitos;
  if (d_->relogio.elapsed() < kIntervaloMs) return;
  if (d_->barra) d_->barra->setValue(qMin(d_->feitos, d_->barra->maximum()));
  QCoreApplication::processEvents();
  d_->relogio.restart();
}

bool TAcompanhamentoJanela::Cancelar() {
  return d_->cancelar && d_->cancelar();
}

std::unique_ptr<TAcompanhamento> AcompanhamentoTempo(const QString& titulo) {
  if (TemTela()) return std::make_unique<TAcompanhamentoTempo>(titulo);
  return std::make_unique<TSilencioso>();
}

void AbreExclusivo(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                   const QString& ano, int mes, const QString& mensagemEmUso) {
  tabela.Close();
  tabela.SetExclusive(true);
  try {
    if (!AbreArquivoMes(tabela, arquivo, empresa, ano, mes)) throw EProcessoMes(mensagemEmUso);
  } catch (const dbe::EDbeError& e) {
    if (e.kind() == dbe::TDbeErrorKind::TableBusy || e.kind() == dbe::TDbeErrorKind::NeedExclusive)
      throw EProcessoMes(mensagemEmUso);
    throw;
  }
}

QString MotivoProcesso(const std::exception& e) {
  if (auto* p = dynamic_cast<const EProcessoMes*>(&e)) return p->Mensagem();
  if (!dynamic_cast<const dbe::EDbeError*>(&e)) return MensagemParaUsuario(e);
  return MotivoFalhaEscrita(e);  // the engine's failures read as a post's do
}
