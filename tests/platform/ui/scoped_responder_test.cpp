#include "platform/ui/scoped_responder.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

// Collects failures instead of failing, so the tests can check them.
struct Failures {
  FailureHandler Handler() {
    return [this](const QString& m) { messages << m; };
  }
  QStringList messages;
};

TEST(ScopedResponderTest, AnswersASequenceInOrder) {
  Failures f;
  {
    ScopedResponder answers(f.Handler());
    answers.ExpectButton("&Não").WithCaption("Confirmação !").WithText("Confirma a exclusão ?");
    answers.Expect(IDOK).WithIcon(MsgIcon::Warning).WithTextContaining("impressora");
    answers.ExpectInput("SIM");
    answers.ExpectEscape();
    EXPECT_EQ(MessageDlg("Confirma a exclusão ?", "Confirmação !", mtConfirmation, mbYesNo, mbNo),
              mrNo);
    EXPECT_EQ(MessageBox("Não há impressora instalada !", "Atenção !", MB_OK | MB_ICONWARNING),
              IDOK);
    QString typed;
    EXPECT_TRUE(InputQuery("Confirmação !", "Digite \"SIM\":", typed));
    EXPECT_EQ(typed, "SIM");
    EXPECT_EQ(
        MessageDlgCaptions("x", "Atenção", mtConfirmation, {"C&ancelar", "&Continuar"}, mbYesNo),
        mrNo);
    EXPECT_EQ(answers.Pending(), 0);
    ASSERT_EQ(answers.Seen().size(), 4);
    EXPECT_EQ(answers.Seen()[1].caption, "Atenção !");
  }
  EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join("; ").toStdString();
}

TEST(ScopedResponderTest, AnUnexpectedBoxFailsAndIsRefused) {
  Failures f;
  {
    ScopedResponder answers(f.Handler());
    // Refused boxes get their escape answer: a delete confirmation is not confirmed.
    EXPECT_EQ(MessageBox("Confirma?", "Confirmação !", MB_YESNO), IDNO);
    QString value = "antes";
    EXPECT_FALSE(InputQuery("c", "p", value));
    EXPECT_EQ(value, "antes");
  }
  ASSERT_EQ(f.messages.size(), 2);
  EXPECT_TRUE(f.messages[0].contains("unexpected message box"));
  EXPECT_TRUE(f.messages[0].contains("Confirma?"));
}

TEST(ScopedResponderTest, MismatchesAndImpossibleAnswersFail) {
  struct Case {
    const char* what;
    std::function<void(ScopedResponder&)> expect;
    int answer;  // what the program gets
  };
  const Case cases[] = {
      {"wrong text", [](ScopedResponder& r) { r.Expect(mrYes).WithText("outro"); }, mrYes},
      {"wrong caption", [](ScopedResponder& r) { r.Expect(mrYes).WithCaption("Atenção !"); },
       mrYes},
      {"wrong icon", [](ScopedResponder& r) { r.Expect(mrYes).WithIcon(MsgIcon::Error); }, mrYes},
      {"wrong default", [](ScopedResponder& r) { r.Expect(mrYes).WithDefault(mrYes); }, mrYes},
      {"answer not offered", [](ScopedResponder& r) { r.Expect(mrOk); }, mrNo},
      {"no such button", [](ScopedResponder& r) { r.ExpectButton("&Todos"); }, mrNo},
      {"input expected", [](ScopedResponder& r) { r.ExpectInput("x"); }, mrNo},
  };
  for (const Case& c : cases) {
    Failures f;
    {
      ScopedResponder answers(f.Handler());
      c.expect(answers);
      EXPECT_EQ(MessageDlg("Apagar?", "Confirmação !", mtConfirmation, mbYesNo, mbNo), c.answer)
          << c.what;
    }
    EXPECT_EQ(f.messages.size(), 1) << c.what;
  }
}

TEST(ScopedResponderTest, ExpectationsLeftOverFailAtTheEnd) {
  Failures f;
  {
    ScopedResponder answers(f.Handler());
    answers.Expect(mrYes);
    answers.ExpectInput("1");
  }
  ASSERT_EQ(f.messages.size(), 1);
  EXPECT_TRUE(f.messages[0].contains("2 expected"));
}

TEST(ScopedResponderTest, WithoutAHandlerAnUnexpectedBoxThrows) {
  FailureHandler previous = SetFailureHandler({});  // the test program installs one
  {
    ScopedResponder answers;
    EXPECT_THROW(ShowMessage("olá"), UnexpectedMessageError);
  }
  SetFailureHandler(previous);
}

TEST(ScopedResponderTest, TheGlobalHandlerServesRespondersMadeWithoutOne) {
  Failures f;
  FailureHandler previous = SetFailureHandler(f.Handler());
  {
    ScopedResponder answers;
    ShowMessage("olá");
  }
  SetFailureHandler(previous);
  EXPECT_EQ(f.messages.size(), 1);
}

TEST(ScopedResponderTest, NestedRespondersRestoreTheOuterOne) {
  Failures f;
  ScopedResponder outer(f.Handler());
  outer.Expect(mrOk);
  {
    ScopedResponder inner(f.Handler());
    inner.Expect(mrYes);
    EXPECT_EQ(MessageDlg("a", mtConfirmation, mbYesNo), mrYes);
  }
  EXPECT_EQ(CurrentResponder(), &outer);
  EXPECT_EQ(MessageDlg("b", mtInformation, mbOK), mrOk);
  EXPECT_TRUE(f.messages.isEmpty());
}

TEST(ScopedResponderTest, ADialogIsAnsweredThroughTheService) {
  QDialog dialog;
  dialog.setObjectName("frmEmpresasDlg");
  dialog.setWindowTitle("Confirmação !");
  auto* edit = new QLineEdit(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(edit);

  Failures f;
  ScopedResponder answers(f.Handler());
  answers
      .ExpectDialog([](QDialog& d) {
        d.findChild<QLineEdit*>()->setText("SIM");
        return int(QDialog::Accepted);
      })
      .WithCaption("Confirmação !")
      .WithText("frmEmpresasDlg");
  EXPECT_EQ(ExecDialog(dialog), QDialog::Accepted);
  EXPECT_EQ(edit->text(), "SIM");
  // A dialog nobody expected is rejected.
  EXPECT_EQ(ExecDialog(dialog), QDialog::Rejected);
  EXPECT_EQ(f.messages.size(), 1);
}

}  // namespace
