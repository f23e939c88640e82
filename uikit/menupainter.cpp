#include "uikit/menupainter.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTimer>
#include <cmath>

#include "uikit/controlpainter.h"

bool HasOwnLookTag(const QObject* object) {
  return object != nullptr && object->property("Tag").toInt() == kOwnLookTag;
}

QColor LightenColor(const QColor& color, int percent) {
  const int p = std::min(percent, 100);
  auto up = [p](int c) { return c + static_cast<int>(std::nearbyint((255.0 - c) * p / 100.0)); };
  return QColor(up(color.red()), up(color.green()), up(color.blue()));
}

QColor DarkenColor(const QColor& color, int amount) {
  auto c = [](int v) { return std::clamp(v, 0, 255); };
  return QColor(c(color.red() - amount), c(color.green() - amount + 2), c(color.blue() - amount));
}

QColor GreyColor(const QColor& color, int level) {
  const int g = std::min(240, (color.red() + color.green() + color.blue()) / 3 + level);
  return QColor(g, g, g);
}

QColor ContrastTextColor(const QColor& color, const QColor& fontColor) {
  if ((color.red() + color.blue()) / 2 > 150 || color.green() > 200) return fontColor;
  return LightenColor(color, 90);
}

void PaintItemText(QPainter& p, const QRect& rect, int flags, const QString& text,
                   const QColor& ink, const QColor& under, bool softShadow) {
  p.save();
  p.setBackgroundMode(Qt::TransparentMode);
  if (softShadow) {
    struct Step {
      int dx, dy, amount;
    };
    static constexpr Step kShadow[4] = {{1, 0, 30}, {1, 2, 30}, {0, 1, 40}, {1, 1, 60}};
    for (const Step& s : kShadow) {
      p.setPen(DarkenColor(under, s.amount));
      p.drawText(rect.translated(s.dx, s.dy), flags, text);
    }
  }
  p.setPen(ink);
  p.drawText(rect, flags, text);
  p.restore();
}

namespace {

QColor MenuBtnFace() {
  return QApplication::palette().color(QPalette::Button);
}
QColor MenuBtnShadow() {
  return QApplication::palette().color(QPalette::Dark);
}
QColor Highlight() {
  return QApplication::palette().color(QPalette::Highlight);
}

// Lightens every pixel; a pixel equal to its left neighbour reuses its colour.
QImage DimImage(const QImage& source, int percent, bool grey, int greyLevel) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    QRgb last = 0, lastOut = 0;
    for (int x = 0; x < image.width(); ++x) {
      if (x > 0 && line[x] == last) {
        line[x] = lastOut;
        continue;
      }
      last = line[x];
      QColor c = QColor::fromRgb(line[x]);
      if (grey) c = GreyColor(c, greyLevel);
      c = LightenColor(c, percent);
      lastOut = qRgba(c.red(), c.green(), c.blue(), qAlpha(line[x]));
      line[x] = lastOut;
    }
  }
  return image;
}

class TFlatStyle : public QProxyStyle {
 public:
  explicit TFlatStyle(TFlatMenuPainter* painter) : painter_(painter) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                   const QWidget* widget) const override {
    if (painter_->Active()) {
      if (element == CE_MenuItem && !ItemOwnLook(option, widget)) {
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
          return PaintMenuItem(*item, p, widget);
      }
      if (element == CE_MenuBarItem && !ItemOwnLook(option, widget)) {
        if (auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option))
          return PaintBarItem(*item, p);
      }
      if (element == CE_MenuBarEmptyArea && painter_->DrawMenuBar)
        return p->fillRect(option->rect, painter_->ComputePalette(true).MenuBar);
      const int kind = ControlKind(widget);
      if (element == CE_ShapedFrame && kind == pcPanel) {
        auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (frame != nullptr && (frame->state & (State_Raised | State_Sunken))) {
          p->fillRect(option->rect, widget->palette().color(QPalette::Window));
          return PaintPanelBevel(*p, option->rect, widget->palette().color(QPalette::Window),
                                 frame->state & State_Raised, std::max(1, frame->lineWidth));
        }
      } else if (element == CE_ShapedFrame && IsEditKind(kind)) {
        TControlState state = StateOf(option, widget);
        return PaintEditFrame(*p, widget, option->rect, painter_->ComputePalette(true), state);
      }
      if (element == CE_PushButton && (kind == pcButton || kind == pcBitBtn)) {
        if (auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
          return PaintPushButton(*button, p, widget);
      }
    }
    QProxyStyle::drawControl(element, option, p, widget);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* widget) const override {
    if (painter_->Active()) {
      if ((element == PE_FrameMenu || element == PE_PanelMenu) && painter_->FlatMenu) {
        const TMenuPalette pal = painter_->ComputePalette(true);
        const QRect r = option->rect;
        p->fillRect(r, pal.MenuBack);
        p->fillRect(QRect(r.left(), r.top(), painter_->IconWidth, r.height()), pal.IconBack);
        p->setPen(pal.FlatFrame);
        p->setBrush(Qt::NoBrush);
        p->drawRect(r.adjusted(0, 0, -3, -3));
        p->fillRect(QRect(r.right() - 1, r.top() + 2, 2, r.height() - 2), pal.FlatShadow);
        p->fillRect(QRect(r.left() + 2, r.bottom() - 1, r.width() - 2, 2), pal.FlatShadow);
        return;
      }
      const int kind = ControlKind(widget);
      if (element == PE_IndicatorCheckBox && kind == pcCheckBox)
        return PaintCheckBoxMark(*p, option->rect, painter_->ComputePalette(true),
                                 StateOf(option, widget), option->state & State_On,
                                 option->state & State_NoChange);
      if (element == PE_IndicatorRadioButton && kind == pcRadioButton)
        return PaintRadioMark(*p, option->rect, painter_->ComputePalette(true),
                              StateOf(option, widget), option->state & State_On);
      if ((element == PE_PanelToolBar || element == PE_IndicatorToolBarHandle) &&
          kind == pcControlbar)
        return PaintControlBarBand(*p, option->rect, widget->palette().color(QPalette::Window));
      if (element == PE_FrameLineEdit && IsEditKind(kind))
        return PaintEditFrame(*p, widget, option->rect, painter_->ComputePalette(true),
                              StateOf(option, widget));
    }
    QProxyStyle::drawPrimitive(element, option, p, widget);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                          const QWidget* widget) const override {
    if (painter_->Active() && widget != nullptr) {
      const int kind = ControlKind(widget);
      if (control == CC_ToolButton && kind == pcSpeedButton) {
        if (auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
          TControlState state = StateOf(option, widget);
          state.Down = option->state & State_On;
          PaintSpeedButtonFace(*p, widget, option->rect, painter_->ComputePalette(true), state,
                               option->state & State_AutoRaise);
          QStyleOptionToolButton label = *tool;
          label.rect = subControlRect(control, option, SC_ToolButton, widget);
          return QProxyStyle::drawControl(CE_ToolButtonLabel, &label, p, widget);
        }
      }
      if (control == CC_GroupBox && kind == pcGroupBox) {
        auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        // A checkable box keeps the base look: its caption is a check box of its own.
        if (box != nullptr && !(box->subControls & SC_GroupBoxCheckBox))
          return PaintGroupBoxFrame(*p, widget, option->rect, box->text,
                                    !(box->features & QStyleOptionFrame::Flat));
      }
    }
    QProxyStyle::drawComplexControl(control, option, p, widget);
    if (control == CC_ComboBox && painter_->Active() && widget != nullptr) {
      auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
      TControlState state = StateOf(option, widget);
      state.Dropped = option->state & State_On;
      PaintComboFrame(*p, widget, option->rect, painter_->ComputePalette(true), state,
                      combo && combo->editable);
    }
  }

  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (painter_->Active() && widget != nullptr) {
      const int kind = ControlKind(widget);
      // Check and radio marks are a square of the scroll bar's thumb size.
      if (((metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) && kind == pcCheckBox) ||
          ((metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) &&
           kind == pcRadioButton))
        return std::max(13, QProxyStyle::pixelMetric(PM_ScrollBarExtent, option, widget));
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (!painter_->Active() || (type != CT_MenuItem && type != CT_MenuBarItem)) return base;
    auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item == nullptr || ItemOwnLook(option, widget)) return base;
    const QString caption = item->menuItemType == QStyleOptionMenuItem::Separator
                                ? QStringLiteral("-")
                                : item->text.section('\t', 0, 0);
    const QString shortcut = item->text.section('\t', 1);
    const int icon = item->icon.isNull() ? 0 : item->maxIconWidth;
    return painter_->MeasureMenuItem(caption, shortcut, QSize(icon, icon), type == CT_MenuBarItem,
                                     base);
  }

 private:
  static bool IsEditKind(int kind) {
    return kind == pcCombo || kind == pcEdit || kind == pcMaskEdit || kind == pcMemo ||
           kind == pcRichEdit;
  }

  static TControlState StateOf(const QStyleOption* option, const QWidget* widget) {
    TControlState s;
    s.Hot = option->state & State_MouseOver;
    s.Focused = widget != nullptr && widget->hasFocus();
    s.Enabled = option->state & State_Enabled;
    s.Pressed = option->state & State_Sunken;
    return s;
  }

  // Face, then the glyph (left of the caption, the pair centred) and the caption.
  void PaintPushButton(const QStyleOptionButton& option, QPainter* p, const QWidget* widget) const {
    const TMenuPalette pal = painter_->ComputePalette(true);
    TControlState state = StateOf(&option, widget);
    state.Pressed = state.Pressed || (option.state & State_On);
    PaintButtonFace(*p, widget, option.rect, pal, state);
    const QColor under = ButtonFill(widget, pal, state);
    QRect text = option.rect;
    if (!option.icon.isNull()) {
      const QSize size = option.iconSize;
      const QFontMetrics metrics(widget->font());
      const int captionWidth =
          option.text.isEmpty() ? 0 : metrics.horizontalAdvance(QString(option.text).remove('&'));
      const int spacing = option.text.isEmpty() ? 0 : 4;
      const int total = size.width() + spacing + captionWidth;
      const int x = option.rect.left() + (option.rect.width() - total) / 2;
      const int y = option.rect.top() + (option.rect.height() - size.height()) / 2;
      const QIcon::Mode mode = state.Enabled ? QIcon::Normal : QIcon::Disabled;
      p->drawPixmap(x, y, option.icon.pixmap(size, mode));
      text =
          QRect(x + size.width() + spacing, option.rect.top(), captionWidth, option.rect.height());
    }
    if (!option.text.isEmpty())
      PaintButtonCaption(*p, widget, text, option.text, under, state.Enabled,
                         option.features & QStyleOptionButton::DefaultButton);
  }

  // An item (or its menu) with Tag 999 keeps the base look. The item is found by its text:
  // asking the menu for the action at a position would lay it out again from here.
  static bool ItemOwnLook(const QStyleOption* option, const QWidget* widget) {
    auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (widget == nullptr || item == nullptr) return false;
    if (qobject_cast<const QMenuBar*>(widget) && HasOwnLookTag(widget)) return true;
    const QString text = item->text.section('\t', 0, 0);
    for (const QAction* action : widget->actions())
      if (action->text() == text) return HasOwnLookTag(action);
    return false;
  }

  // The open tab of a selected bar item. Right-to-left (and on low colour) it has a plain
  // two-pixel shadow; otherwise a seven-pixel shadow of four bands that fade outwards.
  static void PaintBarTab(QPainter* p, const QRect& r, const TMenuPalette& pal, bool rtl) {
    const QColor bar = pal.MenuBar;
    const bool simple = rtl || !pal.HighColor;
    const QRect tab = r.adjusted(0, 0, simple ? -2 : -7, 0);
    p->fillRect(tab, pal.SelectFill);
    p->setPen(pal.SelectBorder);
    p->drawLine(tab.topLeft(), tab.bottomLeft());
    p->drawLine(tab.topLeft(), tab.topRight());
    p->drawLine(tab.topRight(), tab.bottomRight());
    if (simple) {
      p->fillRect(QRect(tab.right() + 1, r.top(), 2, 2), bar);
      p->fillRect(QRect(tab.right() + 1, r.top() + 2, 2, r.height() - 2), DarkenColor(bar, 70));
      return;
    }
    struct Band {
      int amount, top, right, corner;
    };
    static constexpr Band kBands[4] = {
        {10, 0, 0, -1}, {30, 3, 2, 10}, {60, 5, 3, 30}, {100, 6, 5, 40}};
    const int left = tab.right() + 1;  // seven pixels up to the right edge
    for (const Band& b : kBands) {
      const QRect band(QPoint(left, r.top() + b.top), QPoint(r.right() - b.right, r.bottom()));
      p->fillRect(band, DarkenColor(bar, b.amount));
      // Soften the band's outer top corner.
      p->fillRect(QRect(band.topRight(), QSize(1, 1)),
                  b.corner < 0 ? bar : DarkenColor(bar, b.corner));
    }
  }

  void PaintBarItem(const QStyleOptionMenuItem& item, QPainter* p) const {
    const TMenuPalette pal = painter_->ComputePalette(true);
    const QRect r = item.rect;
    p->fillRect(r, pal.MenuBar);
    const bool selected = item.state & State_Selected;
    QColor ink = (item.state & State_Enabled) ? painter_->FontColor : pal.DisabledText;
    if (selected && painter_->DrawSelect) {
      PaintBarTab(p, r, pal, item.direction == Qt::RightToLeft);
      ink = painter_->UseSystemColors ? ContrastTextColor(pal.IconBack, painter_->FontColor)
                                      : pal.SelectText;
    }
    p->setFont(painter_->Font);
    p->setPen(ink);
    p->drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, item.text);
  }

  // The colour this item's background has at `at`: what the soft shadow darkens.
  QColor BackgroundAt(const QRect& r, const QPoint& at, const TMenuPalette& pal,
                      bool barUnder) const {
    if (barUnder && painter_->DrawSelect) return pal.SelectFill;
    if (!painter_->Gradient) return pal.MenuBack;
    const int column = std::abs(at.x() - r.left());
    int amount = 0;
    for (int i = 0; i < column; ++i)
      amount = std::min(96, amount + (i < painter_->IconWidth + 5 ? 3 : 1));
    return LightenColor(pal.IconBack, amount);
  }

  void PaintMenuItem(const QStyleOptionMenuItem& item, QPainter* p, const QWidget* widget) const {
    const TMenuPalette pal = painter_->ComputePalette(true);
    const QRect r = item.rect;
    const int iconWidth = painter_->IconWidth;
    const bool rtl = item.direction == Qt::RightToLeft;
    const bool enabled = item.state & State_Enabled;
    const bool selected = item.state & State_Selected;
    const bool separator = item.menuItemType == QStyleOptionMenuItem::Separator;
    const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
    const QRect column = rtl ? QRect(r.right() - iconWidth + 1, r.top(), iconWidth, r.height())
                             : QRect(r.left(), r.top(), iconWidth, r.height());
    // Background.
    if (painter_->Gradient) {
      int amount = 0;
      for (int i = 0; i < r.width(); ++i) {
        const int x = rtl ? r.right() - i : r.left() + i;
        p->fillRect(QRect(x, r.top(), 1, r.height()), LightenColor(pal.IconBack, amount));
        amount = std::min(96, amount + (i < iconWidth + 5 ? 3 : 1));
      }
    } else {
      p->fillRect(r, pal.MenuBack);
      p->fillRect(column, pal.IconBack);
    }
    // Selection bar: enabled items only.
    if (selected && painter_->DrawSelect && enabled && !separator) {
      QRect bar = r.adjusted(0, 1, painter_->FlatMenu ? -1 : 0, -1);
      p->fillRect(bar, pal.SelectFill);
      p->setPen(pal.SelectBorder);
      p->setBrush(Qt::NoBrush);
      p->drawRect(bar.adjusted(0, 0, -1, -1));
    }
    const bool hasImage = !item.icon.isNull();
    const QSize imageSize = hasImage ? QSize(16, 16) : QSize();
    QRect mark = hasImage ? column.adjusted(1, 2, -3, -2) : QRect(0, 0, 10, 10);
    if (!hasImage) mark.moveCenter(column.center());
    // Check marks.
    if (checked) {
      const QColor disabled = pal.DisabledText;
      const QColor fill = selected ? pal.CheckedSelectedFill : pal.CheckedFill;
      p->setBrush(fill);
      if (item.checkType == QStyleOptionMenuItem::Exclusive) {
        p->setPen(enabled ? pal.SelectBorder : disabled);
        if (hasImage)
          p->drawRoundedRect(mark, 3, 3);
        else
          p->drawEllipse(mark);
      } else if (hasImage) {
        p->setPen(pal.SelectBorder);
        p->drawRect(mark);
      } else {
        p->setPen(enabled ? pal.CheckBorder : disabled);
        p->drawRect(mark);
        p->setPen(enabled ? QColor(Qt::black) : disabled);
        const int L = mark.left(), T = mark.top(), R = mark.right(), B = mark.bottom();
        p->drawLine(L + 1, T + 5, L + 4, B - 2);
        p->drawLine(L + 2, T + 5, L + 4, B - 3);
        p->drawLine(L + 2, T + 4, L + 5, B - 3);
        p->drawLine(L + 4, B - 3, R + 2, T - 1);
        p->drawLine(L + 4, B - 2, R - 2, T + 3);
      }
    }
    // Image.
    if (hasImage) {
      QImage image = item.icon.pixmap(imageSize).toImage();
      int x = image.width() < iconWidth ? column.left() + (iconWidth - image.width()) / 2 - 1
                                        : column.left() + 2;
      if (rtl) x = column.right() - image.width() - 2;
      int y = r.top() + 3;
      if (!enabled) {
        image = DimImage(image, 40, true, painter_->GrayLevel);
      } else if (!checked && selected) {
        --x, --y;
      } else if (!checked) {
        image = DimImage(image, painter_->DimLevel, false, 0);
      }
      p->drawImage(x, y, image);
    }
    // Text.
    QRect text = rtl ? QRect(r.left(), r.top(), r.width() - iconWidth, r.height())
                     : QRect(r.left() + iconWidth, r.top(), r.width() - iconWidth, r.height());
    if (separator) {
      p->setPen(pal.Separator);
      const int y = r.top() + static_cast<int>(std::nearbyint(r.height() / 2.0));
      if (rtl)
        p->drawLine(text.left(), y, text.right() - 7, y);
      else
        p->drawLine(text.left() + 7, y, text.right(), y);
      return;
    }
    QColor ink = enabled ? painter_->FontColor : pal.DisabledText;
    if (selected && enabled) ink = pal.SelectText;
    p->setFont(painter_->Font);
    const QRect captionRect = text.adjusted(rtl ? 0 : 3, 0, rtl ? -3 : 0, 0);
    const QString caption = QLatin1Char(' ') + item.text.section('\t', 0, 0);
    const bool isDefault = item.menuItemType == QStyleOptionMenuItem::DefaultItem && enabled;
    PaintItemText(*p, captionRect,
                  Qt::AlignVCenter | Qt::TextShowMnemonic | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                  caption, ink, BackgroundAt(r, captionRect.topLeft(), pal, selected && enabled),
                  isDefault);
    p->setPen(ink);
    const QString shortcut = item.text.section('\t', 1);
    if (!shortcut.isEmpty()) {
      p->setPen(DarkenColor(ink, -40));
      p->drawText(text.adjusted(10, 0, -10, 0),
                  Qt::AlignVCenter | (rtl ? Qt::AlignLeft : Qt::AlignRight),
                  shortcut + QLatin1Char(' '));
    }
    (void)widget;
  }

  TFlatMenuPainter* painter_;
};

}  // namespace

TFlatMenuPainter::TFlatMenuPainter(QWidget* owner)
    : QObject(owner), form_(owner), style_(new TFlatStyle(this)) {
  style_->setParent(this);
  const QPalette pal = QApplication::palette();
  Font = QApplication::font("QMenu");
  FontColor = pal.color(QPalette::WindowText);  // clMenuText
  Color = pal.color(QPalette::Button);
  IconBackColor = pal.color(QPalette::Button);
  MenuBarColor = pal.color(QPalette::Button);
  SelectColor = pal.color(QPalette::Highlight);
  SelectBorderColor = pal.color(QPalette::Highlight);
  SelectFontColor = FontColor;
  DisabledColor = QColor(191, 205, 219);  // clInactiveCaption
  SeparatorColor = pal.color(QPalette::Button);
  CheckedColor = pal.color(QPalette::Highlight);
  if (owner != nullptr) owner->installEventFilter(this);
}

TFlatMenuPainter::~TFlatMenuPainter() {
  ApplyToOwner(false);
}

QWidget* TFlatMenuPainter::Form() const {
  return form_;
}

TMenuPalette TFlatMenuPainter::ComputePalette(bool highColor) const {
  TMenuPalette p;
  p.HighColor = highColor;
  p.MenuBack = Color;
  p.IconBack = IconBackColor;
  if (highColor) {
    if (UseDimColor) {
      p.SelectFill = LightenColor(SelectColor, 68);
      p.CheckedFill = LightenColor(SelectColor, 80);
      p.CheckedSelectedFill = LightenColor(SelectColor, 50);
    } else {
      p.SelectFill = p.CheckedFill = p.CheckedSelectedFill = SelectColor;
    }
    p.FlatFrame = DarkenColor(MenuBtnFace(), 90);
    p.FlatShadow = DarkenColor(MenuBtnFace(), 76);
  } else {
    p.SelectFill = SelectColor;
    p.CheckedFill = Qt::white;
    p.CheckedSelectedFill = QColor(192, 192, 192);
    p.FlatFrame = p.FlatShadow = MenuBtnShadow();
  }
  p.SelectBorder = SelectBorderColor;
  p.SelectText = SelectFontColor;
  p.MenuBar = MenuBarColor;
  p.DisabledText = DisabledColor;
  p.CheckBorder = CheckedColor;
  p.Separator = SeparatorColor;
  if (UseSystemColors) {
    p.SelectText = FontColor;
    p.SelectBorder = Highlight();
    p.MenuBar = MenuBtnFace();
    p.CheckBorder = Highlight();
    if (highColor) {
      p.MenuBack = LightenColor(MenuBtnFace(), 86);
      p.IconBack = LightenColor(MenuBtnFace(), 16);
      p.SelectFill = LightenColor(Highlight(), 68);
      p.DisabledText = LightenColor(MenuBtnShadow(), 10);
      p.Separator = LightenColor(MenuBtnShadow(), 25);
      p.CheckedFill = LightenColor(Highlight(), 80);
      p.CheckedSelectedFill = LightenColor(Highlight(), 50);
    } else {
      p.MenuBack = Qt::white;
      p.IconBack = MenuBtnFace();
      p.SelectFill = Qt::white;
      p.DisabledText = MenuBtnShadow();
      p.Separator = MenuBtnShadow();
      p.CheckedFill = p.CheckedSelectedFill = Qt::white;
    }
  }
  return p;
}

QSize TFlatMenuPainter::MeasureMenuItem(const QString& caption, const QString& shortcut,
                                        QSize image, bool topLevel, QSize given) const {
  if (!active_) return given;
  const QFontMetrics metrics(Font);
  const bool separator = caption == QLatin1String("-");
  QString text = separator ? QString() : caption;
  if (!shortcut.trimmed().isEmpty()) text = caption + shortcut + QStringLiteral("WWW");
  int width = metrics.horizontalAdvance(text) + 5;
  if (text.contains(QLatin1Char('&'))) width -= metrics.horizontalAdvance(QLatin1Char('&'));
  int imageWidth = image.width();
  if (!topLevel) imageWidth = std::max(imageWidth, IconWidth);
  if (imageWidth > 0) width += imageWidth;
  if (topLevel && IsNTFamily) width += 8;
  QSize size(std::max(given.width(), width), given.height());
  if (separator) {
    size.setHeight(4);
  } else {
    const int h = metrics.height();
    const int height = std::max(h + static_cast<int>(std::lround(0.75 * h)), image.height() + 6);
    size.setHeight(std::max(given.height(), height));
  }
  return size;
}

bool TFlatMenuPainter::Qualifies(const QWidget* widget) const {
  if (widget == nullptr || HasOwnLookTag(widget)) return false;
  if (auto* bar = qobject_cast<const QMenuBar*>(widget))
    return (paintControls_ & Bit(pcMainMenu)) && !HasOwnLookTag(bar);
  if (qobject_cast<const QMenu*>(widget)) {
    // Drop-downs of the menu bar belong with it; other menus are pop-up menus.
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
      if (qobject_cast<const QMenuBar*>(w))
        return (paintControls_ & Bit(pcMainMenu)) && !HasOwnLookTag(w);
    return paintControls_ & Bit(pcPopupMenu);
  }
  const int kind = ControlKind(widget);
  if (kind < 0 || !(paintControls_ & Bit(kind))) return false;
  const QWidget* parent = widget->parentWidget();
  if (HasOwnLookTag(parent)) return false;
  const int container = ContainerKind(parent, form_);
  return container >= 0 && (paintContainers_ & Bit(container));
}

QList<QWidget*> TFlatMenuPainter::PaintedWidgets() const {
  QList<QWidget*> out;
  for (auto it = previous_.begin(); it != previous_.end(); ++it) out.append(it.key());
  return out;
}

void TFlatMenuPainter::ApplyToWidget(QWidget* widget, bool enable) {
  if (enable && !previous_.contains(widget) && Qualifies(widget)) {
    previous_.insert(
        widget,
        QPointer<QStyle>(widget->style() == QApplication::style() ? nullptr : widget->style()));
    widget->setAttribute(Qt::WA_Hover, true);
    widget->setStyle(style_);
    connect(widget, &QObject::destroyed, this, [this, widget] { previous_.remove(widget); });
    widget->update();
  } else if (!enable && previous_.contains(widget)) {
    // Only our own style is taken back: a style set since by the form stays.
    if (widget->style() == style_) widget->setStyle(previous_.value(widget));
    previous_.remove(widget);
    disconnect(widget, &QObject::destroyed, this, nullptr);
    widget->update();
  }
}

void TFlatMenuPainter::ApplyToOwner(bool enable) {
  if (form_ == nullptr) return;
  if (!enable) {
    for (QWidget* w : PaintedWidgets()) ApplyToWidget(w, false);
    return;
  }
  for (QWidget* w : form_->findChildren<QWidget*>()) ApplyToWidget(w, true);
}

void TFlatMenuPainter::SetActive(bool on) {
  if (on == active_) return;
  active_ = on;
  ApplyToOwner(on);
}

void TFlatMenuPainter::SetPaintControls(int controls) {
  if (controls == paintControls_) return;
  if (active_) ApplyToOwner(false);
  paintControls_ = controls;
  if (active_) ApplyToOwner(true);
}

void TFlatMenuPainter::SetPaintContainers(int containers) {
  if (containers == paintContainers_) return;
  if (active_) ApplyToOwner(false);
  paintContainers_ = containers;
  if (active_) ApplyToOwner(true);
}

bool TFlatMenuPainter::eventFilter(QObject* watched, QEvent* event) {
  // Widgets added to the form later are taken over once they are in place.
  if (watched == form_ && event->type() == QEvent::ChildAdded && active_ && autoDetect_) {
    QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
    QTimer::singleShot(0, this, [this, child] {
      if (auto* w = qobject_cast<QWidget*>(child.data())) {
        ApplyToWidget(w, true);
        for (QWidget* c : w->findChildren<QWidget*>()) ApplyToWidget(c, true);
      }
    });
  }
  return QObject::eventFilter(watched, event);
}
