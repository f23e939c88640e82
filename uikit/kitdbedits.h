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

class TKitDBComboEdit : public TCustomComboEdit {
 public:
  explicit TKitDBComboEdit(QWidget* parent = nullptr);
  ~TKitDBComboEdit() override;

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
  bool KeyDown(QKeyEvent* event) override;
  bool KeyPress(QChar& ch) override;
  void DoEnter() override;
  bool DoExit() override;
  void DoPaste() override;
  void DoCut() override;

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  std::unique_ptr<TFieldDataLink> link_;
  bool showingField_ = false, startingEdit_ = false;
  int maxLengthFromField_ = 0;
};

class TDBDateEdit : public TCustomDateEdit {
 public:
  explicit TDBDateEdit(QWidget* parent = nullptr);
  ~TDBDateEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  QString DataField() const;
  void SetDataField(const QString& name);
  bool ReadOnly() const override;
  void SetReadOnly(bool value);
  TField* GetField() const;
  void SetDateAndSelect(const QDate& date) override;
  void RebuildDateMask() override;

 protected:
  bool EditCanModify() override;
  void TakePopupValue(const QVariant& value) override;
  void Change() override;
  bool KeyDown(QKeyEvent* event) override;
  bool KeyPress(QChar& ch) override;
  bool DoExit() override;
  void DoPaste() override;
  void DoCut() override;

 private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void WriteDate(const QDate& date);
  std::unique_ptr<TFieldDataLink> link_;
  bool showingField_ = false, startingEdit_ = false;
};

class TKitDBCalcEdit : public TKitCustomCalcEdit {
 public:
  explicit TKitDBCalcEdit(QWidget* parent = nullptr);
  ~TKitDBCalcEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  QString DataField() const;
  void SetDataField(const QString& name);
  bool ReadOnly() const override;
  void SetReadOnly(bool value);
  TField* GetField() const;
  bool DefaultParams() const { return defaultParams_; }
  void SetDefaultParams(bool value);
  bool MostraNull = false;
  QString DisplayTextOf() override;
  void Reset() override;

 protected:
  bool EditCanModify() override;
  void TakePopupValue(const QVariant& value) override;
  void ShowValueInText() override;
  bool AcceptsChar(QChar key) override;
  void SyncCalculator() override;
  void Change() override;
  bool KeyDown(QKeyEvent* event) override;
  bool KeyPress(QChar& ch) override;
  bool DoExit() override;
  void DoPaste() override;
  void DoCut() override;

 private:
  void DataChange();
  void UpdateData();
  void TakeFieldFormat();
  std::unique_ptr<TFieldDataLink> link_;
  bool showingField_ = false, defaultParams_ = false, startingEdit_ = false;
};

// Whether a typed character suits the field (numbers take digits, signs, separator, exponent).
bool FieldAcceptsChar(const TField* field, QChar ch);
