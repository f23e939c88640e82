#include "uikit/apputils.h"

#include "platform/os/registry.h"
#include "platform/os/savefile.h"
#include "platform/os/shell.h"
#include "uikit/fileutil.h"
#include "uikit/kitstrutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

std::function<QString()> DefaultIniNameHook;
QString RegistryCompanyName;
bool RegistryUseAppTitle = false;

namespace {
QString& IniFolderSetting() {
  static QString folder;
  return folder;
}
}  // namespace

void SetKitIniFolder(const QString& folder) {
  IniFolderSetting() = folder;
}

QString KitIniFolder() {
  if (!IniFolderSetting().isEmpty()) return IniFolderSetting();
  return QCoreApplication::applicationDirPath();
}

// ---- Storage objects ----

int TKitCustomIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) {
  bool ok = false;
  const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

void TKitCustomIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

bool TKitCustomIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TKitCustomIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

TKitIniFile::TKitIniFile(const QString& fileName) {
  fileName_ = QFileInfo(fileName).isAbsolute() || fileName.contains(QLatin1Char('/'))
                  ? fileName
                  : QDir(KitIniFolder()).filePath(fileName);
  // A file that cannot be read (missing, or a link refused) starts empty, as a missing one did.
  QByteArray bytes;
  ReadNamedFile(fileName_, bytes);
  work_ = std::make_unique<QTemporaryDir>(
      QDir(platform::os::TempFolder()).filePath(QStringLiteral("ini-XXXXXX")));
  const QString copy = QDir(work_->path()).filePath(QStringLiteral("copia.ini"));
  if (work_->isValid()) {
    QFile f(copy);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
  }
  settings_ = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

TKitIniFile::~TKitIniFile() {
  // Written on the way out as the settings object did; a failure here has no one to tell.
  if (!changed_) return;
  try {
    UpdateFile();
  } catch (const std::exception&) {
  }
}

namespace {
QString SettingsKey(const QString& section, const QString& key) {
  return section + QLatin1Char('/') + key;
}
}  // namespace

QString TKitIniFile::ReadString(const QString& section, const QString& key,
                                const QString& defaultValue) {
  const QVariant v = settings_->value(SettingsKey(section, key));
  if (!v.isValid()) return defaultValue;
  // An unquoted value with commas (as other programs write them) reads back as a list.
  if (v.userType() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
  return v.toString();
}

void TKitIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // The settings object quotes and escapes what needs it, so quoted texts round-trip as they
  // are.
  settings_->setValue(SettingsKey(section, key), value);
  changed_ = true;
}

void TKitIniFile::EraseSection(const QString& section) {
  settings_->remove(section);
  changed_ = true;
}

bool TKitIniFile::ValueExists(const QString& section, const QString& key) {
  return settings_->contains(SettingsKey(section, key));
}

void TKitIniFile::UpdateFile() {
  const auto fail = [this] {
    throw std::runtime_error(QStringLiteral("Unable to write to %1").arg(fileName_).toStdString());
  };
  settings_->sync();
  if (settings_->status() != QSettings::NoError || !work_->isValid()) fail();
  QFile copy(settings_->fileName());
  if (!copy.open(QIODevice::ReadOnly)) fail();
  const QByteArray bytes = copy.readAll();
  platform::os::TTreeSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
      !platform::os::CommitWhole(file))
    fail();
  changed_ = false;
}

TKitRegIniFile::TKitRegIniFile(const QString& key, Root root, bool readOnly)
    : key_(key),
      readOnly_(readOnly),
      registry_(std::make_unique<platform::os::Registry>(
          root == LocalMachine ? platform::os::RootKey::LocalMachine
                               : platform::os::RootKey::CurrentUser)) {}

TKitRegIniFile::~TKitRegIniFile() = default;

bool TKitRegIniFile::OpenSection(const QString& section, bool create) {
  QString path = QStringLiteral("\\") + key_;
  if (!section.isEmpty()) path += QLatin1Char('\\') + section;
  registry_->CloseKey();
  if (create && !readOnly_) return registry_->OpenKey(path, true);
  return registry_->OpenKeyReadOnly(path);
}

QString TKitRegIniFile::ReadString(const QString& section, const QString& key,
                                   const QString& defaultValue) {
  if (!OpenSection(section, false) || !registry_->ValueExists(key)) return defaultValue;
  return registry_->ReadString(key);
}

void TKitRegIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (readOnly_ || !OpenSection(section, true))
    throw std::runtime_error(QStringLiteral("Failed to set data for '%1'").arg(key).toStdString());
  registry_->WriteString(key, value);
}

void TKitRegIniFile::EraseSection(const QString& section) {
  if (readOnly_) return;
  registry_->CloseKey();
  registry_->DeleteKey(QStringLiteral("\\") + key_ + QLatin1Char('\\') + section);
}

bool TKitRegIniFile::ValueExists(const QString& section, const QString& key) {
  return OpenSection(section, false) && registry_->ValueExists(key);
}

// ---- Names ----

bool IsKitForm(const QObject* object) {
  auto* w = qobject_cast<const QWidget*>(object);
  if (!w) return false;
  if (auto* sub = qobject_cast<const QMdiSubWindow*>(w))
    return qstrcmp(sub->metaObject()->className(), "QMdiSubWindow") != 0;
  if (qobject_cast<const QMdiSubWindow*>(w->parentWidget())) return true;
  return w->isWindow();
}

QWidget* KitFormOf(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent())
    if (IsKitForm(o)) return qobject_cast<QWidget*>(const_cast<QObject*>(o));
  return nullptr;
}

QString KitClassName(const QObject* object) {
  if (!object) return QString();
  QString name = QString::fromLatin1(object->metaObject()->className());
  const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
  return colons >= 0 ? name.mid(colons + 2) : name;
}

QString DefaultSectionName(const QObject* component) {
  if (!component) return QString();
  if (IsKitForm(component)) return KitClassName(component);
  if (auto* w = qobject_cast<const QWidget*>(component)) {
    if (QWidget* form = KitFormOf(w->parentWidget())) return KitClassName(form) + w->objectName();
    if (w->parentWidget()) return w->parentWidget()->objectName() + w->objectName();
    return w->objectName();
  }
  if (QWidget* form = KitFormOf(component->parent()))
    return QStringLiteral("%1.%2").arg(KitClassName(form), component->objectName());
  return component->objectName();
}

namespace {
QString ProgramBaseName() {
  const QString path = QCoreApplication::applicationFilePath();
  return path.isEmpty() ? QStringLiteral("Project1") : QFileInfo(path).completeBaseName();
}
}  // namespace

QString DefaultIniFileName() {
  if (DefaultIniNameHook) return DefaultIniNameHook();
  return ProgramBaseName() + QStringLiteral(".INI");
}

QString DefaultRegistryKey() {
  QString key = QStringLiteral("Software\\");
  if (!RegistryCompanyName.isEmpty()) key += RegistryCompanyName + QLatin1Char('\\');
  const QString title = QCoreApplication::applicationName();
  key += RegistryUseAppTitle && !title.isEmpty() ? title : ProgramBaseName();
  return key;
}

// ---- Dispatch ----

QString StorageReadString(TKitCustomIniFile* storage, const QString& section, const QString& key,
                          const QString& defaultValue) {
  return storage ? storage->ReadString(section, key, defaultValue) : defaultValue;
}

void StorageWriteString(TKitCustomIniFile* storage, const QString& section, const QString& key,
                        const QString& value) {
  if (storage) storage->WriteString(section, key, value);
}

int StorageReadInteger(TKitCustomIniFile* storage, const QString& section, const QString& key,
                       int defaultValue) {
  return storage ? storage->ReadInteger(section, key, defaultValue) : defaultValue;
}

void StorageWriteInteger(TKitCustomIniFile* storage, const QString& section, const QString& key,
                         int value) {
  if (storage) storage->WriteInteger(section, key, value);
}

void StorageEraseSection(TKitCustomIniFile* storage, const QString& section) {
  if (storage) storage->EraseSection(section);
}

// ---- Window placement ----

QString ScreenSizeSuffix() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->size() : QSize(0, 0);
  return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

void WritePositionText(TKitCustomIniFile* storage, const QString& section, const QString& key,
                       const QString& text) {
  StorageWriteString(storage, section, key + ScreenSizeSuffix(), text);
  StorageWriteString(storage, section, key, text);
}

QString ReadPositionText(TKitCustomIniFile* storage, const QString& section, const QString& key) {
  const QString text = StorageReadString(storage, section, key + ScreenSizeSuffix(), QString());
  return text.isEmpty() ? StorageReadString(storage, section, key, QString()) : text;
}

namespace {

// The window that carries the placement: the MDI child frame around a form's content.
QWidget* PlacementWindow(QWidget* form) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
  return form;
}

bool IsMainForm(const QWidget* form) {
  return form->isWindow() && qobject_cast<const QMainWindow*>(form) != nullptr;
}

bool IsMdiParent(const QWidget* form) {
  auto* main = qobject_cast<const QMainWindow*>(form);
  return main && qobject_cast<QMdiArea*>(main->centralWidget()) != nullptr;
}

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// Placement flags and show commands as the stored layouts hold them.
constexpr int kSetMinPosition = 1, kRestoreToMaximized = 2;
constexpr int kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

int WordOr(const QString& text, int n, int fallback) {
  bool ok = false;
  const int value = NthWord(n, text, TCharSet(" ,")).toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

void WriteFormLayout(QWidget* form, TKitCustomIniFile* storage, const QString& section) {
  if (!form) return;
  QWidget* win = PlacementWindow(form);
  const Qt::WindowStates state = win->windowState();
  int showCmd = kShowNormal;
  int flags = 0;
  if (state & Qt::WindowMinimized) {
    showCmd = kShowMinimized;
    if (state & Qt::WindowMaximized) flags |= kRestoreToMaximized;
    if (!win->isWindow()) flags |= kSetMinPosition;
  } else if (state & Qt::WindowMaximized) {
    showCmd = kShowMaximized;
  }
  QRect normal = win->isWindow() ? win->normalGeometry() : win->geometry();
  if (!normal.isValid()) normal = win->geometry();
  StorageWriteInteger(storage, section, QStringLiteral("Flags"), flags);
  StorageWriteInteger(storage, section, QStringLiteral("ShowCmd"), showCmd);
  StorageWriteInteger(storage, section, QStringLiteral("PixelsPerInch"), ScreenPixelsPerInch());
  // No minimised or maximised position of their own: the window system places those.
  WritePositionText(storage, section, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
  WritePositionText(storage, section, QStringLiteral("NormPos"),
                    QStringLiteral("%1,%2,%3,%4")
                        .arg(normal.left())
                        .arg(normal.top())
                        .arg(normal.left() + normal.width())
                        .arg(normal.top() + normal.height()));
}

void ReadFormLayout(QWidget* form, TKitCustomIniFile* storage, const QString& section,
                    bool loadPosition, bool loadState) {
  if (!form || (!loadPosition && !loadState)) return;
  QWidget* win = PlacementWindow(form);
  if (loadPosition) {
    const QString minMax = ReadPositionText(storage, section, QStringLiteral("MinMaxPos"));
    const QString norm = ReadPositionText(storage, section, QStringLiteral("NormPos"));
    bool found = !minMax.isEmpty() || !norm.isEmpty();
    const int ppi = ScreenPixelsPerInch();
    // A layout stored at another pixel density would place the window wrongly.
    if (StorageReadInteger(storage, section, QStringLiteral("PixelsPerInch"), ppi) != ppi)
      found = false;
    if (found) {
      const QRect g = win->geometry();
      const int left = WordOr(norm, 1, g.left());
      const int top = WordOr(norm, 2, g.top());
      int right = WordOr(norm, 3, g.left() + g.width());
      int bottom = WordOr(norm, 4, g.top() + g.height());
      if (win->minimumSize() == win->maximumSize()) {  // not sizeable: keep its size
        right = left + g.width();
        bottom = top + g.height();
      }
      if (left < right) {
        if (win->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
          win->setWindowState(win->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
        win->setGeometry(left, top, right - left, std::max(bottom - top, 0));
      }
    }
  }
  if (loadState) {
    const bool mainForm = IsMainForm(form);
    Qt::WindowState wanted =
        mainForm && IsMdiParent(form) ? Qt::WindowMaximized : Qt::WindowNoState;
    switch (StorageReadInteger(storage, section, QStringLiteral("ShowCmd"), 0)) {
      case 1:
      case 5:
      case 9:
        wanted = Qt::WindowNoState;
        break;
      case 2:
      case 6:
      case 7:
        wanted = Qt::WindowMinimized;
        break;
      case 3:
        wanted = Qt::WindowMaximized;
        break;
      default:
        break;
    }
    const Qt::WindowStates others =
        win->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (wanted == Qt::WindowMinimized && mainForm) {
      // The main window minimises once it is up, as the whole application does.
      win->setWindowState(others);
      QTimer::singleShot(0, win, [win] { win->showMinimized(); });
      form->update();
      return;
    }
    win->setWindowState(others | wanted);
  }
  form->update();
}
