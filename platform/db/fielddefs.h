// Field definitions: what a dataset's storage holds, before field objects exist.
#pragma once

#include "platform/db/dbtypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TFieldDefs;

class TFieldDef {
 public:
  TFieldDef(TFieldDefs* owner, const QString& name, TFieldType type, int size, bool required,
            int fieldNo);

  QString Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  // Characters for strings, bytes for ftBytes; 0 where the type fixes the width.
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  // Decimals for ftFloat/ftBCD definitions that carry them.
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  // 1-based position in the storage; fields bound to this definition report it as FieldNo.
  int FieldNo() const { return fieldNo_; }
  void SetFieldNo(int fieldNo) { fieldNo_ = fieldNo; }
  int Index() const;
  TFieldDefs* Collection() const { return owner_; }

 private:
  TFieldDefs* owner_;  // not owned; the collection owns this definition
  QString name_;
  TFieldType dataType_;
  int size_;
  int precision_ = 0;
  bool required_;
  int fieldNo_;
};

class TFieldDefs {
 public:
  explicit TFieldDefs(TDataSet* dataSet = nullptr) : dataSet_(dataSet) {}
  TFieldDefs(const TFieldDefs&) = delete;
  TFieldDefs& operator=(const TFieldDefs&) = delete;

  // Adds a definition; its FieldNo is its 1-based position. Raises SDuplicateFieldName.
  TFieldDef* Add(const QString& name, TFieldType type, int size = 0, bool required = false);
  TFieldDef* AddFieldDef();
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  TFieldDef* Items(int index) const;
  TFieldDef* operator[](int index) const { return Items(index); }
  // Case-insensitive; -1 / nullptr when absent. Find raises SFieldNotFound.
  int IndexOf(const QString& name) const;
  TFieldDef* Find(const QString& name) const;
  QStringList GetItemNames() const;
  bool Updated() const { return updated_; }
  void SetUpdated(bool updated) { updated_ = updated; }
  TDataSet* DataSet() const { return dataSet_; }

 private:
  TDataSet* dataSet_;  // not owned
  std::vector<std::unique_ptr<TFieldDef>> items_;
  bool updated_ = false;
};
