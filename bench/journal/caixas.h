// A bench run has nobody to answer a message box: each box the program would show is printed
// on stderr and answered at once, and counts as a failure of the run. Scopes nest: the innermost
// answers.
#pragma once

#include <cstdio>

#include "platform/ui/scoped_responder.h"

class TCaixasNoTerminal {
 public:
  // The responder is given its handler: one set globally after the responder is made would
  // never reach it, and a box would throw instead of being printed.
  TCaixasNoTerminal()
      : responder_([this](const QString& m) {
          houve_ = true;
          std::fprintf(stderr, "caixa de mensagem: %s\n", qPrintable(m));
        }) {}
  TCaixasNoTerminal(const TCaixasNoTerminal&) = delete;
  TCaixasNoTerminal& operator=(const TCaixasNoTerminal&) = delete;

  bool Houve() const { return houve_; }

 private:
  bool houve_ = false;
  platform::ui::ScopedResponder responder_;
};
