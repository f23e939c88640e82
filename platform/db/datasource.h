// Data sources and data links: how data-aware controls hear of every dataset change.
//
// TDataSet --(DataEvent)--> each TDataSource --(per event)--> each TDataLink virtual.
// A data source may be disabled (Enabled false): its links then see the dataset as inactive.
#pragma once

#include "platform/db/dbtypes.h"

#include <QString>
#include <functional>
#include <vector>

class TDataLink;

class TDataSource {
 public:
  explicit TDataSource(TDataSet* dataSet = nullptr);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  QString Name() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  TDataSet* DataSet() const { return dataSet_; }  // borrowed
  void SetDataSet(TDataSet* dataSet);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Controls may put the dataset into edit mode by themselves (TDataLink::Edit).
  bool AutoEdit() const { return autoEdit_; }
  void SetAutoEdit(bool autoEdit) { autoEdit_ = autoEdit; }
  // The dataset's state as the links see it (dsInactive when disabled or unassigned).
  TDataSetState State() const { return state_; }
  // Puts the dataset into edit mode when AutoEdit is set and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* dataSet) const;
  const std::vector<TDataLink*>& DataLinks() const { return links_; }

  std::function<void(TDataSource&)> OnStateChange;
  // field: the field that changed, or nullptr for a record/dataset change or scroll.
  std::function<void(TDataSource&, TField* field)> OnDataChange;
  std::function<void(TDataSource&)> OnUpdateData;

 private:
  friend class TDataSet;
  friend class TDataLink;

  void DataEvent(TDataEvent event, qintptr info);
  void NotifyLinks(TDataEvent event, qintptr info);
  void UpdateState();
  void AddLink(TDataLink* link);
  void RemoveLink(TDataLink* link);

  QString name_;
  int tag_ = 0;
  TDataSet* dataSet_ = nullptr;    // borrowed; detaches itself when destroyed
  std::vector<TDataLink*> links_;  // borrowed; each link detaches itself when destroyed
  TDataSetState state_ = dsInactive;
  bool enabled_ = true;
  bool autoEdit_ = true;
};

// Base of every object that follows a data source (controls, master links of tables).
class TDataLink {
 public:
  TDataLink();
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }  // borrowed
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;
  // The dataset is open and the data source enabled.
  bool Active() const { return active_; }
  // The dataset is in edit, insert or set-key state.
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // Asks the data source to edit (AutoEdit); answers whether the dataset is now editing.
  bool Edit();
  // Makes this link write its pending edit (UpdateData) outside the deUpdateRecord path.
  void UpdateRecord();

 protected:
  friend class TDataSource;
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance);
  virtual void EditingChanged() {}
  virtual void FocusControl(TField* field);
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field);
  virtual void UpdateData() {}
  virtual void DataEvent(TDataEvent event, qintptr info);

 private:
  void UpdateState();  // recomputes Active/Editing and calls the *Changed virtuals

  TDataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
};

// A link to one field, the shape every single-field data-aware control uses.
class TFieldDataLink : public TDataLink {
 public:
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  TField* Field() const { return field_; }
  // Whether the control holds an edit not yet written (set by the control, cleared on
  // UpdateData and Reset).
  bool Modified() const { return modified_; }
  void SetModified() { modified_ = true; }
  // Drops the control's pending edit and shows the field again (OnDataChange).
  void Reset();
  // For the owning control's destructor: no handler runs on a half-destroyed control, and the
  // link leaves its data source.
  void Detach();
  bool CanModify() const;

  std::function<void()> OnDataChange;  // show the field's value again
  std::function<void()> OnEditingChange;
  std::function<void()> OnUpdateData;  // write the control's text into the field
  std::function<void()> OnActiveChange;
  std::function<void(TField*)> OnFocusRequest;

 protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField* field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

 private:
  void UpdateField();

  QString fieldName_;
  TField* field_ = nullptr;  // borrowed from the dataset
  bool modified_ = false;
};
