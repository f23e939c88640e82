#include "platform/ui/message_service.h"

#include "platform/ui/dialog_gate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <vector>

namespace platform::ui {

int QuietKeyboardMs = 500;
const QString kTeclasIgnoradas = QStringLiteral(
    "As teclas digitadas enquanto esta pergunta se abria foram ignoradas. Responda com Alt e a "
    "letra sublinhada do botão, ou clique nele.");

namespace {

QElapsedTimer& LastKey() {
  static QElapsedTimer t;
  return t;
}

bool UserIsTyping() {
  return LastKey().isValid() && LastKey().elapsed() < QuietKeyboardMs;
}

Responder* g_responder = nullptr;

struct ButtonDef {
  MsgDlgBtn flag;
  int result;
  const char16_t* caption;
};

// Classic order and Portuguese captions of the standard buttons.
const ButtonDef kButtons[] = {
    {mbYes, mrYes, u"&Sim"},
    {mbNo, mrNo, u"&Não"},
    {mbOK, mrOk, u"OK"},
    {mbCancel, mrCancel, u"Cancelar"},
    {mbAbort, mrAbort, u"&Abortar"},
    {mbRetry, mrRetry, u"&Repetir"},
    {mbIgnore, mrIgnore, u"&Ignorar"},
    {mbAll, mrAll, u"&Todos"},
    {mbNoToAll, mrNoToAll, u"N&ão para todos"},
    {mbYesToAll, mrYesToAll, u"Sim para t&odos"},
    {mbHelp, mrNone, u"A&juda"},
};

QString DefaultCaption(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return QStringLiteral("Atenção");
    case MsgDlgType::Error:
      return QStringLiteral("Erro");
    case MsgDlgType::Information:
      return QStringLiteral("Informação");
    case MsgDlgType::Confirmation:
      return QStringLiteral("Confirmação");
    case MsgDlgType::Custom:
      break;
  }
  return QApplication::applicationDisplayName();
}

MsgIcon IconOf(MsgDlgType type) {
  switch (type) {
    case MsgDlgType::Warning:
      return MsgIcon::Warning;
    case MsgDlgType::Error:
      return MsgIcon::Error;
    case MsgDlgType::Information:
      return MsgIcon::Information;
    case MsgDlgType::Confirmation:
      return MsgIcon::Question;
    case MsgDlgType::Custom:
      break;
  }
  return MsgIcon::None;
}

bool HasResult(const MessageRequest& r, int result) {
  for (const MsgButton& b : r.buttons)
    if (b.result == result) return true;
  return false;
}

MessageRequest DlgRequest(const QString& text, const QString& caption, MsgDlgType type,
                          MsgDlgButtons buttons, MsgDlgBtn defaultButton) {
  MessageRequest r;
  r.caption = caption.isEmpty() ? DefaultCaption(type) : caption;
  r.text = text;
  r.icon = IconOf(type);
  int defaultResult = mrNone;
  for (const ButtonDef& d : kButtons) {
    if (!(buttons & d.flag)) continue;
    r.buttons << MsgButton{d.result, QString::fromUtf16(d.caption)};
    if (defaultButton == d.flag) defaultResult = d.result;
  }
  if (r.buttons.isEmpty()) r.buttons << MsgButton{mrOk, QStringLiteral("OK")};
  if (defaultResult == mrNone)
    defaultResult = HasResult(r, mrOk) ? mrOk : HasResult(r, mrYes) ? mrYes : r.buttons[0].result;
  r.defaultResult = defaultResult;
  r.escapeResult = HasResult(r, mrCancel)  ? mrCancel
                   : HasResult(r, mrNo)    ? mrNo
                   : r.buttons.size() == 1 ? r.buttons[0].result
                                           : mrCancel;
  return r;
}

// The captions as the box shows them: a button without an underlined letter gets the first
// letter of its caption no other button underlines, so "Alt and the underlined letter"
// answers every box. The request keeps the captions the caller gave.
QStringList ComLetras(const QList<MsgButton>& buttons) {
  QString usadas;
  for (const MsgButton& b : buttons) {
    const qsizetype i = b.caption.indexOf(u'&');
    if (i >= 0 && i + 1 < b.caption.size()) usadas += b.caption.at(i + 1).toUpper();
  }
  QStringList out;
  for (const MsgButton& b : buttons) {
    QString c = b.caption;
    if (!c.contains(u'&'))
      for (qsizetype i = 0; i < c.size(); ++i)
        if (c.at(i).isLetterOrNumber() && !usadas.contains(c.at(i).toUpper())) {
          usadas += c.at(i).toUpper();
          c.insert(i, u'&');
          break;
        }
    out << c;
  }
  return out;
}

QString DisplayText(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}

// A message box that can also be escaped to a result no button carries (mrCancel of a
// Yes/All box), or not at all (mrNone).
class Box : public QMessageBox {
 public:
  explicit Box(const MessageRequest& r) : QMessageBox(QApplication::activeWindow()), request_(r) {
    setWindowTitle(r.caption);
    setText(DisplayText(r.text));
    setTextFormat(Qt::PlainText);
    switch (r.icon) {
      case MsgIcon::None:
        setIcon(QMessageBox::NoIcon);
        break;
      case MsgIcon::Information:
        setIcon(QMessageBox::Information);
        break;
      case MsgIcon::Warning:
        setIcon(QMessageBox::Warning);
        break;
      case MsgIcon::Error:
        setIcon(QMessageBox::Critical);
        break;
      case MsgIcon::Question:
        setIcon(QMessageBox::Question);
        break;
    }
    const QStringList legendas = ComLetras(r.buttons);
    for (qsizetype i = 0; i < r.buttons.size(); ++i) {
      const MsgButton& b = r.buttons[i];
      QPushButton* button = addButton(legendas[i], QMessageBox::ActionRole);
      results_[button] = b.result;
      if (b.result == r.defaultResult) setDefaultButton(button);
      if (b.result == r.escapeResult) setEscapeButton(button);
    }
  }

  ~Box() override {
    if (filtering_ && qApp) qApp->removeEventFilter(this);
  }

  int Run() {
    exec();
    if (escaped_) return request_.escapeResult;
    auto it = results_.find(clickedButton());
    return it != results_.end() ? it->second : request_.escapeResult;
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // A question whose default is No guards a record: a letter typed ahead (the S of a text
    // meant for the form below) must not answer Sim by the button's mnemonic without Alt.
    const bool letra = !(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier |
                                           Qt::MetaModifier)) &&
                       !e->text().isEmpty() && e->text().at(0).isLetterOrNumber();
    if (letra && request_.defaultResult == mrNo) {
      KeysIgnored();
      quietSince_.start();
      return;
    }
    // The letter of a button's mnemonic answers at once, not a tenth of a second later as
    // QMessageBox does: the keys typed after it belong to the window below.
    if (letra)
      for (QAbstractButton* b : buttons())
        if (!b->shortcut().isEmpty() && b->shortcut()[0].key() == e->key()) {
          b->click();
          return;
        }
    if (e->key() == Qt::Key_Escape && !escapeButton()) {
      if (request_.escapeResult != mrNone) {
        escaped_ = true;
        QDialog::reject();
      }
      return;
    }
    QMessageBox::keyPressEvent(e);
  }
  void closeEvent(QCloseEvent* e) override {
    if (!escapeButton()) {
      if (request_.escapeResult == mrNone) {
        e->ignore();
        return;
      }
      escaped_ = true;
      QDialog::closeEvent(e);
      return;
    }
    QMessageBox::closeEvent(e);
  }
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    if (waiting_ || !UserIsTyping()) return;
    SetWaiting(true);
    quiet_.setSingleShot(true);
    QObject::connect(&quiet_, &QTimer::timeout, this, [this] { SetWaiting(false); });
    Filter(true);
    quiet_.start(QuietKeyboardMs);
  }
  void hideEvent(QHideEvent* e) override {
    SetWaiting(false);
    Filter(false);
    QMessageBox::hideEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
        type != QEvent::ShortcutOverride && type != QEvent::Shortcut)
      return QMessageBox::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return QMessageBox::eventFilter(watched, event);
    if (waiting_) {
      // Typed before the user could read the box: dropped, and the wait starts again.
      if (type == QEvent::KeyPress) {
        KeysIgnored();
        quietSince_.start();
      }
      quiet_.start(QuietKeyboardMs);
      event->accept();
      return true;
    }
    // Keys typed on after those: the user, still typing for the form, has not read the box.
    // Only a deliberate answer counts (Alt and a button's letter, Esc, Tab to move, a click);
    // the Enter or Space that ends the text typed on, or a letter of it, answers nothing. A
    // box with one button decides nothing: once the keyboard has been quiet, Enter closes it.
    const bool soAviso = buttons().size() == 1 && quietSince_.isValid() &&
                         quietSince_.elapsed() >= QuietKeyboardMs;
    if (ignored_ && !soAviso &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease ||
         type == QEvent::ShortcutOverride)) {
      const auto* k = static_cast<QKeyEvent*>(event);
      const bool alt = k->modifiers() & Qt::AltModifier;
      const bool livre = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Tab ||
                         k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Left ||
                         k->key() == Qt::Key_Right || alt || k->key() == Qt::Key_Alt;
      if (!livre) {
        if (type == QEvent::KeyPress) quietSince_.start();
        event->accept();
        return true;
      }
    }
    return QMessageBox::eventFilter(watched, event);
  }

 private:
  void SetWaiting(bool waiting) {
    if (waiting_ == waiting) return;
    waiting_ = waiting;
    if (!waiting) quiet_.stop();
    setProperty(kWaitingForQuietProperty, waiting);
  }
  void Filter(bool on) {
    if (filtering_ == on || !qApp) return;
    filtering_ = on;
    if (on)
      qApp->installEventFilter(this);
    else
      qApp->removeEventFilter(this);
  }
  // Keys typed for the form below reached the box: they are not taken, and the user is told,
  // once, and from now on answers only deliberately.
  void KeysIgnored() {
    if (ignored_) return;
    ignored_ = true;
    Filter(true);
    QApplication::beep();
    setText(DisplayText(request_.text) + QStringLiteral("\n\n") + kTeclasIgnoradas);
    setProperty(kKeysIgnoredProperty, true);
  }

  const MessageRequest& request_;
  std::map<QAbstractButton*, int> results_;
  QElapsedTimer quietSince_;  // since the last key the box did not take
  bool escaped_ = false;
  bool waiting_ = false, ignored_ = false, filtering_ = false;
  QTimer quiet_;
};

// A box or form that closes gives the keys back to the window that had them. Window managers
// that move the focus by themselves can lose it when a box and the form under it close one
// after the other (the manager focuses the form just as it goes), leaving every key unheard
// until the user clicks somewhere.
class DevolveFoco {
 public:
  DevolveFoco() : antes_(QApplication::activeWindow()) {}
  ~DevolveFoco() {
    // A modal window still open above it keeps the keys.
    const QWidget* modal = QApplication::activeModalWidget();
    if (antes_ && antes_->isVisible() && (!modal || modal == antes_)) antes_->activateWindow();
  }
  DevolveFoco(const DevolveFoco&) = delete;
  DevolveFoco& operator=(const DevolveFoco&) = delete;

 private:
  QPointer<QWidget> antes_;
};

MessageReply ShowInput(const MessageRequest& r) {
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(r.caption);
  dialog.setLabelText(DisplayText(r.text));
  dialog.setTextValue(r.value);
  dialog.setOkButtonText(r.CaptionOf(mrOk).isEmpty() ? QStringLiteral("OK") : r.CaptionOf(mrOk));
  dialog.setCancelButtonText(r.CaptionOf(mrCancel).isEmpty() ? QStringLiteral("Cancelar")
                                                             : r.CaptionOf(mrCancel));
  if (dialog.exec() == QDialog::Accepted) return {mrOk, dialog.textValue()};
  return {mrCancel, r.value};
}

}  // namespace

int MessageRequest::ResultOf(const QString& buttonCaption) const {
  for (const MsgButton& b : buttons)
    if (b.caption == buttonCaption) return b.result;
  return mrNone;
}

QString MessageRequest::CaptionOf(int result) const {
  for (const MsgButton& b : buttons)
    if (b.result == result) return b.caption;
  return {};
}

Responder* SetResponder(Responder* responder) {
  Responder* previous = g_responder;
  g_responder = responder;
  return previous;
}

Responder* CurrentResponder() {
  return g_responder;
}

MessageReply Show(const MessageRequest& request) {
  if (g_responder) return g_responder->Answer(request);
  const DevolveFoco devolve;
  switch (request.kind) {
    case MessageRequest::Kind::Message: {
      Box box(request);
      return {box.Run(), {}};
    }
    case MessageRequest::Kind::Input:
      return ShowInput(request);
    case MessageRequest::Kind::Dialog:
      if (!request.dialog) return {QDialog::Rejected, {}};
      return {request.dialog->exec(), {}};
  }
  return {};
}

int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
               MsgDlgBtn defaultButton) {
  return MessageDlg(text, QString(), type, buttons, defaultButton);
}

int MessageDlg(const QString& text, const QString& caption, MsgDlgType type, MsgDlgButtons buttons,
               MsgDlgBtn defaultButton) {
  return Show(DlgRequest(text, caption, type, buttons, defaultButton)).result;
}

int MessageDlgCaptions(const QString& text, const QString& caption, MsgDlgType type,
                       const QStringList& captions, MsgDlgButtons buttons) {
  MessageRequest r = DlgRequest(text, caption, type, buttons, MsgDlgBtn(0));
  for (int i = 0; i < r.buttons.size() && i < captions.size(); ++i)
    r.buttons[i].caption = captions[i];
  r.defaultResult = r.buttons[0].result;
  return Show(r).result;
}

int MessageBox(const QString& text, const QString& caption, unsigned flags) {
  static const QList<MsgButton> kSets[] = {
      {{IDOK, QStringLiteral("OK")}},
      {{IDOK, QStringLiteral("OK")}, {IDCANCEL, QStringLiteral("Cancelar")}},
      {{IDABORT, QStringLiteral("&Anular")},
       {IDRETRY, QStringLiteral("&Repetir")},
       {IDIGNORE, QStringLiteral("&Ignorar")}},
      {{IDYES, QStringLiteral("&Sim")},
       {IDNO, QStringLiteral("&Não")},
       {IDCANCEL, QStringLiteral("Cancelar")}},
      {{IDYES, QStringLiteral("&Sim")}, {IDNO, QStringLiteral("&Não")}},
      {{IDRETRY, QStringLiteral("&Repetir")}, {IDCANCEL, QStringLiteral("Cancelar")}},
  };
  MessageRequest r;
  r.caption = caption;
  r.text = text;
  const unsigned set = flags & 0xF;
  r.buttons = kSets[set < 6 ? set : 0];
  switch (flags & 0xF0) {
    case MB_ICONERROR:
      r.icon = MsgIcon::Error;
      break;
    case MB_ICONQUESTION:
      r.icon = MsgIcon::Question;
      break;
    case MB_ICONWARNING:
      r.icon = MsgIcon::Warning;
      break;
    case MB_ICONINFORMATION:
      r.icon = MsgIcon::Information;
      break;
    default:
      r.icon = MsgIcon::None;
      break;
  }
  const int def = int((flags & 0xF00) >> 8);
  r.defaultResult = r.buttons[def < r.buttons.size() ? def : 0].result;
  // Boxes without Cancel cannot be escaped, except a Yes/No box, where Esc means No
  // and so never confirms anything.
  r.escapeResult = HasResult(r, IDCANCEL)  ? IDCANCEL
                   : r.buttons.size() == 1 ? IDOK
                   : HasResult(r, IDNO)    ? IDNO
                                           : mrNone;
  return Show(r).result;
}

void ShowMessage(const QString& text) {
  MessageRequest r;
  r.caption = QApplication::applicationDisplayName();
  r.text = text;
  r.buttons << MsgButton{mrOk, QStringLiteral("OK")};
  r.defaultResult = r.escapeResult = mrOk;
  Show(r);
}

int Ask(const QString& caption, const QString& text, MsgIcon icon,
        const QStringList& buttonCaptions, int defaultIndex, int escapeIndex) {
  MessageRequest r;
  r.caption = caption;
  r.text = text;
  r.icon = icon;
  // Results 100, 101, ... keep custom buttons apart from the standard results.
  for (int i = 0; i < buttonCaptions.size(); ++i)
    r.buttons << MsgButton{100 + i, buttonCaptions[i]};
  if (r.buttons.isEmpty()) r.buttons << MsgButton{100, QStringLiteral("OK")};
  if (defaultIndex < 0 || defaultIndex >= r.buttons.size()) defaultIndex = 0;
  r.defaultResult = 100 + defaultIndex;
  r.escapeResult =
      escapeIndex >= 0 && escapeIndex < r.buttons.size() ? 100 + escapeIndex : mrCancel;
  const int result = Show(r).result;
  return result >= 100 && result < 100 + r.buttons.size() ? result - 100 : -1;
}

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
  MessageRequest r;
  r.kind = MessageRequest::Kind::Input;
  r.caption = caption;
  r.text = prompt;
  r.value = value;
  r.buttons << MsgButton{mrOk, QStringLiteral("OK")}
            << MsgButton{mrCancel, QStringLiteral("Cancelar")};
  r.defaultResult = mrOk;
  r.escapeResult = mrCancel;
  const MessageReply reply = Show(r);
  if (reply.result != mrOk) return false;
  value = reply.value;
  return true;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
  QString value = defaultValue;
  return InputQuery(caption, prompt, value) ? value : defaultValue;
}

void NoteKeyPressed() {
  LastKey().start();
}

void ForgetKeys() {
  LastKey().invalidate();
}

namespace {

std::vector<std::function<bool(QDialog&)>>& DialogGates() {
  static std::vector<std::function<bool(QDialog&)>> gates;
  return gates;
}

}  // namespace

void AddDialogGate(std::function<bool(QDialog& dialog)> gate) {
  DialogGates().push_back(std::move(gate));
}

int ExecDialog(QDialog& dialog) {
  for (const auto& gate : DialogGates())
    if (!gate(dialog)) return QDialog::Rejected;
  MessageRequest r;
  r.kind = MessageRequest::Kind::Dialog;
  r.caption = dialog.windowTitle();
  r.text = dialog.objectName();
  r.dialog = &dialog;
  r.defaultResult = QDialog::Accepted;
  r.escapeResult = QDialog::Rejected;
  return Show(r).result;
}

}  // namespace platform::ui
