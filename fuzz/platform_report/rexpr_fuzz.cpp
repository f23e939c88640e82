// Report expressions of any text: parsing and evaluating end in a value or ERptExprError,
// never a crash, a stack overflow or another exception.
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <cstdint>

#include "platform/report/rexpr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const TRExpression::TNameResolver resolver = [](const QString& name, bool& found) -> QVariant {
    found = true;
    const QString n = name.toUpper();
    if (n == u"CODIGO" || n == u"RPPLANOCNT.CODIGO") return QStringLiteral("11203");
    if (n == u"VALOR") return 12.5;
    if (n == u"QTD") return 7;
    if (n == u"DATA") return QDate(2024, 2, 29);
    if (n == u"NADA") return QVariant();
    found = false;
    return QVariant();
  };
  TRExpression e;
  try {
    e.Parse(text);
    const QVariant v = e.Evaluate(resolver);
    (void)FormatReportValue(v, text.left(12));
    e.Accumulate(resolver);
    e.Accumulate(resolver);
    (void)e.Evaluate(resolver);
    e.Reset();
  } catch (const ERptExprError&) {
  }
  return 0;
}
