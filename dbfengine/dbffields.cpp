#include "dbfengine/dbffields.h"

#include <algorithm>

#include "dbfengine/dbferror.h"

namespace dbfengine {

namespace {

using E = TXdDBFType;

struct ExtMap {
  TFieldType type;
  uint16_t len;
  uint16_t dec;
};

// Dataset type and definition length of an extended type; string kinds take their length from
// the descriptor (len16 = true).
ExtMap MapExtended(E ext, bool& len16) {
  len16 = false;
  switch (ext) {
    case E::dbftS1:
    case E::dbftS1_N:
      return {ftSmallint, 4, 0};
    case E::dbftU1:
    case E::dbftU1_N:
      return {ftWord, 4, 0};
    case E::dbftS2:
    case E::dbftS2_N:
      return {ftSmallint, 6, 0};
    case E::dbftU2:
    case E::dbftU2_N:
      return {ftWord, 6, 0};
    case E::dbftS4:
    case E::dbftS4_N:
    case E::dbftU4:
    case E::dbftU4_N:
      return {ftInteger, 11, 0};
    case E::dbftS8:
    case E::dbftS8_N:
      return {ftLargeint, 21, 0};
    case E::dbftR4:
    case E::dbftR4_N:
    case E::dbftR4_NB:
      return {ftFloat, 18, 8};
    case E::dbftR6:
    case E::dbftR6_N:
    case E::dbftR6_NB:
      return {ftFloat, 26, 12};
    case E::dbftR8:
    case E::dbftR8_N:
    case E::dbftR8_NB:
      return {ftFloat, 34, 16};
    case E::dbftR10:
    case E::dbftR10_N:
      return {ftFloat, 42, 20};
    case E::dbftD1:
    case E::dbftD1_N:
    case E::dbftD2:
    case E::dbftD2_N:
    case E::dbftD3:
    case E::dbftD3_N:
    case E::dbftD1_NB:
    case E::dbftD2_NB:
    case E::dbftD3_NB:
      return {ftDateTime, 8, 0};
    case E::dbftString:
    case E::dbftString_N:
      len16 = true;
      return {ftString, 0, 0};
    case E::dbftFixedChar:
      len16 = true;
      return {ftFixedChar, 0, 0};
    case E::dbftWideString:
      len16 = true;
      return {ftWideString, 0, 0};
    case E::dbftCurrency:
    case E::dbftCurrency_N:
    case E::dbftCurrency_NB:
      return {ftCurrency, 25, 4};
    case E::dbftClob:
    case E::dbftFmtMemo:
    case E::dbftClob_NB:
    case E::dbftFmtMemo_NB:
      return {ftMemo, 10, 0};
    case E::dbftBlob:
    case E::dbftGraphic:
    case E::dbftBlob_NB:
    case E::dbftGraphic_NB:
      return {ftBlob, 10, 0};
    case E::dbftBCD:
      return {ftBCD, 25, 4};
    case E::dbftDate:
    case E::dbftDate_N:
    case E::dbftDate_NB:
      return {ftDate, 8, 0};
    case E::dbftTime:
    case E::dbftTime_N:
    case E::dbftTime_NB:
      return {ftTime, 6, 0};
    case E::dbftU1_NB:
      return {ftWord, 3, 0};
    case E::dbftU2_NB:
      return {ftWord, 5, 0};
    case E::dbftU4_NB:
      return {ftInteger, 10, 0};
    case E::dbftDBFDataSet:
    case E::dbftDBFDataSet_NB:
      return {ftDataSet, 10, 0};
    default:
      return {ftUnknown, 0, 0};
  }
}

}  // namespace

// --- TXdDBFFieldDef -----------------------------------------------------------------------

TXdDBFFieldDef::TXdDBFFieldDef(xBaseVersion version)
    : version_(version), nested_(std::make_unique<TXdDBFFieldDefs>(version)) {}

TXdDBFFieldDef::~TXdDBFFieldDef() = default;

void TXdDBFFieldDef::SetVersion(xBaseVersion v) {
  version_ = v;
  nested_->SetVersion(v);
}

int TXdDBFFieldDef::CreationWidth(xBaseVersion memoFormat) const {
  const bool vfp = version_ == xBaseVersion::xVisualFoxPro;
  switch (field_type) {
    case '0':
    case 'C':
    case 'F':
    case 'N':
      return len;
    case '@':
    case 'D':
    case 'O':
    case 'T':
    case 'Y':
      return 8;
    case 'B':
      return vfp ? 8 : 10;
    case 'G':
    case 'M':
    case 'P':
      return vfp ? 4 : 10;
    case '+':
    case 'I':
      return 4;
    case 'L':
      return 1;
    case 'E': {
      if (extend_type == E::dbftUndefined || extend_type >= E::dbftBytes)
        throw EXdDbfError("Extend_type incarect!");
      int w = ExtendedTypeWidth(extend_type, len, memoFormat);
      if (w < 0) throw EXdDbfError("Extend_type incarect!");
      return w;
    }
    default:
      throw EXdDbfError("Field_type incarect!");
  }
}

void TXdDBFFieldDef::AssignTo(TXdDBFFieldDef& d) const {
  d.Name = Name;
  d.field_type = field_type;
  d.extend_type = extend_type;
  d.len = len;
  d.dec = dec;
  d.offset_ = offset_;
  d.offsetHD_ = offsetHD_;
  d.nested_->Assign(*nested_);
}

bool TXdDBFFieldDef::IsEqual(const TXdDBFFieldDef& o) const {
  if (Name != o.Name) return false;
  if (nested_->Count() == o.nested_->Count()) return nested_->IsEqual(*o.nested_);
  return true;
}

void TXdDBFFieldDef::LoadFromLayout(const TDbfFieldLayout& layout, const QString& nameText) {
  const TDbfFieldDescriptor& d = layout.descriptor;
  const bool vfp = version_ == xBaseVersion::xVisualFoxPro;
  Name = nameText;
  field_type = d.type;
  extend_type = d.type == 'E' ? d.ExtendedType() : E::dbftUndefined;
  FieldFlag.SetFieldFlag(d.fieldFlags);
  offset_ = layout.recordOffset;
  offsetHD_ = layout.descriptorOffset;
  width_ = layout.width;
  dataSize_ = 0;
  precision_ = 0;
  dec = 0;
  switch (d.type) {
    case 'C':
      dataType_ = vfp && FieldFlag.BinaryColumn ? ftBytes : ftString;
      len = d.Length16();
      dataSize_ = len;
      break;
    case 'N':
    case 'F':
      len = d.length;
      dec = d.decimals;
      if (d.decimals > 0) {
        dataType_ = ftFloat;
        precision_ = d.decimals;
      } else {
        dataType_ = d.length <= 9 ? ftInteger : ftLargeint;
      }
      break;
    case 'D':
      dataType_ = ftDate;
      len = 8;
      break;
    case 'L':
      dataType_ = ftBoolean;
      len = 1;
      break;
    case 'M':
      dataType_ = vfp && FieldFlag.BinaryColumn ? ftBlob : ftMemo;
      len = vfp ? 4 : 10;
      break;
    case 'B':
      if (vfp) {
        dataType_ = ftFloat;
        len = 34;
        dec = 16;
        precision_ = d.decimals;
      } else {
        dataType_ = ftBlob;
        len = 10;
      }
      break;
    case 'G':
      dataType_ = vfp ? ftParadoxOle : ftGraphic;
      len = vfp ? 4 : 10;
      break;
    case 'P':
      dataType_ = ftGraphic;
      len = vfp ? 4 : 10;
      break;
    case 'T':
      dataType_ = ftDateTime;
      len = 8;
      break;
    case 'Y':
      dataType_ = ftCurrency;
      len = 25;
      dec = 4;
      precision_ = 4;
      break;
    case '+':
      dataType_ = ftAutoInc;
      len = 11;
      break;
    case 'I':
      dataType_ = vfp && FieldFlag.AutoIncrement ? ftAutoInc : ftInteger;
      len = 11;
      break;
    case '@':
      dataType_ = ftDateTime;
      len = 8;
      break;
    case 'O':
      dataType_ = ftFloat;
      len = 21;
      break;
    case '0':
      dataType_ = ftBytes;
      len = d.Length16();
      dataSize_ = len;
      break;
    case 'E': {
      bool len16 = false;
      ExtMap m = MapExtended(extend_type, len16);
      dataType_ = m.type;
      len = len16 ? d.Length16() : m.len;
      dec = m.dec;
      precision_ = m.dec;
      if (len16) dataSize_ = len;
      if (extend_type == E::dbftBCD) dataSize_ = 4;
      break;
    }
    default:
      dataType_ = ftUnknown;
      len = d.length;
      break;
  }
}

// --- TXdDBFFieldDefs ----------------------------------------------------------------------

TXdDBFFieldDef* TXdDBFFieldDefs::Add() {
  items_.push_back(std::make_unique<TXdDBFFieldDef>(version_));
  return items_.back().get();
}

TXdDBFFieldDef* TXdDBFFieldDefs::Add(const QString& name, char type, int len, int dec,
                                     TXdDBFType ext) {
  TXdDBFFieldDef* d = Add();
  d->Name = name;
  d->field_type = type;
  // Out of range saturates rather than wraps: creation then refuses the field instead of
  // making one of another length.
  d->len = static_cast<uint16_t>(std::clamp(len, 0, 0xFFFF));
  d->dec = static_cast<uint16_t>(std::clamp(dec, 0, 0xFFFF));
  d->extend_type = ext;
  return d;
}

void TXdDBFFieldDefs::Delete(int index) {
  items_.erase(items_.begin() + index);
}

void TXdDBFFieldDefs::Clear() {
  items_.clear();
  HasAutoInc = false;
  NullFlagsOffset = 0;
  NullFlagsLength = 0;
}

TXdDBFFieldDef* TXdDBFFieldDefs::Find(const QString& name) const {
  for (const auto& d : items_) {
    if (d->Name.compare(name, Qt::CaseInsensitive) == 0) return d.get();
    if (TXdDBFFieldDef* n = d->DBFFieldDefs().Find(name)) return n;
  }
  return nullptr;
}

bool TXdDBFFieldDefs::IsEqual(const TXdDBFFieldDefs& o) const {
  if (Count() != o.Count()) return false;
  for (int i = 0; i < Count(); ++i)
    if (!items_[i]->IsEqual(*o.items_[i])) return false;
  return true;
}

void TXdDBFFieldDefs::Assign(const TXdDBFFieldDefs& o) {
  if (&o == this) return;
  Clear();
  for (const auto& s : o.items_) {
    TXdDBFFieldDef* d = Add();
    s->AssignTo(*d);
    d->FieldFlag.SetFieldFlag(s->FieldFlag.FieldFlag());
    d->Tag = s->Tag;
  }
  HasAutoInc = o.HasAutoInc;
  NullFlagsOffset = o.NullFlagsOffset;
  NullFlagsLength = o.NullFlagsLength;
}

void TXdDBFFieldDefs::SetVersion(xBaseVersion v) {
  version_ = v;
  for (auto& d : items_) d->SetVersion(v);
}

}  // namespace dbfengine
