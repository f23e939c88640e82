// The application-wide key hook: Enter and the Up and Down arrows move the focus between
// the fields of the active form, as Tab and Shift+Tab do.
//
//   single-line edits, check boxes, ...  Enter and Down: next field; Up: previous field
//   combo boxes, spin and date boxes     Enter: next field; Up: previous field only from a
//                                        combo box's first item; Down stays with the control
//   push and tool buttons                Enter presses the button; Up and Down move
//   radio buttons of a group             the arrows move within the group as in Qt, and
//                                        from its first or last button as for a field
//   memos, grids, list and tree views    keys stay with the control
//   a field with its drop-down open      keys stay with the drop-down (kDropDownOpenProperty),
//                                        Esc too, before any command of the window
//
// An Alt+letter that several captions of one window share presses the push button among them
// (OK, Cancela) instead of walking between them. A button's Alt+letter presses it at once,
// so the keys typed after it come after what it does (a form closed, a box answered).
// Installing the hook installs the focus handoff (focus_handoff.h) too.
//
// A key the hook turns into a move is consumed, so it neither reaches the field nor presses
// a dialog's default button. Keys with Shift, Ctrl or Alt are left alone.
//
// A form that needs these keys itself replaces the hook while it is open with a
// KeyHookScope (an empty handler switches it off); the previous hook returns when the
// scope ends.
#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QKeySequence;
class QPushButton;
class QWidget;

namespace platform::ui {

// Returns true when it consumed the key.
using KeyHandler = std::function<bool(QWidget* focus, QKeyEvent* event)>;

class FieldNavigationHook : public QObject {
 public:
  // Installs the hook on the running application (once; later calls do nothing).
  static void Install();
  static void Uninstall();
  static bool IsInstalled();

  // The hook's own handling, for forms that handle keys and want the same moves.
  static bool NavigateKey(QWidget* focus, QKeyEvent* event);
  // True when `event` is an arrow that takes `focus` to another button of its group (radio
  // buttons one above the other): Qt moves it there and checks it, and no hook may take it.
  static bool ArrowMovesInGroup(QWidget* focus, QKeyEvent* event);
  // The enabled, visible push button of the form holding `receiver` whose caption has the
  // mnemonic `key`: the one an ambiguous Alt+letter presses.
  // True when the Esc `event` to `focus` is an open drop-down's (a combo's list, a calculator,
  // a calendar): it closes the drop-down only, and no command of the window may take it.
  static bool EscapeBelongsToDropDown(QWidget* focus, QKeyEvent* event);
  static QPushButton* ButtonOfAmbiguousMnemonic(QWidget* receiver, const QKeySequence& key);
  // Moves the focus to the next or previous field of the form holding `from`, wrapping
  // round. False when there is no other field.
  static bool MoveFocus(QWidget* from, bool forward);

  // A field that filled has moved the focus on by itself, to `to` (a day's second digit, a
  // complete account): the Enter a typist presses after it, without looking, belongs to the
  // field that filled. When the next key is that Enter and reaches `to`, it is consumed;
  // any other key (or the focus elsewhere) ends the wait.
  static void AdvancedByItself(QWidget* to);

  // How a widget of the kit that is none of the Qt classes above takes the keys.
  enum class Role { Auto, Field, List, Ignore };
  static void SetRole(QWidget* widget, Role role);
  // A List-role widget leaves to the previous field on Up only while this property is true.
  static constexpr const char* kAtFirstItemProperty = "orbNavAtFirstItem";
  // True on a field while its drop-down (a calculator, a calendar) is open, or on the
  // drop-down's own window: every key is the drop-down's, none moves the focus (Enter there
  // takes the drop-down's value) and Esc closes only the drop-down.
  static constexpr const char* kDropDownOpenProperty = "orbNavDropDownOpen";

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FieldNavigationHook() = default;
};

// Replaces the hook for its lifetime. Scopes may end in any order; the latest living one
// is in force.
class KeyHookScope {
 public:
  explicit KeyHookScope(KeyHandler handler = {});
  ~KeyHookScope();
  KeyHookScope(const KeyHookScope&) = delete;
  KeyHookScope& operator=(const KeyHookScope&) = delete;

 private:
  KeyHandler handler_;
  friend class FieldNavigationHook;
};

}  // namespace platform::ui
