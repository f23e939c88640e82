// Memo files of any bytes: reading must give a content or EXdDbfError, and a save that
// succeeds must read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfmemo.h"

using namespace dbfengine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12 || size > 65536) return 0;
  static const struct {
    uint8_t version;
    xBaseVersion format;
  } kKinds[] = {{0x83, xBaseVersion::xBaseIII},
                {0x8B, xBaseVersion::xBaseIV},
                {0xF5, xBaseVersion::xFoxPro},
                {0x30, xBaseVersion::xVisualFoxPro}};
  const auto& kind = kKinds[data[0] % 4];
  TXdDBFFieldDef def;
  def.field_type = (data[1] & 1) ? 'E' : 'M';
  def.extend_type = (data[1] & 2) ? TXdDBFType::dbftBlob_NB : TXdDBFType::dbftClob;
  uint8_t field[10];
  std::memcpy(field, data + 2, 10);

  TXdDbfMemo memo;
  memo.Proxy().SetProxyStreamType(TProxyStreamType::pstInnerStream);
  memo.Proxy().InnerStream().Write(data + 12, static_cast<int64_t>(size - 12));
  TAccessMode mode;
  mode.SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
  if (!memo.Open("f.dbf", kind.version, kind.format, mode, TProxyStreamType::pstInnerStream,
                 nullptr))
    return 0;
  const int width = def.field_type == 'E' && (data[1] & 2) ? 4 : 10;
  try {
    memo.Read(def, field, width);
  } catch (const EXdDbfError&) {
  }
  try {
    const QByteArray content(reinterpret_cast<const char*>(data + 12),
                             static_cast<int>(std::min<size_t>(size - 12, 700)));
    memo.Save(def, field, width, content);
    const QByteArray back = memo.Read(def, field, width);
    // A dBase III memo ends at its first end mark.
    if (!(kind.format == xBaseVersion::xBaseIII && def.field_type == 'M') && !content.isEmpty() &&
        back != content)
      std::abort();
  } catch (const EXdDbfError&) {
  }
  return 0;
}
