// Turning a picture into a bitmap file in memory at 1, 4 or 8 bits per pixel, reducing pictures of
// more colours to a 256-entry palette by one of six methods.
//
// Bitmap file written here (all values little-endian):
//   offset  size  meaning
//   0       2     "BM"
//   2       4     total file size
//   6       4     two reserved words, 0
//   10      4     offset of the rows = 14 + 40 + 4 × 2^bits
//   14      40    information header: size 40, width, height (positive: bottom row first),
//                 planes 1, bits per pixel, compression 0, image size, 2 × resolution 0,
//                 colours used (see the methods), important colours 0
//   54      4×2^b colour table: blue, green, red, 0
//   ...           rows, bottom row first, each padded to a multiple of 4 bytes
#pragma once

#include <QByteArray>
#include <QRgb>
#include <array>
#include <cstdint>
#include <stdexcept>

class QImage;

// The picture system's error for an operation a picture cannot do.
class EInvalidGraphicOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TReductionMethod {
  rmPopularity = 0,
  rmMedianCut = 1,
  rmFixed7x8x4 = 2,
  rmFixed6x6x6 = 3,
  rmChannelStripes = 4,
  rmGray = 5,
};

enum TPixelFormat {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};

extern TReductionMethod DefaultReduction;

// pf1bit for monochrome, pf8bit for indexed pictures, pf32bit/pf24bit/pf16bit by depth.
TPixelFormat GetBitmapPixelFormat(const QImage& bitmap);
// Bytes of one row at `bits` per pixel, rounded up to a multiple of 4.
int BytesPerScanLine(int width, int bits);

// A complete bitmap file of `bitmap` at `target` (pf1bit, pf4bit or pf8bit). Raises
// EInvalidGraphicOperation "Bitmap image is not valid" for a null picture and "Function not yet
// implemented" for any other target.
QByteArray BitmapToDibStream(const QImage& bitmap, TPixelFormat target, TReductionMethod method);

// The reduction itself: turns width × height pixels (24-bit rows of `bgr`, blue, green, red,
// `rowBytes` apart, bottom row first) into one palette index per pixel in `indexes` (width ×
// height, same row order, no padding). Returns the colours-used field of the header.
uint32_t ReduceColors(TReductionMethod method, const uint8_t* bgr, int rowBytes, int width,
                      int height, uint8_t* indexes, std::array<QRgb, 256>& palette);

// Level index of the nearest level of the 4-, 6-, 7- and 8-level tables.
int NearestLevel(int levels, int value);
