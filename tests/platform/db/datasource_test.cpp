// Data sources and data links: every dataset change reaches the links, and
// DisableControls/EnableControls hold the notifications back.
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/db/listdataset.h"

#include "test_printers.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A link that writes down each notification it receives.
class RecordingLink : public TDataLink {
 public:
  QStringList seen;
  QString Take() {
    const QString s = seen.join(QLatin1Char(' '));
    seen.clear();
    return s;
  }

 protected:
  void ActiveChanged() override { seen << (Active() ? "active" : "inactive"); }
  void EditingChanged() override { seen << (Editing() ? "editing" : "browsing"); }
  void DataSetChanged() override { seen << "dataset"; }
  void DataSetScrolled(int distance) override {
    seen << QStringLiteral("scroll(%1)").arg(distance);
  }
  void LayoutChanged() override { seen << "layout"; }
  void RecordChanged(TField* field) override {
    seen << QStringLiteral("record(%1)").arg(field ? field->FieldName() : QStringLiteral("*"));
  }
  void UpdateData() override { seen << "update"; }
  void CheckBrowseMode() override { seen << "check"; }
};

class DataSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    ds.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    ds.Open();
    for (int i = 1; i <= 3; ++i) ds.AppendRecord({i, QStringLiteral("N%1").arg(i)});
    ds.First();
    source.SetDataSet(&ds);
    link.SetDataSource(&source);
    link.Take();
  }
  void TearDown() override { link.SetDataSource(nullptr); }

  TListDataSet ds;
  TDataSource source;
  RecordingLink link;
};

TEST_F(DataSourceTest, EveryChangeReachesTheLink) {
  struct Case {
    const char* what;
    std::function<void(TListDataSet&)> act;
    const char* expected;
  };
  const Case cases[] = {
      {"next", [](TListDataSet& d) { d.Next(); }, "check scroll(1)"},
      {"moveby", [](TListDataSet& d) { d.MoveBy(2); }, "check scroll(2)"},
      {"moving past the end",
       [](TListDataSet& d) {
         EXPECT_EQ(d.MoveBy(5), 2);
         EXPECT_TRUE(d.Eof());
       },
       "check scroll(2)"},
      {"next at the end only checks",
       [](TListDataSet& d) {
         d.Last();
         d.Next();
       },
       "check dataset check"},
      {"first", [](TListDataSet& d) { d.First(); }, "check dataset"},
      {"edit", [](TListDataSet& d) { d.Edit(); }, "check editing record(*)"},
      {"field change",
       [](TListDataSet& d) {
         d.Edit();
         d.FieldByName("NOME")->SetAsString("X");
       },
       "check editing record(*) record(NOME)"},
      {"post",
       [](TListDataSet& d) {
         d.Edit();
         d.FieldByName("NOME")->SetAsString("X");
         d.Post();
       },
       "check editing record(*) record(NOME) update check browsing dataset"},
      {"cancel",
       [](TListDataSet& d) {
         d.Edit();
         d.Cancel();
       },
       "check editing record(*) check browsing record(*)"},
      {"insert", [](TListDataSet& d) { d.Insert(); }, "check editing dataset"},
      {"delete", [](TListDataSet& d) { d.Delete(); }, "check dataset"},
      {"close and open",
       [](TListDataSet& d) {
         d.Close();
         d.Open();
       },
       "inactive active"},
      {"display label", [](TListDataSet& d) { d.FieldByName("ID")->SetDisplayLabel("Código"); },
       "layout"},
      {"disabled controls hold everything back",
       [](TListDataSet& d) {
         d.DisableControls();
         d.Next();
         d.Edit();
         d.FieldByName("NOME")->SetAsString("Y");
         d.Post();
         d.Last();
         d.EnableControls();
       },
       "dataset"},
      {"disabled controls report the new state",
       [](TListDataSet& d) {
         d.DisableControls();
         d.Edit();
         d.EnableControls();
       },
       "editing dataset"},
      {"nested disable waits for the outer enable",
       [](TListDataSet& d) {
         d.DisableControls();
         d.DisableControls();
         d.Next();
         d.EnableControls();
         EXPECT_TRUE(d.ControlsDisabled());
         d.EnableControls();
       },
       "dataset"},
      {"close while disabled",
       [](TListDataSet& d) {
         d.DisableControls();
         d.Close();
         d.EnableControls();
       },
       "inactive"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TListDataSet d;
    d.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
    d.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
    d.Open();
    for (int i = 1; i <= 3; ++i) d.AppendRecord({i, QStringLiteral("N%1").arg(i)});
    d.First();
    TDataSource s(&d);
    RecordingLink l;
    l.SetDataSource(&s);
    EXPECT_EQ(l.Take(), "active");
    c.act(d);
    EXPECT_EQ(l.Take(), QString::fromUtf8(c.expected));
    EXPECT_FALSE(d.ControlsDisabled());
    l.SetDataSource(nullptr);
  }
}

TEST_F(DataSourceTest, DataSourceEventsAndAutoEdit) {
  QStringList seen;
  source.OnStateChange = [&](TDataSource& s) { seen << QStringLiteral("state %1").arg(s.State()); };
  source.OnDataChange = [&](TDataSource&, TField* f) {
    seen << QStringLiteral("data %1").arg(f ? f->FieldName() : QStringLiteral("*"));
  };
  ds.Next();
  EXPECT_TRUE(link.Edit());  // AutoEdit puts the dataset into edit mode for a control
  EXPECT_EQ(ds.State(), dsEdit);
  ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
  ds.Cancel();
  EXPECT_EQ(seen, (QStringList{"data *", "state 2", "data *", "data ID", "state 1", "data *"}));

  source.SetAutoEdit(false);
  EXPECT_FALSE(link.Edit());
  EXPECT_EQ(ds.State(), dsBrowse);

  // A disabled source tells its links the dataset went away, and nothing more.
  link.Take();
  source.SetEnabled(false);
  EXPECT_FALSE(link.Active());
  ds.Next();
  source.SetEnabled(true);
  EXPECT_EQ(link.Take(), "inactive active");
}

TEST_F(DataSourceTest, DestroyingEitherSideDetaches) {
  {
    TDataSource temporary(&ds);
    RecordingLink other;
    other.SetDataSource(&temporary);
    EXPECT_TRUE(other.Active());
    {
      RecordingLink shortLived;
      shortLived.SetDataSource(&temporary);
    }
    EXPECT_EQ(temporary.DataLinks().size(), 1u);
    other.SetDataSource(nullptr);
  }
  EXPECT_EQ(ds.DataSources().size(), 1u);
  auto owned = std::make_unique<TListDataSet>();
  owned->FieldDefs().Add(QStringLiteral("A"), ftInteger);
  owned->Open();
  source.SetDataSet(owned.get());
  link.Take();
  owned.reset();  // the dataset closes and detaches the source
  EXPECT_EQ(source.DataSet(), nullptr);
  EXPECT_FALSE(link.Active());
  EXPECT_EQ(link.Take(), "inactive");
}

TEST_F(DataSourceTest, FieldDataLinkFollowsItsField) {
  TFieldDataLink fl;
  QStringList seen;
  fl.OnDataChange = [&] { seen << (fl.Field() ? fl.Field()->AsString() : QStringLiteral("-")); };
  fl.OnUpdateData = [&] { fl.Field()->SetAsString(QStringLiteral("digitado")); };
  fl.SetDataSource(&source);
  fl.SetFieldName(QStringLiteral("NOME"));
  ASSERT_NE(fl.Field(), nullptr);
  ds.Next();
  EXPECT_EQ(seen, (QStringList{"N1", "N2"}));
  seen.clear();
  ds.Edit();
  fl.SetModified();
  ds.Post();  // Post asks the control for its pending text first
  EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), "digitado");
  EXPECT_FALSE(fl.Modified());
  ds.FieldByName(QStringLiteral("ID"))->FocusControl();
  int focus = 0;
  fl.OnFocusRequest = [&](TField*) { ++focus; };
  ds.FieldByName(QStringLiteral("NOME"))->FocusControl();
  EXPECT_EQ(focus, 1);
  ds.Close();
  EXPECT_EQ(fl.Field(), nullptr);  // default fields are gone; the link lets go first
  ds.Open();
  EXPECT_NE(fl.Field(), nullptr);
  fl.SetDataSource(nullptr);
}

}  // namespace
