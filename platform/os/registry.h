// The registry store: per-user and machine-wide settings keyed by registry paths
// ("Software\ORBALISTRA", value "PrintOption"), kept in two INI files.
//
// Behaves like the classic registry object the forms were written against: open a key
// (optionally creating it), read and write typed values, test and delete keys and values.
// Key and value names are matched without regard to letter case, as the registry does;
// a name keeps the case it was first written with.
//
// The store is the user's own: its folder is kept 0700 and its files 0600 at every write,
// so the other accounts of a shared machine read none of it.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QSettings;

namespace platform::os {

enum class RootKey { CurrentUser, LocalMachine };
inline constexpr RootKey HKEY_CURRENT_USER = RootKey::CurrentUser;
inline constexpr RootKey HKEY_LOCAL_MACHINE = RootKey::LocalMachine;

// A write without an open writable key, or a typed read of a missing or mistyped value.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Registry {
 public:
  explicit Registry(RootKey root = RootKey::CurrentUser);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Changing the root closes the open key.
  void SetRootKey(RootKey root);
  RootKey GetRootKey() const { return root_; }

  // A path starting with "\" is taken from the root, any other from the open key
  // (or the root when none is open). False when the key is missing and may not be created,
  // or when the store cannot be written.
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  bool HasOpenKey() const { return open_; }
  // The open key's path as stored, "\"-separated, without a leading "\".
  QString CurrentPath() const;

  bool KeyExists(const QString& key) const;
  bool DeleteKey(const QString& key);  // with its sub-keys and values
  QStringList GetKeyNames() const;     // sub-keys of the open key

  bool ValueExists(const QString& name) const;
  QStringList GetValueNames() const;  // in the store's order: by name
  bool DeleteValue(const QString& name);

  QString ReadString(const QString& name) const;  // empty when missing
  void WriteString(const QString& name, const QString& value);
  int ReadInteger(const QString& name) const;  // throws RegistryError when missing or not a number
  int ReadInteger(const QString& name, int fallback) const noexcept;
  void WriteInteger(const QString& name, int value);
  bool ReadBool(const QString& name) const;  // an integer other than 0; throws as ReadInteger
  void WriteBool(const QString& name, bool value);

  // Folder of the two INI files; empty restores the per-user default. Tests point it at
  // a temporary folder before opening any key.
  static void SetStoreFolder(const QString& folder);
  static QString StoreFolder();
  // Makes the store's folder (the user's alone) when it is missing; false when it cannot be.
  static bool MakeStoreFolder();
  static QString StoreFile(RootKey root);

 private:
  QString ResolveKey(const QString& key, bool create, bool* found) const;
  QString ValueKey(const QString& name) const;
  void RequireWritable(const QString& name) const;
  bool Commit();

  RootKey root_;
  std::unique_ptr<QSettings> settings_;
  QString current_;  // settings group of the open key, "/"-separated, escaped
  bool open_ = false;
  bool readOnly_ = false;
};

}  // namespace platform::os
