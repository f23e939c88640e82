#include "dbfengine/dbfrecordreader.h"

#include <cstring>

#include "dbfengine/dbffields.h"
#include "dbfengine/dbfrecordcodec.h"
#include "dbfengine/dbftable.h"

namespace dbfengine {

TXdDbfRecordReader::TXdDbfRecordReader(TXdDbfTable& table)
    : table_(table), ctx_(table.RecordContext()), hideDeleted_(table.SetDeleted()) {
  const int capacity = table.BufferSize() / table.RecordLength();
  window_.Setup(this, &table.Proxy(), table.HeaderLength(), table.RecordLength(),
                capacity > 0 ? capacity : 1);
  window_.SetHeldRecords(table.Header().recordCount);
  const TXdDBFFieldDefs& defs = table.DBFFieldDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TXdDBFFieldDef* d = defs[i];
    if (d->DataType() == ftUnknown || d->FieldFlag.System) continue;
    Step::Kind k = Step::Kind::Other;
    switch (d->field_type) {
      case 'C':
        k = d->DataType() == ftString ? Step::Kind::Text : Step::Kind::Other;
        break;
      case 'N':
      case 'F':
        k = d->DataType() == ftFloat ? Step::Kind::Float : Step::Kind::Integer;
        break;
      case 'D':
        k = Step::Kind::Date;
        break;
      case 'L':
        k = Step::Kind::Logical;
        break;
      default:
        break;
    }
    const bool hasNullBit =
        ctx_.nullFlagsOffset > 0 && d->NullBit() >= 0 && d->NullByte() < ctx_.nullFlagsLength;
    const int index = int(plan_.size());
    plan_.push_back({d, k, d->Offset(), d->Width(),
                     hasNullBit ? ctx_.nullFlagsOffset + d->NullByte() : -1, d->NullMask()});
    if (k == Step::Kind::Text && !hasNullBit && !ctx_.trimCType)
      plainText_.push_back(index);
    else
      general_.push_back(index);
  }
}

TXdDbfRecordReader::~TXdDbfRecordReader() = default;

void TXdDbfRecordReader::First() {
  window_.First();
}

namespace {

// The common kinds, inlined into both decode loops.
template <typename Step>
inline bool DecodeCommon(const Step& s, const uint8_t* image, const TDbfRecordContext& ctx,
                         TDbfFieldValue& out, bool& other) {
  const char* p = reinterpret_cast<const char*>(image + s.offset);
  other = false;
  if (s.nullByte >= 0 && (image[s.nullByte] & s.nullMask)) {
    out.isNull = true;
    return true;
  }
  switch (s.kind) {
    case Step::Kind::Text: {
      int n = s.width;
      if (ctx.trimCType) {
        while (n > 0 && p[n - 1] == ' ') --n;
      }
      out.text = p;
      out.length = n;
      out.isNull = n == 0 && ctx.trimCType;
      return true;
    }
    case Step::Kind::Integer:
      out.isNull = !dbfcodec::parseInt(p, size_t(s.width), out.integer);
      return true;
    case Step::Kind::Float:
      out.isNull = !dbfcodec::parseFloat(p, size_t(s.width), out.number);
      return true;
    case Step::Kind::Date:
      out.isNull = dbfcodec::isBlank(p, 8) || !dbfcodec::parseDate8(p, out.day);
      return true;
    case Step::Kind::Logical:
      out.logical = p[0] == 'T';
      out.isNull = p[0] != 'T' && p[0] != 'F';
      return true;
    default:
      other = true;
      return false;
  }
}

}  // namespace

void TXdDbfRecordReader::Decode(int index, TDbfFieldValue& out) const {
  const Step& s = plan_[size_t(index)];
  bool other;
  if (!DecodeCommon(s, window_.Current(), ctx_, out, other) && other) DecodeOther(s, out);
}

void TXdDbfRecordReader::DecodeAll(TDbfFieldValue* out) const {
  const uint8_t* image = window_.Current();
  for (int i : plainText_) {
    const Step& s = plan_[size_t(i)];
    out[i].text = reinterpret_cast<const char*>(image + s.offset);
    out[i].length = s.width;
    out[i].isNull = false;
  }
  for (int i : general_) {
    bool other;
    if (!DecodeCommon(plan_[size_t(i)], image, ctx_, out[i], other) && other)
      DecodeOther(plan_[size_t(i)], out[i]);
  }
}

void TXdDbfRecordReader::DecodeOther(const Step& s, TDbfFieldValue& out) const {
  const uint8_t* image = window_.Current();
  const char* p = reinterpret_cast<const char*>(image + s.offset);
  alignas(8) uint8_t native[16];
  switch (s.def->DataType()) {
    case ftSmallint:
    case ftWord:
    case ftBoolean:
    case ftInteger:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
      out.isNull = !ReadFieldData(*s.def, image, native, ctx_);
      break;
    default:
      // Byte kinds, memo references and the extended strings: the stored bytes.
      out.isNull = !ReadFieldData(*s.def, image, nullptr, ctx_);
      out.text = p;
      out.length = s.width;
      return;
  }
  if (out.isNull) return;
  switch (s.def->DataType()) {
    case ftSmallint: {
      int16_t v;
      std::memcpy(&v, native, 2);
      out.integer = v;
      break;
    }
    case ftWord: {
      uint16_t v;
      std::memcpy(&v, native, 2);
      out.integer = v;
      break;
    }
    case ftBoolean: {
      uint16_t v;
      std::memcpy(&v, native, 2);
      out.logical = v != 0;
      break;
    }
    case ftInteger:
    case ftAutoInc:
    case ftTime: {
      int32_t v;
      std::memcpy(&v, native, 4);
      out.integer = v;
      break;
    }
    case ftDate:
      std::memcpy(&out.day, native, 4);
      break;
    case ftLargeint:
      std::memcpy(&out.integer, native, 8);
      break;
    default:
      std::memcpy(&out.number, native, 8);
      break;
  }
}

}  // namespace dbfengine
