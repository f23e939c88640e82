#include "uikit/kitdbcombo.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "uikit/kitmemds.h"

namespace {

TEST(KitDBComboBoxTest, ShowsItemsAndStoresValues) {
  TKitMemoryData ds;
  ds.FieldDefs().Add(QStringLiteral("TIPO"), ftString, 1);
  ds.Open();
  ds.AppendRecord({QStringLiteral("1")});
  ds.AppendRecord({QStringLiteral("7")});
  ds.First();
  TDataSource source(&ds);
  TKitDBComboBox box;
  box.SetItems({QStringLiteral("Ativo"), QStringLiteral("Controle patrimonial")});
  box.SetValues({QStringLiteral("0"), QStringLiteral("1")});
  box.SetEnableValues(true);
  EXPECT_EQ(box.Style(), csDropDownList);
  box.SetDataSource(&source);
  box.SetDataField(QStringLiteral("TIPO"));
  EXPECT_EQ(box.currentText(), QStringLiteral("Controle patrimonial"));
  ds.Next();
  EXPECT_EQ(box.ItemIndex(), -1);  // a value not in the list shows nothing
  ds.First();
  box.setCurrentIndex(0);
  emit box.activated(0);  // the user picks "Ativo"
  EXPECT_EQ(ds.State(), dsEdit);
  ds.Post();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("TIPO"))->AsString(), QStringLiteral("0"));
  box.SetStyle(csDropDown);  // refused while values are on
  EXPECT_EQ(box.Style(), csDropDownList);
}

TEST(KitDBComboBoxTest, WithoutValuesTheFieldHoldsTheItem) {
  TKitMemoryData ds;
  ds.FieldDefs().Add(QStringLiteral("NOME"), ftString, 20);
  ds.Open();
  ds.AppendRecord({QStringLiteral("Bens")});
  ds.First();
  TDataSource source(&ds);
  TKitDBComboBox box;
  box.SetItems({QStringLiteral("Total"), QStringLiteral("Bens")});
  box.SetDataSource(&source);
  box.SetDataField(QStringLiteral("NOME"));
  EXPECT_EQ(box.ReadComboValue(), QStringLiteral("Bens"));
  ds.Edit();
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Outro"));
  EXPECT_EQ(box.currentText(), QStringLiteral("Outro"));
  ds.Cancel();
}

}  // namespace
