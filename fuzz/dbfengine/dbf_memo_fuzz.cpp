// A table and its memo file of any bytes, opened from disk as the program opens them: every
// record is read with its memo contents, and one memo is rewritten. Damaged input must end in
// the engine's own errors, never a crash or another exception.
//
// Input: 4-byte little-endian length n, n bytes of the table, then the memo file's bytes (given
// both memo extensions, so that every dialect finds it).
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbftable.h"
#include "fuzz/scratch.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

using namespace dbfengine;

namespace {

void Put(const QString& path, const uint8_t* data, size_t size) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const size_t n = data[0] | data[1] << 8 | data[2] << 16 | size_t(data[3]) << 24;
  if (n > size - 4) return 0;
  static const QString dir = QString::fromStdString(FuzzScratchDir("dbf_memo_fuzz"));
  const QString dbf = dir + QStringLiteral("/t.dbf");
  Put(dbf, data + 4, n);
  Put(dir + QStringLiteral("/t.dbt"), data + 4 + n, size - 4 - n);
  Put(dir + QStringLiteral("/t.fpt"), data + 4 + n, size - 4 - n);
  TXdDbfTable t;
  t.SetDBFFileName(dbf);
  try {
    t.Open();
    int steps = 0;
    TField* memo = nullptr;
    for (t.First(); !t.Eof() && steps < 500; t.Next(), ++steps)
      for (TField* f : t.Fields()) {
        (void)f->Value();
        if (f->IsBlob()) memo = f;
      }
    if (memo && t.RecordCount() > 0) {
      t.First();
      t.Edit();
      memo->SetAsString(QStringLiteral("nota ").repeated(1 + int(size % 200)));
      t.Post();
      (void)memo->Value();
    }
  } catch (const EXdDbfError&) {
  } catch (const EDatabaseError&) {
  }
  return 0;
}
