#include "uikit/kitprops.h"

#include "uikit/apputils.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QDate>
#include <QTemporaryDir>
#include <QWidget>
#include <map>
#include <memory>

namespace {

class Sample : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count MEMBER count)
  Q_PROPERTY(double Rate MEMBER rate)
  Q_PROPERTY(QString Caption MEMBER caption)
  Q_PROPERTY(QChar Letter MEMBER letter)
  Q_PROPERTY(Mode Kind MEMBER kind)
  Q_PROPERTY(Styles Style READ GetStyle WRITE SetStyle)
  Q_PROPERTY(QColor Color MEMBER color)
  Q_PROPERTY(QDate When MEMBER when)
  Q_PROPERTY(QStringList Lines MEMBER lines)
  Q_PROPERTY(QObject* Partner MEMBER partner)
  Q_PROPERTY(Sample* Inner READ Inner CONSTANT)
 public:
  enum Mode { mdOne, mdTwo, mdThree };
  Q_ENUM(Mode)
  enum Style { stBold = 1, stItalic = 2, stUnder = 4 };
  Q_DECLARE_FLAGS(Styles, Style)
  Q_FLAG(Styles)

  explicit Sample(QObject* parent = nullptr, bool withInner = true) : QObject(parent) {
    if (withInner) inner = new Sample(this, false);
  }
  Sample* Inner() const { return inner; }
  Styles GetStyle() const { return style; }
  void SetStyle(Styles s) { style = s; }

  int count = 0;
  double rate = 0;
  QString caption;
  QChar letter;
  Mode kind = mdOne;
  Styles style;
  QColor color;
  QDate when;
  QStringList lines;
  QObject* partner = nullptr;
  Sample* inner = nullptr;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(Sample::Styles)

// An in-memory section store standing in for a storage object.
struct MemoryStore {
  std::map<QString, QString> values;  // "section|key"
  TPropsStorage Storage(const QString& section) {
    TPropsStorage s;
    s.Section = section;
    s.OnWriteString = [this](const QString& sec, const QString& k, const QString& v) {
      values[sec + "|" + k] = v;
    };
    s.OnReadString = [this](const QString& sec, const QString& k, const QString& d) {
      auto it = values.find(sec + "|" + k);
      return it == values.end() ? d : it->second;
    };
    s.OnEraseSection = [this](const QString& sec) {
      std::erase_if(values, [&](const auto& kv) { return kv.first.startsWith(sec + "|"); });
    };
    return s;
  }
};

}  // namespace

TEST(KitProps, PropertyKindsRoundTrip) {
  QWidget form;
  form.setObjectName("frmTeste");
  auto* a = new Sample(&form);
  a->setObjectName("Amostra");
  auto* other = new QObject(&form);
  other->setObjectName("Outro");
  a->count = -7;
  a->rate = 0.1;
  a->caption = "  texto  ";
  a->letter = QChar(0xE7);
  a->kind = Sample::mdThree;
  a->style = Sample::stBold | Sample::stUnder;
  a->color = QColor(1, 2, 3);
  a->when = QDate(2024, 2, 29);
  a->lines = QStringList{"um", "dois"};
  a->partner = other;
  a->inner->count = 5;

  MemoryStore store;
  TStoredList list;
  for (const char* p :
       {"Amostra.Count", "Amostra.Rate", "Amostra.Caption", "Amostra.Letter", "Amostra.Kind",
        "Amostra.Style", "Amostra.Color", "Amostra.When", "Amostra.Lines", "Amostra.Partner",
        "Amostra.Inner", "Sumido.Count", "semponto"})
    list.push_back({p, nullptr});
  BindStoredList(&form, list, true);
  EXPECT_EQ(list.size(), 11u);  // unknown component and unparsable entry dropped
  TPropsStorage w = store.Storage("frmTeste");
  w.StoreObjectProperties(&form, list);

  const auto& v = store.values;
  EXPECT_EQ(v.at("frmTeste|Amostra_Count"), "-7");
  EXPECT_EQ(v.at("frmTeste|Amostra_Rate"), "0.1");
  EXPECT_EQ(v.at("frmTeste|Amostra_Caption"), "texto");
  EXPECT_EQ(v.at("frmTeste|Amostra_Kind"), "mdThree");
  EXPECT_EQ(v.at("frmTeste|Amostra_Style"), "[stBold,stUnder]");
  EXPECT_EQ(v.at("frmTeste|Amostra_Color"), QString::number(0x030201));
  EXPECT_EQ(v.at("frmTeste|Amostra_Partner"), "Outro");
  EXPECT_EQ(v.at("frmTeste.Amostra_Lines|Count"), "2");
  EXPECT_EQ(v.at("frmTeste.Amostra_Lines|Item1"), "dois");
  EXPECT_EQ(v.at("frmTeste|Amostra_InnerCount"), "5");

  Sample fresh;
  QWidget form2;
  form2.setObjectName("frmTeste");
  auto* b = new Sample(&form2);
  b->setObjectName("Amostra");
  auto* other2 = new QObject(&form2);
  other2->setObjectName("Outro");
  TStoredList list2;
  for (const auto& e : list) list2.push_back({e.text, nullptr});
  BindStoredList(&form2, list2, true);
  TPropsStorage r = store.Storage("frmTeste");
  r.LoadObjectProperties(&form2, list2);
  EXPECT_EQ(b->count, -7);
  EXPECT_DOUBLE_EQ(b->rate, 0.1);
  EXPECT_EQ(b->caption, "texto");
  EXPECT_EQ(b->letter, QChar(0xE7));
  EXPECT_EQ(b->kind, Sample::mdThree);
  EXPECT_EQ(b->style, Sample::stBold | Sample::stUnder);
  EXPECT_EQ(b->color, QColor(1, 2, 3));
  EXPECT_EQ(b->when, QDate(2024, 2, 29));
  EXPECT_EQ(b->lines, (QStringList{"um", "dois"}));
  EXPECT_EQ(b->partner, other2);
  EXPECT_EQ(b->inner->count, 5);
}

TEST(KitProps, BadStoredTextsTable) {
  Sample s;
  s.setObjectName("Amostra");
  s.kind = Sample::mdTwo;
  s.count = 9;
  s.rate = 2.5;
  s.lines = QStringList{"fica"};
  MemoryStore store;
  store.values["F|Amostra_Kind"] = "mdNenhum";           // no such name: unchanged
  store.values["F|Amostra_Count"] = "nove";              // not a number: 0
  store.values["F|Amostra_Rate"] = "x";                  // not a number: unchanged
  store.values["F|Amostra_Style"] = "[stItalic, lixo]";  // unknown member ignored
  // A string list stored with no items: nothing in its sub-section, list unchanged.
  TPropsStorage r = store.Storage("F");
  r.AObject = &s;
  r.Prefix = "Amostra_";
  const TPropInfoList props(&s);
  for (const char* name : {"kind", "COUNT", "Rate", "Style", "Lines"}) {
    const QMetaProperty* p = props.Find(name);
    ASSERT_NE(p, nullptr) << name;
    r.LoadProperty(*p, QString::fromLatin1(p->name()));
  }
  EXPECT_EQ(s.kind, Sample::mdTwo);
  EXPECT_EQ(s.count, 0);
  EXPECT_DOUBLE_EQ(s.rate, 2.5);
  EXPECT_EQ(s.style, Sample::Styles(Sample::stItalic));
  EXPECT_EQ(s.lines, QStringList{"fica"});

  s.lines.clear();
  TPropsStorage w = store.Storage("F");
  w.AObject = &s;
  w.Prefix = "Amostra_";
  w.StoreProperty(*props.Find("Lines"), "Lines");
  EXPECT_EQ(store.values.count("F.Amostra_Lines|Count"), 0u);
}

TEST(KitProps, StoredListEntries) {
  QString c, p;
  EXPECT_TRUE(SplitStoredItem(" mnuAuto . Checked ", c, p));
  EXPECT_EQ(c, "mnuAuto");
  EXPECT_EQ(p, "Checked");
  EXPECT_FALSE(SplitStoredItem("semponto", c, p));
  EXPECT_FALSE(SplitStoredItem(".Checked", c, p));
  EXPECT_EQ(JoinStoredItem("a", ""), "");
  EXPECT_EQ(RenameStoredItem("velho.Checked", "novo"), "novo.Checked");

  QWidget form;
  auto* item = new QObject(&form);
  item->setObjectName("velho");
  TStoredList list{{"velho.Checked", item}, {"solto.Checked", nullptr}};
  item->setObjectName("novo");
  BindStoredList(&form, list, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].text, "novo.Checked");
}

#include "kitprops_test.moc"
