// Opening and walking an NTX index of any bytes: an error or a walk, never a crash or a hang.
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "dbfengine/dbferror.h"
#include "dbfengine/ntxindex.h"
#include "dbfengine/proxystream.h"

using namespace dbfengine;

namespace {
// No table: keys are compared as bytes and the file is reached through an inner stream.
struct NoTable : TXdIndexTable {
  bool IndexTableActive() const override { return false; }
  int IndexTableRecNo() override { return 0; }
  void IndexTableSetRecNo(int) override {}
  void IndexTableFirst() override {}
  int IndexTableRecordCount() override { return 0; }
  TXdDBFIndexDefs* IndexTableDefs() override { return defs; }
  TXdDBFIndexDefs* defs = nullptr;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RegisterNTXOrderClass();  // before the first bag makes its order collection
  NoTable table;
  TIndexes indexes(&table, "TXdNTXIndex",
                   [](TIndexes& c) { return std::unique_ptr<TIndex>(new TXdNTXIndex(c)); });
  TXdDBFIndexDefs defs(&indexes, "TXdNTXBag", &MakeNTXBag);
  table.defs = &defs;
  TXdDBFIndexBag& bag = defs.Add();
  bag.SetIndexFileName("fuzz.ntx");
  bag.SetStorageType(TProxyStreamType::pstInnerStream);
  bag.Stream().SetProxyStreamType(TProxyStreamType::pstInnerStream);
  bag.Stream().CreateProxyStream();
  bag.Stream().Write(data, int64_t(size));
  bag.Stream().Close();
  auto& ix = static_cast<TXdNTXIndex&>(indexes.Add());
  ix.SetNTXFileName("fuzz.ntx");
  try {
    if (ix.Open()) {
      for (auto r = ix.FirstKey(); r == dbfengine::grOK; r = ix.NextKey()) {
      }
      for (auto r = ix.LastKey(); r == dbfengine::grOK; r = ix.PriorKey()) {
      }
      ix.FindKeyPosition("M", true);
      ix.FindLastKeyPosition("M", true);
    }
  } catch (const EXdDbfError&) {
  }
  return 0;
}
