// TBatchMove: copies, appends or updates the rows of one table into another in one batch.
#include "platform/dbe/dbetable.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include "dbfengine/companionfile.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbflocks.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbfrecord.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/filestat.h"
#include "platform/os/treepath.h"

namespace dbe {

void TBatchMove::Execute() {
  TBatchScope batch;
  moved_ = 0;
  if (!Source || !Destination)
    throw EDbeError(TDbeErrorKind::InvalidHandle, "batch move without tables");
  if (!Source->Active()) Source->Open();
  // (destination, source) name pairs
  std::vector<std::pair<QString, QString>> pairs;
  for (const QString& m : Mappings) {
    const int eq = m.indexOf('=');
    if (eq < 0)
      pairs.emplace_back(m.trimmed(), m.trimmed());
    else
      pairs.emplace_back(m.left(eq).trimmed(), m.mid(eq + 1).trimmed());
  }
  if (Mode == TBatchMode::batCopy) {
    auto* src = dynamic_cast<dbfengine::TXdDbfTable*>(Source);
    if (!src) throw EDbeError(TDbeErrorKind::NotSupported, "batch copy needs a DBF source");
    if (Destination->Active()) Destination->Close();
    auto& defs = Destination->DBFFieldDefs();
    defs.Clear();
    for (int i = 0; i < src->DBFFieldDefs().Count(); ++i) {
      const dbfengine::TXdDBFFieldDef* d = src->DBFFieldDefs().Items(i);
      QString destName = d->Name;
      if (!pairs.empty()) {
        auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) {
          return p.second.compare(d->Name, Qt::CaseInsensitive) == 0;
        });
        if (it == pairs.end()) continue;
        destName = it->first;
      }
      defs.Add(destName, d->field_type, d->len, d->dec);
    }
    Destination->IndexDefs().Clear();
    Destination->CreateTable();
    Destination->Open();
  }
  if (!Destination->Active()) Destination->Open();
  if (pairs.empty()) {
    for (TField* f : Destination->Fields())
      if (Source->Fields().FindField(f->FieldName()))
        pairs.emplace_back(f->FieldName(), f->FieldName());
  }
  std::vector<std::pair<TField*, TField*>> fields;
  for (const auto& [dst, src] : pairs)
    fields.emplace_back(Destination->FieldByName(dst), Source->FieldByName(src));
  const bool keyed = Mode == TBatchMode::batUpdate || Mode == TBatchMode::batAppendUpdate;
  QStringList keyFields;
  if (keyed) {
    keyFields = Destination->KeyFieldNames();
    if (keyFields.isEmpty())
      throw EDbeError(TDbeErrorKind::InvalidHandle,
                      "update needs an active index on the destination");
  }
  for (Source->First(); !Source->Eof(); Source->Next()) {
    bool found = false;
    if (keyed) {
      QVariantList key;
      for (const QString& k : keyFields) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& p) {
          return p.first->FieldName().compare(k, Qt::CaseInsensitive) == 0;
        });
        if (it == fields.end())
          throw EDbeError(TDbeErrorKind::NotSupported,
                          "key field " + k.toStdString() + " is not mapped");
        key << it->second->Value();
      }
      found = Destination->FindKey(key);
      if (!found && Mode == TBatchMode::batUpdate) continue;
    }
    if (found)
      Destination->Edit();
    else
      Destination->Append();
    try {
      for (auto& [d, s] : fields) d->SetValue(s->Value());
      Destination->Post();
    } catch (...) {
      Destination->Cancel();
      throw;
    }
    ++moved_;
  }
}

}  // namespace dbe
