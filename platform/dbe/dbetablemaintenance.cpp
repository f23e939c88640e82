// TTable's maintenance: making a table, its tags added, dropped and rebuilt, emptying and
// renaming it; each on the table opened alone.
#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <utility>
#include <vector>

#include "dbfengine/proxystream.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

namespace dbe {

using dbfengine::TAccessMode;

namespace {

constexpr char kLevel7LanguageDriver[] = "DBWINUS0";

// The data file cut to its header and end mark, through the engine's stream (reached beneath
// the tree's root, never through a link put at the table's name). Each step is undone when a
// later one fails, so the file is left either as it was or empty and whole:
//   count 0  ->  end mark over the first record's flag byte  ->  cut after the mark
// Between the steps the header counts no record, so what lies past the mark is never read.
void EmptyDataFile(const QString& fileName, int headerLength) {
  dbfengine::TProxyStream s;
  s.SetFileName(fileName);
  s.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
  s.Open();
  if (!s.IsOpen()) throw EDbeError(TDbeErrorKind::NeedExclusive, fileName.toStdString());
  char count[4] = {}, flag = 0;
  const bool hasRecord = s.Size() > headerLength;
  if (s.Seek(4, 0) != 4 || s.Read(count, 4) != 4 ||
      (hasRecord && (s.Seek(headerLength, 0) != headerLength || s.Read(&flag, 1) != 1)))
    throw EDbeError(TDbeErrorKind::DamagedTable, fileName.toStdString());
  const char zero[4] = {};
  const char eof = 0x1A;
  bool ok = s.WriteAt(4, zero, 4) == 4;
  const bool markWritten = ok;  // tried, a short write included
  if (ok) ok = s.WriteAt(headerLength, &eof, 1) == 1;
  if (ok) {
    s.Seek(headerLength + 1, 0);
    s.SetEndOfFile();
    ok = s.Size() == headerLength + 1;
  }
  if (ok) return;
  // Undone from the last step back: the records stay counted only once their first flag is
  // back.
  if (markWritten && hasRecord) s.WriteAt(headerLength, &flag, 1);
  s.WriteAt(4, count, 4);  // a short write of the count changed it too
  throw EDbeError(TDbeErrorKind::WriteFailed, fileName.toStdString());
}

}  // namespace

void TTable::Maintain(const std::function<void()>& work) {
  const bool wasActive = Active();
  const bool wasExclusive = exclusive_;
  const QString index = IndexName();
  Close();
  exclusive_ = true;
  ApplyPaths();
  skipIndexes_ = true;
  auto restore = [&] {
    skipIndexes_ = false;
    exclusive_ = wasExclusive;
    ApplyPaths();
    pendingIndexName_ = indexDefs_.IndexOf(index) >= 0 ? index : QString();
  };
  try {
    try {
      Open();
    } catch (const EDbeError& e) {
      // Another station has the table open: the operation needs it alone.
      if (e.kind() != TDbeErrorKind::TableBusy) throw;
      throw EDbeError(TDbeErrorKind::NeedExclusive, TableFileName().toStdString());
    }
    work();
    Close();
    // A flag left wrong would have the table refused for an index it lacks, or its index
    // left behind by every write.
    if (!SetProductionIndexFlag(TableFileName(), indexDefs_.Count() > 0))
      throw EDbeError(TDbeErrorKind::WriteFailed,
                      "cannot write the index flag of " + TableFileName().toStdString());
    if (indexDefs_.Count() == 0) platform::os::UnlinkInTree(IndexFileName());
    ShieldFromLog();
  } catch (...) {
    try {
      Close();
    } catch (...) {
    }
    restore();
    if (wasActive) {
      try {
        Open();
      } catch (...) {
      }
    }
    throw;
  }
  restore();
  if (wasActive) Open();
}

void TTable::BuildIndexFile(const TDbeIndexDefs& wanted) {
  const TDbeIndexDefs defs = wanted;  // wanted may be indexDefs_ itself
  simpleKeys_.clear();
  keyFields_.clear();
  indexes_->Clear();
  defs_->Clear();
  platform::os::UnlinkInTree(IndexFileName());
  if (defs.Count() == 0) {
    indexDefs_.Clear();
    return;
  }
  auto& bag = static_cast<TXdMDXBag&>(defs_->Add());
  bag.SetIndexFileName(IndexFileName());
  bag.Stream().AccessMode().SetAccessMode(AccessMode().AccessMode());
  bag.CreateFor(QFileInfo(TableFileName()).completeBaseName().toUpper());
  for (int i = 0; i < defs.Count(); ++i) {
    const TDbeIndexDef& d = defs.Items(i);
    dbfengine::TXdDBFOrder& o = bag.Orders().Add();
    o.Name = d.Name.toUpper();
    o.KeyExpresion = d.KeyText();
    o.ForExpresion = d.Filter;
    o.Unique = d.Options & ixUnique;
    o.Desc = d.Options & ixDescending;
  }
  try {
    for (int i = 0; i < defs.Count(); ++i) AddIndexObject(defs.Items(i).Name.toUpper()).Open();
    ReadIndexDefsFromFile();
  } catch (...) {
    simpleKeys_.clear();
    keyFields_.clear();
    indexes_->Clear();
    defs_->Clear();
    platform::os::UnlinkInTree(IndexFileName());
    throw;
  }
  simpleKeys_.clear();
  keyFields_.clear();
  indexes_->Clear();
  defs_->Clear();
}

// On a disk, the making is named in the station's record of operations (synced) before the file
// is made, and leaves it once the files and their folder are synced: a making cut short is told
// from a table damaged otherwise by that alone (opmark.h), and only it is made again.
void TTable::CreateTable() {
  CheckClosed("CreateTable");
  if (StorageType() != dbfengine::TProxyStreamType::pstFile) {
    MakeTable();
    return;
  }
  const QFileInfo table(TableFileName());
  const std::vector<std::pair<QString, QString>> making = {
      {table.absolutePath(), QLatin1Char(kOpMakingMark) + table.fileName()}};
  opmark::Note(making.front().first, making.front().second, true);
  try {
    MakeTable();
    SyncMade();
  } catch (...) {
    // Nothing made, nothing to take away; a file made in part stays named for the repair.
    if (!platform::os::ExistsInTree(TableFileName())) opmark::Done(making);
    throw;
  }
  opmark::Done(making);
}

void TTable::MakeTable() {
  const TDbeIndexDefs wanted = indexDefs_;
  SetDbfVersion(tableLevel_ == 4 ? dbfengine::xBaseVersion::xBaseIV
                                 : dbfengine::xBaseVersion::xBaseVII);
  FoxTableFlag().HasGotIndex = false;
  platform::os::UnlinkInTree(IndexFileName());
  TXdDbfTable::CreateTable();
  if (tableLevel_ == 7) {
    // The file was just made exclusively; a link put at its name since is not followed.
    const int fd = platform::os::OpenInTree(TableFileName(), O_RDWR);
    const ssize_t n = ssize_t(sizeof kLevel7LanguageDriver - 1);
    const bool written = fd >= 0 && ::pwrite(fd, kLevel7LanguageDriver, size_t(n), 32) == n;
    if ((fd >= 0 && ::close(fd) != 0) || !written)
      throw EDbeError(TDbeErrorKind::WriteFailed, "cannot write " + TableFileName().toStdString());
  }
  indexDefs_ = wanted;
  if (wanted.Count() > 0) Maintain([&] { BuildIndexFile(wanted); });
}

// The files of a table just made, synced with their folder: what is written in the table later
// reaches the disk through the redo log, which carries those writes and not its structure.
// Answers them, the data file first.
QStringList TTable::SyncMade() {
  const QFileInfo table(TableFileName());
  QStringList files;
  for (const QString& file :
       {table.absoluteFilePath(), QFileInfo(IndexFileName()).absoluteFilePath(),
        table.absolutePath() + u'/' + table.completeBaseName() + QStringLiteral(".DBT"),
        table.absolutePath() + u'/' + table.completeBaseName() + QStringLiteral(".dbt")}) {
    if (files.contains(file)) continue;
    if (!SyncNamedFile(file)) continue;  // not made: no index, no memo
    files << file;
  }
  SyncFolder(table.absolutePath());
  return files;
}

void TTable::AddIndex(const QString& name, const QString& fieldsOrExpression, unsigned options,
                      const QString& filter) {
  Maintain([&] {
    TDbeIndexDefs defs = indexDefs_;
    if (defs.IndexOf(name) >= 0)
      throw EDbeError(TDbeErrorKind::NotSupported, "tag " + name.toStdString() + " already exists");
    defs.Add(name, fieldsOrExpression, options, filter);
    BuildIndexFile(defs);
  });
}

void TTable::DeleteIndex(const QString& name) {
  Maintain([&] {
    TDbeIndexDefs defs = indexDefs_;
    const int at = defs.IndexOf(name);
    if (at < 0) throw EDbeError(TDbeErrorKind::TagNotFound, name.toStdString());
    defs.Remove(at);
    BuildIndexFile(defs);
  });
}

void TTable::RegenerateIndexes() {
  Maintain([&] { BuildIndexFile(indexDefs_); });
}

void TTable::EmptyTable() {
  Maintain([&] {
    const int headerLength = HeaderLength();
    Close();
    EmptyDataFile(TableFileName(), headerLength);
    Open();
    BuildIndexFile(indexDefs_);
  });
}

void TTable::RenameTable(const QString& newName) {
  CheckClosed("RenameTable");
  const QString oldDbf = TableFileName();
  const QString oldMdx = IndexFileName();
  const QString oldName = tableName_;
  tableName_ = newName;
  const QString newDbf = TableFileName();
  const QString newMdx = IndexFileName();
  tableName_ = oldName;
  {
    // A file another station has open is not renamed under it.
    dbfengine::TProxyStream probe;
    probe.SetFileName(oldDbf);
    probe.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
    probe.Open();
    const bool alone = probe.IsOpen();
    probe.Close();
    if (!alone) throw EDbeError(TDbeErrorKind::NeedExclusive, oldDbf.toStdString());
  }
  // Each rename is tried as it is and its failure read: nothing at a name (no index, no
  // memo) is no failure, a name already taken is never replaced.
  if (!platform::os::RenameInTree(oldDbf, newDbf)) {
    if (errno == EEXIST)
      throw EDbeError(TDbeErrorKind::NotSupported, newDbf.toStdString() + " already exists");
    throw EDbeError(TDbeErrorKind::NeedExclusive, "cannot rename " + oldDbf.toStdString());
  }
  if (!platform::os::RenameInTree(oldMdx, newMdx) && errno != ENOENT) {
    platform::os::RenameInTree(newDbf, oldDbf);
    throw EDbeError(TDbeErrorKind::NeedExclusive, "cannot rename " + oldMdx.toStdString());
  }
  for (const char* ext : {".DBT", ".dbt"})
    platform::os::RenameInTree(
        QFileInfo(oldDbf).path() + '/' + QFileInfo(oldDbf).completeBaseName() + ext,
        QFileInfo(newDbf).path() + '/' + QFileInfo(newDbf).completeBaseName() + ext);
  SetTableName(newName);
  SyncFolder(QFileInfo(newDbf).absolutePath());
}

}  // namespace dbe
