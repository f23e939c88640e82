#include "platform/db/rowcursor.h"

#include <cstring>

TGetResult StepRowCursor(int& cursor, int count, TGetMode mode) {
  switch (mode) {
    case gmNext:
      if (cursor >= count - 1) {
        cursor = count;
        return grEOF;
      }
      ++cursor;
      break;
    case gmPrior:
      if (cursor > count) cursor = count;
      if (cursor <= 0) {
        cursor = -1;
        return grBOF;
      }
      --cursor;
      break;
    case gmCurrent:
      if (cursor < 0 || cursor >= count) return grError;
      break;
  }
  return grOK;
}

TBookmark RowIdBookmark(qint64 id) {
  return TBookmark(reinterpret_cast<const char*>(&id), sizeof id);
}

qint64 BookmarkRowId(const TBookmark& bookmark) {
  qint64 id = 0;
  if (bookmark.size() == sizeof id) std::memcpy(&id, bookmark.constData(), sizeof id);
  return id;
}
