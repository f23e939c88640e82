// Field objects: typed access to one column of a dataset's active record.
//
// A field reads and writes through its dataset: data fields through the derived dataset's
// GetFieldData/SetFieldData, calculated and lookup fields through the values the base keeps
// beside each record buffer. Values travel as QVariant: null is an invalid QVariant; the
// native type per field class is QString (strings, memos), int (small/integer/word/autoinc),
// qlonglong (largeint), double (float, currency, BCD), QDate, QTime, QDateTime, bool and
// QByteArray (bytes and blobs).
#pragma once

#include "platform/db/dbtypes.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <memory>

class TFieldDef;

class TField {
 public:
  using TFieldNotifyEvent = std::function<void(TField&)>;
  using TFieldGetTextEvent = std::function<void(TField& sender, QString& text, bool displayText)>;
  using TFieldSetTextEvent = std::function<void(TField& sender, const QString& text)>;

  explicit TField(TFieldType dataType = ftUnknown);
  virtual ~TField();
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  // --- identity -------------------------------------------------------------------------
  TDataSet* DataSet() const { return dataSet_; }
  // Moves the field into a dataset's field list (the dataset takes ownership), or out of it
  // when null (ownership returns to the caller). The dataset must be closed.
  void SetDataSet(TDataSet* dataSet);
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  QString FullName() const { return fieldName_; }
  TFieldType DataType() const { return dataType_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind);
  bool Calculated() const { return fieldKind_ == fkCalculated; }
  bool Lookup() const { return fieldKind_ == fkLookup; }
  // 1-based storage position of a bound data field; 0 when unbound, -1 for calc/lookup.
  int FieldNo() const { return fieldNo_; }
  // Position in the dataset's field list; assigning moves the field.
  int Index() const;
  void SetIndex(int index);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  // Tag for the derived dataset (e.g. its own field descriptor); never touched by the base.
  void* DriverData() const { return driverData_; }
  void SetDriverData(void* data) { driverData_ = data; }

  // --- properties -----------------------------------------------------------------------
  QString DisplayLabel() const { return displayLabel_.isEmpty() ? fieldName_ : displayLabel_; }
  void SetDisplayLabel(const QString& label);
  QString DisplayName() const { return DisplayLabel(); }
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format);
  QString EditFormat() const { return editFormat_; }
  void SetEditFormat(const QString& format) { editFormat_ = format; }
  QString EditMask() const { return editMask_; }
  void SetEditMask(const QString& mask) { editMask_ = mask; }
  int Size() const { return size_; }
  void SetSize(int size);
  bool Required() const { return required_; }
  void SetRequired(bool required) { required_ = required; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  int DisplayWidth() const;
  void SetDisplayWidth(int width);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  // Data fields of an open dataset that allows changes, and not ReadOnly.
  bool CanModify() const;
  virtual bool IsBlob() const { return false; }

  // --- lookup definition (FieldKind fkLookup) -------------------------------------------
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* dataSet) { lookupDataSet_ = dataSet; }  // borrowed
  QString KeyFields() const { return keyFields_; }  // fields of this dataset, ";"-separated
  void SetKeyFields(const QString& fields) { keyFields_ = fields; }
  QString LookupKeyFields() const { return lookupKeyFields_; }  // fields of LookupDataSet
  void SetLookupKeyFields(const QString& fields) { lookupKeyFields_ = fields; }
  QString LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(const QString& field) { lookupResultField_ = field; }

  // --- values ---------------------------------------------------------------------------
  QVariant Value() const;
  void SetValue(const QVariant& value);
  QVariant AsVariant() const { return Value(); }
  void SetAsVariant(const QVariant& value) { SetValue(value); }
  virtual QString AsString() const;
  virtual void SetAsString(const QString& value);
  virtual int AsInteger() const;
  virtual void SetAsInteger(int value);
  virtual qint64 AsLargeInt() const;
  virtual void SetAsLargeInt(qint64 value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  double AsCurrency() const { return AsFloat(); }
  void SetAsCurrency(double value) { SetAsFloat(value); }
  virtual QDateTime AsDateTime() const;
  virtual void SetAsDateTime(const QDateTime& value);
  QDate AsDate() const;
  void SetAsDate(const QDate& value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);
  virtual QByteArray AsBytes() const;
  virtual void SetAsBytes(const QByteArray& value);
  bool IsNull() const;
  void Clear() { SetValue(QVariant()); }
  // The value when the record was read (Edit keeps it until Post/Cancel) and the value now.
  QVariant OldValue() const;
  QVariant NewValue() const { return Value(); }

  // Text for editing (EditFormat) and for display (DisplayFormat); OnGetText overrides both.
  QString Text() const;
  void SetText(const QString& text);
  QString DisplayText() const;

  // Asks the data-aware control showing this field to take focus (deFocusControl).
  void FocusControl();
  // Runs OnValidate (value already pending) and, after a write, OnChange. Used by the base.
  void Validate();
  void Change();

  // --- events ---------------------------------------------------------------------------
  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;
  TFieldGetTextEvent OnGetText;
  TFieldSetTextEvent OnSetText;

  // Converts a value to this field's native QVariant type; null stays null. Raises
  // EDatabaseError (invalid value texts) when the value does not convert.
  virtual QVariant ToNative(const QVariant& value) const;

 protected:
  // Default text of the value (no OnGetText): display or edit form.
  virtual QString GetText(bool displayText) const;
  // Plain text of a non-null native value, as AsString gives it.
  virtual QString ValueToString(const QVariant& native) const;
  [[noreturn]] void AccessError(const char* typeName) const;
  void PropertyChanged(bool layout);
  // The value as a double straight from the dataset where it has the path (false: it has
  // none, take Value and SetValue); present is false for a null value.
  bool ReadDouble(double& value, bool& present) const;
  bool WriteDouble(double value);
  bool ReadText(QString& value, bool& present) const;
  bool WriteText(QStringView value);
  // SetValue's way without the native QVariant, for a value of the field's own kind where
  // the dataset writes it straight (false: take ToNative and WriteField). What reaches the
  // record is what ToNative and WriteField would put there.
  virtual bool WriteValueDirect(const QVariant& value);

 private:
  friend class TDataSet;
  friend class TFields;

  TDataSet* dataSet_ = nullptr;  // owner when set
  TFieldType dataType_;
  TFieldKind fieldKind_ = fkData;
  QString fieldName_;
  QString displayLabel_;
  QString displayFormat_;
  QString editFormat_;
  QString editMask_;
  int size_ = 0;
  int fieldNo_ = 0;
  int tag_ = 0;
  int displayWidth_ = 0;  // 0: derived from the type and Size
  int calcIndex_ = -1;    // slot in the base's calculated-value store
  bool required_ = false;
  bool readOnly_ = false;
  bool visible_ = true;
  bool validating_ = false;    // OnValidate runs: Value() answers pendingValue_
  bool defaultField_ = false;  // made by Open from FieldDefs; Close destroys it
  TAlignment alignment_ = taLeftJustify;
  QVariant pendingValue_;
  void* driverData_ = nullptr;
  TDataSet* lookupDataSet_ = nullptr;
  QString keyFields_;
  QString lookupKeyFields_;
  QString lookupResultField_;
};

class TStringField : public TField {
 public:
  explicit TStringField(TFieldType dataType = ftString);
  QVariant ToNative(const QVariant& value) const override;
  // A text passes through ToNative only cut to Size: read and written without a QVariant
  // where the dataset can.
  QString AsString() const override;
  void SetAsString(const QString& value) override;

 protected:
  bool WriteValueDirect(const QVariant& value) override;
};

class TWideStringField : public TStringField {
 public:
  TWideStringField() : TStringField(ftWideString) {}
};

// Base of the number fields: DisplayFormat/EditFormat are FormatFloat patterns.
class TNumericField : public TField {
 public:
  explicit TNumericField(TFieldType dataType);

 protected:
  QString GetText(bool displayText) const override;
};

class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(TFieldType dataType = ftInteger);
  QVariant ToNative(const QVariant& value) const override;
  // Refused writes outside [MinValue, MaxValue] when both are not 0 (SFieldRangeError).
  qint64 MinValue() const { return minValue_; }
  void SetMinValue(qint64 v) { minValue_ = v; }
  qint64 MaxValue() const { return maxValue_; }
  void SetMaxValue(qint64 v) { maxValue_ = v; }

 private:
  qint64 minValue_ = 0;
  qint64 maxValue_ = 0;
};

class TSmallintField : public TIntegerField {
 public:
  TSmallintField() : TIntegerField(ftSmallint) {}
};

class TWordField : public TIntegerField {
 public:
  TWordField() : TIntegerField(ftWord) {}
};

class TAutoIncField : public TIntegerField {
 public:
  TAutoIncField() : TIntegerField(ftAutoInc) {}
};

class TLargeintField : public TNumericField {
 public:
  TLargeintField();
  QVariant ToNative(const QVariant& value) const override;
};

class TFloatField : public TNumericField {
 public:
  explicit TFloatField(TFieldType dataType = ftFloat);
  QVariant ToNative(const QVariant& value) const override;
  // A double passes unchanged through ToNative: read and written without a QVariant where the
  // dataset can (money fields, read and written at every post).
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  // Display as money (two decimals, thousands separated) when no DisplayFormat is set.
  bool Currency() const { return currency_; }
  void SetCurrency(bool currency);
  // Significant digits of the plain text (AsString); 15 by default.
  int Precision() const { return precision_; }
  void SetPrecision(int precision) { precision_ = precision; }

 protected:
  QString GetText(bool displayText) const override;
  QString ValueToString(const QVariant& native) const override;
  bool WriteValueDirect(const QVariant& value) override;

 private:
  bool currency_ = false;
  int precision_ = 15;
};

class TCurrencyField : public TFloatField {
 public:
  TCurrencyField();
};

class TBCDField : public TFloatField {
 public:
  TBCDField() : TFloatField(ftBCD) {}
};

class TBooleanField : public TField {
 public:
  TBooleanField();
  QVariant ToNative(const QVariant& value) const override;
  // "TrueText;FalseText" used by AsString/Text and accepted by SetAsString.
  QString DisplayValues() const { return displayValues_; }
  void SetDisplayValues(const QString& values) { displayValues_ = values; }

 protected:
  QString ValueToString(const QVariant& native) const override;

 private:
  QString displayValues_;
};

// Date, time and date-time fields; DisplayFormat uses the classic d/m/y/h/n/s patterns.
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(TFieldType dataType = ftDateTime);
  QVariant ToNative(const QVariant& value) const override;

 protected:
  QString GetText(bool displayText) const override;
  QString ValueToString(const QVariant& native) const override;
};

class TDateField : public TDateTimeField {
 public:
  TDateField() : TDateTimeField(ftDate) {}
};

class TTimeField : public TDateTimeField {
 public:
  TTimeField() : TDateTimeField(ftTime) {}
};

class TBytesField : public TField {
 public:
  explicit TBytesField(TFieldType dataType = ftBytes);
  QVariant ToNative(const QVariant& value) const override;

 protected:
  QString ValueToString(const QVariant& native) const override;
};

class TVarBytesField : public TBytesField {
 public:
  TVarBytesField() : TBytesField(ftVarBytes) {}
};

// Blob fields hold their whole content as the value (QByteArray; QString for memos).
class TBlobField : public TField {
 public:
  explicit TBlobField(TFieldType dataType = ftBlob);
  bool IsBlob() const override { return true; }
  QVariant ToNative(const QVariant& value) const override;
  // Loads/saves the content from/to a file.
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

 protected:
  QString GetText(bool displayText) const override;
  QString ValueToString(const QVariant& native) const override;
};

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(TFieldType dataType = ftMemo);
  QVariant ToNative(const QVariant& value) const override;

 protected:
  QString GetText(bool displayText) const override;
  QString ValueToString(const QVariant& native) const override;
};

class TGraphicField : public TBlobField {
 public:
  TGraphicField() : TBlobField(ftGraphic) {}
};

// Creates the field class that serves a type (TField itself for types without a class).
std::unique_ptr<TField> CreateFieldOfType(TFieldType type);
