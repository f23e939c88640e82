// Reads arbitrary bytes as a GIF picture: every frame is decoded and the picture written back;
// the raw LZW decoder also runs on the bytes as raster data.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uikit/gifimage.h"
#include "uikit/giflzw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0) {
    const int width = 1 + data[0] % 64;
    const int height = 1 + (size > 1 ? data[1] % 64 : 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
    gif::LzwDecode(data, size, width, height, 8, (data[0] & 0x80) != 0, pixels.data());
  }
  TKitGIFImage image;
  try {
    image.LoadFromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (int i = 0; i < image.Count(); ++i) {
      TKitGIFFrame& frame = image.Frame(i);
      if (static_cast<int64_t>(frame.Width()) * frame.Height() <= 1 << 20) frame.Bitmap();
    }
    if (image.Count() > 0) image.SaveToBytes();
  } catch (const EInvalidGraphicOperation&) {
  }
  return 0;
}
