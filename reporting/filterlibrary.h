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

// The entry of a filter class whose constructor takes the output file's name.
template <class Filter>
TExportFilterClass FilterClassOf(const QString& name, const QString& extension,
                                 const QString& description) {
  return {name, extension, description,
          [](const QString& fileName) -> std::unique_ptr<TExportFilter> {
            return std::make_unique<Filter>(fileName);
          }};
}

// Registering a name again replaces its entry.
void RegisterExportFilter(const TExportFilterClass& filterClass);
void UnregisterExportFilter(const QString& name);
const QList<TExportFilterClass>& ExportFilterLibrary();
