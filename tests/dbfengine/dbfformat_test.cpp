#include "dbfengine/dbfformat.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

#include "dbfengine/dbferror.h"
#include "dbfengine/proxystream.h"
#include "tests/dbfengine/dbftesthelpers.h"

namespace dbfengine {
namespace {

using Bytes = std::vector<uint8_t>;

// Each byte at its offset holds its value.
void ExpectBytesAt(const uint8_t* bytes, std::initializer_list<std::pair<int, int>> want) {
  for (const auto& [at, value] : want) EXPECT_EQ(bytes[at], value) << "byte " << at;
}

struct FormatFieldSpec {
  const char* name;
  char type;
  int len;
  int dec;
  TXdDBFType ext = TXdDBFType::dbftUndefined;
};

// A table image as a creating writer lays it out: header, (level 7 extension), descriptors,
// 0x0D, 0x1A, records, 0x1A.
Bytes MakeTable(xBaseVersion dialect, uint8_t version, const std::vector<FormatFieldSpec>& fields,
                const std::vector<std::string>& records = {}, bool endByte = true) {
  const int dsize = DescriptorSize(dialect);
  Bytes out(static_cast<size_t>(DescriptorStart(dialect)), 0);
  int recLen = 1;
  for (const FormatFieldSpec& f : fields) {
    TDbfFieldDescriptor d;
    d.name = f.name;
    d.type = f.type;
    d.extendedType = static_cast<uint8_t>(f.type == 'E' ? f.ext : TXdDBFType::dbftS1);
    uint8_t lb = 0, db = 0;
    CreationLengthBytes(f.type, f.ext, f.len, f.dec, dialect, lb, db);
    d.length = lb;
    d.decimals = db;
    d.nextAutoIncrement = 1;
    d.autoIncrementStep = 1;
    const int w = FieldWidth(f.type, f.ext, f.len, dialect, dialect);
    recLen += w;
    Bytes slot(static_cast<size_t>(dsize));
    d.Encode(slot.data(), dsize);
    out.insert(out.end(), slot.begin(), slot.end());
  }
  out.push_back(kDescriptorTerminator);
  if (endByte) out.push_back(kEofMark);
  TDbfHeader h;
  h.version = version;
  h.SetLastUpdate(QDate(2026, 3, 15));
  h.recordCount = static_cast<uint32_t>(records.size());
  h.headerLength = static_cast<uint16_t>(out.size());
  h.recordLength = static_cast<uint16_t>(recLen);
  h.Encode(out.data());
  for (const std::string& r : records) out.insert(out.end(), r.begin(), r.end());
  out.push_back(kEofMark);
  return out;
}

QString WriteImage(const QTemporaryDir& dir, const Bytes& b, const char* name = "t.dbf") {
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
  return path;
}

TDbfStructure ReadFile(const QString& path, bool readCutDosFile = false) {
  TProxyStream p;
  p.SetFileName(path);
  p.AccessMode().SetAccessMode(TAccessMode::kShareDenyNone);
  p.Open();
  if (!p.IsOpen()) throw std::runtime_error("open");
  return ReadDbfStructure(p, path, readCutDosFile);
}

TEST(DbfFormat, HeaderMapAndYearByte) {
  TDbfHeader h;
  h.version = 0x83;
  h.SetLastUpdate(QDate(2026, 12, 31));
  h.recordCount = 0x01020304;
  h.headerLength = 0x0A0B;
  h.recordLength = 0x0C0D;
  h.tableFlags = 0x03;
  uint8_t b[32];
  std::memset(b, 0xEE, sizeof b);
  h.Encode(b);
  ExpectBytesAt(b, {{0, 0x83},
                    {1, 126},  // 2026 - 1900, what every xBase reader expects
                    {2, 12},
                    {3, 31},
                    {4, 0x04},
                    {7, 0x01},
                    {8, 0x0B},
                    {9, 0x0A},
                    {10, 0x0D},
                    {11, 0x0C},
                    {28, 0x03},
                    {29, 0},
                    {30, 0},
                    {31, 0}});
  for (int i = 12; i < 28; ++i) EXPECT_EQ(b[i], 0) << i;
  const TDbfHeader back = TDbfHeader::Decode(b);
  EXPECT_EQ(back.LastUpdate(), QDate(2026, 12, 31));
  EXPECT_EQ(back.recordCount, 0x01020304u);
  EXPECT_EQ(back.headerLength, 0x0A0B);
  EXPECT_EQ(back.recordLength, 0x0C0D);

  TDbfHeader y;
  y.SetLastUpdate(QDate(1999, 1, 2));
  EXPECT_EQ(y.year, 99);
  y.SetLastUpdate(QDate(2000, 1, 2));
  EXPECT_EQ(y.year, 100);
}

TEST(DbfFormat, DescriptorMaps) {
  TDbfFieldDescriptor d;
  d.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // longer than both name areas
  d.type = 'C';
  d.SetLength16(300);
  d.extendedType = 59;
  d.fieldFlags = 0x06;
  d.nextAutoIncrement = 0x11223344;
  d.autoIncrementStep = 5;

  uint8_t s[32];
  d.Encode(s, 32);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(s), 10), "ABCDEFGHIJ");
  ExpectBytesAt(s, {{10, 0},  // at most 10 characters, byte 10 always 0
                    {11, 'C'},
                    {12, 59},
                    {16, 44},  // 300 = 44 + 256
                    {17, 1},
                    {18, 0x06},
                    {19, 0x44},
                    {22, 0x11},
                    {23, 5}});
  for (int i : {13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31}) EXPECT_EQ(s[i], 0) << i;
  TDbfFieldDescriptor back = TDbfFieldDescriptor::Decode(s, 32);
  EXPECT_EQ(back.name, "ABCDEFGHIJ");
  EXPECT_EQ(back.Length16(), 300);
  EXPECT_EQ(back.nextAutoIncrement, 0x11223344u);
  EXPECT_EQ(back.autoIncrementStep, 5);

  uint8_t l[48];
  d.Encode(l, 48);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(l), 31), d.name.substr(0, 31));
  ExpectBytesAt(l, {{31, 0},
                    {32, 'C'},
                    {33, 44},
                    {34, 1},
                    {35, 59},
                    {36, 0},
                    {37, 0x06},
                    {42, 0x44},
                    {45, 0x11}});
  for (int i : {38, 39, 40, 41, 46, 47}) EXPECT_EQ(l[i], 0) << i;
  back = TDbfFieldDescriptor::Decode(l, 48);
  EXPECT_EQ(back.name, d.name.substr(0, 31));
  EXPECT_EQ(back.fieldFlags, 0x06);
  EXPECT_EQ(back.autoIncrementStep, 1);  // always 1 at level 7

  // An 11-character name from another writer fills the whole area without a zero.
  std::memcpy(s, "ELEVENCHARS", 11);
  EXPECT_EQ(TDbfFieldDescriptor::Decode(s, 32).name, "ELEVENCHARS");
  EXPECT_EQ(NormaliseFieldName("  nome_\xE7x "), "NOME_\xE7X");
}

TEST(DbfFormat, VersionByteTable) {
  struct Row {
    uint8_t byte;
    xBaseVersion dialect;
    bool memo;
  };
  using X = xBaseVersion;
  const Row rows[] = {
      {0x03, X::xBaseIII, false},      {0x04, X::xBaseVII, false},      {0x07, X::xClipper, false},
      {0x30, X::xVisualFoxPro, false}, {0x31, X::xVisualFoxPro, false}, {0x7B, X::xBaseIV, true},
      {0x8B, X::xBaseIV, true},        {0x8E, X::xBaseIV, true},        {0x83, X::xBaseIII, true},
      {0x8C, X::xBaseVII, true},       {0xF5, X::xFoxPro, true}};
  int known = 0;
  for (int b = 0; b < 256; ++b) {
    const TDbfVersionInfo vi = VersionInfo(static_cast<uint8_t>(b), 0);
    if (vi.known) ++known;
  }
  EXPECT_EQ(known, 11);
  for (const Row& r : rows) {
    const TDbfVersionInfo vi = VersionInfo(r.byte, 0);
    EXPECT_TRUE(vi.known) << int(r.byte);
    EXPECT_EQ(vi.dialect, r.dialect) << int(r.byte);
    EXPECT_EQ(vi.hasMemo, r.memo) << int(r.byte);
    EXPECT_EQ(vi.memoFormat, r.memo ? r.dialect : X::xUnknown) << int(r.byte);
  }
  // Visual FoxPro takes its memo from table-flag bit 1.
  const TDbfVersionInfo vfp = VersionInfo(0x30, 0x02);
  EXPECT_TRUE(vfp.hasMemo);
  EXPECT_EQ(vfp.memoFormat, X::xVisualFoxPro);

  struct Created {
    X dialect;
    uint8_t plain, memo;
  };
  const Created created[] = {{X::xUnknown, 0x03, 0x83}, {X::xClipper, 0x03, 0x83},
                             {X::xBaseIII, 0x03, 0x83}, {X::xBaseIV, 0x03, 0x8B},
                             {X::xBaseV, 0x04, 0x8C},   {X::xBaseVII, 0x04, 0x8C},
                             {X::xFoxPro, 0x03, 0xF5},  {X::xVisualFoxPro, 0x30, 0x30}};
  for (const Created& c : created) {
    EXPECT_EQ(CreationVersionByte(c.dialect, false), c.plain) << int(c.dialect);
    EXPECT_EQ(CreationVersionByte(c.dialect, true), c.memo) << int(c.dialect);
  }
  EXPECT_EQ(DescriptorStart(X::xBaseVII), 68);
  EXPECT_EQ(DescriptorSize(X::xBaseV), 48);
  EXPECT_EQ(DescriptorStart(X::xFoxPro), 32);
  EXPECT_EQ(DescriptorSize(X::xVisualFoxPro), 32);
}

TEST(DbfFormat, FieldWidths) {
  using X = xBaseVersion;
  using T = TXdDBFType;
  const T u = T::dbftUndefined;
  struct Case {
    char letter;
    T ext;
    int len;
    X dialect;
    int width;
  };
  const Case cases[] = {
      {'C', u, 300, X::xBaseIII, 300},
      {'N', u, 12, X::xBaseIII, 12},
      {'D', u, 0, X::xBaseIII, 8},
      {'L', u, 0, X::xBaseIII, 1},
      {'M', u, 0, X::xBaseIII, 10},
      {'M', u, 0, X::xVisualFoxPro, 4},
      {'B', u, 0, X::xBaseIV, 10},
      {'B', u, 0, X::xVisualFoxPro, 8},
      {'G', u, 0, X::xVisualFoxPro, 4},
      {'P', u, 0, X::xFoxPro, 10},
      {'T', u, 0, X::xVisualFoxPro, 8},
      {'Y', u, 0, X::xVisualFoxPro, 8},
      {'+', u, 0, X::xBaseVII, 4},
      {'I', u, 0, X::xBaseVII, 4},
      {'@', u, 0, X::xBaseVII, 8},
      {'O', u, 0, X::xBaseVII, 8},
      {'0', u, 2, X::xVisualFoxPro, 2},
      {'X', u, 5, X::xBaseIII, -1},
      {'E', T::dbftS1_N, 0, X::xBaseIII, 2},
      {'E', T::dbftR6, 0, X::xBaseIII, 6},
      {'E', T::dbftR10_N, 0, X::xBaseIII, 11},
      {'E', T::dbftString, 20, X::xBaseIII, 22},
      {'E', T::dbftString_N, 20, X::xBaseIII, 23},
      {'E', T::dbftFixedChar, 20, X::xBaseIII, 21},
      {'E', T::dbftWideString, 20, X::xBaseIII, 44},
      {'E', T::dbftBCD, 9, X::xBaseIII, 34},
      {'E', T::dbftClob, 0, X::xBaseIII, 10},
      {'E', T::dbftClob, 0, X::xVisualFoxPro, 4},
      {'E', T::dbftD3_NB, 0, X::xBaseIII, 6},
      {'E', T::dbftDBFDataSet_NB, 0, X::xBaseIII, 4},
      {'E', T::dbftUndefined, 0, X::xBaseIII, -1},
      {'E', T::dbftGuid, 0, X::xBaseIII, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FieldWidth(c.letter, c.ext, c.len, c.dialect, c.dialect), c.width)
        << c.letter << int(c.ext);
}

TEST(DbfFormat, DialectChecksOfOpeningAndCreation) {
  using X = xBaseVersion;
  EXPECT_EQ(CheckOpenTypeLetter('B', X::xBaseIII),
            "TXdDbfTable.HiddenInitFieldDefs: DBF Version must be greater then xBaseIII for "
            "field type \"B\" and \"G\"!");
  EXPECT_TRUE(CheckOpenTypeLetter('G', X::xBaseIV).empty());
  EXPECT_FALSE(CheckOpenTypeLetter('P', X::xBaseVII).empty());
  EXPECT_TRUE(CheckOpenTypeLetter('P', X::xFoxPro).empty());
  EXPECT_FALSE(CheckOpenTypeLetter('T', X::xFoxPro).empty());
  EXPECT_TRUE(CheckOpenTypeLetter('Y', X::xVisualFoxPro).empty());
  EXPECT_FALSE(CheckOpenTypeLetter('I', X::xFoxPro).empty());
  EXPECT_TRUE(CheckOpenTypeLetter('@', X::xBaseVII).empty());
  EXPECT_TRUE(CheckOpenTypeLetter('C', X::xClipper).empty());

  // Creation's rules differ: + passes for FoxPro, T needs only FoxPro, B needs level 7.
  EXPECT_TRUE(CheckCreateTypeLetter('+', X::xFoxPro).empty());
  EXPECT_FALSE(CheckCreateTypeLetter('+', X::xBaseV).empty());
  EXPECT_TRUE(CheckCreateTypeLetter('T', X::xFoxPro).empty());
  EXPECT_EQ(CheckCreateTypeLetter('T', X::xBaseIV),
            "TXdDbfTable.CreateTable: DBF Version must be xFoxPro or greater for field type "
            "\"T\"!");
  EXPECT_FALSE(CheckCreateTypeLetter('B', X::xBaseIV).empty());
  EXPECT_TRUE(CheckCreateTypeLetter('B', X::xBaseV).empty());
  EXPECT_FALSE(CheckCreateTypeLetter('F', X::xBaseIII).empty());

  uint8_t lb = 9, db = 9;
  CreationLengthBytes('C', TXdDBFType::dbftUndefined, 300, 0, X::xBaseIII, lb, db);
  EXPECT_EQ(lb, 44);
  EXPECT_EQ(db, 1);
  CreationLengthBytes('N', TXdDBFType::dbftUndefined, 10, 2, X::xBaseIII, lb, db);
  EXPECT_EQ(lb, 10);
  EXPECT_EQ(db, 2);
  CreationLengthBytes('M', TXdDBFType::dbftUndefined, 0, 0, X::xVisualFoxPro, lb, db);
  EXPECT_EQ(lb, 0);
  CreationLengthBytes('M', TXdDBFType::dbftUndefined, 0, 0, X::xBaseIII, lb, db);
  EXPECT_EQ(lb, 10);
  EXPECT_THROW(CreationLengthBytes('X', TXdDBFType::dbftUndefined, 1, 0, X::xBaseIII, lb, db),
               EXdDbfError);
  EXPECT_THROW(CreationLengthBytes('E', TXdDBFType::dbftUndefined, 1, 0, X::xBaseIII, lb, db),
               EXdDbfError);

  EXPECT_TRUE(FieldLivesInMemo('M', TXdDBFType::dbftUndefined, X::xBaseIII));
  EXPECT_FALSE(FieldLivesInMemo('G', TXdDBFType::dbftUndefined, X::xBaseIV));
  EXPECT_TRUE(FieldLivesInMemo('G', TXdDBFType::dbftUndefined, X::xBaseVII));
  EXPECT_TRUE(FieldLivesInMemo('P', TXdDBFType::dbftUndefined, X::xFoxPro));
  EXPECT_TRUE(FieldLivesInMemo('E', TXdDBFType::dbftBlob_NB, X::xBaseIII));
  EXPECT_FALSE(FieldLivesInMemo('E', TXdDBFType::dbftR8, X::xBaseIII));
}

const std::vector<FormatFieldSpec> kSixFields = {{"NOME", 'C', 30, 0},   {"QTD", 'N', 5, 0},
                                           {"GRANDE", 'N', 12, 0}, {"VALOR", 'N', 10, 2},
                                           {"DATA", 'D', 8, 0},    {"ATIVO", 'L', 1, 0}};

TEST(DbfFormat, ReadsLayoutWithAndWithoutByteAfterTerminator) {
  QTemporaryDir dir;
  for (bool endByte : {true, false}) {
    const Bytes img =
        MakeTable(xBaseVersion::xBaseIII, 0x03, kSixFields,
                  {std::string(67, ' '), std::string(67, ' '), std::string(67, ' ')}, endByte);
    const TDbfStructure st = ReadFile(WriteImage(dir, img));
    EXPECT_EQ(st.header.headerLength, 32 * 6 + (endByte ? 34 : 33));
    EXPECT_EQ(st.header.recordLength, 67);
    EXPECT_EQ(st.recordCount, 3u);  // H + 3R + 1 bytes
    EXPECT_EQ(st.version.dialect, xBaseVersion::xBaseIII);
    ASSERT_EQ(st.fields.size(), 6u);
    const int offsets[] = {1, 31, 36, 48, 58, 66};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(st.fields[i].recordOffset, offsets[i]) << i;
      EXPECT_EQ(st.fields[i].descriptorOffset, 32 + 32 * i) << i;
      EXPECT_EQ(st.fields[i].descriptor.name, kSixFields[i].name);
    }
    EXPECT_EQ(st.fields[3].descriptor.decimals, 2);
  }
}

TEST(DbfFormat, LowerHeaderCountIsNotAnError) {
  QTemporaryDir dir;
  Bytes img = MakeTable(xBaseVersion::xBaseIII, 0x03, kSixFields,
                        {std::string(67, ' '), std::string(67, ' '), std::string(67, ' ')});
  img[4] = 1;  // the header lags behind the file
  const TDbfStructure st = ReadFile(WriteImage(dir, img));
  EXPECT_EQ(st.recordCount, 3u);
}

TEST(DbfFormat, LevelSevenDescriptorsStartAt68) {
  QTemporaryDir dir;
  const std::vector<FormatFieldSpec> fields = {{"A_LONG_FIELD_NAME_OF_LEVEL_SEVEN", 'C', 300, 0},
                                         {"CONTADOR", '+', 0, 0},
                                         {"MOMENTO", '@', 0, 0},
                                         {"VALOR", 'O', 0, 0},
                                         {"NUM", 'I', 0, 0}};
  for (uint8_t version : {uint8_t{0x04}, uint8_t{0x8C}}) {
    const Bytes img = MakeTable(xBaseVersion::xBaseVII, version, fields);
    // 32 header + 36 extension + 5 x 48 + terminator + 0x1A
    ASSERT_EQ(img.size(), 32u + 36 + 5 * 48 + 2 + 1);
    EXPECT_EQ(img[68 + 32], 'C');
    EXPECT_EQ(img[68 + 48 + 32], '+');
    EXPECT_EQ(img[68 + 5 * 48], 0x0D);
    const TDbfStructure st = ReadFile(WriteImage(dir, img));
    EXPECT_EQ(st.version.dialect, xBaseVersion::xBaseVII);
    EXPECT_EQ(st.version.hasMemo, version == 0x8C);
    ASSERT_EQ(st.fields.size(), 5u);
    EXPECT_EQ(st.fields[0].descriptor.name, std::string("A_LONG_FIELD_NAME_OF_LEVEL_SEVEN", 31));
    EXPECT_EQ(st.fields[0].width, 300);
    EXPECT_EQ(st.fields[1].recordOffset, 301);
    EXPECT_EQ(st.fields[2].recordOffset, 305);
    EXPECT_EQ(st.fields[4].recordOffset, 321);
    EXPECT_EQ(st.fields[4].descriptorOffset, 68 + 4 * 48);
    EXPECT_EQ(st.header.recordLength, 325);
  }
}

TEST(DbfFormat, NestedTableDescriptorsAreReadAsChildren) {
  QTemporaryDir dir;
  // Hand-built: one nested-table field with two child fields, then a plain field.
  Bytes img(32, 0);
  auto add = [&img](const char* name, char type, uint8_t len, uint8_t ext) {
    TDbfFieldDescriptor d;
    d.name = name;
    d.type = type;
    d.length = len;
    d.extendedType = ext;
    uint8_t slot[32];
    d.Encode(slot, 32);
    img.insert(img.end(), slot, slot + 32);
  };
  add("FILHOS", 'E', 0, static_cast<uint8_t>(TXdDBFType::dbftDBFDataSet));
  add("X", 'C', 5, 0);
  add("Y", 'N', 3, 0);
  img.push_back(0x0D);
  img.resize(img.size() + 31, 0);  // the nested list ends with a whole descriptor-sized block
  add("Z", 'L', 1, 0);
  img.push_back(0x0D);
  img.push_back(0x1A);
  TDbfHeader h;
  h.version = 0x83;
  h.headerLength = static_cast<uint16_t>(img.size());
  h.recordLength = 1 + 10 + 1;
  h.Encode(img.data());
  const TDbfStructure st = ReadFile(WriteImage(dir, img));
  ASSERT_EQ(st.fields.size(), 2u);
  ASSERT_EQ(st.fields[0].nested.size(), 2u);
  EXPECT_EQ(st.fields[0].nested[1].descriptor.name, "Y");
  EXPECT_EQ(st.fields[0].nested[1].recordOffset, 6);
  EXPECT_EQ(st.fields[1].descriptor.name, "Z");
  EXPECT_EQ(st.fields[1].recordOffset, 11);
  EXPECT_EQ(st.fields[1].descriptorOffset, 32 + 4 * 32);
}

TEST(DbfFormat, HostileHeadersRaiseAndWriteNothing) {
  QTemporaryDir dir;
  const Bytes good = MakeTable(xBaseVersion::xBaseIII, 0x03, kSixFields,
                               {std::string(67, ' '), std::string(67, ' ')});
  const int hlen = good[8] | (good[9] << 8);
  // A damage that writes a little-endian 16-bit word of the header.
  const auto Word = [](int at, int value) {
    return [at, value](Bytes& b) {
      b[at] = uint8_t(value);
      b[at + 1] = uint8_t(value >> 8);
    };
  };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;  // part of the expected text
  };
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, "is not DBF file"},
      {"unknown version", [](Bytes& b) { b[0] = 0x05; }, "is not DBF file"},
      {"truncated header", [](Bytes& b) { b.resize(20); }, "truncated header"},
      {"header cut in the descriptors", [](Bytes& b) { b.resize(100); }, "header beyond the end"},
      {"no terminator", [hlen](Bytes& b) { b[hlen - 2] = 'X'; }, "without terminator"},
      {"header length inside the descriptors", Word(8, 80), "without terminator"},
      {"header length below the descriptors", Word(8, 20), "header length too small"},
      {"field wider than the record", Word(10, 40), "fields wider than the record"},
      {"record length 0", Word(10, 0), "record length 0"},
      {"record longer than its fields", Word(10, 65535), "record longer than its fields"},
      {"record a byte longer than its fields", Word(10, 68), "record longer than its fields"},
      {"record count beyond file size", [](Bytes& b) { b[4] = 9; }, "record count beyond"},
      {"letter the dialect refuses", [](Bytes& b) { b[32 + 11] = 'T'; },
       "must be xVisualFoxPro or greater for field type \"T\""},
  };
  for (const Case& c : cases) {
    Bytes img = good;
    c.damage(img);
    const QString path = WriteImage(dir, img);
    try {
      ReadFile(path);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const EXdDbfError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("TXdDbfTable.", 0), 0u) << e.what();
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray after = f.readAll();
    EXPECT_EQ(after, QByteArray(reinterpret_cast<const char*>(img.data()),
                                static_cast<qsizetype>(img.size())))
        << c.what;
  }
}

// A header counting more records than the file holds: a cut file of any level is read as far
// as it goes and the shortfall reported (the count is informational).
TEST(DbfFormat, HeaderCountBeyondTheFile) {
  QTemporaryDir dir;
  const std::pair<xBaseVersion, uint8_t> cases[] = {
      {xBaseVersion::xBaseIII, 0x03}, {xBaseVersion::xClipper, 0x07},
      {xBaseVersion::xBaseIV, 0x8B},  {xBaseVersion::xFoxPro, 0xF5},
      {xBaseVersion::xBaseVII, 0x8C}, {xBaseVersion::xVisualFoxPro, 0x30}};
  for (const auto& [dialect, version] : cases) {
    SCOPED_TRACE(int(version));
    Bytes img = MakeTable(dialect, version, {{"A", 'C', 4, 0}}, {" aaaa", " bbbb", " cccc"});
    img[4] = 9;                      // the header says 9
    img.resize(img.size() - 1 - 2);  // the end mark and 2 bytes of the third record cut off
    const QString path = WriteImage(dir, img);
    EXPECT_THROW(ReadFile(path), EXdDbfError);  // a table image in a memo: damage
    const TDbfStructure st = ReadFile(path, true);
    EXPECT_EQ(st.recordCount, 2u);
    EXPECT_EQ(st.missingRecords, 7u);
  }
  const TDbfStructure whole = ReadFile(
      WriteImage(dir,
                 MakeTable(xBaseVersion::xBaseIII, 0x03, {{"A", 'C', 4, 0}}, {" aaaa", " bbbb"})),
      true);
  EXPECT_EQ(whole.missingRecords, 0u);
}

TEST(DbfFormat, RandomDamageNeverReadsOutOfBounds) {
  // Under the sanitizers: every damaged image either opens or raises EXdDbfError.
  QTemporaryDir dir;
  const Bytes good =
      MakeTable(xBaseVersion::xBaseVII, 0x8C,
                {{"A", 'C', 10, 0}, {"B", 'I', 0, 0}, {"C", '@', 0, 0}}, {std::string(23, ' ')});
  QRandomGenerator rng(12345);
  for (int round = 0; round < 400; ++round) {
    Bytes img = good;
    const int edits = 1 + static_cast<int>(rng.bounded(4));
    for (int i = 0; i < edits; ++i)
      img[rng.bounded(static_cast<quint32>(img.size()))] = static_cast<uint8_t>(rng.bounded(256));
    if (rng.bounded(4) == 0) img.resize(rng.bounded(static_cast<quint32>(img.size())));
    try {
      const TDbfStructure st = ReadFile(WriteImage(dir, img));
      int64_t end = 1;
      for (const auto& f : st.fields) end += f.width;
      EXPECT_LE(end, st.header.recordLength);
    } catch (const EXdDbfError&) {
    }
  }
}

// A field whose type the engine cannot size: read with width 0, the field after it would take
// its bytes. Every such descriptor refuses the table, naming the field.
TEST(DbfFormat, UnknownFieldTypeRefusesTheTable) {
  struct Case {
    char type;
    uint8_t ext;
    const char* reason;
  };
  const Case cases[] = {
      {'V', 0, "field \"X\" of unknown type \"V\""},
      {'Q', 0, "field \"X\" of unknown type \"Q\""},
      {'\0', 0, "field \"X\" of unknown type \"0x0\""},
      {'E', 62, "field \"X\" of unknown type \"E 62\""},  // dbftBytes: no stored form
      {'E', 200, "field \"X\" of unknown type \"E 200\""},
  };
  QTemporaryDir dir;
  const std::vector<FormatFieldSpec> abc = {{"A", 'C', 4, 0}, {"X", 'C', 4, 0}, {"B", 'C', 4, 0}};
  for (const Case& c : cases) {
    Bytes img = MakeTable(xBaseVersion::xBaseIII, 0x03, abc, {" aaaaVVVVbbbb"});
    img[kDbfHeaderSize + 32 + 11] = static_cast<uint8_t>(c.type);
    img[kDbfHeaderSize + 32 + 12] = c.ext;  // the extended-type byte of E
    const QString path = WriteImage(dir, img);
    try {
      ReadFile(path);
      ADD_FAILURE() << "type " << int(c.type) << " opened";
    } catch (const EXdDbfError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

// The peer reads the field after a type it does not parse by the descriptor's length: B is
// "bbbb", which a width-0 reading would have given as "VVVV".
TEST(DbfFormat, PeerFindsTheFieldAfterAnUnknownType) {
  if (!dbftest::HasPythonModule("dbfread")) GTEST_SKIP() << "no python3-dbfread";
  QTemporaryDir dir;
  Bytes img = MakeTable(xBaseVersion::xBaseIII, 0x03,
                        {{"A", 'C', 4, 0}, {"X", 'C', 4, 0}, {"B", 'C', 4, 0}}, {" aaaaVVVVbbbb"});
  img[kDbfHeaderSize + 32 + 11] = 'V';
  const QString path = WriteImage(dir, img);
  const QString out = dbftest::RunPython(
      "import sys, dbfread\n"
      "r = list(dbfread.DBF(sys.argv[1], raw=True))[0]\n"
      "print(r['A'].decode(), r['X'].decode(), r['B'].decode())\n",
      {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  EXPECT_EQ(out.trimmed().toStdString(), "aaaa VVVV bbbb");
  EXPECT_THROW(ReadFile(path), EXdDbfError);
}

TEST(DbfFormat, PeerReadsOurHeaderAndDescriptors) {
  if (!dbftest::HasPythonModule("dbfread")) GTEST_SKIP() << "no python3-dbfread";

  QTemporaryDir dir;
  const std::string r1 = std::string(" ") + "Joao                          " + "   42" +
                         "  1234567890" + "   1234.50" + "20260315" + "T";
  const std::string r2 = std::string("*") + "Apagado                       " + "    1" +
                         "           0" + "      0.00" + "20000229" + "F";
  ASSERT_EQ(r1.size(), 67u);
  const QString path =
      WriteImage(dir, MakeTable(xBaseVersion::xBaseIII, 0x03, kSixFields, {r1, r2}));
  const char* script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], load=True)\n"
      "print(t.header.dbversion, t.date.isoformat(), len(t.records), len(t.deleted))\n"
      "print(';'.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in "
      "t.fields))\n"
      "r = t.records[0]\n"
      "print(r['NOME'].strip(), r['QTD'], r['GRANDE'], r['VALOR'], r['DATA'].isoformat(), "
      "r['ATIVO'])\n";
  const QString out = dbftest::RunPython(script, {path});
  ASSERT_FALSE(out.startsWith("ERROR")) << out.toStdString();
  const QStringList lines = out.split('\n');
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0].toStdString(), "3 2026-03-15 1 1");  // the year byte read back as 2026
  EXPECT_EQ(lines[1].toStdString(),
            "NOME:C:30:0;QTD:N:5:0;GRANDE:N:12:0;VALOR:N:10:2;DATA:D:8:0;ATIVO:L:1:0");
  EXPECT_EQ(lines[2].toStdString(), "Joao 42 1234567890 1234.5 2026-03-15 True");
}

}  // namespace
}  // namespace dbfengine
