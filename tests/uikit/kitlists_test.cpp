#include "uikit/kitlists.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/os/registry.h"
#include "uikit/apputils.h"
#include "uikit/placemnt.h"
#include "widget_input.h"

namespace {

TKitCheckListBox* Companies(QWidget* parent) {
  auto* list = new TKitCheckListBox(parent);
  list->setObjectName("chkEmpresas");
  list->SetItemHeight(14);
  for (const char* text : {"0003 - Padaria Real", "0001 - Comércio Silva", "0002 - Oficina Alfa"})
    list->AddItem(QString::fromUtf8(text));
  return list;
}

QPoint CheckColumn(TKitCheckListBox* list, int row) {
  const QRect r = list->visualItemRect(list->item(row));
  return QPoint(r.left() + 5, r.center().y());
}

QPoint TextOf(TKitCheckListBox* list, int row) {
  const QRect r = list->visualItemRect(list->item(row));
  return QPoint(r.left() + 40, r.center().y());
}

}  // namespace

TEST(KitCheckListBoxTest, RadioButtonsKeepOneChecked) {
  QWidget form;
  auto* list = Companies(&form);
  EXPECT_EQ(list->CheckedIndex(), -1);
  list->SetCheckKind(ckRadioButtons);
  EXPECT_EQ(list->CheckedIndex(), 0);  // the radio rule checks the first
  list->SetChecked(2, true);
  EXPECT_EQ(list->CheckedIndex(), 2);
  EXPECT_FALSE(list->GetChecked(0));
  list->SetChecked(2, false);  // refused
  EXPECT_TRUE(list->GetChecked(2));
  list->SetState(1, cbGrayed);  // reads as unchecked with radio buttons
  EXPECT_FALSE(list->GetChecked(1));
  list->SetCheckedIndex(-5);
  EXPECT_EQ(list->CheckedIndex(), 0);
  TKitCheckListBox empty;
  empty.SetCheckKind(ckRadioButtons);
  EXPECT_EQ(empty.CheckedIndex(), -1);
}

TEST(KitCheckListBoxTest, OnlyACheckedItemReadsAsChecked) {
  QWidget form;
  auto* list = Companies(&form);
  list->SetAllowGrayed(true);
  const struct {
    TCheckBoxState state;
    bool checked;
  } casos[] = {{cbUnchecked, false}, {cbChecked, true}, {cbGrayed, false}};
  for (const auto& c : casos) {
    list->SetState(1, c.state);
    EXPECT_EQ(list->GetChecked(1), c.checked) << c.state;
  }
}

TEST(KitCheckListBoxTest, ClicksAndKeysToggle) {
  QWidget form;
  auto* list = Companies(&form);
  list->resize(300, 100);
  form.show();
  QApplication::processEvents();
  int clickChecks = 0;
  QList<int> changed;
  list->OnClickCheck = [&] { ++clickChecks; };
  list->OnStateChange = [&](int i) { changed << i; };

  list->SetAllowGrayed(true);
  const QList<TCheckBoxState> cycle = {cbGrayed, cbChecked, cbUnchecked};
  for (TCheckBoxState expected : cycle) {
    kittest::MousePress(list->viewport(), CheckColumn(list, 0));
    kittest::MouseRelease(list->viewport(), CheckColumn(list, 0));
    EXPECT_EQ(list->State(0), expected);
  }
  EXPECT_EQ(clickChecks, 3);
  EXPECT_EQ(changed, (QList<int>{0, 0, 0}));

  kittest::MousePress(list->viewport(), TextOf(list, 1));  // selects, does not toggle
  kittest::MouseRelease(list->viewport(), TextOf(list, 1));
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(list->State(1), cbUnchecked);
  kittest::KeyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->State(1), cbGrayed);

  list->SetItemEnabled(2, false);
  kittest::MousePress(list->viewport(), CheckColumn(list, 2));
  EXPECT_EQ(list->State(2), cbUnchecked);
  list->setCurrentRow(2);
  kittest::KeyClick(list, Qt::Key_Space);
  EXPECT_EQ(list->State(2), cbUnchecked);

  kittest::KeyClick(list, Qt::Key_Plus);
  EXPECT_TRUE(list->GetChecked(0));
  EXPECT_EQ(list->State(1), cbChecked);
  EXPECT_FALSE(list->GetChecked(2));  // disabled items stay
  kittest::KeyClick(list, Qt::Key_Minus);
  EXPECT_FALSE(list->GetChecked(0));

  list->SetCheckKind(ckRadioButtons);  // AllowGrayed has no effect on radio buttons
  list->SetChecked(0, false);
  list->ToggleItem(1);
  EXPECT_EQ(list->State(1), cbChecked);
}

TEST(KitCheckListBoxTest, SortingKeepsStatesAndExtentFollowsWidestItem) {
  QWidget form;
  auto* list = Companies(&form);
  list->SetState(0, cbChecked);
  list->SetItemEnabled(1, false);
  list->SetItemData(2, 77);
  list->SetSorted(true);
  EXPECT_EQ(list->ItemText(0), QString::fromUtf8("0001 - Comércio Silva"));
  EXPECT_FALSE(list->ItemEnabled(0));
  EXPECT_EQ(list->ItemData(1), 77);
  EXPECT_EQ(list->State(2), cbChecked);
  // The import takes the code before " - " of every checked item.
  QStringList codes;
  for (int i = 0; i < list->count(); ++i)
    if (list->GetChecked(i)) codes << list->ItemText(i).section(QStringLiteral(" - "), 0, 0);
  EXPECT_EQ(codes, QStringList{"0003"});

  const int wide = list->HorizontalExtent();
  list->AddItem(QStringLiteral("9999 - Uma empresa de nome muito, muito comprido"));
  const int wider = list->HorizontalExtent();
  EXPECT_GT(wider, wide);
  for (int i = 0; i < list->count(); ++i)
    if (list->ItemText(i).startsWith("9999")) list->DeleteItem(i);
  EXPECT_EQ(list->HorizontalExtent(), wide);
  try {
    list->ItemText(7);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (7)");
  }
}

TEST(KitCheckListBoxTest, StoredFormatReadsBack) {
  QWidget form;
  auto* list = Companies(&form);
  list->SetState(0, cbGrayed);
  list->SetItemEnabled(2, false);
  TKitCheckListBox copy;
  copy.LoadStrings(list->SaveStrings());
  ASSERT_EQ(copy.count(), 3);
  EXPECT_EQ(copy.ItemText(1), list->ItemText(1));
  EXPECT_EQ(copy.State(0), cbGrayed);
  EXPECT_FALSE(copy.ItemEnabled(2));
  // Version 0: text, checked flag, enabled flag.
  copy.LoadStrings({QStringLiteral("a"), true, true, QStringLiteral("b"), false, false}, 0);
  ASSERT_EQ(copy.count(), 2);
  EXPECT_EQ(copy.State(0), cbChecked);
  EXPECT_FALSE(copy.ItemEnabled(1));
  // A radio list read with nothing checked ends with item 0 checked.
  copy.SetCheckKind(ckRadioButtons);
  copy.LoadStrings({QStringLiteral("a"), 0, true, QStringLiteral("b"), 0, true});
  EXPECT_EQ(copy.CheckedIndex(), 0);
  // Assigning from another list copies states and enabled flags.
  TKitCheckListBox assigned;
  assigned.AssignItems(*list);
  EXPECT_EQ(assigned.State(0), cbGrayed);
  EXPECT_FALSE(assigned.ItemEnabled(2));
}

TEST(KitCheckListBoxTest, StatesKeptInThePlacementStorage) {
  QTemporaryDir dir;
  SetKitIniFolder(dir.path());
  platform::os::Registry::SetStoreFolder(dir.filePath("registry"));
  {
    QWidget form;
    auto* placement = new TFormPlacement(&form);
    placement->SetIniFileName("import.ini");
    auto* list = Companies(&form);
    list->SetIniStorage(placement);
    list->SetState(1, cbChecked);
    list->SetState(2, cbGrayed);
    placement->RestoreFormState();
    placement->SaveFormState();
    placement->SetActive(false);
  }
  QFile file(dir.filePath("import.ini"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("Count=3")) << text.toStdString();
  EXPECT_TRUE(text.contains("Item1=1")) << text.toStdString();
  {
    QWidget form;
    auto* placement = new TFormPlacement(&form);
    placement->SetIniFileName("import.ini");
    auto* list = Companies(&form);
    list->SetIniStorage(placement);
    placement->RestoreFormState();
    EXPECT_EQ(list->State(0), cbUnchecked);
    EXPECT_EQ(list->State(1), cbChecked);
    EXPECT_EQ(list->State(2), cbGrayed);
    placement->SetActive(false);
  }
  SetKitIniFolder(QString());
  platform::os::Registry::SetStoreFolder(QString());
}

TEST(KitCustomListBoxTest, OwnerDrawStyles) {
  QWidget form;
  auto* list = new TKitCustomListBox(&form);
  list->resize(160, 120);
  list->SetItemHeight(20);
  for (const char* text : {"Ativo", "Passivo", "Receitas"}) list->AddItem(text);
  form.show();
  QApplication::processEvents();
  const int standardHeight = list->visualItemRect(list->item(0)).height();

  list->SetStyle(lbOwnerDrawFixed);
  EXPECT_EQ(list->ItemHeightOf(1), 20);
  EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 20);
  // Without OnDrawItem the item is filled and its text drawn; the selected one in highlight.
  list->setCurrentRow(0);
  QImage shot = list->viewport()->grab().toImage();
  const QRect first = list->visualItemRect(list->item(0));
  EXPECT_EQ(QColor(shot.pixel(first.right() - 3, first.center().y())),
            list->palette().color(QPalette::Active, QPalette::Highlight));

  list->OnMeasureItem = [](int index, int& height) {
    EXPECT_EQ(height, 20);  // starts from ItemHeight
    height = 10 + 10 * index;
  };
  list->SetStyle(lbOwnerDrawVariable);
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 10);
  EXPECT_EQ(list->visualItemRect(list->item(2)).height(), 30);
  list->OnMeasureItem = [](int, int& height) { height = 0; };
  EXPECT_EQ(list->ItemHeightOf(0), 1);  // a row is never collapsed away

  std::vector<std::pair<int, int>> drawn;  // index, state
  list->OnMeasureItem = nullptr;
  list->OnDrawItem = [&drawn](int index, QPainter& canvas, const QRect& rect, int state) {
    drawn.emplace_back(index, state);
    canvas.fillRect(rect, index == 1 ? Qt::red : Qt::blue);
  };
  list->SetStyle(lbOwnerDrawFixed);
  list->setCurrentRow(1);
  shot = list->viewport()->grab().toImage();
  const QRect second = list->visualItemRect(list->item(1));
  EXPECT_EQ(shot.pixel(second.center()), qRgb(255, 0, 0));
  bool sawSelected = false;
  for (const auto& [index, state] : drawn)
    if (index == 1 && (state & odSelected)) sawSelected = true;
  EXPECT_TRUE(sawSelected);

  // The width event counts only with OnDrawItem, and gives the whole width.
  list->OnGetItemWidth = [](int, int& width) { width += 300; };
  EXPECT_EQ(list->MeasureItemWidth(0), 300);
  list->OnDrawItem = nullptr;
  EXPECT_GT(list->MeasureItemWidth(0), 4);
  EXPECT_LT(list->MeasureItemWidth(0), 300);
  list->SetStyle(lbStandard);
  EXPECT_EQ(list->ItemHeightOf(0), -1);
  EXPECT_EQ(list->visualItemRect(list->item(0)).height(), standardHeight);
}

TEST(KitCheckListBoxTest, OwnerDrawnTextBesideTheCheckColumn) {
  QWidget form;
  TKitCheckListBox* list = Companies(&form);
  list->resize(200, 100);
  int calls = 0;
  list->OnDrawItem = [&calls](int, QPainter& canvas, const QRect& rect, int) {
    ++calls;
    EXPECT_GE(rect.left(), TKitCheckListBox::kCheckWidth);  // the check column stays the list's
    canvas.fillRect(rect, Qt::green);
  };
  form.show();
  QApplication::processEvents();
  list->viewport()->grab();
  EXPECT_EQ(calls, 0);  // lbStandard: the event does not draw the text
  list->SetStyle(lbOwnerDrawFixed);
  const QImage shot = list->viewport()->grab().toImage();
  EXPECT_GT(calls, 0);
  const QRect r = list->visualItemRect(list->item(0));
  EXPECT_EQ(shot.pixel(r.right() - 2, r.center().y()), qRgb(0, 255, 0));
  EXPECT_NE(shot.pixel(r.left() + 2, r.center().y()), qRgb(0, 255, 0));
}
