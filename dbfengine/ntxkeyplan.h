// TNtxKeyPlan: the key of an index build read straight from record images, for the key
// expressions whose text is a copy of record bytes: character fields, UPPER of a character
// field, DTOS of a date field, and concatenations of these. It gives the same bytes as the
// expression evaluator (fields decoded to text and back into ANSI), byte by byte through one
// table per field, without a field value or string per record. A record it cannot vouch for
// (a zero byte in a text, a date that is not eight digits of a real day) is refused, and the
// build asks the evaluator for that record.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "dbfengine/codepage.h"

namespace dbfengine {

class TXdDBFFieldDef;
struct TDBFExprNode;

class TNtxKeyPlan {
 public:
  // The field definition behind the field number of a parse-tree node, or null when the
  // field's value does not come from the record's bytes (calculated, lookup, nullable).
  using FieldResolver = std::function<const TXdDBFFieldDef*(int fieldIndex)>;

  // Null when the tree holds anything beyond the forms above. oem: the table stores its
  // texts in the OEM code page oemPage.
  static std::unique_ptr<TNtxKeyPlan> Compile(const TDBFExprNode* root,
                                              const FieldResolver& resolve, bool oem,
                                              TOemCodePage oemPage);

  // Bytes of every key the plan makes.
  int Width() const { return width_; }
  // Writes Width() key bytes of the record image into out; false when the record needs the
  // evaluator (out is then unspecified).
  bool Extract(const uint8_t* record, uint8_t* out) const;

 private:
  enum class Kind : uint8_t { Text, Date };
  struct Step {
    Kind kind;
    int offset;  // in the record
    int width;
    int map;  // Text: index into maps_
  };
  // Record byte to key byte; 0 marks a byte the evaluator must see (only a zero byte maps so).
  using ByteMap = std::array<uint8_t, 256>;

  bool AddNode(const TDBFExprNode* node, const FieldResolver& resolve, bool upper);
  int MapFor(bool upper);

  std::vector<Step> steps_;
  std::vector<ByteMap> maps_;         // plain and upper-case, each made when first needed
  std::vector<bool> identity_;        // per map: it changes no byte but zero
  std::array<int, 2> mapOf_{-1, -1};  // [upper]: index into maps_
  bool oem_ = false;
  TOemCodePage oemPage_ = TOemCodePage::cp850;
  int width_ = 0;
};

}  // namespace dbfengine
