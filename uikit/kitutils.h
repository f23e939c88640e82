// Small routines shared by the kit's components: integer bounds, memory blocks, messages,
// masked and greyed bitmaps, text in grid cells and the command-line splitter.
#pragma once

#include <QColor>
#include <QEvent>
#include <QString>
#include <Qt>
#include <QtGlobal>
#include <stdexcept>

class QFontMetrics;
class QObject;
class QPainter;
class QPixmap;
class QRect;
class QWidget;

// ---- Colours as the kit's properties hold them (0x00BBGGRR, or a system marker) ----
using TColor = quint32;
inline constexpr TColor clNone = 0x1FFFFFFF;     // draw opaquely
inline constexpr TColor clDefault = 0x20000000;  // the bitmap's bottom-left pixel
inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clBlack = 0x00000000;

QColor TColorToQColor(TColor color);
TColor QColorToTColor(const QColor& color);

// ---- Exceptions the kit raises (besides the silent EAbort of the dataset model) ----
class EKitResNotFound : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Numbers and rectangles ----
int MaxOf(int a, int b);
int MinOf(int a, int b);
// Widths of rectangles with an exclusive right/bottom edge, as the kit's geometry uses them.
int RectWidth(const QRect& r);
int RectHeight(const QRect& r);
TColor PaletteRelativeColor(TColor color);

// ---- Memory ----
void* AllocZeroedBlock(qsizetype size);  // nullptr for size <= 0
void FreeBlock(void*& p);                // clears p; nothing when already null
bool SameBytes(const void* p1, const void* p2, qsizetype length);
void* OffsetPointer(void* p, qsizetype n);
void CopyBytes(void* dest, const void* source, qsizetype n);

// ---- Messages and windows ----
void SoundBeep();
// Drops pending posted events of one kind for a receiver; quit requests are never dropped.
void DiscardPendingMessage(QObject* window, QEvent::Type msg);
bool ActiveWindowIsOwn();
// Shows "Function not yet implemented" and ends the operation with the silent EAbort.
[[noreturn]] void ReportNotImplemented();
[[noreturn]] void RaiseResourceNotFound(const QString& name);
[[noreturn]] void RaiseResourceNotFound(int id);

// ---- Bitmaps ----
// A bitmap from the program's resources (":/<module>/<name>", or ":/<name>" without a module);
// a null pixmap on any failure.
QPixmap LoadResourceBitmap(const QString& module, const QString& name);
// Makes dest the cell `index` of source seen as cols x rows equal cells.
void ExtractGlyphCell(const QPixmap& source, QPixmap& dest, int cols, int rows, int index);
void DrawBitmapMasked(QPainter& canvas, int x, int y, const QPixmap& bitmap,
                      TColor transparentColor);
// Destination sizes below 1 mean the bitmap's own; source sizes below 1 the whole bitmap.
void StretchBitmapMasked(QPainter& canvas, int dstX, int dstY, int dstW, int dstH, int srcX,
                         int srcY, int srcW, int srcH, const QPixmap& bitmap,
                         TColor transparentColor);
void StretchBitmapRectMasked(QPainter& canvas, int dstX, int dstY, int dstW, int dstH,
                             const QRect& srcRect, const QPixmap& bitmap, TColor transparentColor);
// A disabled-looking copy: pixels of backColor (or transparent ones) stay face colour, the
// others are drawn in the shadow colour, with an embossed highlight one pixel right and down.
QPixmap GrayedGlyph(const QPixmap& bitmap, const QColor& backColor);
QPixmap GrayedGlyphWithColors(const QPixmap& bitmap, const QColor& backColor,
                              const QColor& faceColor, bool withHighlight,
                              const QColor& shadowColor, const QColor& highlightColor);
// Draws the shape of an image (its opaque pixels) greyed at (x, y).
void DrawImageGrayed(const QPixmap& image, QPainter& canvas, int x, int y,
                     const QColor& shadowColor, const QColor& highlightColor, bool withHighlight);
// Paints into canvas what lies under control: its parent's background and the siblings below it.
void PaintParentBackground(QWidget* control, QPainter& canvas);

// ---- Text in cells ----
QString FitTextWithEllipsis(const QString& text, const QFontMetrics& metrics, int maxWidth);
// alignment: Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter.
void PaintTextInRect(QPainter& canvas, const QRect& rect, int dx, int dy, const QString& text,
                     Qt::Alignment alignment, bool wordWrap, bool rightToLeft);
// vertAlignment: Qt::AlignTop, Qt::AlignVCenter or Qt::AlignBottom.
void PaintCellText(QPainter& canvas, const QRect& rect, const QString& text,
                   Qt::Alignment alignment, Qt::Alignment vertAlignment, bool rightToLeft);
void PaintCellTextWrap(QPainter& canvas, const QRect& rect, const QString& text,
                       Qt::Alignment alignment, Qt::Alignment vertAlignment, bool wordWrap,
                       bool rightToLeft);
void PaintCellTextLtr(QPainter& canvas, const QRect& rect, const QString& text,
                      Qt::Alignment alignment, Qt::Alignment vertAlignment);
void PaintCellTextLtrWrap(QPainter& canvas, const QRect& rect, const QString& text,
                          Qt::Alignment alignment, Qt::Alignment vertAlignment, bool wordWrap);
// The vertical offset of a cell's text for the alignment (top 2, centred, bottom).
int CellTextOffsetY(const QRect& rect, const QFontMetrics& metrics, Qt::Alignment vertAlignment);

// ---- Command lines ----
// Reads the parameter starting at or after `position` (0-based) into param and returns the
// position after it.
int NextCmdParam(const QString& text, int position, QString& param);
int CountCmdParams(const QString& text);
// The parameter at index (0 is the first); empty when there are fewer.
QString GetCmdParam(const QString& text, int index);
void SplitCommandLine(const QString& text, QString& program, QString& params);
