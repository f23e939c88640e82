#include "dbfengine/ntxkeyplan.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#include "dbfengine/accessmode.h"
#include "dbfengine/dbfntx.h"
#include "dbfengine/ntxindex.h"
#include "dbftesthelpers.h"
#include "platform/db/field.h"

using namespace dbfengine;

namespace {

constexpr uint32_t kKeyplanExclusive = TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive;

// Dates as stored: real days (leap days, the first and last years), blanks, and texts the
// date reader still turns into some other day or into nothing.
const char* const kKeyplanDates[] = {
    "20240315",
    "20240229",
    "20000229",
    "00010101",
    "99991231",
    "15821010",
    "        ",
    "20230229",
    "19000229",
    "20241301",
    "20240000",
    "2024-3-5",
    "20240:01",
    "00000101",
    "2024031 ",
    " 2024031",
    "\x00\x00\x00\x00\x00\x00\x00\x00",
    "2O240315",
};

struct KeyplanTable {
  QString path;
  int records = 0;
  int headerLength = 0;
  int recordLength = 0;
};

// A table of NAME C(10), CODE C(3), DATA D whose NAME and DATA bytes are then written raw:
// every byte value, zero bytes, blank and partly blank names, and the dates above.
KeyplanTable KeyplanMake(const QString& path, int records, unsigned seed) {
  {
    TXdDbfTable t;
    dbftest::CreateDbf3(t, path, {{"NAME", 'C', 10, 0}, {"CODE", 'C', 3, 0}, {"DATA", 'D', 8, 0}},
                        kKeyplanExclusive);
    for (int i = 0; i < records; ++i) {
      t.Append();
      t.FieldByName("CODE")->SetAsString(QString::number(i % 1000).rightJustified(3, '0'));
      t.Post();
    }
    t.Close();
  }
  QByteArray bytes = dbftest::FileBytes(path);
  KeyplanTable k{path, records, int(uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8),
                 int(uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8)};
  std::mt19937 rng(seed);
  const int nDates = int(sizeof kKeyplanDates / sizeof *kKeyplanDates);
  for (int r = 0; r < records; ++r) {
    char* rec = bytes.data() + k.headerLength + r * k.recordLength;
    char* name = rec + 1;
    for (int i = 0; i < 10; ++i) name[i] = char(32 + rng() % 95);
    switch (r % 6) {
      case 0:  // every byte value, ten at a time
        for (int i = 0; i < 10; ++i) name[i] = char((r * 10 + i) % 256);
        break;
      case 1:
        for (int i = 0; i < 10; ++i) name[i] = char(128 + rng() % 128);
        break;
      case 2:
        std::fill(name + 3 + int(rng() % 7), name + 10, ' ');
        break;
      case 3:
        std::fill(name, name + 10, ' ');
        break;
      default:
        break;
    }
    std::memcpy(rec + 14, kKeyplanDates[r % nDates], 8);
  }
  EXPECT_TRUE(dbftest::WriteFile(path, bytes));
  return k;
}

// Every record's key from the evaluator and from the plan; the plan must give the same bytes
// or refuse. Counts of the records the plan took and refused come back.
void KeyplanCompare(const KeyplanTable& k, bool oem, const std::string& expr, int& taken,
                    int& refused) {
  TXdDBFNTX t;
  t.SetDBFFileName(k.path);
  t.SetOEM(oem);
  t.AccessMode().SetAccessMode(kKeyplanExclusive);
  t.Open();
  std::unique_ptr<TNtxKeyPlan> plan = t.NtxKeyPlan(expr);
  ASSERT_TRUE(plan) << expr;
  std::unique_ptr<TXdIndexExpression> eval = t.NtxCompile(expr, false);
  const QByteArray bytes = dbftest::FileBytes(k.path);
  std::vector<uint8_t> out(size_t(plan->Width()));
  taken = refused = 0;
  for (int r = 0; r < k.records; ++r) {
    const auto* image =
        reinterpret_cast<const uint8_t*>(bytes.data() + k.headerLength + r * k.recordLength);
    t.NtxSetEvalRecord(image);
    const std::string want = eval->EvaluateKey();
    if (!plan->Extract(image, out.data())) {
      ++refused;
      continue;
    }
    ++taken;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()), want)
        << expr << (oem ? " (OEM)" : "") << ", record " << r + 1;
  }
  t.NtxSetEvalRecord(nullptr);
  t.Close();
}

TEST(NtxKeyPlan, GivesTheEvaluatorsBytesOrRefusesTheRecord) {
  QTemporaryDir dir;
  const KeyplanTable k = KeyplanMake(dir.filePath("plan.dbf"), 600, 11);
  for (bool oem : {false, true}) {
    for (const char* expr : {"NAME", "UPPER(NAME)", "DTOS(DATA)", "DTOS(DATA)+CODE+NAME",
                             "CODE+UPPER(NAME)+DTOS(DATA)"}) {
      int taken = 0, refused = 0;
      KeyplanCompare(k, oem, expr, taken, refused);
      // Both ways are met: many records straight from their bytes, the odd ones evaluated.
      EXPECT_GT(taken, k.records / 3) << expr;
      EXPECT_GT(refused, 0) << expr;
    }
  }
}

TEST(NtxKeyPlan, OnlyKeysThatAreCopiesOfRecordBytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath("forms.dbf");
  {
    TXdDbfTable t;
    dbftest::CreateDbf3(t, path, {{"NAME", 'C', 10, 0}, {"VAL", 'N', 8, 2}, {"DATA", 'D', 8, 0}});
  }
  TXdDBFNTX t;
  t.SetDBFFileName(path);
  t.Open();
  EXPECT_TRUE(t.NtxKeyPlan("NAME+DTOS(DATA)"));
  for (const char* expr : {"VAL", "STR(VAL,8,2)", "DATA", "LEFT(NAME,3)", "NAME+'X'", "LOWER(NAME)",
                           "UPPER(DTOS(DATA))", "IIF(VAL>0,NAME,NAME)"})
    EXPECT_FALSE(t.NtxKeyPlan(expr)) << expr;
  t.Close();
}

// A build straight from record bytes on several threads, with some records evaluated, writes
// the same pages as a build whose key only the evaluator can make (the same key texts).
TEST(NtxKeyPlan, ThreadedBuildWritesTheEvaluatorsIndex) {
  QTemporaryDir dir;
  const KeyplanTable k = KeyplanMake(dir.filePath("big.dbf"), 70000, 5);
  auto build = [&](const QString& expr, const QString& file) {
    TXdDBFNTX t;
    t.SetDBFFileName(k.path);
    t.AccessMode().SetAccessMode(kKeyplanExclusive);
    t.Open();
    TXdNTXIndex& ix = t.AddIndex(dir.filePath(file));
    ix.SetKeyExpresion(expr);
    ix.CreateIndexUsingSorter(TXdSorterClass::QuickSorter, false);
    t.Close();
    return dbftest::FileBytes(dir.filePath(file));
  };
  for (const char* expr : {"DTOS(DATA)+CODE+NAME", "UPPER(NAME)"}) {
    SCOPED_TRACE(expr);
    const QByteArray planned = build(expr, "planned.ntx");
    // Adding an empty text keeps every key and leaves the plan out.
    const QByteArray evaluated = build(QString(expr) + "+''", "evaluated.ntx");
    ASSERT_GT(planned.size(), 1024 * 100);
    ASSERT_EQ(planned.size(), evaluated.size());
    EXPECT_EQ(planned.left(22), evaluated.left(22));  // sizes and geometry
    EXPECT_TRUE(planned.mid(1024) == evaluated.mid(1024)) << "pages differ";
  }
}

}  // namespace
