// TMdiBackdrop: a picture painted behind a widget, for a main window the grey area of its MDI
// workspace; tiled (rows or columns shifted), centred, stretched or placed at a corner or edge.
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <stdexcept>

class QPainter;
class QRect;
class QPoint;
class QWidget;
class QBrush;

class EMdiBackdrop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TWallpaperMode {
  wpTile,
  wpCenter,
  wpTopLeft,
  wpStretch,
  wpTopRight,
  wpBottomLeft,
  wpBottomRight,
  wpTop,
  wpLeft,
  wpBottom,
  wpRight
};
enum TTransparentMode { tmAuto, tmFixed };
enum TShiftMode { smRows, smColumns };

class TMdiBackdrop : public QObject {
  Q_OBJECT
 public:
  // The owner form becomes the client; for a main window whose central widget is an MDI area
  // the area's workspace is painted. Another wallpaper on the same client gives it up.
  explicit TMdiBackdrop(QWidget* owner);
  ~TMdiBackdrop() override;

  QWidget* Client() const;
  // Only while `Loading` (the form is being built); raises EMdiBackdrop afterwards.
  void SetClient(QWidget* control);
  bool Loading() const { return loading_; }
  void SetLoading(bool on);

  bool AutoSizeTile() const { return autoSizeTile_; }
  void SetAutoSizeTile(bool on);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool FitPictureSize() const { return fitPictureSize_; }
  void SetFitPictureSize(bool on);
  TWallpaperMode Mode() const { return mode_; }
  void SetMode(TWallpaperMode mode);
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  // "fundo.jpg" through libjpeg, other files (BMP) through Qt's readers; raises
  // EMdiBackdrop with the reader's reason when the file cannot be read.
  void LoadPictureFromFile(const QString& fileName);
  int TileWidth() const { return tileWidth_; }
  void SetTileWidth(int width);
  int TileHeight() const { return tileHeight_; }
  void SetTileHeight(int height);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  QColor TransparentColor() const;
  void SetTransparentColor(const QColor& color);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode mode);
  int Shift() const { return shift_; }
  void SetShift(int shift);
  TShiftMode ShiftMode() const { return shiftMode_; }
  void SetShiftMode(TShiftMode mode);
  bool Zigzag() const { return zigzag_; }
  void SetZigzag(bool on);

  // The widget actually painted (the MDI workspace for an MDI main window), or null.
  QWidget* PaintedWindow() const;
  bool IsMdi() const { return mdi_; }
  // Paints the wallpaper into `area` with the tile origin at `origin` (used by the hook, and by
  // anything that wants the same picture elsewhere).
  void PaintOn(QPainter& canvas, const QRect& area, const QPoint& origin, const QBrush& background);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HookClient();
  void UnhookClient();
  void PictureChanged();
  void PrepareTile();
  void Repaint();
  bool TileDiffers() const;
  QRect PlacementArea() const;
  QPoint TileOrigin() const;
  QBrush ClientBrush() const;
  void PaintPlaced(QPainter& canvas, const QRect& area, const QImage& image,
                   const QBrush& background);
  void PaintTiled(QPainter& canvas, const QRect& area, const QPoint& origin, const QImage& image);

  QPointer<QWidget> client_;
  QPointer<QWidget> painted_;
  bool mdi_ = false;
  bool loading_ = false;
  bool busy_ = false;
  bool hasPicture_ = false;
  QImage picture_;
  QImage tile_;  // prepared only when the picture alone will not do
  bool autoSizeTile_ = false;
  bool enabled_ = true;
  bool fitPictureSize_ = false;
  TWallpaperMode mode_ = wpTile;
  int tileWidth_ = 0;
  int tileHeight_ = 0;
  bool transparent_ = false;
  QColor transparentColor_;  // invalid: automatic
  TTransparentMode transparentMode_ = tmAuto;
  int shift_ = 0;
  TShiftMode shiftMode_ = smRows;
  bool zigzag_ = false;
};
