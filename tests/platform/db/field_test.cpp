// Typed fields: conversions, texts, formats and properties.
#include "platform/db/field.h"
#include "platform/db/dberrors.h"
#include "platform/db/dbformat.h"
#include "platform/db/listdataset.h"

#include "test_printers.h"

#include <gtest/gtest.h>

namespace {

class FieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (auto [name, type, size] : {std::tuple{"S", ftString, 5},
                                    {"I", ftInteger, 0},
                                    {"SI", ftSmallint, 0},
                                    {"L", ftLargeint, 0},
                                    {"F", ftFloat, 0},
                                    {"C", ftCurrency, 0},
                                    {"D", ftDate, 0},
                                    {"T", ftTime, 0},
                                    {"DT", ftDateTime, 0},
                                    {"B", ftBoolean, 0},
                                    {"M", ftMemo, 0},
                                    {"BL", ftBlob, 0}})
      ds.FieldDefs().Add(QLatin1String(name), type, size);
    ds.Open();
    ds.Append();
  }
  void TearDown() override { ds.Cancel(); }
  TField* F(const char* name) { return ds.FieldByName(QLatin1String(name)); }

  TListDataSet ds;
};

TEST_F(FieldTest, TextConversionsPerType) {
  struct Case {
    const char* field;
    const char* input;
    const char* asString;
    const char* displayFormat;
    const char* displayText;
  };
  const Case cases[] = {
      {"S", "abcdefg", "abcde", "", "abcde"},  // cut to Size
      {"I", " 42 ", "42", "000", "042"},
      {"I", "-7", "-7", "#,##0", "-7"},
      {"SI", "32767", "32767", "", "32767"},
      {"L", "9000000000", "9000000000", "#,##0", "9.000.000.000"},
      {"F", "1234,5", "1234,5", "#,##0.00", "1.234,50"},
      {"F", "0.25", "0,25", "0.0##", "0,25"},
      {"F", "-0,001", "-0,001", "0.00", "0,00"},
      {"F", "-12,5", "-12,5", "#,##0.00;(#,##0.00)", "(12,50)"},
      {"C", "1234567,891", "1234567,891", "", "1.234.567,89"},
      {"D", "29/02/2024", "29/02/2024", "mm/yyyy", "02/2024"},
      {"D", "1/2/24", "01/02/2024", "dd \"de\" mmmm \"de\" yyyy", "01 de fevereiro de 2024"},
      {"T", "13:05", "13:05:00", "hh:nn", "13:05"},
      {"DT", "31/12/2023 23:59:58", "31/12/2023 23:59:58", "dd/mm/yy hh:mm", "31/12/23 23:59"},
      {"B", "t", "True", "", "True"},
      {"B", "false", "False", "", "False"},
      {"M", "linha 1\nlinha 2", "linha 1\nlinha 2", "", "(MEMO)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.input);
    TField* f = F(c.field);
    f->SetDisplayFormat(QString::fromUtf8(c.displayFormat));
    f->SetAsString(QString::fromUtf8(c.input));
    EXPECT_EQ(f->AsString(), QString::fromUtf8(c.asString));
    EXPECT_EQ(f->DisplayText(), QString::fromUtf8(c.displayText));
    EXPECT_FALSE(f->IsNull());
    f->Clear();
    EXPECT_TRUE(f->IsNull());
    EXPECT_EQ(f->AsString(), QString());
  }
}

TEST_F(FieldTest, InvalidValuesAreRefusedWithFixedTexts) {
  struct Case {
    const char* field;
    QVariant value;
    const char* message;
  };
  const Case cases[] = {
      {"I", "abc", "'abc' is not a valid integer value"},
      {"I", 3e10, "30000000000 is not a valid value for field 'I'"},
      {"SI", 40000, "40000 is not a valid value for field 'SI'"},
      {"F", "1,2,3", "'1,2,3' is not a valid floating point value"},
      {"D", "31/02/2024", "'31/02/2024' is not a valid date"},
      {"D", "amanhã", "'amanhã' is not a valid date"},
      {"T", "25:00", "'25:00' is not a valid time"},
      {"B", "talvez", "'talvez' is not a valid boolean value"},
      {"I", QDate(2024, 1, 1), "Cannot access field 'I' as type Integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TField* f = F(c.field);
    const QVariant before = f->Value();
    try {
      f->SetValue(c.value);
      ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
    EXPECT_EQ(f->Value(), before);  // nothing written
  }
}

TEST_F(FieldTest, TypedAccessorsConvert) {
  F("F")->SetAsFloat(2.5);
  EXPECT_EQ(F("F")->AsInteger(), 3);
  EXPECT_EQ(F("F")->AsString(), "2,5");
  F("I")->SetAsFloat(2.4);
  EXPECT_EQ(F("I")->AsInteger(), 2);
  EXPECT_DOUBLE_EQ(F("I")->AsFloat(), 2.0);
  F("S")->SetAsInteger(12);
  EXPECT_EQ(F("S")->AsInteger(), 12);
  F("S")->SetAsString(QStringLiteral("abc"));
  EXPECT_THROW(F("S")->AsInteger(), EDatabaseError);
  F("D")->SetAsDateTime(QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
  EXPECT_EQ(F("D")->AsDate(), QDate(2024, 5, 6));
  EXPECT_EQ(F("D")->Value().typeId(), QMetaType::QDate);
  F("DT")->SetAsDate(QDate(2024, 5, 6));
  EXPECT_EQ(F("DT")->AsDateTime(), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
  EXPECT_EQ(F("DT")->AsString(), "06/05/2024");
  F("B")->SetAsBoolean(true);
  EXPECT_EQ(F("B")->AsInteger(), 1);
  F("C")->SetAsCurrency(10.1);
  EXPECT_DOUBLE_EQ(F("C")->AsCurrency(), 10.1);
  EXPECT_EQ(F("C")->Value().typeId(), QMetaType::Double);
  F("BL")->SetAsBytes(QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(F("BL")->AsBytes().size(), 3);
  EXPECT_EQ(F("BL")->DisplayText(), "(BLOB)");
  // Null reads as the type's zero.
  for (const char* n : {"I", "F", "D", "B", "S"}) {
    F(n)->Clear();
    EXPECT_EQ(F(n)->AsInteger() + F(n)->AsFloat(), 0) << n;
  }
  EXPECT_FALSE(F("D")->AsDateTime().isValid());
  EXPECT_FALSE(F("B")->AsBoolean());
}

TEST_F(FieldTest, TextEventsAndProperties) {
  TField* f = F("I");
  EXPECT_EQ(f->Alignment(), taRightJustify);
  EXPECT_EQ(F("S")->Alignment(), taLeftJustify);
  EXPECT_EQ(F("S")->DisplayWidth(), 5);
  EXPECT_EQ(f->DisplayLabel(), "I");
  f->SetDisplayLabel(QStringLiteral("Código"));
  EXPECT_EQ(f->DisplayName(), "Código");
  EXPECT_EQ(f->FieldName(), "I");
  EXPECT_EQ(f->Index(), 1);
  f->SetIndex(0);
  EXPECT_EQ(ds.Fields()[0], f);
  EXPECT_EQ(f->FieldNo(), 2);  // storage position does not follow the display order
  EXPECT_TRUE(f->CanModify());
  f->SetAsInteger(5);
  f->OnGetText = [](TField& s, QString& text, bool display) {
    text = display ? QStringLiteral("<%1>").arg(s.AsInteger()) : s.AsString();
  };
  f->OnSetText = [](TField& s, const QString& text) { s.SetAsInteger(text.size()); };
  EXPECT_EQ(f->DisplayText(), "<5>");
  EXPECT_EQ(f->Text(), "5");
  f->SetText(QStringLiteral("abcd"));
  EXPECT_EQ(f->AsInteger(), 4);
  auto* b = static_cast<TBooleanField*>(F("B"));
  b->SetDisplayValues(QStringLiteral("Sim;Não"));
  b->SetAsString(QStringLiteral("não"));
  EXPECT_EQ(b->AsString(), "Não");
  b->SetText(QStringLiteral("S"));
  EXPECT_TRUE(b->AsBoolean());
}

TEST(FieldStandaloneTest, FactoryAndFieldWithoutDataSet) {
  EXPECT_NE(dynamic_cast<TCurrencyField*>(CreateFieldOfType(ftCurrency).get()), nullptr);
  EXPECT_NE(dynamic_cast<TMemoField*>(CreateFieldOfType(ftMemo).get()), nullptr);
  EXPECT_NE(dynamic_cast<TBlobField*>(CreateFieldOfType(ftParadoxOle).get()), nullptr);
  EXPECT_NE(dynamic_cast<TIntegerField*>(CreateFieldOfType(ftAutoInc).get()), nullptr);
  EXPECT_EQ(CreateFieldOfType(ftGraphic)->DataType(), ftGraphic);
  auto f = CreateFieldOfType(ftInteger);
  EXPECT_THROW(f->Value(), EDatabaseError);
  EXPECT_STREQ(FieldTypeName(ftCurrency), "Currency");
}

TEST(FieldStandaloneTest, FieldMovesBetweenDataSets) {
  TListDataSet a;
  a.FieldDefs().Add(QStringLiteral("X"), ftInteger);
  auto* f = new TIntegerField;
  f->SetFieldName(QStringLiteral("X"));
  f->SetDataSet(&a);  // a owns it now
  EXPECT_EQ(a.FieldCount(), 1);
  a.Open();
  EXPECT_FALSE(a.DefaultFields());
  EXPECT_THROW(f->SetDataSet(nullptr), EDatabaseError);
  a.Close();
  f->SetDataSet(nullptr);  // ownership back here
  EXPECT_EQ(a.FieldCount(), 0);
  delete f;
  EXPECT_THROW(a.CreateField(ftInteger, QStringLiteral("Y")) &&
                   a.CreateField(ftInteger, QStringLiteral("y")),
               EDatabaseError);
}

}  // namespace
