#include "uikit/windowhooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

#include "widget_input.h"

namespace {

constexpr QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 17);

// A widget that records the probe events it handles itself.
class Probe : public QWidget {
 public:
  int handled = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == kProbe) {
      ++handled;
      return true;
    }
    return QWidget::event(e);
  }
};

void SendProbe(QWidget* w) {
  QEvent e(kProbe);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(WindowHookTest, WatchersShareOneControlHookLastFirst) {
  Probe control;
  TKitWindowHook first, second;
  QStringList calls;
  bool stopInSecond = false;
  first.BeforeMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == kProbe) calls << "first before";
  };
  first.AfterMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == kProbe) calls << "first after";
  };
  second.BeforeMessage = [&](TKitWindowHook*, QEvent* e, bool& handled) {
    if (e->type() != kProbe) return;
    calls << "second before";
    handled = stopInSecond;
  };
  first.SetWinControl(&control);
  second.SetWinControl(&control);
  EXPECT_EQ(THookList::Instance().Find(&control)->Hooks().size(), 2);
  SendProbe(&control);
  EXPECT_EQ(calls, (QStringList{"second before", "first before", "first after"}));
  EXPECT_EQ(control.handled, 1);
  calls.clear();
  stopInSecond = true;
  SendProbe(&control);
  EXPECT_EQ(calls, QStringList{"second before"});
  EXPECT_EQ(control.handled, 1);
  second.SetActive(false);
  calls.clear();
  SendProbe(&control);
  EXPECT_EQ(calls, (QStringList{"first before", "first after"}));
}

TEST(WindowHookTest, AfterWatchersSeeTheWidgetsResult) {
  QLineEdit edit;
  TKitWindowHook hook;
  QStringList seen;
  hook.BeforeMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == QEvent::KeyPress) seen << "before:" + edit.text();
  };
  hook.AfterMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == QEvent::KeyPress) seen << "after:" + edit.text();
  };
  hook.SetWinControl(&edit);
  kittest::KeyClick(&edit, Qt::Key_A);
  EXPECT_EQ(seen, (QStringList{"before:", "after:a"}));
}

TEST(WindowHookTest, RebuiltWindowStaysWatchedAndOldHookIsReleased) {
  Probe control, other;
  int before = 0;
  TKitWindowHook hook;
  hook.BeforeMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == kProbe) ++before;
  };
  hook.SetWinControl(&control);
  control.show();
  QApplication::processEvents();
  control.setWindowFlags(Qt::Tool);  // a new native window
  control.show();
  QApplication::processEvents();
  SendProbe(&control);
  EXPECT_EQ(before, 1);

  hook.SetWinControl(&other);
  EXPECT_EQ(hook.WinControl(), &other);
  QApplication::processEvents();  // the release is posted
  EXPECT_EQ(THookList::Instance().Find(&control), nullptr);
  SendProbe(&control);
  SendProbe(&other);
  EXPECT_EQ(before, 2);
  EXPECT_EQ(control.handled, 2);
}

TEST(WindowHookTest, DestroyedControlAndThrowingHandlers) {
  TKitWindowHook hook, other;
  auto* control = new Probe;
  int ran = 0;
  hook.BeforeMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == kProbe) throw std::runtime_error("falha no gancho");
  };
  other.BeforeMessage = [&](TKitWindowHook*, QEvent* e, bool&) {
    if (e->type() == kProbe) ++ran;
  };
  QString reported;
  THookList::Instance().OnException = [&](const std::exception& e) { reported = e.what(); };
  other.SetWinControl(control);
  hook.SetWinControl(control);
  SendProbe(control);
  EXPECT_EQ(reported, "falha no gancho");
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(control->handled, 1);
  THookList::Instance().OnException = nullptr;
  delete control;
  EXPECT_EQ(hook.WinControl(), nullptr);
  EXPECT_TRUE(hook.Active());
  QApplication::processEvents();
}
