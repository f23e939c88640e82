// The date edit: a combo edit whose text lies under a date mask and whose button opens a month
// calendar as a drop-down (or a small modal dialog). GetDate/SetDate are what forms call.
#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

#include "uikit/comboedit.h"
#include "uikit/dateutil.h"
#include "uikit/kitutils.h"

class QLabel;

enum TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
using TDaysOfWeek = unsigned;  // bit (1 << day) per TDayOfWeekName
inline constexpr TDaysOfWeek DayBit(TDayOfWeekName d) {
  return 1u << d;
}
enum TYearDigits { dyDefault, dyFour, dyTwo };
enum TCalendarStyle { csPopup, csDialog };

// 7 x 7 month grid: a header row of day names and six week rows.
class TKitCalendar : public QWidget {
 public:
  explicit TKitCalendar(QWidget* parent = nullptr);

  QDate CalendarDate() const { return date_; }
  void SetCalendarDate(const QDate& date);
  int Day() const { return date_.day(); }
  int Month() const { return date_.month(); }
  int Year() const { return date_.year(); }
  void SetDay(int value);
  void SetMonth(int value);
  void SetYear(int value);
  bool UseCurrentDate() const { return useCurrentDate_; }
  void SetUseCurrentDate(bool value);
  TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeekName value);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek value);
  TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(TColor value);
  bool ReadOnly = false;

  void MonthBack() { ShiftMonths(-1); }
  void MonthForward() { ShiftMonths(1); }
  void YearBack();
  void YearForward();

  // Text of a cell: day names in row 0, day numbers (or nothing) in the week rows.
  QString CellCaption(int col, int row) const;
  int MonthOffset() const { return monthOffset_; }
  int CurrentCol() const { return col_; }
  int CurrentRow() const { return row_; }
  QRect CellRect(int col, int row) const;
  // The day number shown at a point, 0 when none.
  int DayAt(const QPoint& pos) const;

  std::function<void()> OnChange;
  std::function<void()> OnDblClick;
  // Handles the calendar's navigation keys; true when the key was used.
  bool CalendarKey(int vk, Qt::KeyboardModifiers mods, QChar ch);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  virtual void PaintCellExtra(QPainter& /*p*/, int /*col*/, int /*row*/, const QRect& /*r*/) {}
  int DayNumber(int col, int row) const;

 private:
  void ShiftMonths(int delta);
  void Store(const QDate& date);
  void Refresh();

  QDate date_;
  bool useCurrentDate_ = true;
  TDayOfWeekName startOfWeek_ = Mon;
  TDaysOfWeek weekends_ = DayBit(Sun);
  TColor weekendColor_ = 255;
  int monthOffset_ = 0, col_ = 0, row_ = 1;
};

// The grid inside the drop-down: never takes the focus; today framed.
class TLocCalendar : public TKitCalendar {
 public:
  explicit TLocCalendar(QWidget* parent = nullptr);

 protected:
  void PaintCellExtra(QPainter& p, int col, int row, const QRect& r) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The calendar drop-down: navigation strip with four buttons and a title over the grid.
class TPopupCalendar : public TPopupWindow {
 public:
  explicit TPopupCalendar(TCustomComboEdit* owner);

  QVariant PopupGetValue() override;
  void PopupSetValue(const QVariant& value) override;
  void PopupKeyDown(int vk, Qt::KeyboardModifiers mods) override;
  void PopupKeyPress(QChar ch) override;
  TKitCalendar* Calendar() const { return calendar_; }
  // Previous year, previous month, next month, next year.
  TKitSpeedButton* NavButton(int index) const { return buttons_[index]; }
  QLabel* Title() const { return title_; }

 protected:
  // Only a day of the grid closes the drop-down; the strip and the title do not.
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateTitle();
  TLocCalendar* calendar_;
  TKitSpeedButton* buttons_[4];
  QLabel* title_;
};

// The modal date dialog.
class TSelectDateDlg : public QDialog {
 public:
  explicit TSelectDateDlg(const QString& title, QWidget* parent = nullptr);
  TKitCalendar* Calendar() const { return calendar_; }
  TKitSpeedButton* NavButton(int index) const { return buttons_[index]; }
  QString TitleText() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateTitle();
  TKitCalendar* calendar_;
  TKitSpeedButton* buttons_[4];
  QLabel* title_;
};

// Shows the dialog through the message service; true and the chosen date on OK.
bool SelectDateDialog(QDate& date, const QString& title, TDayOfWeekName startOfWeek,
                      TDaysOfWeek weekends, TColor weekendColor, const QStringList& hints);

class TCustomDateEdit : public TCustomComboEdit {
 public:
  explicit TCustomDateEdit(QWidget* parent = nullptr);
  ~TCustomDateEdit() override;

  QDate GetDate() const;
  void SetDate(const QDate& date);
  virtual void SetDateAndSelect(const QDate& date);
  virtual void RebuildDateMask();

  QString DateEditFormat() const { return dateEditFormat_; }
  QChar BlanksChar() const { return blanksChar_; }
  void SetBlanksChar(QChar value);
  QString DialogTitle = QStringLiteral("Select a Date");
  TColor PopupColor() const { return popupColor_; }
  void SetPopupColor(TColor value);
  TDayOfWeekName StartOfWeek() const { return startOfWeek_; }
  void SetStartOfWeek(TDayOfWeekName value);
  TDaysOfWeek Weekends() const { return weekends_; }
  void SetWeekends(TDaysOfWeek value);
  TColor WeekendColor() const { return weekendColor_; }
  void SetWeekendColor(TColor value);
  TYearDigits YearDigits() const { return yearDigits_; }
  void SetYearDigits(TYearDigits value);
  QStringList CalendarHints() const { return hints_; }
  void SetCalendarHints(const QStringList& hints);  // first 4 lines kept
  bool CheckOnExit = false;
  bool DefaultToday = false;
  TCalendarStyle CalendarStyle() const { return calendarStyle_; }
  void SetCalendarStyle(TCalendarStyle value);
  std::function<void(TCustomDateEdit* sender, QDate& date, bool& action)> OnAcceptDate;

  TPopupCalendar* CalendarPopup() const { return static_cast<TPopupCalendar*>(Popup()); }
  void ClickButton() override;

 protected:
  QPixmap DefaultButtonGlyph() const override { return KitEditGlyph(QStringLiteral("DEDITBMP")); }
  int DefaultNumGlyphs() const override { return 2; }
  bool CanTakePopupValue(QVariant& value) override;
  void TakePopupValue(const QVariant& value) override;
  void LoadPopupValue(const QVariant& value) override;
  bool KeyDown(QKeyEvent* event) override;
  bool KeyPress(QChar& ch) override;
  bool DoExit() override;
  void ApplyCalendarLook();
  bool DateUsesFourDigits() const;
  // Runs the date check of CheckOnExit; false (after telling the user) when it failed.
  bool CheckDateOnExit();
  void SetDateEditFormat(const QString& f) { dateEditFormat_ = f.left(10); }
  bool TextHasDate() const;  // more than blanks and separators

 private:
  void MakePopup();
  QString dateEditFormat_;
  QChar blanksChar_ = QLatin1Char(' ');
  TColor popupColor_;
  TDayOfWeekName startOfWeek_ = Mon;
  TDaysOfWeek weekends_ = DayBit(Sun);
  TColor weekendColor_ = 255;
  TYearDigits yearDigits_ = dyDefault;
  QStringList hints_;
  TCalendarStyle calendarStyle_ = csPopup;
};

class TDateEdit : public TCustomDateEdit {
 public:
  explicit TDateEdit(QWidget* parent = nullptr);
};
