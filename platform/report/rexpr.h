// The small expression language of report items and group breaks.
//
//   expr    := or
//   or      := and { OR and }
//   and     := not { AND not }
//   not     := [NOT] compare
//   compare := sum [ ( = | <> | < | > | <= | >= ) sum ]
//   sum     := term { ( + | - ) term }      + joins texts when either side is a text
//   term    := unary { ( * | / ) unary }
//   unary   := [-] primary
//   primary := number | 'text' | "text" | name [ ( args ) ] | ( expr )
//
// Names are fields ("FIELD" or "dataset.FIELD", resolved by the caller), TRUE and FALSE.
// Functions: COPY(s, start, len), UPPER, LOWER, TRIM, LEN, STR(n [, decimals]), INT,
// FORMATNUMERIC(pattern, n), IF(cond, a, b), DATE, TIME, and the aggregates SUM(x), COUNT,
// MAX(x), MIN(x), AVERAGE(x), which add up the value at every Accumulate call until Reset.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

class ERptExprError : public std::runtime_error {
 public:
  explicit ERptExprError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

class TRExpression {
 public:
  // Answers the value of a name; sets found to false for an unknown name.
  using TNameResolver = std::function<QVariant(const QString& name, bool& found)>;

  TRExpression();
  ~TRExpression();
  TRExpression(const TRExpression&) = delete;
  TRExpression& operator=(const TRExpression&) = delete;

  // Raises ERptExprError with the position of the fault.
  void Parse(const QString& text);
  QString Text() const { return text_; }
  bool Empty() const { return root_ == nullptr; }
  bool IsAggregate() const { return aggregate_; }

  // Raises ERptExprError for an unknown name or a wrong argument.
  QVariant Evaluate(const TNameResolver& resolver) const;
  void Accumulate(const TNameResolver& resolver);
  void Reset();

  struct Node;

 private:
  QString text_;
  std::unique_ptr<Node> root_;
  bool aggregate_ = false;
};

// Text of a value as a report prints it: numbers by FormatFloat with the mask (plain text
// without one), dates by FormatDateTime, booleans "Verdadeiro"/"Falso".
QString FormatReportValue(const QVariant& value, const QString& mask);
