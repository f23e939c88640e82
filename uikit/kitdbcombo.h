// Data-aware combo boxes: TCustomDBComboBox shows and writes one field; TKitDBComboBox shows
// Items and stores the entry of Values at the same position (EnableValues).
#pragma once

#include <QComboBox>
#include <QStringList>
#include <functional>
#include <memory>

#include "uikit/kittypes.h"

class TDataSource;
class TField;
class TFieldDataLink;

class TCustomDBComboBox : public QComboBox {
 public:
  explicit TCustomDBComboBox(QWidget* parent = nullptr);
  ~TCustomDBComboBox() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);  // borrowed
  QString DataField() const;
  void SetDataField(const QString& name);
  bool ReadOnly() const;
  void SetReadOnly(bool value);
  TField* GetField() const;

  TComboBoxStyle Style() const { return style_; }
  virtual void SetStyle(TComboBoxStyle style);
  QStringList Items() const;
  void SetItems(const QStringList& items);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index) { setCurrentIndex(index); }
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int n) { setMaxVisibleItems(n); }
  std::function<void()> OnChange;
  std::function<void()> OnDropDown;

  // The value the box holds now, and showing a field value.
  virtual QString ReadComboValue() const;
  virtual void ShowComboValue(const QString& value);

 protected:
  void DataChange();
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showPopup() override;
  void hidePopup() override;
  TFieldDataLink* link() const { return link_.get(); }
  bool showing_ = false;

 private:
  void UserChanged();
  void ApplyEditReadOnly();
  std::unique_ptr<TFieldDataLink> link_;
  TComboBoxStyle style_ = csDropDown;
};

class TKitDBComboBox : public TCustomDBComboBox {
 public:
  explicit TKitDBComboBox(QWidget* parent = nullptr);

  QStringList Values() const { return values_; }
  void SetValues(const QStringList& values);
  bool EnableValues() const { return enableValues_; }
  void SetEnableValues(bool value);
  void SetStyle(TComboBoxStyle style) override;

  QString ReadComboValue() const override;
  void ShowComboValue(const QString& value) override;

 private:
  QStringList values_;
  bool enableValues_ = false;
};
