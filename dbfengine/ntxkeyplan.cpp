#include "dbfengine/ntxkeyplan.h"

#include <QString>
#include <cstring>

#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbfexprfuncs.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/dbfrecordcodec.h"

namespace dbfengine {

namespace {

bool KeyplanIsText(TFieldType t) {
  return t == ftString || t == ftFixedChar;
}

// A character field whose whole value is its record bytes: the evaluator pads what it reads
// to the same width it stores.
bool KeyplanPlainText(const TXdDBFFieldDef* def, const TDBFExprNode* node) {
  return def && def->field_type == 'C' && KeyplanIsText(def->DataType()) &&
         def->len == def->Width() && node->field.width == def->Width() && def->NullBit() < 0 &&
         !IsMemoReference(*def);
}

}  // namespace

std::unique_ptr<TNtxKeyPlan> TNtxKeyPlan::Compile(const TDBFExprNode* root,
                                                  const FieldResolver& resolve, bool oem,
                                                  TOemCodePage oemPage) {
  if (!root) return nullptr;
  auto plan = std::unique_ptr<TNtxKeyPlan>(new TNtxKeyPlan);
  plan->oem_ = oem;
  plan->oemPage_ = oemPage;
  if (!plan->AddNode(root, resolve, false) || plan->width_ <= 0) return nullptr;
  return plan;
}

bool TNtxKeyPlan::AddNode(const TDBFExprNode* node, const FieldResolver& resolve, bool upper) {
  if (!node) return false;
  switch (node->kind) {
    case TExprNodeKind::enField: {
      if (!KeyplanIsText(node->dataType) || node->field.index < 0) return false;
      const TXdDBFFieldDef* def = resolve(node->field.index);
      if (!KeyplanPlainText(def, node)) return false;
      steps_.push_back({Kind::Text, def->Offset(), def->Width(), MapFor(upper)});
      width_ += def->Width();
      return true;
    }
    case TExprNodeKind::enOperator:
      // Text + text concatenates as it stands; both sides are texts here, never null.
      return node->op == TExprOperator::toADD && AddNode(node->left, resolve, upper) &&
             AddNode(node->right, resolve, upper);
    case TExprNodeKind::enFunc: {
      if (node->args.size() != 1) return false;
      const TDBFExprNode* arg = node->args[0];
      if (node->func == kFnUPPER)
        return arg->kind == TExprNodeKind::enField && AddNode(arg, resolve, true);
      if (node->func != kFnDTOS || arg->kind != TExprNodeKind::enField || arg->dataType != ftDate ||
          arg->field.index < 0)
        return false;
      const TXdDBFFieldDef* def = resolve(arg->field.index);
      if (!def || def->field_type != 'D' || def->Width() != 8 || def->NullBit() >= 0) return false;
      steps_.push_back({Kind::Date, def->Offset(), 8, -1});
      width_ += 8;
      return true;
    }
    default:
      return false;
  }
}

int TNtxKeyPlan::MapFor(bool upper) {
  int& at = mapOf_[upper ? 1 : 0];
  if (at >= 0) return at;
  // The evaluator decodes the field's bytes to text in the table's code page and encodes the
  // text as ANSI; both go character by character, so one byte's image is its image anywhere.
  ByteMap m{};
  bool same = true;
  for (int b = 1; b < 256; ++b) {
    const char c = char(b);
    const QString text = oem_ ? OemToQString(std::string_view(&c, 1), oemPage_)
                              : AnsiToQString(std::string_view(&c, 1));
    const std::string ansi = QStringToAnsi(text);
    uint8_t k = ansi.size() == 1 ? uint8_t(ansi[0]) : 0;
    if (upper && k >= 'a' && k <= 'z') k = uint8_t(k - 32);
    m[size_t(b)] = k;
    same = same && k == b;
  }
  maps_.push_back(m);
  identity_.push_back(same);
  at = int(maps_.size()) - 1;
  return at;
}

bool TNtxKeyPlan::Extract(const uint8_t* record, uint8_t* out) const {
  for (const Step& s : steps_) {
    const uint8_t* p = record + s.offset;
    if (s.kind == Kind::Text) {
      // A zero byte ends the text for the evaluator; it is left to it.
      if (identity_[size_t(s.map)]) {
        if (std::memchr(p, 0, size_t(s.width))) return false;
        std::memcpy(out, p, size_t(s.width));
      } else {
        const ByteMap& m = maps_[size_t(s.map)];
        for (int i = 0; i < s.width; ++i)
          if (!(out[i] = m[p[i]])) return false;
      }
    } else {
      // Eight blanks are a null date, which DTOS gives as blanks; otherwise only eight digits
      // of a real day come back unchanged from the evaluator.
      bool blank = true;
      for (int i = 0; i < 8; ++i) blank = blank && p[i] == ' ';
      if (!blank) {
        int v[8];
        for (int i = 0; i < 8; ++i) {
          v[i] = int(p[i]) - '0';
          if (v[i] < 0 || v[i] > 9) return false;
        }
        const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
        if (y < 1 || !dbfcodec::validDate(y, v[4] * 10 + v[5], v[6] * 10 + v[7])) return false;
      }
      std::memcpy(out, p, 8);
    }
    out += s.width;
  }
  return true;
}

}  // namespace dbfengine
