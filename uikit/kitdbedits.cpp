#include "uikit/kitdbedits.h"

#include <QKeyEvent>

#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/kitlocale.h"

namespace {

bool IsEditKey(QChar ch) {
  return ch == QChar(8) || ch == QChar(22) || ch == QChar(24) || ch.unicode() >= 32;
}

// Writes the control's value into its field; on a refusal the user is told and stays.
bool WriteOnExit(QLineEdit* edit, TFieldDataLink* link) {
  try {
    link->UpdateRecord();
    return true;
  } catch (const EDatabaseError& e) {
    edit->selectAll();
    platform::ui::MessageDlg(e.Message(), platform::ui::mtError, platform::ui::mbOK);
  } catch (const EKitConvertError& e) {
    edit->selectAll();
    platform::ui::MessageDlg(e.Message, platform::ui::mtError, platform::ui::mbOK);
  } catch (const EAbort&) {
    edit->selectAll();
  }
  return false;
}

bool IsIntegerField(const TField* f) {
  switch (f->DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      return true;
    default:
      return false;
  }
}

bool IsNumericField(const TField* f) {
  return IsNumericFieldType(f->DataType());
}

// Asks the link to edit; the record-change notice that entering edit mode sends must not
// overwrite what the user is typing.
bool StartEdit(TFieldDataLink* link, bool& startingEdit) {
  startingEdit = true;
  bool editing = false;
  try {
    editing = link->Edit();
  } catch (...) {
    startingEdit = false;
    throw;
  }
  startingEdit = false;
  return editing;
}

QTime TimeOf(TField* field) {
  return field->IsNull() ? QTime(0, 0) : field->AsDateTime().time();
}

}  // namespace

bool FieldAcceptsChar(const TField* field, QChar ch) {
  if (!field || ch.unicode() < 32) return true;
  if (!IsNumericField(field)) return true;
  if (ch.isDigit() || ch == QLatin1Char('+') || ch == QLatin1Char('-')) return true;
  if (IsIntegerField(field) || field->DataType() == ftLargeint) return false;
  return ch == KitFormatSettings().DecimalSeparator || ch == QLatin1Char('e') ||
         ch == QLatin1Char('E');
}

// ---- what the three share ----

template <class Base>
TKitDBFieldEdit<Base>::TKitDBFieldEdit(QWidget* parent)
    : Base(parent), link_(std::make_unique<TFieldDataLink>()) {
  this->AlwaysEnableButton = true;
  this->TCustomComboEdit::SetReadOnly(true);
  link_->OnDataChange = [this] { DataChange(); };
  link_->OnEditingChange = [this] { EditingChange(); };
  link_->OnUpdateData = [this] { UpdateData(); };
  link_->OnActiveChange = [this] { DataChange(); };
}

template <class Base>
TKitDBFieldEdit<Base>::~TKitDBFieldEdit() {
  link_->Detach();
}

template <class Base>
TDataSource* TKitDBFieldEdit<Base>::DataSource() const {
  return link_->DataSource();
}
template <class Base>
void TKitDBFieldEdit<Base>::SetDataSource(TDataSource* source) {
  link_->SetDataSource(source);
  DataChange();
}
template <class Base>
QString TKitDBFieldEdit<Base>::DataField() const {
  return link_->FieldName();
}
template <class Base>
void TKitDBFieldEdit<Base>::SetDataField(const QString& name) {
  link_->SetFieldName(name);
  DataChange();
}
template <class Base>
bool TKitDBFieldEdit<Base>::ReadOnly() const {
  return link_ ? link_->ReadOnly() : false;
}
template <class Base>
void TKitDBFieldEdit<Base>::SetReadOnly(bool value) {
  link_->SetReadOnly(value);
  this->ApplyReadOnly();
}
template <class Base>
TField* TKitDBFieldEdit<Base>::GetField() const {
  return link_ ? link_->Field() : nullptr;
}

template <class Base>
void TKitDBFieldEdit<Base>::EditingChange() {
  this->TCustomComboEdit::SetReadOnly(!link_->Editing());
}

template <class Base>
bool TKitDBFieldEdit<Base>::EditCanModify() {
  return StartEdit(link_.get(), startingEdit_);
}

template <class Base>
void TKitDBFieldEdit<Base>::Change() {
  if (!showingField_) link_->SetModified();
  Base::Change();
}

template <class Base>
bool TKitDBFieldEdit<Base>::KeyDown(QKeyEvent* event) {
  if (Base::KeyDown(event)) return true;
  if (!ReadOnly() && (event->key() == Qt::Key_Delete ||
                      (event->key() == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier)))
    if (!EditCanModify()) return true;
  return false;
}

template <class Base>
bool TKitDBFieldEdit<Base>::FieldKeyPress(QChar ch, bool refused, bool editKey) {
  if (refused) {
    SoundBeep();
    return true;
  }
  if (ch == QChar(27)) {
    link_->Reset();
    this->selectAll();
    return true;
  }
  return editKey && !EditCanModify();  // the dataset cannot be edited
}

template <class Base>
void TKitDBFieldEdit<Base>::DoPaste() {
  if (EditCanModify()) Base::DoPaste();
}
template <class Base>
void TKitDBFieldEdit<Base>::DoCut() {
  if (EditCanModify()) Base::DoCut();
}

template class TKitDBFieldEdit<TCustomComboEdit>;
template class TKitDBFieldEdit<TCustomDateEdit>;
template class TKitDBFieldEdit<TKitCustomCalcEdit>;

// ---- TKitDBComboEdit ----

TKitDBComboEdit::TKitDBComboEdit(QWidget* parent) : TKitDBFieldEdit(parent) {}

void TKitDBComboEdit::SetDataField(const QString& name) {
  // A length taken from the previous field must not limit the next one.
  if (MaxLength() > 0 && MaxLength() == maxLengthFromField_) SetMaxLength(0);
  maxLengthFromField_ = 0;
  link_->SetFieldName(name);
  DataChange();
}

void TKitDBComboEdit::DataChange() {
  if (startingEdit_) return;
  showingField_ = true;
  TField* f = link_->Field();
  if (f) {
    if (f->Alignment() != TCustomComboEdit::Alignment()) {
      ShowText(QString());
      SetAlignment(f->Alignment());
    }
    SetEditMask(f->EditMask());
    if ((f->DataType() == ftString || f->DataType() == ftWideString) && MaxLength() == 0) {
      SetMaxLength(f->Size());
      maxLengthFromField_ = f->Size();
    }
    SetText(hasFocus() && link_->CanModify() ? f->Text() : f->DisplayText());
  } else {
    SetAlignment(taLeftJustify);
    SetEditMask(QString());
    SetText(QString());
  }
  setModified(false);
  showingField_ = false;
}

void TKitDBComboEdit::UpdateData() {
  if (TField* f = link_->Field()) f->SetText(Text());
}

bool TKitDBComboEdit::KeyDown(QKeyEvent* event) {
  if (TCustomComboEdit::KeyDown(event)) return true;
  if (event->key() == Qt::Key_Delete ||
      (event->key() == Qt::Key_Insert && event->modifiers() & Qt::ShiftModifier))
    if (!EditCanModify()) return true;
  return false;
}

bool TKitDBComboEdit::KeyPress(QChar& ch) {
  if (TCustomComboEdit::KeyPress(ch)) return true;
  return FieldKeyPress(ch, ch.unicode() >= 32 && !FieldAcceptsChar(link_->Field(), ch),
                       IsEditKey(ch));
}

void TKitDBComboEdit::DoEnter() {
  link_->Reset();  // the editing form of the text
  TCustomComboEdit::DoEnter();
}

bool TKitDBComboEdit::DoExit() {
  if (!WriteOnExit(this, link_.get())) return false;
  if (!link_->Modified()) link_->Reset();
  return TCustomComboEdit::DoExit();
}

// ---- TDBDateEdit ----

TDBDateEdit::TDBDateEdit(QWidget* parent) : TKitDBFieldEdit(parent) {
  OnAcceptDate = [this](TCustomDateEdit*, QDate&, bool& action) {
    TDataSet* ds = link_->DataSet();
    action = action && ds && ds->CanModify() && EditCanModify();
  };
  RebuildDateMask();
}

void TDBDateEdit::RebuildDateMask() {
  SetDateEditFormat(DefaultDateFormat(DateUsesFourDigits()));
  ApplyCalendarLook();
  if (link_) DataChange();
}

void TDBDateEdit::DataChange() {
  if (startingEdit_) return;
  showingField_ = true;
  SetEditMask(DefaultDateMask(BlanksChar(), DateUsesFourDigits()));
  TField* f = link_->Field();
  if (f)
    SetDate(f->IsNull() ? NoDate : f->AsDateTime().date());
  else
    SetDate(DefaultToday ? KitToday() : NoDate);
  setModified(false);
  showingField_ = false;
}

void TDBDateEdit::EditingChange() {
  TCustomComboEdit::SetReadOnly(!link_->Editing());
  TField* f = link_->Field();
  if (link_->Editing() && DefaultToday && f && f->IsNull())
    f->SetAsDateTime(QDateTime::currentDateTime());
}

void TDBDateEdit::WriteDate(const QDate& date) {
  TField* f = link_->Field();
  if (!f) return;
  if (date.isNull())
    f->Clear();
  else
    f->SetAsDateTime(QDateTime(date, TimeOf(f)));  // the time of day the field held stays
}

void TDBDateEdit::UpdateData() {
  WriteDate(GetDate());
}

void TDBDateEdit::TakePopupValue(const QVariant& value) {
  const QDate d = value.metaType().id() == QMetaType::QDate ? value.toDate() : QDate();
  WriteDate(d);
  Change();
}

void TDBDateEdit::SetDateAndSelect(const QDate& date) {
  if (!EditCanModify()) return;
  TCustomDateEdit::SetDateAndSelect(date);
  link_->SetModified();
}

bool TDBDateEdit::KeyPress(QChar& ch) {
  if (TCustomDateEdit::KeyPress(ch)) return true;
  return FieldKeyPress(
      ch, ch.unicode() >= 32 && !ch.isDigit() && ch != KitFormatSettings().DateSeparator,
      ch == QChar(8) || ch == QChar(22) || ch == QChar(24) || ch.isDigit());
}

bool TDBDateEdit::DoExit() {
  if (!CheckDateOnExit()) return false;
  if (!WriteOnExit(this, link_.get())) return false;
  return TCustomComboEdit::DoExit();
}

// ---- TKitDBCalcEdit ----

TKitDBCalcEdit::TKitDBCalcEdit(QWidget* parent) : TKitDBFieldEdit(parent) {}

void TKitDBCalcEdit::SetDataSource(TDataSource* source) {
  if (source == link_->DataSource()) return;
  link_->SetDataSource(source);
  TakeFieldFormat();
  DataChange();
}
void TKitDBCalcEdit::SetDataField(const QString& name) {
  link_->SetFieldName(name);
  TakeFieldFormat();
  DataChange();
}
void TKitDBCalcEdit::SetDefaultParams(bool value) {
  defaultParams_ = value;
  if (value) TakeFieldFormat();
}

void TKitDBCalcEdit::TakeFieldFormat() {
  // Only on request: the forms set their own format and decimals.
  TField* f = GetField();
  if (!defaultParams_ || !f) return;
  if (IsNumericField(f)) {
    if (!f->DisplayFormat().isEmpty()) SetDisplayFormat(f->DisplayFormat());
    SetAlignment(f->Alignment());
  }
  if (IsIntegerField(f) || f->DataType() == ftLargeint) {
    if (auto* i = dynamic_cast<TIntegerField*>(f)) {
      SetMaxValue(double(i->MaxValue()));
      SetMinValue(double(i->MinValue()));
    }
    SetDecimalPlaces(0);
    if (DisplayFormat().isEmpty()) SetDisplayFormat(QStringLiteral(",#"));
  } else if (auto* fl = dynamic_cast<TFloatField*>(f)) {
    SetDecimalPlaces(fl->Precision());
  } else if (f->DataType() == ftBoolean) {
    SetMinValue(0);
    SetMaxValue(1);
    SetDecimalPlaces(0);
    if (DisplayFormat().isEmpty()) SetDisplayFormat(QStringLiteral(",#"));
  }
  SyncCalculator();
}

void TKitDBCalcEdit::SyncCalculator() {
  int precision = 15;
  if (auto* fl = dynamic_cast<TFloatField*>(GetField())) precision = fl->Precision();
  ApplyCalcSettings(precision, BeepOnError());
}

void TKitDBCalcEdit::DataChange() {
  if (startingEdit_) return;
  if (defaultParams_) TakeFieldFormat();
  showingField_ = true;
  TField* f = GetField();
  if (!f || f->IsNull()) {
    SetValue(0);
    ShowText(QString());
  } else if (f->DataType() == ftBoolean) {
    SetValue(f->AsBoolean() ? 1 : 0);
  } else if (IsIntegerField(f)) {
    SetValue(f->AsInteger());
  } else if (f->DataType() == ftLargeint) {
    SetValue(double(f->AsLargeInt()));
  } else {
    SetValue(f->AsFloat());
  }
  setModified(false);
  showingField_ = false;
}

void TKitDBCalcEdit::ShowValueInText() {
  TField* f = GetField();
  if (MostraNull && f && f->IsNull()) {
    ShowText(QString());
    return;
  }
  TCustomNumEdit::ShowValueInText();
}

QString TKitDBCalcEdit::DisplayTextOf() {
  TField* f = GetField();
  if (!f) return QString();
  if (MostraNull && f->IsNull()) return QString();
  return TCustomNumEdit::DisplayTextOf();
}

void TKitDBCalcEdit::UpdateData() {
  TField* f = GetField();
  if (!f) return;
  const bool empty = TCustomComboEdit::Text().trimmed().isEmpty();
  TakeTextValue();
  const double v = TCustomNumEdit::Value();
  if (v == 0 && ZeroEmpty()) {
    f->Clear();
  } else if (empty && MostraNull) {
    f->Clear();
  } else if (IsIntegerField(f)) {
    f->SetAsInteger(static_cast<int>(v));
  } else if (f->DataType() == ftBoolean) {
    f->SetAsBoolean(static_cast<int>(v) != 0);
  } else {
    f->SetAsFloat(v);
  }
}

void TKitDBCalcEdit::Reset() {
  link_->Reset();
  selectAll();
}

void TKitDBCalcEdit::TakePopupValue(const QVariant& value) {
  TField* f = GetField();
  if (f) {
    if (!value.isValid() || value.toString().isEmpty())
      f->Clear();
    else
      f->SetAsFloat(value.toDouble());
  }
  Change();
}

bool TKitDBCalcEdit::AcceptsChar(QChar key) {
  return FieldAcceptsChar(GetField(), key) && TCustomNumEdit::AcceptsChar(key);
}

void TKitDBCalcEdit::Change() {
  if (!showingField_ && !formatting_) link_->SetModified();
  TCustomNumEdit::Change();
}

bool TKitDBCalcEdit::KeyPress(QChar& ch) {
  const bool popup = PopupShown();
  if (ch == QChar(27) && !popup) {
    Reset();
    return true;
  }
  if (TCustomNumEdit::KeyPress(ch)) return true;
  if (!popup && IsEditKey(ch) && !EditCanModify()) return true;
  return false;
}

bool TKitDBCalcEdit::DoExit() {
  try {
    CheckRangeOnExit();
  } catch (const EKitRangeError& e) {
    selectAll();
    platform::ui::MessageDlg(e.Message, platform::ui::mtError, platform::ui::mbOK);
    return false;
  } catch (const EKitConvertError& e) {
    selectAll();
    platform::ui::MessageDlg(e.Message, platform::ui::mtError, platform::ui::mbOK);
    return false;
  }
  if (!WriteOnExit(this, link_.get())) return false;
  return TCustomNumEdit::DoExit();
}
