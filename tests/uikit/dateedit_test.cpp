#include "uikit/dateedit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/scoped_responder.h"
#include "widget_input.h"

namespace {

using platform::ui::ScopedResponder;

void DateReportFailure(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class DateEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KitSetTodayForTesting(QDate(2026, 12, 12));
    layout_ = new QVBoxLayout(&form_);
    edit_ = new TDateEdit;
    other_ = new QLineEdit;
    layout_->addWidget(edit_);
    layout_->addWidget(other_);
    edit_->ClickKey = 113;
    form_.show();
    QApplication::setActiveWindow(&form_);
    edit_->setFocus();
    QApplication::processEvents();
  }
  void TearDown() override { KitSetTodayForTesting(QDate()); }

  // Clicks the day cell of the drop-down's calendar.
  void ClickDay(int day) {
    TKitCalendar* cal = edit_->CalendarPopup()->Calendar();
    for (int row = 1; row < 7; ++row)
      for (int col = 0; col < 7; ++col)
        if (cal->CellCaption(col, row) == QString::number(day)) {
          kittest::MouseClick(cal, cal->CellRect(col, row).center());
          return;
        }
    FAIL() << "day not shown";
  }

  QWidget form_;
  QVBoxLayout* layout_;
  TDateEdit* edit_;
  QLineEdit* other_;
};

TEST_F(DateEditTest, BlankEditHoldsNoDate) {
  EXPECT_EQ(edit_->Text(), QStringLiteral("  /  /    "));
  EXPECT_EQ(edit_->EditMask(), QStringLiteral("!99/99/9999;1; "));
  EXPECT_TRUE(edit_->GetDate().isNull());
  edit_->DefaultToday = true;
  EXPECT_EQ(edit_->GetDate(), QDate(2026, 12, 12));
  edit_->DefaultToday = false;
  edit_->SetDate(NoDate);
  EXPECT_FALSE(edit_->Modified());
  edit_->SetDate(QDate(2024, 3, 1));
  EXPECT_EQ(edit_->Text(), QStringLiteral("01/03/2024"));
  EXPECT_TRUE(edit_->Modified());
  edit_->SetDate(NoDate);
  EXPECT_EQ(edit_->Text(), QStringLiteral("  /  /    "));
  EXPECT_TRUE(edit_->Modified());
  edit_->SetText(QStringLiteral("15/03/    "));  // year left blank
  EXPECT_TRUE(edit_->GetDate().isNull());
}

TEST_F(DateEditTest, TypingTodayAndKeypadSigns) {
  kittest::KeyClick(edit_, Qt::Key_T);
  EXPECT_EQ(edit_->GetDate(), QDate(2026, 12, 12));
  EXPECT_EQ(edit_->selectedText(), edit_->displayText());
  edit_->SetDate(NoDate);
  kittest::KeyPress(edit_, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
  EXPECT_EQ(edit_->GetDate(), QDate(2026, 12, 13));
  kittest::KeyPress(edit_, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
  kittest::KeyPress(edit_, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"));
  EXPECT_EQ(edit_->GetDate(), QDate(2026, 12, 11));
  edit_->setCursorPosition(0);
  edit_->selectAll();
  kittest::KeyClicks(edit_, QStringLiteral("05042025"));
  EXPECT_EQ(edit_->GetDate(), QDate(2025, 4, 5));
}

TEST_F(DateEditTest, F2OpensTheCalendarAndAClickedDayReachesTheEdit) {
  int changes = 0;
  edit_->OnChange = [&] { ++changes; };
  edit_->SetDate(QDate(2024, 1, 31));
  changes = 0;
  kittest::KeyClick(edit_, Qt::Key_F2);
  ASSERT_TRUE(edit_->PopupShown());
  EXPECT_TRUE(edit_->CalendarPopup()->isVisible());
  EXPECT_TRUE(edit_->hasFocus());
  EXPECT_EQ(edit_->CalendarPopup()->Calendar()->CalendarDate(), QDate(2024, 1, 31));
  EXPECT_EQ(edit_->CalendarPopup()->Title()->text(), QStringLiteral("janeiro, 2024"));
  kittest::MouseClick(edit_->CalendarPopup()->NavButton(2));  // next month: clamped to the 29th
  EXPECT_EQ(edit_->CalendarPopup()->Calendar()->CalendarDate(), QDate(2024, 2, 29));
  kittest::MouseClick(edit_->CalendarPopup()->Title());  // the title does not close it
  kittest::MouseClick(edit_->CalendarPopup(), QPoint(2, 2));
  EXPECT_TRUE(edit_->PopupShown());
  ClickDay(14);
  EXPECT_FALSE(edit_->PopupShown());
  EXPECT_FALSE(edit_->CalendarPopup()->isVisible());
  EXPECT_EQ(edit_->Text(), QStringLiteral("14/02/2024"));
  EXPECT_EQ(changes, 1);
}

TEST_F(DateEditTest, PopupKeysAndEnterOrEsc) {
  edit_->SetDate(QDate(2024, 5, 10));
  kittest::KeyClick(edit_, Qt::Key_F2);
  kittest::KeyClick(edit_, Qt::Key_Right);
  kittest::KeyClick(edit_, Qt::Key_PageDown);
  kittest::KeyClick(edit_, Qt::Key_Return);
  EXPECT_EQ(edit_->GetDate(), QDate(2024, 6, 11));
  kittest::KeyClick(edit_, Qt::Key_F2);
  kittest::KeyClick(edit_, Qt::Key_PageUp, Qt::ControlModifier);
  kittest::KeyClick(edit_, Qt::Key_Escape);
  EXPECT_FALSE(edit_->PopupShown());
  EXPECT_EQ(edit_->GetDate(), QDate(2024, 6, 11));
}

TEST_F(DateEditTest, AcceptDateMayRefuseOrChange) {
  edit_->SetDate(QDate(2024, 5, 10));
  edit_->OnAcceptDate = [](TCustomDateEdit*, QDate&, bool& action) { action = false; };
  kittest::KeyClick(edit_, Qt::Key_F2);
  ClickDay(20);
  EXPECT_EQ(edit_->GetDate(), QDate(2024, 5, 10));
  edit_->OnAcceptDate = [](TCustomDateEdit*, QDate& d, bool&) { d = d.addDays(1); };
  kittest::KeyClick(edit_, Qt::Key_F2);
  ClickDay(20);
  EXPECT_EQ(edit_->GetDate(), QDate(2024, 5, 21));
}

TEST_F(DateEditTest, CheckOnExitNormalisesOrKeepsTheFocus) {
  edit_->CheckOnExit = true;
  edit_->SetText(QStringLiteral("1/3/24"));
  other_->setFocus();
  EXPECT_EQ(edit_->Text(), QStringLiteral("01/03/2024"));
  edit_->setFocus();
  edit_->SetText(QStringLiteral("31/02/2024"));
  {
    ScopedResponder answers(DateReportFailure);
    answers.Expect(platform::ui::mrOk).WithText(QStringLiteral("'31/02/2024' is not a valid date"));
    other_->setFocus();
  }
  EXPECT_TRUE(edit_->hasFocus());
}

TEST_F(DateEditTest, DialogStyleGoesThroughTheMessageService) {
  edit_->SetCalendarStyle(csDialog);
  edit_->DialogTitle = QStringLiteral("Selecione uma data");
  EXPECT_EQ(edit_->Popup(), nullptr);
  ScopedResponder answers(DateReportFailure);
  answers.ExpectDialog([](QDialog& d) {
    auto& dlg = dynamic_cast<TSelectDateDlg&>(d);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Selecione uma data"));
    dlg.Calendar()->SetCalendarDate(QDate(2025, 7, 4));
    return int(QDialog::Accepted);
  });
  kittest::KeyClick(edit_, Qt::Key_F2);
  EXPECT_EQ(edit_->GetDate(), QDate(2025, 7, 4));
}

// The calendar dialog is over the form whose date it picks: the form's Alt+letters do not
// press its buttons under it.
TEST_F(DateEditTest, TheCalendarDialogKeepsTheFormsLettersFromTheFormUnderIt) {
  auto* ok = new QPushButton(QStringLiteral("&OK"));
  layout_->addWidget(ok);
  int cliques = 0;
  QObject::connect(ok, &QPushButton::pressed, ok, [&cliques] { ++cliques; });
  edit_->SetCalendarStyle(csDialog);
  ScopedResponder answers(DateReportFailure);
  answers.ExpectDialog([&](QDialog& d) {
    d.show();
    QApplication::setActiveWindow(&d);
    d.setFocus();
    QApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    EXPECT_EQ(foco ? foco->window() : nullptr, &d);
    QTest::keyClick(foco ? foco : &d, Qt::Key_O, Qt::AltModifier);
    EXPECT_FALSE(ok->isDown());
    return int(QDialog::Rejected);
  });
  kittest::KeyClick(edit_, Qt::Key_F2);
  EXPECT_EQ(cliques, 0);
}

TEST(KitCalendarTest, MonthLayoutAndNavigation) {
  KitSetTodayForTesting(QDate(2026, 12, 12));
  TKitCalendar cal;
  cal.resize(175, 105);
  cal.SetStartOfWeek(Mon);
  cal.SetCalendarDate(QDate(2026, 2, 1));  // a Sunday: last column with Monday first
  EXPECT_EQ(cal.MonthOffset(), -5);
  EXPECT_EQ(cal.CurrentCol(), 6);
  EXPECT_EQ(cal.CurrentRow(), 1);
  EXPECT_EQ(cal.CellCaption(6, 1), QStringLiteral("1"));
  EXPECT_EQ(cal.CellCaption(0, 0), QStringLiteral("seg"));
  EXPECT_EQ(cal.CellCaption(0, 1), QString());
  cal.SetCalendarDate(QDate(2025, 1, 31));
  cal.MonthForward();
  EXPECT_EQ(cal.CalendarDate(), QDate(2025, 2, 28));
  cal.SetCalendarDate(QDate(2024, 2, 29));
  cal.YearForward();
  EXPECT_EQ(cal.CalendarDate(), QDate(2025, 2, 28));
  cal.SetCalendarDate(QDate(2024, 3, 1));
  cal.CalendarKey(VK_LEFT, Qt::NoModifier, QChar());
  EXPECT_EQ(cal.CalendarDate(), QDate(2024, 2, 29));
  cal.SetMonth(13);
  cal.SetDay(0);
  EXPECT_EQ(cal.CalendarDate(), QDate(2024, 2, 29));
  KitSetTodayForTesting(QDate());
}

}  // namespace
