// Statements of any text through the SQL rewrite: a rewritten statement or EDbeError, never a
// crash, a hang or another exception.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/sqlrewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    const dbe::TSqlRewrite r = dbe::RewriteSql(text, size % 2 == 1);
    (void)dbe::RewriteSql(r.sql);  // SQLite's text is also the dialect's, mostly
  } catch (const dbe::EDbeError&) {
  }
  try {
    (void)dbe::SqlParamNames(text);
  } catch (const dbe::EDbeError&) {
  }
  return 0;
}
