// strgen: turns the readable catalogue sources (data/catalogue/*.txt) into the structure
// catalogue files GERAL.STR and CONTABIL.STR that ship beside the program.
//
//   strgen <source.txt> <OUTPUT.STR> [<source.txt> <OUTPUT.STR> ...]
//
// Every pair is checked before anything is written; a malformed source stops the build with
// "file:line: message" and leaves no output file behind. A table code may appear in only one
// entry over all the sources given, because the loader matches a table to the first entry of
// its code and a second one would never be read.
//
// Output: a dBASE IV table (readable by every dBASE peer) with one row per field and per tag,
// in source order, no index (the loader reads it in file order):
//
//   column      type  width  field row                 tag row
//   file_name   C     10     table code                table code
//   field_name  C     10     field name                tag name
//   field_type  C      1     "C", "N" or "D"           "I"
//   field_len   N      5     width                     1 unique (no two live records
//                                                      share its key), otherwise 0
//   field_dec   N      3     decimals                  0
//   titulo      C     20     caption                   empty
//   field_rem   C    105     remark                    first tag: levels(4) + "-" +
//                                                      description; other tags: options
//   field_des   C    220     empty                     key expression (or the field name)
//
// The source format is described at the top of data/catalogue/geral.txt.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "data/catalogo.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

namespace {

using namespace catalogo;

void Put(dbe::TTable& t, const Table& tab, const QString& name, const QString& type, int len,
         int dec, const QString& titulo, const QString& rem, const QString& des) {
  t.Append();
  t.FieldByName("file_name")->SetValue(tab.code);
  t.FieldByName("field_name")->SetValue(name);
  t.FieldByName("field_type")->SetValue(type);
  t.FieldByName("field_len")->SetValue(len);
  t.FieldByName("field_dec")->SetValue(dec);
  t.FieldByName("titulo")->SetValue(titulo);
  t.FieldByName("field_rem")->SetValue(rem);
  t.FieldByName("field_des")->SetValue(des);
  t.Post();
}

void WriteCatalogue(const std::vector<Table>& tables, const QString& path) {
  const QFileInfo info(path);
  QDir().mkpath(info.absolutePath());
  dbe::TTable t;
  t.SetDatabaseName(info.absolutePath());
  t.SetTableName(info.fileName());
  t.SetTableLevel(4);
  auto& f = t.DBFFieldDefs();
  f.Clear();
  f.Add("file_name", 'C', 10);
  f.Add("field_name", 'C', 10);
  f.Add("field_type", 'C', 1);
  f.Add("field_len", 'N', 5, 0);
  f.Add("field_dec", 'N', 3, 0);
  f.Add("titulo", 'C', kMaxCaption);
  f.Add("field_rem", 'C', 5 + kMaxDescription);
  f.Add("field_des", 'C', kMaxExpression);
  t.IndexDefs().Clear();
  t.CreateTable();
  t.SetExclusive(true);
  t.Open();
  for (const Table& tab : tables) {
    for (const Field& x : tab.fields)
      Put(t, tab, x.name, QString(x.type), x.len, x.dec, x.caption, x.remark, QString());
    for (size_t i = 0; i < tab.tags.size(); ++i) {
      const Tag& g = tab.tags[i];
      const QString rem = i == 0 ? tab.levels + "-" + tab.description : g.options.join(' ');
      Put(t, tab, g.name, "I", g.options.contains("UNIQUE") ? 1 : 0, 0, QString(), rem,
          g.expression);
    }
  }
  t.Close();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args.size() % 2 != 0) {
    std::fprintf(stderr, "usage: strgen <source.txt> <OUTPUT.STR> [...]\n");
    return 2;
  }
  std::vector<std::vector<Table>> sources;
  try {
    QHash<QString, QString> seen;  // code -> where
    for (int i = 0; i < args.size(); i += 2) {
      sources.push_back(ParseSource(args[i]));
      for (const Table& t : sources.back()) {
        if (seen.contains(t.code))
          throw SourceError((t.where + ": table " + t.code + " already has an entry at " +
                            seen.value(t.code)).toStdString());
        seen.insert(t.code, t.where);
      }
    }
  } catch (const SourceError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  QStringList written;
  try {
    for (int i = 0; i < args.size(); i += 2) {
      QFile::remove(args[i + 1]);
      written << args[i + 1];
      WriteCatalogue(sources[size_t(i / 2)], args[i + 1]);
    }
  } catch (const std::exception& e) {
    for (const QString& p : written) QFile::remove(p);
    std::fprintf(stderr, "strgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
