#include "uikit/kitdbedits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "uikit/kitmemds.h"
#include "widget_input.h"

namespace {

class KitDBEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetTodayForTesting(QDate(2026, 12, 12));
    ds_.FieldDefs().Add(QStringLiteral("CODIGO"), ftString, 5);
    ds_.FieldDefs().Add(QStringLiteral("NOME"), ftString, 10);
    ds_.FieldDefs().Add(QStringLiteral("DATA"), ftDateTime);
    ds_.FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
    ds_.Open();
    ds_.AppendRecord({QStringLiteral("00001"), QStringLiteral("Primeiro"),
                      QDateTime(QDate(2024, 3, 1), QTime(10, 30)), 12.5});
    ds_.AppendRecord({QStringLiteral("00002"), QStringLiteral("Segundo"), QVariant(), QVariant()});
    ds_.First();
    layout_ = new QVBoxLayout(&form_);
    other_ = new QLineEdit;
    layout_->addWidget(other_);
    form_.show();
    QApplication::setActiveWindow(&form_);
  }
  void TearDown() override { KitSetTodayForTesting(QDate()); }
  template <class T>
  T* Add(T* w) {
    layout_->addWidget(w);
    w->show();
    return w;
  }
  TField* F(const char* name) { return ds_.FieldByName(QString::fromLatin1(name)); }

  TKitMemoryData ds_;
  TDataSource source_{&ds_};
  QWidget form_;
  QVBoxLayout* layout_;
  QLineEdit* other_;
};

TEST_F(KitDBEditsTest, ComboEditTypedValueReachesTheFieldAndFieldChangesReachTheEdit) {
  auto* e = Add(new TKitDBComboEdit);
  e->ClickKey = 113;
  e->SetDataSource(&source_);
  e->SetDataField(QStringLiteral("CODIGO"));
  EXPECT_EQ(e->Text(), QStringLiteral("00001"));
  EXPECT_EQ(e->MaxLength(), 5);
  EXPECT_EQ(e->GetField(), F("CODIGO"));
  int lookups = 0;
  e->OnButtonClick = [&] { ++lookups; };
  e->setFocus();
  kittest::KeyClick(e, Qt::Key_F2);  // the look-up works while browsing
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(ds_.State(), dsBrowse);
  e->selectAll();
  kittest::KeyClicks(e, QStringLiteral("00077"));
  EXPECT_EQ(ds_.State(), dsEdit);  // typing started the edit
  other_->setFocus();
  EXPECT_EQ(F("CODIGO")->AsString(), QStringLiteral("00077"));
  ds_.Post();
  EXPECT_EQ(F("CODIGO")->AsString(), QStringLiteral("00077"));
  ds_.Edit();
  F("CODIGO")->SetAsString(QStringLiteral("00099"));
  EXPECT_EQ(e->Text(), QStringLiteral("00099"));
  ds_.Cancel();
  ds_.Next();
  EXPECT_EQ(e->Text(), QStringLiteral("00002"));
  // A length taken from one field does not limit the next.
  e->SetDataField(QStringLiteral("NOME"));
  EXPECT_EQ(e->MaxLength(), 10);
}

TEST_F(KitDBEditsTest, EscBringsBackTheFieldAndKeepsEditing) {
  auto* e = Add(new TKitDBComboEdit);
  e->SetDataSource(&source_);
  e->SetDataField(QStringLiteral("NOME"));
  e->setFocus();
  e->selectAll();
  kittest::KeyClicks(e, QStringLiteral("Outro"));
  EXPECT_EQ(e->Text(), QStringLiteral("Outro"));
  kittest::KeyClick(e, Qt::Key_Escape);
  EXPECT_EQ(e->Text(), QStringLiteral("Primeiro"));
  EXPECT_EQ(ds_.State(), dsEdit);
  ds_.Cancel();
}

TEST_F(KitDBEditsTest, PostWritesThePendingEditWithoutLeavingTheControl) {
  auto* e = Add(new TKitDBComboEdit);
  e->SetDataSource(&source_);
  e->SetDataField(QStringLiteral("NOME"));
  e->setFocus();
  e->selectAll();
  kittest::KeyClicks(e, QStringLiteral("Gravado"));
  ds_.Post();
  EXPECT_EQ(F("NOME")->AsString(), QStringLiteral("Gravado"));
}

TEST_F(KitDBEditsTest, DateEditKeepsTheTimeOfDayAndClearsTheField) {
  auto* d = Add(new TDBDateEdit);
  d->SetDataSource(&source_);
  d->SetDataField(QStringLiteral("DATA"));
  EXPECT_EQ(d->Text(), QStringLiteral("01/03/2024"));
  d->setFocus();
  d->selectAll();
  kittest::KeyClicks(d, QStringLiteral("15062025"));
  EXPECT_EQ(ds_.State(), dsEdit);
  other_->setFocus();
  EXPECT_EQ(F("DATA")->AsDateTime(), QDateTime(QDate(2025, 6, 15), QTime(10, 30)));
  d->setFocus();
  d->selectAll();
  kittest::KeyClick(d, Qt::Key_Backspace);
  other_->setFocus();
  EXPECT_TRUE(F("DATA")->IsNull());
  ds_.Post();
  ds_.Next();
  EXPECT_EQ(d->Text(), QStringLiteral("  /  /    "));  // a null date shows the blank mask
}

TEST_F(KitDBEditsTest, DateEditCalendarChoiceReachesTheField) {
  auto* d = Add(new TDBDateEdit);
  d->ClickKey = 113;
  d->SetDataSource(&source_);
  d->SetDataField(QStringLiteral("DATA"));
  d->setFocus();
  kittest::KeyClick(d, Qt::Key_F2);
  ASSERT_TRUE(d->PopupShown());
  kittest::KeyClick(d, Qt::Key_Right);
  kittest::KeyClick(d, Qt::Key_Return);
  EXPECT_EQ(ds_.State(), dsEdit);
  EXPECT_EQ(F("DATA")->AsDateTime(), QDateTime(QDate(2024, 3, 2), QTime(10, 30)));
  EXPECT_EQ(d->Text(), QStringLiteral("02/03/2024"));
  ds_.Cancel();
  kittest::KeyClick(d, Qt::Key_X);  // letters are refused
  EXPECT_EQ(ds_.State(), dsBrowse);
}

TEST_F(KitDBEditsTest, DefaultTodayFillsAnEmptyDateWhenEditingStarts) {
  ds_.Next();
  auto* d = Add(new TDBDateEdit);
  d->DefaultToday = true;
  d->SetDataSource(&source_);
  d->SetDataField(QStringLiteral("DATA"));
  EXPECT_EQ(d->GetDate(), QDate(2026, 12, 12));  // shows today
  ds_.Edit();
  EXPECT_FALSE(F("DATA")->IsNull());
  ds_.Cancel();
}

TEST_F(KitDBEditsTest, CalcEditWritesNullForZeroOrAnEmptyText) {
  auto* c = Add(new TKitDBCalcEdit);
  c->SetDataSource(&source_);
  c->SetDataField(QStringLiteral("VALOR"));
  EXPECT_DOUBLE_EQ(c->Value(), 12.5);
  EXPECT_EQ(c->DisplayTextOf(), QStringLiteral("12,5"));
  c->setFocus();
  c->selectAll();
  kittest::KeyClicks(c, QStringLiteral("0"));
  other_->setFocus();
  EXPECT_TRUE(F("VALOR")->IsNull());  // ZeroEmpty
  c->SetZeroEmpty(false);
  c->MostraNull = true;
  c->setFocus();
  c->selectAll();
  kittest::KeyClicks(c, QStringLiteral("0"));
  other_->setFocus();
  EXPECT_FALSE(F("VALOR")->IsNull());
  EXPECT_DOUBLE_EQ(F("VALOR")->AsFloat(), 0);
  c->setFocus();
  c->selectAll();
  kittest::KeyClick(c, Qt::Key_Backspace);
  other_->setFocus();
  EXPECT_TRUE(F("VALOR")->IsNull());
  ds_.Post();
  F("VALOR")->DataSet();
  ds_.Edit();
  F("VALOR")->SetAsFloat(7.25);
  EXPECT_DOUBLE_EQ(c->Value(), 7.25);
  ds_.Cancel();
}

TEST_F(KitDBEditsTest, CalcEditCalculatorResultReachesTheField) {
  auto* c = Add(new TKitDBCalcEdit);
  c->ClickKey = 113;
  c->SetDataSource(&source_);
  c->SetDataField(QStringLiteral("VALOR"));
  c->setFocus();
  kittest::KeyClick(c, Qt::Key_F2);
  ASSERT_TRUE(c->PopupShown());
  kittest::KeyClicks(c, QStringLiteral("*2="));
  EXPECT_FALSE(c->PopupShown());
  EXPECT_EQ(ds_.State(), dsEdit);
  EXPECT_DOUBLE_EQ(F("VALOR")->AsFloat(), 25);
  ds_.Cancel();
}

}  // namespace
