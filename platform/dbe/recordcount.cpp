#include "platform/dbe/recordcount.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "dbfengine/dbfformat.h"
#include "platform/dbe/journalbytes.h"
#include "platform/os/filestat.h"

namespace dbe {

using journalbytes::Failed;
using journalbytes::GetLe;
using journalbytes::PutLe;

namespace {

bool WholeFlag(uint8_t flag) {
  return flag == ' ' || flag == '*';
}

// The records [0, count) of the file, by whether each one's flag byte is whole; read a
// stretch at a time (a table of a year's entries runs to megabytes).
std::vector<bool> WholeRecords(int fd, const QString& name, int64_t headerLength,
                               int64_t recordLength, uint32_t count) {
  std::vector<bool> whole(count, true);
  const int64_t perRead = std::max<int64_t>(1, (int64_t(1) << 20) / recordLength);
  std::vector<uint8_t> buffer(size_t(perRead * recordLength));
  for (uint32_t first = 0; first < count;) {
    const int64_t n = std::min<int64_t>(perRead, int64_t(count - first));
    const size_t bytes = size_t(n * recordLength);
    const int64_t at = headerLength + int64_t(first) * recordLength;
    size_t done = 0;
    while (done < bytes) {
      const ssize_t r = ::pread(fd, buffer.data() + done, bytes - done, off_t(at + int64_t(done)));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) Failed(name, "cannot read", r < 0 ? errno : EIO);
      done += size_t(r);
    }
    for (int64_t i = 0; i < n; ++i) whole[first + size_t(i)] = WholeFlag(buffer[size_t(i * recordLength)]);
    first += uint32_t(n);
  }
  return whole;
}

}  // namespace

TRecordMend MendRecordCount(int fd, const QString& name) {
  TRecordMend mend;
  uint8_t h[12];
  struct stat st {};
  if (::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h) ||
      !platform::os::StatWithoutTimes(fd, st))
    return mend;
  if (!dbfengine::VersionInfo(h[0], 0).known) return mend;
  const int64_t headerLength = int64_t(GetLe(h + 8, 2));
  const int64_t recordLength = int64_t(GetLe(h + 10, 2));
  if (headerLength < dbfengine::kDbfHeaderSize || recordLength < 1 || st.st_size < headerLength)
    return mend;
  // A tail never written past the header's count (a hole) is not read record by record.
  uint32_t records = dbfengine::RecordsHeld(fd, st.st_size, int(headerLength), int(recordLength),
                                            uint32_t(GetLe(h + 4, 4)));
  const std::vector<bool> whole = WholeRecords(fd, name, headerLength, recordLength, records);
  // Records never written at the end go with the tail; those before a whole one are deleted.
  while (records > 0 && !whole[records - 1]) --records;
  if (records > 0) {
    const std::vector<uint8_t> blank = [&] {
      std::vector<uint8_t> b(size_t(recordLength), uint8_t(' '));
      b[0] = '*';
      return b;
    }();
    for (uint32_t i = 0; i < records; ++i) {
      if (whole[i]) continue;
      if (!journalbytes::WriteAll(fd, blank.data(), blank.size(),
                                  headerLength + int64_t(i) * recordLength))
        Failed(name, "cannot write", errno);
      ++mend.deleted;
    }
  }
  const int64_t end = headerLength + int64_t(records) * recordLength;
  // A torn record after the last whole one goes; the end mark stays or comes back.
  uint8_t last = 0;
  if (st.st_size > end &&
      (st.st_size != end + 1 || ::pread(fd, &last, 1, end) != 1 || last != 0x1A)) {
    const uint8_t mark = 0x1A;
    if (::ftruncate(fd, off_t(end)) != 0) Failed(name, "cannot cut", errno);
    if (!journalbytes::WriteAll(fd, &mark, 1, end)) Failed(name, "cannot write", errno);
    mend.count = true;
  }
  if (GetLe(h + 4, 4) != records) {
    uint8_t count[4];
    PutLe(count, records, 4);
    if (!journalbytes::WriteAll(fd, count, 4, 4)) Failed(name, "cannot write", errno);
    mend.count = true;
  }
  return mend;
}

}  // namespace dbe
