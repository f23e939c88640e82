#include "uikit/kitdbgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "uikit/kitdbgrid_interno.h"
#include "uikit/kittypes.h"

namespace {

constexpr int kIndicatorWidth = 11;

QPixmap MakeGlyph(const char* label, int w, int h) {
  QPixmap pix(w, h);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setPen(Qt::darkGray);
  p.setBrush(QColor(0xFF, 0xFF, 0xE0));
  p.drawRect(1, 1, w - 3, h - 3);
  QFont f = p.font();
  f.setPixelSize(7);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(1, 1, w - 2, h - 2), Qt::AlignCenter, QString::fromLatin1(label));
  return pix;
}

// The cache of glyphs shown in place of blob, memo and graphic contents.
const QPixmap& GridGlyph(int index) {
  static const QPixmap glyphs[] = {MakeGlyph("BLOB", 18, 14), MakeGlyph("MEMO", 18, 14),
                                   MakeGlyph("PICT", 18, 14), MakeGlyph("OLE", 18, 14),
                                   MakeGlyph("OBJ", 18, 14),  MakeGlyph("DATA", 18, 14)};
  return glyphs[index];
}

void DrawSortMarker(QPainter& p, int x, int y, TSortMarker marker) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::darkGray);
  QPolygon tri;
  if (marker == smDown)
    tri << QPoint(x, y) << QPoint(x + 8, y) << QPoint(x + 4, y + 5);
  else
    tri << QPoint(x, y + 5) << QPoint(x + 8, y + 5) << QPoint(x + 4, y);
  p.drawPolygon(tri);
}

}  // namespace

// ---- TColumn ----

TColumn::TColumn(TKitDBGrid* grid) : grid_(grid) {
  Color = QColorToTColor(grid->palette().color(QPalette::Base));
  Font.Font = grid->font();
  Font.Color = QColorToTColor(grid->palette().color(QPalette::Text));
  title_.Font = grid->TitleFont;
  title_.Color = grid->FixedColor;
}

void TColumn::SetFieldName(const QString& name) {
  fieldName_ = name;
  if (TField* f = Field()) alignment_ = f->Alignment();
  grid_->viewport()->update();
  grid_->ScheduleRefill();
}

TField* TColumn::Field() const {
  TDataSet* ds = grid_->DataSet();
  return ds && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

void TColumn::SetWidth(int width) {
  width_ = std::max(0, width);
  grid_->UpdateScrollBars();
  grid_->viewport()->update();
}

void TColumn::SetVisible(bool visible) {
  visible_ = visible;
  grid_->viewport()->update();
}

void TColumn::SetAlignment(TAlignment a) {
  alignment_ = a;
  grid_->viewport()->update();
}

QString TColumn::TitleCaption() const {
  if (!title_.Caption.isEmpty()) return title_.Caption;
  if (TField* f = Field()) return f->DisplayLabel();
  return fieldName_;
}

int TColumn::Index() const {
  for (int i = 0; i < int(grid_->columns_.size()); ++i)
    if (grid_->columns_[i].get() == this) return i;
  return -1;
}

void TColumn::SetIndex(int index) {
  auto& cols = grid_->columns_;
  const int from = Index();
  index = std::clamp(index, 0, int(cols.size()) - 1);
  if (from < 0 || from == index) return;
  std::unique_ptr<TColumn> self = std::move(cols[from]);
  cols.erase(cols.begin() + from);
  cols.insert(cols.begin() + index, std::move(self));
  for (TKitDBGrid::Row& r : grid_->rows_) {
    if (from < r.texts.size()) r.texts.move(from, index);
    if (from < int(r.looks.size())) {
      TKitDBGrid::CellLook look = r.looks[from];
      r.looks.erase(r.looks.begin() + from);
      r.looks.insert(r.looks.begin() + index, look);
    }
  }
  grid_->viewport()->update();
}

// ---- TBookmarkList ----

bool TBookmarkList::Find(const TBookmark& bookmark, int& index) const {
  TDataSet* ds = grid_->DataSet();
  int lo = 0, hi = Count() - 1;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = ds ? ds->CompareBookmarks(items_[mid], bookmark)
                     : (items_[mid] < bookmark    ? -1
                        : items_[mid] == bookmark ? 0
                                                  : 1);
    if (c == 0) {
      index = mid;
      return true;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  index = lo;
  return false;
}

int TBookmarkList::IndexOf(const TBookmark& bookmark) const {
  int i = 0;
  return Find(bookmark, i) ? i : -1;
}

bool TBookmarkList::Select(const TBookmark& bookmark, bool selected) {
  if (bookmark.isEmpty()) return false;
  int i = 0;
  const bool found = Find(bookmark, i);
  if (found == selected) return false;
  if (selected)
    items_.insert(items_.begin() + i, bookmark);
  else
    items_.erase(items_.begin() + i);
  grid_->viewport()->update();
  return true;
}

bool TBookmarkList::CurrentRowSelected() const {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return false;
  return IndexOf(ds->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
  TDataSet* ds = grid_->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty()) return;
  Select(ds->GetBookmark(), selected);
}

void TBookmarkList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  grid_->viewport()->update();
}

void TBookmarkList::Delete() {
  TDataSet* ds = grid_->DataSet();
  if (!ds) return;
  ds->DisableControls();
  try {
    for (int i = Count() - 1; i >= 0; --i) {
      if (!ds->BookmarkValid(items_[i])) continue;
      ds->GotoBookmark(items_[i]);
      ds->Delete();
      items_.erase(items_.begin() + i);
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  items_.clear();
  ds->EnableControls();
}

// ---- TKitDBGrid ----

TKitDBGrid::TKitDBGrid(QWidget* parent)
    : QAbstractScrollArea(parent), link_(std::make_unique<Link>(this)), selected_(this) {
  rowHeight_ = fontMetrics().height() + 4;
  FixedColor = QColorToTColor(palette().color(QPalette::Button));
  TitleFont.Font = font();
  TitleFont.Color = QColorToTColor(palette().color(QPalette::ButtonText));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->hide();
  editor_->installEventFilter(this);
  QObject::connect(editor_, &QLineEdit::textEdited, this, [this] { EditorEdited(); });
  QObject::connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
                   [this](int action) { VerticalBarAction(action); });
  // Leaving the grid (its editor included) ends an untouched insert or writes the editor.
  focusWatch_ =
      QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool wasIn = old == this || old == editor_;
        const bool isIn = now == this || now == editor_;
        if (wasIn && !isIn) GridExit();
      });
}

TKitDBGrid::~TKitDBGrid() {
  QObject::disconnect(focusWatch_);
  link_->SetDataSource(nullptr);
}

TDataSource* TKitDBGrid::DataSource() const {
  return link_->DataSource();
}
TDataSet* TKitDBGrid::DataSet() const {
  return link_->DataSet();
}

void TKitDBGrid::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  LinkActiveChanged();
}

TDBGridOptions TKitDBGrid::Options() const {
  return multiSelect_ ? options_ | dgMultiSelect : options_ & ~dgMultiSelect;
}

void TKitDBGrid::SetOptions(TDBGridOptions options) {
  options_ = options & ~dgMultiSelect;
  SetMultiSelect(options & dgMultiSelect);
  UpdateScrollBars();
  viewport()->update();
}

void TKitDBGrid::SetFixedCols(int value) {
  fixedCols_ = std::max(0, value);
  MakeColVisible(col_);
  UpdateScrollBars();
  viewport()->update();
}

int TKitDBGrid::EffectiveFixedCols() const {
  const int n = ColumnCount();
  return n > 1 ? std::min(fixedCols_, n - 1) : 0;
}

void TKitDBGrid::SetMultiSelect(bool value) {
  multiSelect_ = value;
  if (!value) selected_.Clear();
}

void TKitDBGrid::SetShowGlyphs(bool value) {
  showGlyphs_ = value;
  viewport()->update();
}

void TKitDBGrid::SetTitleButtons(bool value) {
  titleButtons_ = value;
  viewport()->update();
}

void TKitDBGrid::SetRowsHeight(int value) {
  if (value <= 0 || value == rowHeight_) return;
  rowHeight_ = value;
  UpdateScrollBars();
  viewport()->update();
}

TColumn* TKitDBGrid::AddColumn(const QString& fieldName) {
  if (!persistentColumns_) {
    columns_.clear();
    persistentColumns_ = true;
  }
  columns_.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
  TColumn* c = columns_.back().get();
  if (!fieldName.isEmpty()) {
    c->fieldName_ = fieldName;
    if (TField* f = c->Field()) {
      c->alignment_ = f->Alignment();
      c->width_ =
          std::max(fontMetrics().horizontalAdvance(QLatin1Char('0')) * f->DisplayWidth() + 4,
                   fontMetrics().horizontalAdvance(f->DisplayLabel()) + 8);
    }
  }
  ScheduleRefill();
  return c;
}

void TKitDBGrid::ClearColumns() {
  persistentColumns_ = false;
  BuildDefaultColumns();
  ScheduleRefill();
}

void TKitDBGrid::BuildDefaultColumns() {
  if (persistentColumns_) return;
  columns_.clear();
  TDataSet* ds = DataSet();
  if (!ds || !link_->Active()) return;
  const QFontMetrics fm = fontMetrics();
  for (TField* f : ds->Fields()) {
    if (!f->Visible()) continue;
    columns_.push_back(std::unique_ptr<TColumn>(new TColumn(this)));
    TColumn* c = columns_.back().get();
    c->fieldName_ = f->FieldName();
    c->alignment_ = f->Alignment();
    c->width_ = std::max(fm.horizontalAdvance(QLatin1Char('0')) * f->DisplayWidth() + 4,
                         fm.horizontalAdvance(f->DisplayLabel()) + 8);
  }
  if (col_ >= ColumnCount()) col_ = std::max(0, ColumnCount() - 1);
}

void TKitDBGrid::LinkActiveChanged() {
  rows_.clear();
  row_ = -1;
  insertRow_ = -1;
  selected_.items_.clear();
  BuildDefaultColumns();
  // Opening happens inside the caller's code (often before its AfterOpen work): the window
  // is read once control is back in the event loop.
  if (link_->Active()) ScheduleRefill();
  UpdateScrollBars();
  viewport()->update();
}

void TKitDBGrid::LayoutChanged() {
  BuildDefaultColumns();
  FillWindow();
}

void TKitDBGrid::ScheduleRefill() {
  if (refillPending_) return;
  refillPending_ = true;
  QTimer::singleShot(0, this, [this] { EnsureWindow(); });
}

void TKitDBGrid::EnsureWindow() {
  if (refillPending_) FillWindow();
}

void TKitDBGrid::SyncWithDataSet() {
  FillWindow();
}

// Reads the bookmarks of the window around the current record: the current record keeps its
// place on the screen when it can (up to row_ records above it, the rest below), and the
// window is filled from above when the data end below it. Each record is reached with
// PeekRecord, so the cursor never moves and nobody hears a scroll.
void TKitDBGrid::FillWindow() {
  refillPending_ = false;
  TDataSet* ds = DataSet();
  const TBookmark firstBefore = rows_.empty() ? TBookmark() : rows_.front().bookmark;
  if (!ds || !link_->Active()) {
    rows_.clear();
    row_ = -1;
    insertRow_ = -1;
    UpdateScrollBars();
    viewport()->update();
    return;
  }
  if (ds->State() == dsInsert) {
    // A new record has no bookmark yet and the records around it cannot be peeked: it shows
    // as its own row where the cursor was, between the rows already read.
    if (insertRow_ < 0) {
      insertRow_ = std::clamp(row_, 0, int(rows_.size()));
      rows_.insert(rows_.begin() + insertRow_, Row{});
      row_ = insertRow_;
    }
    UpdateScrollBars();
    SyncEditor();
    viewport()->update();
    return;
  }
  insertRow_ = -1;
  if (ds->IsEmpty()) {
    rows_.clear();
    row_ = -1;
  } else {
    const int visible = VisibleRowCount();
    const int want = std::clamp(row_, 0, visible - 1);
    auto peekBookmark = [ds](int distance, std::vector<Row>& into) {
      return ds->PeekRecord(distance, [&into](TDataSet& d) {
        into.push_back(Row{});
        into.back().bookmark = d.GetBookmark();
      });
    };
    std::vector<Row> above, below;
    while (int(above.size()) < want && peekBookmark(-int(above.size()) - 1, above)) {
    }
    while (int(above.size() + below.size()) + 1 < visible &&
           peekBookmark(int(below.size()) + 1, below)) {
    }
    while (int(above.size() + below.size()) + 1 < visible &&
           peekBookmark(-int(above.size()) - 1, above)) {
    }
    std::vector<Row> rows;
    rows.reserve(above.size() + 1 + below.size());
    for (auto it = above.rbegin(); it != above.rend(); ++it) rows.push_back(std::move(*it));
    rows.push_back(Row{});
    rows.back().bookmark = ds->GetBookmark();
    for (Row& r : below) rows.push_back(std::move(r));
    rows_ = std::move(rows);
    row_ = int(above.size());
  }
  // Bookmarks of records that are gone leave the selection.
  for (int i = selected_.Count() - 1; i >= 0; --i)
    if (!ds->BookmarkValid(selected_.items_[i]))
      selected_.items_.erase(selected_.items_.begin() + i);
  const TBookmark firstNow = rows_.empty() ? TBookmark() : rows_.front().bookmark;
  if (firstNow != firstBefore && OnTopLeftChanged) OnTopLeftChanged(this);
  UpdateScrollBars();
  SyncEditor();
  viewport()->update();
}

// The cursor moved by distance records: the current row moves as far within the window;
// leaving it shifts the window (re-read later), with the current row at the edge it left by.
void TKitDBGrid::Scrolled(int distance) {
  TDataSet* ds = DataSet();
  if (!ds || !link_->Active()) return;
  const int moved = row_ + distance;
  const int last = std::min(RowCount(), VisibleRowCount()) - 1;
  row_ = std::clamp(moved, 0, std::max(0, last));
  if (moved != row_ || row_ >= RowCount() || rows_[row_].bookmark != ds->GetBookmark())
    ScheduleRefill();
  UpdateScrollBars();
  SyncEditor();
  viewport()->update();
}

void TKitDBGrid::FollowCursor() {
  TDataSet* ds = DataSet();
  if (!ds || !link_->Active()) return;
  if (ds->State() == dsInsert) {
    FillWindow();
    return;
  }
  const TBookmark bm = ds->GetBookmark();
  for (int r = 0; r < RowCount(); ++r) {
    if (!bm.isEmpty() && rows_[r].bookmark == bm) {
      row_ = r;
      SyncEditor();
      viewport()->update();
      return;
    }
  }
  ScheduleRefill();
}

int TKitDBGrid::TitleHeight() const {
  return options_ & dgTitles ? rowHeight_ + 2 : 0;
}
int TKitDBGrid::IndicatorWidth() const {
  return options_ & dgIndicator ? kIndicatorWidth : 0;
}

int TKitDBGrid::VisibleRowCount() const {
  return std::max(1, (viewport()->height() - TitleHeight()) / rowHeight_);
}

int TKitDBGrid::FirstScrollCol() const {
  return std::max(left_, EffectiveFixedCols());
}

QRect TKitDBGrid::TitleRect(int col) const {
  QRect r = CellRect(col, 0);
  if (r.isEmpty()) return r;
  return QRect(r.left(), 0, r.width(), TitleHeight());
}

QRect TKitDBGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColumnCount() || !columns_[col]->Visible()) return QRect();
  const int fixed = EffectiveFixedCols();
  int x = IndicatorWidth();
  bool found = false;
  for (int c = 0; c < fixed && !found; ++c) {
    if (c == col)
      found = true;
    else if (columns_[c]->Visible())
      x += columns_[c]->Width() + 1;
  }
  if (!found) {
    if (col < FirstScrollCol()) return QRect();
    for (int c = FirstScrollCol(); c < col; ++c)
      if (columns_[c]->Visible()) x += columns_[c]->Width() + 1;
  }
  if (x >= viewport()->width()) return QRect();
  const int y = TitleHeight() + row * rowHeight_;
  return QRect(x, y, columns_[col]->Width(), rowHeight_ - 1);
}

TKitDBGrid::Hit TKitDBGrid::HitTest(const QPoint& pos) const {
  Hit h;
  const bool inTitle = pos.y() < TitleHeight();
  h.row = inTitle ? -1 : (pos.y() - TitleHeight()) / rowHeight_;
  if (pos.x() < IndicatorWidth()) {
    h.area = inTitle ? Area::None : Area::Indicator;
    return h;
  }
  for (int c = 0; c < ColumnCount(); ++c) {
    const QRect r = CellRect(c, 0);
    if (r.isEmpty()) continue;
    if (pos.x() >= r.left() && pos.x() <= r.right() + 1) {
      h.col = c;
      h.area = inTitle ? Area::Title : Area::Cell;
      h.border = inTitle && pos.x() >= r.right() - 2;
      break;
    }
  }
  if (h.area == Area::Cell && (h.row < 0 || h.row >= RowCount())) h.area = Area::None;
  return h;
}

// The vertical bar tells where the current record stands: its number among all when the
// dataset counts cheaply and in order, else only top, middle or bottom.
void TKitDBGrid::UpdateScrollBars() {
  QScrollBar* bar = verticalScrollBar();
  TDataSet* ds = DataSet();
  int count = 0, recNo = 0;
  const bool open = ds && link_->Active() && !ds->IsEmpty();
  if (open && ds->IsSequenced() && !ds->Filtered() && ds->State() != dsInsert) {
    count = ds->RecordCount();
    recNo = ds->RecNo();
  }
  const QSignalBlocker block(bar);
  if (count > 0 && recNo >= 1 && recNo <= count) {
    bar->setRange(0, count - 1);
    bar->setPageStep(VisibleRowCount());
    bar->setValue(recNo - 1);
  } else if (open && !(ds->Bof() && ds->Eof())) {
    bar->setRange(0, 2);
    bar->setPageStep(1);
    bar->setValue(ds->Bof() ? 0 : ds->Eof() ? 2 : 1);
  } else {
    bar->setRange(0, 0);
  }
  const int fixed = EffectiveFixedCols();
  horizontalScrollBar()->setRange(fixed, std::max(fixed, ColumnCount() - 1));
  horizontalScrollBar()->setValue(FirstScrollCol());
}

// The vertical bar moves the cursor, as the arrows do; the bar then shows where it went.
void TKitDBGrid::VerticalBarAction(int action) {
  TDataSet* ds = DataSet();
  QScrollBar* bar = verticalScrollBar();
  if (!ds || !link_->Active() || ds->IsEmpty()) return;
  const int position = bar->sliderPosition();
  if (!CommitEditor()) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      ds->MoveBy(1);
      break;
    case QAbstractSlider::SliderSingleStepSub:
      ds->MoveBy(-1);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      ds->MoveBy(VisibleRowCount());
      break;
    case QAbstractSlider::SliderPageStepSub:
      ds->MoveBy(-VisibleRowCount());
      break;
    case QAbstractSlider::SliderToMinimum:
      ds->First();
      break;
    case QAbstractSlider::SliderToMaximum:
      ds->Last();
      break;
    case QAbstractSlider::SliderMove:
      if (bar->maximum() == 2 && bar->pageStep() == 1) {
        if (position == 0) ds->First();
        if (position == 2) ds->Last();
      } else if (position + 1 != ds->RecNo()) {
        ds->SetRecNo(position + 1);
      }
      break;
    default:
      break;
  }
  UpdateScrollBars();
  bar->setSliderPosition(bar->value());
}

void TKitDBGrid::scrollContentsBy(int, int) {
  // Only columns scroll here: rows follow the cursor (VerticalBarAction).
  const int newLeft = horizontalScrollBar()->value();
  if (newLeft != left_) {
    left_ = newLeft;
    if (OnTopLeftChanged) OnTopLeftChanged(this);
    if (trackingTitle_) {
      trackingTitle_ = false;
      pressedCol_ = -1;
    }
  }
  SyncEditor();
  viewport()->update();
}

void TKitDBGrid::MakeColVisible(int col) {
  const int fixed = EffectiveFixedCols();
  if (col < fixed) return;
  if (col < left_ || left_ < fixed) left_ = std::max(col < left_ ? col : left_, fixed);
  while (left_ < col && CellRect(col, 0).isEmpty()) ++left_;
  horizontalScrollBar()->setValue(left_);
}

void TKitDBGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Another height holds another number of rows.
  if (link_->Active()) ScheduleRefill();
  UpdateScrollBars();
  SyncEditor();
}

void TKitDBGrid::SetSelectedIndex(int index) {
  if (index < 0 || index >= ColumnCount()) return;
  if (index != col_ && !CommitEditor()) return;
  col_ = index;
  MakeColVisible(col_);
  SyncEditor();
  viewport()->update();
}

TField* TKitDBGrid::SelectedField() const {
  return col_ >= 0 && col_ < ColumnCount() ? columns_[col_]->Field() : nullptr;
}

void TKitDBGrid::UnselectAll() {
  if (!multiSelect_) return;
  selected_.Clear();
  selecting_ = false;
}

bool TKitDBGrid::IsRowSelected(int row) const {
  if (!multiSelect_ || row < 0 || row >= RowCount()) return false;
  return selected_.IndexOf(rows_[row].bookmark) >= 0;
}

bool TKitDBGrid::CanModify() const {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && ds->CanModify() && !ReadOnly;
}

const QPixmap* TKitDBGrid::FieldGlyph(TField* field) const {
  if (!showGlyphs_ || !field) return nullptr;
  if (!ReadOnly && field->CanModify() && field->OnGetText && field->OnSetText) return nullptr;
  switch (field->DataType()) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftTypedBinary:
    case ftOraBlob:
      return &GridGlyph(0);
    case ftMemo:
    case ftFmtMemo:
    case ftOraClob:
      return &GridGlyph(1);
    case ftGraphic:
      return &GridGlyph(2);
    case ftParadoxOle:
    case ftDBaseOle:
      return &GridGlyph(3);
    case ftCursor:
    case ftReference:
    case ftDataSet:
      return &GridGlyph(5);
    default:
      return nullptr;
  }
}

void TKitDBGrid::ApplyCellParams(TField* field, TKitFont& font, TColor& background,
                                 bool highlight) {
  if (OnGetCellParams) {
    OnGetCellParams(this, field, font, background, highlight);
  } else if (OnGetCellProps) {
    if (highlight) {
      TColor scratch = background;
      const TColor keep = font.Color;
      OnGetCellProps(this, field, font, scratch);
      font.Color = keep;
    } else {
      OnGetCellProps(this, field, font, background);
    }
  }
}

bool TKitDBGrid::MayPressTitle(int aCol) {
  if (aCol < 0 || aCol >= ColumnCount()) return false;
  bool enabled = true;
  if (OnCheckButton) OnCheckButton(this, aCol, columns_[aCol]->Field(), enabled);
  return enabled;
}

void TKitDBGrid::FireTitleClick(int aCol, TField* field) {
  if (OnTitleBtnClick) OnTitleBtnClick(this, aCol, field);
}

// ---- painting ----

// Every row shown is read at paint time from its own record (PeekRecord), so texts and the
// colour events always answer for that record as it is now; the current row reads the live
// fields, edits in progress included. While a record is inserted the others cannot be
// peeked, and while a form holds the controls disabled the cursor is not where the window
// thinks: those rows show what their last paint read.
void TKitDBGrid::paintEvent(QPaintEvent*) {
  EnsureWindow();
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().color(QPalette::Window));
  const int titleH = TitleHeight();
  if (titleH > 0) {
    const QRect ind(0, 0, IndicatorWidth(), titleH);
    if (!ind.isEmpty()) p.fillRect(ind, TColorToQColor(FixedColor));
    for (int c = 0; c < ColumnCount(); ++c) PaintTitle(p, c);
  }
  TDataSet* ds = DataSet();
  const bool canPeek = ds && link_->Active() && !ds->ControlsDisabled() && row_ >= 0;
  const bool inserting = canPeek && ds->State() == dsInsert;
  const int last = std::min(RowCount(), VisibleRowCount() + 1);
  for (int r = 0; r < last; ++r) {
    bool painted = false;
    if (canPeek && (!inserting || r == row_)) {
      painted = ds->PeekRecord(r - row_, [&](TDataSet&) {
        ReadRow(r);
        PaintRow(p, r, true);
      });
    }
    if (!painted) PaintRow(p, r, false);
  }
}

void TKitDBGrid::ReadRow(int row) {
  Row& r = rows_[row];
  const int ncols = ColumnCount();
  r.texts.clear();
  r.looks.assign(ncols, CellLook{});
  for (int c = 0; c < ncols; ++c) {
    TField* field = columns_[c]->Field();
    r.texts << (field ? field->DisplayText() : QString());
    CellLook& look = r.looks[c];
    look.font = columns_[c]->Font;
    look.background = columns_[c]->Color;
    ApplyCellParams(field, look.font, look.background, false);
    look.set = true;
  }
}

void TKitDBGrid::PaintRow(QPainter& p, int row, bool live) {
  if (IndicatorWidth() > 0) PaintIndicator(p, row);
  for (int c = 0; c < ColumnCount(); ++c) PaintCell(p, c, row, live);
}

void TKitDBGrid::PaintTitle(QPainter& p, int col) {
  QRect r = TitleRect(col);
  if (r.isEmpty()) return;
  TColumn* column = columns_[col].get();
  const bool down = pressedCol_ == col && pressedDown_;
  TKitFont font = column->Title()->Font;
  TColor background = column->Title()->Color;
  TSortMarker marker = smNone;
  TField* field = column->Field();
  if (titleButtons_ && field && OnGetBtnParams)
    OnGetBtnParams(this, field, font, background, marker, down);
  p.fillRect(r, TColorToQColor(background));
  p.setBrush(TColorToQColor(background));  // the cell-text painter fills with the brush
  if (titleButtons_ || ((options_ & dgColLines) && (options_ & dgRowLines))) {
    const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
    p.setPen(down ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
  }
  if (down) r.translate(1, 1);
  if (!link_->Active()) return;
  const int margin = marker != smNone ? 8 + 6 : 1;
  p.setFont(font.Font);
  p.setPen(TColorToQColor(font.Color));
  const QString caption =
      FitTextWithEllipsis(column->TitleCaption(), p.fontMetrics(), r.width() - margin - 2);
  PaintCellText(p, r.adjusted(0, 0, -(margin - 1), 0), caption,
                QtAlignmentOf(column->Title()->Alignment), Qt::AlignVCenter,
                layoutDirection() == Qt::RightToLeft);
  if (marker != smNone && r.width() > 8 + 6)
    DrawSortMarker(p, r.right() - 8 - 3, r.top() + (r.height() - 5) / 2, marker);
}

void TKitDBGrid::PaintIndicator(QPainter& p, int row) {
  const QRect r(0, TitleHeight() + row * rowHeight_, IndicatorWidth(), rowHeight_ - 1);
  p.fillRect(r.adjusted(0, 0, 0, 1), TColorToQColor(FixedColor));
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(r.bottomLeft() + QPoint(0, 1), r.bottomRight() + QPoint(0, 1));
  TDataSet* ds = DataSet();
  const bool current = row == row_;
  if (multiSelect_ && ds && ds->State() == dsBrowse && IsRowSelected(row)) {
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::WindowText));
    const int cy = r.center().y();
    if (current)
      p.drawPolygon(QPolygon({QPoint(r.right() - 7, cy - 4), QPoint(r.right() - 7, cy + 4),
                              QPoint(r.right() - 3, cy)}));
    else
      p.drawEllipse(QPoint(r.right() - 5, cy), 2, 2);
    return;
  }
  if (!current || !ds) return;
  p.setPen(palette().color(QPalette::WindowText));
  p.setBrush(palette().color(QPalette::WindowText));
  const int cy = r.center().y();
  if (ds->State() == dsInsert) {
    p.drawText(r, Qt::AlignCenter, QStringLiteral("*"));
  } else if (ds->State() == dsEdit) {
    p.drawText(r, Qt::AlignCenter, QStringLiteral("I"));
  } else {
    p.drawPolygon(QPolygon(
        {QPoint(r.left() + 3, cy - 4), QPoint(r.left() + 3, cy + 4), QPoint(r.left() + 7, cy)}));
  }
}

void TKitDBGrid::PaintCell(QPainter& p, int col, int row, bool live) {
  const QRect r = CellRect(col, row);
  if (r.isEmpty()) return;
  TColumn* column = columns_[col].get();
  TField* field = column->Field();
  const bool showSel = hasFocus() || (options_ & dgAlwaysShowSelection);
  const bool selectedCell = row == row_ && ((options_ & dgRowSelect) || col == col_);
  const bool highlight = (selectedCell && showSel) || IsRowSelected(row);
  TKitFont font = column->Font;
  TColor background = column->Color;
  if (highlight) {
    background = QColorToTColor(palette().color(QPalette::Highlight));
    font.Color = QColorToTColor(palette().color(QPalette::HighlightedText));
  }
  const Row& cached = rows_[row];
  const bool rowLook = row == row_ && (options_ & dgRowSelect);
  if (live && (highlight || rowLook)) {
    // The events see the record of this row (peeked or current) and the highlight.
    ApplyCellParams(field, font, background, true);
  } else if (!highlight && col < int(cached.looks.size()) && cached.looks[col].set) {
    font = cached.looks[col].font;
    background = cached.looks[col].background;
  }
  p.fillRect(r, TColorToQColor(background));
  p.setBrush(TColorToQColor(background));  // the cell-text painter fills with the brush
  if (DefaultDrawing) {
    if (const QPixmap* glyph = FieldGlyph(field)) {
      p.drawPixmap(r.left() + (r.width() - glyph->width()) / 2,
                   r.top() + (r.height() - glyph->height()) / 2, *glyph);
    } else {
      p.setFont(font.Font);
      p.setPen(TColorToQColor(font.Color));
      PaintCellText(p, r, col < cached.texts.size() ? cached.texts[col] : QString(),
                    QtAlignmentOf(column->Alignment()), Qt::AlignVCenter,
                    layoutDirection() == Qt::RightToLeft);
    }
  }
  if (OnDrawColumnCell) OnDrawColumnCell(this, r, col, column, highlight, p);
  if (DefaultDrawing && selectedCell && hasFocus() && !(options_ & dgRowSelect)) {
    p.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  p.setPen(palette().color(QPalette::Mid));
  if (options_ & dgColLines) p.drawLine(r.right() + 1, r.top(), r.right() + 1, r.bottom() + 1);
  if (options_ & dgRowLines) p.drawLine(r.left(), r.bottom() + 1, r.right() + 1, r.bottom() + 1);
  if (row == row_ && (options_ & dgRowSelect) && DefaultDrawing && hasFocus() &&
      col == ColumnCount() - 1) {
    p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(IndicatorWidth(), r.top(), r.right() - IndicatorWidth(), r.height() - 1));
  }
}
