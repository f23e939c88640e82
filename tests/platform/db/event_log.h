// Records every event of a dataset as "Name" entries, in order.
#pragma once

#include <QStringList>

#include "platform/db/dataset.h"

struct EventLog {
  QStringList events;
  void Attach(TDataSet& ds) {
    auto log = [this](const char* name) { return [this, name](TDataSet&) { events << name; }; };
    ds.BeforeOpen = log("BeforeOpen");
    ds.AfterOpen = log("AfterOpen");
    ds.BeforeClose = log("BeforeClose");
    ds.AfterClose = log("AfterClose");
    ds.BeforeInsert = log("BeforeInsert");
    ds.AfterInsert = log("AfterInsert");
    ds.BeforeEdit = log("BeforeEdit");
    ds.AfterEdit = log("AfterEdit");
    ds.BeforePost = log("BeforePost");
    ds.AfterPost = log("AfterPost");
    ds.BeforeCancel = log("BeforeCancel");
    ds.AfterCancel = log("AfterCancel");
    ds.BeforeDelete = log("BeforeDelete");
    ds.AfterDelete = log("AfterDelete");
    ds.BeforeScroll = log("BeforeScroll");
    ds.AfterScroll = log("AfterScroll");
    ds.OnNewRecord = log("OnNewRecord");
  }
  // The entries so far, space-separated; the log starts again.
  QString Take() {
    const QString s = events.join(QLatin1Char(' '));
    events.clear();
    return s;
  }
};
