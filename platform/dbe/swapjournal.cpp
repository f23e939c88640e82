#include "platform/dbe/swapjournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/os/savefile.h"
#include "platform/os/treepath.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/folderlisting.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/syncfile.h"

namespace dbe {

namespace swapjournal_internal {
std::function<void(int step)> AfterStep;
}  // namespace swapjournal_internal

namespace {
TSwapRecoveredHandler gRecovered = nullptr;

// Told once: a swap never committed leaves parts that are found, each alone, from their own
// folders.
void Tell(const QByteArray& id, const TSwapRecovered& r) {
  static std::mutex mutex;
  static std::set<QByteArray> told;
  {
    std::lock_guard g(mutex);
    if (!id.isEmpty() && !told.insert(id).second) return;
  }
  if (gRecovered) gRecovered(r);
}
}  // namespace

TSwapRecoveredHandler SetSwapRecoveredHandler(TSwapRecoveredHandler handler) {
  return std::exchange(gRecovered, handler);
}

namespace {

const char kFormat1[] = "ORBALISTRA TROCA 1";
const char kFormat[] = "ORBALISTRA TROCA 2";
const char kAsideSuffix[] = ".troca-ant";
const char kStagedSuffix[] = ".troca-novo";
const char kCopiesWords[] = "palavras";
// Parts above a folder looked at to find its swap's root: deeper than any tree the program
// makes (root, company, year).
constexpr int kMaxClimb = 8;

using TStep = TFileSwap::TStep;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

using platform::os::TTreeFolder;

// Anything at the name, a link included; reached beneath the tree's root.
bool Exists(const QString& path) { return platform::os::ExistsInTree(path); }

QString FolderOf(const QString& path) { return QFileInfo(path).path(); }
QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

void Step(int n) {
  if (swapjournal_internal::AfterStep) swapjournal_internal::AfterStep(n);
}

[[noreturn]] void RenameFailed(const QString& from, const QString& to, int error) {
  // A link in the way, a name this user may not reach, a root replaced: told naming it.
  if (RefusedLink(error) || RefusedAccess(error) || error == ESTALE)
    TreeFailure(Native(from).toStdString(), error, "cannot move");
  throw EDbeError(TDbeErrorKind::WriteFailed, (from + QStringLiteral(" -> ") + to).toStdString() +
                                                  ": " + std::strerror(error));
}

// Both folders reached beneath the tree's root, the names moved on their descriptors.
void Rename(const QString& from, const QString& to) {
  if (!platform::os::MoveInTree(from, to)) RenameFailed(from, to, errno);
}

// A name of a folder already reached, moved within it.
void RenameIn(const TTreeFolder& dir, const QString& from, const QString& to) {
  if (!dir.Rename(from, dir, to)) RenameFailed(dir.PathOf(from), dir.PathOf(to), errno);
}

void SyncDir(const TTreeFolder& dir) {
  if (const int error = dir.Valid() ? dir.SyncEntries() : dir.Error())
    TreeFailure(Native(dir.Path()).toStdString(), error, "cannot sync");
}

QString JournalPath(const QString& folder) {
  return QDir(folder).filePath(QLatin1String(kSwapJournalName));
}

// A part's journal is of its swap by name too: a swap run while another is armed over the same
// folder (work done in place that rebuilds a table) writes a journal of its own.
QString PartPath(const QString& folder, const QByteArray& id) {
  return JournalPath(folder) + u'.' + QString::fromLatin1(id);
}

bool PlainId(const QByteArray& id) {
  return !id.isEmpty() && id.size() <= 32 &&
         std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(uchar(c)) != 0; });
}

// A part's journal among a folder's entries: not a folder, named the journal, a dot and an id.
bool IsPart(const folderlisting::TEntry& e) {
  const qsizetype n = qsizetype(std::strlen(kSwapJournalName)) + 1;
  return !e.folder && e.name.size() > n && e.name.at(n - 1) == u'.' &&
         PlainId(e.name.mid(n).toLatin1());
}

// The parts' journals in a folder, by their names.
QStringList PartsIn(const QString& folder) {
  QStringList r;
  const QDir d(folder);
  for (const folderlisting::TEntry& e : folderlisting::Entries(folder, QLatin1String(kSwapJournalName)))
    if (IsPart(e)) r << d.filePath(e.name);
  return r;
}

// One folder's journal.
struct TPart {
  QString folder;  // absolute, clean
  QString journal;
  bool root = false;
  QStringList children;  // plain names of the folders beneath with parts
  std::vector<TStep> steps;
  // The folder as reached once (from the root's folder, or from the part above it): every
  // step of the part acts on it, never on the path again.
  mutable std::shared_ptr<TTreeFolder> dir;
};

const TTreeFolder& DirOf(const TPart& part) {
  if (!part.dir) part.dir = std::make_shared<TTreeFolder>(part.folder);
  return *part.dir;
}

// Root first, every part after the part above it.
using TParts = std::vector<TPart>;

int Depth(const QString& folder) { return int(folder.count(u'/')); }

TParts PartsOf(const QString& root, const QByteArray& id, const std::vector<TStep>& steps) {
  std::map<QString, TPart> byFolder;
  byFolder[root].folder = root;
  byFolder[root].root = true;
  const QDir rootDir(root);
  for (const TStep& s : steps) {
    const QString folder = FolderOf(s.target);
    const QString rel = rootDir.relativeFilePath(folder);
    if (rel != QLatin1String(".")) {
      if (QDir::isAbsolutePath(rel) || rel == QLatin1String("..") || rel.startsWith(QLatin1String("../")))
        throw EDbeError(TDbeErrorKind::WriteFailed,
                        s.target.toStdString() + ": outside the swap's folder " + root.toStdString());
      QString at = root;
      for (const QString& name : rel.split(u'/')) {
        TPart& above = byFolder[at];
        if (!above.children.contains(name)) above.children << name;
        at += u'/' + name;
        byFolder[at].folder = at;
      }
    }
    byFolder[folder].steps.push_back(s);
  }
  TParts parts;
  for (auto& [folder, part] : byFolder) parts.push_back(std::move(part));
  for (TPart& p : parts) p.journal = p.root ? JournalPath(p.folder) : PartPath(p.folder, id);
  std::stable_sort(parts.begin(), parts.end(), [](const TPart& a, const TPart& b) {
    return Depth(a.folder) < Depth(b.folder);
  });
  return parts;
}

// What a swap's journals say of its run (every one of them, a part found alone included).
struct TRun {
  QByteArray words;
  bool undoes = false;
};

// committed: the root's, written with its "VALE" (no new file of its own to move in first).
void WriteJournal(const TPart& part, const QByteArray& id, bool keep, const TRun& run,
                  bool committed = false) {
  QByteArray text = QByteArray(kFormat) + "\nI " + id + '\n' + (part.root ? "R\n" : "P\n") +
                    (keep ? "K 1\n" : "K 0\n");
  if (run.undoes) text += "U\n";
  if (!run.words.isEmpty()) text += "N " + run.words + '\n';
  for (const QString& child : part.children) text += "D " + child.toUtf8() + '\n';
  for (const TStep& s : part.steps)
    text += "S " + QByteArray(s.existed ? "1" : "0") + '\t' + NameOf(s.target).toUtf8() + '\t' +
            (s.replacement.isEmpty() ? QByteArray() : NameOf(s.replacement).toUtf8()) + '\t' +
            NameOf(s.aside).toUtf8() + '\n';
  text += committed ? "FIM\nVALE\n" : "FIM\n";
  // Written beside and renamed over: a journal is never half there.
  const QString path = part.journal + QStringLiteral(".novo");
  const TTreeFolder& dir = DirOf(part);
  const QString name = NameOf(path);
  // Never through a link planted at the name; with the folder's group and bits, for another
  // user's station may have to finish the swap.
  const int fd = dir.Create(name, platform::os::TAtName::Replace, O_WRONLY);
  if (fd < 0) {
    if (RefusedLink(errno)) TreeFailure(Native(path).toStdString(), errno, "cannot create");
    throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
  }
  try {
    if (::write(fd, text.constData(), size_t(text.size())) != text.size())
      throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
    SyncFile(fd, path);
    RenameIn(dir, name, NameOf(part.journal));
    SyncDir(dir);
  } catch (...) {
    ::close(fd);
    dir.Unlink(name);
    throw;
  }
  ::close(fd);
}

// "VALE" or "FEITO" appended to the root's journal, synced.
void Mark(const QString& folder, const char* line) {
  const QString path = JournalPath(folder);
  const int fd = platform::os::OpenInTree(path, O_WRONLY | O_APPEND);
  if (fd < 0 && RefusedLink(errno)) TreeFailure(Native(path).toStdString(), errno, "cannot open");
  if (fd < 0)
    throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
  const QByteArray text = QByteArray(line) + '\n';
  const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
  const int err = errno;
  try {
    if (!ok) throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(err));
    SyncFile(fd, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

// A journal as read from the disk.
struct TJournal {
  bool present = false;
  bool whole = false;  // up to "FIM" (a journal cut before it moved nothing)
  QByteArray id;       // empty in the first format
  bool root = true;
  bool keep = false;
  bool committed = false, placed = false;
  TRun run;
  TPart part;
};

[[noreturn]] void Refuse(const QString& journal, const QByteArray& named) {
  throw ERefusedName(Native(journal).toStdString(), named.toStdString());
}

// A name of the journal: a plain file name of its folder, or the journal is refused.
QString Plain(const QString& journal, const QByteArray& name) {
  const QString n = QString::fromUtf8(name);
  if (!platform::os::PlainFileName(n)) Refuse(journal, name);
  return FolderOf(journal) + u'/' + n;
}

// The journal named name (the root's or a part's) in the folder reached as dir.
TJournal ReadJournal(const std::shared_ptr<TTreeFolder>& dir, const QString& name) {
  TJournal j;
  const QString path = dir->PathOf(name);
  j.part.folder = dir->Path();
  j.part.journal = path;
  j.part.dir = dir;
  const int fd = dir->Open(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    // A link planted at the name, or on the way to it, is a journal of nobody: refused, never
    // followed.
    if (RefusedLink(dir->Valid() ? errno : dir->Error()))
      throw ERefusedName(TRefusal::Link, Native(path).toStdString());
    return j;
  }
  QFile f;
  if (!platform::os::OpenOnDescriptor(f, fd, QIODevice::ReadOnly)) return j;
  j.present = true;
  // A journal is a few lines a step: one of megabytes is nobody's.
  const QList<QByteArray> lines = f.read(1 << 20).split('\n');
  const int fim = int(lines.indexOf(QByteArray("FIM")));
  const bool v1 = !lines.isEmpty() && lines[0] == kFormat1;
  if (lines.isEmpty() || (!v1 && lines[0] != kFormat) || fim < 0) return j;
  for (int i = 1; i < fim; ++i) {
    const QByteArray& l = lines[i];
    if (l.startsWith("K ")) {
      j.keep = l.mid(2) == "1";
    } else if (!v1 && l.startsWith("I ")) {
      j.id = l.mid(2);
      if (!PlainId(j.id)) Refuse(path, j.id);
    } else if (!v1 && (l == "R" || l == "P")) {
      j.root = l == "R";
    } else if (!v1 && l == "U") {
      j.run.undoes = true;
    } else if (!v1 && l.startsWith("N ")) {
      j.run.words = l.mid(2);
    } else if (!v1 && l.startsWith("D ")) {
      j.part.children << NameOf(Plain(path, l.mid(2)));
    } else if (l.startsWith("S ")) {
      const QList<QByteArray> p = l.mid(2).split('\t');
      if (p.size() != 4) return j;
      TStep s;
      s.existed = p[0] == "1";
      s.target = Plain(path, p[1]);
      if (!p[2].isEmpty()) s.replacement = Plain(path, p[2]);
      s.aside = Plain(path, p[3]);
      j.part.steps.push_back(s);
    } else {
      return j;
    }
  }
  if (!v1 && j.id.isEmpty()) return j;
  // A root's journal lies at the root's name, a part's at its swap's.
  if (j.root != (name == QLatin1String(kSwapJournalName)) ||
      (!j.root && path != PartPath(j.part.folder, j.id)))
    return j;
  j.whole = true;
  j.part.root = j.root;
  // The first format's "FIM" was its commit; it had no parts.
  int next = fim + 1;
  j.committed = v1;
  if (!v1 && next < lines.size() && lines[next] == "VALE") {
    j.committed = true;
    ++next;
  }
  j.placed = j.committed && next < lines.size() && lines[next] == "FEITO";
  return j;
}

// The journal at path, its folder reached beneath the tree's root.
TJournal ReadJournal(const QString& path) {
  return ReadJournal(std::make_shared<TTreeFolder>(FolderOf(path)), NameOf(path));
}

// A folder no other user can plant in, or the office's own: a folder open to every user (a
// shared /tmp above the tree) holds no part of a swap.
bool OpenToAll(const QString& folder) {
  struct stat st {};
  return !TTreeFolder(folder).Stat(QString(), st) || (st.st_mode & (S_ISVTX | S_IWOTH)) != 0;
}

// What a recovery found: the root's journal and the parts beneath it, or one part alone.
struct TFound {
  TJournal root;  // not present: the part found has no root (never committed)
  std::vector<TJournal> parts;  // below the root (or the part alone)
};

void PartsBeneath(const TJournal& above, std::vector<TJournal>& parts) {
  for (const QString& child : above.part.children) {
    // A real folder beneath the one already reached, never a link: opened on its descriptor,
    // so a folder swapped for a link after this is not the one worked on.
    auto dir = std::make_shared<TTreeFolder>(DirOf(above.part).Child(child));
    if (!dir->Valid()) Refuse(above.part.journal, child.toUtf8());
    TJournal j = ReadJournal(dir, NameOf(PartPath(dir->Path(), above.id)));
    // Gone: finished and removed before the root's.
    if (!j.present || !j.whole || j.id != above.id) continue;
    parts.push_back(j);
    PartsBeneath(parts.back(), parts);
  }
}

// The swap of the journal at path.
TFound Find(const QString& path) {
  TFound r;
  TJournal j = ReadJournal(path);
  if (!j.present) return r;
  if (!j.whole) {
    // Cut before its end: written before anything moved (a part's before its root's).
    if (j.part.journal == JournalPath(j.part.folder))
      r.root = j;
    else
      r.parts.push_back(j);
    return r;
  }
  if (j.root) {
    r.root = j;
    PartsBeneath(j, r.parts);
    return r;
  }
  QString at = j.part.folder;
  for (int up = 0; up < kMaxClimb; ++up) {
    const QString above = FolderOf(at);
    if (above == at) break;
    TJournal a = ReadJournal(JournalPath(above));
    if (!a.present || !a.whole || a.id != j.id) a = ReadJournal(PartPath(above, j.id));
    if (!a.present || !a.whole || a.id != j.id || !a.part.children.contains(NameOf(at))) break;
    if (OpenToAll(above)) Refuse(path, Native(a.part.journal));
    if (a.root) {
      r.root = a;
      PartsBeneath(a, r.parts);
      return r;
    }
    at = above;
  }
  r.parts.push_back(j);
  return r;
}

// Uncommitted: the new files moved in go, and the journal; nothing else was touched.
void Undo(const TPart& part) {
  const TTreeFolder& dir = DirOf(part);
  for (const TStep& s : part.steps)
    if (s.replacement.endsWith(QLatin1String(kStagedSuffix))) dir.Unlink(NameOf(s.replacement));
  dir.Unlink(NameOf(part.journal));
  SyncDir(dir);
}

// Committed: what is left of the renames of a folder. Each move looks at the disk first.
void Finish(const TPart& part, int& step) {
  const TTreeFolder& dir = DirOf(part);
  const auto here = [&](const QString& path) { return dir.Exists(NameOf(path)); };
  // A target goes aside unless its new file is already there (no new file left to move in)
  // or it went aside before.
  for (const TStep& s : part.steps)
    if (!here(s.aside) && here(s.target) && (s.replacement.isEmpty() || here(s.replacement))) {
      RenameIn(dir, NameOf(s.target), NameOf(s.aside));
      Step(++step);
    }
  for (const TStep& s : part.steps)
    if (!s.replacement.isEmpty() && here(s.replacement)) {
      RenameIn(dir, NameOf(s.replacement), NameOf(s.target));
      Step(++step);
    }
}

// Placed: the old files go (or out to where the caller keeps them), then the journal.
void CleanUp(const TPart& part, bool keep) {
  const TTreeFolder& dir = DirOf(part);
  for (const TStep& s : part.steps) {
    if (!keep)
      dir.Unlink(NameOf(s.aside));
    else if (!s.keptAt.isEmpty() && dir.Exists(NameOf(s.aside)))
      (void)dir.Rename(NameOf(s.aside), TTreeFolder(FolderOf(s.keptAt)), NameOf(s.keptAt));
  }
  // A batch's rollback journal speaks of the table the swap replaced: put back over the new
  // files it would undo what the swap put there.
  for (const TStep& s : part.steps)
    if (s.target.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
      dir.Unlink(NameOf(HoldJournalPath(s.target)));
  dir.Unlink(NameOf(part.journal));
  SyncDir(dir);
}

// From committed (or later) to none, every folder; the root's journal goes last.
void FinishAll(const TParts& parts, bool keep, bool placed, int& step) {
  const QString root = parts.front().folder;
  if (!placed) {
    for (const TPart& p : parts) Finish(p, step);
    for (const TPart& p : parts) SyncDir(DirOf(p));
    Mark(root, "FEITO");
    Step(++step);
  }
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) CleanUp(*it, keep);
  Step(++step);
}

// A new file takes the group and bits of the file it replaces (of its folder when there is
// none): a table restored or rebuilt stays usable by every user who could use it before.
void ShareNewFiles(const std::vector<TStep>& steps) {
  for (const TStep& s : steps) {
    if (s.replacement.isEmpty()) continue;
    const QString file = s.source.isEmpty() ? s.replacement : s.source;
    const QString reference = Exists(s.target) ? s.target : FolderOf(s.target);
    platform::os::ShareLike(Native(file).constData(), Native(reference).constData());
  }
}

// The new files reach the disk before the journal that would move them in.
void SyncNewFiles(const std::vector<TStep>& steps) {
  std::set<QString> folders;
  for (const TStep& s : steps) {
    if (s.replacement.isEmpty()) continue;
    const QString file = s.source.isEmpty() ? s.replacement : s.source;
    if (!SyncNamedFile(file))
      throw EDbeError(TDbeErrorKind::WriteFailed, file.toStdString() + ": " + std::strerror(errno));
    folders.insert(FolderOf(file));
  }
  for (const QString& f : folders) SyncFolder(f);
}

// Before the commit: the new files moved in go back where the caller made them, and the
// journals go (the root's first, so that no part is taken for committed).
void Withdraw(const TParts& parts) {
  DirOf(parts.front()).Unlink(NameOf(parts.front().journal));
  SyncDir(DirOf(parts.front()));
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    for (const TStep& s : it->steps)
      if (!s.source.isEmpty() && DirOf(*it).Exists(NameOf(s.replacement)))
        (void)DirOf(*it).Rename(NameOf(s.replacement), TTreeFolder(FolderOf(s.source)),
                                NameOf(s.source));
    Undo(*it);
  }
}

}  // namespace

TFileSwap::TFileSwap(const QString& journalFolder)
    : folder_(folderhold_internal::Clean(journalFolder)) {
  const quint64 a = QRandomGenerator::system()->generate64();
  const quint64 b = QRandomGenerator::system()->generate64();
  id_ = QByteArray::number(a, 16) + QByteArray::number(b, 16);
}

void TFileSwap::Add(const QString& target, const QString& replacement, const QString& aside) {
  TStep s;
  s.target = folderhold_internal::Clean(target);
  const QString folder = FolderOf(s.target);
  const QString name = NameOf(s.target);
  if (!replacement.isEmpty()) {
    const QString r = folderhold_internal::Clean(replacement);
    if (FolderOf(r) == folder) {
      s.replacement = r;
    } else {
      s.source = r;
      s.replacement = s.target + QLatin1String(kStagedSuffix);
    }
  }
  const QString a = aside.isEmpty() ? QString() : folderhold_internal::Clean(aside);
  if (!a.isEmpty() && FolderOf(a) == folder) {
    s.aside = a;
  } else {
    s.aside = folder + u'/' + name + QLatin1String(kAsideSuffix);
    s.keptAt = a;
  }
  s.existed = Exists(s.target);
  steps_.push_back(s);
}

void TFileSwap::AddTable(const QString& targetFolder, const QString& targetName,
                         const QString& newFolder, const QString& newName,
                         const QString& asideFolder, const QString& asideName) {
  const QDir td(targetFolder), nd(newFolder), ad(asideFolder.isEmpty() ? targetFolder : asideFolder);
  // A file of the folder in whatever case it lies, never a link.
  auto find = [](const QDir& d, const QString& file) {
    const TTreeFolder dir(d.path());
    QStringList names = dir.Names();
    names.sort();
    for (const QString& n : names) {
      struct stat st {};
      if (n.compare(file, Qt::CaseInsensitive) == 0 && dir.Stat(n, st) && S_ISREG(st.st_mode))
        return d.filePath(n);
    }
    return QString();
  };
  for (const char* ext : {".DBF", ".MDX", ".DBT"}) {
    const QString live = find(td, targetName + QLatin1String(ext));
    const QString repl = find(nd, newName + QLatin1String(ext));
    if (live.isEmpty() && repl.isEmpty()) continue;
    const QString target = live.isEmpty() ? td.filePath(targetName + QLatin1String(ext)) : live;
    const QString aside = asideName.isEmpty()
                              ? QString()
                              : ad.filePath(asideName + QFileInfo(target).fileName().mid(
                                                            targetName.size()));
    Add(target, repl, aside);
  }
}

void TFileSwap::SetDescription(const QString& words) {
  words_ = words.simplified().toUtf8();
}

QString TFileSwap::CopiesFolder() {
  if (!copies_.isEmpty()) return copies_;
  const QString folder = folder_ + u'/' + QLatin1String(kSwapCopiesPrefix) + QString::fromLatin1(id_);
  struct stat st {};
  if (!MakeSharedPath(folder) || !platform::os::StatInTree(folder, st) || !S_ISDIR(st.st_mode))
    throw EDbeError(TDbeErrorKind::WriteFailed, folder.toStdString() + ": cannot be made");
  // The words of a run killed before its swap was armed, which leaves only this folder. On
  // the disk, with their name, before any journal of the run: a part found without its root
  // is taken for disarmed (its run finished) when they are gone, and a swap of removals only
  // has no copy whose sync would carry them there.
  const QString path = folder + u'/' + QLatin1String(kCopiesWords);
  const int fd = platform::os::CreateTreeFile(path, platform::os::TAtName::Replace, O_WRONLY);
  if (fd < 0) TreeFailure(Native(path).toStdString(), errno, "cannot create");
  try {
    if (::write(fd, words_.constData(), size_t(words_.size())) != words_.size())
      throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
    SyncFile(fd, path);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  SyncFolder(folder);
  copies_ = folder + u'/';
  return copies_;
}

int TFileSwap::Renames() const {
  int n = 0;
  for (const auto& s : steps_) n += int(s.existed) + int(!s.replacement.isEmpty());
  return n;
}

// From none to committed: the journals written (the parts, then the root), the new files
// moved into their folders, "VALE" synced. A failure leaves things as they were.
void TFileSwap::Prepare() {
  for (const auto& s : steps_) {
    const QString file = s.source.isEmpty() ? s.replacement : s.source;
    if (!file.isEmpty() && !Exists(file))
      throw EDbeError(TDbeErrorKind::WriteFailed, file.toStdString() + ": missing");
  }
  const TParts parts = PartsOf(folder_, id_, steps_);
  // An aside left by an earlier run would be taken for this one's.
  for (const auto& s : steps_) platform::os::UnlinkInTree(s.aside);
  ShareNewFiles(steps_);
  if (!newFilesSynced_) SyncNewFiles(steps_);
  newFilesSynced_ = true;
  int step = 0;
  const auto moveIn = [&](const TPart& p) {
    bool moved = false;
    for (const TStep& s : p.steps)
      if (!s.source.isEmpty()) {
        DirOf(p).Unlink(NameOf(s.replacement));
        Rename(s.source, s.replacement);
        moved = true;
        Step(--step);
      }
    if (moved) SyncDir(DirOf(p));
    return moved;
  };
  try {
    for (auto it = parts.rbegin(); it + 1 != parts.rend(); ++it) {
      WriteJournal(*it, id_, keep_, {words_, undoes_});
      Step(--step);
    }
    for (auto it = parts.begin() + 1; it != parts.end(); ++it) moveIn(*it);
    // The root's journal is the commit: written with it at once when the root has no new file
    // to move in, else written first (so that an undo finds them) and marked after.
    const bool ownFiles = std::any_of(parts.front().steps.begin(), parts.front().steps.end(),
                                      [](const TStep& s) { return !s.source.isEmpty(); });
    WriteJournal(parts.front(), id_, keep_, {words_, undoes_}, !ownFiles);
    if (ownFiles) {
      Step(--step);
      moveIn(parts.front());
      Mark(folder_, "VALE");
    }
  } catch (...) {
    Withdraw(parts);
    throw;
  }
}

void TFileSwap::Arm() {
  undoes_ = true;
  Prepare();
  armed_ = true;
}

void TFileSwap::Disarm() {
  if (!armed_) return;
  // The copies' words go first, on the disk before the journals: a folder of copies left
  // without them is no run cut short, with them one told as undone.
  if (!copies_.isEmpty()) {
    platform::os::UnlinkInTree(copies_ + QLatin1String(kCopiesWords));
    SyncFolder(copies_);
  }
  const TParts parts = PartsOf(folder_, id_, steps_);
  // The root's journal first: a part left by a cut here is then never taken for committed.
  DirOf(parts.front()).Unlink(NameOf(parts.front().journal));
  SyncDir(DirOf(parts.front()));
  armed_ = false;
  // A part's new files before its journal: a part left by a cut still names them, and its undo
  // takes them away (the root's are swept with the folder of copies).
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    const TTreeFolder& dir = DirOf(*it);
    for (const TStep& s : it->steps)
      if (!s.replacement.isEmpty()) dir.Unlink(NameOf(s.replacement));
    dir.Unlink(NameOf(it->journal));
    SyncDir(dir);
  }
}

void TFileSwap::Run() {
  if (steps_.empty()) {
    Disarm();
    return;
  }
  for (auto& s : steps_) s.existed = Exists(s.target);
  if (armed_) {
    for (const auto& s : steps_)
      if (!s.replacement.isEmpty() && !Exists(s.replacement))
        throw EDbeError(TDbeErrorKind::WriteFailed, s.replacement.toStdString() + ": missing");
  } else {
    Prepare();
  }
  const TParts parts = PartsOf(folder_, id_, steps_);
  struct TMove {
    QString from, to;
  };
  std::vector<TMove> done;
  int step = 0;
  try {
    Step(0);
    for (const auto& s : steps_)
      if (s.existed) {
        Rename(s.target, s.aside);
        done.push_back({s.target, s.aside});
        Step(++step);
      }
    for (const auto& s : steps_)
      if (!s.replacement.isEmpty()) {
        Rename(s.replacement, s.target);
        done.push_back({s.replacement, s.target});
        Step(++step);
      }
    for (const TPart& p : parts) SyncDir(DirOf(p));
    Mark(folder_, "FEITO");
    Step(++step);
  } catch (...) {
    // An undo (armed) is never undone: the journals stay and the next open finishes it.
    if (armed_) throw;
    // Back, newest first; the journals go only when every file is back.
    bool undone = true;
    for (auto it = done.rbegin(); it != done.rend(); ++it)
      undone = platform::os::MoveInTree(it->to, it->from) && undone;
    if (undone) Withdraw(parts);
    throw;
  }
  // The swap is the run's end: a folder of copies left by a kill from here on is no run cut
  // short (an undo keeps the words: the run is as if it never was).
  // On the disk before the journals go, or a cut would tell of a whole run as undone. The
  // swap is done: a failed sync costs at most that notice.
  if (!armed_ && !copies_.isEmpty()) {
    platform::os::UnlinkInTree(copies_ + QLatin1String(kCopiesWords));
    try {
      SyncFolder(copies_);
    } catch (const std::exception&) {
    }
  }
  armed_ = false;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) CleanUp(*it, keep_);
  Step(++step);
}

namespace {

// A journal a killed run was writing beside its name, never renamed to it: nobody's.
bool IsUnfinishedJournal(const folderlisting::TEntry& e) {
  if (!e.regular || !e.name.endsWith(QLatin1String(".novo"))) return false;
  const QString journal = e.name.chopped(5);
  return journal == QLatin1String(kSwapJournalName) || IsPart({journal, true, false});
}

// A folder of a run's copies among a folder's entries, by its swap's id.
QByteArray CopiesId(const folderlisting::TEntry& e) {
  const QString prefix = QLatin1String(kSwapCopiesPrefix);
  if (!e.folder || !e.name.startsWith(prefix)) return {};
  const QByteArray id = e.name.mid(prefix.size()).toLatin1();
  return PlainId(id) ? id : QByteArray();
}

}  // namespace

bool HasSwapJournal(const QString& folderIn) {
  const QString folder = folderhold_internal::Clean(folderIn);
  // From the folder's names, as PartsIn: every open looks here and in the folders above. The
  // copies of a run killed before it armed its swap are found with them.
  const QString name = QLatin1String(kSwapJournalName);
  for (const folderlisting::TEntry& e : folderlisting::Entries(folder, name))
    if (e.name == name || IsPart(e) || !CopiesId(e).isEmpty() || IsUnfinishedJournal(e))
      return true;
  return false;
}

namespace {

TSwapRecovered Told(const TJournal& j, bool finished) {
  TSwapRecovered r;
  r.folder = j.part.folder;
  r.words = QString::fromUtf8(j.run.words);
  r.undoesWork = j.run.undoes;
  r.finished = finished;
  return r;
}

// Whether the words of the part's run still lie in its folder of copies, in one of the folders
// above the part (its root's): Disarm takes them away before the root's journal.
bool CopiesWordsAbove(const TJournal& part) {
  const QString copies = QLatin1String(kSwapCopiesPrefix) + QString::fromLatin1(part.id);
  QString at = part.part.folder;
  for (int up = 0; up < kMaxClimb; ++up) {
    const QString above = FolderOf(at);
    if (above == at) break;
    if (platform::os::ExistsInTree(QDir(above).filePath(copies + u'/' + QLatin1String(kCopiesWords))))
      return true;
    at = above;
  }
  return false;
}

// Finishes or undoes the swap of the journal at path, under the hold of its folders; what was
// done, with its id, unless another station had done it.
std::optional<std::pair<QByteArray, TSwapRecovered>> RecoverJournal(const QString& path) {
  QStringList folders{FolderOf(path)};
  {
    const TFound probe = Find(path);
    if (probe.root.present) folders << probe.root.part.folder;
    for (const TJournal& p : probe.parts) folders << p.part.folder;
  }
  // Held again by their paths: each beneath the roots as the journal is, where the module
  // reaches it from the root's descriptor and never through a link.
  const bool inTree = platform::os::InTree(folders.front());
  TFolderHold hold;
  QStringList toTake;
  for (const QString& f : folders) {
    if (inTree && !platform::os::InTree(f)) Refuse(path, Native(f));
    if (!folderhold_internal::HeldHere(f) && !toTake.contains(f)) toTake << f;
  }
  hold.Take(toTake, FolderWaitMs());
  // Read again under the hold: another station may have finished it meanwhile.
  if (!Exists(path)) return std::nullopt;
  const TFound found = Find(path);
  if (!found.root.present) {
    // Parts whose root was never written, or was withdrawn: never committed.
    for (const TJournal& p : found.parts) Undo(p.part);
    if (found.parts.empty()) return std::nullopt;
    TSwapRecovered told = Told(found.parts.front(), false);
    // Of a run that works in place, its copies' words gone: the swap was disarmed, the work
    // whole, and only its leftovers went.
    if (told.undoesWork && !CopiesWordsAbove(found.parts.front())) {
      told.undoesWork = false;
      told.finished = true;
    }
    return std::pair(found.parts.front().id, told);
  }
  const TJournal& root = found.root;
  if (!root.whole) {
    // Cut before its end: written before anything moved.
    DirOf(root.part).Unlink(NameOf(root.part.journal));
    SyncDir(DirOf(root.part));
    return std::pair(root.id, Told(root, false));
  }
  TParts parts{root.part};
  for (const TJournal& p : found.parts) parts.push_back(p.part);
  if (!root.committed) {
    Withdraw(parts);
    return std::pair(root.id, Told(root, false));
  }
  int step = 0;
  FinishAll(parts, root.keep, root.placed, step);
  return std::pair(root.id, Told(root, true));
}

// The folders of copies in folder whose swap has no journal left there: runs gone, killed
// before they armed their swap, or past it before they removed the folder. Removed while no
// station can be running one there; told when the run left its words (killed before its
// swap, or after it ran back), unless told already (done, with the ids recovered).
void SweepCopies(const QString& folder, std::set<QByteArray>& done) {
  for (const folderlisting::TEntry& e : folderlisting::Entries(folder, QLatin1String(kSwapJournalName))) {
    if (IsUnfinishedJournal(e)) {
      const QString path = QDir(folder).filePath(e.name);
      folderhold_internal::WhileNoRun(folder, [&] { platform::os::UnlinkInTree(path); });
      continue;
    }
    const QByteArray id = CopiesId(e);
    if (id.isEmpty() || Exists(PartPath(folder, id))) continue;
    const TJournal root = ReadJournal(JournalPath(folder));
    if (root.present && root.id == id) continue;
    const QString copies = QDir(folder).filePath(e.name);
    std::optional<TSwapRecovered> told;
    folderhold_internal::WhileNoRun(folder, [&] {
      const TTreeFolder parent(folder);
      const TTreeFolder dir = parent.Child(e.name);
      if (!dir.Valid()) return;  // not a folder, or a link: never entered
      QByteArray text;
      if (const int fd = dir.Open(QLatin1String(kCopiesWords), O_RDONLY); fd >= 0) {
        text.resize(4096);
        const ssize_t n = ::read(fd, text.data(), size_t(text.size()));
        text.resize(n > 0 ? int(n) : 0);
        ::close(fd);
        // Empty: the words never reached the disk, as a run cut before it wrote anything.
        if (!done.count(id) && !text.trimmed().isEmpty()) {
          TSwapRecovered r;
          r.folder = folder;
          r.words = QString::fromUtf8(text).simplified();
          r.undoesWork = true;
          r.onlyCopies = true;
          told = r;
        }
      }
      parent.RemoveAll(e.name);
      // What a run killed while it disarmed its swap had moved in and not yet taken away: no
      // journal of the folder names it any more.
      if (!root.present && PartsIn(folder).isEmpty())
        for (const folderlisting::TEntry& n : folderlisting::Entries(folder, QString()))
          if (n.regular && n.name.endsWith(QLatin1String(kStagedSuffix))) parent.Unlink(n.name);
      SyncFolder(folder);
    });
    if (told) Tell(id, *told);
    done.insert(id);
  }
}

}  // namespace

bool RecoverSwap(const QString& folderIn) {
  const QString folder = folderhold_internal::Clean(folderIn);
  // Under this process's own hold the swap is one of its own, under way.
  if (!HasSwapJournal(folder) || folderhold_internal::HeldHere(folder)) return false;
  std::set<QByteArray> done;
  const auto recover = [&](const QString& journal) {
    const auto r = RecoverJournal(journal);
    if (!r) return;
    done.insert(r->first);
    Tell(r->first, r->second);
  };
  if (Exists(JournalPath(folder))) recover(JournalPath(folder));
  for (const QString& part : PartsIn(folder)) recover(part);
  SweepCopies(folder, done);
  return true;
}

}  // namespace dbe
