#include "uikit/windowhooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

// ---------------------------------------------------------------- THookList

THookList& THookList::Instance() {
  // Lives as long as the application object, so every hook it holds goes with it.
  static QPointer<THookList> list;
  if (list == nullptr) {
    list = new THookList;
    if (QCoreApplication::instance() != nullptr) list->setParent(QCoreApplication::instance());
  }
  return *list;
}

TControlHook* THookList::Find(const QWidget* control) const {
  for (TControlHook* h : hooks_)
    if (h->Control() == control) return h;
  return nullptr;
}

TControlHook* THookList::Get(QWidget* control) {
  if (TControlHook* h = Find(control)) return h;
  auto* h = new TControlHook(control);
  h->setParent(this);
  hooks_.append(h);
  return h;
}

void THookList::Release(TControlHook* hook) {
  QPointer<TControlHook> guard(hook);
  QTimer::singleShot(0, this, [this, guard] {
    if (guard != nullptr && hooks_.contains(guard.data()) && guard->Hooks().isEmpty())
      delete guard.data();
  });
}

// ---------------------------------------------------------------- TControlHook

TControlHook::TControlHook(QWidget* control) : control_(control) {}

TControlHook::~TControlHook() {
  destroying_ = true;
  THookList::Instance().hooks_.removeAll(this);
  while (!hooks_.isEmpty()) hooks_.last()->DetachFromControl();
  if (control_ != nullptr && installed_) control_->removeEventFilter(this);
}

QWidget* TControlHook::Control() const {
  return control_;
}

void TControlHook::Attach(TKitWindowHook* hook) {
  if (!hooks_.contains(hook)) hooks_.append(hook);
  if (!installed_ && control_ != nullptr && !destroying_) {
    control_->installEventFilter(this);
    installed_ = true;
  }
}

void TControlHook::Detach(TKitWindowHook* hook) {
  hooks_.removeAll(hook);
  if (hooks_.isEmpty() && installed_ && control_ != nullptr) {
    control_->removeEventFilter(this);
    installed_ = false;
  }
}

void TControlHook::Run(bool before, QEvent* event, bool& handled) {
  // The last attached watcher sees the event first.
  const QList<TKitWindowHook*> hooks = hooks_;
  for (qsizetype i = hooks.size() - 1; i >= 0 && !handled; --i) {
    TKitWindowHook* hook = hooks[i];
    if (!hooks_.contains(hook)) continue;
    const auto& handler = before ? hook->BeforeMessage : hook->AfterMessage;
    if (!handler) continue;
    try {
      handler(hook, event, handled);
    } catch (const std::exception& e) {
      if (THookList::Instance().OnException)
        THookList::Instance().OnException(e);
      else
        qWarning("%s", e.what());
    }
  }
}

bool TControlHook::eventFilter(QObject* watched, QEvent* event) {
  if (watched != control_ || destroying_ || hooks_.isEmpty() || event->type() == QEvent::Quit)
    return QObject::eventFilter(watched, event);
  bool handled = false;
  Run(true, event, handled);
  if (handled) return true;
  const bool anyAfter = std::any_of(hooks_.begin(), hooks_.end(),
                                    [](TKitWindowHook* h) { return bool(h->AfterMessage); });
  if (!anyAfter) return false;
  // The widget handles the event here, so that the after-watchers see its result.
  QPointer<QWidget> control = control_;
  static_cast<QObject*>(control.data())->event(event);
  if (control != nullptr && !destroying_) {
    bool afterHandled = false;
    Run(false, event, afterHandled);
  }
  return true;
}

// ---------------------------------------------------------------- TKitWindowHook

TKitWindowHook::TKitWindowHook(QObject* owner) : QObject(owner) {}

TKitWindowHook::~TKitWindowHook() {
  SetActive(false);
  control_ = nullptr;
}

QWidget* TKitWindowHook::WinControl() const {
  return hook_ != nullptr ? hook_->Control() : control_.data();
}

void TKitWindowHook::SetActive(bool on) {
  if (on)
    AttachToControl();
  else
    DetachFromControl();
}

void TKitWindowHook::AttachToControl() {
  if (control_ != nullptr) {
    hook_ = THookList::Instance().Get(control_);
    hook_->Attach(this);
  }
  active_ = true;
}

void TKitWindowHook::DetachFromControl() {
  if (hook_ != nullptr) {
    TControlHook* old = hook_;
    old->Detach(this);
    hook_ = nullptr;
    if (old->Hooks().isEmpty()) THookList::Instance().Release(old);
  }
  active_ = false;
}

void TKitWindowHook::SetWinControl(QWidget* control) {
  if (control == control_) return;
  const bool wasActive = active_;
  DetachFromControl();
  active_ = wasActive;
  if (control_ != nullptr) disconnect(control_, &QObject::destroyed, this, nullptr);
  control_ = control;
  if (control != nullptr)
    connect(control, &QObject::destroyed, this, [this] {
      DetachFromControl();
      active_ = true;
      control_ = nullptr;
    });
  if (active_) AttachToControl();
}
