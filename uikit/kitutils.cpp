#include "uikit/kitutils.h"

#include "platform/db/dberrors.h"
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---- Colours ----

namespace {

// System colours are 0xFF000000 plus the index of the colour in the system's table.
constexpr TColor kSystemColorFlag = 0xFF000000;

QColor SystemColor(int index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 5:
      return pal.color(QPalette::Base);  // clWindow
    case 8:
      return pal.color(QPalette::Text);  // clWindowText
    case 13:
      return pal.color(QPalette::Highlight);  // clHighlight
    case 14:
      return pal.color(QPalette::HighlightedText);  // clHighlightText
    case 15:
      return pal.color(QPalette::Button);  // clBtnFace
    case 16:
      return pal.color(QPalette::Dark);  // clBtnShadow
    case 17:
      return pal.color(QPalette::Disabled, QPalette::Text);  // clGrayText
    case 18:
      return pal.color(QPalette::ButtonText);  // clBtnText
    case 20:
      return pal.color(QPalette::Light);  // clBtnHighlight
    case 21:
      return pal.color(QPalette::Shadow);  // cl3DDkShadow
    case 22:
      return pal.color(QPalette::Midlight);  // cl3DLight
    case 23:
      return pal.color(QPalette::ToolTipText);  // clInfoText
    case 24:
      return pal.color(QPalette::ToolTipBase);  // clInfoBk
    default:
      return pal.color(QPalette::Window);
  }
}

}  // namespace

QColor TColorToQColor(TColor color) {
  if (color == clNone || color == clDefault) return QColor();
  if ((color & kSystemColorFlag) == kSystemColorFlag) return SystemColor(int(color & 0xFF));
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor& color) {
  if (!color.isValid()) return clNone;
  return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

// ---- Numbers and rectangles ----

int MaxOf(int a, int b) {
  return a > b ? a : b;
}
int MinOf(int a, int b) {
  return a < b ? a : b;
}
int RectWidth(const QRect& r) {
  return r.width();
}
int RectHeight(const QRect& r) {
  return r.height();
}

TColor PaletteRelativeColor(TColor color) {
  return QColorToTColor(TColorToQColor(color)) | 0x02000000;
}

// ---- Memory ----

void* AllocZeroedBlock(qsizetype size) {
  if (size <= 0) return nullptr;
  return std::calloc(size_t(size), 1);
}

void FreeBlock(void*& p) {
  if (!p) return;
  std::free(p);
  p = nullptr;
}

bool SameBytes(const void* p1, const void* p2, qsizetype length) {
  if (length <= 0) return true;
  return std::memcmp(p1, p2, size_t(length)) == 0;
}

void* OffsetPointer(void* p, qsizetype n) {
  return static_cast<char*>(p) + n;
}

void CopyBytes(void* dest, const void* source, qsizetype n) {
  if (n > 0) std::memmove(dest, source, size_t(n));
}

// ---- Messages and windows ----

void SoundBeep() {
  QApplication::beep();
}

void DiscardPendingMessage(QObject* window, QEvent::Type msg) {
  // A quit request must survive: dropping it would keep the program running.
  if (msg == QEvent::Quit) return;
  QCoreApplication::removePostedEvents(window, int(msg));
}

bool ActiveWindowIsOwn() {
  return QApplication::activeWindow() != nullptr;
}

void ReportNotImplemented() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  platform::ui::MessageDlg(QStringLiteral("Function not yet implemented"),
                           platform::ui::mtInformation, platform::ui::mbOK);
  Abort();
}

void RaiseResourceNotFound(const QString& name) {
  throw EKitResNotFound(QStringLiteral("Resource %1 not found").arg(name).toStdString());
}

void RaiseResourceNotFound(int id) {
  RaiseResourceNotFound(QString::number(id));
}

// ---- Bitmaps ----

QPixmap LoadResourceBitmap(const QString& module, const QString& name) {
  if (name.isEmpty()) return QPixmap();
  const QString base =
      module.isEmpty() ? QStringLiteral(":/") + name : QStringLiteral(":/%1/%2").arg(module, name);
  for (const char* ext : {"", ".png", ".bmp"}) {
    QPixmap pm(base + QLatin1String(ext));
    if (!pm.isNull()) return pm;
  }
  return QPixmap();
}

void ExtractGlyphCell(const QPixmap& source, QPixmap& dest, int cols, int rows, int index) {
  cols = std::max(cols, 1);
  rows = std::max(rows, 1);
  index = std::max(index, 0);
  const int w = source.width() / cols;
  const int h = source.height() / rows;
  if (w <= 0 || h <= 0) {
    dest = QPixmap();
    return;
  }
  if (index >= cols * rows) {
    // No such cell: an empty (transparent) one of the cell size.
    QPixmap blank(w, h);
    blank.fill(Qt::transparent);
    dest = blank;
    return;
  }
  dest = source.copy((index % cols) * w, (index / cols) * h, w, h);
}

namespace {

QColor ResolveTransparent(const QImage& img, bool monochrome, TColor transparentColor) {
  if (monochrome) return Qt::white;
  if (transparentColor == clDefault) {
    if (img.isNull()) return QColor();
    return img.pixelColor(0, img.height() - 1);
  }
  return TColorToQColor(transparentColor);
}

// The image with every pixel of `key` made fully transparent.
QImage KeyedOut(const QImage& source, const QColor& key) {
  QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const QRgb k = key.rgb() & 0xFFFFFF;
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if ((line[x] & 0xFFFFFF) == k) line[x] = 0;
  }
  return img;
}

}  // namespace

void StretchBitmapMasked(QPainter& canvas, int dstX, int dstY, int dstW, int dstH, int srcX,
                         int srcY, int srcW, int srcH, const QPixmap& bitmap,
                         TColor transparentColor) {
  if (bitmap.isNull()) return;
  if (dstW < 1) dstW = bitmap.width();
  if (dstH < 1) dstH = bitmap.height();
  if (srcW < 1) srcW = bitmap.width();
  if (srcH < 1) srcH = bitmap.height();
  const QRect target(dstX, dstY, dstW, dstH);
  const QRect src(srcX, srcY, srcW, srcH);
  if (transparentColor == clNone && bitmap.depth() != 1) {
    canvas.drawPixmap(target, bitmap, src);
    return;
  }
  const QImage img = bitmap.toImage();
  const QColor key = ResolveTransparent(img, bitmap.depth() == 1, transparentColor);
  canvas.drawImage(target, key.isValid() ? KeyedOut(img, key) : img, src);
}

void StretchBitmapRectMasked(QPainter& canvas, int dstX, int dstY, int dstW, int dstH,
                             const QRect& srcRect, const QPixmap& bitmap, TColor transparentColor) {
  StretchBitmapMasked(canvas, dstX, dstY, dstW, dstH, srcRect.left(), srcRect.top(),
                      srcRect.width(), srcRect.height(), bitmap, transparentColor);
}

void DrawBitmapMasked(QPainter& canvas, int x, int y, const QPixmap& bitmap,
                      TColor transparentColor) {
  StretchBitmapMasked(canvas, x, y, bitmap.width(), bitmap.height(), 0, 0, bitmap.width(),
                      bitmap.height(), bitmap, transparentColor);
}

namespace {

// Pixels that carry the glyph's shape: opaque and not the background colour.
std::vector<bool> ShapeMask(const QImage& img, const QColor& backColor, bool monochrome) {
  const QColor back = monochrome ? QColor(Qt::white) : backColor;
  const QRgb b = back.rgb() & 0xFFFFFF;
  std::vector<bool> on(size_t(img.width()) * size_t(img.height()));
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = line[x];
      on[size_t(y) * size_t(img.width()) + size_t(x)] =
          qAlpha(p) != 0 && (!back.isValid() || (p & 0xFFFFFF) != b);
    }
  }
  return on;
}

void PaintMask(QImage& target, const std::vector<bool>& on, int w, int h, int dx, int dy,
               const QColor& color) {
  const QRgb c = color.rgba();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!on[size_t(y) * size_t(w) + size_t(x)]) continue;
      const int tx = x + dx, ty = y + dy;
      if (tx < target.width() && ty < target.height()) target.setPixel(tx, ty, c);
    }
}

}  // namespace

QPixmap GrayedGlyphWithColors(const QPixmap& bitmap, const QColor& backColor,
                              const QColor& faceColor, bool withHighlight,
                              const QColor& shadowColor, const QColor& highlightColor) {
  if (bitmap.isNull()) return QPixmap();
  const QImage src = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
  const auto on = ShapeMask(src, backColor, bitmap.depth() == 1);
  QImage result(src.size(), QImage::Format_ARGB32);
  result.fill(faceColor);
  if (withHighlight) PaintMask(result, on, src.width(), src.height(), 1, 1, highlightColor);
  PaintMask(result, on, src.width(), src.height(), 0, 0, shadowColor);
  return QPixmap::fromImage(result);
}

QPixmap GrayedGlyph(const QPixmap& bitmap, const QColor& backColor) {
  const QPalette pal = QApplication::palette();
  return GrayedGlyphWithColors(bitmap, backColor, pal.color(QPalette::Button), true,
                               pal.color(QPalette::Dark), pal.color(QPalette::Light));
}

void DrawImageGrayed(const QPixmap& image, QPainter& canvas, int x, int y,
                     const QColor& shadowColor, const QColor& highlightColor, bool withHighlight) {
  if (image.isNull()) return;
  const QImage src = image.toImage().convertToFormat(QImage::Format_ARGB32);
  const auto on = ShapeMask(src, QColor(), false);
  auto layer = [&](const QColor& color) {
    QImage img(src.size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    PaintMask(img, on, src.width(), src.height(), 0, 0, color);
    return img;
  };
  if (withHighlight) canvas.drawImage(x + 1, y + 1, layer(highlightColor));
  canvas.drawImage(x, y, layer(shadowColor));
}

void PaintParentBackground(QWidget* control, QPainter& canvas) {
  if (!control) return;
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  static const char* const kPaintingCopy = "kitPaintingCopy";
  // A parent painting a copy must not ask for the copy again through its own children.
  if (parent->property(kPaintingCopy).toBool()) return;
  parent->setProperty(kPaintingCopy, true);
  struct Unmark {
    QWidget* w;
    ~Unmark() { w->setProperty(kPaintingCopy, QVariant()); }
  } unmark{parent};
  const QRect area = control->geometry();
  // render() draws the top-left of the source region at the target offset.
  parent->render(&canvas, QPoint(0, 0), QRegion(area), QWidget::DrawWindowBackground);
  for (QObject* child : parent->children()) {
    auto* sibling = qobject_cast<QWidget*>(child);
    if (!sibling) continue;
    if (sibling == control) break;  // only those below the control in the stacking order
    if (!sibling->isVisible() || sibling->isWindow()) continue;
    const QRect overlap = sibling->geometry().intersected(area);
    if (overlap.isEmpty()) continue;
    sibling->render(&canvas, overlap.topLeft() - area.topLeft(),
                    QRegion(overlap.translated(-sibling->pos())), QWidget::DrawWindowBackground);
  }
}

// ---- Text in cells ----

QString FitTextWithEllipsis(const QString& text, const QFontMetrics& metrics, int maxWidth) {
  if (metrics.horizontalAdvance(text) <= maxWidth) return text;
  const QString dots = QStringLiteral("...");
  for (qsizetype n = text.size() - 2; n > 0; --n) {
    const QString s = text.left(n) + dots;
    if (metrics.horizontalAdvance(s) <= maxWidth) return s;
  }
  return dots;
}

void PaintTextInRect(QPainter& canvas, const QRect& rect, int dx, int dy, const QString& text,
                     Qt::Alignment alignment, bool wordWrap, bool rightToLeft) {
  canvas.save();
  if (canvas.brush().style() != Qt::NoBrush) canvas.fillRect(rect, canvas.brush());
  canvas.setClipRect(rect, Qt::IntersectClip);
  Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
  if (h == 0) h = Qt::AlignLeft;
  if (canvas.layoutDirection() == Qt::RightToLeft && !rightToLeft) {
    if (h & Qt::AlignLeft)
      h = Qt::AlignRight;
    else if (h & Qt::AlignRight)
      h = Qt::AlignLeft;
  }
  const QFontMetrics fm(canvas.font());
  if (!wordWrap && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) {
    const int w = fm.horizontalAdvance(text);
    int x = rect.left() + dx;
    if (h & Qt::AlignRight)
      x = rect.left() + rect.width() - w - 3;
    else if (h & Qt::AlignHCenter)
      x = rect.left() + rect.width() / 2 - w / 2;
    canvas.drawText(x, rect.top() + dy + fm.ascent(), text);
  } else {
    int flags = int(h) | Qt::AlignTop | Qt::TextExpandTabs;
    if (wordWrap) flags |= Qt::TextWordWrap;
    if (rightToLeft) canvas.setLayoutDirection(Qt::RightToLeft);
    const QRect box(rect.left() + dx, rect.top() + dy, rect.width() - 1 - dx,
                    rect.height() - 1 - dy);
    canvas.drawText(box, flags, text);
  }
  canvas.restore();
}

int CellTextOffsetY(const QRect& rect, const QFontMetrics& metrics, Qt::Alignment vertAlignment) {
  const int textHeight = metrics.height();
  if (vertAlignment & Qt::AlignVCenter) return std::max(1, (rect.height() - textHeight) / 2);
  if (vertAlignment & Qt::AlignBottom) return std::max(2, rect.height() - textHeight);
  return 2;
}

void PaintCellTextWrap(QPainter& canvas, const QRect& rect, const QString& text,
                       Qt::Alignment alignment, Qt::Alignment vertAlignment, bool wordWrap,
                       bool rightToLeft) {
  const QFontMetrics fm(canvas.font());
  PaintTextInRect(canvas, rect, 2, CellTextOffsetY(rect, fm, vertAlignment), text, alignment,
                  wordWrap, rightToLeft);
}

void PaintCellText(QPainter& canvas, const QRect& rect, const QString& text,
                   Qt::Alignment alignment, Qt::Alignment vertAlignment, bool rightToLeft) {
  PaintCellTextWrap(canvas, rect, text, alignment, vertAlignment,
                    (alignment & Qt::AlignHCenter) != 0, rightToLeft);
}

void PaintCellTextLtr(QPainter& canvas, const QRect& rect, const QString& text,
                      Qt::Alignment alignment, Qt::Alignment vertAlignment) {
  PaintCellText(canvas, rect, text, alignment, vertAlignment, false);
}

void PaintCellTextLtrWrap(QPainter& canvas, const QRect& rect, const QString& text,
                          Qt::Alignment alignment, Qt::Alignment vertAlignment, bool wordWrap) {
  PaintCellTextWrap(canvas, rect, text, alignment, vertAlignment, wordWrap, false);
}

// ---- Command lines ----

int NextCmdParam(const QString& text, int position, QString& param) {
  param.clear();
  const int len = int(text.size());
  const QChar quote = QLatin1Char('"');
  int p = std::max(position, 0);
  // Separators, and empty quoted parts, between parameters.
  while (p < len && text[p] != QChar(0)) {
    if (text[p].unicode() <= 32) {
      ++p;
    } else if (text[p] == quote && p + 1 < len && text[p + 1] == quote) {
      p += 2;
    } else {
      break;
    }
  }
  while (p < len && text[p].unicode() > 32) {
    if (text[p] == quote) {
      ++p;
      while (p < len && text[p] != quote && text[p] != QChar(0)) param += text[p++];
      if (p < len && text[p] == quote) ++p;
    } else {
      param += text[p++];
    }
  }
  return p;
}

int CountCmdParams(const QString& text) {
  int count = 0;
  int p = 0;
  QString param;
  while (p < text.size()) {
    const int next = NextCmdParam(text, p, param);
    if (param.isEmpty() || next <= p) break;
    ++count;
    p = next;
  }
  return count;
}

QString GetCmdParam(const QString& text, int index) {
  if (index < 0) return QString();
  int p = 0;
  QString param;
  for (int i = 0; i <= index; ++i) {
    const int next = NextCmdParam(text, p, param);
    if (param.isEmpty() || next <= p) return QString();
    p = next;
  }
  return param;
}

void SplitCommandLine(const QString& text, QString& program, QString& params) {
  program.clear();
  params.clear();
  int p = NextCmdParam(text, 0, program);
  if (program.isEmpty()) return;
  QStringList rest;
  QString param;
  while (p < text.size()) {
    const int next = NextCmdParam(text, p, param);
    if (param.isEmpty() || next <= p) break;
    rest << (param.contains(QLatin1Char(' ')) ? QLatin1Char('"') + param + QLatin1Char('"')
                                              : param);
    p = next;
  }
  params = rest.join(QLatin1Char(' '));
}
