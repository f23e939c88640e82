#include "uikit/kitdbgrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/kitmemds.h"
#include "widget_input.h"

namespace {

using platform::ui::ScopedResponder;

void GridReportFailure(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

QString Code(int i) {
  return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Shows the grid on the source, active and focused, its window read.
void ShowGrid(TKitDBGrid& grid, TDataSource& source, int width, int height) {
  grid.resize(width, height);
  grid.SetDataSource(&source);
  grid.show();
  QApplication::setActiveWindow(&grid);
  grid.setFocus();
  QApplication::processEvents();
}

class KitDBGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds_.FieldDefs().Add(QStringLiteral("CODIGO"), ftString, 5);
    ds_.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    ds_.FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
    ds_.Open();
    for (int i = 0; i < 10; ++i)
      ds_.AppendRecord({Code(i), QStringLiteral("Conta %1").arg(i), i * 1.5});
    ds_.First();
    ShowGrid(grid_, source_, 420, 320);
  }
  QString CurrentCode() { return ds_.FieldByName(QStringLiteral("CODIGO"))->AsString(); }
  QWidget* Viewport() { return grid_.viewport(); }
  void ClickCell(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    kittest::MouseClick(Viewport(), grid_.CellRect(col, row).center(), Qt::LeftButton, mods);
  }

  TKitMemoryData ds_;
  TDataSource source_{&ds_};
  TKitDBGrid grid_;
};

TEST_F(KitDBGridTest, ShowsTheRowsAndDefaultColumns) {
  EXPECT_EQ(grid_.RowCount(), 10);
  ASSERT_EQ(grid_.ColumnCount(), 3);
  EXPECT_EQ(grid_.Columns(1)->FieldName(), QStringLiteral("NOME"));
  EXPECT_EQ(grid_.Columns(1)->TitleCaption(), QStringLiteral("NOME"));
  EXPECT_EQ(grid_.CurrentRow(), 0);
  EXPECT_EQ(grid_.Options(), KitDBGridDefaultOptions);
  ds_.AppendRecord({Code(10), QStringLiteral("Nova"), 0.0});
  QApplication::processEvents();
  EXPECT_EQ(grid_.RowCount(), 11);
  EXPECT_EQ(grid_.CurrentRow(), 10);
}

TEST_F(KitDBGridTest, FollowsTheCursorBothWays) {
  ds_.MoveBy(3);
  EXPECT_EQ(grid_.CurrentRow(), 3);
  ds_.Last();
  EXPECT_EQ(grid_.CurrentRow(), 9);
  ds_.First();
  ClickCell(1, 5);
  EXPECT_EQ(CurrentCode(), Code(5));
  EXPECT_EQ(grid_.CurrentRow(), 5);
  EXPECT_EQ(grid_.SelectedIndex(), 1);
  kittest::KeyClick(&grid_, Qt::Key_Down);
  EXPECT_EQ(CurrentCode(), Code(6));
  kittest::KeyClick(&grid_, Qt::Key_Up);
  kittest::KeyClick(&grid_, Qt::Key_Up);
  EXPECT_EQ(CurrentCode(), Code(4));
  kittest::KeyClick(&grid_, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(CurrentCode(), Code(9));
}

TEST_F(KitDBGridTest, ScrollEventsOfTheFormDoNotFireWhileTheGridReadsRows) {
  int scrolls = 0;
  ds_.AfterScroll = [&](TDataSet&) { ++scrolls; };
  grid_.SyncWithDataSet();
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(grid_.RowCount(), 10);
  ds_.Next();
  EXPECT_EQ(scrolls, 1);
  ds_.AfterScroll = nullptr;
}

TEST_F(KitDBGridTest, TitleButtonsFireOnlyWhenReleasedOnThePressedTitle) {
  grid_.SetTitleButtons(true);
  std::vector<std::pair<int, QString>> clicks;
  grid_.OnTitleBtnClick = [&](TKitDBGrid*, int col, TField* f) {
    clicks.emplace_back(col, f->FieldName());
  };
  kittest::MouseClick(Viewport(), grid_.TitleRect(2).center());
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, 2);  // counted from the first data column, indicator left out
  EXPECT_EQ(clicks[0].second, QStringLiteral("VALOR"));
  kittest::MousePress(Viewport(), grid_.TitleRect(0).center());
  kittest::MouseRelease(Viewport(), grid_.TitleRect(1).center());
  EXPECT_EQ(clicks.size(), 1u);
  grid_.OnCheckButton = [](TKitDBGrid*, int col, TField*, bool& enabled) { enabled = col != 0; };
  kittest::MouseClick(Viewport(), grid_.TitleRect(0).center());
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(KitDBGridTest, CellParamsPaintTheCellBackground) {
  grid_.OnGetCellParams = [](TKitDBGrid*, TField* field, TKitFont& font, TColor& background,
                             bool highlight) {
    if (!highlight && field->DataSet()->FieldByName(QStringLiteral("CODIGO"))->AsString() ==
                          QStringLiteral("00004")) {
      background = 0xE1FFFF;  // 0x00BBGGRR: light yellow
      font.Font.setBold(true);
    }
  };
  grid_.SyncWithDataSet();
  const QImage img = Viewport()->grab().toImage();
  const QRect coloured = grid_.CellRect(1, 4);
  const QRect plain = grid_.CellRect(1, 3);
  const QPoint probe(coloured.right() - 2, coloured.top() + 2);
  EXPECT_EQ(img.pixelColor(probe), QColor(0xFF, 0xFF, 0xE1));
  EXPECT_NE(img.pixelColor(QPoint(plain.right() - 2, plain.top() + 2)), QColor(0xFF, 0xFF, 0xE1));
}

// Rows coloured by their own values: VALOR below a limit paints the row yellow. The limit is
// kept outside the dataset, so a repaint must ask the events again.
TEST_F(KitDBGridTest, CellColoursFollowEachRowsOwnRecordAtPaintTime) {
  const TColor amarelo = 0x00FFFF;  // 0x00BBGGRR
  double limite = 0;
  auto abaixo = [&](TField* field) {
    return field->DataSet()->FieldByName(QStringLiteral("VALOR"))->AsFloat() < limite;
  };
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"OnGetCellProps",
       [&] {
         grid_.OnGetCellProps = [&](TKitDBGrid*, TField* f, TKitFont&, TColor& background) {
           if (abaixo(f)) background = amarelo;
         };
       }},
      {"OnGetCellParams",
       [&] {
         grid_.OnGetCellParams = [&](TKitDBGrid*, TField* f, TKitFont&, TColor& background,
                                     bool highlight) {
           if (!highlight && abaixo(f)) background = amarelo;
         };
       }},
  };
  ds_.Edit();
  ds_.FieldByName(QStringLiteral("VALOR"))->SetAsFloat(-1);  // the current record: negative
  ds_.Post();
  auto yellowRows = [&] {
    const QImage img = Viewport()->grab().toImage();
    QList<int> rows;
    for (int r = 0; r < grid_.RowCount(); ++r) {
      const QRect cell = grid_.CellRect(2, r);
      if (img.pixelColor(cell.right() - 2, cell.top() + 2) == QColor(0xFF, 0xFF, 0x00)) rows << r;
    }
    return rows;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.OnGetCellProps = nullptr;
    grid_.OnGetCellParams = nullptr;
    c.set();
    grid_.SetSelectedIndex(0);  // the highlighted cell is not the one probed
    limite = 0;
    // Standing on the negative record paints its own row only, not every row.
    EXPECT_EQ(yellowRows(), QList<int>{0});
    ds_.MoveBy(1);
    EXPECT_EQ(yellowRows(), QList<int>{0});
    limite = 4;  // 1.5 and 3.0 now below too: a plain repaint shows it
    EXPECT_EQ(yellowRows(), (QList<int>{0, 1, 2}));
    ds_.First();
  }
}

TEST(KitDBGridWindowTest, ALargeDatasetIsShownOneScreenAtATime) {
  TKitMemoryData ds;
  ds.FieldDefs().Add(QStringLiteral("N"), ftInteger);
  ds.Open();
  constexpr int kRows = 5000;
  for (int i = 1; i <= kRows; ++i) ds.AppendRecord({i});
  ds.First();
  TDataSource source(&ds);
  TKitDBGrid grid;
  ShowGrid(grid, source, 300, 200);
  auto n = [&] { return ds.FieldByName(QStringLiteral("N"))->AsInteger(); };
  const int screen = grid.RowCount();
  ASSERT_GT(screen, 3);
  EXPECT_LT(screen, 20);
  EXPECT_EQ(grid.CurrentRow(), 0);
  QScrollBar* bar = grid.verticalScrollBar();
  EXPECT_EQ(bar->maximum(), kRows - 1);
  kittest::KeyClick(&grid, Qt::Key_PageDown);
  EXPECT_EQ(n(), 1 + screen);
  EXPECT_EQ(grid.CurrentRow(), screen - 1);  // at the bottom edge it went past
  EXPECT_EQ(bar->value(), screen);
  kittest::KeyClick(&grid, Qt::Key_Up);
  EXPECT_EQ(grid.CurrentRow(), screen - 2);  // inside the window only the row moves
  kittest::KeyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(n(), kRows);
  EXPECT_EQ(grid.RowCount(), screen);
  EXPECT_EQ(grid.CurrentRow(), screen - 1);
  // The bar moves the cursor: a page up, then a drag to the middle.
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(n(), kRows - screen);
  bar->setSliderPosition(2499);
  EXPECT_EQ(n(), 2500);
  EXPECT_EQ(bar->value(), 2499);
  // A click on the top row of the window goes to its record.
  QApplication::processEvents();
  const int top = n() - grid.CurrentRow();
  kittest::MouseClick(grid.viewport(), grid.CellRect(0, 0).center());
  EXPECT_EQ(n(), top);
  // Deleting the last records of the window fills it from above.
  ds.Last();
  for (int i = 0; i < 3; ++i) ds.Delete();
  QApplication::processEvents();
  EXPECT_EQ(n(), kRows - 3);
  EXPECT_EQ(grid.RowCount(), screen);
  EXPECT_EQ(grid.CurrentRow(), screen - 1);
}

TEST_F(KitDBGridTest, ShiftArrowsSelectRowsAsBookmarks) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  EXPECT_TRUE(grid_.MultiSelect());
  ds_.MoveBy(5);
  for (int i = 0; i < 3; ++i) kittest::KeyClick(&grid_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(grid_.SelectedRows().Count(), 4);  // rows 5 to 8
  kittest::KeyClick(&grid_, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(grid_.SelectedRows().Count(), 3);
  EXPECT_EQ(CurrentCode(), Code(7));
  QStringList codes;
  const TBookmark here = ds_.GetBookmark();
  for (int i = 0; i < grid_.SelectedRows().Count(); ++i) {
    ds_.GotoBookmark(grid_.SelectedRows()[i]);
    codes << CurrentCode();
  }
  ds_.GotoBookmark(here);
  EXPECT_EQ(codes, QStringList({Code(5), Code(6), Code(7)}));
  ClickCell(0, 1, Qt::ControlModifier);  // Ctrl+click adds a row
  EXPECT_EQ(grid_.SelectedRows().Count(), 4);
  grid_.UnselectAll();
  EXPECT_EQ(grid_.SelectedRows().Count(), 0);
}

TEST_F(KitDBGridTest, CtrlDeleteAsksAndDeletesTheSelectedRows) {
  grid_.SetOptions(grid_.Options() | dgMultiSelect);
  ds_.MoveBy(2);
  kittest::KeyClick(&grid_, Qt::Key_Down, Qt::ShiftModifier);
  kittest::KeyClick(&grid_, Qt::Key_Down, Qt::ShiftModifier);
  {
    ScopedResponder answers(GridReportFailure);
    answers.Expect(platform::ui::mrYes).WithText(QStringLiteral("Delete all selected records?"));
    kittest::KeyClick(&grid_, Qt::Key_Delete, Qt::ControlModifier);
  }
  QApplication::processEvents();
  EXPECT_EQ(ds_.RecordCount(), 7);
  EXPECT_EQ(grid_.RowCount(), 7);
  ds_.First();
  ClickCell(0, 0);  // plain click: the selection is that row alone
  {
    ScopedResponder answers(GridReportFailure);
    answers.Expect(platform::ui::mrNo).WithText(QStringLiteral("Delete record?"));
    kittest::KeyClick(&grid_, Qt::Key_Delete, Qt::ControlModifier);
  }
  EXPECT_EQ(ds_.RecordCount(), 7);
}

TEST_F(KitDBGridTest, FixedColumnsAndMovableColumns) {
  grid_.SetFixedCols(1);
  kittest::KeyClick(&grid_, Qt::Key_Home);
  EXPECT_EQ(grid_.SelectedIndex(), 1);
  kittest::KeyClick(&grid_, Qt::Key_Left);
  EXPECT_EQ(grid_.SelectedIndex(), 1);
  kittest::KeyClick(&grid_, Qt::Key_Right);
  EXPECT_EQ(grid_.SelectedIndex(), 2);
  grid_.Columns(2)->SetIndex(1);
  EXPECT_EQ(grid_.Columns(1)->FieldName(), QStringLiteral("VALOR"));
  EXPECT_EQ(grid_.Columns(2)->Index(), 2);
  // Titles are moved with the right button while the left one presses them.
  grid_.SetTitleButtons(true);
  kittest::MousePress(Viewport(), grid_.TitleRect(2).center(), Qt::RightButton);
  kittest::MouseRelease(Viewport(), grid_.TitleRect(1).center(), Qt::RightButton);
  EXPECT_EQ(grid_.Columns(1)->FieldName(), QStringLiteral("NOME"));
  EXPECT_EQ(grid_.Columns(0)->FieldName(), QStringLiteral("CODIGO"));
}

TEST_F(KitDBGridTest, PersistentColumnsAndMemoGlyph) {
  grid_.AddColumn(QStringLiteral("NOME"))->Title()->Caption = QStringLiteral("Nome da conta");
  grid_.AddColumn(QStringLiteral("CODIGO"));
  QApplication::processEvents();
  ASSERT_EQ(grid_.ColumnCount(), 2);
  EXPECT_EQ(grid_.Columns(0)->TitleCaption(), QStringLiteral("Nome da conta"));
  EXPECT_EQ(grid_.Columns(1)->Field()->FieldName(), QStringLiteral("CODIGO"));
  grid_.ClearColumns();
  EXPECT_EQ(grid_.ColumnCount(), 3);
}

}  // namespace

namespace {

TEST_F(KitDBGridTest, InsertPostDeleteAndCloseKeepTheRowsInStep) {
  ds_.MoveBy(2);
  ds_.Insert();
  QApplication::processEvents();
  EXPECT_EQ(grid_.RowCount(), 11);  // the new record shows as its own row
  EXPECT_EQ(grid_.CurrentRow(), 2);
  ds_.FieldByName(QStringLiteral("CODIGO"))->SetAsString(QStringLiteral("00050"));
  ds_.Post();
  QApplication::processEvents();
  EXPECT_EQ(grid_.RowCount(), 11);
  EXPECT_EQ(CurrentCode(), QStringLiteral("00050"));
  EXPECT_EQ(grid_.CellRect(0, grid_.CurrentRow()).isEmpty(), false);
  ds_.Delete();
  QApplication::processEvents();
  EXPECT_EQ(grid_.RowCount(), 10);
  ds_.Close();
  EXPECT_EQ(grid_.RowCount(), 0);
  EXPECT_EQ(grid_.ColumnCount(), 0);
  grid_.grab();  // paints a closed dataset
  ds_.Open();
  QApplication::processEvents();
  EXPECT_EQ(grid_.ColumnCount(), 3);
  grid_.SetDataSource(nullptr);
  EXPECT_EQ(grid_.RowCount(), 0);
}

}  // namespace

namespace {

// The in-place editor of a cell.
class KitDBGridEditorTest : public KitDBGridTest {
 protected:
  QLineEdit* Editor() { return grid_.InplaceEditor(); }
  QString Nome() { return ds_.FieldByName(QStringLiteral("NOME"))->AsString(); }
  QString NomeAt(int i) {
    const TBookmark here = ds_.GetBookmark();
    ds_.First();
    ds_.MoveBy(i);
    const QString v = Nome();
    ds_.GotoBookmark(here);
    return v;
  }
};

TEST_F(KitDBGridEditorTest, TypingEditsTheCellAndLeavingTheRowPosts) {
  int changes = 0;
  grid_.OnEditChange = [&](TKitDBGrid* sender) {
    EXPECT_EQ(sender, &grid_);
    ++changes;
  };
  ClickCell(1, 2);
  kittest::KeyClicks(&grid_, QStringLiteral("X"));
  ASSERT_TRUE(grid_.EditorMode());
  EXPECT_EQ(Editor()->text(), QStringLiteral("X"));
  EXPECT_EQ(ds_.State(), dsEdit);
  kittest::KeyClicks(Editor(), QStringLiteral("YZ"));
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(Nome(), QStringLiteral("Conta 2"));  // not written before the row is left
  kittest::KeyClick(Editor(), Qt::Key_Down);
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_EQ(CurrentCode(), Code(3));
  EXPECT_EQ(NomeAt(2), QStringLiteral("XYZ"));
  // The editor stays open and shows the row arrived at.
  ASSERT_TRUE(grid_.EditorMode());
  EXPECT_EQ(Editor()->text(), QStringLiteral("Conta 3"));
  EXPECT_EQ(Editor()->geometry(), grid_.CellRect(1, 3));
}

TEST_F(KitDBGridEditorTest, EnterWritesTheFieldAndEscCancels) {
  ClickCell(1, 4);
  kittest::KeyClick(&grid_, Qt::Key_Return);  // opens, text selected
  ASSERT_TRUE(grid_.EditorMode());
  EXPECT_EQ(Editor()->text(), QStringLiteral("Conta 4"));
  kittest::KeyClicks(Editor(), QStringLiteral("Caixa"));
  kittest::KeyClick(Editor(), Qt::Key_Return);
  EXPECT_FALSE(grid_.EditorMode());
  EXPECT_EQ(ds_.State(), dsEdit);  // written, not yet posted
  EXPECT_EQ(Nome(), QStringLiteral("Caixa"));
  kittest::KeyClick(&grid_, Qt::Key_Escape);
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_EQ(Nome(), QStringLiteral("Conta 4"));

  // The first Esc drops only the typed text; the second cancels the record.
  kittest::KeyClick(&grid_, Qt::Key_F2);
  kittest::KeyClicks(Editor(), QStringLiteral("Bancos"));
  kittest::KeyClick(Editor(), Qt::Key_Escape);
  EXPECT_FALSE(grid_.EditorMode());
  EXPECT_EQ(ds_.State(), dsEdit);
  EXPECT_EQ(Nome(), QStringLiteral("Conta 4"));
  kittest::KeyClick(&grid_, Qt::Key_Escape);
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_EQ(NomeAt(4), QStringLiteral("Conta 4"));
}

TEST_F(KitDBGridTest, EscWithNothingToCancelClosesTheGridsDialog) {
  QDialog dialogo;
  auto* grade = new TKitDBGrid(&dialogo);
  grade->resize(300, 200);
  grade->SetDataSource(&source_);
  dialogo.show();
  QApplication::setActiveWindow(&dialogo);
  grade->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(dialogo.isVisible());
  QTest::keyClick(grade, Qt::Key_Escape);
  EXPECT_FALSE(dialogo.isVisible());
  EXPECT_EQ(dialogo.result(), int(QDialog::Rejected));
  grade->SetDataSource(nullptr);
}

TEST_F(KitDBGridEditorTest, TabMovesTheEditorAndWritesTheCellLeft) {
  grid_.SetOptions(grid_.Options() | dgTabs);
  ClickCell(1, 1);
  kittest::KeyClick(&grid_, Qt::Key_F2);
  kittest::KeyClicks(Editor(), QStringLiteral("Novo"));
  kittest::KeyClick(Editor(), Qt::Key_Tab);
  EXPECT_EQ(grid_.SelectedIndex(), 2);
  ASSERT_TRUE(grid_.EditorMode());
  EXPECT_EQ(Editor()->text(), ds_.FieldByName(QStringLiteral("VALOR"))->Text());
  EXPECT_EQ(Nome(), QStringLiteral("Novo"));
  kittest::KeyClick(Editor(), Qt::Key_Up);
  EXPECT_EQ(NomeAt(1), QStringLiteral("Novo"));
  EXPECT_EQ(CurrentCode(), Code(0));
}

TEST_F(KitDBGridEditorTest, AValueTheFieldRefusesKeepsTheUserOnTheCell) {
  ClickCell(2, 3);
  kittest::KeyClick(&grid_, Qt::Key_F2);
  kittest::KeyClicks(Editor(), QStringLiteral("abc"));
  {
    ScopedResponder answers(GridReportFailure);
    answers.Expect(platform::ui::mrOk).WithTextContaining(QStringLiteral("abc"));
    kittest::KeyClick(Editor(), Qt::Key_Down);
  }
  EXPECT_EQ(CurrentCode(), Code(3));
  EXPECT_TRUE(grid_.EditorMode());
  EXPECT_EQ(Editor()->text(), QStringLiteral("abc"));
  kittest::KeyClick(Editor(), Qt::Key_Escape);
  kittest::KeyClick(&grid_, Qt::Key_Escape);
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_DOUBLE_EQ(ds_.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 4.5);
}

TEST_F(KitDBGridEditorTest, CellsThatMayNotBeEditedOpenNoEditor) {
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"grid read-only", [this] { grid_.ReadOnly = true; }},
      {"no dgEditing", [this] { grid_.SetOptions(grid_.Options() & ~dgEditing); }},
      {"row select", [this] { grid_.SetOptions(grid_.Options() | dgRowSelect); }},
      {"field read-only", [this] { ds_.FieldByName(QStringLiteral("NOME"))->SetReadOnly(true); }},
      {"column read-only",
       [this] {
         grid_.AddColumn(QStringLiteral("CODIGO"));
         grid_.AddColumn(QStringLiteral("NOME"))->ReadOnly = true;
         grid_.SyncWithDataSet();
       }},
      {"OnShowEditor refuses",
       [this] {
         grid_.OnShowEditor = [](TKitDBGrid*, TField* field, bool& allow) {
           EXPECT_EQ(field->FieldName(), QStringLiteral("NOME"));
           EXPECT_TRUE(allow);
           allow = false;
         };
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_.ReadOnly = false;
    grid_.SetOptions(KitDBGridDefaultOptions);
    grid_.ClearColumns();
    grid_.OnShowEditor = nullptr;
    ds_.FieldByName(QStringLiteral("NOME"))->SetReadOnly(false);
    QApplication::processEvents();
    c.set();
    ds_.First();
    grid_.SetSelectedIndex(1);
    kittest::KeyClick(&grid_, Qt::Key_F2);
    EXPECT_FALSE(grid_.EditorMode());
    kittest::KeyClicks(&grid_, QStringLiteral("q"));
    EXPECT_FALSE(grid_.EditorMode());
    EXPECT_EQ(ds_.State(), dsBrowse);
    EXPECT_EQ(Nome(), QStringLiteral("Conta 0"));
  }
  // OnShowEditor may also open an editor on a cell as the grid allows it.
  grid_.OnShowEditor = [](TKitDBGrid*, TField*, bool&) {};
  kittest::KeyClick(&grid_, Qt::Key_F2);
  EXPECT_TRUE(grid_.EditorMode());
}

TEST_F(KitDBGridEditorTest, LeavingTheGridCancelsAnUntouchedNewRow) {
  QLineEdit other;
  other.show();
  ds_.Last();
  kittest::KeyClick(&grid_, Qt::Key_Down);  // appends
  ASSERT_EQ(ds_.State(), dsInsert);
  other.setFocus();
  QApplication::processEvents();
  EXPECT_EQ(ds_.State(), dsBrowse);
  EXPECT_EQ(ds_.RecordCount(), 10);
}

TEST_F(KitDBGridEditorTest, OnKeyPressSeesTheCharactersTypedIntoTheEditor) {
  grid_.OnKeyPress = [](TKitDBGrid*, QChar& key) {
    if (key == QLatin1Char('#'))
      key = QChar();
    else
      key = key.toUpper();
  };
  ClickCell(1, 0);
  kittest::KeyClicks(&grid_, QStringLiteral("c"));
  ASSERT_TRUE(grid_.EditorMode());
  kittest::KeyClicks(Editor(), QStringLiteral("a#ixa"));
  EXPECT_EQ(Editor()->text(), QStringLiteral("CAIXA"));
}

TEST(KitDBGridMemoTest, AMemoCellOpensAnEditorOnlyWithBothTextEvents) {
  TKitMemoryData ds;
  ds.FieldDefs().Add(QStringLiteral("OBS"), ftMemo);
  ds.Open();
  ds.AppendRecord({QStringLiteral("nota")});
  TDataSource source(&ds);
  TKitDBGrid grid;
  ShowGrid(grid, source, 300, 200);
  kittest::KeyClick(&grid, Qt::Key_F2);
  EXPECT_FALSE(grid.EditorMode());
  TField* obs = ds.FieldByName(QStringLiteral("OBS"));
  obs->OnGetText = [](TField& f, QString& text, bool) { text = f.AsString(); };
  obs->OnSetText = [](TField& f, const QString& text) { f.SetAsString(text); };
  kittest::KeyClick(&grid, Qt::Key_F2);
  EXPECT_TRUE(grid.EditorMode());
}

}  // namespace

namespace {

// The grid keys as the program has them: with the form's field navigation hook installed,
// which must leave the grid's own keys alone.
class KitDBGridKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::FieldNavigationHook::Install();
    ds_.FieldDefs().Add(QStringLiteral("CODIGO"), ftString, 5);
    ds_.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    ds_.Open();
    for (int i = 0; i < 60; ++i) ds_.AppendRecord({Code(i), QStringLiteral("Conta %1").arg(i)});
    ds_.First();
    ShowGrid(grid_, source_, 420, 320);
  }
  void TearDown() override { platform::ui::FieldNavigationHook::Uninstall(); }
  int Current() { return ds_.FieldByName(QStringLiteral("CODIGO"))->AsString().toInt(); }

  TKitMemoryData ds_;
  TDataSource source_{&ds_};
  TKitDBGrid grid_;
};

TEST_F(KitDBGridKeysTest, ArrowsPagesAndCtrlHomeEndMoveTheCursor) {
  // PageDown moves a screen of rows: more than one.
  QTest::keyClick(&grid_, Qt::Key_PageDown);
  const int pagina = Current();
  ASSERT_GT(pagina, 1);
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int from, to;
  } cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 0, 1},
      {Qt::Key_Down, Qt::NoModifier, 10, 11},
      {Qt::Key_Up, Qt::NoModifier, 10, 9},
      {Qt::Key_Up, Qt::NoModifier, 0, 0},
      {Qt::Key_PageDown, Qt::NoModifier, 0, pagina},
      {Qt::Key_PageUp, Qt::NoModifier, 30, 30 - pagina},
      {Qt::Key_End, Qt::ControlModifier, 5, 59},
      {Qt::Key_Home, Qt::ControlModifier, 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key | c.mods).toString().toStdString() + " from " +
                 std::to_string(c.from));
    ds_.First();
    ds_.MoveBy(c.from);
    grid_.setFocus();
    QTest::keyClick(&grid_, c.key, c.mods);
    EXPECT_EQ(Current(), c.to);
    EXPECT_EQ(QApplication::focusWidget(), &grid_);  // the keys are the grid's, not a move
  }
}

}  // namespace
