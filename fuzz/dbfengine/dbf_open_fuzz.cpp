// Opens a table from arbitrary bytes held in memory and reads every record and field, in the
// dataset and with the bulk reader. Damaged input must end in the engine's own errors, never
// a crash or another exception.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfrecordreader.h"
#include "dbfengine/dbftable.h"
#include "dbfengine/xdstream.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

using namespace dbfengine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TXdMemoryStream stream;
  stream.Write(data, int64_t(size));
  for (int pass = 0; pass < 2; ++pass) {
    TXdDbfTable t;
    t.SetStorageType(TProxyStreamType::pstOuterStream);
    t.SetOuterStream(&stream);
    t.SetBufferSize(pass == 0 ? 4096 : 64);
    t.SetSetDeleted(pass == 1);
    t.SetTrimCType(pass == 1);
    try {
      t.Open();
      int steps = 0;
      for (t.First(); !t.Eof() && steps < 2000; t.Next(), ++steps)
        for (TField* f : t.Fields()) {
          (void)f->Value();
          (void)f->IsNull();
        }
      for (t.Last(); !t.Bof() && steps < 4000; t.Prior(), ++steps) (void)t.RecNo();
      t.SetRecNo(3);
      (void)t.RecordCount();
      TXdDbfRecordReader reader(t);
      TDbfFieldValue v;
      steps = 0;
      for (reader.First(); reader.Next() && steps < 2000; ++steps)
        for (int i = 0; i < reader.FieldCount(); ++i) reader.Decode(i, v);
    } catch (const EXdDbfError&) {
    } catch (const EDatabaseError&) {
    }
  }
  return 0;
}
