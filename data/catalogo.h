// The readable catalogue sources (data/catalogue/*.txt): their tables, fields and tags, parsed
// and checked for the build tools that turn them (or tables shaped by them) into files. The
// source format is described at the top of data/catalogue/geral.txt.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace catalogo {

constexpr int kMaxName = 10;
constexpr int kMaxCaption = 20;
constexpr int kMaxFieldRemark = 70;
constexpr int kMaxDescription = 100;
constexpr int kMaxExpression = 220;

struct Field {
  QString name;
  QChar type;
  int len = 0;
  int dec = 0;
  QString caption;
  QString remark;
};

struct Tag {
  QString name;
  QString expression;
  QStringList options;  // "UNIQUE", "DESCENDING"
};

struct Table {
  QString code;
  QString levels;
  QString description;
  QString where;  // file:line of its "table" line
  std::vector<Field> fields;
  std::vector<Tag> tags;
};

// A malformed source: "file:line: message".
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Every table of one source file, checked; raises SourceError.
std::vector<Table> ParseSource(const QString& path);

// The entry of a code over several sources; raises SourceError when none has it.
Table FindTable(const QStringList& paths, const QString& code);

}  // namespace catalogo
