#include "platform/dbe/recordcount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dbfengine/dbfformat.h"
#include "platform/dbe/journalbytes.h"
#include "platform/os/filestat.h"

namespace dbe {

using journalbytes::Failed;
using journalbytes::GetLe;
using journalbytes::PutLe;

bool MendRecordCount(int fd, const QString& name) {
  uint8_t h[12];
  struct stat st {};
  if (::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h) ||
      !platform::os::StatWithoutTimes(fd, st))
    return false;
  if (!dbfengine::VersionInfo(h[0], 0).known) return false;
  const int64_t headerLength = int64_t(GetLe(h + 8, 2));
  const int64_t recordLength = int64_t(GetLe(h + 10, 2));
  if (headerLength < dbfengine::kDbfHeaderSize || recordLength < 1 || st.st_size < headerLength)
    return false;
  const uint32_t whole = dbfengine::RecordCountFromSize(st.st_size, int(headerLength),
                                                        int(recordLength));
  const int64_t end = headerLength + int64_t(whole) * recordLength;
  bool changed = false;
  // A torn record after the last whole one goes; the end mark stays or comes back.
  uint8_t last = 0;
  if (st.st_size > end &&
      (st.st_size != end + 1 || ::pread(fd, &last, 1, end) != 1 || last != 0x1A)) {
    const uint8_t mark = 0x1A;
    if (::ftruncate(fd, off_t(end)) != 0) Failed(name, "cannot cut", errno);
    if (!journalbytes::WriteAll(fd, &mark, 1, end)) Failed(name, "cannot write", errno);
    changed = true;
  }
  if (GetLe(h + 4, 4) != whole) {
    uint8_t count[4];
    PutLe(count, whole, 4);
    if (!journalbytes::WriteAll(fd, count, 4, 4)) Failed(name, "cannot write", errno);
    changed = true;
  }
  return changed;
}

}  // namespace dbe
