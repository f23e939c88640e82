// SetValue writes a text into a text field and a double into a number field straight into the
// record, without the native QVariant: every value must give the record the bytes, and the
// refusal, that the way through ToNative and the dataset's WriteField gives (the way a field
// with OnValidate always takes).
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>
#include <QVariant>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

namespace dbe {
namespace {

struct TWritten {
  QByteArray bytes;
  bool refused = false;
  QVariant read;
};

TWritten Write(TTable& t, const char* field, const QVariant& value, bool throughNative) {
  TField* f = t.FieldByName(QString::fromLatin1(field));
  if (throughNative) f->OnValidate = [](TField&) {};
  TWritten w;
  t.Append();
  try {
    f->SetValue(value);
  } catch (const std::exception&) {
    w.refused = true;
  }
  f->OnValidate = nullptr;
  w.bytes = QByteArray(reinterpret_cast<const char*>(t.RecordImage()), t.RecordLength());
  w.read = f->Value();
  t.Cancel();
  return w;
}

TEST(DbeFieldValue, DirectWritesGiveTheBytesOfTheWayThroughNative) {
  QTemporaryDir dir;
  TTable t;
  t.SetDatabaseName(dir.path());
  t.SetTableName(QStringLiteral("CGMM"));
  t.DBFFieldDefs().Add("CONTA", 'C', 6);
  t.DBFFieldDefs().Add("VALOR", 'N', 12, 2);
  t.DBFFieldDefs().Add("DATA", 'D', 8);
  t.CreateTable();
  t.Open();
  const struct {
    const char* field;
    QVariant value;
  } cases[] = {
      {"CONTA", QString()},
      {"CONTA", QStringLiteral("")},
      {"CONTA", QStringLiteral("  AB ")},
      {"CONTA", QStringLiteral("ABCDEFGHIJ")},  // cut to the field
      {"CONTA", QString::fromUtf8("AÇÃO€")},
      {"CONTA", QString(QChar(0)) + QStringLiteral("Z")},
      {"CONTA", 12.5},
      {"CONTA", QDate(2025, 3, 1)},
      {"CONTA", QVariant()},
      {"VALOR", 0.0},
      {"VALOR", -0.0},
      {"VALOR", 0.005},
      {"VALOR", -123456789.99},
      {"VALOR", 1e15},  // too wide for the field
      {"VALOR", 0.1 + 0.2},
      {"VALOR", 7},
      {"VALOR", QStringLiteral("12,5")},
      {"VALOR", QStringLiteral(" ")},
      {"VALOR", QVariant()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString() + " " +
                 std::to_string(c.value.typeId()));
    const TWritten direct = Write(t, c.field, c.value, false);
    const TWritten native = Write(t, c.field, c.value, true);
    EXPECT_EQ(direct.refused, native.refused);
    EXPECT_EQ(direct.bytes, native.bytes);
    EXPECT_EQ(direct.read, native.read);
  }
}

}  // namespace
}  // namespace dbe
