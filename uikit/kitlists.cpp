#include "uikit/kitlists.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <cmath>

#include "uikit/apputils.h"
#include "uikit/placemnt.h"

namespace {

constexpr int kStateRole = Qt::UserRole + 10;
constexpr int kEnabledRole = Qt::UserRole + 11;
constexpr int kDataRole = Qt::UserRole + 12;

[[noreturn]] void IndexError(int index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index).toStdString());
}

// Owner-drawn items: the selection colours on the painter, then the list's PaintItem. The
// standard style keeps the view's own drawing.
class ListDelegate : public QStyledItemDelegate {
 public:
  explicit ListDelegate(TKitCustomListBox* list) : QStyledItemDelegate(list), base_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!base_->OwnerDraw()) return QStyledItemDelegate::paint(painter, option, index);
    const bool selected = option.state & QStyle::State_Selected;
    QColor brush = option.palette.color(QPalette::Base);
    QColor pen = option.palette.color(QPalette::Text);
    if (selected && base_->GraySelection() && !base_->hasFocus()) {
      brush = option.palette.color(QPalette::Button);
      if (pen == brush) pen = option.palette.color(QPalette::ButtonText);
    } else if (selected) {
      brush = option.palette.color(QPalette::Active, QPalette::Highlight);
      pen = option.palette.color(QPalette::HighlightedText);
    }
    int state = 0;
    if (selected) state |= odSelected;
    if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
    if (option.state & QStyle::State_HasFocus) state |= odFocused;
    painter->save();
    painter->setFont(base_->font());
    painter->setBrush(brush);
    painter->setPen(pen);
    base_->PaintItem(*painter, index.row(), option.rect, state);
    painter->restore();
    if (state & odFocused) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.backgroundColor = brush;
      base_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, base_);
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const int height = base_->ItemHeightOf(index.row());
    if (height >= 0) size.setHeight(height);
    return size;
  }

 private:
  TKitCustomListBox* base_;
};

// Draws the check cell in the leading column and the text after it.
class CheckDelegate : public ListDelegate {
 public:
  explicit CheckDelegate(TKitCheckListBox* list) : ListDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int row = index.row();
    const bool enabled = list_->ItemEnabled(row);
    QStyleOptionViewItem textOption = option;
    const bool rtl = option.direction == Qt::RightToLeft;
    QRect check = option.rect;
    if (rtl) {
      check.setLeft(option.rect.right() - TKitCheckListBox::kCheckWidth + 1);
      textOption.rect.setRight(check.left() - 1);
    } else {
      check.setWidth(TKitCheckListBox::kCheckWidth);
      textOption.rect.setLeft(check.right() + 1);
    }
    painter->fillRect(check, list_->palette().color(QPalette::Base));
    QStyleOptionButton box;
    box.rect = QRect(0, 0, 13, 13);
    box.rect.moveCenter(check.center());
    box.state = QStyle::State_None;
    if (enabled) box.state |= QStyle::State_Enabled;
    const TCheckBoxState state = list_->State(row);
    box.state |= state == cbChecked  ? QStyle::State_On
                 : state == cbGrayed ? QStyle::State_NoChange
                                     : QStyle::State_Off;
    QStyle* style = list_->style();
    switch (list_->CheckKind()) {
      case ckCheckBoxes:
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, list_);
        break;
      case ckRadioButtons:
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &box, painter, list_);
        break;
      case ckCheckMarks:
        if (state != cbUnchecked) {
          // A plain mark: no frame, grey when grayed or disabled.
          painter->save();
          painter->setPen(QPen(enabled && state == cbChecked
                                   ? list_->palette().color(QPalette::Text)
                                   : list_->palette().color(QPalette::Disabled, QPalette::Text),
                               2));
          const QRect r = box.rect.adjusted(2, 2, -2, -2);
          painter->drawPolyline(
              QPolygon({QPoint(r.left(), r.center().y()), QPoint(r.center().x() - 1, r.bottom()),
                        QPoint(r.right(), r.top())}));
          painter->restore();
        }
        break;
    }
    if (!enabled) {
      const QColor grey = (option.state & QStyle::State_Selected)
                              ? option.palette.color(QPalette::Inactive, QPalette::HighlightedText)
                              : option.palette.color(QPalette::Disabled, QPalette::Text);
      textOption.palette.setColor(QPalette::Text, grey);
      textOption.palette.setColor(QPalette::HighlightedText, grey);
    }
    ListDelegate::paint(painter, textOption, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = ListDelegate::sizeHint(option, index);
    size.rwidth() += TKitCheckListBox::kCheckWidth;
    // A variable-height item keeps what OnMeasureItem gave; the others at least fit the cell.
    const TListBoxStyle style = list_->Style();
    if (style != lbOwnerDrawVariable && style != lbVirtualOwnerDraw)
      size.setHeight(std::max({size.height(), 13, list_->ItemHeight()}));
    return size;
  }

 private:
  TKitCheckListBox* list_;
};

// Lets the check list box answer the placement's save and restore.
class CheckListIniLink : public TIniLink {
 public:
  explicit CheckListIniLink(TKitCheckListBox* list) : list_(list) {}
  void SaveToStorage() override { list_->SaveToIni(); }
  void LoadFromStorage() override { list_->LoadFromIni(); }

 private:
  TKitCheckListBox* list_;
};

}  // namespace

// ---------------------------------------------------------------- TKitCustomListBox

TKitCustomListBox::TKitCustomListBox(QWidget* parent) : QListWidget(parent) {
  resize(121, 97);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setUniformItemSizes(false);
  setItemDelegate(new ListDelegate(this));
  ApplySelectionMode();
}

TKitCustomListBox::~TKitCustomListBox() = default;

void TKitCustomListBox::SetAutoScroll(bool on) {
  autoScroll_ = on;
  UpdateExtent();
}

void TKitCustomListBox::SetColumns(int columns) {
  columns_ = std::max(0, columns);
  if (columns_ > 0) {
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setGridSize(QSize((width() + columns_ - 3) / columns_, ItemHeight()));
  } else {
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setGridSize(QSize());
  }
  UpdateExtent();
}

void TKitCustomListBox::SetExtendedSelect(bool on) {
  extendedSelect_ = on;
  ApplySelectionMode();
}

void TKitCustomListBox::SetMultiSelect(bool on) {
  multiSelect_ = on;
  ApplySelectionMode();
}

void TKitCustomListBox::ApplySelectionMode() {
  if (!multiSelect_)
    setSelectionMode(QAbstractItemView::SingleSelection);
  else
    setSelectionMode(extendedSelect_ ? QAbstractItemView::ExtendedSelection
                                     : QAbstractItemView::MultiSelection);
}

void TKitCustomListBox::SetGraySelection(bool on) {
  graySelection_ = on;
  ApplyPalette();
}

void TKitCustomListBox::ApplyPalette() {
  QPalette p = palette();
  const QPalette standard = QApplication::palette(this);
  if (graySelection_) {
    // Unfocused selections in the button face, text that would vanish in button text.
    p.setColor(QPalette::Inactive, QPalette::Highlight, standard.color(QPalette::Button));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, standard.color(QPalette::ButtonText));
  } else {
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               standard.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               standard.color(QPalette::Active, QPalette::HighlightedText));
  }
  setPalette(p);
}

int TKitCustomListBox::ItemHeight() const {
  return itemHeight_;
}

void TKitCustomListBox::SetItemHeight(int height) {
  if (height <= 0) return;
  itemHeight_ = height;
  doItemsLayout();
}

void TKitCustomListBox::SetSorted(bool on) {
  sorted_ = on;
  setSortingEnabled(on);
  if (on) sortItems();
}

void TKitCustomListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  UpdateExtent();
  doItemsLayout();
  viewport()->update();
}

int TKitCustomListBox::ItemHeightOf(int index) const {
  switch (style_) {
    case lbStandard:
      return -1;
    case lbOwnerDrawFixed:
    case lbVirtual:
      return ItemHeight();
    case lbOwnerDrawVariable:
    case lbVirtualOwnerDraw:
      break;
  }
  int height = ItemHeight();
  if (OnMeasureItem) OnMeasureItem(index, height);
  return std::max(1, height);  // a zero-height row could never be reached or shown
}

void TKitCustomListBox::PaintItem(QPainter& canvas, int index, const QRect& rect, int state) {
  if (OnDrawItem) return OnDrawItem(index, canvas, rect, state);
  canvas.fillRect(rect, canvas.brush());
  if (index < 0 || index >= count()) return;
  const QFontMetrics metrics(canvas.font());
  const int top = std::max(rect.top(), rect.top() + (rect.height() - metrics.height()) / 2);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const QRect text(rect.left() + (rtl ? 0 : 2), top, rect.width() - 2, rect.bottom() - top + 1);
  QTextOption option(Qt::AlignTop | (rtl ? Qt::AlignRight : Qt::AlignLeft));
  option.setWrapMode(QTextOption::NoWrap);
  if (tabWidth_ > 0)
    option.setTabStopDistance(
        std::round(metrics.horizontalAdvance(QLatin1Char('0')) * tabWidth_ / 4.0));
  canvas.drawText(QRectF(text), item(index)->text(), option);
}

void TKitCustomListBox::SetTabWidth(int width) {
  tabWidth_ = std::max(0, width);
  viewport()->update();
}

QListWidgetItem* TKitCustomListBox::CheckedItem(int index) const {
  QListWidgetItem* it = (index >= 0 && index < count()) ? item(index) : nullptr;
  if (it == nullptr) IndexError(index);
  return it;
}

QString TKitCustomListBox::ItemText(int index) const {
  return CheckedItem(index)->text();
}

int TKitCustomListBox::AddItem(const QString& text) {
  auto* it = new QListWidgetItem(text);
  addItem(it);
  UpdateExtent();
  return row(it);
}

void TKitCustomListBox::InsertItem(int index, const QString& text) {
  if (index < 0 || index > count()) IndexError(index);
  insertItem(index, text);
  UpdateExtent();
}

void TKitCustomListBox::DeleteItem(int index) {
  delete takeItem(row(CheckedItem(index)));
  UpdateExtent();
}

void TKitCustomListBox::ClearItems() {
  clear();
  UpdateExtent();
}

int TKitCustomListBox::MeasureItemWidth(int index) const {
  int width = fontMetrics().horizontalAdvance(ItemText(index)) + 4;  // 2 pixels each side
  if (style_ != lbStandard && OnGetItemWidth && OnDrawItem) {
    width = 0;  // the event gives the whole width
    OnGetItemWidth(index, width);
  }
  return width;
}

int TKitCustomListBox::HorizontalExtent() const {
  if (!autoScroll_ || columns_ != 0) return 0;
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, MeasureItemWidth(i));
  return widest;
}

void TKitCustomListBox::UpdateExtent() {
  setHorizontalScrollBarPolicy(autoScroll_ && columns_ == 0 ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
}

void TKitCustomListBox::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  if (graySelection_ && multiSelect_ && selectedItems().size() > 1) viewport()->update();
}

void TKitCustomListBox::focusOutEvent(QFocusEvent* event) {
  QListWidget::focusOutEvent(event);
  if (graySelection_ && multiSelect_ && selectedItems().size() > 1) viewport()->update();
}

// ---------------------------------------------------------------- TKitCheckListBox

TKitCheckListBox::TKitCheckListBox(QWidget* parent) : TKitCustomListBox(parent) {
  setItemDelegate(new CheckDelegate(this));
  SetAutoScroll(true);
}

TKitCheckListBox::~TKitCheckListBox() = default;

TFormPlacement* TKitCheckListBox::IniStorage() const {
  return iniLink_ ? iniLink_->Storage() : nullptr;
}

void TKitCheckListBox::SetIniStorage(TFormPlacement* storage) {
  if (!iniLink_) iniLink_ = std::make_unique<CheckListIniLink>(this);
  iniLink_->SetStorage(storage);
}

int TKitCheckListBox::MeasureItemWidth(int index) const {
  return TKitCustomListBox::MeasureItemWidth(index) + kCheckWidth;
}

TCheckBoxState TKitCheckListBox::State(int index) const {
  const QVariant v = CheckedItem(index)->data(kStateRole);
  const auto state = static_cast<TCheckBoxState>(v.isValid() ? v.toInt() : 0);
  if (checkKind_ == ckRadioButtons) return state == cbChecked ? cbChecked : cbUnchecked;
  return state;
}

void TKitCheckListBox::StoreState(int index, TCheckBoxState state, bool enforcing) {
  QListWidgetItem* it = CheckedItem(index);
  const QVariant v = it->data(kStateRole);
  const auto stored = static_cast<TCheckBoxState>(v.isValid() ? v.toInt() : 0);
  if (stored == state && !enforcing) return;
  if (checkKind_ == ckRadioButtons && state == cbUnchecked && stored == cbChecked && !enforcing)
    return;
  it->setData(kStateRole, static_cast<int>(state));
  if (checkKind_ == ckRadioButtons && state == cbChecked)
    for (int i = 0; i < count(); ++i)
      if (i != index && item(i)->data(kStateRole).toInt() == cbChecked) {
        item(i)->setData(kStateRole, static_cast<int>(cbUnchecked));
        if (!reading_ && OnStateChange) OnStateChange(i);
      }
  if (!reading_ && OnStateChange) OnStateChange(index);
}

void TKitCheckListBox::SetState(int index, TCheckBoxState state) {
  StoreState(index, state, false);
}

// A grayed item is undecided, not ticked: callers act only on what the user ticked.
bool TKitCheckListBox::GetChecked(int index) const {
  return State(index) == cbChecked;
}

void TKitCheckListBox::SetChecked(int index, bool checked) {
  SetState(index, checked ? cbChecked : cbUnchecked);
}

bool TKitCheckListBox::ItemEnabled(int index) const {
  const QVariant v = CheckedItem(index)->data(kEnabledRole);
  return !v.isValid() || v.toBool();
}

void TKitCheckListBox::SetItemEnabled(int index, bool enabled) {
  CheckedItem(index)->setData(kEnabledRole, enabled);
}

qintptr TKitCheckListBox::ItemData(int index) const {
  return CheckedItem(index)->data(kDataRole).value<qintptr>();
}

void TKitCheckListBox::SetItemData(int index, qintptr data) {
  CheckedItem(index)->setData(kDataRole, QVariant::fromValue(data));
}

void TKitCheckListBox::SetCheckKind(TCheckKind kind) {
  if (kind == checkKind_) return;
  checkKind_ = kind;
  ApplyRadioRule();
  viewport()->update();
}

int TKitCheckListBox::CheckedIndex() const {
  if (checkKind_ != ckRadioButtons) return -1;
  for (int i = 0; i < count(); ++i)
    if (State(i) == cbChecked) return i;
  return -1;
}

void TKitCheckListBox::SetCheckedIndex(int index) {
  if (checkKind_ != ckRadioButtons || count() == 0) return;
  SetState(std::max(index, 0), cbChecked);
}

void TKitCheckListBox::ApplyRadioRule() {
  if (checkKind_ != ckRadioButtons || count() == 0) return;
  const int checked = CheckedIndex();
  StoreState(checked >= 0 ? checked : 0, cbChecked, true);
}

void TKitCheckListBox::ToggleItem(int index) {
  if (index < 0 || index >= count() || !ItemEnabled(index)) return;
  switch (State(index)) {
    case cbUnchecked:
      SetState(index, AllowGrayedEffective() ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(index, cbUnchecked);
      break;
    case cbGrayed:
      SetState(index, cbChecked);
      break;
  }
  if (OnClickCheck) OnClickCheck();
}

void TKitCheckListBox::AssignItems(const TKitCheckListBox& source) {
  clear();
  for (int i = 0; i < source.count(); ++i) {
    auto* it = source.item(i)->clone();
    addItem(it);
  }
  UpdateExtent();
}

QVariantList TKitCheckListBox::SaveStrings() const {
  QVariantList out;
  for (int i = 0; i < count(); ++i)
    out << ItemText(i) << static_cast<int>(State(i)) << ItemEnabled(i);
  return out;
}

void TKitCheckListBox::LoadStrings(const QVariantList& strings, int internalVersion) {
  reading_ = true;
  clear();
  const int width = internalVersion >= kInternalVersion ? 3 : internalVersion > 0 ? 4 : 3;
  for (qsizetype at = 0; at + width <= strings.size(); at += width) {
    const int index = AddItem(strings[at].toString());
    TCheckBoxState state;
    bool enabled;
    if (internalVersion >= kInternalVersion) {
      state = static_cast<TCheckBoxState>(std::clamp(strings[at + 1].toInt(), 0, 2));
      enabled = strings[at + 2].toBool();
    } else {
      state = strings[at + 1].toBool() ? cbChecked : cbUnchecked;
      enabled = strings[at + 2].toBool();
      if (internalVersion > 0)
        state = static_cast<TCheckBoxState>(std::clamp(strings[at + 3].toInt(), 0, 2));
    }
    item(index)->setData(kStateRole, static_cast<int>(state));
    item(index)->setData(kEnabledRole, enabled);
  }
  ApplyRadioRule();
  reading_ = false;
}

void TKitCheckListBox::SaveToIni() {
  TKitCustomIniFile* ini = iniLink_ ? iniLink_->LinkStorageObject() : nullptr;
  if (ini == nullptr || objectName().isEmpty()) return;
  const QString section = iniLink_->RootSection() + DefaultSectionName(this);
  ini->EraseSection(section);
  ini->WriteInteger(section, QStringLiteral("Count"), count());
  for (int i = 0; i < count(); ++i)
    ini->WriteInteger(section, QStringLiteral("Item%1").arg(i), static_cast<int>(State(i)));
}

void TKitCheckListBox::LoadFromIni() {
  TKitCustomIniFile* ini = iniLink_ ? iniLink_->LinkStorageObject() : nullptr;
  if (ini == nullptr || objectName().isEmpty()) return;
  const QString section = iniLink_->RootSection() + DefaultSectionName(this);
  const int n = std::min(ini->ReadInteger(section, QStringLiteral("Count"), 0), count());
  for (int i = 0; i < n; ++i) {
    const int state =
        std::clamp(ini->ReadInteger(section, QStringLiteral("Item%1").arg(i), 0), 0, 2);
    SetState(i, static_cast<TCheckBoxState>(state));
    if (checkKind_ == ckRadioButtons && state == cbChecked) break;
  }
}

void TKitCheckListBox::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  QListWidgetItem* it = itemAt(pos);
  if (event->button() == Qt::LeftButton && it != nullptr) {
    const QRect r = visualItemRect(it);
    const bool inCheck = layoutDirection() == Qt::RightToLeft ? pos.x() > r.right() - kCheckWidth
                                                              : pos.x() < r.left() + kCheckWidth;
    if (inCheck) ToggleItem(row(it));
  }
  TKitCustomListBox::mousePressEvent(event);
}

void TKitCheckListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    ToggleItem(currentRow());
    event->accept();
    return;
  }
  if ((event->text() == QLatin1String("+") || event->text() == QLatin1String("-")) &&
      checkKind_ != ckRadioButtons) {
    const bool check = event->text() == QLatin1String("+");
    for (int i = 0; i < count(); ++i)
      if (ItemEnabled(i)) SetChecked(i, check);
    if (OnClickCheck) OnClickCheck();
    event->accept();
    return;
  }
  TKitCustomListBox::keyPressEvent(event);
}
