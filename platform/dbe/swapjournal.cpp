#include "platform/dbe/swapjournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/os/treefile.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/syncfile.h"

namespace dbe {

namespace swapjournal_internal {
std::function<void(int step)> AfterStep;
}  // namespace swapjournal_internal

namespace {

const char kFormat[] = "ORBALISTRA TROCA 1";
const char kAsideSuffix[] = ".troca-ant";

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

bool Exists(const QString& path) { return QFileInfo::exists(path); }

void Step(int n) {
  if (swapjournal_internal::AfterStep) swapjournal_internal::AfterStep(n);
}

void Rename(const QString& from, const QString& to) {
  if (::rename(Native(from).constData(), Native(to).constData()) != 0)
    throw EDbeError(TDbeErrorKind::WriteFailed, (from + QStringLiteral(" -> ") + to).toStdString() +
                                                    ": " + std::strerror(errno));
}

QString JournalPath(const QString& folder) {
  return QDir(folder).filePath(QLatin1String(kSwapJournalName));
}

void WriteJournal(const QString& folder, const std::vector<TFileSwap::TStep>& steps, bool keep) {
  const QDir d(folder);
  QByteArray text = QByteArray(kFormat) + '\n' + (keep ? "K 1\n" : "K 0\n");
  for (const auto& s : steps) {
    text += "S " + QByteArray(s.existed ? "1" : "0") + '\t' +
            d.relativeFilePath(s.target).toUtf8() + '\t' +
            (s.replacement.isEmpty() ? QByteArray() : d.relativeFilePath(s.replacement).toUtf8()) +
            '\t' + d.relativeFilePath(s.aside).toUtf8() + '\n';
  }
  text += "FIM\n";
  // Written beside and renamed over: a journal replaced (armed, then run) is never half there.
  const QString path = JournalPath(folder) + QStringLiteral(".novo");
  // Never through a link planted at the name; with the folder's group and bits, for another
  // user's station may have to finish the swap.
  const int fd = platform::os::CreateTreeFile(path, platform::os::TAtName::Replace, O_WRONLY);
  if (fd < 0)
    throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
  try {
    if (::write(fd, text.constData(), size_t(text.size())) != text.size())
      throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
    SyncFile(fd, path);
    Rename(path, JournalPath(folder));
    SyncFolder(folder);
  } catch (...) {
    ::close(fd);
    ::unlink(Native(path).constData());
    throw;
  }
  ::close(fd);
}

// A path the journal holds, relative to its folder. It may climb (a restore's staging folder
// lies beside the company's) only to come down through a folder the program works in (one with
// a hold file: a member cannot plant one in another's home); every folder on the way down is a
// plain name of a real folder, never a link. Anything else is another member's plant that would
// rename files outside the tree. Raises ERefusedName, the journal left in place, nothing moved.
// A swap's journal lies in a year's folder at the deepest, three below the root the staging
// folders are in: a longer climb leaves the tree, where a folder open to all (a shared /tmp)
// could hold a planted hold file.
constexpr qsizetype kMaxClimb = 3;

QString Beneath(const QString& folder, const QByteArray& held) {
  const QStringList parts = QString::fromUtf8(held).split(u'/');
  QString path = folder;
  qsizetype i = 0;
  for (; i + 1 < parts.size() && parts[i] == u".."; ++i) path = QFileInfo(path).path();
  if (i > kMaxClimb)
    throw ERefusedName(QFile::encodeName(JournalPath(folder)).toStdString(), held.toStdString());
  const auto worked = [](const QString& f) {
    return QFileInfo(f + u'/' + QLatin1String(kHoldFileName)).isFile();
  };
  bool inTree = i == 0 || worked(path);
  bool safe = true;
  for (; safe && i < parts.size(); ++i) {
    safe = platform::os::PlainFileName(parts[i]);
    path += u'/' + parts[i];
    if (safe && i + 1 < parts.size()) {
      safe = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
      inTree = inTree || worked(path);
    }
  }
  if (!safe || !inTree)
    throw ERefusedName(QFile::encodeName(JournalPath(folder)).toStdString(), held.toStdString());
  return path;
}

// False when there is no whole journal (none, or one cut before its end: nothing was renamed).
bool ReadJournal(const QString& folder, std::vector<TFileSwap::TStep>& steps, bool& keep,
                 bool* placed = nullptr) {
  QFile f(JournalPath(folder));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> lines = f.readAll().split('\n');
  if (lines.size() < 3 || lines[0] != kFormat) return false;
  bool whole = false;
  for (int i = 1; i < lines.size(); ++i) {
    const QByteArray& l = lines[i];
    if (l == "FIM") {
      whole = true;
      if (placed) *placed = i + 1 < lines.size() && lines[i + 1] == "FEITO";
      break;
    }
    if (l.startsWith("K ")) {
      keep = l.mid(2) == "1";
    } else if (l.startsWith("S ")) {
      const QList<QByteArray> p = l.mid(2).split('\t');
      if (p.size() != 4) return false;
      TFileSwap::TStep s;
      s.existed = p[0] == "1";
      s.target = Beneath(folder, p[1]);
      if (!p[2].isEmpty()) s.replacement = Beneath(folder, p[2]);
      s.aside = Beneath(folder, p[3]);
      steps.push_back(s);
    } else {
      return false;
    }
  }
  return whole;
}

// A new file takes the group and bits of the file it replaces (of its folder when there is
// none): a table restored or rebuilt stays usable by every user who could use it before.
void ShareNewFiles(const std::vector<TFileSwap::TStep>& steps) {
  for (const auto& s : steps) {
    if (s.replacement.isEmpty()) continue;
    const QString reference = Exists(s.target) ? s.target : QFileInfo(s.target).absolutePath();
    platform::os::ShareLike(Native(s.replacement).constData(), Native(reference).constData());
  }
}

// The new files reach the disk before the journal that would move them in.
void SyncNewFiles(const std::vector<TFileSwap::TStep>& steps) {
  std::set<QString> folders;
  for (const auto& s : steps) {
    if (s.replacement.isEmpty()) continue;
    const int fd = ::open(Native(s.replacement).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      throw EDbeError(TDbeErrorKind::WriteFailed,
                      s.replacement.toStdString() + ": " + std::strerror(errno));
    try {
      SyncFile(fd, s.replacement);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    folders.insert(QFileInfo(s.replacement).absolutePath());
  }
  for (const QString& f : folders) SyncFolder(f);
}

// Every new file is in place: what is left is removing the old ones and the journal.
void MarkPlaced(const QString& folder) {
  const QString path = JournalPath(folder);
  const int fd = ::open(Native(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0)
    throw EDbeError(TDbeErrorKind::WriteFailed, path.toStdString() + ": " + std::strerror(errno));
  const bool ok = ::write(fd, "FEITO\n", 6) == 6;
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

// From placed to none.
void RemoveAsidesAndJournal(const QString& folder, const std::vector<TFileSwap::TStep>& steps,
                            bool keep, int& step) {
  if (!keep)
    for (const auto& s : steps) ::unlink(Native(s.aside).constData());
  // A batch's rollback journal speaks of the table the swap replaced: put back over the new
  // files it would undo what the swap put there.
  for (const auto& s : steps)
    if (s.target.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
      ::unlink(Native(HoldJournalPath(s.target)).constData());
  ::unlink(Native(JournalPath(folder)).constData());
  SyncFolder(folder);
  Step(++step);
}

QStringList FoldersOf(const std::vector<TFileSwap::TStep>& steps) {
  std::set<QString> set;
  for (const auto& s : steps) {
    set.insert(QFileInfo(s.target).absolutePath());
    if (!s.replacement.isEmpty()) set.insert(QFileInfo(s.replacement).absolutePath());
    set.insert(QFileInfo(s.aside).absolutePath());
  }
  return QStringList(set.begin(), set.end());
}

// From any state with the journal present to none. Each move looks at the disk first.
void Finish(const QString& folder, const std::vector<TFileSwap::TStep>& steps, bool keep,
            int& step) {
  // A target goes aside unless its new file is already there (no new file left to move in)
  // or it went aside before.
  for (const auto& s : steps)
    if (!Exists(s.aside) && Exists(s.target) && (s.replacement.isEmpty() || Exists(s.replacement))) {
      Rename(s.target, s.aside);
      Step(++step);
    }
  for (const auto& s : steps)
    if (!s.replacement.isEmpty() && Exists(s.replacement)) {
      Rename(s.replacement, s.target);
      Step(++step);
    }
  for (const QString& f : FoldersOf(steps)) SyncFolder(f);
  MarkPlaced(folder);
  RemoveAsidesAndJournal(folder, steps, keep, step);
}

}  // namespace

TFileSwap::TFileSwap(const QString& journalFolder)
    : folder_(folderhold_internal::Clean(journalFolder)) {}

void TFileSwap::Add(const QString& target, const QString& replacement, const QString& aside) {
  TStep s;
  s.target = folderhold_internal::Clean(target);
  if (!replacement.isEmpty()) s.replacement = folderhold_internal::Clean(replacement);
  s.aside = folderhold_internal::Clean(aside.isEmpty() ? target + QLatin1String(kAsideSuffix)
                                                       : aside);
  s.existed = Exists(s.target);
  steps_.push_back(s);
}

void TFileSwap::AddTable(const QString& targetFolder, const QString& targetName,
                         const QString& newFolder, const QString& newName,
                         const QString& asideFolder, const QString& asideName) {
  const QDir td(targetFolder), nd(newFolder), ad(asideFolder.isEmpty() ? targetFolder : asideFolder);
  auto find = [](const QDir& d, const QString& file) {
    const QStringList found = d.entryList({file}, QDir::Files | QDir::Hidden);
    return found.isEmpty() ? QString() : d.filePath(found.front());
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

int TFileSwap::Renames() const {
  int n = 0;
  for (const auto& s : steps_) n += int(s.existed) + int(!s.replacement.isEmpty());
  return n;
}

void TFileSwap::Arm() {
  for (const auto& s : steps_)
    if (!s.replacement.isEmpty() && !Exists(s.replacement))
      throw EDbeError(TDbeErrorKind::WriteFailed, s.replacement.toStdString() + ": missing");
  ShareNewFiles(steps_);
  if (!newFilesSynced_) SyncNewFiles(steps_);
  newFilesSynced_ = true;
  WriteJournal(folder_, steps_, keep_);
  armed_ = true;
}

void TFileSwap::Disarm() {
  if (!armed_) return;
  ::unlink(Native(JournalPath(folder_)).constData());
  SyncFolder(folder_);
  armed_ = false;
  for (const auto& s : steps_)
    if (!s.replacement.isEmpty()) ::unlink(Native(s.replacement).constData());
}

void TFileSwap::Run() {
  if (steps_.empty()) {
    Disarm();
    return;
  }
  for (auto& s : steps_) s.existed = Exists(s.target);
  for (const auto& s : steps_)
    if (!s.replacement.isEmpty() && !Exists(s.replacement))
      throw EDbeError(TDbeErrorKind::WriteFailed, s.replacement.toStdString() + ": missing");
  // An aside left by an earlier run would be taken for this one's.
  for (const auto& s : steps_) ::unlink(Native(s.aside).constData());
  if (!armed_) ShareNewFiles(steps_);
  if (!newFilesSynced_) SyncNewFiles(steps_);
  WriteJournal(folder_, steps_, keep_);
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
    for (const QString& f : FoldersOf(steps_)) SyncFolder(f);
    MarkPlaced(folder_);
    Step(++step);
  } catch (...) {
    // An undo (armed) is never undone: the journal stays and the next open finishes it.
    if (armed_) throw;
    // Back, newest first; the journal goes only when every file is back.
    bool undone = true;
    for (auto it = done.rbegin(); it != done.rend(); ++it)
      undone = ::rename(Native(it->to).constData(), Native(it->from).constData()) == 0 && undone;
    if (undone) {
      ::unlink(Native(JournalPath(folder_)).constData());
      SyncFolder(folder_);
    }
    throw;
  }
  armed_ = false;
  RemoveAsidesAndJournal(folder_, steps_, keep_, step);
}

bool HasSwapJournal(const QString& folder) { return Exists(JournalPath(folder)); }

bool RecoverSwap(const QString& folderIn) {
  const QString folder = folderhold_internal::Clean(folderIn);
  // Under this process's own hold the swap is one of its own, under way.
  if (!HasSwapJournal(folder) || folderhold_internal::HeldHere(folder)) return false;
  std::vector<TFileSwap::TStep> steps;
  bool keep = false;
  QStringList folders{folder};
  {
    std::vector<TFileSwap::TStep> probe;
    bool k = false;
    ReadJournal(folder, probe, k);
    for (const QString& f : FoldersOf(probe))
      if (QFileInfo(f).isDir()) folders << f;
  }
  TFolderHold hold;
  QStringList toTake;
  for (const QString& f : folders)
    if (!folderhold_internal::HeldHere(f)) toTake << f;
  hold.Take(toTake, FolderWaitMs());
  // Read again under the hold: another station may have finished it meanwhile.
  if (!HasSwapJournal(folder)) return true;
  bool placed = false;
  if (!ReadJournal(folder, steps, keep, &placed)) {
    // Cut before its end: written before any rename, so nothing moved.
    ::unlink(Native(JournalPath(folder)).constData());
    SyncFolder(folder);
    return true;
  }
  int step = 0;
  if (placed)
    RemoveAsidesAndJournal(folder, steps, keep, step);
  else
    Finish(folder, steps, keep, step);
  return true;
}

}  // namespace dbe
