// The boxes a run shows, answered OK and kept in order, while the scope lasts.
#pragma once

#include <QStringList>

#include "platform/ui/message_service.h"

namespace teste {

class TAvisos : public platform::ui::Responder {
 public:
  TAvisos() : anterior_(platform::ui::SetResponder(this)) {}
  ~TAvisos() override { platform::ui::SetResponder(anterior_); }
  TAvisos(const TAvisos&) = delete;
  TAvisos& operator=(const TAvisos&) = delete;
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    textos << r.text;
    return {platform::ui::mrOk, {}};
  }
  QStringList textos;

 private:
  platform::ui::Responder* anterior_;
};

}  // namespace teste
