#include "app/base/core/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace app {

namespace {

// The typed readings shared by both forms. An INI file gives every value back as text (or as
// a list of texts when it held commas), so a Boolean is read from exactly "true" or "false",
// and a list of one text is the text itself.
std::optional<bool> asBoolean(const std::optional<QVariant>& value) {
  if (!value) return std::nullopt;
  if (value->typeId() == QMetaType::Bool) return value->toBool();
  if (value->typeId() == QMetaType::QString) {
    const QString word = value->toString();
    if (word == QLatin1String("true")) return true;
    if (word == QLatin1String("false")) return false;
  }
  return std::nullopt;
}

std::optional<QString> asText(const std::optional<QVariant>& value) {
  if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
  return value->toString();
}

std::optional<QStringList> asTexts(const std::optional<QVariant>& value) {
  if (!value) return std::nullopt;
  if (value->typeId() == QMetaType::QStringList) return value->toStringList();
  if (value->typeId() == QMetaType::QString) return QStringList{value->toString()};
  return std::nullopt;
}

std::optional<QByteArray> asBytes(const std::optional<QVariant>& value) {
  if (!value || value->typeId() != QMetaType::QByteArray) return std::nullopt;
  return value->toByteArray();
}

// Whether QSettings may open the file: there is none yet, or it is a regular file (reached
// through links, as QSettings follows them). stat opens nothing, so no kind of file can make
// this wait; anything else is named in the log once per store.
bool regularOrAbsent(const QString& path, platform::Logger& log, bool& logged) {
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  if (::stat(name.constData(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    if (!logged) {
      log.log(platform::LogLevel::error, "settings",
              "the settings file " + name.toStdString() + " cannot be looked at (" + std::strerror(errno) +
                  "); it is neither read nor saved");
      logged = true;
    }
    return false;
  }
  if (S_ISREG(status.st_mode)) return true;
  if (!logged) {
    log.log(platform::LogLevel::error, "settings",
            "the settings file " + name.toStdString() + " is not a regular file; it is neither read nor saved");
    logged = true;
  }
  return false;
}

}  // namespace

std::optional<bool> SettingsStore::boolean(const QString& key) const { return asBoolean(read(key)); }
std::optional<QString> SettingsStore::text(const QString& key) const { return asText(read(key)); }
std::optional<QStringList> SettingsStore::texts(const QString& key) const { return asTexts(read(key)); }
std::optional<QByteArray> SettingsStore::bytes(const QString& key) const { return asBytes(read(key)); }

struct IniSettingsStore::File {
  File(const QString& filePath, platform::Logger& logger) : path(filePath), log(logger) {}
  bool openable() { return regularOrAbsent(path, log, refusalLogged); }

  void writeFile();
  // Returns when every change up to `generation` is saved; the lock is held on entry and exit.
  void waitSaved(std::unique_lock<std::mutex>& lock, uint64_t generation) {
    saved.wait(lock, [this, generation] { return savedUpTo >= generation; });
  }

  const QString path;
  platform::Logger& log;
  bool refusalLogged = false;  // the writer's after the constructor's
  std::mutex mutex;
  std::condition_variable changed;
  std::condition_variable saved;
  std::map<QString, QVariant> values;
  // Changes not yet handed to the writer, the last one per key; an invalid value removes it.
  std::map<QString, QVariant> pending;
  bool removeAllPending = false;
  bool removedAll = true;
  // Counts changes: `written` every change made, `savedUpTo` those the file holds.
  uint64_t written = 0;
  uint64_t savedUpTo = 0;
  bool stopping = false;
  std::function<void()> beforeSave;
  std::thread writer;
};

void IniSettingsStore::File::writeFile() {
  // The writer's own QSettings, made here: this thread runs no event loop, so the object never
  // saves on its own, and never on another thread. It is made when the first save comes and
  // the file is one it may open (its making reads the file).
  std::unique_ptr<QSettings> settings;
  std::unique_lock lock(mutex);
  for (;;) {
    changed.wait(lock, [this] { return stopping || !pending.empty() || removeAllPending; });
    // Stopping with nothing left: everything written is saved.
    if (pending.empty() && !removeAllPending) break;
    std::map<QString, QVariant> batch;
    batch.swap(pending);
    const bool removeAll = std::exchange(removeAllPending, false);
    const uint64_t upTo = written;
    const std::function<void()> hook = beforeSave;
    lock.unlock();

    if (hook) hook();
    bool removed = true;
    if (removeAll) {
      // Every change before this one is saved, so letting the object go writes nothing more;
      // clearing it first would rewrite the file, through a link when the file is one. The
      // batch holds only changes made after the removal, so they go into the new file.
      settings.reset();
      const QByteArray file = QFile::encodeName(path);
      removed = ::unlink(file.constData()) == 0 || errno == ENOENT;
      // The settings folder goes with its last file.
      ::rmdir(QFile::encodeName(QFileInfo(path).absolutePath()).constData());
    }
    // Looked at again before every save: QSettings reads the file back before it writes, and
    // what is at the path may have changed since the last one.
    if (!batch.empty() && !openable()) {
      settings.reset();
    } else if (!batch.empty()) {
      if (!settings) settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
      for (const auto& [key, value] : batch) {
        if (value.isValid()) {
          settings->setValue(key, value);
        } else {
          settings->remove(key);
        }
      }
      settings->sync();
    }

    lock.lock();
    if (removeAll) removedAll = removed;
    savedUpTo = upTo;
    saved.notify_all();
  }
  lock.unlock();
  settings.reset();
}

IniSettingsStore::IniSettingsStore(const QString& filePath, platform::Logger& log)
    : file_(std::make_unique<File>(filePath, log)) {
  if (file_->openable()) {
    const QSettings file(filePath, QSettings::IniFormat);
    // A file QSettings could not parse gives nothing back rather than what it guessed.
    if (file.status() != QSettings::FormatError) {
      for (const QString& key : file.allKeys()) {
        QVariant value = file.value(key);
        if (value.isValid()) file_->values.emplace(key, std::move(value));
      }
    }
  }
  file_->writer = std::thread([state = file_.get()] { state->writeFile(); });
}

IniSettingsStore::~IniSettingsStore() {
  {
    std::lock_guard lock(file_->mutex);
    file_->stopping = true;
  }
  file_->changed.notify_all();
  // The writer saves what is still waiting before it ends.
  file_->writer.join();
}

void IniSettingsStore::setBeforeSaveForTesting(std::function<void()> hook) {
  std::lock_guard lock(file_->mutex);
  file_->beforeSave = std::move(hook);
}

void IniSettingsStore::flush() {
  std::unique_lock lock(file_->mutex);
  file_->waitSaved(lock, file_->written);
}

QString IniSettingsStore::standardPath() {
  const char* configured = std::getenv("XDG_CONFIG_HOME");
  QString base = configured ? QString::fromLocal8Bit(configured) : QString();
  // The base directory specification ignores a relative value.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Dovrin/Dovrin.ini");
}

std::optional<QVariant> IniSettingsStore::read(const QString& key) const {
  std::lock_guard lock(file_->mutex);
  auto found = file_->values.find(key);
  if (found == file_->values.end()) return std::nullopt;
  return found->second;
}

void IniSettingsStore::write(const QString& key, const QVariant& value) {
  {
    std::lock_guard lock(file_->mutex);
    if (value.isValid()) {
      file_->values[key] = value;
    } else {
      file_->values.erase(key);
    }
    file_->pending[key] = value;
    ++file_->written;
  }
  file_->changed.notify_one();
}

std::optional<QVariant> MemorySettingsStore::read(const QString& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void MemorySettingsStore::write(const QString& key, const QVariant& value) {
  std::lock_guard lock(mutex_);
  if (value.isValid()) {
    values_[key] = value;
  } else {
    values_.erase(key);
  }
}

}  // namespace app

namespace app {

bool IniSettingsStore::removeAll() {
  std::unique_lock lock(file_->mutex);
  file_->values.clear();
  // What was waiting would be removed with the file anyway.
  file_->pending.clear();
  file_->removeAllPending = true;
  const uint64_t generation = ++file_->written;
  file_->changed.notify_one();
  file_->waitSaved(lock, generation);
  return file_->removedAll;
}

QString IniSettingsStore::location() const { return file_->path; }

bool MemorySettingsStore::removeAll() {
  std::lock_guard lock(mutex_);
  if (!removable_) return false;
  values_.clear();
  return true;
}

}  // namespace app
