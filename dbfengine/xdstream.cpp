#include "dbfengine/xdstream.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstring>

#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace dbfengine {

int64_t TXdMemoryStream::Read(void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && !buffer)) return -1;
  const int64_t avail = std::max<int64_t>(0, Size() - position_);
  const int64_t n = std::min(count, avail);
  if (n > 0) std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TXdMemoryStream::Write(const void* buffer, int64_t count) {
  if (count < 0 || (count > 0 && !buffer)) return -1;
  if (count == 0) return 0;
  const int64_t end = position_ + count;
  if (end > Size()) data_.resize(static_cast<size_t>(end));
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TXdMemoryStream::Seek(int64_t offset, int origin) {
  int64_t base = 0;
  switch (origin) {
    case soFromBeginning:
      base = 0;
      break;
    case soFromCurrent:
      base = position_;
      break;
    case soFromEnd:
      base = Size();
      break;
    default:
      return -1;
  }
  const int64_t target = base + offset;
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

bool TXdMemoryStream::SetSize(int64_t size) {
  if (size < 0) return false;
  data_.resize(static_cast<size_t>(size));
  return true;
}

bool TXdMemoryStream::LoadFromFile(const QString& fileName) {
  // A file of the tree (a memo being packed): reached beneath its root, never through a link.
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(fileName, O_RDONLY),
                                      QIODevice::ReadOnly))
    return false;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return false;
  data_.assign(bytes.begin(), bytes.end());
  position_ = 0;
  return true;
}

}  // namespace dbfengine
