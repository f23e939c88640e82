// LZW as GIF uses it: variable-width codes (minimum code size + 1 up to 12 bits), packed least
// significant bit first into data sub-blocks of at most 255 bytes.
//
// Raster data as it stands in a GIF file, and as both routines take or give it:
//   offset  size  meaning
//   0       1     minimum code size (2..8; 2 for 1-bit pictures)
//   1       1     length n of the first sub-block (1..255)
//   2       n     code bytes
//   ...           further sub-blocks
//   last    1     0, the block terminator
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gif {

// Told the percentage done whenever it changes: of the raster bytes read while decoding, of the
// rows written while encoding.
using LzwProgress = std::function<void(int percent)>;

struct LzwDecodeResult {
  bool corrupted = false;  // damaged or short data: the rows hold what was decoded
  std::string message;     // why it is corrupted
};

// Decodes `raster` into `pixels` (width × height bytes, one palette index per byte, top row
// first). Pixels are masked to `bitsPerPixel`; rows follow the four-pass order when
// `interlaced`. Rows not reached keep their previous contents. Never reads outside `raster`.
LzwDecodeResult LzwDecode(const uint8_t* raster, size_t length, int width, int height,
                          int bitsPerPixel, bool interlaced, uint8_t* pixels,
                          const LzwProgress& progress = {});

// Encodes width × height palette indexes (rows of `stride` bytes, top row first) of a picture
// of `bitCount` bits per pixel (1, 4 or 8) into raster data as laid out above.
std::vector<uint8_t> LzwEncode(const uint8_t* pixels, int width, int height, ptrdiff_t stride,
                               int bitCount, const LzwProgress& progress = {});

}  // namespace gif
