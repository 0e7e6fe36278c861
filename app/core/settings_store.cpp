#include "app/core/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>
#include <cstdlib>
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

}  // namespace

std::optional<bool> SettingsStore::boolean(const QString& key) const { return asBoolean(read(key)); }
std::optional<QString> SettingsStore::text(const QString& key) const { return asText(read(key)); }
std::optional<QStringList> SettingsStore::texts(const QString& key) const { return asTexts(read(key)); }
std::optional<QByteArray> SettingsStore::bytes(const QString& key) const { return asBytes(read(key)); }

IniSettingsStore::IniSettingsStore(const QString& filePath)
    : path_(filePath), settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::standardPath() {
  const char* configured = std::getenv("XDG_CONFIG_HOME");
  QString base = configured ? QString::fromLocal8Bit(configured) : QString();
  // The base directory specification ignores a relative value.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Dovrin/Dovrin.ini");
}

std::optional<QVariant> IniSettingsStore::read(const QString& key) const {
  std::lock_guard lock(mutex_);
  // A file QSettings could not parse gives nothing back rather than what it guessed.
  if (settings_->status() == QSettings::FormatError) return std::nullopt;
  QVariant value = settings_->value(key);
  if (!value.isValid()) return std::nullopt;
  return value;
}

void IniSettingsStore::write(const QString& key, const QVariant& value) {
  std::lock_guard lock(mutex_);
  if (value.isValid()) {
    settings_->setValue(key, value);
  } else {
    settings_->remove(key);
  }
  settings_->sync();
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
  std::lock_guard lock(mutex_);
  // Every write was synced at once, so letting the object go writes nothing more; clearing it
  // first would rewrite the file, through a link when the file is one.
  settings_.reset();
  const QByteArray file = QFile::encodeName(path_);
  const bool gone = ::unlink(file.constData()) == 0 || errno == ENOENT;
  // The settings folder goes with its last file.
  ::rmdir(QFile::encodeName(QFileInfo(path_).absolutePath()).constData());
  settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
  return gone;
}

QString IniSettingsStore::location() const { return path_; }

bool MemorySettingsStore::removeAll() {
  std::lock_guard lock(mutex_);
  if (!removable_) return false;
  values_.clear();
  return true;
}

}  // namespace app
