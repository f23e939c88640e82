// Putting files on the disk: a file, a folder's entries, and the files of one operation, each
// with its own sync. The scopes (syncscope.h) and every writer that makes a file whole by itself
// (the logs, the journals, the record of operations) sync here.
#pragma once

#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace dbe {

// fdatasync of fd, a failure raised as EDbeError(WriteFailed) naming the file.
void SyncFile(int fd, const QString& name);
// Opens the file by its name (a link is not followed), syncs it as SyncFile and closes it;
// false with errno when it cannot be opened (nothing synced).
bool SyncNamedFile(const QString& name);
// Syncs the entries of a folder, so that a rename in it survives a crash.
void SyncFolder(const QString& folder);

// The function that puts a file on the disk, fdatasync unless a test replaced it (nullptr
// restores it); answers the one it replaces. Returns 0 or -1 with errno, as fdatasync.
using TSyncFunction = int (*)(int fd);
TSyncFunction SetSyncFunction(TSyncFunction fn);

namespace syncscope_internal {
// Adds error, when there is one, to the errors reported together ("; " between them).
void AddError(std::string& errors, const std::string& error);
// Syncs the files (descriptor, name), each by itself (from a few threads at once when there are
// several); answers the failures, empty when none. Never
// the whole file system at once (syncfs): that waits for every other program's writes there too,
// most of a second behind a program writing a large file, where a file's own sync waits for its
// own pages only.
std::string SyncFiles(const std::vector<std::pair<int, QString>>& files);
}  // namespace syncscope_internal

}  // namespace dbe
