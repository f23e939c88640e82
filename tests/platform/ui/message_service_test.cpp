#include "platform/ui/message_service.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <vector>

using namespace platform::ui;

namespace {

// Takes every request and answers with a fixed reply, keeping the last request.
struct Capture : Responder {
  Capture() { previous = SetResponder(this); }
  ~Capture() override { SetResponder(previous); }
  MessageReply Answer(const MessageRequest& r) override {
    last = r;
    return reply;
  }
  Responder* previous = nullptr;
  MessageRequest last;
  MessageReply reply{mrOk, {}};
};

// The test program answers every box by default; these tests drive the real Qt box.
struct RealBoxes {
  RealBoxes() { previous = SetResponder(nullptr); }
  ~RealBoxes() { SetResponder(previous); }
  Responder* previous;
};

QStringList Captions(const MessageRequest& r) {
  QStringList out;
  for (const MsgButton& b : r.buttons) out << b.caption;
  return out;
}

TEST(MessageServiceTest, MessageDlgBuildsTheClassicBox) {
  Capture c;
  MessageDlg("Confirma a exclusão ?", "Confirmação !", mtConfirmation, mbYesNo, mbNo);
  EXPECT_EQ(c.last.caption, "Confirmação !");
  EXPECT_EQ(c.last.icon, MsgIcon::Question);
  EXPECT_EQ(Captions(c.last), (QStringList{"&Sim", "&Não"}));
  EXPECT_EQ(c.last.defaultResult, mrNo);
  EXPECT_EQ(c.last.escapeResult, mrNo);

  // Without caption or default the type names the box and Yes is the default.
  MessageDlg("texto", mtWarning, mbYes | mbNo | mbCancel);
  EXPECT_EQ(c.last.caption, "Atenção");
  EXPECT_EQ(c.last.icon, MsgIcon::Warning);
  EXPECT_EQ(c.last.defaultResult, mrYes);
  EXPECT_EQ(c.last.escapeResult, mrCancel);

  MessageDlg("texto", mtError, mbOK);
  EXPECT_EQ(c.last.caption, "Erro");
  EXPECT_EQ(c.last.escapeResult, mrOk);

  // Yes and All: Esc answers Cancel, which no button carries.
  MessageDlg("texto", mtInformation, mbYes | mbAll);
  EXPECT_EQ(c.last.caption, "Informação");
  EXPECT_EQ(c.last.escapeResult, mrCancel);
}

TEST(MessageServiceTest, MessageBoxFlags) {
  struct Case {
    unsigned flags;
    QStringList captions;
    MsgIcon icon;
    int defaultResult;
    int escapeResult;
  };
  const Case cases[] = {
      {MB_OK, {"OK"}, MsgIcon::None, IDOK, IDOK},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, {"OK", "Cancelar"}, MsgIcon::Warning, IDOK, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {"&Sim", "&Não"}, MsgIcon::Question, IDNO, IDNO},
      {MB_YESNOCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON3,
       {"&Sim", "&Não", "Cancelar"},
       MsgIcon::Information,
       IDCANCEL,
       IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONERROR,
       {"&Anular", "&Repetir", "&Ignorar"},
       MsgIcon::Error,
       IDABORT,
       mrNone},
      {MB_RETRYCANCEL | MB_DEFBUTTON3, {"&Repetir", "Cancelar"}, MsgIcon::None, IDRETRY, IDCANCEL},
  };
  Capture c;
  for (const Case& k : cases) {
    c.reply = {k.defaultResult, {}};
    EXPECT_EQ(MessageBox("Texto", "Atenção !", k.flags), k.defaultResult);
    EXPECT_EQ(c.last.caption, "Atenção !");
    EXPECT_EQ(Captions(c.last), k.captions) << k.flags;
    EXPECT_EQ(c.last.icon, k.icon) << k.flags;
    EXPECT_EQ(c.last.defaultResult, k.defaultResult) << k.flags;
    EXPECT_EQ(c.last.escapeResult, k.escapeResult) << k.flags;
  }
}

TEST(MessageServiceTest, RelabelledButtonsKeepTheirResults) {
  Capture c;
  c.reply = {mrYes, {}};
  EXPECT_EQ(MessageDlgCaptions("Apagar?", "Atenção", mtConfirmation,
                               {"C&ancelar", "&Continuar", "extra"}, mbYesNo),
            mrYes);
  EXPECT_EQ(Captions(c.last), (QStringList{"C&ancelar", "&Continuar"}));
  EXPECT_EQ(c.last.ResultOf("C&ancelar"), mrYes);
  EXPECT_EQ(c.last.ResultOf("&Continuar"), mrNo);
  EXPECT_EQ(c.last.defaultResult, mrYes);
  // Fewer captions than buttons: the rest keep theirs.
  MessageDlgCaptions("x", "Confirmação", mtConfirmation, {"&Sim"}, mbYes | mbNo | mbAll);
  EXPECT_EQ(Captions(c.last), (QStringList{"&Sim", "&Não", "&Todos"}));
}

TEST(MessageServiceTest, AskAnswersWithTheButtonIndex) {
  Capture c;
  c.reply = {101, {}};
  EXPECT_EQ(Ask("Atenção", "texto", MsgIcon::Warning, {" &Interromper ", "&Seguir"}), 1);
  EXPECT_EQ(Captions(c.last), (QStringList{" &Interromper ", "&Seguir"}));
  c.reply = {mrCancel, {}};
  EXPECT_EQ(Ask("Atenção", "texto", MsgIcon::Warning, {"&A", "&B"}), -1);
  c.reply = {100, {}};
  Ask("Atenção", "texto", MsgIcon::None, {"&A", "&B"}, 1, 0);
  EXPECT_EQ(c.last.defaultResult, 101);
  EXPECT_EQ(c.last.escapeResult, 100);
}

TEST(MessageServiceTest, InputQueryChangesTheValueOnlyOnOk) {
  Capture c;
  QString value = "0001";
  c.reply = {mrOk, "0042"};
  EXPECT_TRUE(InputQuery("Código", "Novo código:", value));
  EXPECT_EQ(value, "0042");
  EXPECT_EQ(c.last.kind, MessageRequest::Kind::Input);
  EXPECT_EQ(c.last.value, "0001");
  c.reply = {mrCancel, "9999"};
  EXPECT_FALSE(InputQuery("Código", "Novo código:", value));
  EXPECT_EQ(value, "0042");
  EXPECT_EQ(InputBox("Código", "Novo código:", "0007"), "0007");
}

// The real dialogs, answered by clicking them once their event loop runs.
template <typename F>
void WhenModal(F f) {
  QTimer::singleShot(0, [f] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    f(modal);
  });
}

QPushButton* ButtonNamed(QWidget* box, const QString& text) {
  for (QPushButton* b : box->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

TEST(MessageServiceTest, TheQtBoxShowsWhatTheCallerGave) {
  RealBoxes realBoxes;
  ASSERT_EQ(CurrentResponder(), nullptr);
  bool checked = false;
  WhenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Confirmação !");
    EXPECT_EQ(box->text(), "linha 1\nlinha 2");
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "&Não");
    QPushButton* yes = ButtonNamed(box, "&Sim");
    ASSERT_NE(yes, nullptr);
    checked = true;
    yes->click();
  });
  EXPECT_EQ(MessageDlg("linha 1\rlinha 2", "Confirmação !", mtConfirmation, mbYesNo, mbNo), mrYes);
  EXPECT_TRUE(checked);
}

TEST(MessageServiceTest, EscapeOnTheQtBoxGivesTheEscapeResult) {
  RealBoxes realBoxes;
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(MessageDlg("x", mtConfirmation, mbYes | mbAll), mrCancel);
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(MessageBox("x", "y", MB_YESNO), IDNO);
  // A box that cannot be escaped stays open until a button is pressed.
  WhenModal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    ButtonNamed(w, "&Repetir")->click();
  });
  EXPECT_EQ(MessageBox("x", "y", MB_ABORTRETRYIGNORE), IDRETRY);
  WhenModal([](QWidget* w) { ButtonNamed(w, "&Continuar")->click(); });
  EXPECT_EQ(Ask("Atenção", "x", MsgIcon::Warning, {"C&ancelar", "&Continuar"}), 1);
}

TEST(MessageServiceTest, TheQtInputAndDialogPaths) {
  RealBoxes realBoxes;
  WhenModal([](QWidget* w) {
    auto* input = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->windowTitle(), "Empresa");
    EXPECT_EQ(input->labelText(), "Novo código:");
    EXPECT_EQ(input->textValue(), "0001");
    input->setTextValue("0002");
    input->accept();
  });
  QString value = "0001";
  EXPECT_TRUE(InputQuery("Empresa", "Novo código:", value));
  EXPECT_EQ(value, "0002");

  QDialog dialog;
  WhenModal([&](QWidget* w) {
    EXPECT_EQ(w, &dialog);
    dialog.done(5);
  });
  EXPECT_EQ(ExecDialog(dialog), 5);
}

// Enter on a form's OK answers its question and closes the form, the way a register is saved:
// the keys go back to the window the form was opened from, not to no window at all.
TEST(MessageServiceTest, TheKeyboardReturnsToTheWindowBelowAClosedDialog) {
  RealBoxes realBoxes;
  QWidget janela;
  janela.setWindowTitle("Principal");
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));

  QDialog form(&janela);
  auto* ok = new QPushButton("&OK", &form);
  ok->setDefault(true);
  int resposta = mrNone;
  QObject::connect(ok, &QPushButton::clicked, &form, [&] {
    WhenModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
    resposta = MessageDlg("Salvo. Continuar ?", mtConfirmation, mbYesNo, mbYes);
    form.accept();
  });
  WhenModal([&](QWidget* w) {
    EXPECT_EQ(w, &form);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
  });
  EXPECT_EQ(ExecDialog(form), QDialog::Accepted);
  EXPECT_EQ(resposta, mrYes);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &janela; }, 2000))
      << "ativa: " << (QApplication::activeWindow()
                           ? QApplication::activeWindow()->windowTitle().toStdString()
                           : std::string("nenhuma"));
}

}  // namespace

namespace {

// A question that appears while the user types ahead ("Documento inexistente. Deseja
// cadastrar?" after a new document's number and Enter): the keys the window system still sends
// to the form under the box never reach it, because Qt drops key events for a window a modal
// box blocks. Nothing typed ahead lands in the form's fields while the question is up; the
// A question whose default is No guards a record: the letters typed ahead for the form below
// (the S of "SAQUE") never answer Sim; the box says they were not taken, and the Enter typed on
// after them answers nothing (the box stays for its No); Alt+S is still Sim. A box whose
// default is Sim keeps its plain letters.
TEST(MessageServiceTest, ALetterNeverAnswersSimToAQuestionWhoseDefaultIsNo) {
  RealBoxes realBoxes;
  struct Caso {
    const char* como;
    MsgDlgBtn padrao;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas;
    int resultado;
  };
  const std::vector<Caso> casos = {
      {"S, then Enter, then Alt+N", mbNo,
       {{Qt::Key_S, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_N, Qt::AltModifier}},
       mrNo},
      {"Alt+S", mbNo, {{Qt::Key_S, Qt::AltModifier}}, mrYes},
      {"S, default Sim", mbYes, {{Qt::Key_S, Qt::NoModifier}}, mrYes},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    WhenModal([&c](QWidget* box) {
      QApplication::setActiveWindow(box);
      QApplication::processEvents();
      for (const auto& [k, m] : c.teclas) {
        if (!box->isVisible()) break;
        // Only the last key answers.
        if (&k != &c.teclas.back().first && m == Qt::NoModifier && k == Qt::Key_Return) {
          EXPECT_TRUE(static_cast<QMessageBox*>(box)->text().contains(kTeclasIgnoradas));
        }
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(alvo, k, m);
        QApplication::processEvents();
        QTest::qWait(200);  // a button's mnemonic clicks it a moment later
      }
      EXPECT_FALSE(box->isVisible());
      if (box->isVisible()) ButtonNamed(box, "&Sim")->click();
    });
    EXPECT_EQ(MessageDlg("Código 1101010009 inexistente. Deseja cadastrar ?", "Confirmação !",
                         mtConfirmation, mbYesNo, c.padrao),
              c.resultado);
  }
}

// question keeps its buttons' answers.
TEST(MessageServiceTest, KeysSentToTheFormUnderAQuestionAreDroppedByQt) {
  RealBoxes realBoxes;
  QWidget form;
  auto* total = new QLineEdit(&form);
  form.show();
  QApplication::setActiveWindow(&form);
  total->setFocus();
  QApplication::processEvents();
  ASSERT_NE(form.windowHandle(), nullptr);
  WhenModal([&](QWidget* box) {
    for (Qt::Key k : {Qt::Key_1, Qt::Key_5, Qt::Key_1, Qt::Key_Comma, Qt::Key_0, Qt::Key_0})
      QTest::keyClick(form.windowHandle(), k);
    QApplication::processEvents();
    EXPECT_EQ(total->text(), "");
    EXPECT_TRUE(box->isVisible());
    ButtonNamed(box, "&Sim")->click();
  });
  EXPECT_EQ(MessageDlg("Documento inexistente. Deseja cadastrar?", "Confirmação!", mtConfirmation,
                       mbYesNo),
            mrYes);
  // Once the box is gone the same keys reach the field.
  QApplication::setActiveWindow(&form);
  total->setFocus();
  QApplication::processEvents();
  QTest::keyClick(form.windowHandle(), Qt::Key_7);
  EXPECT_EQ(total->text(), "7");
}

// A warning that opens while the user types ("Data inválida!" after a day and Enter): the Enter
// typed ahead is not taken, and the box says to answer with Alt and the underlined letter. Its
// OK has one, and once the keyboard has been quiet Enter and Space answer it too: a box with one
// button decides nothing that a key typed on could lose. Every button of every box shows a
// letter of its own.
TEST(MessageServiceTest, AWarningOpenedWhileTypingIsAnsweredByEnterAltLetterOrSpace) {
  RealBoxes realBoxes;
  const int antes = QuietKeyboardMs;
  QuietKeyboardMs = 150;
  for (Qt::Key resposta : {Qt::Key_Return, Qt::Key_Space, Qt::Key_O}) {
    SCOPED_TRACE(resposta);
    bool fechouCedo = true, avisou = false, fechou = false;
    QStringList legendas;
    WhenModal([&](QWidget* box) {
      QApplication::setActiveWindow(box);
      QTest::keyClick(box->windowHandle(), Qt::Key_Return);  // typed ahead
      fechouCedo = !box->isVisible();
      avisou = static_cast<QMessageBox*>(box)->text().contains(kTeclasIgnoradas);
      for (QPushButton* b : box->findChildren<QPushButton*>()) legendas << b->text();
      EXPECT_TRUE(QTest::qWaitFor(
          [box] { return !box->property(kWaitingForQuietProperty).toBool(); }, 10000));
      QTest::qWait(QuietKeyboardMs + 50);
      QTest::keyClick(box->windowHandle(), resposta,
                      resposta == Qt::Key_O ? Qt::AltModifier : Qt::NoModifier);
      fechou = QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
      if (box->isVisible()) static_cast<QDialog*>(box)->reject();
    });
    NoteKeyPressed();
    EXPECT_EQ(MessageDlg("Data inválida!", "Atenção !", mtWarning, mbOK), mrOk);
    ForgetKeys();
    EXPECT_FALSE(fechouCedo);
    EXPECT_TRUE(avisou);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(legendas, QStringList({"&OK"}));
  }
  QuietKeyboardMs = antes;
  // The request keeps the caller's captions; only the box underlines.
  QStringList legendas;
  WhenModal([&](QWidget* box) {
    for (QPushButton* b : box->findChildren<QPushButton*>()) legendas << b->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_EQ(MessageBox("x", "y", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(legendas, QStringList({"&OK", "&Cancelar"}));
}

}  // namespace
