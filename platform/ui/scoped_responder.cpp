#include "platform/ui/scoped_responder.h"

#include <QDialog>
#include <QtGlobal>
#include <utility>

namespace platform::ui {
namespace {

FailureHandler& GlobalHandler() {
  static FailureHandler handler;
  return handler;
}

QString Describe(const MessageRequest& r) {
  switch (r.kind) {
    case MessageRequest::Kind::Message:
      return QStringLiteral("message box \"%1\": \"%2\"").arg(r.caption, r.text);
    case MessageRequest::Kind::Input:
      return QStringLiteral("input query \"%1\": \"%2\"").arg(r.caption, r.text);
    case MessageRequest::Kind::Dialog:
      return QStringLiteral("dialog \"%1\" (%2)").arg(r.caption, r.text);
  }
  return {};
}

bool Offers(const MessageRequest& r, int result) {
  if (result != mrNone && result == r.escapeResult) return true;
  for (const MsgButton& b : r.buttons)
    if (b.result == result) return true;
  return false;
}

}  // namespace

FailureHandler SetFailureHandler(FailureHandler handler) {
  FailureHandler previous = std::move(GlobalHandler());
  GlobalHandler() = std::move(handler);
  return previous;
}

using Expectation = ScopedResponder::Expectation;

Expectation& Expectation::WithCaption(const QString& c) {
  caption = c;
  return *this;
}
Expectation& Expectation::WithText(const QString& t) {
  text = t;
  return *this;
}
Expectation& Expectation::WithTextContaining(const QString& part) {
  textPart = part;
  return *this;
}
Expectation& Expectation::WithIcon(MsgIcon i) {
  icon = i;
  return *this;
}
Expectation& Expectation::WithDefault(int result) {
  defaultResult = result;
  return *this;
}

Expectation& Expectation::Meanwhile(std::function<void()> run) {
  meanwhile = std::move(run);
  return *this;
}

ScopedResponder::ScopedResponder(FailureHandler onFailure)
    : onFailure_(onFailure ? std::move(onFailure) : GlobalHandler()) {
  previous_ = SetResponder(this);
}

ScopedResponder::~ScopedResponder() {
  SetResponder(previous_);
  if (expected_.empty()) return;
  const QString message =
      QStringLiteral("%1 expected box(es) never shown").arg(int(expected_.size()));
  if (onFailure_)
    onFailure_(message);
  else
    qFatal("%s", qPrintable(message));  // a destructor must not throw
}

Expectation& ScopedResponder::Add(Expectation e) {
  expected_.push_back(std::move(e));
  return expected_.back();
}

Expectation& ScopedResponder::Expect(int result) {
  Expectation e;
  e.how = Expectation::How::Result;
  e.result = result;
  return Add(std::move(e));
}

Expectation& ScopedResponder::ExpectButton(const QString& caption) {
  Expectation e;
  e.how = Expectation::How::Button;
  e.button = caption;
  return Add(std::move(e));
}

Expectation& ScopedResponder::ExpectEscape() {
  Expectation e;
  e.how = Expectation::How::Escape;
  return Add(std::move(e));
}

Expectation& ScopedResponder::ExpectInput(const QString& value, bool ok) {
  Expectation e;
  e.how = Expectation::How::Input;
  e.value = value;
  e.result = ok ? mrOk : mrCancel;
  return Add(std::move(e));
}

Expectation& ScopedResponder::ExpectDialog(std::function<int(QDialog&)> run) {
  Expectation e;
  e.how = Expectation::How::Dialog;
  e.dialog = std::move(run);
  return Add(std::move(e));
}

void ScopedResponder::Fail(const QString& message) {
  if (onFailure_)
    onFailure_(message);
  else
    throw UnexpectedMessageError(message.toStdString());
}

// The answer to a box the test got wrong: the safest one, which confirms nothing.
MessageReply ScopedResponder::Refuse(const MessageRequest& r) {
  switch (r.kind) {
    case MessageRequest::Kind::Message:
      return {r.escapeResult != mrNone ? r.escapeResult : mrCancel, {}};
    case MessageRequest::Kind::Input:
      return {mrCancel, r.value};
    case MessageRequest::Kind::Dialog:
      return {QDialog::Rejected, {}};
  }
  return {};
}

MessageReply ScopedResponder::Answer(const MessageRequest& r) {
  seen_ << r;
  if (expected_.empty()) {
    Fail(QStringLiteral("unexpected ") + Describe(r));
    return Refuse(r);
  }
  const Expectation e = std::move(expected_.front());
  expected_.pop_front();

  using How = Expectation::How;
  const MessageRequest::Kind wanted = e.how == How::Input    ? MessageRequest::Kind::Input
                                      : e.how == How::Dialog ? MessageRequest::Kind::Dialog
                                                             : MessageRequest::Kind::Message;
  if (r.kind != wanted) {
    Fail(QStringLiteral("expected another kind of box, got ") + Describe(r));
    return Refuse(r);
  }
  if (e.caption && *e.caption != r.caption)
    Fail(QStringLiteral("caption \"%1\" expected, got ").arg(*e.caption) + Describe(r));
  if (e.text && *e.text != r.text)
    Fail(QStringLiteral("text \"%1\" expected, got ").arg(*e.text) + Describe(r));
  if (e.textPart && !r.text.contains(*e.textPart))
    Fail(QStringLiteral("text containing \"%1\" expected, got ").arg(*e.textPart) + Describe(r));
  if (e.icon && *e.icon != r.icon)
    Fail(QStringLiteral("icon %1 expected, got %2 on ").arg(int(*e.icon)).arg(int(r.icon)) +
         Describe(r));
  if (e.defaultResult && *e.defaultResult != r.defaultResult)
    Fail(QStringLiteral("default button %1 expected, got %2 on ")
             .arg(*e.defaultResult)
             .arg(r.defaultResult) +
         Describe(r));
  if (e.meanwhile) e.meanwhile();

  switch (e.how) {
    case How::Result:
      if (!Offers(r, e.result)) {
        Fail(QStringLiteral("answer %1 is not offered by ").arg(e.result) + Describe(r));
        return Refuse(r);
      }
      return {e.result, {}};
    case How::Button:
      for (const MsgButton& b : r.buttons)
        if (b.caption == e.button) return {b.result, {}};
      Fail(QStringLiteral("no button \"%1\" on ").arg(e.button) + Describe(r));
      return Refuse(r);
    case How::Escape:
      if (r.escapeResult == mrNone) {
        Fail(QStringLiteral("cannot escape ") + Describe(r));
        return Refuse(r);
      }
      return {r.escapeResult, {}};
    case How::Input:
      if (e.result == mrOk) return {mrOk, e.value};
      return {mrCancel, r.value};
    case How::Dialog:
      return {r.dialog && e.dialog ? e.dialog(*r.dialog) : int(QDialog::Rejected), {}};
  }
  return Refuse(r);
}

}  // namespace platform::ui
