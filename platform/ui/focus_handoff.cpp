#include "platform/ui/focus_handoff.h"

#include "platform/ui/message_service.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <memory>
#include <vector>

namespace platform::ui {
namespace {

constexpr const char* kWatchedProperty = "orbFocusHandoff";
// Our own key events, sent again through the server, carry this in their spare byte.
constexpr uint8_t kSentAgain = 0xA5;
// Keys read from the server that Qt has not yet delivered: a few batches of typing.
constexpr std::size_t kPendingKeys = 64;
// How long keys wait for a modal window to take the focus before they are let go.
constexpr int kHoldMs = 1000;

xcb_connection_t* Connection() {
  // The offscreen platform offers the X11 interface too, without a connection of its own.
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

bool SameKey(const xcb_key_press_event_t& a, const QKeyEvent& b) {
  return a.time == b.timestamp() && a.detail == b.nativeScanCode() &&
         ((a.response_type & 0x7f) == XCB_KEY_PRESS) == (b.type() != QEvent::KeyRelease);
}

class Handoff : public QObject, public QAbstractNativeEventFilter {
 public:
  Handoff() {
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
    holdLimit_.setSingleShot(true);
    connect(&holdLimit_, &QTimer::timeout, this, &Handoff::LetGo);
  }
  ~Handoff() override {
    if (qApp) qApp->removeNativeEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
        if (auto* w = qobject_cast<QWindow*>(watched)) {
          Watch(w);
          if (w->modality() != Qt::NonModal) Hold(w);
        }
        return false;
      case QEvent::Expose:
        if (watched == holdFor_ && holdFor_->isExposed()) TakeFocus();
        return false;
      case QEvent::ShortcutOverride:
        Delivered(watched, event);
        return false;
      case QEvent::InputMethod:
        // An input method took the keys read so far (a dead key and its letter): Qt will
        // deliver none of them.
        if (event->spontaneous()) pending_.clear();
        return false;
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        Delivered(watched, event);
        return Redirect(watched, event);
      default:
        return false;
    }
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        if ((ev->response_type & 0x80) && key->pad0 == kSentAgain) return CameBack();
        // The user types now, though Qt delivers the key later: a question that opens
        // meanwhile waits for the keyboard to be quiet.
        if ((ev->response_type & 0x7f) == XCB_KEY_PRESS) NoteKeyPressed();
        // Sent to the closed window before the focus left it: Qt would drop it (the window
        // is gone) or hand it to the hidden window. It is the window below's, in its turn.
        for (const Closed& c : closed_)
          if (c.id == key->event && c.below) {
            key->event = xcb_window_t(c.below->winId());
            key->child = XCB_NONE;
            break;
          }
        // Keys held for a modal window: the ones typed after them wait behind them.
        if (!held_.empty()) {
          held_.push_back({*key});
          if (ready_) SendHeld();
          return true;
        }
        // Typed before the modal window on the screen took the focus: to a window it blocks.
        if (QWindow* modal = ModalBlocking(key->event)) {
          held_.push_back({*key});
          StartHolding(modal);
          return true;
        }
        if (pending_.size() == kPendingKeys) pending_.pop_front();
        pending_.push_back(*key);
        break;
      }
      case XCB_FOCUS_IN: {
        const auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(ev);
        // The server sends keys to the window with the focus: once it has moved on, no key
        // is still on its way to a closed window.
        bool closed = false;
        for (const Closed& c : closed_) closed = closed || c.id == focus->event;
        if (!closed) closed_.clear();
        // Qt takes this focus before any event that follows it, the held keys among them.
        if (holdFor_ && focus->detail != XCB_NOTIFY_DETAIL_POINTER &&
            focus->event == xcb_window_t(holdFor_->winId())) {
          ready_ = true;
          SendHeld();
        }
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
    if (closing == holdFor_) LetGo();
    QWindow* below = closing->transientParent();
    // The server takes the focus only to a window on the screen.
    if (!below || !below->isVisible() || !below->isExposed() ||
        (below->windowStates() & Qt::WindowMinimized))
      return;
    // Without a FocusIn to end them (other platforms), the latest few are enough.
    if (closed_.size() == 4) closed_.erase(closed_.begin());
    closed_.push_back({xcb_window_t(closing->winId()), closing, below});
    // Only the keyboard the closing window had is handed on.
    xcb_connection_t* connection = Connection();
    if (!connection || QGuiApplication::focusWindow() != closing) return;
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

  // Qt delivered a key read from the server (to a window: its first delivery).
  void Delivered(QObject* watched, QEvent* event) {
    if (!event->spontaneous() || !qobject_cast<QWindow*>(watched)) return;
    const auto& key = *static_cast<QKeyEvent*>(event);
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
      if (SameKey(*it, key)) {
        pending_.erase(pending_.begin(), it + 1);
        return;
      }
    // Held for a modal window that had gone by the time Qt reached it: not to be repeated.
    for (Held& h : held_)
      if (SameKey(h.key, key)) h.delivered = true;
  }

  // A modal window shows. Qt has read keys it has not yet delivered, typed after the key
  // that opened it; they were sent to the window below, which it now blocks, and Qt would
  // drop them. They are held, with every key typed after them, until the modal window has
  // the focus, then sent to it again in the order typed.
  void Hold(QWindow* modal) {
    if (pending_.empty() || !held_.empty() || !Connection()) return;
    const auto own = xcb_window_t(modal->winId());
    for (const xcb_key_press_event_t& key : pending_)
      if (key.event != own) held_.push_back({key});
    pending_.clear();
    if (!held_.empty()) StartHolding(modal);
  }

  // The modal window without the keyboard that blocks the window `id`, which Qt would drop
  // its keys for; null when there is none.
  QWindow* ModalBlocking(xcb_window_t id) const {
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible() || QGuiApplication::focusWindow() == modal || !Connection())
      return nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
      if (!w->handle() || xcb_window_t(w->winId()) != id) continue;
      // A popup (a drop-down's list) takes the keys while it is open, blocked or not.
      if (w == modal || w->type() == Qt::Popup || w->type() == Qt::ToolTip) return nullptr;
      // Nor does it block the windows opened over it.
      for (QWindow* p = w->transientParent(); p; p = p->transientParent())
        if (p == modal) return nullptr;
      if (modal->modality() == Qt::ApplicationModal) return modal;
      // A window-modal one blocks only the windows it was opened over.
      for (QWindow* p = modal->transientParent(); p; p = p->transientParent())
        if (p == w) return modal;
      return nullptr;
    }
    return nullptr;
  }

  void StartHolding(QWindow* modal) {
    holdFor_ = modal;
    ready_ = QGuiApplication::focusWindow() == modal;
    holdLimit_.start(kHoldMs);
    if (ready_)
      SendHeld();
    else if (modal->isExposed())
      TakeFocus();
  }

  // Keys come to us only while a window of ours has the focus: it may move it among them,
  // without waiting for the window manager.
  void TakeFocus() {
    xcb_connection_t* connection = Connection();
    if (!connection || !holdFor_ || ready_ || !QGuiApplication::focusWindow()) return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, xcb_window_t(holdFor_->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
  }

  // The modal window never took the focus, or went first: the keys go where Qt sends them,
  // in order.
  void LetGo() {
    holdFor_ = nullptr;
    ready_ = !held_.empty();
    holdLimit_.stop();
    SendHeld();
  }

  // Sends the held keys not yet sent to the modal window (or, the wait over, to whichever
  // window of ours has the focus).
  void SendHeld() {
    xcb_connection_t* connection = Connection();
    if (!connection) return;
    const xcb_window_t to = holdFor_ ? xcb_window_t(holdFor_->winId()) : XCB_NONE;
    bool sent = false;
    for (Held& h : held_) {
      if (h.sent) continue;
      h.sent = sent = true;
      xcb_key_press_event_t again = h.key;
      again.response_type &= 0x7f;
      again.pad0 = kSentAgain;
      if (to != XCB_NONE) {
        again.event = to;
        again.child = XCB_NONE;
      }
      xcb_send_event(connection, false, again.event, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&again));
    }
    if (sent) xcb_flush(connection);
  }

  // One of the held keys is back from the server, in its turn: Qt delivers it to the window
  // with the focus, unless Qt had delivered it already.
  bool CameBack() {
    if (held_.empty() || !held_.front().sent) return true;  // not ours any more
    const bool delivered = held_.front().delivered;
    held_.pop_front();
    if (held_.empty()) {
      holdFor_ = nullptr;
      ready_ = false;
      holdLimit_.stop();
    }
    return delivered;
  }

  struct Held {
    xcb_key_press_event_t key;
    bool sent = false, delivered = false;
  };

  std::vector<Closed> closed_;
  // Keys read from the server, in order, that Qt has not yet delivered.
  std::deque<xcb_key_press_event_t> pending_;
  // Keys waiting for holdFor_ to take the focus (ready_), in the order typed.
  std::deque<Held> held_;
  QPointer<QWindow> holdFor_;
  bool ready_ = false;
  QTimer holdLimit_;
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
