#include "uikit/kitdbcombo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/kitutils.h"

TCustomDBComboBox::TCustomDBComboBox(QWidget* parent)
    : QComboBox(parent), link_(std::make_unique<TFieldDataLink>()) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(8);
  link_->OnDataChange = [this] { DataChange(); };
  link_->OnActiveChange = [this] { DataChange(); };
  link_->OnEditingChange = [this] { ApplyEditReadOnly(); };
  link_->OnUpdateData = [this] {
    if (TField* f = link_->Field()) f->SetText(ReadComboValue());
  };
  connect(this, &QComboBox::activated, this, [this](int) { UserChanged(); });
  connect(this, &QComboBox::editTextChanged, this, [this](const QString&) {
    if (!showing_ && (style_ == csDropDown || style_ == csSimple)) UserChanged();
  });
}

TCustomDBComboBox::~TCustomDBComboBox() {
  link_->Detach();
}

TDataSource* TCustomDBComboBox::DataSource() const {
  return link_->DataSource();
}
void TCustomDBComboBox::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  DataChange();
}
QString TCustomDBComboBox::DataField() const {
  return link_->FieldName();
}
void TCustomDBComboBox::SetDataField(const QString& name) {
  link_->SetFieldName(name);
  DataChange();
}
bool TCustomDBComboBox::ReadOnly() const {
  return link_->ReadOnly();
}
void TCustomDBComboBox::SetReadOnly(bool value) {
  link_->SetReadOnly(value);
}
TField* TCustomDBComboBox::GetField() const {
  return link_->Field();
}

void TCustomDBComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  showing_ = true;
  setEditable(style != csDropDownList);
  showing_ = false;
  ApplyEditReadOnly();
  DataChange();
}

QStringList TCustomDBComboBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void TCustomDBComboBox::SetItems(const QStringList& items) {
  showing_ = true;
  clear();
  addItems(items);
  showing_ = false;
  DataChange();
}

QString TCustomDBComboBox::ReadComboValue() const {
  if (style_ == csDropDown || style_ == csSimple) return currentText();
  return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TCustomDBComboBox::ShowComboValue(const QString& value) {
  if (value == ReadComboValue()) return;
  showing_ = true;
  const int i = value.isEmpty() ? -1 : findText(value);
  setCurrentIndex(i);
  if (style_ == csDropDown || style_ == csSimple) setEditText(value);
  showing_ = false;
}

void TCustomDBComboBox::DataChange() {
  if (view() && view()->isVisible()) return;  // not while the list is dropped down
  TField* f = link_->Field();
  ShowComboValue(f ? f->Text() : QString());
}

void TCustomDBComboBox::ApplyEditReadOnly() {
  if (QLineEdit* e = lineEdit()) e->setReadOnly(!link_->Editing() && link_->Field());
}

void TCustomDBComboBox::UserChanged() {
  if (showing_) return;
  // Entering edit mode shows the field again; the user's choice is put back after it.
  const int index = currentIndex();
  const QString text = currentText();
  if (!link_->Edit()) {
    DataChange();  // the dataset cannot be edited: the old value comes back
    return;
  }
  showing_ = true;
  setCurrentIndex(index);
  if (isEditable()) setEditText(text);
  showing_ = false;
  link_->SetModified();
  if (OnChange) OnChange();
}

void TCustomDBComboBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    link_->Reset();
    if (lineEdit()) lineEdit()->selectAll();
    event->accept();
    return;
  }
  const bool editKey =
      key == Qt::Key_Backspace || (!event->text().isEmpty() && event->text()[0].unicode() >= 32);
  if ((editKey || key == Qt::Key_Up || key == Qt::Key_Down) && link_->Field() && !link_->Edit()) {
    if (editKey) SoundBeep();
    event->accept();  // the selection cannot move
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TCustomDBComboBox::showPopup() {
  if (link_->Field() && !link_->Edit()) return;
  if (OnDropDown) OnDropDown();
  QComboBox::showPopup();
}

void TCustomDBComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (!link_->Editing()) DataChange();
}

void TCustomDBComboBox::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
    try {
      link_->UpdateRecord();
    } catch (const EDatabaseError& e) {
      if (lineEdit()) lineEdit()->selectAll();
      platform::ui::MessageDlg(e.Message(), platform::ui::mtError, platform::ui::mbOK);
      QComboBox::focusOutEvent(event);
      setFocus();
      return;
    }
  }
  QComboBox::focusOutEvent(event);
}

// ---- TKitDBComboBox ----

TKitDBComboBox::TKitDBComboBox(QWidget* parent) : TCustomDBComboBox(parent) {}

void TKitDBComboBox::SetValues(const QStringList& values) {
  values_ = values;
  if (enableValues_) DataChange();
}

void TKitDBComboBox::SetEnableValues(bool value) {
  enableValues_ = value;
  if (value && (Style() == csDropDown || Style() == csSimple))
    TCustomDBComboBox::SetStyle(csDropDownList);
  DataChange();
}

void TKitDBComboBox::SetStyle(TComboBoxStyle style) {
  if (enableValues_ && (style == csDropDown || style == csSimple)) style = csDropDownList;
  TCustomDBComboBox::SetStyle(style);
}

QString TKitDBComboBox::ReadComboValue() const {
  if (!enableValues_) return TCustomDBComboBox::ReadComboValue();
  const int i = currentIndex();
  return i >= 0 && i < values_.size() ? values_[i] : QString();
}

void TKitDBComboBox::ShowComboValue(const QString& value) {
  if (!enableValues_) {
    TCustomDBComboBox::ShowComboValue(value);
    return;
  }
  if (value == ReadComboValue() && currentIndex() >= 0) return;
  int i = values_.indexOf(value);
  if (i >= count()) i = -1;
  showing_ = true;
  setCurrentIndex(value.isEmpty() ? -1 : i);
  showing_ = false;
}
