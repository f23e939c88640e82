#include "uikit/mdibackdrop.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <QMdiArea>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "uikit/fileutil.h"
#include "uikit/jpegdecode.h"

namespace {

// Every wallpaper of the process, so that a second one on the same client takes it over.
QList<TMdiBackdrop*>& Instances() {
  static QList<TMdiBackdrop*> list;
  return list;
}

int PositiveMod(int a, int b) {
  return ((a % b) + b) % b;
}

}  // namespace

TMdiBackdrop::TMdiBackdrop(QWidget* owner) : QObject(owner) {
  Instances().append(this);
  SetClient(owner);
}

TMdiBackdrop::~TMdiBackdrop() {
  UnhookClient();
  Instances().removeAll(this);
}

QWidget* TMdiBackdrop::Client() const {
  return client_;
}
QWidget* TMdiBackdrop::PaintedWindow() const {
  return painted_;
}

void TMdiBackdrop::SetLoading(bool on) {
  loading_ = on;
  if (!on) HookClient();
}

void TMdiBackdrop::SetClient(QWidget* control) {
  if (control == client_) return;
  if (!loading_ && client_ != nullptr)
    throw EMdiBackdrop("Cannot change a TMdiBackdrop's Client property at runtime.");
  for (TMdiBackdrop* other : Instances())
    if (other != this && other->client_ == control && control != nullptr) {
      other->UnhookClient();
      other->client_ = nullptr;
    }
  UnhookClient();
  client_ = control;
  if (control != nullptr) {
    connect(control, &QObject::destroyed, this, [this] {
      painted_ = nullptr;
      mdi_ = false;
      client_ = nullptr;
    });
    if (!loading_) HookClient();
  }
}

void TMdiBackdrop::HookClient() {
  if (client_ == nullptr || painted_ != nullptr || loading_) return;
  QWidget* target = client_;
  mdi_ = false;
  if (auto* window = qobject_cast<QMainWindow*>(client_)) {
    if (auto* area = qobject_cast<QMdiArea*>(window->centralWidget())) {
      target = area->viewport();
      mdi_ = true;
      for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &TMdiBackdrop::Repaint, Qt::UniqueConnection);
    }
  } else if (auto* area = qobject_cast<QMdiArea*>(client_)) {
    target = area->viewport();
    mdi_ = true;
  } else if (auto* scroll = qobject_cast<QAbstractScrollArea*>(client_)) {
    target = scroll->viewport();
  }
  painted_ = target;
  target->installEventFilter(this);
  // A rebuilt workspace is a new widget: hook it again once the old one is gone.
  connect(target, &QObject::destroyed, this, [this] {
    painted_ = nullptr;
    QTimer::singleShot(0, this, &TMdiBackdrop::HookClient);
  });
  PrepareTile();
}

void TMdiBackdrop::UnhookClient() {
  if (painted_ == nullptr) return;
  painted_->removeEventFilter(this);
  disconnect(painted_, &QObject::destroyed, this, nullptr);
  painted_->update();
  painted_ = nullptr;
  mdi_ = false;
}

void TMdiBackdrop::Repaint() {
  if (painted_ != nullptr) painted_->update();
}

void TMdiBackdrop::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Repaint();
}

void TMdiBackdrop::SetFitPictureSize(bool on) {
  if (on == fitPictureSize_) return;
  fitPictureSize_ = on;
  if (mode_ != wpTile && mode_ != wpStretch) Repaint();
}

void TMdiBackdrop::SetMode(TWallpaperMode mode) {
  if (mode == mode_) return;
  const bool tileSwitch = mode == wpTile || mode_ == wpTile;
  mode_ = mode;
  if (tileSwitch && TileDiffers())
    PictureChanged();
  else
    Repaint();
}

void TMdiBackdrop::SetPicture(const QImage& picture) {
  picture_ = picture;
  PictureChanged();
}

void TMdiBackdrop::LoadPictureFromFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  // The installed wallpaper lies in the program's folder, which may be the office's tree.
  QByteArray bytes;
  QString error;
  if (!ReadNamedFile(fileName, bytes, &error)) throw EMdiBackdrop(error.toStdString());
  QImage image;
  if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
    image = DecodeJpeg(bytes, &error);
  } else {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    image = reader.read();
    if (image.isNull()) error = reader.errorString();
  }
  if (image.isNull()) throw EMdiBackdrop(error.toStdString());
  SetPicture(image);
}

void TMdiBackdrop::SetTileWidth(int width) {
  if (autoSizeTile_) return;
  width = std::max(width, picture_.width());
  if (width == tileWidth_) return;
  tileWidth_ = width;
  if (mode_ == wpTile) PictureChanged();
}

void TMdiBackdrop::SetTileHeight(int height) {
  if (autoSizeTile_) return;
  height = std::max(height, picture_.height());
  if (height == tileHeight_) return;
  tileHeight_ = height;
  if (mode_ == wpTile) PictureChanged();
}

void TMdiBackdrop::SetAutoSizeTile(bool on) {
  if (on == autoSizeTile_) return;
  autoSizeTile_ = on;
  if (mode_ == wpTile && TileDiffers()) PictureChanged();
}

void TMdiBackdrop::SetTransparent(bool on) {
  if (on == transparent_) return;
  transparent_ = on;
  PictureChanged();
}

QColor TMdiBackdrop::TransparentColor() const {
  if (transparentMode_ == tmAuto && !picture_.isNull()) {
    if (picture_.format() == QImage::Format_Mono || picture_.format() == QImage::Format_MonoLSB)
      return QColor(Qt::white);
    return QColor::fromRgb(picture_.pixel(0, picture_.height() - 1));
  }
  return transparentColor_;
}

void TMdiBackdrop::SetTransparentColor(const QColor& color) {
  transparentColor_ = color;
  transparentMode_ = color.isValid() ? tmFixed : tmAuto;
  if (transparent_) PrepareTile();
}

void TMdiBackdrop::SetTransparentMode(TTransparentMode mode) {
  if (mode == tmFixed)
    transparentColor_ = TransparentColor();
  else
    transparentColor_ = QColor();
  transparentMode_ = mode;
}

void TMdiBackdrop::SetShift(int shift) {
  shift_ = shift;
  zigzag_ = false;
  if (mode_ == wpTile) Repaint();
}

void TMdiBackdrop::SetShiftMode(TShiftMode mode) {
  shiftMode_ = mode;
  if (mode_ == wpTile) Repaint();
}

void TMdiBackdrop::SetZigzag(bool on) {
  zigzag_ = on;
  if (mode_ == wpTile) Repaint();
}

bool TMdiBackdrop::TileDiffers() const {
  return tileWidth_ != picture_.width() || tileHeight_ != picture_.height();
}

void TMdiBackdrop::PictureChanged() {
  if (busy_) return;
  hasPicture_ = picture_.width() > 0 && picture_.height() > 0;
  if (tileWidth_ < picture_.width() || tileHeight_ < picture_.height() ||
      (autoSizeTile_ && hasPicture_)) {
    tileWidth_ = picture_.width();
    tileHeight_ = picture_.height();
  }
  PrepareTile();
}

QBrush TMdiBackdrop::ClientBrush() const {
  if (painted_ != nullptr && mdi_)
    if (auto* area = qobject_cast<QMdiArea*>(painted_->parentWidget())) return area->background();
  const QWidget* w = painted_ != nullptr ? painted_.data() : client_.data();
  return w != nullptr ? w->palette().brush(w->backgroundRole()) : QBrush(Qt::gray);
}

void TMdiBackdrop::PrepareTile() {
  if (busy_ || client_ == nullptr) return;
  busy_ = true;
  tile_ = QImage();
  if (hasPicture_) {
    const bool differs = mode_ == wpTile && TileDiffers();
    if (differs || transparent_) {
      const QSize size = mode_ == wpTile ? QSize(tileWidth_, tileHeight_) : picture_.size();
      const QPoint offset = mode_ == wpTile ? QPoint((tileWidth_ - picture_.width()) / 2,
                                                     (tileHeight_ - picture_.height()) / 2)
                                            : QPoint();
      tile_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
      QPainter p(&tile_);
      p.fillRect(tile_.rect(), ClientBrush());
      if (transparent_) {
        // The transparent colour shows the client's colour, as an image list's mask would.
        QImage masked = picture_.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = TransparentColor().rgb() | 0xFF000000u;
        for (int y = 0; y < masked.height(); ++y) {
          QRgb* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
          for (int x = 0; x < masked.width(); ++x)
            if ((line[x] | 0xFF000000u) == key) line[x] = 0;
        }
        p.drawImage(offset, masked);
      } else {
        p.drawImage(offset, picture_);
      }
    }
  }
  busy_ = false;
  Repaint();
}

QRect TMdiBackdrop::PlacementArea() const {
  QRect area = painted_->rect();
  if (mdi_) {
    // The picture stays put when scroll bars come and go.
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(painted_->parentWidget())) {
      if (scroll->verticalScrollBar()->isVisible())
        area.setWidth(area.width() + scroll->verticalScrollBar()->width());
      if (scroll->horizontalScrollBar()->isVisible())
        area.setHeight(area.height() + scroll->horizontalScrollBar()->height());
    }
  }
  return area;
}

QPoint TMdiBackdrop::TileOrigin() const {
  if (auto* scroll = qobject_cast<QAbstractScrollArea*>(painted_->parentWidget()))
    return QPoint(-scroll->horizontalScrollBar()->value(), -scroll->verticalScrollBar()->value());
  return QPoint();
}

void TMdiBackdrop::PaintOn(QPainter& canvas, const QRect& area, const QPoint& origin,
                           const QBrush& background) {
  if (!hasPicture_) return;
  const QImage& image = tile_.isNull() ? picture_ : tile_;
  if (mode_ == wpTile)
    PaintTiled(canvas, area, origin, image);
  else
    PaintPlaced(canvas, area, image, background);
}

void TMdiBackdrop::PaintPlaced(QPainter& canvas, const QRect& area, const QImage& image,
                               const QBrush& background) {
  QSize size = image.size();
  if (fitPictureSize_ && mode_ != wpStretch) {
    const double scale =
        std::min(double(area.width()) / size.width(), double(area.height()) / size.height());
    size = QSize(static_cast<int>(std::lround(size.width() * scale)),
                 static_cast<int>(std::lround(size.height() * scale)));
  }
  const int cx = area.left() + (area.width() - size.width()) / 2;
  const int cy = area.top() + (area.height() - size.height()) / 2;
  const int right = area.left() + area.width() - size.width();
  const int bottom = area.top() + area.height() - size.height();
  QRect target;
  switch (mode_) {
    case wpCenter:
      target = QRect(QPoint(cx, cy), size);
      break;
    case wpTopLeft:
      target = QRect(area.topLeft(), size);
      break;
    case wpTopRight:
      target = QRect(QPoint(right, area.top()), size);
      break;
    case wpBottomLeft:
      target = QRect(QPoint(area.left(), bottom), size);
      break;
    case wpBottomRight:
      target = QRect(QPoint(right, bottom), size);
      break;
    case wpTop:
      target = QRect(QPoint(cx, area.top()), size);
      break;
    case wpBottom:
      target = QRect(QPoint(cx, bottom), size);
      break;
    case wpLeft:
      target = QRect(QPoint(area.left(), cy), size);
      break;
    case wpRight:
      target = QRect(QPoint(right, cy), size);
      break;
    default:
      target = area;
      break;
  }
  QRegion rest = QRegion(area).subtracted(QRegion(target));
  for (const QRect& r : rest) canvas.fillRect(r, background);
  canvas.drawImage(target, image);
}

void TMdiBackdrop::PaintTiled(QPainter& canvas, const QRect& area, const QPoint& origin,
                              const QImage& image) {
  const int tw = image.width(), th = image.height();
  auto firstStart = [](int o, int size) {
    int r = o % size;
    return r > 0 ? r - size : r;
  };
  const bool rows = shiftMode_ == smRows;
  // Along the axis whose rows (columns) are counted, and the axis they are moved on.
  const int countOrigin = rows ? origin.y() : origin.x();
  const int countSize = rows ? th : tw;
  const int moveSize = rows ? tw : th;
  int firstIndex = -countOrigin / countSize;
  if (countOrigin > 0) --firstIndex;
  int s =
      zigzag_ ? ((firstIndex & 1) ? moveSize / 2 : 0) : PositiveMod(firstIndex * shift_, moveSize);
  const int startX = area.left() + firstStart(origin.x(), tw);
  const int startY = area.top() + firstStart(origin.y(), th);
  const int endX = area.left() + area.width(), endY = area.top() + area.height();
  if (rows) {
    for (int y = startY; y < endY; y += th) {
      for (int x = startX + s - (s != 0 ? tw : 0); x < endX; x += tw) canvas.drawImage(x, y, image);
      s = zigzag_ ? (s == 0 ? tw / 2 : 0) : PositiveMod(s + shift_, tw);
    }
  } else {
    for (int x = startX; x < endX; x += tw) {
      for (int y = startY + s - (s != 0 ? th : 0); y < endY; y += th) canvas.drawImage(x, y, image);
      s = zigzag_ ? (s == 0 ? th / 2 : 0) : PositiveMod(s + shift_, th);
    }
  }
}

bool TMdiBackdrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != painted_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint:
      if (enabled_ && hasPicture_) {
        QPainter canvas(painted_);
        const QRect area = mode_ == wpTile ? painted_->rect() : PlacementArea();
        PaintOn(canvas, area, TileOrigin(), ClientBrush());
        // The workspace paints nothing but its background: ours replaces it.
        return mdi_;
      }
      break;
    case QEvent::Resize:
      if (mode_ != wpTile && mode_ != wpTopLeft) painted_->update();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
