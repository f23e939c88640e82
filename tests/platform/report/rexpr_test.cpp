#include "platform/report/rexpr.h"

#include "report_fixture.h"

#include <gtest/gtest.h>

namespace {

QVariant Eval(const QString& text) {
  TRExpression e;
  e.Parse(text);
  return e.Evaluate([](const QString& name, bool& found) -> QVariant {
    found = true;
    if (name.compare(u"CODIGO", Qt::CaseInsensitive) == 0 ||
        name.compare(u"rpPlanoCnt.CODIGO", Qt::CaseInsensitive) == 0)
      return QStringLiteral("11203");
    if (name == u"VALOR") return 12.5;
    if (name == u"NADA") return QVariant();
    found = false;
    return QVariant();
  });
}

TEST(RExprTest, ValuesOfTheExpressionsLayoutsUse) {
  const struct {
    const char* text;
    QVariant value;
  } cases[] = {
      {"COPY(rpPlanoCnt.CODIGO,1,2)", QStringLiteral("11")},
      {"copy(CODIGO, 3, 10)", QStringLiteral("203")},
      {"COPY(CODIGO,9,2)", QString()},
      {"COPY(CODIGO,0,2)", QStringLiteral("11")},
      {"'Conta ' + CODIGO", QStringLiteral("Conta 11203")},
      {"VALOR * 2 + 1", 26.0},
      {"-VALOR", -12.5},
      {"VALOR / 0", 0.0},
      {"IF(VALOR > 10, 'alto', 'baixo')", QStringLiteral("alto")},
      {"NOT (VALOR = 12.5) OR CODIGO <> '11203'", false},
      {"UPPER('abç') + LOWER('X') + TRIM('  y ')", QStringLiteral("ABÇxy")},
      {"LEN(CODIGO)", 5},
      {"STR(VALOR, 1)", QStringLiteral("12.5")},
      {"FORMATNUMERIC('#,##0.00', 1234.5)", QStringLiteral("1.234,50")},
      {"NADA + 'x'", QStringLiteral("x")},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(RExprTest, AggregatesAddUpUntilReset) {
  TRExpression e;
  e.Parse(QStringLiteral("SUM(V) + COUNT() * 0 + MAX(V) - MIN(V)"));
  EXPECT_TRUE(e.IsAggregate());
  double v = 0;
  auto resolver = [&v](const QString&, bool& found) -> QVariant {
    found = true;
    return v;
  };
  for (double x : {3.0, 10.0, 5.0}) {
    v = x;
    e.Accumulate(resolver);
  }
  EXPECT_EQ(e.Evaluate(resolver).toDouble(), 18.0 + 10.0 - 3.0);
  e.Reset();
  EXPECT_EQ(e.Evaluate(resolver).toDouble(), 0.0);
  TRExpression avg;
  avg.Parse(QStringLiteral("AVERAGE(V)"));
  EXPECT_EQ(avg.Evaluate(resolver).toDouble(), 0.0);  // nothing added: no division by zero
}

TEST(RExprTest, FaultsAreReportedNotCrashed) {
  for (const char* bad : {"COPY(", "'aberto", "1 +", "()", "SUM(1,2)", "X $ Y", "1 2"}) {
    TRExpression e;
    EXPECT_THROW(e.Parse(QString::fromUtf8(bad)), ERptExprError) << bad;
  }
  EXPECT_THROW(Eval(QStringLiteral("DESCONHECIDO")), ERptExprError);
  EXPECT_THROW(Eval(QStringLiteral("NAOEXISTE(1)")), ERptExprError);
  EXPECT_THROW(Eval(QStringLiteral("COPY(CODIGO)")), ERptExprError);
}

// Deep nesting and long operator chains would recurse past the stack in the parser, the
// evaluation and the tree's release: they are refused; ordinary depths still work.
TEST(RExprTest, TooDeepExpressionsAreRefusedNotStackOverflows) {
  const struct {
    QString text;
    bool accepted;
  } cases[] = {
      {QString(50, u'(') + u'1' + QString(50, u')'), true},
      {QString(100000, u'(') + u'1' + QString(100000, u')'), false},
      {QString(100000, u'-') + u'1', false},
      {QStringLiteral("NOT ").repeated(100000) + u'1', false},
      {QStringLiteral("1").append(QStringLiteral("+1").repeated(100)), true},
      {QStringLiteral("1").append(QStringLiteral("+1").repeated(50000)), false},
      {QStringLiteral("UPPER(").repeated(50000) + u'1' + QString(50000, u')'), false},
  };
  for (const auto& c : cases) {
    TRExpression e;
    if (c.accepted) {
      EXPECT_NO_THROW(e.Parse(c.text)) << c.text.left(20).toStdString();
    } else {
      EXPECT_THROW(e.Parse(c.text), ERptExprError) << c.text.left(20).toStdString();
    }
  }
  EXPECT_EQ(Eval(QStringLiteral("1").append(QStringLiteral("+1").repeated(100))).toDouble(), 101);
  // Positions and counts beyond any int are clamped, not cast.
  const QString huge = QStringLiteral("99999999999999999999.0");
  EXPECT_EQ(Eval(QStringLiteral("COPY('abc', 2, %1) + COPY('abc', -%1, 1) + STR(1, %1)").arg(huge)),
            QStringLiteral("bca1.000000000000000"));
}

TEST(RExprTest, ValuesAreFormattedAsReportsPrintThem) {
  EXPECT_EQ(FormatReportValue(1234.5, QStringLiteral("#,##0.00;(#,##0.00)")), "1.234,50");
  EXPECT_EQ(FormatReportValue(-3.0, QStringLiteral("#,##0.00;(#,##0.00)")), "(3,00)");
  EXPECT_EQ(FormatReportValue(QDate(2025, 3, 9), QString()), "09/03/2025");
  EXPECT_EQ(FormatReportValue(QVariant(), QStringLiteral("0.00")), "");
  EXPECT_EQ(FormatReportValue(7, QString()), "7");
}

}  // namespace
