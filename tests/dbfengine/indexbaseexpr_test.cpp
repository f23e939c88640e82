#include "dbfengine/indexbaseexpr.h"

#include <gtest/gtest.h>

#include <QDate>

#include "dbfengine/dbferror.h"

namespace dbfengine {
namespace {

// One record: CITY C(8), NAME C(10), DATA D.
struct Record : TExprFieldSource {
  std::string city = "Recife", name = "Ana";
  QDate date{2026, 3, 9};
  bool FindField(const std::string& n, TExprFieldInfo& info) const override {
    static const struct {
      const char* name;
      TFieldType type;
      int width;
    } fields[] = {{"CITY", ftString, 8}, {"NAME", ftString, 10}, {"DATA", ftDate, 8}};
    for (int i = 0; i < 3; ++i)
      if (n == fields[i].name) {
        info = {i, fields[i].type, fields[i].width, 0};
        return true;
      }
    return false;
  }
  TExprValue FieldValue(int index, bool) override {
    if (index == 0) return TExprValue::MakeString(city);
    if (index == 1) return TExprValue::MakeString(name);
    return TExprValue::MakeDate(date);
  }
};

TEST(IndexParserExpression, KeyAndConditionOverTheRecord) {
  Record rec;
  TXdIndexParserExpression key(&rec, "CITY+NAME+DTOS(DATA)", false);
  EXPECT_EQ(key.EvaluateKey(), "Recife  Ana       20260309");
  EXPECT_EQ(key.KeyLength(), 26);
  EXPECT_EQ(key.FieldReferences(), (std::vector<QString>{"CITY", "NAME", "DATA"}));
  EXPECT_EQ(key.KeyFromValues("CITY;NAME;DATA",
                              {QVariant("Recife"), QVariant("Ana"), QVariant(QDate(2026, 3, 9))}),
            key.EvaluateKey());
  const uint32_t before = key.KeyHashCode();
  rec.city = "Aracaju";
  key.EvaluateKey();
  EXPECT_NE(key.KeyHashCode(), before);  // the hash follows the key last evaluated

  rec.city = "Recife";
  TXdIndexParserExpression cond(&rec, "CITY = 'Recife'", true);
  EXPECT_TRUE(cond.EvaluateCondition());
  rec.city = "Olinda";
  EXPECT_FALSE(cond.EvaluateCondition());
  EXPECT_THROW(TXdIndexParserExpression(&rec, "CITY +", false), EXdDbfError);
}

// The framework's key and FOR evaluation: the events win over the expressions.
struct ExprIndex : TIndex {
  using TIndex::TIndex;
  TXdIndexExpression* keyExpr = nullptr;
  TXdIndexExpression* forExpr = nullptr;
  void EvaluteKey(std::string& key) override { EvaluteKeyWith(keyExpr, key); }
  bool EvaluteFor() override { return EvaluteForWith(forExpr); }
};

TEST(IndexParserExpression, EventsReplaceTheExpressions) {
  Record rec;
  TXdIndexParserExpression key(&rec, "NAME", false), cond(&rec, "CITY = 'X'", true);
  TIndexes indexes(nullptr, "Other", [](TIndexes& c) { return std::make_unique<ExprIndex>(c); });
  auto& index = static_cast<ExprIndex&>(indexes.Add());
  std::string k;
  index.EvaluteKey(k);
  EXPECT_EQ(k, "");
  EXPECT_TRUE(index.EvaluteFor());  // no FOR expression: every record
  index.keyExpr = &key;
  index.forExpr = &cond;
  index.EvaluteKey(k);
  EXPECT_EQ(k, "Ana       ");
  EXPECT_FALSE(index.EvaluteFor());
  index.OnEvaluteKey = [](TXdIndexObject&, std::string& key) { key = "EVENT"; };
  index.OnEvaluteFor = [](TXdIndexObject&, bool& v) { v = true; };
  index.EvaluteKey(k);
  EXPECT_EQ(k, "EVENT");
  EXPECT_TRUE(index.EvaluteFor());
}

}  // namespace
}  // namespace dbfengine
