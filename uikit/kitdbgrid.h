// TKitDBGrid: the browse grid of every browse window. It shows the rows of any dataset through a
// data link, follows the dataset's cursor both ways, and adds pressable column titles (title
// buttons), multi-row selection kept as bookmarks, fixed data columns that do not scroll,
// per-cell colours through OnGetCellParams, glyphs for blob and memo fields and movable columns.
//
// ROWS
//   The grid holds only the window of records it shows (rows_, at most one screen), around the
//   current record, which keeps its place on the screen while it moves inside the window. The
//   window's bookmarks are read with PeekRecord (the cursor never moves, no scroll event fires)
//   when the data change, once control is back in the event loop, so a form's own loops are
//   never slowed; a scroll inside the window only moves the current row. Painting reads each
//   row's own record again (texts and colour events), so the cost of opening, paging and
//   posting follows the window's height, never the dataset's size. Rows are numbered from the
//   top of the window.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPixmap>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dbtypes.h"
#include "uikit/kitutils.h"

class TDataSource;
class TDataSet;
class TField;
class TKitDBGrid;
class QLineEdit;

// A font with its colour, as the grid's title and cell events change them.
struct TKitFont {
  QFont Font;
  TColor Color = clBlack;
};

enum TDBGridOption : unsigned {
  dgEditing = 0x1,
  dgAlwaysShowEditor = 0x2,
  dgTitles = 0x4,
  dgIndicator = 0x8,
  dgColumnResize = 0x10,
  dgColLines = 0x20,
  dgRowLines = 0x40,
  dgTabs = 0x80,
  dgRowSelect = 0x100,
  dgAlwaysShowSelection = 0x200,
  dgConfirmDelete = 0x400,
  dgCancelOnExit = 0x800,
  dgMultiSelect = 0x1000,
};
using TDBGridOptions = unsigned;
inline constexpr TDBGridOptions KitDBGridDefaultOptions = 0xC7D;

enum TSortMarker { smNone, smDown, smUp };

struct TColumnTitle {
  QString Caption;  // empty: the field's display label
  TKitFont Font;
  TColor Color;
  TAlignment Alignment = taLeftJustify;
};

class TColumn {
 public:
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  TField* Field() const;
  TColumnTitle* Title() { return &title_; }
  int Width() const { return width_; }
  void SetWidth(int width);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TColor Color;
  TKitFont Font;
  bool ReadOnly = false;
  // Position among the grid's columns; writing it moves the column.
  int Index() const;
  void SetIndex(int index);
  QString TitleCaption() const;

 private:
  friend class TKitDBGrid;
  explicit TColumn(TKitDBGrid* grid);
  TKitDBGrid* grid_;
  QString fieldName_;
  TColumnTitle title_;
  int width_ = 64;
  bool visible_ = true;
  TAlignment alignment_ = taLeftJustify;
};

// The selected rows of a multi-selecting grid, as bookmarks in dataset order.
class TBookmarkList {
 public:
  int Count() const { return int(items_.size()); }
  const TBookmark& operator[](int i) const { return items_[i]; }
  const TBookmark& Items(int i) const { return items_[i]; }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool selected);
  bool Find(const TBookmark& bookmark, int& index) const;
  int IndexOf(const TBookmark& bookmark) const;
  void Clear();
  // Deletes every selected record from the dataset and empties the list.
  void Delete();

 private:
  friend class TKitDBGrid;
  explicit TBookmarkList(TKitDBGrid* grid) : grid_(grid) {}
  bool Select(const TBookmark& bookmark, bool selected);
  TKitDBGrid* grid_;
  std::vector<TBookmark> items_;
};

class TKitDBGrid : public QAbstractScrollArea {
 public:
  explicit TKitDBGrid(QWidget* parent = nullptr);
  ~TKitDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);  // borrowed; must outlive the grid or be unset
  TDataSet* DataSet() const;

  TDBGridOptions Options() const;
  void SetOptions(TDBGridOptions options);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int value);
  bool ClearSelection = true;
  bool DefaultDrawing = true;
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool value);
  bool ShowGlyphs() const { return showGlyphs_; }
  void SetShowGlyphs(bool value);
  bool TitleButtons() const { return titleButtons_; }
  void SetTitleButtons(bool value);
  int RowsHeight() const { return rowHeight_; }
  void SetRowsHeight(int value);
  bool ReadOnly = false;
  TColor FixedColor;
  TKitFont TitleFont;
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint) { setToolTip(hint.section(QLatin1Char('|'), 0, 0)); }

  // Columns in display order; default columns (one per visible field) until AddColumn.
  int ColumnCount() const { return int(columns_.size()); }
  TColumn* Columns(int index) const { return columns_[index].get(); }
  TColumn* AddColumn(const QString& fieldName = QString());
  void ClearColumns();  // back to default columns
  bool PersistentColumns() const { return persistentColumns_; }
  int SelectedIndex() const { return col_; }
  void SetSelectedIndex(int index);
  TField* SelectedField() const;
  TBookmarkList& SelectedRows() { return selected_; }
  void UnselectAll();

  // The in-place editor of the current cell. F2, Enter or a typed character open it on an
  // editable cell; the first change puts the dataset into edit; Enter writes the field and
  // closes it; leaving the row posts; Esc first drops the typed text, then cancels the record.
  bool EditorMode() const;
  void SetEditorMode(bool value);
  QLineEdit* InplaceEditor() const { return editor_; }

  // Re-reads the window now (normally done once control returns to the event loop).
  void SyncWithDataSet();
  // Row of the dataset's current record among the rows shown (0 at the top); -1 when none.
  int CurrentRow() const { return row_; }
  // Rows of the window: records shown, at most a screenful (and the one being inserted).
  int RowCount() const { return int(rows_.size()); }
  QRect CellRect(int col, int row) const;  // viewport coordinates; empty when not shown
  QRect TitleRect(int col) const;

  // Events, named and shaped as the forms assign them. OnGetCellProps and OnGetCellParams are
  // asked at paint time with the dataset standing (peeked) on the row's own record.
  std::function<void(TKitDBGrid*, int aCol, TField* field, bool& enabled)> OnCheckButton;
  std::function<void(TKitDBGrid*, TField* field, TKitFont& font, TColor& background)>
      OnGetCellProps;
  std::function<void(TKitDBGrid*, TField* field, TKitFont& font, TColor& background,
                     bool highlight)>
      OnGetCellParams;
  std::function<void(TKitDBGrid*, TField* field, TKitFont& font, TColor& background,
                     TSortMarker& sortMarker, bool isDown)>
      OnGetBtnParams;
  std::function<void(TKitDBGrid*, int aCol, TField* field)> OnTitleBtnClick;
  std::function<void(TKitDBGrid*, QChar& key)> OnKeyPress;
  std::function<void(TKitDBGrid*, TField* field, bool& allowEdit)> OnShowEditor;
  std::function<void(TKitDBGrid*)> OnEditChange;
  std::function<void(TKitDBGrid*, QKeyEvent* event)> OnKeyDown;
  std::function<void(TKitDBGrid*)> OnDblClick;
  std::function<void(TKitDBGrid*)> OnTopLeftChanged;
  std::function<void(TKitDBGrid*, QMouseEvent* event)> OnMouseDown;
  std::function<void(TKitDBGrid*, const QRect& rect, int dataCol, TColumn* column, bool highlight,
                     QPainter& canvas)>
      OnDrawColumnCell;

 protected:
  virtual void ApplyCellParams(TField* field, TKitFont& font, TColor& background, bool highlight);
  virtual bool MayPressTitle(int aCol);
  virtual void FireTitleClick(int aCol, TField* field);
  virtual bool CanEditShow();
  virtual void EditorTextChanged();
  bool eventFilter(QObject* watched, QEvent* event) override;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  class Link;
  friend class Link;
  friend class TColumn;
  friend class TBookmarkList;

  struct CellLook {
    bool set = false;
    TKitFont font;
    TColor background = 0;
  };
  struct Row {
    TBookmark bookmark;
    // What the last paint read, per column (logical order of columns_): shown while the
    // record cannot be read again (another being inserted, controls disabled).
    QStringList texts;
    std::vector<CellLook> looks;
  };
  enum class Area { None, Title, Indicator, Cell };
  struct Hit {
    Area area = Area::None;
    int col = -1, row = -1;
    bool border = false;  // on the right border of a title (column sizing)
  };

  void LinkActiveChanged();
  void ScheduleRefill();
  void EnsureWindow();  // a pending refill now
  void FillWindow();
  void Scrolled(int distance);
  void BuildDefaultColumns();
  void FollowCursor();
  void LayoutChanged();
  void UpdateScrollBars();
  void VerticalBarAction(int action);
  void MakeColVisible(int col);
  int VisibleRowCount() const;
  int TitleHeight() const;
  int IndicatorWidth() const;
  int EffectiveFixedCols() const;
  int FirstScrollCol() const;  // first non-fixed visible column
  Hit HitTest(const QPoint& pos) const;
  void MoveTo(int row);
  void SelectAndMove(int delta, bool shift);
  void ClearSelectionByKey();
  void DeleteRecords();
  bool CanModify() const;
  const QPixmap* FieldGlyph(TField* field) const;
  void ReadRow(int row);  // the dataset stands on the row's record
  void PaintRow(QPainter& p, int row, bool live);
  void PaintTitle(QPainter& p, int col);
  void PaintCell(QPainter& p, int col, int row, bool live);
  void PaintIndicator(QPainter& p, int row);
  bool IsRowSelected(int row) const;
  bool CanEditCell() const;  // the platform's part of CanEditShow
  void ShowEditor(const QString& typed = QString());
  void HideEditor();
  void SyncEditor();    // follows the current cell, or closes when it cannot be edited
  bool CommitEditor();  // writes pending text into the field; false (user told) on refusal
  void WriteEditor();   // the link's UpdateData
  void EditorEdited();
  void GridExit();
  bool EditorKey(QKeyEvent* event);

  std::unique_ptr<Link> link_;
  std::vector<std::unique_ptr<TColumn>> columns_;
  bool persistentColumns_ = false;
  TBookmarkList selected_;
  std::vector<Row> rows_;  // the window, top row first
  int row_ = -1;           // current row
  int insertRow_ = -1;     // row shown for a record being inserted
  int left_ = 0;        // first non-fixed column shown (index into columns)
  int col_ = 0;         // current column
  int fixedCols_ = 0;
  int rowHeight_;
  TDBGridOptions options_ = KitDBGridDefaultOptions;
  bool multiSelect_ = false, showGlyphs_ = true, titleButtons_ = false;
  bool refillPending_ = false, selecting_ = false;
  TBookmark anchor_;
  // Title tracking.
  int pressedCol_ = -1;
  bool pressedDown_ = false, trackingTitle_ = false, buttonSwap_ = false;
  int movingCol_ = -1, sizingCol_ = -1, sizingStartX_ = 0, sizingStartW_ = 0;
  // In-place editor (owned by the viewport); editorModified_: text typed and not yet written.
  QLineEdit* editor_ = nullptr;
  bool editorModified_ = false, loadingEditor_ = false;
  bool reporting_ = false;              // a refusal is being shown: its message box takes the focus
  QMetaObject::Connection focusWatch_;  // cut in the destructor: QWidget's own moves focus
};
