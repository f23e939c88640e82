// TTable: the keys of a record for each tag, built from its bytes where the key is a plain
// field (the layouts agreed with the expression engine once) and by the expression otherwise.
#include "platform/dbe/dbetable.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include "dbfengine/companionfile.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfexpr.h"
#include "dbfengine/dbflocks.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "dbfengine/dbfmemo.h"
#include "dbfengine/dbfrecord.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/filestat.h"
#include "platform/os/treepath.h"

namespace dbe {

bool TTable::BuildKeyOf(TXdMDXIndex& ix, uint32_t recNo, std::string& key) {
  buildImage_.resize(size_t(RecordLength()) + 8);  // one buffer for every record of a build
  // A record that cannot be read is no end of the table: the tag would lack its key.
  if (!ReadRecordInto(recNo, buildImage_.data()))
    throw EDbeError(TDbeErrorKind::InvalidHandle, "cannot read record " + std::to_string(recNo) +
                                                      " of " + TableFileName().toStdString());
  const auto* bytes = reinterpret_cast<const uint8_t*>(buildImage_.data());
  if (!PassesFor(ix, bytes)) return false;
  key = EvaluateKeyOf(ix, bytes);
  return true;
}

bool TTable::PassesFor(TXdMDXIndex& ix, const uint8_t* image) {
  if (!ix.IsForIndex()) return true;
  evalImage_ = image;
  bool in;
  try {
    in = ix.EvaluteFor();
  } catch (...) {
    evalImage_ = nullptr;
    throw;
  }
  evalImage_ = nullptr;
  return in;
}

namespace {

// Records on which the bytes of a simple key agreed with the expression engine before the
// bytes alone are trusted.
constexpr int kAgreements = 64;

// The agreements of each layout on this thread, counted over every table of that layout: the
// same expression over the same fields, widths and code page agrees again when a table is
// opened anew (each month's tables of a year share their layout), so the agreement is not
// paid at every open. A disagreement anywhere takes the layout out.
std::unordered_map<std::string, int>& EarnedAgreements() {
  thread_local std::unordered_map<std::string, int> earned;
  return earned;
}

int Earned(const std::string& layout) {
  const auto it = EarnedAgreements().find(layout);
  return it == EarnedAgreements().end() ? 0 : it->second;
}

// A field of the record itself by its name in any case (none nested in another).
const dbfengine::TXdDBFFieldDef* RecordFieldDef(dbfengine::TXdDBFFieldDefs& defs,
                                                const QString& name) {
  for (int i = 0; i < defs.Count(); ++i)
    if (defs.Items(i)->Name.compare(name, Qt::CaseInsensitive) == 0) return defs.Items(i);
  return nullptr;
}

}  // namespace

std::string TTable::SimpleKeyLayout(const TSimpleKey& k, int keyLength) const {
  const dbfengine::TDbfRecordContext& ctx = RecordContext();
  std::string layout = k.expression;
  layout += '\0';
  for (const int n : {keyLength, int(ctx.dialect), int(ctx.trimCType), int(ctx.oem),
                      int(ctx.oemPage), ctx.nullFlagsOffset, ctx.nullFlagsLength})
    layout += std::to_string(n) + ',';
  for (const auto& [offset, width] : k.parts)
    layout += std::to_string(offset) + ':' + std::to_string(width) + ',';
  return layout;
}

TTable::TSimpleKey& TTable::SimpleKeyOf(TXdMDXIndex& ix) {
  static const std::string none;
  const TMdxTag* tag = ix.Tag();
  const std::string& expression = tag ? tag->Header().keyExpression : none;
  for (TSimpleKey& k : simpleKeys_)
    if (k.index == &ix && k.expression == expression) return k;
  TSimpleKey k;
  k.index = &ix;
  k.expression = expression;
  k.simple = tag && tag->KeyType() == 'C' && !ix.OnEvaluteKey;
  if (tag && (tag->KeyType() == 'D' || tag->KeyType() == 'N') && !ix.OnEvaluteKey)
    return SimpleValueKey(std::move(k), tag->KeyType(), tag->KeyLength());
  const QStringList campos =
      k.simple ? QString::fromStdString(expression).toUpper().split(QLatin1Char('+')) : QStringList();
  for (const QString& c : campos) {
    QString nome = c.trimmed();
    // DTOS of a date field is the field's own eight characters, "yyyyMMdd" or blanks
    const bool dtos = nome.startsWith(QLatin1String("DTOS(")) && nome.endsWith(QLatin1Char(')'));
    if (dtos) nome = nome.mid(5, nome.size() - 6).trimmed();
    const dbfengine::TXdDBFFieldDef* achado = RecordFieldDef(DBFFieldDefs(), nome);
    const char tipo = dtos ? 'D' : 'C';
    if (!achado || achado->field_type != tipo || achado->Width() <= 0 ||
        (dtos && achado->Width() != 8)) {
      k.simple = false;
      break;
    }
    k.parts.emplace_back(achado->Offset(), achado->Width());
  }
  k.simple = k.simple && !k.parts.empty();
  if (k.simple) {
    k.layout = SimpleKeyLayout(k, tag->KeyLength());
    k.agreed = Earned(k.layout);
  }
  simpleKeys_.push_back(std::move(k));
  return simpleKeys_.back();
}

TTable::TSimpleKey& TTable::SimpleValueKey(TSimpleKey k, char keyType, int keyLength) {
  // The expression must be one field's name alone, of the type the tag keeps.
  const QString nome = QString::fromStdString(k.expression).trimmed();
  const dbfengine::TXdDBFFieldDef* achado = RecordFieldDef(DBFFieldDefs(), nome);
  const ::TField* campo = achado ? FindField(achado->Name) : nullptr;
  const bool tipo = achado && (keyType == 'D' ? achado->field_type == 'D'
                                              : achado->field_type == 'N' || achado->field_type == 'F');
  if (tipo && campo && campo->FieldKind() == fkData && FieldDefOf(*campo) == achado &&
      achado->Width() > 0 && !dbfengine::IsMemoReference(*achado)) {
    k.simple = true;
    k.keyType = keyType;
    k.field = achado;
    k.fieldType = campo->DataType();
    k.parts.emplace_back(achado->Offset(), achado->Width());
    k.layout = SimpleKeyLayout(k, keyLength);
    k.layout += keyType;
    k.layout += std::to_string(int(k.fieldType)) + ',' + std::to_string(achado->dec);
    k.agreed = Earned(k.layout);
  }
  simpleKeys_.push_back(std::move(k));
  return simpleKeys_.back();
}

std::string TTable::SimpleValueKeyOf(TXdMDXIndex& ix, const TSimpleKey& k, const uint8_t* image) {
  // What the evaluator does for a field alone in a key: the field's value as the dataset
  // reads it, made an expression value, an empty one taken as 0 (a number) or as no date.
  const dbfengine::TExprValue v = dbfengine::VariantToExprValue(
      dbfengine::ReadFieldVariant(*k.field, image, RecordContext()), k.fieldType);
  if (k.keyType == 'N') return ix.KeyOfNumber(v.IsEmpty() ? 0 : v.AsFloat());
  return ix.KeyOfDays(v.IsEmpty() ? 0 : v.AsDays(), v.IsEmpty());
}

bool TTable::SameKeyBytes(TXdMDXIndex& ix, const uint8_t* a, const uint8_t* b) {
  if (ix.IsForIndex()) return false;
  const TSimpleKey& simple = SimpleKeyOf(ix);
  if (!simple.simple || simple.agreed < kAgreements) return false;
  for (const auto& [offset, width] : simple.parts)
    if (std::memcmp(a + offset, b + offset, size_t(width)) != 0) return false;
  return true;
}

std::string TTable::EvaluateKeyOf(TXdMDXIndex& ix, const uint8_t* image) {
  std::string key;
  EvaluateKeyInto(ix, image, key);
  return key;
}

void TTable::EvaluateKeyInto(TXdMDXIndex& ix, const uint8_t* image, std::string& out) {
  TSimpleKey& simple = SimpleKeyOf(ix);
  if (simple.simple && simple.keyType == 'C' && simple.agreed >= kAgreements) {
    out.clear();
    for (const auto& [offset, width] : simple.parts)
      out.append(reinterpret_cast<const char*>(image) + offset, size_t(width));
    out.resize(size_t(ix.Tag()->KeyLength()), ' ');  // as KeyOfText fits a 'C' key
    return;
  }
  std::string direct;
  if (simple.simple) {
    if (simple.keyType != 'C') {
      direct = SimpleValueKeyOf(ix, simple, image);
    } else {
      for (const auto& [offset, width] : simple.parts)
        direct.append(reinterpret_cast<const char*>(image) + offset, size_t(width));
      direct.resize(size_t(ix.Tag()->KeyLength()), ' ');  // as KeyOfText fits a 'C' key
    }
    if (simple.agreed >= kAgreements) {
      out = std::move(direct);
      return;
    }
  }
  std::string key;
  evalImage_ = image;
  try {
    ix.EvaluteKey(key);
  } catch (...) {
    evalImage_ = nullptr;
    throw;
  }
  evalImage_ = nullptr;
  // One disagreement (a code page, a null field read otherwise) and the tag keeps to the
  // expression engine.
  if (simple.simple) {
    if (direct == key) {
      // Counted for the layout: the month's tables are opened anew every few posts, and each
      // open on its own would seldom reach the count.
      int& earned = EarnedAgreements()[simple.layout];
      earned = std::min(kAgreements, std::max(earned, simple.agreed) + 1);
      simple.agreed = earned;
    } else {
      simple.simple = false;
      EarnedAgreements().erase(simple.layout);
    }
  }
  out = std::move(key);
}

}  // namespace dbe
