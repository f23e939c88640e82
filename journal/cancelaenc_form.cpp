// The closing cancellation dialog; the deletions are in journal/cancelaenc.cpp.
#include "journal/cancelaenc_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "janelas/tempo.h"
#include "journal/cancelaenc.h"
#include "platform/ui/message_service.h"
#include "uikit/modalminimiser.h"

namespace {

namespace ui = platform::ui;

constexpr int kPapelMes = Qt::UserRole;
constexpr int kPapelAnual = Qt::UserRole + 1;

QString NomeMesTitulo(int mes) {
  const QString n = NomeMesMaiusculo(mes).toLower();
  return n.left(1).toUpper() + n.mid(1);
}

}  // namespace

TfrmEncerramentoCanc::TfrmEncerramentoCanc(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEncerramentoCanc"));
  new TModalMinimiser(this);
  auto* v = new QVBoxLayout(this);
  lbxEnc = new QListWidget(this);
  lbxEnc->setObjectName(QStringLiteral("lbxEnc"));
  lblMesAtu = new QLabel(this);
  lblMesAtu->setObjectName(QStringLiteral("lblMesAtu"));
  lblDesc = new QLabel(this);
  lblDesc->setObjectName(QStringLiteral("lblDesc"));
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(bbtnOk);
  h->addWidget(bbtnCancela);
  v->addWidget(lbxEnc, 1);
  v->addWidget(lblMesAtu);
  v->addWidget(lblDesc);
  v->addLayout(h);
  resize(360, 340);
  connect(bbtnOk, &QPushButton::clicked, this, &TfrmEncerramentoCanc::bbtnOkClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(lbxEnc, &QListWidget::itemChanged, this, &TfrmEncerramentoCanc::lbxEncClickCheck);
  MontaLista();
}

void TfrmEncerramentoCanc::MontaLista() {
  setWindowTitle(QStringLiteral("Cancelar Encerramentos: ") + EmpresaAtual + QStringLiteral(" - ") +
                 NomeEmpresaAtual);
  const QSignalBlocker bloqueio(lbxEnc);
  lbxEnc->clear();
  for (const TEncerramentoFeito& e : EncerramentosFeitos(EmpresaAtual, AnoAtual)) {
    auto* item = new QListWidgetItem(e.Linha, lbxEnc);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kPapelMes, e.Mes);
    item->setData(kPapelAnual, e.Anual);
  }
}

void TfrmEncerramentoCanc::lbxEncClickCheck(QListWidgetItem* item) {
  // a cancellation covers the chosen closing and every later one
  const QSignalBlocker bloqueio(lbxEnc);
  const int linha = lbxEnc->row(item);
  for (int i = 0; i < lbxEnc->count(); ++i)
    lbxEnc->item(i)->setCheckState(i < linha ? Qt::Unchecked : Qt::Checked);
}

bool TfrmEncerramentoCanc::CancelaLinha(int mes, bool anual) {
  lblMesAtu->setText(anual ? QStringLiteral("Cancelando encerramento anual...")
                           : QStringLiteral("Cancelando mês de ") + NomeMesTitulo(mes) +
                                 QStringLiteral("..."));
  lblDesc->setText(QStringLiteral("Excluindo LALUR..."));
  QCoreApplication::processEvents();
  QString mensagem;
  if (!LiberaLalur(EmpresaAtual, AnoAtual, mes, anual, this, mensagem)) {
    if (!mensagem.trimmed().isEmpty())
      ui::MessageBox(mensagem, QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONERROR);
    // The month keeps its closing, and so do the later ones: cancelling them would leave a
    // later month open behind a closed one.
    return false;
  }
  try {
    CancelaEncerramento(EmpresaAtual, AnoAtual, mes, anual, [this](const QString& etapa) {
      lblDesc->setText(etapa);
      QCoreApplication::processEvents();
    });
  } catch (const ECancelaEncerramento& e) {
    ui::MessageBox(e.Mensagem(), QStringLiteral("Erro"), ui::MB_OK | ui::MB_ICONERROR);
    return false;
  } catch (const std::exception& e) {
    // A table held by another station or window, a disk that refused: the cancellation was
    // taken back and stops here, with its cause, and the later closings stay.
    ui::MessageBox(MensagemParaUsuario(e) + QStringLiteral("\rO encerramento de %1 não foi "
                                                          "cancelado.")
                       .arg(anual ? QStringLiteral("ANUAL") : NomeMesMaiusculo(mes)),
                   QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
  }
  return true;
}

void TfrmEncerramentoCanc::bbtnOkClick() {
  if (lbxEnc->count() == 0) {
    ui::MessageBox(QStringLiteral("Não existem encerramentos a serem cancelados."),
                   QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  std::vector<std::pair<int, bool>> escolhidos;
  for (int i = 0; i < lbxEnc->count(); ++i)
    if (lbxEnc->item(i)->checkState() == Qt::Checked)
      escolhidos.emplace_back(lbxEnc->item(i)->data(kPapelMes).toInt(),
                              lbxEnc->item(i)->data(kPapelAnual).toBool());
  if (escolhidos.empty()) {
    ui::MessageBox(QStringLiteral("Nenhum mês foi marcado para cancelamento."),
                   QStringLiteral("Atenção !"), ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  bool ok = true;
  {
    TTempoAberto tempo(QStringLiteral("Cancelando encerramentos..."), int(escolhidos.size()));
    // The latest closing goes first: a refusal then leaves every earlier one in place, never
    // a month open under a later closing (which refuses every post into it).
    for (auto it = escolhidos.rbegin(); it != escolhidos.rend(); ++it) {
      const auto& [mes, anual] = *it;
      if (!CancelaLinha(mes, anual)) {
        ok = false;
        break;
      }
      if (tempo.get()) tempo->Avanca();
    }
  }
  MontaLista();
  lblMesAtu->setText(ok ? QStringLiteral("Cancelamento concluído.")
                        : QStringLiteral("Cancelamento interrompido."));
  lblDesc->clear();
}
