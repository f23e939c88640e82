#include "dbfengine/dbfrecord.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <cstring>
#include <string>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbffields.h"

namespace dbfengine {
namespace {

// A definition as opening would build it, at offset 1 of a record.
std::unique_ptr<TXdDBFFieldDef> MakeDef(char letter, int len, int dec = 0,
                                        TXdDBFType ext = TXdDBFType::dbftUndefined,
                                        xBaseVersion v = xBaseVersion::xBaseIII,
                                        uint8_t flags = 0) {
  TDbfFieldLayout l;
  l.descriptor.name = "F";
  l.descriptor.type = letter;
  if (HasLength16(letter, ext))
    l.descriptor.SetLength16(uint16_t(len));
  else {
    l.descriptor.length = uint8_t(len);
    l.descriptor.decimals = uint8_t(dec);
  }
  l.descriptor.extendedType = uint8_t(ext);
  l.descriptor.fieldFlags = flags;
  l.recordOffset = 1;
  l.width = FieldWidth(letter, ext, len, v, v);
  auto d = std::make_unique<TXdDBFFieldDef>(v);
  d->LoadFromLayout(l, "F");
  return d;
}

struct Rec {
  explicit Rec(const TXdDBFFieldDef& d) : bytes(1 + d.Width() + 4, ' ') {}
  Rec(const TXdDBFFieldDef& d, const std::string& field) : Rec(d) {
    std::memcpy(bytes.data() + 1, field.data(), field.size());
  }
  uint8_t* data() { return reinterpret_cast<uint8_t*>(bytes.data()); }
  std::string field(const TXdDBFFieldDef& d) const { return bytes.substr(1, d.Width()); }
  std::string bytes;
};

QVariant Read(const TXdDBFFieldDef& d, const std::string& stored, TDbfRecordContext ctx = {}) {
  Rec r(d, stored);
  return ReadFieldVariant(d, r.data(), ctx);
}

TEST(DbfRecord, TextNumbersDatesAndLogicals) {
  auto n5 = MakeDef('N', 5);
  EXPECT_EQ(Read(*n5, "   12"), QVariant(12));
  for (const char* s : {"12   ", "     ", "-  12", "1.5.2"})
    EXPECT_FALSE(Read(*n5, s).isValid()) << s;
  auto n102 = MakeDef('N', 10, 2);
  EXPECT_EQ(Read(*n102, "    -12.50").toDouble(), -12.5);
  EXPECT_FALSE(Read(*n102, "          ").isValid());
  auto d = MakeDef('D', 8);
  EXPECT_EQ(Read(*d, "20240229").toDate(), QDate(2024, 2, 29));
  for (const char* s : {"20230229", "2024  01", "        ", "20241301"})
    EXPECT_FALSE(Read(*d, s).isValid()) << s;
  auto l = MakeDef('L', 1);
  EXPECT_EQ(Read(*l, "T"), QVariant(true));
  EXPECT_EQ(Read(*l, "F"), QVariant(false));
  for (const char* s : {"t", " ", "?", "Y"}) EXPECT_FALSE(Read(*l, s).isValid()) << s;

  auto c = MakeDef('C', 10);
  EXPECT_EQ(Read(*c, "ABC       ").toString(), "ABC       ");
  TDbfRecordContext trim;
  trim.trimCType = true;
  EXPECT_EQ(Read(*c, "ABC       ", trim).toString(), "ABC");
  EXPECT_FALSE(Read(*c, "          ", trim).isValid());
}

TEST(DbfRecord, WritesTextForms) {
  auto n62 = MakeDef('N', 6, 2);
  Rec r(*n62);
  WriteFieldVariant(*n62, r.data(), -1.5, {});
  EXPECT_EQ(r.field(*n62), " -1.50");
  EXPECT_THROW(WriteFieldVariant(*n62, r.data(), 12345.0, {}), EXdDbfError);
  EXPECT_EQ(r.field(*n62), " -1.50");  // unchanged
  WriteFieldVariant(*n62, r.data(), QVariant(), {});
  EXPECT_EQ(r.field(*n62), "      ");

  auto c5 = MakeDef('C', 5);
  Rec rc(*c5);
  WriteFieldVariant(*c5, rc.data(), QString("AB"), {});
  EXPECT_EQ(rc.field(*c5), "AB   ");
  WriteFieldVariant(*c5, rc.data(), QString("ABCDEFG"), {});
  EXPECT_EQ(rc.field(*c5), "ABCDE");
  // one byte a character in the table's page; a zero is stored as a blank, a character the
  // page lacks as '?'
  struct TTexto {
    QString text;
    bool oem;
    TOemCodePage page;
    const char* stored;
  };
  const TTexto textos[] = {
      {QString::fromUtf8("AÇÃO€"), false, TOemCodePage::cp850, "A\xC7\xC3O\x80"},
      {QString::fromUtf8("AÇÃO€"), true, TOemCodePage::cp850, "A\x80\xC7O?"},
      {QString::fromUtf8("AÇÃO€"), true, TOemCodePage::cp437, "A\x80?O?"},
      {QString::fromUtf8("ÇÇÇÇÇÇÇ"), false, TOemCodePage::cp850, "\xC7\xC7\xC7\xC7\xC7"},
      {QString(QChar(0)) + QStringLiteral("B") + QChar(0), false, TOemCodePage::cp850, " B   "},
  };
  for (const TTexto& t : textos) {
    TDbfRecordContext ctx;
    ctx.oem = t.oem;
    ctx.oemPage = t.page;
    WriteFieldVariant(*c5, rc.data(), t.text, ctx);
    EXPECT_EQ(rc.field(*c5), std::string(t.stored)) << t.text.toStdString();
    Rec direto(*c5, "xxxxx");  // the text's own way writes the same bytes
    WriteFieldText(*c5, direto.data(), t.text, ctx);
    EXPECT_EQ(direto.bytes, rc.bytes) << t.text.toStdString();
  }
  // a field longer than the variant's buffer on the stack
  auto c200 = MakeDef('C', 200);
  QString longo = QString::fromUtf8("Histórico ção ") + QChar(0) + QString(250, QChar(u'€'));
  for (const QString& texto : {longo, longo.left(150), QString()}) {
    Rec porVariant(*c200, std::string(200, 'x')), direto(*c200, std::string(200, 'x'));
    WriteFieldVariant(*c200, porVariant.data(), texto, {});
    WriteFieldText(*c200, direto.data(), texto, {});
    EXPECT_EQ(direto.bytes, porVariant.bytes) << texto.size();
  }

  auto d = MakeDef('D', 8);
  Rec rd(*d);
  WriteFieldVariant(*d, rd.data(), QDate(7, 3, 9), {});
  EXPECT_EQ(rd.field(*d), "00070309");
  WriteFieldVariant(*d, rd.data(), QDate(9999, 12, 31), {});
  EXPECT_EQ(rd.field(*d), "99991231");
  // Years eight digits cannot hold are refused, not stored as another date.
  for (const QDate& far : {QDate(10000, 3, 1), QDate(-1, 12, 31), QDate(20240, 1, 2)}) {
    EXPECT_THROW(WriteFieldVariant(*d, rd.data(), far, {}), EXdDbfError) << far.year();
    EXPECT_EQ(rd.field(*d), "99991231");
  }
  auto l = MakeDef('L', 1);
  Rec rl(*l);
  WriteFieldVariant(*l, rl.data(), false, {});
  EXPECT_EQ(rl.field(*l), "F");
}

// Binary forms: what goes in comes out, null included.
TEST(DbfRecord, BinaryFormsRoundTrip) {
  using E = TXdDBFType;
  const QDateTime stamp(QDate(1850, 6, 1), QTime(12, 30, 15, 250));
  const QDateTime modern(QDate(2026, 1, 31), QTime(23, 59, 59, 999));
  struct Case {
    char letter;
    E ext;
    xBaseVersion v;
    QVariant value;
    bool hasNull;
  };
  const xBaseVersion v7 = xBaseVersion::xBaseVII, vfp = xBaseVersion::xVisualFoxPro,
                     b3 = xBaseVersion::xBaseIII;
  const Case cases[] = {
      {'I', E::dbftUndefined, v7, -123456, true},
      {'I', E::dbftUndefined, vfp, -123456, false},
      {'+', E::dbftUndefined, v7, 77, true},
      {'@', E::dbftUndefined, v7, modern, true},
      {'O', E::dbftUndefined, v7, -1234.5, true},
      {'O', E::dbftUndefined, v7, 0.0, true},
      {'T', E::dbftUndefined, vfp, modern, true},
      {'Y', E::dbftUndefined, vfp, -922337.5, false},
      {'B', E::dbftUndefined, vfp, -0.125, false},
      {'E', E::dbftS1, b3, -100, false},
      {'E', E::dbftU1_N, b3, 200, true},
      {'E', E::dbftS2_N, b3, -30000, true},
      {'E', E::dbftU2, b3, 65000, false},
      {'E', E::dbftS4, b3, -2000000000, false},
      {'E', E::dbftS8_N, b3, qlonglong(-9000000000000LL), true},
      {'E', E::dbftR4, b3, -1.5, false},
      {'E', E::dbftR6_N, b3, -1234.25, true},
      {'E', E::dbftR8, b3, -1e-300, false},
      {'E', E::dbftR10_N, b3, -3.0e200, true},
      {'E', E::dbftD1_N, b3, stamp, true},
      {'E', E::dbftD2, b3, modern, false},
      {'E', E::dbftD3, b3, stamp, false},
      {'E', E::dbftCurrency_N, b3, -55.25, true},
      {'E', E::dbftDate_N, b3, QDate(1, 1, 1), true},
      {'E', E::dbftTime, b3, QTime(13, 14, 15, 16), false},
      {'E', E::dbftU1_NB, b3, 127, true},
      {'E', E::dbftU2_NB, b3, 32767, true},
      {'E', E::dbftU4_NB, b3, 2147483647, true},
      {'E', E::dbftDate_NB, b3, QDate(9999, 12, 31), true},
      {'E', E::dbftTime_NB, b3, QTime(0, 0, 1), true},
      {'E', E::dbftBCD, b3, -1234.5678, true},
      // The flagged floats and date-times keep their sign (they used to lose it).
      {'E', E::dbftR4_NB, b3, -2.5, true},
      {'E', E::dbftR6_NB, b3, -2.5, true},
      {'E', E::dbftR8_NB, b3, -2.5, true},
      {'E', E::dbftR8_NB, b3, 2.5, true},
      {'E', E::dbftR8_NB, b3, 0.0, true},
      {'E', E::dbftCurrency_NB, b3, -1.25, true},
      {'E', E::dbftD1_NB, b3, stamp, true},
      {'E', E::dbftD2_NB, b3, modern, true},
      {'E', E::dbftD3_NB, b3, stamp, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " " + std::to_string(int(c.ext)) + " " +
                 c.value.toString().toStdString());
    auto def = MakeDef(c.letter, 0, 0, c.ext, c.v);
    TDbfRecordContext ctx;
    ctx.dialect = c.v;
    ctx.autoIncAssign = true;
    Rec r(*def);
    std::memset(r.data() + 1, 0, def->Width());
    WriteFieldVariant(*def, r.data(), c.value, ctx);
    QVariant back = ReadFieldVariant(*def, r.data(), ctx);
    ASSERT_TRUE(back.isValid());
    if (c.value.typeId() == QMetaType::Double)
      EXPECT_NEAR(back.toDouble(), c.value.toDouble(), std::abs(c.value.toDouble()) * 1e-7);
    else
      EXPECT_EQ(back, c.value);
    WriteFieldVariant(*def, r.data(), QVariant(), ctx);
    EXPECT_EQ(!ReadFieldVariant(*def, r.data(), ctx).isValid(), c.hasNull);
  }
}

TEST(DbfRecord, StringExtendedForms) {
  using E = TXdDBFType;
  for (E ext : {E::dbftString, E::dbftString_N, E::dbftFixedChar, E::dbftWideString}) {
    SCOPED_TRACE(int(ext));
    auto def = MakeDef('E', 6, 0, ext);
    Rec r(*def);
    WriteFieldVariant(*def, r.data(), QString("olá"), {});
    EXPECT_EQ(ReadFieldVariant(*def, r.data(), {}).toString().trimmed(), QString("olá"));
    WriteFieldVariant(*def, r.data(), QVariant(), {});
    EXPECT_FALSE(ReadFieldVariant(*def, r.data(), {}).isValid());
  }
}

// Blank records: the binary kinds start zeroed, every nullable VFP field starts null, and a
// zero T field is null rather than a date in 4713 BC.
TEST(DbfRecord, BlankRecord) {
  TXdDBFFieldDefs defs(xBaseVersion::xVisualFoxPro);
  const char letters[] = {'C', 'T', 'I', 'Y', 'B', '0'};
  int offset = 1;
  for (char c : letters) {
    TDbfFieldLayout l;
    l.descriptor.name = std::string(1, c);
    l.descriptor.type = c;
    l.descriptor.length = c == 'C' ? 4 : (c == '0' ? 1 : 0);
    l.descriptor.fieldFlags = c == 'C' ? 0x02 : (c == '0' ? 0x05 : 0);
    l.recordOffset = offset;
    l.width = FieldWidth(c, TXdDBFType::dbftUndefined, l.descriptor.length,
                         xBaseVersion::xVisualFoxPro, xBaseVersion::xVisualFoxPro);
    offset += l.width;
    TXdDBFFieldDef* d = defs.Add();
    d->LoadFromLayout(l, QString(c == '0' ? "_NULLFLAGS" : QString(c)));
    if (c == 'C') d->SetNullBit(0);
    if (c == '0') {
      defs.NullFlagsOffset = d->Offset();
      defs.NullFlagsLength = d->Width();
    }
  }
  std::string rec(offset, 'x');
  auto* p = reinterpret_cast<uint8_t*>(rec.data());
  InitBlankRecord(defs, p, offset, xBaseVersion::xVisualFoxPro);
  TDbfRecordContext ctx;
  ctx.dialect = xBaseVersion::xVisualFoxPro;
  ctx.nullFlagsOffset = defs.NullFlagsOffset;
  ctx.nullFlagsLength = defs.NullFlagsLength;
  EXPECT_EQ(rec[0], ' ');
  EXPECT_FALSE(ReadFieldVariant(*defs[0], p, ctx).isValid());  // C: null bit
  EXPECT_FALSE(ReadFieldVariant(*defs[1], p, ctx).isValid());  // T: zero
  EXPECT_EQ(ReadFieldVariant(*defs[2], p, ctx), QVariant(0));
  EXPECT_EQ(ReadFieldVariant(*defs[3], p, ctx), QVariant(0.0));
  EXPECT_EQ(ReadFieldVariant(*defs[4], p, ctx), QVariant(0.0));
  WriteFieldVariant(*defs[0], p, QString("ab"), ctx);
  EXPECT_EQ(ReadFieldVariant(*defs[0], p, ctx).toString(), "ab  ");
  EXPECT_EQ(uint8_t(rec[defs.NullFlagsOffset]), 0xFE);
  InitBlankRecord(defs, p, offset, xBaseVersion::xVisualFoxPro);
  WriteFieldText(*defs[0], p, QStringLiteral("ab"), ctx);  // a text's own way clears it too
  EXPECT_EQ(ReadFieldVariant(*defs[0], p, ctx).toString(), "ab  ");
  EXPECT_EQ(uint8_t(rec[defs.NullFlagsOffset]), 0xFE);
}

}  // namespace
}  // namespace dbfengine
