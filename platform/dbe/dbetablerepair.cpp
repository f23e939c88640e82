// The repair of the tables a dead station's operation was writing (opmark.h), before its
// handler sees them: the record of operations stands below the tables, and is given this.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QtGlobal>
#include <cerrno>
#include <exception>
#include <utility>
#include <vector>

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfformat.h"
#include "dbfengine/proxystream.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/dbetableparts.h"
#include "platform/dbe/mdxformat.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/recordcount.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncfile.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace dbe::dbetable_internal {

namespace {

// The tags an index file holds, read from its header and tag headers alone (the pages an
// interrupted update left are not looked at); false when even those cannot be read, with
// errno ENOENT when there is no index file.
bool TagsOf(const QString& indexFile, std::vector<std::pair<TMdxTagEntry, TMdxTagHeader>>& tags) {
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(indexFile, O_RDONLY),
                                      QIODevice::ReadOnly))
    return false;
  errno = EIO;  // whatever fails below is the file's content
  const QByteArray first = f.read(kMdxBlockLength);
  TMdxFileHeader h;
  if (first.size() < kMdxBlockLength ||
      !DecodeFileHeader(reinterpret_cast<const uint8_t*>(first.constData()), h))
    return false;
  for (int i = 0; i < h.tagsInUse && i < kMdxMaxTags; ++i) {
    TMdxTagEntry e;
    TMdxTagHeader t;
    if (!DecodeTagEntry(reinterpret_cast<const uint8_t*>(first.constData()) + kMdxTagTableOffset +
                            kMdxTagEntryLength * i,
                        e) ||
        !f.seek(int64_t(e.headerPage) * kMdxPageUnit))
      return false;
    const QByteArray block = f.read(kMdxBlockLength);
    if (block.size() < kMdxBlockLength ||
        !DecodeTagHeader(reinterpret_cast<const uint8_t*>(block.constData()), t))
      return false;
    tags.emplace_back(std::move(e), std::move(t));
  }
  return true;
}

// A process killed in the middle of an index update outside a batch hold (which journals its
// own) leaves the index marked "update under way", or pages that point past what it wrote:
// the tags of every table it was writing are rebuilt from the records, before anyone reads
// through them. A table whose tags all open and walk is left as it is, and so is one another
// station has open (it cannot be had alone).
bool PlainField(const QString& key) {
  static const QRegularExpression campo(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return campo.match(key).hasMatch();
}

// Whether every tag of the table opens, walks to its end and keys what it should: each record,
// or for a unique tag one record of each value. A kill between a record's write and its key's
// leaves a tag that walks well but misses the record, and a repair that looked it up through
// the tag would add a second one (a document's totals in two rows, one of them unseen). A tag
// with a FOR condition, or unique on an expression, is not counted: it is rebuilt.
bool IndexWhole(const QString& folder, const QString& file) {
  try {
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    int records = 0;
    for (t.First(); !t.Eof(); t.Next()) ++records;
    for (int i = 0; i < t.IndexDefs().Count(); ++i) {
      const TDbeIndexDef& tag = t.IndexDefs().Items(i);
      if (!tag.Filter.trimmed().isEmpty()) return false;  // what it should key is not counted here
      // A unique tag keys one record per value: as many as the values its field holds.
      int expected = records;
      if (tag.Options & ixUnique) {
        const QString field = tag.KeyText().trimmed();
        if (!PlainField(field)) return false;
        QSet<QString> values;
        t.SetIndexName(QString());
        for (t.First(); !t.Eof(); t.Next()) values.insert(t.FieldByName(field)->AsString());
        expected = int(values.size());
      }
      t.SetIndexName(tag.Name);
      int keyed = 0;
      for (t.First(); !t.Eof(); t.Next()) ++keyed;
      if (keyed != expected) return false;
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A table a power cut left with a header count past its end (the count raised, the record
// appended before it lost), a torn last record or records never written (recordcount.h) is
// refused by every open or read wrong: with the table alone (no other station has it open, so
// none is appending to it) it is mended and synced before anything reads it. Held by another
// station, it waits for the next repair. Answers whether records were made deleted: the
// tags may key what they held, and are rebuilt.
bool MendCount(const QString& folder, const QString& file) {
  if (!file.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) return false;
  const QString path = folder + u'/' + file;
  dbfengine::TProxyStream s;
  s.SetFileName(path);
  s.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                               dbfengine::TAccessMode::kShareExclusive);
  s.Open();
  if (!s.IsOpen()) return false;
  TRecordMend mend;
  try {
    redolog::Barrier(folder, {path});  // older records of the log must not write over it
    mend = MendRecordCount(s.Handle(), path);
    if (mend.Changed()) SyncFile(s.Handle(), path);
    if (mend.deleted > 0)
      qWarning("%s held %d records a power cut left unwritten: made deleted",
               qUtf8Printable(path), mend.deleted);
  } catch (const std::exception& e) {
    qWarning("cannot mend the record count of %s: %s", qUtf8Printable(path), e.what());
  }
  s.Close();
  return mend.deleted > 0;
}

// A table whose making a dead station's record names (kOpMakingMark): when its header is not
// whole the making was cut before its files were synced, so nothing was written in it and
// nothing of it was reported saved; its files go, with the table alone, and its folder is
// synced before the record goes, so that the next open makes it again. A whole header is the
// making's end (a header once synced changes only in its first sector): the table stays.
// Answers false when the table is held by another station (left for the next repair).
bool TakeAwayHalfMade(const QString& folder, const QString& file) {
  const QString path = folder + u'/' + file;
  if (!platform::os::ExistsInTree(path)) return true;
  dbfengine::TProxyStream s;
  s.SetFileName(path);
  s.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                               dbfengine::TAccessMode::kShareExclusive);
  s.Open();
  if (!s.IsOpen()) return !platform::os::ExistsInTree(path);
  QString why;
  try {
    const dbfengine::TDbfStructure st = dbfengine::ReadDbfStructure(s, path, true);
    for (const dbfengine::TDbfFieldLayout& f : st.fields)
      if (dbfengine::NormaliseFieldName(f.descriptor.name).empty())
        why = QStringLiteral("a field descriptor without a name");
  } catch (const dbfengine::EXdDbfError& e) {
    why = QString::fromUtf8(e.what());
  }
  if (why.isEmpty()) {
    s.Close();
    return true;
  }
  TTable t;
  t.SetDatabaseName(folder);
  t.SetTableName(file);
  const QString index = t.IndexFileName();
  const QFileInfo table(path);
  const QString memo = table.absolutePath() + u'/' + table.completeBaseName();
  // The index and memo first: a data file left alone is still found half made.
  for (const QString& other : {index, memo + QStringLiteral(".DBT"), memo + QStringLiteral(".dbt")})
    platform::os::UnlinkInTree(other);
  const bool gone = platform::os::UnlinkInTree(path);
  s.Close();
  if (!gone) {
    qWarning("cannot take away %s, left half made (%s)", qUtf8Printable(path), qUtf8Printable(why));
    return false;
  }
  try {
    SyncFolder(folder);
  } catch (const std::exception& e) {
    qWarning("%s", e.what());
    return false;
  }
  qWarning("%s was left half made by a making cut short (%s): taken away, to be made again",
           qUtf8Printable(path), qUtf8Printable(why));
  return true;
}

}  // namespace

// cut: the record is of an earlier boot. A power cut may have kept any part of what was
// written in place, an index page with its record or without it: a tag may key every record
// and still hold keys their records no longer have, so every tag is rebuilt.
bool RepairUnderWay(const QString& folder, const QStringList& files, bool cut) {
  bool repaired = true;
  for (const QString& file : files)
    if (file.startsWith(QLatin1Char(kOpMakingMark)))
      repaired = TakeAwayHalfMade(folder, file.mid(1)) && repaired;
  for (const QString& file : files) {
    if (file.startsWith(QLatin1Char(kOpWordsMark)) || file.startsWith(QLatin1Char(kOpMakingMark)))
      continue;
    const bool mended = MendCount(folder, file);
    if (!cut && !mended && IndexWhole(folder, file)) continue;
    try {
      TTable t;
      t.SetDatabaseName(folder);
      t.SetTableName(file);
      std::vector<std::pair<TMdxTagEntry, TMdxTagHeader>> tags;
      if (!TagsOf(t.IndexFileName(), tags)) {
        if (errno != ENOENT)
          qWarning("cannot read the tags of %s", qUtf8Printable(t.IndexFileName()));
        continue;
      }
      for (const auto& [entry, header] : tags) {
        const QString expression = QString::fromStdString(header.keyExpression).trimmed();
        unsigned options = 0;
        if (header.unique || (entry.keyFormat & kMdxFormatUnique)) options |= ixUnique;
        if (header.Descending()) options |= ixDescending;
        if (!PlainField(expression)) options |= ixExpression;
        t.IndexDefs().Add(QString::fromStdString(entry.name), expression, options,
                          QString::fromStdString(header.forExpression).trimmed());
      }
      if (t.IndexDefs().Count() > 0) t.RegenerateIndexes();  // opened alone, the index unread
    } catch (const std::exception& e) {
      qWarning("cannot rebuild the index of %s/%s: %s", qUtf8Printable(folder),
               qUtf8Printable(file), e.what());
    }
  }
  return repaired;
}

}  // namespace dbe::dbetable_internal
