#include "platform/os/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace platform::os {
namespace {

// Every key carries this marker value, so that a key without values still exists.
// '%' followed by a letter never comes out of Escape(), so no user name can collide.
const QString kKeyMarker = QStringLiteral("%key");
// The registry's unnamed (default) value.
const QString kDefaultValue = QStringLiteral("%def");

QString& StoreFolderOverride() {
  static QString folder;
  return folder;
}

constexpr QFile::Permissions kSoDonoPasta = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kSoDonoArquivo = QFile::ReadOwner | QFile::WriteOwner;

// The store's folder and file as an earlier version may have left them (open to every
// account) are closed at the first use, not only at the next write.
void FechaArmazem(const QString& pasta, const QString& arquivo) {
  constexpr QFile::Permissions kOutros = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  if (QFileInfo(pasta).isDir() && (QFile::permissions(pasta) & kOutros))
    QFile::setPermissions(pasta, kSoDonoPasta);
  if (QFileInfo::exists(arquivo) && (QFile::permissions(arquivo) & kOutros))
    QFile::setPermissions(arquivo, kSoDonoArquivo);
}

// QSettings takes '/' and '\' as group separators; a registry name may hold either.
QString Escape(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (QChar c : name) {
    if (c == u'%')
      out += QStringLiteral("%25");
    else if (c == u'/')
      out += QStringLiteral("%2F");
    else if (c == u'\\')
      out += QStringLiteral("%5C");
    else
      out += c;
  }
  return out;
}

QString Unescape(const QString& name) {
  QString out = name;
  out.replace(QStringLiteral("%2F"), QStringLiteral("/"));
  out.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
  out.replace(QStringLiteral("%25"), QStringLiteral("%"));
  return out;
}

QString Join(const QString& group, const QString& name) {
  return group.isEmpty() ? name : group + u'/' + name;
}

QStringList ChildGroups(QSettings& s, const QString& group) {
  if (!group.isEmpty()) s.beginGroup(group);
  QStringList out = s.childGroups();
  if (!group.isEmpty()) s.endGroup();
  return out;
}

QStringList ChildKeys(QSettings& s, const QString& group) {
  if (!group.isEmpty()) s.beginGroup(group);
  QStringList out = s.childKeys();
  if (!group.isEmpty()) s.endGroup();
  return out;
}

// The stored spelling of a child whose name matches without regard to case, or empty.
QString FindChild(const QStringList& children, const QString& name) {
  for (const QString& child : children)
    if (Unescape(child).compare(name, Qt::CaseInsensitive) == 0) return child;
  return {};
}

}  // namespace

Registry::Registry(RootKey root) : root_(root) {
  FechaArmazem(StoreFolder(), StoreFile(root_));
  settings_ = std::make_unique<QSettings>(StoreFile(root_), QSettings::IniFormat);
}

Registry::~Registry() = default;

void Registry::SetRootKey(RootKey root) {
  CloseKey();
  root_ = root;
  FechaArmazem(StoreFolder(), StoreFile(root_));
  settings_ = std::make_unique<QSettings>(StoreFile(root_), QSettings::IniFormat);
}

void Registry::SetStoreFolder(const QString& folder) {
  StoreFolderOverride() = folder;
}

QString Registry::StoreFolder() {
  if (!StoreFolderOverride().isEmpty()) return StoreFolderOverride();
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/ORBALISTRA/registry");
}

bool Registry::MakeStoreFolder() {
  const QString pasta = StoreFolder();
  if (QFileInfo(pasta).isDir()) return true;
  if (!QDir().mkpath(pasta)) return false;
  QFile::setPermissions(pasta, kSoDonoPasta);
  return true;
}

QString Registry::StoreFile(RootKey root) {
  return StoreFolder() + (root == RootKey::CurrentUser ? QStringLiteral("/HKEY_CURRENT_USER.ini")
                                                       : QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
}

QString Registry::ResolveKey(const QString& key, bool create, bool* found) const {
  const bool absolute = key.startsWith(u'\\') || !open_;
  QString group = absolute ? QString() : current_;
  *found = true;
  const QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    const QString existing = FindChild(ChildGroups(*settings_, group), part);
    if (!existing.isEmpty()) {
      group = Join(group, existing);
      continue;
    }
    if (!create) {
      *found = false;
      return {};
    }
    group = Join(group, Escape(part));
    settings_->setValue(Join(group, kKeyMarker), QString());
  }
  return group;
}

bool Registry::Commit() {
  // The folder first: a file it holds is out of the other accounts' reach from the moment
  // it is written, whatever mode the write gives it.
  const QString pasta = StoreFolder();
  if (!QDir().mkpath(pasta) || !QFile::setPermissions(pasta, kSoDonoPasta)) return false;
  settings_->sync();
  if (settings_->status() != QSettings::NoError) return false;
  const QString arquivo = StoreFile(root_);
  return !QFile::exists(arquivo) || QFile::setPermissions(arquivo, kSoDonoArquivo);
}

bool Registry::OpenKey(const QString& key, bool canCreate) {
  if (settings_->status() != QSettings::NoError) return false;
  bool found = false;
  const QString group = ResolveKey(key, canCreate, &found);
  if (!found) return false;
  if (canCreate && !Commit()) return false;
  current_ = group;
  open_ = true;
  readOnly_ = false;
  return true;
}

bool Registry::OpenKeyReadOnly(const QString& key) {
  bool found = false;
  const QString group = ResolveKey(key, false, &found);
  if (!found) return false;
  current_ = group;
  open_ = true;
  readOnly_ = true;
  return true;
}

void Registry::CloseKey() {
  open_ = false;
  readOnly_ = false;
  current_.clear();
}

QString Registry::CurrentPath() const {
  QStringList parts = current_.split(u'/', Qt::SkipEmptyParts);
  for (QString& p : parts) p = Unescape(p);
  return parts.join(u'\\');
}

bool Registry::KeyExists(const QString& key) const {
  bool found = false;
  ResolveKey(key, false, &found);
  return found;
}

bool Registry::DeleteKey(const QString& key) {
  bool found = false;
  const QString group = ResolveKey(key, false, &found);
  if (!found || group.isEmpty() || readOnly_) return false;
  settings_->remove(group);
  return Commit();
}

QStringList Registry::GetKeyNames() const {
  QStringList out;
  if (!open_) return out;
  for (const QString& g : ChildGroups(*settings_, current_)) out << Unescape(g);
  return out;
}

QString Registry::ValueKey(const QString& name) const {
  if (name.isEmpty()) return Join(current_, kDefaultValue);
  const QString existing = FindChild(ChildKeys(*settings_, current_), name);
  return Join(current_, existing.isEmpty() ? Escape(name) : existing);
}

bool Registry::ValueExists(const QString& name) const {
  return open_ && settings_->contains(ValueKey(name));
}

QStringList Registry::GetValueNames() const {
  QStringList out;
  if (!open_) return out;
  for (const QString& k : ChildKeys(*settings_, current_)) {
    if (k == kKeyMarker) continue;
    out << (k == kDefaultValue ? QString() : Unescape(k));
  }
  return out;
}

bool Registry::DeleteValue(const QString& name) {
  if (!open_ || readOnly_ || !ValueExists(name)) return false;
  settings_->remove(ValueKey(name));
  return Commit();
}

void Registry::RequireWritable(const QString& name) const {
  if (!open_ || readOnly_)
    throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
}

QString Registry::ReadString(const QString& name) const {
  if (!open_) return {};
  return settings_->value(ValueKey(name)).toString();
}

void Registry::WriteString(const QString& name, const QString& value) {
  RequireWritable(name);
  settings_->setValue(ValueKey(name), value);
  if (!Commit())
    throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
}

int Registry::ReadInteger(const QString& name) const {
  bool ok = false;
  int value = 0;
  if (open_) {
    const QVariant v = settings_->value(ValueKey(name));
    if (v.isValid()) value = v.toString().trimmed().toInt(&ok);
  }
  if (!ok)
    throw RegistryError(QStringLiteral("Invalid data type for '%1'").arg(name).toStdString());
  return value;
}

int Registry::ReadInteger(const QString& name, int fallback) const noexcept {
  try {
    return ReadInteger(name);
  } catch (const RegistryError&) {
    return fallback;
  }
}

void Registry::WriteInteger(const QString& name, int value) {
  RequireWritable(name);
  settings_->setValue(ValueKey(name), value);
  if (!Commit())
    throw RegistryError(QStringLiteral("Failed to set data for '%1'").arg(name).toStdString());
}

bool Registry::ReadBool(const QString& name) const {
  return ReadInteger(name) != 0;
}

void Registry::WriteBool(const QString& name, bool value) {
  WriteInteger(name, value ? 1 : 0);
}

}  // namespace platform::os
