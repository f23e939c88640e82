// Another station for tests: a forked process that opens a table and holds it open (and, given
// a record number, that record in edit) until the object goes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>

#include "platform/dbe/dbetable.h"

namespace dbe {

class TOtherStation {
 public:
  TOtherStation(const QString& folder, const QString& table, int heldRecord = 0) {
    if (pipe(ready_) != 0 || pipe(done_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      char c = 'r';
      try {
        TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName(table);
        t.Open();
        if (heldRecord > 0) {
          t.SetRecNo(heldRecord);
          t.Edit();
        }
        if (write(ready_[1], &c, 1) != 1) _exit(2);
        if (read(done_[0], &c, 1) != 1) _exit(2);
        if (heldRecord > 0) t.Cancel();
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    char c;
    ok_ = pid_ > 0 && read(ready_[0], &c, 1) == 1;
  }
  ~TOtherStation() { Leave(); }
  TOtherStation(const TOtherStation&) = delete;
  TOtherStation& operator=(const TOtherStation&) = delete;

  // The station got the table (and the record).
  bool Ok() const { return ok_; }
  // Lets the station go and waits for it; answers whether it ended well.
  bool Leave() {
    if (pid_ <= 0) return false;
    const bool wrote = write(done_[1], "d", 1) == 1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    for (int fd : {ready_[0], ready_[1], done_[0], done_[1]}) close(fd);
    return wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  int ready_[2] = {-1, -1};
  int done_[2] = {-1, -1};
  pid_t pid_ = 0;
  bool ok_ = false;
};

}  // namespace dbe
