#include "platform/ui/focus_handoff.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <memory>
#include <vector>

namespace platform::ui {
namespace {

constexpr const char* kWatchedProperty = "orbFocusHandoff";

class Handoff : public QObject, public QAbstractNativeEventFilter {
 public:
  Handoff() {
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
  }
  ~Handoff() override {
    if (qApp) qApp->removeNativeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (auto* w = qobject_cast<QWindow*>(watched)) Watch(w);
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return Redirect(watched, event);
      default:
        return false;
    }
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (closed_.empty() || type != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        // Sent to the closed window before the focus left it: Qt would drop it (the window
        // is gone) or hand it to the hidden window. It is the window below's, in its turn.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        for (const Closed& c : closed_)
          if (c.id == key->event && c.below) {
            key->event = xcb_window_t(c.below->winId());
            key->child = XCB_NONE;
            break;
          }
        break;
      }
      case XCB_FOCUS_IN: {
        // The server sends keys to the window with the focus: once it has moved on, no key
        // is still on its way to a closed window.
        const xcb_window_t to = reinterpret_cast<xcb_focus_in_event_t*>(ev)->event;
        bool closed = false;
        for (const Closed& c : closed_) closed = closed || c.id == to;
        if (!closed) closed_.clear();
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  struct Closed {
    xcb_window_t id;
    QPointer<QWindow> window, below;
  };

  void Watch(QWindow* w) {
    if (!w->isTopLevel() || w->property(kWatchedProperty).toBool()) return;
    w->setProperty(kWatchedProperty, true);
    // visibleChanged comes before the window is taken off the screen.
    connect(w, &QWindow::visibleChanged, this, [this, w](bool visible) {
      if (!visible) HandOff(w);
    });
  }

  void HandOff(QWindow* closing) {
    QWindow* below = closing->transientParent();
    // The server takes the focus only to a window on the screen.
    if (!below || !below->isVisible() || !below->isExposed() ||
        (below->windowStates() & Qt::WindowMinimized))
      return;
    // Without a FocusIn to end them (other platforms), the latest few are enough.
    if (closed_.size() == 4) closed_.erase(closed_.begin());
    closed_.push_back({xcb_window_t(closing->winId()), closing, below});
    // Only the keyboard the closing window had is handed on. The offscreen platform offers
    // the X11 interface too, without a connection of its own.
    if (QGuiApplication::focusWindow() != closing ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
      return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // The window manager would move the focus only once the window has gone, a moment in
    // which the keys reach no window of ours.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(below->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
  }

  // A key Qt gave to a closed window that is still alive (its focus had not yet moved) goes
  // to the window below.
  bool Redirect(QObject* watched, QEvent* event) {
    if (closed_.empty() || !event->spontaneous()) return false;
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || window->isVisible()) return false;
    for (const Closed& c : closed_)
      if (c.window == window && c.below && c.below->isVisible()) {
        const std::unique_ptr<QEvent> copy(event->clone());
        QCoreApplication::sendEvent(c.below, copy.get());
        return true;
      }
    return false;
  }

  std::vector<Closed> closed_;
};

QPointer<Handoff>& TheHandoff() {
  static QPointer<Handoff> handoff;
  return handoff;
}

}  // namespace

void InstallFocusHandoff() {
  if (TheHandoff() || !qApp) return;
  TheHandoff() = new Handoff;
  TheHandoff()->setParent(qApp);
}

void RemoveFocusHandoff() {
  delete TheHandoff().data();
}

}  // namespace platform::ui
