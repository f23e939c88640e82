// Storage of a form's state between runs: the two storage objects (an INI file, or a key of
// the registry store read like one), the functions that read and write either, the default
// storage names and the writing and reading of a window's placement.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;
class QSettings;
class QTemporaryDir;
class QWidget;

namespace platform::os {
class Registry;
}

// Keys grouped in sections. A storage object lives only for one save or restore.
class TKitCustomIniFile {
 public:
  virtual ~TKitCustomIniFile() = default;
  virtual QString ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) = 0;
  virtual void WriteString(const QString& section, const QString& key, const QString& value) = 0;
  virtual void EraseSection(const QString& section) = 0;
  virtual bool ValueExists(const QString& section, const QString& key) = 0;
  // Writes pending changes; raises std::runtime_error when the store cannot be written.
  virtual void UpdateFile() {}

  int ReadInteger(const QString& section, const QString& key, int defaultValue);
  void WriteInteger(const QString& section, const QString& key, int value);
  bool ReadBool(const QString& section, const QString& key, bool defaultValue);
  void WriteBool(const QString& section, const QString& key, bool value);
};

// An INI file. A name without a folder lies in the kit's INI folder (KitIniFolder).
class TKitIniFile : public TKitCustomIniFile {
 public:
  explicit TKitIniFile(const QString& fileName);
  ~TKitIniFile() override;
  QString FileName() const { return fileName_; }

  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue) override;
  void WriteString(const QString& section, const QString& key, const QString& value) override;
  void EraseSection(const QString& section) override;
  bool ValueExists(const QString& section, const QString& key) override;
  void UpdateFile() override;

 private:
  QString fileName_;
  // The file may lie in the office's tree (the program's folder): read there by its own name,
  // the settings worked on in a private copy, and written back whole over its name, a link
  // planted there replaced, never followed.
  std::unique_ptr<QTemporaryDir> work_;
  std::unique_ptr<QSettings> settings_;
  bool changed_ = false;
};

// A key of the registry store; each section is a sub-key, each key a value under it.
// Integers are written as text, as an INI file holds them.
class TKitRegIniFile : public TKitCustomIniFile {
 public:
  enum Root { CurrentUser, LocalMachine };
  TKitRegIniFile(const QString& key, Root root, bool readOnly);
  ~TKitRegIniFile() override;
  QString Key() const { return key_; }

  QString ReadString(const QString& section, const QString& key,
                     const QString& defaultValue) override;
  void WriteString(const QString& section, const QString& key, const QString& value) override;
  void EraseSection(const QString& section) override;
  bool ValueExists(const QString& section, const QString& key) override;

 private:
  bool OpenSection(const QString& section, bool create);
  QString key_;
  bool readOnly_;
  std::unique_ptr<platform::os::Registry> registry_;
};

// ---- Global settings (none is set by the program) ----
extern std::function<QString()> DefaultIniNameHook;
extern QString RegistryCompanyName;
extern bool RegistryUseAppTitle;

// Folder of INI files named without a folder: the program's folder unless set (tests point
// it at a temporary folder). Empty restores the default.
void SetKitIniFolder(const QString& folder);
QString KitIniFolder();

// ---- Names ----
// Whether a widget is a form: a window, or the content (or subclass) of an MDI child.
bool IsKitForm(const QObject* object);
// The form a component belongs to (itself when it is one), or nullptr.
QWidget* KitFormOf(const QObject* object);
// The class name of a form as its code names it.
QString KitClassName(const QObject* object);
QString DefaultSectionName(const QObject* component);
QString DefaultIniFileName();
QString DefaultRegistryKey();

// ---- Reading and writing either storage (nothing, or the default, for a null storage) ----
QString StorageReadString(TKitCustomIniFile* storage, const QString& section, const QString& key,
                          const QString& defaultValue);
void StorageWriteString(TKitCustomIniFile* storage, const QString& section, const QString& key,
                        const QString& value);
int StorageReadInteger(TKitCustomIniFile* storage, const QString& section, const QString& key,
                       int defaultValue);
void StorageWriteInteger(TKitCustomIniFile* storage, const QString& section, const QString& key,
                         int value);
void StorageEraseSection(TKitCustomIniFile* storage, const QString& section);

// ---- Window placement ----
QString ScreenSizeSuffix();
void WritePositionText(TKitCustomIniFile* storage, const QString& section, const QString& key,
                       const QString& text);
QString ReadPositionText(TKitCustomIniFile* storage, const QString& section, const QString& key);
void WriteFormLayout(QWidget* form, TKitCustomIniFile* storage, const QString& section);
void ReadFormLayout(QWidget* form, TKitCustomIniFile* storage, const QString& section,
                    bool loadPosition, bool loadState);
