// The user's settings: a few typed values under text keys. One interface, passed through
// constructors; the program uses the INI file under $XDG_CONFIG_HOME/Dovrin, tests the
// in-memory form.
//
// An INI file keeps no types, so every read names the type its key holds: a value of another
// form (a word where a Boolean belongs, a list where a text belongs, a garbled line) counts as
// absent, never as an error. Both forms are safe to use from several threads.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/logger.h"

namespace app {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  std::optional<bool> boolean(const QString& key) const;
  std::optional<QString> text(const QString& key) const;
  std::optional<QStringList> texts(const QString& key) const;
  std::optional<QByteArray> bytes(const QString& key) const;

  void setBoolean(const QString& key, bool value) { write(key, value); }
  void setText(const QString& key, const QString& value) { write(key, value); }
  void setTexts(const QString& key, const QStringList& value) { write(key, value); }
  void setBytes(const QString& key, const QByteArray& value) { write(key, value); }
  void remove(const QString& key) { write(key, QVariant()); }

  // Forgets every value and removes the form that kept them (the settings file: removed as the
  // file or link it is, never written through a link); false when it could not be removed.
  virtual bool removeAll() = 0;
  // Where the values are kept, as the user would look for it.
  virtual QString location() const = 0;

 protected:
  // The value under `key` as the form keeps it; none when absent or unreadable.
  virtual std::optional<QVariant> read(const QString& key) const = 0;
  // Stores `value` under `key`; an invalid value removes the key.
  virtual void write(const QString& key, const QVariant& value) = 0;
};

// The settings file: an INI file written through QSettings. The values live in memory, read
// from the file once at construction; a write is seen by every reader at once and reaches the
// file a moment later on the store's own writer thread, which merges a burst of writes into one
// save. Saving the file costs two flushes to the disk and a rename, which the GUI thread must
// never wait for. `flush`, `removeAll` and the destructor wait until everything written before
// them is in the file, so nothing written is lost at quit.
// Only a regular file (or none) is read or saved, looked at before each open without opening
// it: a named pipe or a device at the path would hold QSettings' open, and the window's start
// behind it, for as long as no writer came. Such a path is said in the log and left alone; the
// values then live in memory for the session.
class IniSettingsStore final : public SettingsStore {
 public:
  explicit IniSettingsStore(const QString& filePath, platform::Logger& log = platform::standard_error_logger());
  ~IniSettingsStore() override;
  IniSettingsStore(const IniSettingsStore&) = delete;
  IniSettingsStore& operator=(const IniSettingsStore&) = delete;

  // $XDG_CONFIG_HOME/Dovrin/Dovrin.ini, with ~/.config in place of an unset or relative
  // $XDG_CONFIG_HOME.
  static QString standardPath();

  bool removeAll() override;
  QString location() const override;
  // Waits until every value written so far is in the file.
  void flush();

  // Runs on the writer thread before each save of the file, for tests that hold the save back.
  void setBeforeSaveForTesting(std::function<void()> hook);

 protected:
  std::optional<QVariant> read(const QString& key) const override;
  void write(const QString& key, const QVariant& value) override;

 private:
  // The values, the changes waiting for the writer and the writer thread itself, kept out of
  // this header so that how the file is saved stays the settings file's own matter.
  struct File;
  std::unique_ptr<File> file_;
};

// Values held in memory, for tests. `set` stores any value as it stands, so that a test can
// put a value of the wrong form under a key.
class MemorySettingsStore final : public SettingsStore {
 public:
  void set(const QString& key, const QVariant& value) { write(key, value); }
  bool contains(const QString& key) const { return read(key).has_value(); }
  bool removeAll() override;
  QString location() const override { return QStringLiteral("memory"); }
  // How the next removeAll answers (for tests of its failure).
  void setRemovable(bool removable) {
    std::lock_guard lock(mutex_);
    removable_ = removable;
  }

 protected:
  std::optional<QVariant> read(const QString& key) const override;
  void write(const QString& key, const QVariant& value) override;

 private:
  mutable std::mutex mutex_;
  std::map<QString, QVariant> values_;
  bool removable_ = true;
};

}  // namespace app
