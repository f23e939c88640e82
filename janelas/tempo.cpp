#include "janelas/tempo.h"

#include "janelas/mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

TfrmTEMPO::TfrmTEMPO(const QString& descricao, QWidget* parent)
    : QFrame(parent ? parent : static_cast<QWidget*>(frmTorvik),
             Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus) {
  setObjectName(QStringLiteral("frmTEMPO"));
  setAttribute(Qt::WA_DeleteOnClose);
  // It only shows progress: the keyboard stays with the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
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
  if (!isVisible()) {
    ativa_ = QApplication::activeWindow();
    foco_ = QApplication::focusWidget();
  }
  show();
  raise();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // A window system that activated it anyway gives the activation back.
  if (ativa_ && ativa_->isVisible() && QApplication::activeWindow() == this) {
    ativa_->activateWindow();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

// Gone while active, it leaves no window active: the one the user worked in gets the keyboard
// back, with the focus where it was.
void TfrmTEMPO::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  const QWidget* ativa = QApplication::activeWindow();
  if (!ativa_ || !ativa_->isVisible() || (ativa && ativa != this)) return;
  ativa_->activateWindow();
  if (foco_ && foco_->window() == ativa_ && foco_->isVisible() && foco_->isEnabled())
    foco_->setFocus(Qt::ActiveWindowFocusReason);
}

TTempoAberto::TTempoAberto(const QString& descricao, int passos)
    : janela_(new TfrmTEMPO(descricao)) {
  janela_->DefineMaximo(passos);
  janela_->Mostra();
}

TTempoAberto::~TTempoAberto() {
  if (janela_) janela_->close();
}
