// The catalogue files GERAL.STR and CONTABIL.STR that the build writes from data/catalogue:
// read with our table engine and with an independent dBASE reader (Debian's python3-dbfread),
// and held against the (table, field) pairs that the documentation of every table names.
// The files are read directly, row by row, as the program's loader reads them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <vector>

#include "core/estruturas.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

namespace {

struct Row {
  QString file_name, field_name, field_type;
  int field_len = 0, field_dec = 0;
  QString titulo, field_rem, field_des;
  bool operator==(const Row&) const = default;
};

struct Entry {
  QString code;
  QChar origin;  // 'G' GERAL.STR, 'E' CONTABIL.STR
  std::vector<Row> fields;
  std::vector<Row> tags;
};

#ifdef ORB_CATALOGUE_DIR
const QString kCatalogueDir = QStringLiteral(ORB_CATALOGUE_DIR);
#else
const QString kCatalogueDir;
#endif

std::vector<Row> ReadWithEngine(const QString& file) {
  dbe::TTable t;
  t.SetDatabaseName(kCatalogueDir);
  t.SetTableName(file);
  t.Open();
  std::vector<Row> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    auto s = [&](const char* n) { return t.FieldByName(n)->AsString().trimmed(); };
    rows.push_back(
        {s("file_name"), s("field_name"), s("field_type"), t.FieldByName("field_len")->AsInteger(),
         t.FieldByName("field_dec")->AsInteger(), s("titulo"), s("field_rem"), s("field_des")});
  }
  t.Close();
  return rows;
}

// Rows as python3-dbfread reads them; nullopt-like empty result with ok=false when the peer is
// not installed.
std::vector<Row> ReadWithDbfread(const QString& file, bool* ok) {
  *ok = false;
  if (!QFile::exists("/usr/bin/python3")) return {};
  const char* script =
      "import json,sys\n"
      "try:\n"
      "    from dbfread import DBF\n"
      "except ImportError:\n"
      "    sys.exit(3)\n"
      "rows=[{k:(v.strip() if isinstance(v,str) else v) for k,v in r.items()}\n"
      "      for r in DBF(sys.argv[1],encoding='cp1252',char_decode_errors='strict')]\n"
      "print(json.dumps(rows))\n";
  QProcess p;
  p.start("/usr/bin/python3", {"-c", script, QDir(kCatalogueDir).filePath(file)});
  p.waitForFinished(60000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() == 3) return {};
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  std::vector<Row> rows;
  for (const QJsonValue& v : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
    const QJsonObject o = v.toObject();
    rows.push_back({o["file_name"].toString(), o["field_name"].toString(),
                    o["field_type"].toString(), o["field_len"].toInt(), o["field_dec"].toInt(),
                    o["titulo"].toString(), o["field_rem"].toString(), o["field_des"].toString()});
  }
  *ok = true;
  return rows;
}

// Groups rows into entries the way the loader does: a run of equal file_name is one entry.
std::vector<Entry> Group(const std::vector<Row>& rows, QChar origin) {
  std::vector<Entry> out;
  for (const Row& r : rows) {
    if (out.empty() || out.back().code != r.file_name) out.push_back({r.file_name, origin, {}, {}});
    (r.field_type == "I" ? out.back().tags : out.back().fields).push_back(r);
  }
  return out;
}

// Names an index key refers to: identifiers not followed by "(" (function names fall away),
// text literals and numbers skipped.
QStringList KeyNames(const QString& e) {
  QStringList names;
  static const QRegularExpression token(R"('[^']*'|"[^"]*"|[A-Za-z_][A-Za-z0-9_]*\s*\(?|\d+)");
  for (auto it = token.globalMatch(e); it.hasNext();) {
    const QString t = it.next().captured();
    if (t[0].isLetter() || t[0] == '_') {
      if (!t.endsWith('(')) names << t.trimmed().toUpper();
    }
  }
  return names;
}

// What the key is made of besides names: only + , ( ) blanks and the tokens above.
bool KeyWellFormed(const QString& e) {
  static const QRegularExpression re(R"(^('[^']*'|"[^"]*"|[A-Za-z_][A-Za-z0-9_]*|\d+|[+,() ])+$)");
  return re.match(e).hasMatch() && e.count('(') == e.count(')');
}

class CatalogueDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (kCatalogueDir.isEmpty()) return;
    geral_ = new std::vector<Row>(ReadWithEngine("GERAL.STR"));
    contabil_ = new std::vector<Row>(ReadWithEngine("CONTABIL.STR"));
    entries_ = new std::vector<Entry>(Group(*geral_, 'G'));
    for (const Entry& e : Group(*contabil_, 'E')) entries_->push_back(e);
  }
  static void TearDownTestSuite() {
    delete geral_;
    delete contabil_;
    delete entries_;
    geral_ = contabil_ = nullptr;
    entries_ = nullptr;
  }
  void SetUp() override {
    if (kCatalogueDir.isEmpty()) GTEST_SKIP() << "the build writes no catalogue files";
  }
  static const Entry* Find(const QString& code) {
    for (const Entry& e : *entries_)
      if (e.code == code) return &e;
    return nullptr;
  }
  static std::vector<Row>* geral_;
  static std::vector<Row>* contabil_;
  static std::vector<Entry>* entries_;
};

std::vector<Row>* CatalogueDataTest::geral_ = nullptr;
std::vector<Row>* CatalogueDataTest::contabil_ = nullptr;
std::vector<Entry>* CatalogueDataTest::entries_ = nullptr;

TEST_F(CatalogueDataTest, IndependentReaderSeesTheSameRows) {
  for (const auto& [file, rows] : {std::pair{"GERAL.STR", geral_}, {"CONTABIL.STR", contabil_}}) {
    bool ok = false;
    const std::vector<Row> peer = ReadWithDbfread(file, &ok);
    if (!ok) GTEST_SKIP() << "python3-dbfread is not installed";
    ASSERT_EQ(peer.size(), rows->size()) << file;
    for (size_t i = 0; i < peer.size(); ++i)
      EXPECT_EQ(peer[i], (*rows)[i])
          << file << " row " << i << " " << peer[i].file_name.toStdString() << "."
          << peer[i].field_name.toStdString();
  }
}

TEST_F(CatalogueDataTest, EveryDocumentedFieldIsInItsTablesEntry) {
  QFile f(QStringLiteral(ORB_TESTDATA_DIR) + "/catalogue_fields.txt");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&f);
  QSet<QString> documented;
  int pairs = 0;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList w = line.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(w.size(), 2) << line.toStdString();
    ++pairs;
    documented.insert(w[0]);
    const Entry* e = Find(w[0]);
    ASSERT_NE(e, nullptr) << "no catalogue entry for " << w[0].toStdString();
    const auto it = std::find_if(e->fields.begin(), e->fields.end(),
                                 [&](const Row& r) { return r.field_name == w[1]; });
    ASSERT_NE(it, e->fields.end()) << w[0].toStdString() << " lacks " << w[1].toStdString();
    EXPECT_TRUE(it->field_type == "C" || it->field_type == "N" || it->field_type == "D")
        << line.toStdString();
  }
  EXPECT_GT(pairs, 400);
  // and no entry escapes the check
  for (const Entry& e : *entries_)
    EXPECT_TRUE(documented.contains(e.code)) << e.code.toStdString() << " has no documented fields";
}

TEST_F(CatalogueDataTest, EntriesAreWellFormed) {
  QSet<QString> codes;
  static const QRegularExpression levels("^[01]{4}-.+$");
  for (const Entry& e : *entries_) {
    SCOPED_TRACE(e.code.toStdString());
    // one entry per code over both files: the loader finds only the first
    EXPECT_FALSE(codes.contains(e.code));
    codes.insert(e.code);
    EXPECT_EQ(e.code.size(), 4);
    // root tables (registers shared by all companies, access control) in GERAL.STR only
    const bool root = e.code.startsWith("GE") || e.code.startsWith("CT");
    EXPECT_EQ(e.origin, root ? QChar('G') : QChar('E'));

    ASSERT_FALSE(e.fields.empty());
    QSet<QString> names;
    for (const Row& r : e.fields) {
      SCOPED_TRACE(r.field_name.toStdString());
      EXPECT_FALSE(r.field_name.isEmpty());
      EXPECT_LE(r.field_name.size(), 10);
      EXPECT_EQ(r.field_name, r.field_name.toUpper());
      EXPECT_FALSE(names.contains(r.field_name));
      names.insert(r.field_name);
      EXPECT_LE(r.titulo.size(), 20);
      EXPECT_LE(r.field_rem.size(), 70);
      // a zero width ends the field list when the table is created
      if (r.field_type == "C") {
        EXPECT_TRUE(r.field_len >= 1 && r.field_len <= 254 && r.field_dec == 0);
      } else if (r.field_type == "N") {
        EXPECT_TRUE(r.field_len >= 1 && r.field_len <= 20 && r.field_dec < r.field_len);
      } else if (r.field_type == "D") {
        EXPECT_EQ(r.field_len, 8);
      } else {
        ADD_FAILURE() << "type " << r.field_type.toStdString();
      }
    }

    ASSERT_FALSE(e.tags.empty()) << "no index";
    // the first tag is the primary index and the one the index check opens
    EXPECT_EQ(e.tags[0].field_name, e.code + "A");
    const QString rem = e.tags[0].field_rem;
    EXPECT_TRUE(levels.match(rem).hasMatch()) << rem.toStdString();
    EXPECT_TRUE(rem.left(4).contains('1'));
    EXPECT_LE(rem.size(), 105);
    if (root) {
      EXPECT_EQ(rem.left(4), "1000");
    }
    QSet<QString> tagNames;
    for (size_t i = 0; i < e.tags.size(); ++i) {
      const Row& t = e.tags[i];
      SCOPED_TRACE(t.field_name.toStdString());
      EXPECT_LE(t.field_name.size(), 10);
      EXPECT_TRUE(t.field_name.startsWith(e.code));
      EXPECT_FALSE(tagNames.contains(t.field_name));
      tagNames.insert(t.field_name);
      if (i > 0) {
        static const QRegularExpression options("^((UNIQUE|DESCENDING)( |$))*$");
        EXPECT_TRUE(options.match(t.field_rem).hasMatch()) << t.field_rem.toStdString();
      }
      EXPECT_TRUE(KeyWellFormed(t.field_des)) << t.field_des.toStdString();
      const QStringList keyNames = KeyNames(t.field_des);
      EXPECT_FALSE(keyNames.isEmpty());
      for (const QString& n : keyNames)
        EXPECT_TRUE(names.contains(n)) << t.field_des.toStdString() << ": " << n.toStdString();
    }
  }
  EXPECT_GE(codes.size(), 46);
}

TEST_F(CatalogueDataTest, KeyParserOfTheCheckIsSound) {
  struct Case {
    const char* key;
    QStringList names;
    bool wellFormed;
  };
  const Case cases[] = {
      {"CODIGO", {"CODIGO"}, true},
      {"CODIGO+DTOS(DATA)+SEQUENCIA", {"CODIGO", "DATA", "SEQUENCIA"}, true},
      {"SUBSTR(DESCRICAO,1,100)", {"DESCRICAO"}, true},
      {"UPPER(NOME)+'X'", {"NOME"}, true},
      {"CODIGO+(NOME", {"CODIGO", "NOME"}, false},
      {"CODIGO;NOME", {"CODIGO", "NOME"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyNames(c.key), c.names) << c.key;
    EXPECT_EQ(KeyWellFormed(c.key), c.wellFormed) << c.key;
  }
}

// The generator stops the build on a malformed source, naming file and line, and leaves no
// catalogue file behind.
TEST_F(CatalogueDataTest, GeneratorRefusesMalformedSources) {
  const QString strgen = QDir(kCatalogueDir).filePath("../data/strgen");
  if (!QFile::exists(strgen)) GTEST_SKIP() << "strgen not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString good = "table ABCD 1000 X\nfield CODIGO C 4 Código\ntag ABCDA CODIGO\n";
  struct Case {
    const char* what;
    QString source;
    QString second;  // a second source, for entries repeated across files
    const char* message;
  };
  const Case cases[] = {
      {"unknown type", "table ABCD 1000 X\nfield CODIGO L 1\ntag ABCDA CODIGO\n", "",
       "src.txt:2: field CODIGO: unknown type"},
      {"name too long", "table ABCD 1000 X\nfield CODIGOLONGO C 4\ntag ABCDA CODIGO\n", "",
       "src.txt:2: field name"},
      {"no index", "table ABCD 1000 X\nfield CODIGO C 4\n", "",
       "src.txt:1: table ABCD has no index"},
      {"duplicate entry", good, good, "two.txt:1: table ABCD already has an entry at"},
      {"key names no field", "table ABCD 1000 X\nfield CODIGO C 4\ntag ABCDA CODIGO+NOME\n", "",
       "src.txt:3: tag ABCDA: NOME is no field"},
      {"first tag not code+A", "table ABCD 1000 X\nfield CODIGO C 4\ntag ABCDB CODIGO\n", "",
       "src.txt:3: the first tag of ABCD must be ABCDA"},
      {"bad levels", "table ABCD 1020 X\nfield CODIGO C 4\ntag ABCDA CODIGO\n", "",
       "src.txt:1: levels"},
      {"mixed key types", "table ABCD 1000 X\nfield A C 4\nfield V N 9.2\ntag ABCDA A+V\n", "",
       "src.txt:4: tag ABCDA: the key joins fields of different types"},
      {"caption too long", "table ABCD 1000 X\nfield A C 4 Uma legenda longa demais\ntag ABCDA A\n",
       "", "src.txt:2: field A: caption longer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto write = [&](const QString& name, const QString& text) {
      QFile f(dir.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(text.toUtf8());
    };
    write("src.txt", c.source);
    QStringList args = {dir.filePath("src.txt"), dir.filePath("ONE.STR")};
    if (!c.second.isEmpty()) {
      write("two.txt", c.second);
      args << dir.filePath("two.txt") << dir.filePath("TWO.STR");
    }
    QProcess p;
    p.start(strgen, args);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(c.message)) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("ONE.STR")));
    EXPECT_FALSE(QFile::exists(dir.filePath("TWO.STR")));
  }
}

// Every entry builds a level-7 table with all its tags: the keys are ones the engine accepts.
TEST_F(CatalogueDataTest, EveryEntryCreatesItsTableWithItsTags) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Entry& e : *entries_) {
    SCOPED_TRACE(e.code.toStdString());
    dbe::TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName(e.code);
    auto& defs = t.DBFFieldDefs();
    defs.Clear();
    for (const Row& r : e.fields)
      defs.Add(r.field_name, r.field_type[0].toLatin1(), r.field_len, r.field_dec);
    t.IndexDefs().Clear();
    for (size_t i = 0; i < e.tags.size(); ++i) {
      unsigned options = i == 0 ? unsigned(dbe::ixPrimary) : 0u;
      if (e.tags[i].field_rem.contains("UNIQUE")) options |= dbe::ixUnique;
      if (e.tags[i].field_rem.contains("DESCENDING")) options |= dbe::ixDescending;
      t.IndexDefs().Add(e.tags[i].field_name, e.tags[i].field_des, options);
    }
    ASSERT_NO_THROW(t.CreateTable());
    dbe::TTable back;
    back.SetDatabaseName(dir.path());
    back.SetTableName(e.code);
    back.Open();
    EXPECT_EQ(back.FieldDefs().Count(), int(e.fields.size()));
    ASSERT_EQ(back.IndexDefs().Count(), int(e.tags.size()));
    for (size_t i = 0; i < e.tags.size(); ++i)
      EXPECT_EQ(back.IndexDefs().Items(int(i)).KeyText(), e.tags[i].field_des);
    back.SetIndexName(e.code + "A");
    EXPECT_EQ(back.RecordCount(), 0);
    back.Close();
  }
}

}  // namespace

namespace {

// The batch holds roll a cut-off period back through a journal of the table's index and data
// files only: a table without a tag, or with a memo file, would keep half a period after a
// kill, and the books (and the next station's recovery) take every batch table for whole.
// Read through the program's own loader, as the tables are made from it.
TEST_F(CatalogueDataTest, EveryTableHasATagAndNoMemoForTheBatchRollback) {
  int tabelas = 0;
  for (const auto& [arquivo, origem] : {std::pair{"GERAL.STR", QChar('G')}, {"CONTABIL.STR", QChar('E')}}) {
    bool sucesso = false;
    aStru entradas;
    LeEstrutura(kCatalogueDir + u'/' + QLatin1String(arquivo), sucesso, origem, entradas);
    ASSERT_TRUE(sucesso) << arquivo;
    for (const arqstr& e : entradas) {
      SCOPED_TRACE(e.file_name.toStdString());
      ++tabelas;
      EXPECT_FALSE(e.Indices.empty()) << "a table without a tag";
      for (const TCampoStr& c : e.Campos) {
        const TFieldType tipo = TipoCampoEstrutura(c.field_type);
        EXPECT_TRUE(tipo == ftString || tipo == ftFloat || tipo == ftDate)
            << c.field_name.toStdString() << " of type " << QString(c.field_type).toStdString();
        EXPECT_NE(c.field_type.toUpper(), QChar('M')) << c.field_name.toStdString() << " is a memo";
      }
    }
  }
  EXPECT_GE(tabelas, 46);
}

}  // namespace
