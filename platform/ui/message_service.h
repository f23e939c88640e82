// The one way the program speaks to the user in a box: messages, confirmations, input
// queries and modal dialogs. Each call builds a MessageRequest and hands it to Show(),
// which shows a Qt dialog, or, while a test has installed a Responder, asks the responder.
//
// The calls mirror the classic ones the forms were written against: MessageDlg with a
// dialog type and a button set, MessageBox with Windows-style flags (MB_YESNO |
// MB_ICONWARNING ... answering IDYES ...), ShowMessage, InputQuery and InputBox, plus a
// box with caller-given button captions and ExecDialog for any modal QDialog.
// In message texts "\r" stands for a line break.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QDialog;

namespace platform::ui {

// Results of a box: the classic modal results, shared by the Windows-style IDs.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};
inline constexpr int IDOK = mrOk, IDCANCEL = mrCancel, IDABORT = mrAbort, IDRETRY = mrRetry,
                     IDIGNORE = mrIgnore, IDYES = mrYes, IDNO = mrNo;

enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };
inline constexpr MsgDlgType mtWarning = MsgDlgType::Warning, mtError = MsgDlgType::Error,
                            mtInformation = MsgDlgType::Information,
                            mtConfirmation = MsgDlgType::Confirmation,
                            mtCustom = MsgDlgType::Custom;

// Button set of MessageDlg; buttons appear in this order.
using MsgDlgButtons = unsigned;
enum MsgDlgBtn : MsgDlgButtons {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
};
inline constexpr MsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                               mbOKCancel = mbOK | mbCancel,
                               mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Windows-style flags of MessageBox: one button set, one icon, one default button.
inline constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2,
                          MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
                          MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
                          MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;

enum class MsgIcon { None, Information, Warning, Error, Question };

struct MsgButton {
  int result = mrNone;
  QString caption;
};

// One question to the user, as the dialog shows it and as a test responder sees it.
struct MessageRequest {
  enum class Kind { Message, Input, Dialog };
  Kind kind = Kind::Message;
  QString caption;  // a dialog's window title
  QString text;     // the message, the prompt of an input, or a dialog's objectName
  MsgIcon icon = MsgIcon::None;
  QList<MsgButton> buttons;     // in screen order; an input has OK and Cancel
  int defaultResult = mrNone;   // the button Enter presses
  int escapeResult = mrCancel;  // Esc or closing the box; mrNone: the box cannot be escaped
  QString value;                // input: the text offered
  QDialog* dialog = nullptr;    // Dialog: the dialog to run (borrowed)

  // The result of the button with this caption, or mrNone.
  int ResultOf(const QString& buttonCaption) const;
  // The caption of the button with this result, or empty.
  QString CaptionOf(int result) const;
};

struct MessageReply {
  int result = mrNone;
  QString value;  // input: the text entered
};

// Answers requests in place of the user. Installed by tests (see ScopedResponder).
class Responder {
 public:
  virtual ~Responder() = default;
  // For a Dialog request the responder may work on request.dialog and returns its result.
  virtual MessageReply Answer(const MessageRequest& request) = 0;
};

// The installed responder (borrowed; it must outlive its installation), or nullptr for
// real dialogs. Returns the one it replaces.
Responder* SetResponder(Responder* responder);
Responder* CurrentResponder();

// The one path every box takes.
MessageReply Show(const MessageRequest& request);

// Message boxes of the classic kind. Without a caption the type gives one ("Atenção",
// "Erro", "Informação", "Confirmação"). Without a default button OK, else Yes, is the
// default. Esc answers Cancel, else No, else gives mrCancel.
int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
               MsgDlgBtn defaultButton = MsgDlgBtn(0));
int MessageDlg(const QString& text, const QString& caption, MsgDlgType type, MsgDlgButtons buttons,
               MsgDlgBtn defaultButton = MsgDlgBtn(0));
// The same box with its buttons relabelled in order by the captions given (extra captions
// are ignored); each button keeps its result. The first button is the default.
int MessageDlgCaptions(const QString& text, const QString& caption, MsgDlgType type,
                       const QStringList& captions, MsgDlgButtons buttons);

// Windows-style box: flags combine MB_ button set, MB_ICON and MB_DEFBUTTON; answers IDOK...
int MessageBox(const QString& text, const QString& caption, unsigned flags = MB_OK);

// A plain message with an OK button, captioned with the application's name.
void ShowMessage(const QString& text);

// A box whose buttons carry the captions given; returns the index of the button pressed,
// or -1 when the box was escaped without an escape button (escapeIndex -1).
int Ask(const QString& caption, const QString& text, MsgIcon icon,
        const QStringList& buttonCaptions, int defaultIndex = 0, int escapeIndex = -1);

// Asks for a line of text; true and the text in value on OK, false and value unchanged
// otherwise.
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The text entered, or defaultValue when cancelled.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

// Runs a modal dialog and returns its result (QDialog::Accepted, Rejected or what done()
// gave).
int ExecDialog(QDialog& dialog);

// Keys typed ahead: a box that opens while the user is typing (a key came less than
// QuietKeyboardMs before it, "Documento inexistente. Deseja cadastrar?" after a number and
// Enter) takes no key until the keyboard has been quiet that long; each key that comes before
// is not taken (one beep) and starts the wait again, so an Enter typed for the form never
// answers the box. The application's key hook reports each key; ForgetKeys starts afresh.
// A key typed ahead into a box (during that wait, or a letter a box whose default is No does
// not take) is not taken: the box adds kTeclasIgnoradas to its text, and from then on only a
// deliberate answer counts (Alt and a button's letter, Esc, a click); Enter, Space and plain
// letters answer nothing, since they end or belong to what the user was typing for the form.
// The box carries kWaitingForQuietProperty while it waits, kKeysIgnoredProperty once it has
// ignored keys.
extern int QuietKeyboardMs;
extern const QString kTeclasIgnoradas;
inline constexpr const char* kWaitingForQuietProperty = "orbWaitingForQuiet";
inline constexpr const char* kKeysIgnoredProperty = "orbKeysIgnored";
void NoteKeyPressed();
void ForgetKeys();

}  // namespace platform::ui
