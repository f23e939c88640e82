// Putting files on the disk: a file, a folder's entries, and the files of one operation (one
// syncfs where they lie on one file system). The scopes (syncscope.h) and every writer that
// makes a file whole by itself (the logs, the journals, the record of operations) sync here.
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
// Syncs the files (descriptor, name); answers the failures, empty when none.
std::string SyncFiles(const std::vector<std::pair<int, QString>>& files);
// The same, with one syncfs when they lie on one file system.
std::string SyncFilesTogether(const std::vector<std::pair<int, QString>>& files);
// Files of one operation that lie on one file system go to the disk with one syncfs: one flush
// of the device's cache where a sync per file flushes it once per file (an entry touches eight
// files). Only with the system's own fdatasync, whose guarantee syncfs contains; a failure is
// left to the file-by-file syncs, which name the file that failed. A table with its index (two
// files) syncs them apart: syncfs also waits for every other program's writes on the file system.
// oneDevice: whether every file was found on the first one's file system. False: not synced.
bool SyncTogether(const std::vector<std::pair<int, QString>>& files, bool oneDevice);
}  // namespace syncscope_internal

}  // namespace dbe
