#include "uikit/modalminimiser.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace {
QPointer<QWidget>& ExplicitMainWindow() {
  static QPointer<QWidget> window;
  return window;
}
}  // namespace

TModalMinimiser::TModalMinimiser(QObject* owner)
    : QObject(owner),
      about_(QStringLiteral("TModalMinimiser: minimises the application with its modal form")) {
  setObjectName(QStringLiteral("ModalMinimiser"));
  // The nearest form in the owner chain.
  for (QObject* o = owner; o != nullptr; o = o->parent()) {
    if (auto* w = qobject_cast<QWidget*>(o); w != nullptr && w->isWindow()) {
      form_ = w;
      break;
    }
  }
  if (form_ != nullptr) form_->installEventFilter(this);
}

TModalMinimiser::~TModalMinimiser() {
  if (form_ != nullptr) form_->removeEventFilter(this);
}

QWidget* TModalMinimiser::Form() const {
  return form_;
}

void TModalMinimiser::SetMainWindow(QWidget* window) {
  ExplicitMainWindow() = window;
}

QWidget* TModalMinimiser::MainWindow() {
  if (ExplicitMainWindow() != nullptr) return ExplicitMainWindow();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
  return nullptr;
}

bool TModalMinimiser::eventFilter(QObject* watched, QEvent* event) {
  if (watched != form_) return QObject::eventFilter(watched, event);
  QWidget* main = MainWindow();
  switch (event->type()) {
    case QEvent::WindowActivate:
      if (main != nullptr && main != form_ && main->isMinimized()) main->showNormal();
      break;
    case QEvent::WindowStateChange:
      if (form_->isMinimized()) {
        // The dialog stays as it was; the application goes to the task bar instead.
        form_->setWindowState(form_->windowState() & ~Qt::WindowMinimized);
        // A window system may repeat the state change: the application is down already then.
        if (main != nullptr && main != form_ && main->isMinimized()) return true;
        if (OnMinimize) OnMinimize(this);
        if (main != nullptr && main != form_) {
          main->setAttribute(Qt::WA_ShowWithoutActivating, true);
          main->showMinimized();
          main->setAttribute(Qt::WA_ShowWithoutActivating, false);
        }
        return true;
      }
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
