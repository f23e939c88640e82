// The export filters the save dialogs offer: each registered by name with a maker that
// creates it on an output file name.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TExportFilter;

struct TExportFilterClass {
  QString Name;       // "Text file"
  QString Extension;  // "TXT"
  QString Description;
  std::function<std::unique_ptr<TExportFilter>(const QString& fileName)> Create;
};

// Registering a name again replaces its entry.
void RegisterExportFilter(const TExportFilterClass& filterClass);
void UnregisterExportFilter(const QString& name);
const QList<TExportFilterClass>& ExportFilterLibrary();
