// Expression texts of any bytes: parsing and evaluating must end in a value or EXdDbfError.
#include <QDate>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"

using namespace dbfengine;

namespace {

class Record : public TExprFieldSource {
 public:
  bool FindField(const std::string& name, TExprFieldInfo& info) const override {
    static const struct {
      const char* name;
      TFieldType type;
      int width, decimals;
    } kFields[] = {{"NAME", ftString, 10, 0}, {"TOTAL", ftFloat, 8, 2},  {"PAID", ftBoolean, 1, 0},
                   {"DT", ftDate, 8, 0},      {"CODE", ftInteger, 6, 0}, {"BIG", ftLargeint, 12, 0},
                   {"NOTES", ftMemo, 10, 0},  {"NUL", ftString, 4, 0}};
    for (int i = 0; i < 8; ++i) {
      if (name != kFields[i].name) continue;
      info = {i, kFields[i].type, kFields[i].width, kFields[i].decimals};
      return true;
    }
    return false;
  }
  TExprValue FieldValue(int index, bool) override {
    switch (index) {
      case 0:
        return TExprValue::MakeString("Ab *c");
      case 1:
        return TExprValue::MakeFloat(-12.5);
      case 2:
        return TExprValue::MakeBoolean(true);
      case 3:
        return TExprValue::MakeDate(QDate(2024, 2, 29));
      case 4:
        return TExprValue::MakeInteger(-7);
      case 5:
        return TExprValue::MakeLargeInt(INT64_MIN);
      case 6:
        return TExprValue::MakeString("memo");
      default:
        return TExprValue::MakeNull();
    }
  }
  void SetFieldValue(int, const TExprValue&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Record rec;
  TXdDBFExprParser p(&rec);
  try {
    p.ParseFilterExpression(text, size % 4);
  } catch (const EXdDbfError&) {
  }
  try {
    p.KeyMode = true;
    p.ParseKeyExpression(text);
    p.EvaluateKey();
    std::string key;
    p.EvaluateKeyWithValues("NAME;CODE", {TExprValue::MakeString("x")}, key);
    int leading = 0, total = 0;
    p.CountLeadingFields("NAME", leading, total);
  } catch (const EXdDbfError&) {
  }
  return 0;
}
