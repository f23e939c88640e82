// The grid's input: keys, mouse and the in-place editor.
#include "uikit/kitdbgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include "platform/db/dataset.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/dateutil.h"  // EKitConvertError
#include "uikit/kitdbgrid_interno.h"
#include "uikit/kittypes.h"

// ---- keyboard ----

namespace {

// Keys that take the user to another row or column.
bool IsCellMoveKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TKitDBGrid::ClearSelectionByKey() {
  if (!multiSelect_) return;
  if (ClearSelection) selected_.Clear();
  selecting_ = false;
}

void TKitDBGrid::SelectAndMove(int delta, bool shift) {
  TDataSet* ds = DataSet();
  bool selectArrived = false;
  if (multiSelect_ && shift) {
    if (!selecting_) {
      anchor_ = ds->GetBookmark();
      selected_.SetCurrentRowSelected(true);
      selecting_ = true;
      selectArrived = true;
    } else if (ds->CompareBookmarks(ds->GetBookmark(), anchor_) == -delta) {
      selected_.SetCurrentRowSelected(false);  // going back towards the anchor
    } else {
      selectArrived = true;
    }
  } else {
    ClearSelectionByKey();
  }
  ds->MoveBy(delta);
  if (selectArrived) selected_.SetCurrentRowSelected(true);
}

void TKitDBGrid::DeleteRecords() {
  const bool several = selected_.Count() > 1;
  int answer = platform::ui::mrYes;
  if (options_ & dgConfirmDelete)
    answer = platform::ui::MessageDlg(
        several ? QStringLiteral("Delete all selected records?") : QStringLiteral("Delete record?"),
        platform::ui::mtConfirmation, platform::ui::mbYesNo);
  if (answer != platform::ui::mrYes) return;
  if (selected_.Count() > 0)
    selected_.Delete();
  else
    DataSet()->Delete();
}

void TKitDBGrid::keyPressEvent(QKeyEvent* event) {
  if (OnKeyDown) OnKeyDown(this, event);
  TDataSet* ds = DataSet();
  if (!event->isAccepted() || !ds || !link_->Active()) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const bool rowSelect = options_ & dgRowSelect;
  const int fixed = EffectiveFixedCols();
  const int key = event->key();
  if (key == Qt::Key_F2) {
    if (!EditorMode()) ShowEditor();
    return;
  }
  // typed text the field refuses keeps the user on the cell
  if ((IsCellMoveKey(key) || key == Qt::Key_Home || key == Qt::Key_End) && !CommitEditor()) return;
  if (ctrl) {
    switch (key) {
      case Qt::Key_PageUp:
      case Qt::Key_Home:
      case Qt::Key_Up:
        ClearSelectionByKey();
        ds->First();
        return;
      case Qt::Key_PageDown:
      case Qt::Key_End:
      case Qt::Key_Down:
        ClearSelectionByKey();
        ds->Last();
        return;
      case Qt::Key_Left:
        if (fixed > 0) {
          SetSelectedIndex(fixed);
          return;
        }
        break;
      case Qt::Key_Delete:
        if (CanModify() && !ds->IsEmpty()) DeleteRecords();
        return;
      default:
        break;
    }
  }
  switch (key) {
    case Qt::Key_Up:
      if (ds->State() == dsBrowse) {
        SelectAndMove(-1, shift);
        return;
      }
      ClearSelectionByKey();
      if (ds->State() == dsInsert && !ds->Modified())
        ds->Cancel();  // an untouched new row goes away instead of being posted
      else
        ds->MoveBy(-1);  // leaving the row posts it
      return;
    case Qt::Key_Down:
      if (ds->State() == dsBrowse) {
        SelectAndMove(1, shift);
        if (ds->Eof() && CanModify() && (options_ & dgEditing)) ds->Append();
        return;
      }
      ClearSelectionByKey();
      if (ds->State() == dsInsert && !ds->Modified()) return;
      ds->MoveBy(1);
      if (ds->Eof() && CanModify() && (options_ & dgEditing)) ds->Append();
      return;
    case Qt::Key_Home:
      if (fixed > 0 && ColumnCount() > 1 && !rowSelect) {
        SetSelectedIndex(fixed);
        return;
      }
      ClearSelectionByKey();
      SetSelectedIndex(0);
      return;
    case Qt::Key_End:
      ClearSelectionByKey();
      SetSelectedIndex(ColumnCount() - 1);
      return;
    case Qt::Key_Left:
      if (rowSelect) {
        ClearSelectionByKey();
        return;
      }
      if (fixed > 0 && col_ <= fixed) return;  // the fixed columns are not entered by arrows
      SetSelectedIndex(col_ - 1);
      return;
    case Qt::Key_Right:
      if (rowSelect) {
        ClearSelectionByKey();
        return;
      }
      SetSelectedIndex(col_ + 1);
      return;
    case Qt::Key_PageUp:
      ClearSelectionByKey();
      ds->MoveBy(-VisibleRowCount());
      return;
    case Qt::Key_PageDown:
      ClearSelectionByKey();
      ds->MoveBy(VisibleRowCount());
      return;
    case Qt::Key_Escape: {
      ClearSelectionByKey();
      if (editorModified_) {
        // The first Esc drops the text typed into the cell; the record stays in edit.
        editorModified_ = false;
        SyncEditor();
        if (!(options_ & dgAlwaysShowEditor)) HideEditor();
        return;
      }
      const bool editorClosed = EditorMode() && !(options_ & dgAlwaysShowEditor);
      if (!(options_ & dgAlwaysShowEditor)) HideEditor();
      if (ds->State() == dsEdit || ds->State() == dsInsert) {
        ds->Cancel();
        return;
      }
      // Nothing of the grid's to drop: the Esc is its window's, which closes.
      if (!editorClosed) event->ignore();
      return;
    }
    case Qt::Key_Insert:
      if (CanModify() && (options_ & dgEditing)) {
        ClearSelectionByKey();
        ds->Insert();
      }
      return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (options_ & dgTabs) {
        const int next = col_ + (key == Qt::Key_Backtab ? -1 : 1);
        if (next < 0 || next >= ColumnCount()) ClearSelectionByKey();
        SetSelectedIndex(std::clamp(next, 0, ColumnCount() - 1));
        return;
      }
      break;
    default:
      break;
  }
  const QString text = event->text();
  if (text.size() == 1) {
    QChar ch = text[0];
    if (OnKeyPress) {
      OnKeyPress(this, ch);
      if (ch.isNull()) return;
    }
    if ((options_ & dgEditing) && ch == QLatin1Char('\r')) {
      // Enter opens the editor, or writes the field and closes it.
      if (!EditorMode())
        ShowEditor();
      else if (CommitEditor() && !(options_ & dgAlwaysShowEditor))
        HideEditor();
      return;
    }
    if (ch.isPrint() && !EditorMode() && CanEditShow()) {
      ShowEditor(QString(ch));
      return;
    }
  }
  QAbstractScrollArea::keyPressEvent(event);
}

// ---- mouse ----

void TKitDBGrid::MoveTo(int row) {
  TDataSet* ds = DataSet();
  if (!ds || row < 0 || row >= RowCount() || row == row_) return;
  if (row_ >= 0 && insertRow_ < 0)
    ds->MoveBy(row - row_);
  else if (!rows_[row].bookmark.isEmpty())
    ds->GotoBookmark(rows_[row].bookmark);
}

void TKitDBGrid::mousePressEvent(QMouseEvent* event) {
  if (focusPolicy() == Qt::NoFocus) return;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  EnsureWindow();  // the rows under the mouse are the ones painted
  const Hit h = HitTest(event->position().toPoint());
  if (h.area == Area::Title && h.border && (options_ & dgColumnResize) &&
      event->button() == Qt::LeftButton) {
    sizingCol_ = h.col;
    sizingStartX_ = event->position().toPoint().x();
    sizingStartW_ = columns_[h.col]->Width();
    return;
  }
  if (h.area == Area::Title && link_->Active()) {
    if (titleButtons_) {
      if (event->button() == Qt::RightButton && (options_ & dgColumnResize)) {
        buttonSwap_ = true;  // titles move with the right button while left presses them
        movingCol_ = h.col;
        return;
      }
      if (event->button() == Qt::LeftButton) {
        if (MayPressTitle(h.col)) {
          trackingTitle_ = true;
          pressedCol_ = h.col;
          pressedDown_ = true;
          viewport()->update();
        } else {
          SoundBeep();
        }
      }
      return;
    }
    if (event->button() == Qt::LeftButton && (options_ & dgColumnResize)) movingCol_ = h.col;
    return;
  }
  if (h.area == Area::Cell || h.area == Area::Indicator) {
    if (event->button() == Qt::LeftButton) {
      if (!CommitEditor()) return;
      HideEditor();
      if (h.area == Area::Cell && h.col >= 0) col_ = h.col;
      MoveTo(h.row);
    }
  }
  if (OnMouseDown) OnMouseDown(this, event);
  if (event->button() == Qt::LeftButton && (h.area == Area::Cell || h.area == Area::Indicator) &&
      multiSelect_ && link_->Active()) {
    selecting_ = false;
    if (event->modifiers() & Qt::ControlModifier) {
      selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
    } else {
      selected_.Clear();
      if (ClearSelection) selected_.SetCurrentRowSelected(true);
    }
  }
  viewport()->update();
}

void TKitDBGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (sizingCol_ >= 0) {
    columns_[sizingCol_]->SetWidth(std::max(4, sizingStartW_ + pos.x() - sizingStartX_));
    return;
  }
  if (trackingTitle_) {
    const Hit h = HitTest(pos);
    const bool down =
        viewport()->rect().contains(pos) && h.area == Area::Title && h.col == pressedCol_;
    if (down != pressedDown_) {
      pressedDown_ = down;
      viewport()->update();
    }
  }
}

void TKitDBGrid::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (sizingCol_ >= 0) {
    sizingCol_ = -1;
    return;
  }
  if (trackingTitle_) {
    trackingTitle_ = false;
    pressedDown_ = false;
    const int col = pressedCol_;
    pressedCol_ = -1;
    viewport()->update();
    const Hit h = HitTest(pos);
    if (viewport()->rect().contains(pos) && h.area == Area::Title && h.col == col &&
        col < ColumnCount())
      FireTitleClick(col, columns_[col]->Field());
    return;
  }
  if (movingCol_ >= 0) {
    const Hit h = HitTest(pos);
    const int from = movingCol_;
    movingCol_ = -1;
    buttonSwap_ = false;
    if (h.area == Area::Title && h.col >= 0 && h.col != from) {
      const bool wasCurrent = col_ == from;
      columns_[from]->SetIndex(h.col);
      if (wasCurrent) col_ = h.col;
    }
  }
}

void TKitDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

void TKitDBGrid::wheelEvent(QWheelEvent* event) {
  TDataSet* ds = DataSet();
  if (!ds || !link_->Active()) return;
  const int delta = event->angleDelta().y() < 0 ? 1 : -1;
  if (ds->MoveBy(delta) != 0) event->accept();
}

void TKitDBGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TKitDBGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (trackingTitle_) {
    trackingTitle_ = false;
    pressedCol_ = -1;
  }
  viewport()->update();
}

// ---- in-place editor ----
//
// States: closed (editor hidden); open and clean (shows the field's edit text, follows the
// record); open and modified (editorModified_: typed text not yet in the field, kept against
// record-change notices). WriteEditor moves modified to clean; Esc drops modified text.

bool TKitDBGrid::CanEditCell() const {
  TDataSet* ds = DataSet();
  if (!(options_ & dgEditing) || (options_ & dgRowSelect) || ReadOnly || !ds || !link_->Active() ||
      row_ < 0 || col_ < 0 || col_ >= ColumnCount())
    return false;
  TField* field = columns_[col_]->Field();
  return field && !columns_[col_]->ReadOnly && field->CanModify() && ds->CanModify();
}

bool TKitDBGrid::CanEditShow() {
  bool allow = CanEditCell() && !FieldGlyph(SelectedField());
  if (OnShowEditor) OnShowEditor(this, SelectedField(), allow);
  return allow;
}

bool TKitDBGrid::EditorMode() const {
  return editor_->isVisible();
}

void TKitDBGrid::SetEditorMode(bool value) {
  if (value)
    ShowEditor();
  else if (CommitEditor())
    HideEditor();
}

void TKitDBGrid::ShowEditor(const QString& typed) {
  if (!CanEditShow()) return;
  TField* field = SelectedField();
  editor_->setGeometry(CellRect(col_, row_));
  editor_->setAlignment(QtAlignmentOf(columns_[col_]->Alignment()) | Qt::AlignVCenter);
  editor_->setFont(columns_[col_]->Font.Font);
  loadingEditor_ = true;
  editor_->setText(field->Text());
  loadingEditor_ = false;
  editorModified_ = false;
  editor_->show();
  editor_->setFocus(Qt::OtherFocusReason);
  if (typed.isEmpty()) {
    editor_->selectAll();
  } else {
    editor_->setText(typed);
    EditorEdited();
  }
}

void TKitDBGrid::HideEditor() {
  if (!editor_->isVisible()) return;
  editorModified_ = false;
  const bool hadFocus = editor_->hasFocus();
  editor_->hide();
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  viewport()->update();
}

void TKitDBGrid::SyncEditor() {
  if (!editor_->isVisible()) return;
  if (!CanEditCell()) {
    HideEditor();
    return;
  }
  const QRect r = CellRect(col_, row_);
  if (r.isEmpty()) {
    editor_->move(-r.width() - 10, 0);  // scrolled out of view; comes back with the cell
  } else if (editor_->geometry() != r) {
    editor_->setGeometry(r);
  }
  if (editorModified_) return;
  TField* field = SelectedField();
  const QString text = field ? field->Text() : QString();
  if (editor_->text() != text) {
    loadingEditor_ = true;
    editor_->setText(text);
    loadingEditor_ = false;
  }
}

void TKitDBGrid::EditorEdited() {
  if (loadingEditor_) return;
  if (!editorModified_) {
    // Entering edit mode announces a record change: the typed text must survive it.
    editorModified_ = true;
    if (!link_->Editing() && !link_->Edit()) {
      editorModified_ = false;
      SyncEditor();
      return;
    }
  }
  EditorTextChanged();
}

void TKitDBGrid::EditorTextChanged() {
  if (OnEditChange) OnEditChange(this);
}

void TKitDBGrid::WriteEditor() {
  if (!editorModified_ || !editor_->isVisible()) return;
  TField* field = SelectedField();
  if (!field) return;
  field->SetText(editor_->text());
  editorModified_ = false;
}

bool TKitDBGrid::CommitEditor() {
  if (!editorModified_ || !editor_->isVisible()) return true;
  QString message;
  try {
    link_->UpdateRecord();
    return true;
  } catch (const EDatabaseError& e) {
    message = e.Message();
  } catch (const EKitConvertError& e) {
    message = e.Message;
  }
  editor_->setFocus(Qt::OtherFocusReason);
  editor_->selectAll();
  reporting_ = true;
  try {
    platform::ui::MessageDlg(message, platform::ui::mtError, platform::ui::mbOK);
  } catch (...) {
    reporting_ = false;
    throw;
  }
  reporting_ = false;
  return false;
}

void TKitDBGrid::GridExit() {
  if (reporting_) return;
  TDataSet* ds = DataSet();
  if (!ds || !link_->Active()) return;
  if ((options_ & dgCancelOnExit) && ds->State() == dsInsert && !ds->Modified() &&
      !editorModified_) {
    HideEditor();
    ds->Cancel();
    return;
  }
  if (CommitEditor()) HideEditor();
}

// Keys the editor hands to the grid: row moves, column moves, Enter and Esc.
bool TKitDBGrid::EditorKey(QKeyEvent* event) {
  const int key = event->key();
  if (IsCellMoveKey(key) || key == Qt::Key_Return || key == Qt::Key_Enter ||
      key == Qt::Key_Escape || key == Qt::Key_F2) {
    keyPressEvent(event);
    return true;
  }
  if (event->modifiers() & Qt::ControlModifier) {
    if (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Delete) {
      keyPressEvent(event);
      return true;
    }
  }
  // The grid's OnKeyPress sees every character typed into the editor and may change it.
  const QString text = event->text();
  if (OnKeyPress && text.size() == 1 && text[0].isPrint()) {
    QChar ch = text[0];
    OnKeyPress(this, ch);
    if (ch.isNull()) return true;
    if (ch != text[0]) {
      QKeyEvent replaced(QEvent::KeyPress, 0, event->modifiers(), QString(ch));
      editor_->removeEventFilter(this);
      QApplication::sendEvent(editor_, &replaced);
      editor_->installEventFilter(this);
      return true;
    }
  }
  return false;
}

bool TKitDBGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress)
    return EditorKey(static_cast<QKeyEvent*>(event));
  return QAbstractScrollArea::eventFilter(watched, event);
}
