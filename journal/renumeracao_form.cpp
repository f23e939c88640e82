#include "journal/renumeracao_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/renumera.h"
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "platform/ui/message_service.h"
#include "uikit/modalminimiser.h"

using namespace platform::ui;

namespace {

QString RenumeracaoItemMes(int m) {
  return QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(NomeMes(m));
}

}  // namespace

TfrmRenumeracao::TfrmRenumeracao(TModo modo, QWidget* parent)
    : TfrmRenumeracao(modo, EmpresaAtual, NomeEmpresaAtual, AnoAtual, parent) {}

TfrmRenumeracao::TfrmRenumeracao(TModo modo, const QString& empresa, const QString& nomeEmpresa,
                                 const QString& ano, QWidget* parent)
    : QDialog(parent), empresa_(empresa), nomeEmpresa_(nomeEmpresa) {
  setObjectName(QStringLiteral("frmRenumeracao"));
  new TModalMinimiser(this);
  setWindowTitle((modo == Processamento ? QStringLiteral("Processar lançamentos: ")
                                        : QStringLiteral("Renumerar lançamentos: ")) +
                 empresa + QStringLiteral(" - ") + nomeEmpresa);
  MontaTela(modo);
  const QStringList anos =
      ListaPastas(DiretorioDados + empresa, true).split(QLatin1Char(','), Qt::SkipEmptyParts);
  cbxAno->addItems(anos);
  if (cbxAno->findText(ano) < 0) cbxAno->addItem(ano);
  cbxAno->setCurrentText(ano);
  connect(cbxAno, &QComboBox::currentTextChanged, this, [this] { MostraMarcados(); });
  MostraMarcados();
}

void TfrmRenumeracao::MontaTela(TModo modo) {
  auto* raiz = new QVBoxLayout(this);
  auto* ano = new QFormLayout;
  cbxAno = new QComboBox(this);
  cbxAno->setObjectName(QStringLiteral("cbxAno"));
  ano->addRow(QStringLiteral("&Ano:"), cbxAno);
  raiz->addLayout(ano);
  raiz->addWidget(MontaMeses());
  raiz->addWidget(MontaRenumeracao());

  pnlGuage = new QWidget(this);
  auto* progresso = new QVBoxLayout(pnlGuage);
  progresso->setContentsMargins(0, 0, 0, 0);
  pnlProc = new QWidget(pnlGuage);
  auto* texto = new QHBoxLayout(pnlProc);
  texto->setContentsMargins(0, 0, 0, 0);
  lblDesc = new QLabel(pnlProc);
  lblDesc->setObjectName(QStringLiteral("lblDesc"));
  texto->addWidget(lblDesc);
  Guage = new QProgressBar(pnlGuage);
  Guage->setObjectName(QStringLiteral("Guage"));
  Guage->setValue(0);
  progresso->addWidget(Guage);
  progresso->addWidget(pnlProc);
  raiz->addWidget(pnlGuage);

  auto* botoes = new QHBoxLayout;
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnOk->setDefault(true);
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  raiz->addLayout(botoes);
  connect(bbtnOk, &QPushButton::clicked, this, &TfrmRenumeracao::bbtnOkClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &TfrmRenumeracao::bbtnCancelaClick);

  const bool processa = modo == Processamento;
  pnlMesProc->setVisible(processa);
  pnlProc->setVisible(processa);
  gpbOrdem->setVisible(!processa);
  setFixedWidth(389);
}

QWidget* TfrmRenumeracao::MontaMeses() {
  pnlMesProc = new QWidget(this);
  auto* l = new QGridLayout(pnlMesProc);
  l->setContentsMargins(0, 0, 0, 0);
  BMmesIni = new QSpinBox(pnlMesProc);
  BMmesFim = new QSpinBox(pnlMesProc);
  BMmesIni->setObjectName(QStringLiteral("BMmesIni"));
  BMmesFim->setObjectName(QStringLiteral("BMmesFim"));
  for (QSpinBox* s : {BMmesIni, BMmesFim}) s->setRange(1, 12);
  BMmesIni->setValue(1);
  BMmesFim->setValue(12);
  // the range never turns over: each end carries the other along, on the arrows and on
  // leaving only (a month typed over another passes through values that must not count)
  for (QSpinBox* s : {BMmesIni, BMmesFim}) s->setKeyboardTracking(false);
  connect(BMmesIni, &QSpinBox::valueChanged, this, [this](int v) {
    if (v > BMmesFim->value()) BMmesFim->setValue(v);
  });
  connect(BMmesFim, &QSpinBox::valueChanged, this, [this](int v) {
    if (v < BMmesIni->value()) BMmesIni->setValue(v);
  });
  l->addWidget(NovoRotulo(QStringLiteral("Mês &inicial:"), BMmesIni, pnlMesProc), 0, 0);
  l->addWidget(BMmesIni, 0, 1);
  l->addWidget(NovoRotulo(QStringLiteral("Mês &final:"), BMmesFim, pnlMesProc), 0, 2);
  l->addWidget(BMmesFim, 0, 3);
  lblReprocessar = new QLabel(pnlMesProc);
  lblReprocessar->setObjectName(QStringLiteral("lblReprocessar"));
  lblReprocessar->setWordWrap(true);
  lblReprocessar->setStyleSheet(QStringLiteral("color: maroon;"));
  l->addWidget(lblReprocessar, 1, 0, 1, 4);
  return pnlMesProc;
}

QWidget* TfrmRenumeracao::MontaRenumeracao() {
  gpbOrdem = new QGroupBox(QStringLiteral("Ordem"), this);
  gpbOrdem->setObjectName(QStringLiteral("gpbOrdem"));
  auto* f = new QFormLayout(gpbOrdem);
  cbxMes = new QComboBox(gpbOrdem);
  cbxMes->setObjectName(QStringLiteral("cbxMes"));
  for (int m = 1; m <= 12; ++m) cbxMes->addItem(RenumeracaoItemMes(m));
  cbxClassi = new QComboBox(gpbOrdem);
  cbxClassi->setObjectName(QStringLiteral("cbxClassi"));
  cbxClassi->addItems({QStringLiteral("DOCUMENTO"), QStringLiteral("DATA")});
  medtNLanc = new QLineEdit(QStringLiteral("00001"), gpbOrdem);
  medtNLanc->setObjectName(QStringLiteral("medtNLanc"));
  medtNLanc->setInputMask(QStringLiteral("00000;_"));
  connect(medtNLanc, &QLineEdit::editingFinished, this, [this] {
    medtNLanc->setText(PreencheZeros(medtNLanc->text().trimmed(), 5, true));
  });
  f->addRow(QStringLiteral("&Mês:"), cbxMes);
  f->addRow(QStringLiteral("C&lassificar por:"), cbxClassi);
  f->addRow(QStringLiteral("&Número inicial:"), medtNLanc);
  return gpbOrdem;
}

void TfrmRenumeracao::MostraMarcados() {
  QStringList meses;
  for (int m = 1; m <= 12; ++m)
    if (MesPrecisaReprocessar(empresa_, cbxAno->currentText(), m)) meses << NomeMes(m);
  lblReprocessar->setText(meses.isEmpty() ? QString()
                                          : QStringLiteral("Meses que precisam ser reprocessados: ") +
                                                meses.join(QStringLiteral(", ")));
}

void TfrmRenumeracao::Habilita(bool sim) {
  for (QWidget* w : {static_cast<QWidget*>(cbxAno), static_cast<QWidget*>(pnlMesProc),
                     static_cast<QWidget*>(gpbOrdem), static_cast<QWidget*>(bbtnOk)})
    w->setEnabled(sim);
}

bool TfrmRenumeracao::PedeCancelar() {
  if (!pedidoCancelar_) return false;
  const bool sim = MessageDlg(QStringLiteral("Deseja realmente cancelar operação ?"),
                              QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo,
                              mbNo) == mrYes;
  pedidoCancelar_ = false;
  return sim;
}

void TfrmRenumeracao::bbtnOkClick() {
  if (processando_) return;
  processando_ = true;
  pedidoCancelar_ = false;
  focoAposRecusa_ = nullptr;
  // Disabling the fields for the run takes the focus from them: it comes back afterwards.
  const QPointer<QWidget> focoAntes = QApplication::focusWidget();
  Habilita(false);
  try {
    if (windowTitle().startsWith(QLatin1String("Pro")))
      Processa();
    else
      Renumera();
  } catch (const EProcessoMes& e) {
    MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtWarning, mbOK);
  } catch (const std::exception& e) {
    MessageDlg(MensagemParaUsuario(e), QStringLiteral("Atenção !"), mtWarning, mbOK);
  }
  processando_ = false;
  pedidoCancelar_ = false;
  Guage->setValue(0);
  Habilita(true);
  MostraMarcados();
  QWidget* foco = focoAposRecusa_ ? focoAposRecusa_ : focoAntes.data();
  if (!foco || !isAncestorOf(foco) || !foco->isEnabled() || !foco->isVisible()) foco = bbtnOk;
  foco->setFocus(Qt::OtherFocusReason);
  focoAposRecusa_ = nullptr;
}

void TfrmRenumeracao::bbtnCancelaClick() {
  if (processando_)
    pedidoCancelar_ = true;
  else
    close();
}

void TfrmRenumeracao::closeEvent(QCloseEvent* e) {
  if (processando_) {
    pedidoCancelar_ = true;
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmRenumeracao::reject() {
  if (processando_) {
    pedidoCancelar_ = true;
    return;
  }
  QDialog::reject();
}
