// The combo edit: a single-line masked edit with a small button glued to its right edge and,
// optionally, a drop-down window under the box. It is the base of every look-up field (F2 or
// the button runs the form's OnButtonClick) and of the date, numeric and data-aware edits.
#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

#include "uikit/kitspeedbutton.h"
#include "uikit/kittypes.h"

class TCustomComboEdit;

enum TGlyphKind { gkCustom, gkDefault, gkDropDown, gkEllipsis };
enum TPopupAlign { epaRight, epaLeft };

class EComboEditError : public std::runtime_error {
 public:
  explicit EComboEditError(const QString& message)
      : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

// Borderless drop-down window owned by an edit. It never takes the focus, so the edit keeps
// it while the user works in the pop-up.
class TPopupWindow : public QFrame {
 public:
  explicit TPopupWindow(TCustomComboEdit* owner);

  virtual QVariant PopupGetValue() = 0;
  virtual void PopupSetValue(const QVariant& value) = 0;
  virtual void PopupCloseUp(bool accept);
  virtual QString PopupDisplayText() const { return QString(); }
  // Keys the owning edit passes on while the pop-up is open.
  virtual void PopupKeyDown(int /*vk*/, Qt::KeyboardModifiers /*mods*/) {}
  virtual void PopupKeyPress(QChar /*ch*/) {}

  std::function<void(bool accept)> OnPopupCloseUp;
  void ShowPopupAt(const QPoint& screenPos);
  void HidePopupWindow();
  // Repaints the owner's text area (the calculator shows its display there).
  void InvalidateEditorText();
  TCustomComboEdit* Owner() const { return owner_; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  TCustomComboEdit* owner_;
};

// The button inside the edit.
class TEditButton : public TKitSpeedButton {
 public:
  explicit TEditButton(TCustomComboEdit* edit, QWidget* parent);
  void Click() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TCustomComboEdit* edit_;
  bool noAction_ = false;
};

// Translates an edit mask of the platform ("mask;saveLiterals;blank") into Qt's input mask.
struct TEditMaskInfo {
  QString qtMask;            // empty for no mask
  bool saveLiterals = true;  // Text keeps the literal characters
  QChar blank = QLatin1Char('_');
  std::vector<bool> literal;  // per display position: a literal character
  QString literalChars;       // per display position: the literal, or the blank
};
TEditMaskInfo ParseEditMask(const QString& editMask);

class TCustomComboEdit : public QLineEdit {
 public:
  explicit TCustomComboEdit(QWidget* parent = nullptr);
  ~TCustomComboEdit() override;

  // While DoExit runs: how the user is leaving (Tab or Enter forward, Shift+Tab back, an
  // Alt+letter, the mouse).
  Qt::FocusReason ExitReason() const { return exitReason_; }
  // The edit whose leaving runs now (its DoExit), or null: the rules run there may ask how
  // the user is leaving it.
  static TCustomComboEdit* Leaving();
  // While DoExit runs: the widget the focus is going to (while the checks run again before an
  // action, the field or button Tab would reach); otherwise the focused widget.
  static QWidget* Target();
  // Runs the exit check of every enabled field of the window `form`, in tab order, as Tab
  // would leave each; the first that refuses takes the focus and the walk stops there. An
  // action that saves or runs calls it first: an accelerator, a menu key or a click that
  // follows a refusal leaves no field, so its checks would otherwise never run. False when a
  // field refused.
  static bool CheckFields(QWidget* form);

  // The platform edit's text model: Text under the mask as the platform keeps it.
  QString EditMask() const { return editMask_; }
  void SetEditMask(const QString& mask);
  QString Text() const;
  void SetText(const QString& text);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  bool Modified() const { return isModified(); }
  void SetModified(bool value) { setModified(value); }
  bool AutoSelect = true;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  QString ButtonHint() const;
  void SetButtonHint(const QString& hint);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int value);
  TShortCut ClickKey = scAlt | VK_DOWN;
  bool DirectInput() const { return directInput_; }
  void SetDirectInput(bool value);
  QPixmap Glyph() const { return button_->Glyph(); }
  void SetGlyph(const QPixmap& glyph);
  TGlyphKind GlyphKind() const { return glyphKind_; }
  void SetGlyphKind(TGlyphKind kind);
  int NumGlyphs() const { return button_->NumGlyphs(); }
  void SetNumGlyphs(int value);
  virtual bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value);
  bool AlwaysEnableButton = false;
  TPopupAlign PopupAlign = epaRight;
  bool PopupShown() const { return popupShown_; }
  TEditButton* Button() const { return button_; }
  TPopupWindow* Popup() const { return popup_; }

  std::function<void()> OnButtonClick;
  std::function<void()> OnChange;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;

  // Selects the whole text when typing is allowed (numeric edits call it on entering).
  void SelectAll();
  virtual void ClickButton();
  void OpenPopup(bool disableEdit);
  void CloseUpPopup(bool accept);
  bool EditorFocused() const { return focused_; }

 protected:
  virtual QPixmap DefaultButtonGlyph() const { return QPixmap(); }
  virtual int DefaultNumGlyphs() const { return 1; }
  virtual void PlacePopup(const QPoint& screenPos);
  virtual void RemovePopup();
  virtual bool CanTakePopupValue(QVariant& /*value*/) { return true; }
  virtual void TakePopupValue(const QVariant& value);
  virtual void LoadPopupValue(const QVariant& value);
  virtual QVariant ReadPopupValue();
  virtual void PopupValueChanged() {}
  virtual bool EditCanModify() { return !readOnly_; }
  virtual void Change();  // the change notification
  // Key handling split as the platform does: KeyDown for keys, KeyPress for characters.
  // Both answer true when they consumed the key.
  virtual bool KeyDown(QKeyEvent* event);
  virtual bool KeyPress(QChar& ch);
  virtual void DoEnter();
  virtual bool DoExit();  // false keeps the focus in the edit
  virtual void DoPaste();
  virtual void DoCut();
  void SetPopup(TPopupWindow* popup);  // owned
  void ApplyReadOnly();                // platform read-only = ReadOnly or not DirectInput
  void ShowText(const QString& text);  // sets the text without change notification
  QRect EditTextRect() const;          // the client area less the button
  bool changing_ = false;              // the edit is writing its own text
  bool exiting_ = false;
  Qt::FocusReason exitReason_ = Qt::OtherFocusReason;

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TEditButton;
  void TextChanged();
  // Gives the focus back to the edit after its exit refused, with no other field's exit run
  // on the way (the widget that took the focus for a moment is not being left by the user).
  void TakeFocusBack();
  void SetPopupShown(bool shown);
  void PlaceButton();
  void LoadKindGlyph(bool kindChanged);
  // True when `text` carries the mask's literals at their places, as far as it goes.
  bool HoldsLiterals(const QString& text) const;

  TEditMaskInfo mask_;
  QString editMask_;
  int maxLength_ = 0;
  TAlignment alignment_ = taLeftJustify;
  QWidget* buttonHost_;
  TEditButton* button_;
  TPopupWindow* popup_ = nullptr;
  int buttonWidth_ = 21;
  bool directInput_ = true, readOnly_ = false, popupShown_ = false, focused_ = false;
  TGlyphKind glyphKind_ = gkCustom;
};

// The published look-up edit the forms place.
class TComboEdit : public TCustomComboEdit {
 public:
  explicit TComboEdit(QWidget* parent = nullptr) : TCustomComboEdit(parent) {}
};

// The kit's button pictures, drawn once per program: "FEDITBMP" (file), "DEDITBMP" (calendar,
// two cells), "CEDITBMP" (calculator, two cells), "PREV1", "PREV2", "NEXT1", "NEXT2" (arrows).
QPixmap KitEditGlyph(const QString& name);
