#include "uikit/dateedit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/kitlocale.h"

namespace {

int SundayBased(const QDate& d) {
  return d.dayOfWeek() % 7 + 1;
}  // Sunday = 1

const char* const kNavBitmaps[4] = {"PREV2", "PREV1", "NEXT1", "NEXT2"};
const char* const kNavHints[4] = {"Previous Year|", "Previous Month|", "Next Month|", "Next Year|"};

void ApplyHints(TKitSpeedButton* const buttons[4], const QStringList& hints) {
  int b = 0;
  for (const QString& h : hints) {
    if (b >= 4) break;
    if (h.isEmpty()) continue;
    buttons[b++]->SetHint(h);
  }
}

}  // namespace

// ---- TKitCalendar ----

TKitCalendar::TKitCalendar(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  date_ = KitToday();
  Refresh();
}

void TKitCalendar::Store(const QDate& date) {
  date_ = date;
  Refresh();
  if (OnChange) OnChange();
}

void TKitCalendar::SetCalendarDate(const QDate& date) {
  if (!date.isValid() || date == date_) return;
  Store(date);
}

void TKitCalendar::SetDay(int value) {
  if (value < 1 || value > DaysInMonthOf(Year(), Month()) || value == Day()) return;
  useCurrentDate_ = false;
  Store(QDate(Year(), Month(), value));
}

void TKitCalendar::SetMonth(int value) {
  if (value < 1 || value > 12 || value == Month()) return;
  useCurrentDate_ = false;
  Store(QDate(Year(), value, std::min(Day(), DaysInMonthOf(Year(), value))));
}

void TKitCalendar::SetYear(int value) {
  if (value < 1 || value > 9999 || value == Year()) return;
  useCurrentDate_ = false;
  Store(QDate(value, Month(), std::min(Day(), DaysInMonthOf(value, Month()))));
}

void TKitCalendar::SetUseCurrentDate(bool value) {
  useCurrentDate_ = value;
  if (value) SetCalendarDate(KitToday());
}

void TKitCalendar::SetStartOfWeek(TDayOfWeekName value) {
  startOfWeek_ = value;
  Refresh();
}

void TKitCalendar::SetWeekends(TDaysOfWeek value) {
  weekends_ = value;
  update();
}

void TKitCalendar::SetWeekendColor(TColor value) {
  weekendColor_ = value;
  update();
}

void TKitCalendar::ShiftMonths(int delta) {
  int y = Year(), m = Month() + delta;
  if (m < 1) {
    m = 12;
    --y;
  } else if (m > 12) {
    m = 1;
    ++y;
  }
  if (y < 1 || y > 9999) return;
  useCurrentDate_ = false;
  Store(QDate(y, m, std::min(Day(), DaysInMonthOf(y, m))));
}

void TKitCalendar::YearBack() {
  if (Month() == 2 && Day() == 29) date_ = QDate(Year(), 2, 28);
  SetYear(Year() - 1);
}

void TKitCalendar::YearForward() {
  if (Month() == 2 && Day() == 29) date_ = QDate(Year(), 2, 28);
  SetYear(Year() + 1);
}

void TKitCalendar::Refresh() {
  const QDate first(Year(), Month(), 1);
  monthOffset_ = 2 - ((SundayBased(first) - startOfWeek_ + 7) % 7);
  if (monthOffset_ == 2) monthOffset_ = -5;  // the month starts in the last column
  const int k = Day() - monthOffset_;
  col_ = ((k % 7) + 7) % 7;
  row_ = (k - col_) / 7 + 1;
  update();
}

int TKitCalendar::DayNumber(int col, int row) const {
  if (row < 1) return 0;
  const int d = col + monthOffset_ + 7 * row - 7;
  return d >= 1 && d <= DaysInMonthOf(Year(), Month()) ? d : 0;
}

QString TKitCalendar::CellCaption(int col, int row) const {
  if (row == 0) return KitFormatSettings().ShortDayNames.value((col + startOfWeek_) % 7);
  const int d = DayNumber(col, row);
  return d ? QString::number(d) : QString();
}

QRect TKitCalendar::CellRect(int col, int row) const {
  const int w = width() / 7, h = height() / 7;
  return QRect(col * w, row * h, w, h);
}

int TKitCalendar::DayAt(const QPoint& pos) const {
  const int w = std::max(1, width() / 7), h = std::max(1, height() / 7);
  const int col = pos.x() / w, row = pos.y() / h;
  if (col < 0 || col > 6 || row < 0 || row > 6) return 0;
  return DayNumber(col, row);
}

void TKitCalendar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(backgroundRole()));
  for (int row = 0; row < 7; ++row) {
    for (int col = 0; col < 7; ++col) {
      const QRect r = CellRect(col, row);
      const bool selected = row > 0 && col == col_ && row == row_;
      if (selected) p.fillRect(r, palette().color(QPalette::Highlight));
      const int dow = (col + startOfWeek_) % 7;
      QColor text = palette().color(QPalette::WindowText);
      if (selected)
        text = palette().color(QPalette::HighlightedText);
      else if (weekends_ & (1u << dow))
        text = TColorToQColor(weekendColor_);
      p.setPen(text);
      p.drawText(r, Qt::AlignCenter, CellCaption(col, row));
      PaintCellExtra(p, col, row, r);
    }
  }
  p.setPen(palette().color(QPalette::Mid));
  p.drawLine(0, CellRect(0, 1).top() - 1, width(), CellRect(0, 1).top() - 1);
}

void TKitCalendar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || ReadOnly) return;
  if (const int d = DayAt(event->position().toPoint())) SetDay(d);
}

void TKitCalendar::mouseDoubleClickEvent(QMouseEvent* event) {
  mousePressEvent(event);
  if (OnDblClick) OnDblClick();
}

bool TKitCalendar::CalendarKey(int vk, Qt::KeyboardModifiers mods, QChar ch) {
  if (ch == QLatin1Char('t') || ch == QLatin1Char('T')) {
    SetCalendarDate(KitToday());
    return true;
  }
  if (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  if (ReadOnly) return false;
  switch (vk) {
    case VK_LEFT:
    case VK_SUBTRACT:
      SetCalendarDate(date_.addDays(-1));
      return true;
    case VK_RIGHT:
    case VK_ADD:
      SetCalendarDate(date_.addDays(1));
      return true;
    case VK_UP:
      if (Day() > 7) SetDay(Day() - 7);
      return true;
    case VK_DOWN:
      if (Day() + 7 <= DaysInMonthOf(Year(), Month())) SetDay(Day() + 7);
      return true;
    default:
      return false;
  }
}

void TKitCalendar::keyPressEvent(QKeyEvent* event) {
  const QString t = event->text();
  if (!CalendarKey(VirtualKeyOf(event->key(), event->modifiers()),
                   event->modifiers() & ~Qt::KeypadModifier, t.size() == 1 ? t[0] : QChar()))
    QWidget::keyPressEvent(event);
}

// ---- TLocCalendar ----

TLocCalendar::TLocCalendar(QWidget* parent) : TKitCalendar(parent) {
  setFocusPolicy(Qt::NoFocus);
  SetUseCurrentDate(false);
}

void TLocCalendar::PaintCellExtra(QPainter& p, int col, int row, const QRect& r) {
  const QDate today = KitToday();
  if (Year() != today.year() || Month() != today.month() || DayNumber(col, row) != today.day())
    return;
  const QRect f = r.adjusted(0, 0, -1, -1);
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(f.topLeft(), f.topRight());
  p.drawLine(f.topLeft(), f.bottomLeft());
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(f.bottomLeft(), f.bottomRight());
  p.drawLine(f.topRight(), f.bottomRight());
}

void TLocCalendar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) return;
  if (!DayAt(event->position().toPoint())) return;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* popup = dynamic_cast<TPopupWindow*>(w)) {
      popup->PopupCloseUp(true);
      return;
    }
  }
}

// ---- TPopupCalendar ----

TPopupCalendar::TPopupCalendar(TCustomComboEdit* owner) : TPopupWindow(owner) {
  resize(187, 124);
  auto* strip = new QWidget(this);
  strip->setGeometry(1, 1, width() - 2, 18);
  const int xs[4] = {-1, 12, strip->width() - 26, strip->width() - 13};
  for (int i = 0; i < 4; ++i) {
    buttons_[i] = new TKitTimerSpeedButton(strip);
    buttons_[i]->setGeometry(xs[i] + 1, 2, 14, 14);
    buttons_[i]->SetGlyph(KitEditGlyph(QString::fromLatin1(kNavBitmaps[i])));
    buttons_[i]->SetHint(QString::fromLatin1(kNavHints[i]));
  }
  title_ = new QLabel(strip);
  title_->setAlignment(Qt::AlignCenter);
  title_->setGeometry(29, 0, strip->width() - 58, 18);
  calendar_ = new TLocCalendar(this);
  calendar_->setGeometry(1, 19, width() - 2, height() - 20);
  buttons_[0]->OnClick = [this] { calendar_->YearBack(); };
  buttons_[1]->OnClick = [this] { calendar_->MonthBack(); };
  buttons_[2]->OnClick = [this] { calendar_->MonthForward(); };
  buttons_[3]->OnClick = [this] { calendar_->YearForward(); };
  calendar_->OnChange = [this] { UpdateTitle(); };
  title_->installEventFilter(this);
  UpdateTitle();
}

void TPopupCalendar::mouseReleaseEvent(QMouseEvent*) {}

bool TPopupCalendar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == title_ && event->type() == QEvent::MouseButtonDblClick) {
    calendar_->SetCalendarDate(KitToday());  // a double click on the title jumps to today
    return true;
  }
  if (watched == title_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease))
    return true;
  return TPopupWindow::eventFilter(watched, event);
}

void TPopupCalendar::UpdateTitle() {
  title_->setText(FormatDateFmt(QStringLiteral("MMMM, YYYY"), calendar_->CalendarDate()));
}

QVariant TPopupCalendar::PopupGetValue() {
  return calendar_->CalendarDate();
}

void TPopupCalendar::PopupSetValue(const QVariant& value) {
  QDate d = KitToday();
  if (value.metaType().id() == QMetaType::QDate) {
    if (value.toDate().isValid()) d = value.toDate();
  } else if (value.isValid()) {
    QString s = value.toString();
    s.remove(KitFormatSettings().DateSeparator);
    if (!s.trimmed().isEmpty()) {
      QDate parsed;
      if (TextToDateFmtOk(DefaultDateFormat(true), value.toString(), parsed) && parsed.isValid())
        d = parsed;
    }
  }
  calendar_->SetCalendarDate(d);
  UpdateTitle();
}

void TPopupCalendar::PopupKeyDown(int vk, Qt::KeyboardModifiers mods) {
  if (vk == VK_PRIOR) {
    mods& Qt::ControlModifier ? calendar_->YearBack() : calendar_->MonthBack();
  } else if (vk == VK_NEXT) {
    mods& Qt::ControlModifier ? calendar_->YearForward() : calendar_->MonthForward();
  } else {
    calendar_->CalendarKey(vk, mods & ~Qt::KeypadModifier, QChar());
  }
}

void TPopupCalendar::PopupKeyPress(QChar ch) {
  if (ch == QLatin1Char('+'))
    calendar_->CalendarKey(VK_ADD, Qt::NoModifier, QChar());
  else if (ch == QLatin1Char('-'))
    calendar_->CalendarKey(VK_SUBTRACT, Qt::NoModifier, QChar());
  else
    calendar_->CalendarKey(0, Qt::NoModifier, ch);
}

// ---- TSelectDateDlg ----

TSelectDateDlg::TSelectDateDlg(const QString& title, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SelectDateDlg"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("Select a Date") : title);
  // No tool window: Qt keeps the keys of a tool window's owner live under it, and the form's
  // Alt+O pressed its OK under the calendar.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(222, 154);
  // Esc here closes the calendar, never the form under it.
  setProperty(platform::ui::FieldNavigationHook::kDropDownOpenProperty, true);
  auto* top = new QWidget(this);
  top->setGeometry(0, 0, 222, 22);
  title_ = new QLabel(top);
  title_->setGeometry(35, 4, 152, 14);
  title_->setAlignment(Qt::AlignCenter);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  QPalette pal = title_->palette();
  pal.setColor(QPalette::WindowText, Qt::blue);
  title_->setPalette(pal);
  const int xs[4] = {3, 18, 188, 203};
  for (int i = 0; i < 4; ++i) {
    buttons_[i] = new TKitTimerSpeedButton(top);
    buttons_[i]->setGeometry(xs[i], 3, 16, 16);
    buttons_[i]->SetGlyph(KitEditGlyph(QString::fromLatin1(kNavBitmaps[i])));
    buttons_[i]->SetHint(QString::fromLatin1(kNavHints[i]));
  }
  calendar_ = new TKitCalendar(this);
  calendar_->setGeometry(2, 24, 218, 108);
  calendar_->SetUseCurrentDate(false);
  QPalette cp = calendar_->palette();
  cp.setColor(QPalette::Window, Qt::white);
  calendar_->setPalette(cp);
  calendar_->setAutoFillBackground(true);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setGeometry(0, 133, 112, 21);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setGeometry(111, 133, 111, 21);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons_[0]->OnClick = [this] { calendar_->YearBack(); };
  buttons_[1]->OnClick = [this] { calendar_->MonthBack(); };
  buttons_[2]->OnClick = [this] { calendar_->MonthForward(); };
  buttons_[3]->OnClick = [this] { calendar_->YearForward(); };
  calendar_->OnChange = [this] { UpdateTitle(); };
  calendar_->OnDblClick = [this] { accept(); };
  calendar_->setFocus();
  UpdateTitle();
}

QString TSelectDateDlg::TitleText() const {
  return title_->text();
}

void TSelectDateDlg::UpdateTitle() {
  title_->setText(FormatDateFmt(QStringLiteral("MMMM, YYYY"), calendar_->CalendarDate()));
}

void TSelectDateDlg::keyPressEvent(QKeyEvent* event) {
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  switch (event->key()) {
    case Qt::Key_Tab:
      calendar_->MonthForward();
      return;
    case Qt::Key_Backtab:
      calendar_->MonthBack();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      accept();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_PageUp:
      ctrl ? calendar_->YearBack() : calendar_->MonthBack();
      return;
    case Qt::Key_PageDown:
      ctrl ? calendar_->YearForward() : calendar_->MonthForward();
      return;
    default:
      break;
  }
  const QString t = event->text();
  if (!calendar_->CalendarKey(VirtualKeyOf(event->key(), event->modifiers()),
                              event->modifiers() & ~Qt::KeypadModifier,
                              t.size() == 1 ? t[0] : QChar()))
    QDialog::keyPressEvent(event);
}

bool SelectDateDialog(QDate& date, const QString& title, TDayOfWeekName startOfWeek,
                      TDaysOfWeek weekends, TColor weekendColor, const QStringList& hints) {
  TSelectDateDlg dlg(title, QApplication::activeWindow());
  dlg.Calendar()->SetCalendarDate(date.isValid() ? date : KitToday());
  dlg.Calendar()->SetStartOfWeek(startOfWeek);
  dlg.Calendar()->SetWeekends(weekends);
  dlg.Calendar()->SetWeekendColor(weekendColor);
  TKitSpeedButton* buttons[4] = {dlg.NavButton(0), dlg.NavButton(1), dlg.NavButton(2),
                                 dlg.NavButton(3)};
  ApplyHints(buttons, hints);
  if (platform::ui::ExecDialog(dlg) != QDialog::Accepted) return false;
  date = dlg.Calendar()->CalendarDate();
  return true;
}

// ---- TCustomDateEdit ----

TCustomDateEdit::TCustomDateEdit(QWidget* parent) : TCustomComboEdit(parent) {
  popupColor_ = QColorToTColor(QApplication::palette().color(QPalette::Button));
  SetDateEditFormat(DefaultDateFormat(DateUsesFourDigits()));
  MakePopup();
  SetGlyphKind(gkDefault);
}

TCustomDateEdit::~TCustomDateEdit() {
  SetPopup(nullptr);
}

void TCustomDateEdit::MakePopup() {
  auto* popup = new TPopupCalendar(this);
  SetPopup(popup);
  QPalette pal = popup->palette();
  pal.setColor(QPalette::Window, TColorToQColor(popupColor_));
  popup->setPalette(pal);
  popup->setAutoFillBackground(true);
  ApplyCalendarLook();
}

bool TCustomDateEdit::DateUsesFourDigits() const {
  return yearDigits_ == dyFour || (yearDigits_ == dyDefault && LocaleFourDigitYear());
}

QDate TCustomDateEdit::GetDate() const {
  return TextToDateFmtDef(dateEditFormat_, Text(), DefaultToday ? KitToday() : NoDate);
}

void TCustomDateEdit::SetDate(const QDate& date) {
  QDate d = date;
  if (!DateTimeIsValid(d)) d = DefaultToday ? KitToday() : NoDate;
  const QDate old = GetDate();
  ShowText(d.isNull() ? QString() : FormatDateFmt(dateEditFormat_, d));
  SetModified(GetDate() != old);
}

void TCustomDateEdit::SetDateAndSelect(const QDate& date) {
  SetDate(date);
  SelectAll();
}

void TCustomDateEdit::RebuildDateMask() {
  const QDate keep = GetDate();
  const QString oldFormat = dateEditFormat_;
  SetDateEditFormat(DefaultDateFormat(DateUsesFourDigits()));
  const QString mask = DefaultDateMask(blanksChar_, DateUsesFourDigits());
  if (mask != EditMask() || oldFormat != dateEditFormat_) {
    SetEditMask(QString());
    SetEditMask(mask);
  }
  ApplyCalendarLook();
  SetDate(keep);
}

void TCustomDateEdit::SetBlanksChar(QChar value) {
  if (value.unicode() < 32) value = QLatin1Char(' ');
  if (value == blanksChar_) return;
  blanksChar_ = value;
  RebuildDateMask();
}

void TCustomDateEdit::SetYearDigits(TYearDigits value) {
  if (value == yearDigits_) return;
  yearDigits_ = value;
  RebuildDateMask();
}

void TCustomDateEdit::SetPopupColor(TColor value) {
  popupColor_ = value;
  if (Popup()) {
    QPalette pal = Popup()->palette();
    pal.setColor(QPalette::Window, TColorToQColor(value));
    Popup()->setPalette(pal);
  }
}

void TCustomDateEdit::SetStartOfWeek(TDayOfWeekName value) {
  startOfWeek_ = value;
  ApplyCalendarLook();
}
void TCustomDateEdit::SetWeekends(TDaysOfWeek value) {
  weekends_ = value;
  ApplyCalendarLook();
}
void TCustomDateEdit::SetWeekendColor(TColor value) {
  weekendColor_ = value;
  ApplyCalendarLook();
}
void TCustomDateEdit::SetCalendarHints(const QStringList& hints) {
  hints_ = hints.mid(0, 4);
  ApplyCalendarLook();
}

void TCustomDateEdit::SetCalendarStyle(TCalendarStyle value) {
  if (value == calendarStyle_) return;
  calendarStyle_ = value;
  if (value == csDialog)
    SetPopup(nullptr);
  else
    MakePopup();
}

void TCustomDateEdit::ApplyCalendarLook() {
  TPopupCalendar* popup = CalendarPopup();
  if (!popup) return;
  popup->Calendar()->SetStartOfWeek(startOfWeek_);
  popup->Calendar()->SetWeekendColor(weekendColor_);
  popup->Calendar()->SetWeekends(weekends_);
  TKitSpeedButton* buttons[4] = {popup->NavButton(0), popup->NavButton(1), popup->NavButton(2),
                                 popup->NavButton(3)};
  ApplyHints(buttons, hints_);
}

void TCustomDateEdit::ClickButton() {
  TCustomComboEdit::ClickButton();
  if (calendarStyle_ != csDialog) return;
  QDate d = GetDate();
  const bool ok = SelectDateDialog(d, DialogTitle, startOfWeek_, weekends_, weekendColor_, hints_);
  if (focusPolicy() != Qt::NoFocus && isEnabled()) setFocus();
  if (!ok) return;
  bool action = true;
  if (OnAcceptDate) OnAcceptDate(this, d, action);
  if (!action) return;
  SetDate(d);
  if (hasFocus()) SelectAll();
}

void TCustomDateEdit::LoadPopupValue(const QVariant&) {
  if (Popup()) Popup()->PopupSetValue(TextToDateFmtDef(dateEditFormat_, Text(), KitToday()));
}

bool TCustomDateEdit::CanTakePopupValue(QVariant& value) {
  if (!OnAcceptDate) return true;
  QDate d;
  if (value.metaType().id() == QMetaType::QDate)
    d = value.toDate();
  else if (!value.toString().isEmpty())
    d = TextToDateFmtDef(dateEditFormat_, value.toString(), DefaultToday ? KitToday() : NoDate);
  bool action = true;
  OnAcceptDate(this, d, action);
  if (action) value = d;
  return action;
}

void TCustomDateEdit::TakePopupValue(const QVariant& value) {
  SetDate(value.toDate());
  if (Modified()) Change();
}

bool TCustomDateEdit::KeyDown(QKeyEvent* event) {
  const int vk = VirtualKeyOf(event->key(), event->modifiers());
  const bool keypadSign = vk == VK_ADD || vk == VK_SUBTRACT;
  if (PopupShown()) {
    if (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP ||
        vk == VK_DOWN || keypadSign) {
      // Alt+Down is the click key; it closes the drop-down instead of moving the day.
      if (!(vk == VK_DOWN && ShortCutOf(event) == ClickKey)) {
        Popup()->PopupKeyDown(vk, event->modifiers());
        return true;
      }
    }
  } else if (DirectInput() && keypadSign &&
             !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    SetDateAndSelect(DateOrDefault(KitToday(), GetDate()).addDays(vk == VK_ADD ? 1 : -1));
    return true;
  }
  return TCustomComboEdit::KeyDown(event);
}

bool TCustomDateEdit::KeyPress(QChar& ch) {
  const bool special = ch == QLatin1Char('+') || ch == QLatin1Char('-') || ch == QLatin1Char('T') ||
                       ch == QLatin1Char('t');
  if (PopupShown() && special) {
    Popup()->PopupKeyPress(ch);
    return true;
  }
  if (!PopupShown() && DirectInput() && special) {
    if (ch == QLatin1Char('T') || ch == QLatin1Char('t')) SetDateAndSelect(KitToday());
    return true;
  }
  return TCustomComboEdit::KeyPress(ch);
}

bool TCustomDateEdit::TextHasDate() const {
  for (QChar c : Text())
    if (c != QChar(0) && c != QLatin1Char(' ') && c != blanksChar_ &&
        c != KitFormatSettings().DateSeparator)
      return true;
  return false;
}

bool TCustomDateEdit::CheckDateOnExit() {
  if (!TextHasDate()) return true;
  if (!CheckOnExit) {
    // A day the month has not (32/01, 30/02) or a half-typed date would be read as no date
    // and the field emptied without a word: the user is told and stays to correct it.
    QDate lida;
    if (TextToDateFmtOk(dateEditFormat_, Text(), lida) && lida.isValid()) return true;
    selectAll();
    platform::ui::MessageDlg(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"),
                             platform::ui::mtWarning, platform::ui::mbOK);
    return false;
  }
  try {
    SetDate(TextToDateFmt(dateEditFormat_, Text()));
    return true;
  } catch (const EKitConvertError& e) {
    selectAll();
    platform::ui::MessageDlg(e.Message, platform::ui::mtError, platform::ui::mbOK);
    return false;
  }
}

bool TCustomDateEdit::DoExit() {
  if (!CheckDateOnExit()) return false;
  return TCustomComboEdit::DoExit();
}

TDateEdit::TDateEdit(QWidget* parent) : TCustomDateEdit(parent) {
  RebuildDateMask();
}
