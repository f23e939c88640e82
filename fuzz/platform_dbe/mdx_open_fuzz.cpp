// An MDX file of any bytes: opening, checking, walking, seeking and one update must end in
// success or EDbeError, never in a crash, a hang or a read out of bounds.
#include <cstdint>
#include <cstring>
#include <string>

#include "dbfengine/proxystream.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/mdxfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dbfengine::TProxyStream stream;
  stream.SetProxyStreamType(dbfengine::TProxyStreamType::pstInnerStream);
  stream.CreateProxyStream();
  stream.Write(data, int64_t(size));
  stream.Seek(0, 0);
  dbe::TMdxFile file(stream);
  try {
    file.Open();
  } catch (const dbe::EDbeError&) {
    return 0;
  }
  for (int i = 0; i < file.TagCount(); ++i) {
    dbe::TMdxTag& tag = file.Tag(i);
    try {
      std::string why;
      tag.Verify(&why, nullptr);
      int steps = 0;
      for (bool ok = tag.First(); ok && steps < 20000; ok = tag.Next()) ++steps;
      steps = 0;
      for (bool ok = tag.Last(); ok && steps < 20000; ok = tag.Prior()) ++steps;
      std::string key(size_t(tag.KeyLength()), ' ');
      std::memcpy(key.data(), data, std::min(key.size(), size));
      const uint8_t* k = reinterpret_cast<const uint8_t*>(key.data());
      tag.SeekGE(k, tag.KeyLength());
      if (file.Lock()) {
        file.BeginUpdate();
        tag.Insert(k, 7);
        tag.Remove(k, 7);
        file.EndUpdate();
        file.Unlock();
      }
    } catch (const dbe::EDbeError&) {
      if (file.LockCount()) file.Unlock();
    }
  }
  return 0;
}
