// The grid's link to its data source, shared by the grid's units (kitdbgrid.cpp: columns,
// rows and painting; kitdbgrid_input.cpp: keys, mouse and the in-place editor).
#pragma once

#include "platform/db/datasource.h"
#include "uikit/kitdbgrid.h"

class TKitDBGrid::Link : public TDataLink {
 public:
  explicit Link(TKitDBGrid* grid) : grid_(grid) {}

 protected:
  void ActiveChanged() override { grid_->LinkActiveChanged(); }
  void DataSetChanged() override {
    grid_->FollowCursor();  // a record of the window is followed at once; the window is re-read later
    grid_->ScheduleRefill();
  }
  void DataSetScrolled(int distance) override { grid_->Scrolled(distance); }
  void RecordChanged(TField*) override {
    grid_->SyncEditor();
    grid_->viewport()->update();
  }
  void EditingChanged() override {
    grid_->ScheduleRefill();
    grid_->SyncEditor();
    grid_->viewport()->update();
  }
  void UpdateData() override { grid_->WriteEditor(); }
  void LayoutChanged() override { grid_->LayoutChanged(); }

 private:
  TKitDBGrid* grid_;
};
