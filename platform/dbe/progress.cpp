#include "platform/dbe/progress.h"

#include <algorithm>

namespace dbe {

namespace {

TProgressCallback& Registered() {
  static TProgressCallback callback;
  return callback;
}

}  // namespace

TProgressCallback SetProgressCallback(TProgressCallback callback) {
  TProgressCallback previous = std::move(Registered());
  Registered() = std::move(callback);
  return previous;
}

void ReportProgress(int percent, const QString& message) {
  // A copy: the callback may register another one while it runs.
  const TProgressCallback callback = Registered();
  if (callback) callback(percent, message);
}

TProgressSteps::~TProgressSteps() {
  if (last_ != -1 && last_ < 100) ReportProgress(kProgressEnded, message_);
}

void TProgressSteps::Step() {
  ++done_;
  if (total_ <= 0) {
    if (last_ != -1) return;
    last_ = 0;
    ReportProgress(-1, message_);
    return;
  }
  const int percent = int(std::min<long long>(100, done_ * 100 / total_));
  if (percent == last_) return;
  last_ = percent;
  ReportProgress(percent, message_);
}

}  // namespace dbe
