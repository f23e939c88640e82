#include "uikit/kitcombos.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kValueRole = Qt::UserRole + 20;

struct NamedColor {
  TColor value;
  const char* name;
};
// The candidates of the colour list, in list order.
constexpr NamedColor kColors[] = {
    {0x000000, "clBlack"},  {0x000080, "clMaroon"},   {0x008000, "clGreen"}, {0x008080, "clOlive"},
    {0x800000, "clNavy"},   {0x800080, "clPurple"},   {0x808000, "clTeal"},  {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},      {0x00FF00, "clLime"},  {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"},  {0xFFFF00, "clAqua"},  {0xFFFFFF, "clWhite"},
    {clNone, "clNone"},     {clDefault, "clDefault"},
};

QColor ToQColor(TColor c) {
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The items of an owner-drawn box are of the box's item height.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit OwnerDrawDelegate(TOwnerDrawComboBox* box) : QStyledItemDelegate(box), box_(box) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(box_->OwnerDrawItemHeight());
    return s;
  }

 private:
  TOwnerDrawComboBox* box_;
};

class ColorDelegate : public OwnerDrawDelegate {
 public:
  explicit ColorDelegate(TColorComboBox* box) : OwnerDrawDelegate(box), box_(box) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const TColor color = index.data(kValueRole).value<TColor>();
    const QRect& r = option.rect;
    const QRect swatch =
        box_->DisplayNames()
            ? QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.left() + 23, r.bottom() - 2))
            : QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 3, r.bottom() - 2));
    p->fillRect(swatch, TColorComboBox::SwatchFrameColor(color, selected));
    p->fillRect(swatch.adjusted(1, 1, -1, -1), ToQColor(color));
    if (box_->DisplayNames()) {
      p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
      const QRect text(QPoint(r.left() + 28, r.top()), r.bottomRight());
      p->drawText(text,
                  Qt::AlignVCenter | Qt::TextSingleLine |
                      (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                  index.data(Qt::DisplayRole).toString());
    }
  }

 private:
  TColorComboBox* box_;
};

class FontDelegate : public OwnerDrawDelegate {
 public:
  explicit FontDelegate(TFontComboBox* box) : OwnerDrawDelegate(box), box_(box) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QRect& r = option.rect;
    p->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    const int type = index.data(kValueRole).toInt();
    const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    int textLeft = r.left() + 20 + 6;
    if (type & (4 | 2)) {
      // A small mark: "T" on "T" for TrueType, a printer-like box for device fonts.
      const QRect mark(r.left() + 2, r.top() + (r.height() - 12) / 2, 16, 12);
      p->save();
      p->setPen(ink);
      if (type & 4) {
        QFont f = p->font();
        f.setPixelSize(9);
        f.setBold(true);
        p->setFont(f);
        p->drawText(mark, Qt::AlignCenter, QStringLiteral("TT"));
      } else {
        p->drawRect(mark.adjusted(2, 2, -3, -3));
      }
      p->restore();
      textLeft = mark.right() + 1 + 6;
    }
    QFont font = box_->font();
    if (box_->UseFonts() && (type & 256)) font.setFamily(index.data(Qt::DisplayRole).toString());
    p->setFont(font);
    p->setPen(ink);
    p->drawText(QRect(QPoint(textLeft, r.top()), r.bottomRight()),
                Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                index.data(Qt::DisplayRole).toString());
  }

 private:
  TFontComboBox* box_;
};

}  // namespace

QString ColorToString(TColor color) {
  for (const NamedColor& c : kColors)
    if (c.value == color) return QString::fromLatin1(c.name);
  return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

bool ColorNumberFromText(const QString& text, TColor& color) {
  QStringView t = QStringView(text).trimmed();
  const bool negative = t.startsWith(u'-');
  if (negative || t.startsWith(u'+')) t = t.mid(1);
  int base = 10;
  if (t.startsWith(u'$')) {
    t = t.mid(1);
    base = 16;
  } else if (t.startsWith(u"0x", Qt::CaseInsensitive)) {
    t = t.mid(2);
    base = 16;
  }
  // Qt would take a sign or a prefix of its own here; only digits may follow ours.
  if (t.isEmpty() || t.startsWith(u'+') || t.startsWith(u'-') ||
      t.startsWith(u"0x", Qt::CaseInsensitive))
    return false;
  bool ok = false;
  const qulonglong magnitude = t.toULongLong(&ok, base);
  if (!ok || magnitude > 0xFFFFFFFFull) return false;
  color = negative ? TColor(0) - TColor(magnitude) : TColor(magnitude);
  return true;
}

// ---------------------------------------------------------------- TOwnerDrawComboBox

TOwnerDrawComboBox::TOwnerDrawComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  connect(this, &QComboBox::activated, this, [this](int) { NotifyComboChange(); });
}

void TOwnerDrawComboBox::SetStyle(TOwnerDrawComboStyle style) {
  style_ = style;
  setEditable(style != csDropDownList);
}

int TOwnerDrawComboBox::OwnerDrawItemHeight() const {
  return std::max(9, fontMetrics().height() + 1);
}

void TOwnerDrawComboBox::NotifyComboChange() {
  if (!reading_ && OnChange) OnChange();
}

void TOwnerDrawComboBox::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange && view() != nullptr) view()->doItemsLayout();
  QComboBox::changeEvent(event);
}

// ---------------------------------------------------------------- TColorComboBox

TColorComboBox::TColorComboBox(QWidget* parent) : TOwnerDrawComboBox(parent) {
  setItemDelegate(new ColorDelegate(this));
  FillItems();
  disconnect(this, &QComboBox::activated, this, nullptr);
  connect(this, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) SetColorValue(ItemColor(index));
  });
  connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
    const TColor typed = ColorValue();
    if (typed != value_) {
      value_ = typed;
      NotifyComboChange();
    }
  });
}

TColor TColorComboBox::ItemColor(int index) const {
  return itemData(index, kValueRole).value<TColor>();
}

QColor TColorComboBox::SwatchFrameColor(TColor color, bool selected) {
  const QColor c = ToQColor(color);
  if (color < 0x01000000u && (c.red() > 192 || c.green() > 192 || c.blue() > 192)) return Qt::black;
  if (selected) return Qt::white;
  return c;
}

TColor TColorComboBox::ColorValue() const {
  if (Style() != csDropDownList && currentIndex() < 0 && lineEdit() != nullptr) {
    const QString text = lineEdit()->text();
    for (int i = 0; i < count(); ++i)
      if (itemText(i).compare(text, Qt::CaseInsensitive) == 0) return ItemColor(i);
    TColor number = 0;
    if (ColorNumberFromText(text, number)) return number;
  }
  return value_;
}

void TColorComboBox::SetColorValue(TColor value) {
  if (currentIndex() >= 0 && value == value_) return;
  value_ = value;
  int found = -1;
  for (int i = 0; i < count(); ++i)
    if (ItemColor(i) == value) {
      found = i;
      break;
    }
  if (found >= 0) {
    if (currentIndex() != found) setCurrentIndex(found);
  } else {
    setCurrentIndex(-1);
    if (Style() != csDropDownList && lineEdit() != nullptr) {
      const QSignalBlocker block(this);
      lineEdit()->setText(ColorToString(value).mid(ColorToString(value).startsWith("cl") ? 2 : 0));
    }
  }
  NotifyComboChange();
}

void TColorComboBox::SetColorNames(const QStringList& names) {
  colorNames_ = names;
  FillItems();
}

void TColorComboBox::SetDisplayNames(bool on) {
  displayNames_ = on;
  update();
}

void TColorComboBox::SetOptions(int options) {
  options_ = options;
  FillItems();
}

void TColorComboBox::FillItems() {
  const TColor keep = value_;
  const bool wasReading = reading_;
  reading_ = true;
  {
    const QSignalBlocker block(this);
    clear();
    int position = 0;
    for (const NamedColor& c : kColors) {
      const int at = position++;
      if (c.value == clDefault && !(options_ & coIncludeDefault)) continue;
      if (c.value == clNone && !(options_ & coIncludeNone)) continue;
      QString name = at < colorNames_.size() ? colorNames_[at] : QString();
      if (name.isEmpty())
        name =
            c.value == clDefault ? QStringLiteral("Default") : QString::fromLatin1(c.name).mid(2);
      addItem(name);
      setItemData(count() - 1, QVariant::fromValue(c.value), kValueRole);
    }
    setCurrentIndex(-1);
  }
  value_ = ~keep;  // re-applied below
  SetColorValue(keep);
  reading_ = wasReading;
}

// ---------------------------------------------------------------- TFontComboBox

TFontComboBox::TFontComboBox(QWidget* parent) : TOwnerDrawComboBox(parent) {
  setItemDelegate(new FontDelegate(this));
  FillItems();
  connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (filling_) return;
    const int index = findText(text, Qt::MatchFixedString);
    if (index >= 0 && index != currentIndex()) {
      setCurrentIndex(index);
      NotifyComboChange();
    }
  });
}

int TFontComboBox::OwnerDrawItemHeight() const {
  return std::max(TOwnerDrawComboBox::OwnerDrawItemHeight(), 12 - 1);
}

int TFontComboBox::ItemFontType(int index) const {
  return itemData(index, kValueRole).toInt();
}

bool TFontComboBox::FontPassesFilter(const QString& family, int type) const {
  const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
  const bool symbol = (type & 256) == 0;
  if ((options_ & foAnsiOnly) && !systems.contains(QFontDatabase::Latin)) return false;
  if ((options_ & foTrueTypeOnly) && !(type & 4)) return false;
  if ((options_ & foFixedPitchOnly) && !QFontDatabase::isFixedPitch(family)) return false;
  if (options_ & foOEMFontsOnly) return false;  // no font here carries the OEM character set
  if ((options_ & foNoSymbolFonts) && symbol) return false;
  if ((options_ & foScalableOnly) && (type & 1)) return false;
  return true;
}

void TFontComboBox::FillItems() {
  const QString keep = FontName();
  filling_ = true;
  {
    const QSignalBlocker block(this);
    clear();
    // Fonts are device independent here: the printer offers the families the screen does.
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    for (const QString& family : families) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      int type = QFontDatabase::isSmoothlyScalable(family) ? 4 : 1;
      if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) type += 256;
      if (findText(family, Qt::MatchFixedString) >= 0 || !FontPassesFilter(family, type)) continue;
      addItem(family);
      setItemData(count() - 1, type, kValueRole);
    }
    const int index = findText(keep, Qt::MatchFixedString);
    setCurrentIndex(index);
    if (index < 0 && Style() != csDropDownList && lineEdit() != nullptr) lineEdit()->setText(keep);
  }
  filling_ = false;
  if (FontName() != keep) NotifyComboChange();
}

void TFontComboBox::SetFontName(const QString& name) {
  if (name == FontName()) return;
  const int index = findText(name, Qt::MatchFixedString);
  if (index >= 0) {
    setCurrentIndex(index);
  } else {
    setCurrentIndex(-1);
    if (Style() != csDropDownList && lineEdit() != nullptr) lineEdit()->setText(name);
  }
  NotifyComboChange();
}

void TFontComboBox::SetDevice(TFontDevice device) {
  if (device == device_) return;
  device_ = device;
  FillItems();
}

void TFontComboBox::SetOptions(int options) {
  if (options == options_) return;
  options_ = options;
  FillItems();
}

void TFontComboBox::SetTrueTypeOnly(bool on) {
  SetOptions(on ? options_ | foTrueTypeOnly : options_ & ~foTrueTypeOnly);
}

void TFontComboBox::SetUseFonts(bool on) {
  useFonts_ = on;
  update();
}
