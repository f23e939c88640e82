// The kit's edits bound to one field of a dataset through a field data link: the code field
// with a look-up button, the date edit and the calculator edit. They show the field, put the
// dataset into edit mode when the user starts typing, and write their value into the field when
// the user leaves them (or the dataset posts); posting is the form's business.
#pragma once

#include <memory>

#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"

class TDataSource;
class TField;
class TFieldDataLink;

// What the three share: the field data link, the properties that reach the field through it,
// and asking the dataset to edit before anything changes the text. Defined for the three bases
// in kitdbedits.cpp.
template <class Base>
class TKitDBFieldEdit : public Base {
 public:
  explicit TKitDBFieldEdit(QWidget* parent);
  ~TKitDBFieldEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);  // borrowed
  QString DataField() const;
  void SetDataField(const QString& name);
  bool ReadOnly() const override;
  void SetReadOnly(bool value);
  TField* GetField() const;
  TFieldDataLink* DataLink() const { return link_.get(); }

 protected:
  bool EditCanModify() override;
  void Change() override;
  // Delete and Shift+Insert change the text: unless read-only, the dataset is asked to edit.
  bool KeyDown(QKeyEvent* event) override;
  void DoPaste() override;
  void DoCut() override;
  // A character the base edit left: refused beeps, Esc gives back the field's text, and an
  // editing key asks the dataset to edit; true when the character is used up.
  bool FieldKeyPress(QChar ch, bool refused, bool editKey);
  // The field into the control, and the control's value into the field.
  virtual void DataChange() = 0;
  virtual void UpdateData() = 0;
  virtual void EditingChange();

  std::unique_ptr<TFieldDataLink> link_;
  bool showingField_ = false, startingEdit_ = false;
};

extern template class TKitDBFieldEdit<TCustomComboEdit>;
extern template class TKitDBFieldEdit<TCustomDateEdit>;
extern template class TKitDBFieldEdit<TKitCustomCalcEdit>;

class TKitDBComboEdit : public TKitDBFieldEdit<TCustomComboEdit> {
 public:
  explicit TKitDBComboEdit(QWidget* parent = nullptr);
  void SetDataField(const QString& name);

 protected:
  // Delete and Shift+Insert ask the dataset to edit, read-only or not.
  bool KeyDown(QKeyEvent* event) override;
  bool KeyPress(QChar& ch) override;
  void DoEnter() override;
  bool DoExit() override;

 private:
  void DataChange() override;
  void UpdateData() override;
  int maxLengthFromField_ = 0;
};

class TDBDateEdit : public TKitDBFieldEdit<TCustomDateEdit> {
 public:
  explicit TDBDateEdit(QWidget* parent = nullptr);
  void SetDateAndSelect(const QDate& date) override;
  void RebuildDateMask() override;

 protected:
  void TakePopupValue(const QVariant& value) override;
  bool KeyPress(QChar& ch) override;
  bool DoExit() override;

 private:
  void DataChange() override;
  void EditingChange() override;
  void UpdateData() override;
  void WriteDate(const QDate& date);
};

class TKitDBCalcEdit : public TKitDBFieldEdit<TKitCustomCalcEdit> {
 public:
  explicit TKitDBCalcEdit(QWidget* parent = nullptr);

  void SetDataSource(TDataSource* source);
  void SetDataField(const QString& name);
  bool DefaultParams() const { return defaultParams_; }
  void SetDefaultParams(bool value);
  bool MostraNull = false;
  QString DisplayTextOf() override;
  void Reset() override;

 protected:
  void TakePopupValue(const QVariant& value) override;
  void ShowValueInText() override;
  bool AcceptsChar(QChar key) override;
  void SyncCalculator() override;
  void Change() override;
  bool KeyPress(QChar& ch) override;
  bool DoExit() override;

 private:
  void DataChange() override;
  void UpdateData() override;
  void TakeFieldFormat();
  bool defaultParams_ = false;
};

// Whether a typed character suits the field (numbers take digits, signs, separator, exponent).
bool FieldAcceptsChar(const TField* field, QChar ch);
