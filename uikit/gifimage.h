// GIF pictures (GIF87a and GIF89a): a list of frames decoded on first use, written back with the
// kit's own LZW coder. Copies of a picture share the header and the frames' encoded data.
//
// File layout read and written here:
//   "GIF87a" | "GIF89a"                      signature and version (case ignored on reading)
//   logical screen descriptor (7 bytes)      width, height (16-bit LE), packed, background, aspect
//   global colour table                      3 × 2^((packed & 7) + 1) bytes when packed & 0x80
//   then, until ";" (0x3B):
//     "!" label blocks                       0xF9 graphic control (size 4, packed, delay,
//     transparent,
//                                            0), 0x01 plain text (size 12 + 12 bytes + sub-blocks),
//                                            0xFF application (size 11, id + auth + sub-blocks),
//                                            0xFE comment (sub-blocks)
//     "," image descriptor (9 bytes)         left, top, width, height, packed (0x80 local table,
//                                            0x40 interlaced, & 7 table bits − 1)
//     local colour table, raster data        see giflzw.h
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRgb>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "uikit/colorreduce.h"

class QIODevice;
class QPainter;
class QRect;
class TKitGIFImage;

// Header data shared between copies of a picture.
struct TKitGIFData {
  QStringList Comment;
  uint8_t AspectRatio = 0;
  int BitsPerPixel = 0;
  int ColorResBits = 0;
  QList<QRgb> Colors;  // the global colour table, 0..256 entries
};

// A frame's encoded data, shared between copies of a frame.
struct TKitGIFItem {
  QByteArray ImageData;  // minimum code size, sub-blocks and terminator, as in the file
  int Width = 0;
  int Height = 0;
  uint8_t Packed = 0;
  int BitsPerPixel = 0;
  QList<QRgb> Colors;  // the frame's own table, or a copy of the global one
};

struct TExtension {
  enum Kind { geGraphicControl = 0xF9, gePlainText = 0x01, geApplication = 0xFF, geComment = 0xFE };
  Kind Kind_ = geComment;
  QByteArray Fixed;        // the fixed part as stored, starting with its block size
  QList<QByteArray> Data;  // one entry per data sub-block
};

class TKitGIFFrame {
 public:
  explicit TKitGIFFrame(TKitGIFImage* owner);
  TKitGIFFrame(const TKitGIFFrame&) = delete;
  TKitGIFFrame& operator=(const TKitGIFFrame&) = delete;

  // The decoded picture (Indexed8 with the frame's palette), decoded on first use.
  const QImage& Bitmap();
  int Width() const { return item_->Width; }
  int Height() const { return item_->Height; }
  QPoint Origin() const { return origin_; }
  bool Interlaced() const { return interlaced_; }
  bool LocalColors() const { return localColors_; }
  // Invalid (clNone) when the frame has no transparent colour.
  QColor TransparentColor() const { return transparentColor_; }
  int AnimateInterval() const { return animateInterval_; }  // milliseconds
  int DisposalMethod() const { return disposal_; }
  bool Corrupted() const { return corrupted_; }
  QString CorruptionMessage() const { return corruptionMessage_; }
  const TKitGIFItem& Item() const { return *item_; }
  QStringList Comment() const;
  const std::vector<std::unique_ptr<TExtension>>& Extensions() const { return extensions_; }

  void SetTransparentColor(const QColor& c) { transparentColor_ = c; }
  void SetAnimateInterval(int ms) { animateInterval_ = ms; }
  void SetDisposalMethod(int d) { disposal_ = d & 7; }
  void SetOrigin(const QPoint& p) { origin_ = p; }

 private:
  friend class TKitGIFImage;
  void AssignFrame(const TKitGIFFrame& source);
  void AssignImage(const QImage& image);
  void LoadFrame(const uint8_t* data, size_t length, size_t& pos);
  void EncodeFrame();
  void EncodeDib(const QByteArray& dib);
  void SyncControlExtension();

  TKitGIFImage* owner_;  // borrowed: the picture owns its frames
  std::shared_ptr<TKitGIFItem> item_;
  QImage bitmap_;
  std::vector<std::unique_ptr<TExtension>> extensions_;
  QPoint origin_;
  bool interlaced_ = false;
  bool localColors_ = false;
  QColor transparentColor_;
  int animateInterval_ = 0;
  int disposal_ = 0;
  bool corrupted_ = false;
  QString corruptionMessage_;
};

enum TProgressStage { psStarting, psRunning, psEnding };

class TKitGIFImage {
 public:
  // Decoding and encoding report: starting at 0 %, running with the percentage done, ending at
  // 100 % (or with the message of the error that stopped the work). No redraw is asked for and
  // the rectangle is always empty.
  using TProgressEvent =
      std::function<void(TKitGIFImage* sender, TProgressStage stage, int percent, bool redrawNow,
                         const QRect& rect, const QString& message)>;
  TProgressEvent OnProgress;

  TKitGIFImage();
  ~TKitGIFImage();
  TKitGIFImage(const TKitGIFImage&) = delete;
  TKitGIFImage& operator=(const TKitGIFImage&) = delete;

  // Reading: the bytes of a GIF file; the first frame is decoded at once. Errors raise
  // EInvalidGraphicOperation with the picture system's texts.
  void LoadFromBytes(const QByteArray& bytes);
  void LoadFromStream(QIODevice& stream);  // from the position to the end
  void LoadFromFile(const QString& fileName);
  void ReadData(QIODevice& stream);  // 4-byte length + GIF file, as form data stores it
  void ReadGifStream(qint64 length, QIODevice& stream, bool decodeFirst);

  // Writing: raises "No GIF Data to write" without frames.
  QByteArray SaveToBytes();
  void SaveToStream(QIODevice& stream);
  void WriteData(QIODevice& stream);  // with the 4-byte length
  void WriteGifStream(QIODevice& stream, bool withLength);

  // Clipboard format "GIF Image": the length-prefixed GIF file.
  static QString ClipboardFormatName() { return QStringLiteral("GIF Image"); }

  void Assign(const TKitGIFImage& source);
  void Assign(const QImage& bitmap);  // reset, then one frame of the bitmap
  int AppendFrame(const QImage& bitmap);
  bool Equals(const TKitGIFImage& other) const { return data_ == other.data_; }
  void Clear();

  void Draw(QPainter& canvas, const QRect& rect);
  int Width();
  int Height();
  bool Empty() const;
  bool Transparent() const;  // the Transparent flag and a frame with a transparent colour
  void SetTransparent(bool on) { transparent_ = on; }
  [[noreturn]] void SetWidth(int);
  [[noreturn]] void SetHeight(int);

  int Count() const { return static_cast<int>(frames_.size()); }
  TKitGIFFrame& Frame(int index) { return *frames_.at(static_cast<size_t>(index)); }
  int FrameIndex() const { return frameIndex_; }
  void SetFrameIndex(int index);
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  QColor BackgroundColor() const { return background_; }
  bool Looping() const { return looping_; }
  void SetLooping(bool on) { looping_ = on; }
  int RepeatCount() const { return repeatCount_; }
  void SetRepeatCount(int count) { repeatCount_ = count & 0xFFFF; }
  QString Version() const { return version_; }  // "", "87a" or "89a"
  const TKitGIFData& Data() const { return *data_; }
  QStringList Comment() const { return data_->Comment; }
  void SetComment(const QStringList& lines);

 private:
  friend class TKitGIFFrame;
  void FitScreenSize();
  void NewData();
  void Progress(TProgressStage stage, int percent, const QString& message = {});
  // Runs `work` between a starting and an ending report; `work` gets the running reporter.
  void WithProgress(const std::function<void(const std::function<void(int)>&)>& work);

  std::shared_ptr<TKitGIFData> data_;
  std::vector<std::unique_ptr<TKitGIFFrame>> frames_;
  int frameIndex_ = -1;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  QColor background_;
  bool looping_ = false;
  int repeatCount_ = 1;
  QString version_;
  bool transparent_ = true;
};

// The bits (1..8) for a colour count that is a power of two from 2 to 256; raises "Wrong number
// of colors; must be a power of 2" otherwise.
int ColorCountToBits(int count);
