#include "dbfengine/memmgr.h"

#include <gtest/gtest.h>

#include "dbfengine/dbferror.h"

namespace dbfengine {
namespace {

TEST(MemMgr, BlocksFreedInAnyOrderLeaveRegistryEmpty) {
  TXdDBFMemMgr mm;
  void* a = mm.GetMem(&mm, 16);
  void* b = mm.GetMem(nullptr, 32);
  void* c = mm.GetMemCaption("copy", 64);
  EXPECT_EQ(mm.Count(), 3);
  mm.FreeMem(b);
  mm.FreeMem(b);  // a second free of the same address is ignored
  mm.FreeMem(a);
  mm.FreeMem(c);
  EXPECT_EQ(mm.Count(), 0);
}

}  // namespace
}  // namespace dbfengine
