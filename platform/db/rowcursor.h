// For datasets that keep their rows in memory (TListDataSet, TQuery, TKitMemoryData): the
// cursor runs from -1 (before the first row) to count (after the last); a bookmark may
// carry the row's lasting 64-bit identity.
#pragma once

#include "platform/db/dbtypes.h"

// Moves cursor as GetRecord's mode asks over rows 0..count-1. grOK leaves it on the row to
// fetch; grBOF and grEOF park it before the first or after the last row; grError (gmCurrent
// off the rows) leaves it where it was.
TGetResult StepRowCursor(int& cursor, int count, TGetMode mode);

TBookmark RowIdBookmark(qint64 id);
qint64 BookmarkRowId(const TBookmark& bookmark);  // 0 for a bookmark of another size
