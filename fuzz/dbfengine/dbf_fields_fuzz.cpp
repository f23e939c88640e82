// The conversion of field images (numbers, dates) as the table reads them from other
// programs' files. Whatever a conversion accepts must be what the text says: a date only from
// eight digits of a real day, a number only from decimal text and never nan or infinite, and
// each value written back must read as itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "dbfengine/dbfrecordcodec.h"

using namespace dbfcodec;

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

void CheckDate(const char* p) {
  int32_t day = 0;
  if (!parseDate8(p, day)) return;
  for (int i = 0; i < 8; ++i)
    if (!IsDigit(p[i])) std::abort();
  char back[8];
  formatDate8(day, back);
  if (std::memcmp(back, p, 8) != 0) std::abort();
}

void CheckInteger(const char* p, size_t n) {
  int64_t v = 0;
  if (!parseInt(p, n, v)) return;
  // A hexadecimal value needs "$", "x" or "X" before its first digit, never "0x".
  for (size_t i = 0; i + 1 < n; ++i)
    if (p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X')) std::abort();
  char back[32];
  if (n <= sizeof back && formatInt(v, back, int(n))) {
    int64_t again = 0;
    if (!parseInt(back, n, again) || again != v) std::abort();
  }
}

void CheckFloat(const char* p, size_t n) {
  double v = 0;
  if (!parseFloat(p, n, v)) return;
  if (!std::isfinite(v)) std::abort();
  for (size_t i = 0; i < n; ++i) {
    const char c = p[i];
    if (!(IsDigit(c) || c == ' ' || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      std::abort();
  }
  char back[64];
  for (int dec : {0, 2, 4})
    if (formatFixed(v, back, 40, dec)) {
      double again = 0;
      if (!parseFloat(back, 40, again) || !std::isfinite(again)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  // Every window of the input is an image of its own width: eight bytes for a date, up to
  // twenty for a number (the widths numeric fields take).
  for (size_t at = 0; at + 8 <= size; ++at) CheckDate(p + at);
  for (size_t width = 1; width <= 20 && width <= size; ++width) {
    CheckInteger(p + size - width, width);
    CheckFloat(p + size - width, width);
  }
  CheckInteger(p, size);
  CheckFloat(p, size);
  return 0;
}
