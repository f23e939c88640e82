#include "platform/ui/field_navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/ui/focus_handoff.h"
#include "platform/ui/message_service.h"
#include "platform/ui/tab_order.h"

namespace platform::ui {
namespace {

constexpr const char* kRoleProperty = "orbNavRole";

QPointer<FieldNavigationHook>& Instance() {
  static QPointer<FieldNavigationHook> hook;
  return hook;
}

// Where a field's auto-advance put the focus, until the next key.
QPointer<QWidget>& AdvancedTo() {
  static QPointer<QWidget> to;
  return to;
}

std::vector<KeyHookScope*>& Scopes() {
  static std::vector<KeyHookScope*> scopes;
  return scopes;
}

enum class Kind { Field, List, Button, Ignore };

// The control a focused widget is part of: a spin box's inner edit answers for the box. A
// button answers for itself, though its box may proxy the focus to it (a message box's
// buttons): Enter must press it, not walk to the next button.
QWidget* ControlOf(QWidget* w) {
  if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return w;
  while (w->parentWidget() && !w->isWindow() && w->parentWidget()->focusProxy() == w)
    w = w->parentWidget();
  return w;
}

Kind KindOf(QWidget* w) {
  const QVariant role = w->property(kRoleProperty);
  if (role.isValid()) {
    switch (FieldNavigationHook::Role(role.toInt())) {
      case FieldNavigationHook::Role::Field:
        return Kind::Field;
      case FieldNavigationHook::Role::List:
        return Kind::List;
      case FieldNavigationHook::Role::Ignore:
        return Kind::Ignore;
      case FieldNavigationHook::Role::Auto:
        break;
    }
  }
  // Memos, views and the kit's data grids (scroll areas of their own) move their own cursor
  // with the arrows and take Enter themselves; so does the menu bar once Alt gave it the keys
  // (Down opens the menu, Enter runs the item).
  if (qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QMenuBar*>(w) ||
      qobject_cast<QMenu*>(w))
    return Kind::Ignore;
  if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)) return Kind::List;
  if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) return Kind::Button;
  return Kind::Field;
}

bool AtFirstItem(QWidget* w) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentIndex() <= 0;
  if (qobject_cast<QAbstractSpinBox*>(w)) return false;  // Up steps the value
  return w->property(FieldNavigationHook::kAtFirstItemProperty).toBool();
}

// The form a widget belongs to: its window, or its MDI child inside the main window.
QWidget* FormOf(QWidget* w) {
  QWidget* p = w;
  while (p && !p->isWindow() && !qobject_cast<QMdiSubWindow*>(p)) p = p->parentWidget();
  return p;
}

bool IsFocusTarget(QWidget* w, QWidget* form) {
  // A widget that hands its focus to another is reached through that one. A page's tab is no
  // field: Enter after the last field of a row stopped on it, and the next text went astray
  // (Tab still reaches it).
  return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() &&
         w->isVisibleTo(form) && FormOf(w) == form && !qobject_cast<QTabBar*>(w);
}

// Qt's own dialogs keep their keys: Enter in a file dialog's name saves, in an input box it
// confirms.
bool InStandardDialog(QWidget* w) {
  const QWidget* janela = w->window();
  for (const char* classe : {"QFileDialog", "QInputDialog", "QMessageBox", "QColorDialog",
                             "QFontDialog", "QAbstractPrintDialog", "QPageSetupDialog"})
    if (janela->inherits(classe)) return true;
  return false;
}

// The buttons an arrow moves between, as Qt finds them: the button group, or the
// auto-exclusive buttons under the same parent.
QList<QAbstractButton*> ButtonsOfGroup(QAbstractButton* b) {
  if (QButtonGroup* g = b->group()) return g->buttons();
  QList<QAbstractButton*> grupo;
  if (!b->autoExclusive() || !b->parentWidget()) return grupo;
  for (QAbstractButton* c : b->parentWidget()->findChildren<QAbstractButton*>())
    if (c->autoExclusive() && !c->group()) grupo << c;
  return grupo;
}

}  // namespace

bool FieldNavigationHook::ArrowMovesInGroup(QWidget* focus, QKeyEvent* event) {
  auto* b = qobject_cast<QAbstractButton*>(focus);
  if (!b || event->type() != QEvent::KeyPress ||
      (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const int key = event->key();
  if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)
    return false;
  const QPoint aqui = b->mapToGlobal(b->rect().center());
  for (QAbstractButton* o : ButtonsOfGroup(b)) {
    if (o == b || o->window() != b->window() || !o->isEnabled() || o->isHidden()) continue;
    const QPoint ali = o->mapToGlobal(o->rect().center());
    if ((key == Qt::Key_Up && ali.y() < aqui.y()) || (key == Qt::Key_Down && ali.y() > aqui.y()) ||
        (key == Qt::Key_Left && ali.x() < aqui.x()) || (key == Qt::Key_Right && ali.x() > aqui.x()))
      return true;
  }
  return false;
}

namespace {

// Fusion marks a menu bar title only while its menu is open: a title reached with Alt and the
// arrows must show where the keys are.
class TKeyboardMenuBarStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem && (option->state & State_Selected) &&
        !(option->state & State_Sunken) && widget && widget->hasFocus())
      if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
        QStyleOptionMenuItem shown(*item);
        shown.state |= State_Sunken;
        return QProxyStyle::drawControl(element, &shown, p, widget);
      }
    QProxyStyle::drawControl(element, option, p, widget);
  }
};

}  // namespace

void FieldNavigationHook::Install() {
  if (Instance() || !qApp) return;
  if (!dynamic_cast<TKeyboardMenuBarStyle*>(QApplication::style()))
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
      QApplication::setStyle(new TKeyboardMenuBarStyle(base));
  ForgetKeys();
  Instance() = new FieldNavigationHook;
  Instance()->setParent(qApp);
  qApp->installEventFilter(Instance());
  InstallFocusHandoff();
}

void FieldNavigationHook::Uninstall() {
  ForgetKeys();
  RemoveFocusHandoff();
  AdvancedTo() = nullptr;
  delete Instance().data();
}

bool FieldNavigationHook::IsInstalled() {
  return !Instance().isNull();
}

void FieldNavigationHook::AdvancedByItself(QWidget* to) {
  AdvancedTo() = to;
}

void FieldNavigationHook::SetRole(QWidget* widget, Role role) {
  widget->setProperty(kRoleProperty, int(role));
}

bool FieldNavigationHook::MoveFocus(QWidget* from, bool forward) {
  if (!from) return false;
  QWidget* form = FormOf(from);
  if (form && !InStandardDialog(from)) OrderTabsByLayout(form);
  QWidget* w = from;
  // The focus chain is a ring over the whole window; one turn visits every widget.
  for (;;) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) return false;
    if (IsFocusTarget(w, form)) break;
  }
  w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // Leaving `from` may have enabled a field between it and w (an exit rule that looks the
  // record up): the typist's next keys belong there, not one field further.
  if (forward && QApplication::focusWidget() == w) {
    for (QWidget* p = from->nextInFocusChain(); p && p != w && p != from;
         p = p->nextInFocusChain())
      if (IsFocusTarget(p, form)) {
        p->setFocus(Qt::TabFocusReason);
        break;
      }
  }
  return true;
}

bool FieldNavigationHook::NavigateKey(QWidget* focus, QKeyEvent* event) {
  if (!focus || event->type() != QEvent::KeyPress) return false;
  if (focus->property(kDropDownOpenProperty).toBool()) return false;
  if (InStandardDialog(focus)) return false;
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const int key = event->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!enter && key != Qt::Key_Up && key != Qt::Key_Down) return false;
  bool forward = true;
  QWidget* control = ControlOf(focus);
  switch (KindOf(control)) {
    case Kind::Ignore:
      return false;
    case Kind::List:
      if (key == Qt::Key_Down || (key == Qt::Key_Up && !AtFirstItem(control))) return false;
      forward = enter;
      break;
    case Kind::Button:
      if (enter) {
        // A focused button is pressed by Enter, whether or not its form is a dialog that
        // lets buttons take Enter themselves.
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (!button || !button->isEnabled()) return false;
        button->click();
        return true;
      }
      forward = key == Qt::Key_Down;
      break;
    case Kind::Field:
      forward = key != Qt::Key_Up;
      break;
  }
  MoveFocus(focus, forward);
  return true;
}

QPushButton* FieldNavigationHook::ButtonOfAmbiguousMnemonic(QWidget* receiver,
                                                             const QKeySequence& key) {
  if (!receiver || key.isEmpty()) return nullptr;
  QWidget* form = FormOf(receiver);
  if (!form) return nullptr;
  for (QPushButton* b : form->findChildren<QPushButton*>())
    if (b->isVisible() && b->isEnabled() && FormOf(b) == form &&
        QKeySequence::mnemonic(b->text()) == key)
      return b;
  return nullptr;
}

bool FieldNavigationHook::EscapeBelongsToDropDown(QWidget* focus, QKeyEvent* event) {
  if (!focus || event->key() != Qt::Key_Escape ||
      (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  return QApplication::activePopupWidget() || focus->property(kDropDownOpenProperty).toBool() ||
         focus->window()->property(kDropDownOpenProperty).toBool();
}

bool FieldNavigationHook::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // A window's Esc command (Sair, Cancela) would take the key before the drop-down sees
    // it, and Qt lets an MDI window's commands answer from the drop-down's own window.
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == QApplication::focusObject() &&
        EscapeBelongsToDropDown(QApplication::focusWidget(), key)) {
      key->accept();
      return true;
    }
    return false;
  }
  if (event->type() == QEvent::Shortcut) {
    // A mnemonic two captions of one window share (a group "&Ordem" and the button "&OK",
    // a field "&Código" and "&Cancela"): Qt walks between them; the button is what the user
    // means, so it is pressed.
    auto* atalho = static_cast<QShortcutEvent*>(event);
    if (atalho->isAmbiguous()) {
      if (QPushButton* b = ButtonOfAmbiguousMnemonic(qobject_cast<QWidget*>(watched),
                                                     atalho->key())) {
        b->setFocus(Qt::ShortcutFocusReason);
        b->click();
        return true;
      }
      return false;
    }
    // Qt presses a button by its mnemonic a tenth of a second later (showing it down): the
    // keys typed meanwhile would go to the form before the button acts, or be lost in a box
    // about to close. The typist means them after it.
    auto* botao = qobject_cast<QAbstractButton*>(watched);
    if (!botao || botao->shortcut() != atalho->key()) return false;
    if (botao->isEnabled()) {
      if (botao->isCheckable() && (botao->focusPolicy() & Qt::ClickFocus))
        botao->setFocus(Qt::ShortcutFocusReason);
      botao->click();
    }
    return true;
  }
  if (event->type() == QEvent::Show) {
    // A form shows laid out: its tab order follows what the user sees.
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) && !qobject_cast<QMenu*>(w) &&
        !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip) && !InStandardDialog(w))
      OrderTabsByLayout(w);
    // A page shown late (a tab chosen) is laid out only now: its fields take their places.
    else if (w && qobject_cast<QStackedWidget*>(w->parentWidget()) && !InStandardDialog(w))
      if (QWidget* form = FormOf(w)) OrderTabsByLayout(form);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  // A key climbs from the focus widget to its parents; only its first delivery counts.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || watched != focus) return false;
  NoteKeyPressed();  // a box that opens now is opened while the user types
  // Neither a move nor a form's own keys while the field's drop-down is open.
  if (focus->property(kDropDownOpenProperty).toBool()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (QPointer<QWidget> to = std::exchange(AdvancedTo(), nullptr)) {
    const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                       (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && (to == focus || to->isAncestorOf(focus) || ControlOf(focus) == to)) return true;
  }
  if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
      !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !InStandardDialog(focus)) {
    // Pages and fields shown since the form opened take their places before Tab moves.
    if (QWidget* form = FormOf(focus)) OrderTabsByLayout(form);
  }
  if (ArrowMovesInGroup(focus, key)) return false;
  const std::vector<KeyHookScope*>& scopes = Scopes();
  if (!scopes.empty()) {
    const KeyHandler& handler = scopes.back()->handler_;
    return handler ? handler(focus, key) : false;
  }
  return NavigateKey(focus, key);
}

KeyHookScope::KeyHookScope(KeyHandler handler) : handler_(std::move(handler)) {
  Scopes().push_back(this);
}

KeyHookScope::~KeyHookScope() {
  auto& scopes = Scopes();
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

}  // namespace platform::ui
