// The engine's general-progress callback: long engine work (a table rebuild, a batch copy)
// reports how far it got, and whoever registered the callback shows it and lets the
// application breathe. One callback at a time; a dialog that wants the reports for itself
// registers its own and puts the previous one back when it closes.
#pragma once

#include <QString>
#include <functional>

namespace dbe {

// percent 0..100, or negative when the work cannot tell (message then says what runs), or
// kProgressEnded: the work stopped short of 100 (an error, a refusal) and its bar goes away.
inline constexpr int kProgressEnded = -1000;
using TProgressCallback = std::function<void(int percent, const QString& message)>;

// Registers callback (empty: none) and answers the one registered before.
TProgressCallback SetProgressCallback(TProgressCallback callback);

// Hands a report to the registered callback; nothing when none is registered.
void ReportProgress(int percent, const QString& message = QString());

// Reports a loop's progress only when the percentage changes: a loop over many rows calls
// Step once per row without flooding the callback.
class TProgressSteps {
 public:
  TProgressSteps(long long total, QString message) : total_(total), message_(std::move(message)) {}
  // A loop left before its end (an exception, a refusal) ends the report it started.
  ~TProgressSteps();
  TProgressSteps(const TProgressSteps&) = delete;
  TProgressSteps& operator=(const TProgressSteps&) = delete;
  void Step();

 private:
  long long total_, done_ = 0;
  int last_ = -1;
  QString message_;
};

}  // namespace dbe
