// Arbitrary bytes as a JPEG picture: a picture or a message, never a crash, and never more work
// or memory than the bytes can fill.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "uikit/jpegdecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QString error;
  const QImage image = DecodeJpeg(
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
      &error);
  if (image.isNull() && error.isEmpty()) __builtin_trap();
  return 0;
}
