// A small data tree for the SQL statements of the program, built with dbe::TTable (level 7
// tables with their production index) in a temporary folder:
//
//   Root()                     shared tables: GECE, CTUS, CTUA, CTPA, CTAD, GERAL.STR
//   Dados()                    data directory: CGHP, CGHL, CGDL, CGPG
//   Empresa()   = Dados/0001   the company's own CGHP
//   Ano(2007)                  CGPC, CGCF, CGSC, CGLA12, CGMM12
//   Ano(2008)                  CGPC, CGCF, CGSC, CGLA01/02, CGLS01/02, CGMM00/01/02, CGLC01,
//                              CGRC, CGCC, CGCX, CGDX, CGAC, CGAS, LAPL, LALA, LALI, LALB, LALM
//
// The chart has five levels (digits 1, 1, 1, 2, 3: codes of eight digits) and 23 accounts;
// January 2008 holds nine entries (three documents and the monthly closing 99998), February
// six (three documents and the depreciation 99989), December 2007 two. Document totals,
// movement rows and balances follow from the entries by the posting rules (kind 1, 2 or 3 by
// document; every superior account carries its descendants' totals).
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace dbe::sqltest {

struct TFieldSpec {
  const char* name;
  char type;  // 'C', 'N', 'D'
  int len;
  int dec;
};

// A tag: name and key (a field, or an expression).
using TTagSpec = std::pair<QString, QString>;

// Creates folder/file with the fields and tags and appends the rows (one QVariant per field;
// an invalid QVariant leaves the field blank). level: 7 or 4.
void CreateTable(const QString& folder, const QString& file, const std::vector<TFieldSpec>& fields,
                 const std::vector<TTagSpec>& tags, const std::vector<QVariantList>& rows,
                 int level = 7);

// Field lists as the tables define them.
const std::vector<TFieldSpec>& CtuaFields();  // also CTPA

class TSqlFixture {
 public:
  TSqlFixture();
  TSqlFixture(const TSqlFixture&) = delete;
  TSqlFixture& operator=(const TSqlFixture&) = delete;

  bool IsValid() const { return dir_.isValid(); }
  QString Root() const;
  QString Dados() const;
  QString Empresa() const;
  QString Ano(int year) const;

 private:
  void BuildRoot();
  void BuildDados();
  void BuildYear2007();
  void BuildYear2008();
  void BuildAssets();
  void BuildLalur();

  QTemporaryDir dir_;
};

// ---- running statements against the tree ----

enum class TPasta { Root, Dados, Empresa, Ano2007, Ano2008 };
QString PastaDe(const TSqlFixture& fx, TPasta pasta);

// A parameter value; its QVariant type picks the setter (string, int, double, date).
struct TParamSpec {
  const char* name;
  QVariant value;
};

// A statement that answers rows. Lines may hold {ROOT}, {DADOS} and {EMPRESA}, replaced by the
// tree's folders. Rows are the named columns joined by "|" (see Cell); unordered cases are
// compared as sorted lists.
struct TSelectCase {
  const char* name;
  TPasta pasta;
  QStringList sql;
  std::vector<TParamSpec> params;
  QStringList columns;
  QStringList rows;
  bool ordered = true;
};

// A statement that changes a table, then the table read back in the order of one of its tags.
// With after empty only the record count is checked (count), besides the tag holding exactly
// the records of the table.
struct TExecCase {
  const char* name;
  TPasta pasta;
  QStringList sql;
  std::vector<TParamSpec> params;
  int affected;
  const char* table;
  const char* tag;
  QStringList fields;
  QStringList after;
  int count = -1;
};

// A list as gtest can print it.
std::vector<std::string> Show(const QStringList& rows);

// gtest prints a case by its name.
inline void PrintTo(const TSelectCase& c, std::ostream* os) {
  *os << c.name;
}
inline void PrintTo(const TExecCase& c, std::ostream* os) {
  *os << c.name;
}

QStringList Expand(const QStringList& sql, const TSqlFixture& fx);
// Runs the case's statement and reads its rows.
QStringList RunSelect(const TSqlFixture& fx, const TSelectCase& c);
// Runs the case's statement; answers RowsAffected.
int RunExec(const TSqlFixture& fx, const TExecCase& c);
// The records of folder/table, fields joined by "|": in the tag's order, or in natural order
// when tag is empty.
QStringList ReadTable(const QString& folder, const QString& table, const QString& tag,
                      const QStringList& fields);

// The checks of a case on a fresh tree, as gtest expectations. A select case answers its
// rows (compared sorted when unordered). An exec case changes the affected count, its tag
// holds exactly the table's records, and the table reads back as after (and count, when set).
void CheckSelect(const TSelectCase& c);
void CheckExec(const TExecCase& c);

}  // namespace dbe::sqltest
