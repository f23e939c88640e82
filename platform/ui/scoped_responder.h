// Answers the program's boxes in tests: a queue of expected boxes, each with its answer,
// installed for the life of the object. A box nobody expected, a box that does not match
// its expectation, an answer the box does not offer, and expectations left unanswered at
// the end of the scope are failures, reported through the failure handler (a test installs
// one that fails the test; without one they throw UnexpectedMessageError, and those found
// by the destructor abort the program).
//
//   ScopedResponder answers(ReportFailure);
//   answers.ExpectButton("&Sim").WithCaption("Confirmação !").WithText("Confirma a exclusão ?");
//   answers.ExpectInput("SIM");
//   answers.ExpectDialog([](QDialog& d) { ...; return QDialog::Accepted; });
#pragma once

#include "platform/ui/message_service.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>

namespace platform::ui {

using FailureHandler = std::function<void(const QString& message)>;

// The handler every ScopedResponder made without one uses. Returns the previous one.
FailureHandler SetFailureHandler(FailureHandler handler);

class UnexpectedMessageError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class ScopedResponder : public Responder {
 public:
  class Expectation {
   public:
    Expectation& WithCaption(const QString& caption);
    Expectation& WithText(const QString& text);
    Expectation& WithTextContaining(const QString& part);
    Expectation& WithIcon(MsgIcon icon);
    Expectation& WithDefault(int result);  // the box's default button
    // Runs when the box is asked, before it is answered: what another station does meanwhile.
    Expectation& Meanwhile(std::function<void()> run);

   private:
    friend class ScopedResponder;
    enum class How { Result, Button, Escape, Input, Dialog };
    How how = How::Result;
    int result = mrNone;
    QString button;
    QString value;
    std::function<int(QDialog&)> dialog;
    std::function<void()> meanwhile;
    std::optional<QString> caption, text, textPart;
    std::optional<MsgIcon> icon;
    std::optional<int> defaultResult;
  };

  explicit ScopedResponder(FailureHandler onFailure = {});
  ~ScopedResponder() override;
  ScopedResponder(const ScopedResponder&) = delete;
  ScopedResponder& operator=(const ScopedResponder&) = delete;

  // A message box answered with a result (mrYes, IDOK, ...) it offers.
  Expectation& Expect(int result);
  // A message box answered by pressing the button with this caption.
  Expectation& ExpectButton(const QString& caption);
  // A message box answered with Esc.
  Expectation& ExpectEscape();
  // An input query answered with OK and this text, or cancelled.
  Expectation& ExpectInput(const QString& value, bool ok = true);
  // A modal dialog, run by the function instead of the user; its return is the result.
  Expectation& ExpectDialog(std::function<int(QDialog&)> run);

  MessageReply Answer(const MessageRequest& request) override;

  // Every request that arrived, in order.
  const QList<MessageRequest>& Seen() const { return seen_; }
  int Pending() const { return int(expected_.size()); }

 private:
  Expectation& Add(Expectation e);
  void Fail(const QString& message);
  MessageReply Refuse(const MessageRequest& request);

  FailureHandler onFailure_;
  Responder* previous_ = nullptr;
  std::deque<Expectation> expected_;  // deque: references handed out stay valid
  QList<MessageRequest> seen_;
};

}  // namespace platform::ui
