// TKitCustomListBox: a list box with a horizontal extent kept to the widest item, a grey
// selection while unfocused and item-width events. TKitCheckListBox puts a check box, radio
// button or check mark before each item, with three states, per-item enabled flags, keyboard
// and mouse toggling, and its states kept in the form-placement storage.
#pragma once

#include <QListWidget>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <stdexcept>

class TFormPlacement;
class TIniLink;

// The framework's list errors: "List index out of bounds (%d)".
class EListError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

enum TListBoxStyle {
  lbStandard,
  lbOwnerDrawFixed,
  lbOwnerDrawVariable,
  lbVirtual,
  lbVirtualOwnerDraw
};
// Owner-draw state of an item, as bits.
enum TOwnerDrawStateBit {
  odSelected = 1 << 0,
  odGrayed = 1 << 1,
  odDisabled = 1 << 2,
  odChecked = 1 << 3,
  odFocused = 1 << 4
};
enum TCheckBoxState { cbUnchecked = 0, cbChecked = 1, cbGrayed = 2 };
enum TCheckKind { ckCheckBoxes, ckRadioButtons, ckCheckMarks };

class QPainter;

class TKitCustomListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TKitCustomListBox(QWidget* parent = nullptr);
  ~TKitCustomListBox() override;

  bool AutoScroll() const { return autoScroll_; }
  void SetAutoScroll(bool on);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  bool ExtendedSelect() const { return extendedSelect_; }
  void SetExtendedSelect(bool on);
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool on);
  bool GraySelection() const { return graySelection_; }
  void SetGraySelection(bool on);
  virtual int ItemHeight() const;
  void SetItemHeight(int height);  // 0 or less is ignored
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int width);  // negative values become 0

  // Item access in the framework's terms; a bad index raises "List index out of bounds (%d)".
  QString ItemText(int index) const;
  int AddItem(const QString& text);
  void InsertItem(int index, const QString& text);
  void DeleteItem(int index);
  void ClearItems();
  // The widest item plus margins: the horizontal extent while `AutoScroll` and no `Columns`.
  int HorizontalExtent() const;
  virtual int MeasureItemWidth(int index) const;

  // Every style but lbStandard draws its items through PaintItem.
  bool OwnerDraw() const { return style_ != lbStandard; }
  // Height of one item: ItemHeight for the fixed styles, then OnMeasureItem for the variable
  // ones; -1 for lbStandard (the list's own height).
  int ItemHeightOf(int index) const;
  // Draws an owner-drawn item: OnDrawItem when assigned, else the rectangle filled with the
  // painter's brush and the text 2 pixels from the leading edge in the painter's pen.
  virtual void PaintItem(QPainter& canvas, int index, const QRect& rect, int state);

  // Width of an owner-drawn item (index, in-out width); used only together with OnDrawItem.
  std::function<void(int, int&)> OnGetItemWidth;
  // Draws an owner-drawn item (index, canvas, rectangle, TOwnerDrawStateBit bits).
  std::function<void(int, QPainter&, const QRect&, int)> OnDrawItem;
  // Height of a variable-height item (index, in-out height, starting at ItemHeight).
  std::function<void(int, int&)> OnMeasureItem;

 protected:
  QListWidgetItem* CheckedItem(int index) const;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  virtual int CheckColumnWidth() const { return 0; }
  void ApplySelectionMode();
  void ApplyPalette();
  void UpdateExtent();

 private:
  bool autoScroll_ = true;
  int columns_ = 0;
  bool extendedSelect_ = true;
  bool multiSelect_ = false;
  bool graySelection_ = false;
  int itemHeight_ = 16;
  bool sorted_ = false;
  TListBoxStyle style_ = lbStandard;
  int tabWidth_ = 0;
};

class TKitCheckListBox : public TKitCustomListBox {
  Q_OBJECT
 public:
  static constexpr int kInternalVersion = 202;
  static constexpr int kCheckWidth = 18;  // check cell 16 × 13 plus 2

  explicit TKitCheckListBox(QWidget* parent = nullptr);
  ~TKitCheckListBox() override;

  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }
  TCheckKind CheckKind() const { return checkKind_; }
  void SetCheckKind(TCheckKind kind);
  int CheckedIndex() const;
  void SetCheckedIndex(int index);
  TFormPlacement* IniStorage() const;
  void SetIniStorage(TFormPlacement* storage);

  TCheckBoxState State(int index) const;
  void SetState(int index, TCheckBoxState state);
  bool GetChecked(int index) const;  // true only for cbChecked
  void SetChecked(int index, bool checked);
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);
  qintptr ItemData(int index) const;
  void SetItemData(int index, qintptr data);
  void ToggleItem(int index);
  // Copies texts, and states and enabled flags for the indexes both lists have.
  void AssignItems(const TKitCheckListBox& source);

  // The stored format: entries of text, state (0, 1, 2) and enabled flag; older versions hold
  // text, checked flag, enabled flag and, above version 0, the state.
  QVariantList SaveStrings() const;
  void LoadStrings(const QVariantList& strings, int internalVersion = kInternalVersion);

  void SaveToIni();
  void LoadFromIni();

  std::function<void()> OnClickCheck;
  std::function<void(int)> OnStateChange;
  int MeasureItemWidth(int index) const override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  int CheckColumnWidth() const override { return kCheckWidth; }

 private:
  void ApplyRadioRule();
  void StoreState(int index, TCheckBoxState state, bool enforcing);
  bool AllowGrayedEffective() const { return allowGrayed_ && checkKind_ != ckRadioButtons; }

  bool allowGrayed_ = false;
  TCheckKind checkKind_ = ckCheckBoxes;
  bool reading_ = false;
  std::unique_ptr<TIniLink> iniLink_;
};
