// Cursor stepping and id bookmarks of the in-memory datasets.
#include "platform/db/rowcursor.h"

#include <gtest/gtest.h>

namespace {

TEST(RowCursorTest, StepsOverRowsAndParksAtTheEnds) {
  struct Case {
    int count;
    int cursor;
    TGetMode mode;
    TGetResult result;
    int after;
  };
  const Case cases[] = {
      {3, -1, gmNext, grOK, 0},      {3, 1, gmNext, grOK, 2},
      {3, 2, gmNext, grEOF, 3},      {3, 3, gmNext, grEOF, 3},
      {3, 3, gmPrior, grOK, 2},      {3, 9, gmPrior, grOK, 2},  // past the end: from the last
      {3, 0, gmPrior, grBOF, -1},    {3, -1, gmPrior, grBOF, -1},
      {3, 1, gmCurrent, grOK, 1},    {3, -1, gmCurrent, grError, -1},
      {3, 3, gmCurrent, grError, 3}, {0, -1, gmNext, grEOF, 0},
      {0, 0, gmPrior, grBOF, -1},    {0, 0, gmCurrent, grError, 0},
  };
  for (const Case& c : cases) {
    int cursor = c.cursor;
    EXPECT_EQ(StepRowCursor(cursor, c.count, c.mode), c.result)
        << "count " << c.count << " cursor " << c.cursor << " mode " << c.mode;
    EXPECT_EQ(cursor, c.after) << "count " << c.count << " cursor " << c.cursor << " mode "
                               << c.mode;
  }
}

TEST(RowCursorTest, BookmarkCarriesTheIdAndRejectsOtherSizes) {
  const qint64 id = 0x0102030405060708;
  EXPECT_EQ(BookmarkRowId(RowIdBookmark(id)), id);
  EXPECT_EQ(RowIdBookmark(id).size(), 8);
  EXPECT_EQ(BookmarkRowId(TBookmark()), 0);
  EXPECT_EQ(BookmarkRowId(TBookmark("1234")), 0);
  EXPECT_EQ(BookmarkRowId(TBookmark("123456789")), 0);
}

}  // namespace
