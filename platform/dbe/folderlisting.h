// The entries of a folder that the engine looks for by the start of their names (a swap's
// journals, the stations' redo logs, their records of operations). Each process takes a folder
// up again every time its first table there opens, several times a post, and looks in it and in
// the folders above: on a local disk the names are read once and again only when the folder
// has changed since; on any other file system (NFS, SMB/CIFS, FUSE, ..., or with
// ORBALISTRA_REDE=1), where another computer's change may reach this station's view of the
// folder's times late, they are read at every look. The file system's type (statfs) is asked
// once a folder, and again only when the folder is found on another device.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

struct stat;
struct statfs;

namespace dbe::folderlisting {

struct TEntry {
  QString name;
  bool regular = false;  // a plain file, not a link
  bool folder = false;   // a folder, not a link to one
};

// The folder's entries whose names start with prefix, by name. A folder that cannot be read has
// none.
std::vector<TEntry> Entries(const QString& folder, const QString& prefix);
// Whether the folder has an entry named ascii (plain ASCII) in any ASCII case, as a table's
// file is found; matched on the kept names' bytes, none decoded. A folder that cannot be read
// has none.
bool HasAsciiName(const QString& folder, const char* ascii);

// Whether a file system of this type (statfs's f_type) is a disk of this machine, whose folder
// times move with every change made to it: its listings may be kept.
bool LocalDiskType(uint32_t type);

namespace folderlisting_internal {
// Tests: how a folder's times are read (a network client's cached, unmoved times).
extern int (*FolderStat)(const char* path, struct stat* st);
// Tests: how a folder's file system type is asked (asked once a folder and device).
extern int (*FolderStatFs)(const char* path, struct statfs* fs);
}  // namespace folderlisting_internal

}  // namespace dbe::folderlisting
