// A disk that fails one write (or every write from one on) of the files a test names, with an
// error or as a short write: the engine's write paths are driven through each of their writes
// in turn, as SQLite's I/O error tests do.
#pragma once

#include <unistd.h>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "dbfengine/proxystream.h"

namespace dbftest {

class TFailNthWrite final : public dbfengine::TWriteFault {
 public:
  QString suffix;           // only files whose name ends so (any case); empty: every file
  int failAt = 0;           // the write (1 first; cuts count too) that fails; 0: none
  int64_t keep = -1;        // bytes that write lets through: -1 none (an error), else short
  bool persistent = false;  // every write from failAt on fails too
  int seen = 0;             // writes of the named files so far
  bool hit = false;         // a write was failed
  int killCode = 0;         // not 0: the failing write ends the process with this code instead

  void Arm(int at, int64_t keepBytes = -1, bool always = false) {
    failAt = at;
    keep = keepBytes;
    persistent = always;
    seen = 0;
    hit = false;
  }
  void Disarm() { failAt = 0; }

  int64_t Allow(const dbfengine::TProxyStream& s, int64_t, int64_t count) override {
    if (!suffix.isEmpty() && !s.FileName().endsWith(suffix, Qt::CaseInsensitive)) return count;
    ++seen;
    if (failAt == 0 || seen < failAt || (!persistent && seen > failAt)) return count;
    hit = true;
    if (killCode) _exit(killCode);  // as a kill: what was written stays, nothing is cleaned up
    if (count == 0 || keep < 0) return -1;
    return std::min<int64_t>(keep, count - 1);
  }
};

// Installs the fault for the scope.
struct TWriteFaultScope {
  explicit TWriteFaultScope(dbfengine::TWriteFault* f) { dbfengine::SetWriteFault(f); }
  ~TWriteFaultScope() { dbfengine::SetWriteFault(nullptr); }
  TWriteFaultScope(const TWriteFaultScope&) = delete;
  TWriteFaultScope& operator=(const TWriteFaultScope&) = delete;
};

}  // namespace dbftest
