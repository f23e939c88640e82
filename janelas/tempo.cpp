#include "janelas/tempo.h"

#include "janelas/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfrmTEMPO::TfrmTEMPO(const QString& descricao, QWidget* parent)
    : QFrame(parent ? parent : static_cast<QWidget*>(frmTorvik),
             Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmTEMPO"));
  setAttribute(Qt::WA_DeleteOnClose);
  // It only shows how far the work is: the keyboard stays in the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setFixedSize(297, 53);

  lblDesc = new QLabel(
      descricao.isEmpty() ? QStringLiteral("Atualizando documento informado...") : descricao, this);
  lblDesc->setObjectName(QStringLiteral("lblDesc"));
  QFont negrito = lblDesc->font();
  negrito.setBold(true);
  lblDesc->setFont(negrito);

  Guage = new QProgressBar(this);
  Guage->setObjectName(QStringLiteral("Guage"));
  Guage->setRange(0, 100);
  Guage->setValue(0);
  Guage->setTextVisible(true);
  Guage->setStyleSheet(QStringLiteral(
      "QProgressBar { background: silver; border: 1px solid gray; text-align: center; }"
      "QProgressBar::chunk { background: navy; }"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(3);
  layout->addWidget(lblDesc);
  layout->addWidget(Guage);
}

void TfrmTEMPO::DefineMaximo(int passos) {
  Guage->setRange(0, passos > 0 ? passos : 1);
  Guage->setValue(0);
}

void TfrmTEMPO::Avanca() {
  Guage->setValue(qMin(Guage->value() + 1, Guage->maximum()));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmTEMPO::Mostra() {
  const QWidget* base = parentWidget();
  const QRect area = base ? base->frameGeometry()
                          : (QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->availableGeometry()
                                 : QRect(0, 0, 800, 600));
  move(area.center() - QPoint(width() / 2, height() / 2));
  ativa_ = QApplication::activeWindow();
  show();
  raise();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmTEMPO::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // A window system that made it active anyway leaves no window active once it closes: the
  // keys the user types next would reach nothing.
  QWidget* agora = QApplication::activeWindow();
  if (ativa_ && ativa_ != this && ativa_->isVisible() && (!agora || agora == this))
    ativa_->activateWindow();
}

TTempoAberto::TTempoAberto(const QString& descricao, int passos)
    : janela_(new TfrmTEMPO(descricao)) {
  janela_->DefineMaximo(passos);
  janela_->Mostra();
}

TTempoAberto::~TTempoAberto() {
  if (janela_) janela_->close();
}
