// tabgen: turns a CSV kept in the project into a table shipped with the program, shaped by the
// table's entry in the catalogue sources (data/catalogue/*.txt): its fields in their order and
// widths, its tags with the first as the primary one, as the program creates the table.
//
//   tabgen --catalogo geral.txt[,contabil.txt] --tabela GECD --csv municipios.csv
//          --campos codigo_ibge=CODIGO,nome=NOME,uf=UF [--maiusculas NOME]
//          [--fixo CAMPO=valor,...] [--unico COL,INICIO,FIM] --saida DIR
//
//   --campos     CSV column (by its header) -> field; fields not named stay empty
//   --maiusculas fields stored in capitals
//   --fixo       fields given one value on every row
//   --unico      rows with the same value in column COL (a unique key): only the one valid
//                latest stays, by its validity columns INICIO and FIM (dates; an empty FIM is
//                open and counts as the latest, then the later INICIO)
//
// CSV: UTF-8, a header row, comma-separated, RFC 4180 quotes. Values: character fields as
// given (cut to the field's width: the tool prints how many were cut, per field), dates as
// dd/mm/yyyy or yyyy-mm-dd, numbers with "." or "," as decimal point; an empty value leaves
// the field empty.
//
// Output: DIR/CODE.DBF and DIR/CODE.MDX, a dBASE IV table (readable by every dBASE peer) with
// the catalogue's tags in its production index. The files are written under a temporary name
// and take their own only when complete; on any error nothing is left and the exit code is 1.
// Last line printed: "CODE: N registros, M textos cortados" followed by the count per field.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTextStream>
#include <cstdio>
#include <vector>

#include "data/catalogo.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/syncscope.h"

namespace {

using namespace catalogo;

struct Options {
  QStringList catalogues;
  QString table, csv, output;
  QList<QPair<QString, QString>> columns;  // column -> field
  QStringList upper;
  QList<QPair<QString, QString>> fixed;  // field -> value
  QStringList unique;                    // key column, start and end of validity
};

[[noreturn]] void Fail(const QString& message) {
  throw SourceError(message.toStdString());
}

QList<QPair<QString, QString>> Pairs(const QString& text, const QString& option) {
  QList<QPair<QString, QString>> out;
  for (const QString& p : text.split(',', Qt::SkipEmptyParts)) {
    const int eq = p.indexOf('=');
    if (eq <= 0) Fail(option + ": expected NAME=VALUE, got \"" + p + "\"");
    out.append({p.left(eq).trimmed(), p.mid(eq + 1)});
  }
  return out;
}

Options ParseArgs(const QStringList& args) {
  Options o;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (i + 1 >= args.size()) Fail(a + ": missing value");
    const QString v = args[++i];
    if (a == "--catalogo") o.catalogues = v.split(',', Qt::SkipEmptyParts);
    else if (a == "--tabela") o.table = v;
    else if (a == "--csv") o.csv = v;
    else if (a == "--saida") o.output = v;
    else if (a == "--campos") o.columns = Pairs(v, a);
    else if (a == "--maiusculas") o.upper = v.split(',', Qt::SkipEmptyParts);
    else if (a == "--fixo") o.fixed = Pairs(v, a);
    else if (a == "--unico") o.unique = v.split(',');
    else Fail("unknown option " + a);
  }
  if (!o.unique.isEmpty() && o.unique.size() != 3) Fail("--unico: expected COL,INICIO,FIM");
  if (o.catalogues.isEmpty() || o.table.isEmpty() || o.csv.isEmpty() || o.output.isEmpty() ||
      o.columns.isEmpty())
    Fail("usage: tabgen --catalogo SRC[,SRC] --tabela CODE --csv FILE --campos COL=FIELD,... "
         "[--maiusculas FIELD,...] [--fixo FIELD=VALUE,...] --saida DIR");
  return o;
}

// One record of RFC 4180 text from pos (quoted fields may hold commas, quotes and line
// breaks); pos moves past the record's line end.
QStringList CsvRecord(const QString& text, qsizetype& pos, const QString& where) {
  QStringList fields;
  QString cur;
  bool quoted = false, wasQuoted = false;
  while (pos < text.size()) {
    const QChar c = text[pos++];
    if (quoted) {
      if (c != '"') cur += c;
      else if (pos < text.size() && text[pos] == '"') cur += text[pos++];
      else quoted = false;
    } else if (c == '"' && cur.isEmpty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      fields << cur;
      cur.clear();
      wasQuoted = false;
    } else if (c == '\n') {
      break;
    } else if (c != '\r') {
      if (wasQuoted) Fail(where + ": text after a closing quote");
      cur += c;
    }
  }
  if (quoted) Fail(where + ": unterminated quote");
  fields << cur;
  return fields;
}

const Field& FieldOf(const Table& t, const QString& name) {
  for (const Field& f : t.fields)
    if (f.name == name) return f;
  Fail(name + " is no field of " + t.code);
}

// Puts one CSV value into a field; a character value is cut to the width (counted in cut).
void SetValue(TField& field, const Field& def, QString value, bool upper,
              QMap<QString, int>& cut, const QString& where) {
  value = value.trimmed();
  if (value.isEmpty()) return;
  if (def.type == 'C') {
    if (upper) value = value.toUpper();
    if (value.size() > def.len) {
      value = value.left(def.len).trimmed();
      ++cut[def.name];
    }
    field.SetAsString(value);
  } else if (def.type == 'D') {
    QDate d = QDate::fromString(value, "dd/MM/yyyy");
    if (!d.isValid()) d = QDate::fromString(value, Qt::ISODate);
    if (!d.isValid()) Fail(where + ": " + def.name + ": \"" + value + "\" is no date");
    field.SetAsDate(d);
  } else {
    bool ok = false;
    const double n = QString(value).replace(',', '.').toDouble(&ok);
    if (!ok) Fail(where + ": " + def.name + ": \"" + value + "\" is no number");
    field.SetAsFloat(n);
  }
}

QString ReadText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Fail(path + ": cannot be read");
  QString text = QString::fromUtf8(f.readAll());
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}

// Of the rows that share the key column, the one valid latest, in the order of the first.
std::vector<std::pair<QString, QStringList>> LatestValid(
    const std::vector<std::pair<QString, QStringList>>& records, const QStringList& header,
    const Options& o) {
  int col[3];
  for (int k = 0; k < 3; ++k) {
    col[k] = int(header.indexOf(o.unique[k]));
    if (col[k] < 0) Fail(o.csv + ": no column \"" + o.unique[k] + "\"");
  }
  auto date = [](const QString& s) {
    QDate d = QDate::fromString(s.trimmed(), "dd/MM/yyyy");
    return d.isValid() ? d : QDate::fromString(s.trimmed(), Qt::ISODate);
  };
  auto later = [&](const QStringList& a, const QStringList& b) {
    const QDate ea = date(a[col[2]]), eb = date(b[col[2]]);
    if (ea.isValid() != eb.isValid()) return !ea.isValid();
    if (ea != eb) return ea > eb;
    return date(a[col[1]]) > date(b[col[1]]);
  };
  std::vector<std::pair<QString, QStringList>> out;
  QHash<QString, size_t> at;
  for (const auto& rec : records) {
    const QString key = rec.second[col[0]].trimmed();
    const auto it = at.constFind(key);
    if (it == at.cend()) {
      at.insert(key, out.size());
      out.push_back(rec);
    } else if (later(rec.second, out[*it].second)) {
      out[*it] = rec;
    }
  }
  return out;
}

// Writes the table as _CODE.DBF/.MDX in the output folder; answers the row count.
int WriteTable(const Options& o, const Table& def, const QString& tempName,
               QMap<QString, int>& cut) {
  const QString text = ReadText(o.csv);
  qsizetype pos = 0;
  const QStringList header = CsvRecord(text, pos, o.csv + ":1");
  QList<QPair<int, const Field*>> map;  // column index -> field
  for (const auto& [column, field] : o.columns) {
    const int i = int(header.indexOf(column));
    if (i < 0) Fail(o.csv + ": no column \"" + column + "\"");
    map.append({i, &FieldOf(def, field)});
  }
  QList<QPair<const Field*, QString>> fixed;
  for (const auto& [field, value] : o.fixed) fixed.append({&FieldOf(def, field), value});
  for (const QString& u : o.upper) FieldOf(def, u);

  dbe::TTable t;
  t.SetDatabaseName(o.output);
  t.SetTableName(tempName);
  t.SetTableLevel(4);
  t.DBFFieldDefs().Clear();
  for (const Field& f : def.fields) t.DBFFieldDefs().Add(f.name, f.type.toLatin1(), f.len, f.dec);
  t.IndexDefs().Clear();
  for (size_t i = 0; i < def.tags.size(); ++i)
    t.IndexDefs().Add(def.tags[i].name, def.tags[i].expression,
                      i == 0 ? unsigned(dbe::ixPrimary) : 0u);
  t.CreateTable();
  t.SetExclusive(true);
  t.Open();
  std::vector<std::pair<QString, QStringList>> records;  // where, values
  int line = 1;
  while (pos < text.size()) {
    ++line;
    const QString where = o.csv + ":" + QString::number(line);
    const QStringList r = CsvRecord(text, pos, where);
    if (r.size() == 1 && r[0].trimmed().isEmpty()) continue;
    if (r.size() != header.size()) Fail(where + ": the row has another number of columns");
    records.push_back({where, r});
  }
  if (!o.unique.isEmpty()) records = LatestValid(records, header, o);
  dbe::TBatchScope scope;
  int rows = 0;
  QMap<QString, int> dummy;
  for (const auto& [where, r] : records) {
    t.Append();
    for (const auto& [field, value] : fixed)
      SetValue(*t.FieldByName(field->name), *field, value, o.upper.contains(field->name), dummy,
               where);
    for (const auto& [i, field] : map)
      SetValue(*t.FieldByName(field->name), *field, r[i], o.upper.contains(field->name), cut,
               where);
    t.Post();
    ++rows;
  }
  scope.End();
  t.Close();
  return rows;
}

void RemoveTable(const QDir& dir, const QString& name) {
  QFile::remove(dir.filePath(name + ".DBF"));
  QFile::remove(dir.filePath(name + ".MDX"));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString tempName;
  QDir out;
  try {
    const Options o = ParseArgs(app.arguments().mid(1));
    const Table def = FindTable(o.catalogues, o.table);
    out = QDir(o.output);
    if (!out.mkpath(".")) Fail(o.output + ": cannot be created");
    tempName = "_" + o.table;
    RemoveTable(out, tempName);
    QMap<QString, int> cut;
    const int rows = WriteTable(o, def, tempName, cut);
    RemoveTable(out, o.table);
    dbe::TTable t;
    t.SetDatabaseName(o.output);
    t.SetTableName(tempName);
    t.RenameTable(o.table);
    tempName.clear();
    int total = 0;
    QStringList perField;
    for (auto it = cut.cbegin(); it != cut.cend(); ++it) {
      total += it.value();
      perField << it.key() + " " + QString::number(it.value());
    }
    QString summary = o.table + ": " + QString::number(rows) + " registros, " +
                      QString::number(total) + " textos cortados";
    if (!perField.isEmpty()) summary += " (" + perField.join(", ") + ")";
    std::printf("%s\n", summary.toLocal8Bit().constData());
    return 0;
  } catch (const std::exception& e) {
    if (!tempName.isEmpty()) RemoveTable(out, tempName);
    std::fprintf(stderr, "tabgen: %s\n", e.what());
    return 1;
  }
}
