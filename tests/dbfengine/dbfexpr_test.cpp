#include "dbfengine/dbfexpr.h"

#include <gtest/gtest.h>

#include <QDate>
#include <map>

#include "dbfengine/dbferror.h"
#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "tests/dbfengine/dbftesthelpers.h"

using namespace dbfengine;

namespace {

// One record of named fields, as the table component would serve it.
class FakeRecord : public TExprFieldSource {
 public:
  struct Field {
    TFieldType type;
    int width;
    int decimals;
    TExprValue value;
  };

  void Add(const std::string& name, TFieldType type, int width, int decimals, TExprValue value) {
    names_.push_back(name);
    fields_.push_back({type, width, decimals, std::move(value)});
  }
  Field& operator[](const std::string& name) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return fields_[i];
    throw std::out_of_range(name);
  }

  bool FindField(const std::string& upperName, TExprFieldInfo& info) const override {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] != upperName) continue;
      info.index = static_cast<int>(i);
      info.dataType = fields_[i].type;
      info.width = fields_[i].width;
      info.decimals = fields_[i].decimals;
      return true;
    }
    return false;
  }
  TExprValue FieldValue(int index, bool) override { return fields_.at(index).value; }
  void SetFieldValue(int index, const TExprValue& value) override {
    fields_.at(index).value = value;
  }

 private:
  std::vector<std::string> names_;
  std::vector<Field> fields_;
};

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec.Add("NAME", ftString, 10, 0, TExprValue::MakeString("ABC DEF"));
    rec.Add("TOTAL", ftFloat, 8, 2, TExprValue::MakeFloat(150.5));
    rec.Add("PAID", ftBoolean, 1, 0, TExprValue::MakeBoolean(false));
    rec.Add("DT", ftDate, 8, 0, TExprValue::MakeDate(QDate(2024, 3, 7)));
    rec.Add("CODE", ftInteger, 6, 0, TExprValue::MakeInteger(42));
    rec.Add("BIG", ftLargeint, 10, 0, TExprValue::MakeLargeInt(123));
    rec.Add("NOTES", ftMemo, 10, 0, TExprValue::MakeString("long memo text"));
    rec.Add("EMPTY", ftString, 5, 0, TExprValue::MakeNull());
  }

  bool Filter(const std::string& text, unsigned options = 0) {
    TXdDBFExprParser p(&rec);
    p.ParseFilterExpression(text, options);
    return p.Evaluate().AsBoolean();
  }
  TExprValue Value(const std::string& text) {
    TXdDBFExprParser p(&rec);
    p.ParseKeyExpression(text);
    return p.Evaluate();
  }
  std::string Key(const std::string& text) {
    TXdDBFExprParser p(&rec);
    p.KeyMode = true;
    p.ParseKeyExpression(text);
    return p.EvaluateKey();
  }
  std::string ParseError(const std::string& text, bool filter = true) {
    TXdDBFExprParser p(&rec);
    try {
      if (filter)
        p.ParseFilterExpression(text);
      else
        p.ParseKeyExpression(text);
    } catch (const EXdDbfError& e) {
      EXPECT_EQ(p.Root(), nullptr) << text;
      return e.what();
    }
    return "no error";
  }

  FakeRecord rec;
};

TEST_F(ExprTest, FiltersFollowPrecedenceAndXBaseForms) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"!PAID .AND. TOTAL > 100", true},
      {"NOT PAID AND TOTAL > 200", false},
      {"PAID .OR. CODE = 42", true},
      {"PAID OR CODE = 41 OR NAME = 'ABC DEF'", true},
      {"PAID = .F.", true},
      {"PAID = TRUE", false},
      {"TOTAL = 150.5 AND (CODE + 1) * 2 = 86", true},
      {"TOTAL - 0.5 >= 150 and total < 151", true},
      {"CODE IN (1, 2, 42)", true},
      {"CODE IN (1, 2)", false},
      {"NAME LIKE 'AB%'", true},
      {"NAME LIKE '_BC%F'", true},
      {"NAME LIKE 'BC%'", false},
      {"NOTES LIKE '%memo%'", true},
      {"EMPTY IS NULL AND NAME IS NOT NULL", true},
      {"[NAME] <> 'X' /* comment */", true},
      {"DT = '07/03/2024'", true},
      {"DT > '01/01/2024' AND DT - 7 < '01/03/2024'", true},
      {"DTOS(DT) = '20240307'", true},
      {"YEAR(DT) = 2024 AND MONTH(DT) = 3 AND DAY(DT) = 7", true},
      {"SUBSTR(NAME, 2) = 'BC DEF'", true},
      {"UPPER('abc') + 'x' = 'ABCx'", true},
      {"VAL('12abc') + 1 = 13", true},
      {"IIF(PAID, 'A', 'B') = 'B'", true},
      {"EMPTY = 'X'", false},
      {"EMPTY <> 'X'", true},
      {"EMPTY < 'X'", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Filter(c.text), c.expected) << c.text;
}

TEST_F(ExprTest, PartialAndCaseInsensitiveEquality) {
  rec["NAME"].value = TExprValue::MakeString("ABXYZ");
  EXPECT_TRUE(Filter("NAME = 'AB*'"));
  rec["NAME"].value = TExprValue::MakeString("A");
  EXPECT_TRUE(Filter("NAME = 'AB*'"));  // only the shorter length is compared
  EXPECT_FALSE(Filter("NAME = 'AB*'", foNoPartialCompare));
  rec["NAME"].value = TExprValue::MakeString("AB*");
  EXPECT_TRUE(Filter("NAME = 'AB*'", foNoPartialCompare));
  rec["NAME"].value = TExprValue::MakeString("abc");
  EXPECT_FALSE(Filter("NAME = 'ABC'"));
  EXPECT_TRUE(Filter("NAME = 'ABC'", foCaseInsensitive));
  EXPECT_TRUE(Filter("NAME LIKE 'A%'", foCaseInsensitive));
  EXPECT_TRUE(Filter("NAME IN ('x', 'AB*')", foCaseInsensitive));
}

TEST_F(ExprTest, StringFunctions) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"STRZERO(7, 3)", "007"},
      {"STRZERO(1234, 3)", "1234"},
      {"STRZERO(7)", "0000000007"},
      {"STRTRAN(NAME, ' ', '', 1, 1)", "ABCDEF"},
      {"STRTRAN('a b c', ' ')", "abc"},
      {"STUFF(NAME, 2, 2, 'xy')", "Axy DEF"},
      {"SUBSTRING(NAME, 5, 2)", "DE"},
      {"LEFT(NAME, 3) + RIGHT(NAME, 2) + RIGHT('ab', 5)", "ABCEFab"},
      {"ALLTRIM('  x  ') + LTRIM('  y ') + RTRIM(' z  ')", "xy  z"},
      {"LOWER('ÁbC') + ANSILOWER('ÁBC')", "Ábcábc"},
      {"STR(TOTAL)", "  150.50"},
      {"STR(TOTAL, 5)", "150.50"},
      {"STR(3.14159, 6, 3)", " 3.142"},
      {"SPACE(3) + '|'", "   |"},
      {"DTTOS(DT)", "20240307000000"},
      {"'It''s' + \"a \"\"q\"\"\"", "It'sa \"q\""},
  };
  for (const Case& c : cases) {
    const TExprValue v = Value(QString::fromUtf8(c.text).toLatin1().toStdString());
    EXPECT_EQ(v.AsText(), QString::fromUtf8(c.expected).toLatin1().toStdString()) << c.text;
  }
  EXPECT_TRUE(Value("SUM(TOTAL)").type == TExprValueType::Unassigned);
}

TEST_F(ExprTest, IndexKeysHaveFixedWidthsAndSortNegativesLow) {
  EXPECT_EQ(Key("TOTAL"), "00150.50");
  rec["TOTAL"].value = TExprValue::MakeFloat(12.5);
  EXPECT_EQ(Key("TOTAL"), "00012.50");
  rec["TOTAL"].value = TExprValue::MakeFloat(-12.5);
  std::string negated = "00012.50";
  for (char& c : negated) c = static_cast<char>(92 - c);
  EXPECT_EQ(Key("TOTAL"), negated);
  rec["TOTAL"].value = TExprValue::MakeFloat(1234567.0);  // wider than the field
  EXPECT_EQ(Key("TOTAL"), "00000.00");
  rec["TOTAL"].value = TExprValue::MakeNull();
  EXPECT_EQ(Key("TOTAL"), "00000.00");

  const struct {
    const char* expression;
    const char* key;
  } keys[] = {{"BIG", "0000000123"},
              {"CODE", "000042"},
              {"PAID", "F"},
              {"DT", "20240307"},
              {"NAME", "ABC DEF   "},
              {"NAME + STR(CODE)", "ABC DEF       42"},
              {"EMPTY + NAME", "     ABC DEF   "}};
  for (const auto& k : keys) EXPECT_EQ(Key(k.expression), k.key) << k.expression;
  rec["DT"].value = TExprValue::MakeNull();
  EXPECT_EQ(Key("DTOS(DT)"), "        ");
  EXPECT_EQ(Key("UPPER(EMPTY)"), "     ");

  TXdDBFExprParser noPad(&rec);
  noPad.KeyMode = true;
  noPad.NoPad = true;
  noPad.ParseKeyExpression("NAME");
  EXPECT_EQ(noPad.EvaluateKey(), "ABC DEF");
}

// Keys and number texts keep the point whatever the process's locale: a station running in
// Portuguese must make the same keys as every other.
TEST_F(ExprTest, NumbersKeepThePointInACommaLocale) {
  dbftest::CommaDecimalLocale comma;
  if (!comma.ok()) GTEST_SKIP() << "no locale with a decimal comma can be made";
  EXPECT_EQ(Key("TOTAL"), "00150.50");
  EXPECT_EQ(Value("STR(TOTAL)").AsText(), "  150.50");
  EXPECT_EQ(Value("STR(3.14159, 6, 3)").AsText(), " 3.142");
  EXPECT_EQ(TExprValue::MakeFloat(1.5).AsText(), "1.5");
}

TEST_F(ExprTest, KeyHashesAndSuppliedValues) {
  TXdDBFExprParser p(&rec);
  p.KeyMode = true;
  p.ParseKeyExpression("NAME");
  p.EvaluateKey();
  EXPECT_EQ(p.HashValue(), 0x41424320u);
  p.ParseKeyExpression("CODE");
  p.EvaluateKey();
  EXPECT_EQ(p.HashValue(), 42u);
  rec["CODE"].value = TExprValue::MakeInteger(-1);
  p.EvaluateKey();
  EXPECT_EQ(p.HashValue(), 0xFFFFFFFFu);
  rec["BIG"].value = TExprValue::MakeLargeInt(int64_t{1} << 40);
  p.ParseKeyExpression("BIG");
  p.EvaluateKey();
  EXPECT_EQ(p.HashValue(), 0x7FFFFFFFu);

  p.ParseKeyExpression("NAME + STR(CODE, 4)");
  std::string key;
  p.EvaluateKeyWithValues("code;name", {TExprValue::MakeString("7"), TExprValue::MakeString("XY")},
                          key);
  EXPECT_EQ(key, "XY           7");
  p.EvaluateKeyWithValues("NAME", {TExprValue::MakeString("Q")}, key, '#');
  EXPECT_EQ(key, "Q#########   0");  // CODE not supplied: Null, read as 0
  EXPECT_EQ(p.PadChar, ' ');
  EXPECT_EQ(p.EvaluateKey().substr(0, 4), "ABC ");  // values mode is over

  int leading = 0, total = 0;
  p.CountLeadingFields("name", leading, total);
  EXPECT_EQ(leading, 1);
  EXPECT_EQ(total, 2);
  p.CountLeadingFields("SURNAME;CODE", leading, total);
  EXPECT_EQ(leading, 0);
  EXPECT_EQ(p.GetFieldNames(), "NAME;CODE;");
}

TEST_F(ExprTest, DefaultExpressionAssignsTheField) {
  TXdDBFExprParser p(&rec);
  p.ParseFilterExpression("CODE * 2", 0, "TOTAL", poExtSyntax | poDefaultExpr);
  EXPECT_DOUBLE_EQ(rec["TOTAL"].value.AsFloat(), 84.0);
  EXPECT_THROW(p.ParseFilterExpression("'x'", 0, "TOTAL", poExtSyntax | poDefaultExpr),
               EXdDbfError);
}

TEST_F(ExprTest, BadExpressionsRaiseTheirMessages) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"A > 1 = 2", "Field 'A' not found"},
      {"CODE > 1 = 2", "Filter expression incorrectly terminated"},
      {"PAID .XOR. PAID", "Filter expression incorrectly terminated"},
      {"(CODE = 1", "')' expected but nothing found"},
      {"CODE = 1)", "Filter expression incorrectly terminated"},
      {"((CODE = 1) AND (PAID)", "')' expected but nothing found"},
      {"FOO(1) = 1", "Field 'FOO' not found"},
      {"SUBSTR(NAME, 1 2) = 'x'", "')' or ',' expected but '2' found"},
      {"CODE IN ()", "IN predicate list may not be empty"},
      {"CODE IN 1", "'(' expected but '1' found"},
      {"CODE = ", "Expression expected but nothing found"},
      {"CODE = )", "Expression expected but ')' found"},
      {"TOTAL", "Incorrectly formed filter expression"},
      {"TRUE", "Incorrectly formed filter expression"},
      {"NAME = 'abc", "Unterminated string constant"},
      {"[NAME = 'a'", "Unterminated field name"},
      {"CODE = 1 /* open", "Invalid filter expression character: '/'"},
      {"CODE # 1", "Invalid filter expression character: '#'"},
      {"NAME IS 'x'", "Invalid use of keyword"},
      {"NOTES = 'x'", "Type mismatch in expression"},
      {"NAME - 1 = 2", "Type mismatch in expression"},
      {"UPPER() = 'x'", "Type mismatch in expression"},
      {"COUNT(*) > 1", "Aggregate expressions not allowed in filters"},
      {"SUM(CODE) + CODE > 1", "Operation cannot mix aggregate value with record-varying value"},
      {"CODE = 1-2", "'1-2' is not a valid floating point value"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.message) << c.text;

  TXdDBFExprParser p(&rec);
  EXPECT_THROW(p.ParseFilterExpression("CODE + 1 > 0", 0, "", 0), EXdDbfError);
  p.ParseKeyExpression("SUBSTR(NAME)");
  try {
    p.Evaluate();
    ADD_FAILURE() << "SUBSTR with one argument evaluated";
  } catch (const EXdDbfError& e) {
    EXPECT_STREQ(e.what(),
                 "TXdDBFExprParser.Execute: Incorrect number of arguments in SUBSTR call.");
  }
  p.ParseKeyExpression("LEFT(NAME)");
  EXPECT_THROW(p.Evaluate(), EXdDbfError);
  p.ParseKeyExpression("STUFF(NAME, 1)");
  EXPECT_THROW(p.Evaluate(), EXdDbfError);
  p.ParseFilterExpression("TOTAL / (CODE - 42) > 1");  // zero divisor on this record
  EXPECT_FALSE(p.LastResult().AsBoolean());
  EXPECT_THROW(p.ParseKeyExpression("CODE +"), EXdDbfError);
  EXPECT_EQ(p.Evaluate().type, TExprValueType::Unassigned);  // the failed parse left no tree
}

TEST_F(ExprTest, HostileTextsFailCleanly) {
  std::string deep(5000, '(');
  EXPECT_THROW(Value(deep + "1" + std::string(5000, ')')), EXdDbfError);
  std::string chain = "CODE";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  EXPECT_THROW(Value(chain), EXdDbfError);
  std::string grow = "'aaaa'";
  for (int i = 0; i < 12; ++i) grow = "STRTRAN(" + grow + ", 'a', 'aaaaaaaaaaaaaaaa')";
  EXPECT_THROW(Value(grow), EXdDbfError);
  EXPECT_EQ(Value("SPACE(1000000000)").text.size(), 65535u);
  EXPECT_EQ(Value("STRZERO(1, 100000)").text.size(), 255u);
  EXPECT_THROW(Value(std::string("NAME = '\0", 9)), EXdDbfError);
}

}  // namespace

namespace {

// A dataset's fields serve expressions directly: filters over the rows of a list dataset.
TEST(ExprDataSetTest, FiltersReadTheDatasetsFields) {
  TListDataSet ds;
  ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  ds.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
  ds.FieldDefs().Add(QStringLiteral("DATA"), ftDate);
  ds.Open();
  const struct {
    int id;
    const char* nome;
    QDate data;
  } rows[] = {{1, "João", QDate(2024, 1, 5)}, {2, "Maria", QDate(2024, 2, 1)}, {3, "Ana", {}}};
  for (const auto& r : rows) {
    ds.Append();
    ds.FieldByName("ID")->SetValue(r.id);
    ds.FieldByName("NOME")->SetValue(QString::fromUtf8(r.nome));
    if (r.data.isValid()) ds.FieldByName("DATA")->SetValue(r.data);
    ds.Post();
  }
  TExprDataSetSource source(ds);
  TXdDBFExprParser p(&source);
  p.ParseFilterExpression(QString::fromUtf8("NOME = 'Jo*' OR (MONTH(DATA) = 2 AND ID > 1)"));
  std::vector<int> hits;
  for (ds.First(); !ds.Eof(); ds.Next())
    if (p.Evaluate().AsBoolean()) hits.push_back(ds.FieldByName("ID")->AsInteger());
  EXPECT_EQ(hits, (std::vector<int>{1, 2}));

  ds.First();
  ds.Edit();
  p.ParseFilterExpression("ID * 10", 0, "ID", poExtSyntax | poDefaultExpr);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 10);
  ds.Cancel();
}

}  // namespace
