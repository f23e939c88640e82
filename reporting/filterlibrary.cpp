#include "reporting/filterlibrary.h"

#include "platform/report/exportfilter.h"

namespace {

QList<TExportFilterClass>& Library() {
  static QList<TExportFilterClass> library;
  return library;
}

}  // namespace

void RegisterExportFilter(const TExportFilterClass& filterClass) {
  UnregisterExportFilter(filterClass.Name);
  Library() << filterClass;
}

void UnregisterExportFilter(const QString& name) {
  Library().removeIf([&](const TExportFilterClass& c) { return c.Name == name; });
}

const QList<TExportFilterClass>& ExportFilterLibrary() {
  return Library();
}
