// The folders and files the user granted (the workspace, a job's source, the reference clip, a
// folder on a healthy disk, the restore destination), remembered in the settings and found
// again at the next launch. Each grant is a record: its role, its identity (role and path), the
// read-only flag and the platform's grant bytes (platform/file_grants.h), which prove at start-up
// that what is found is what was chosen.
//
// Stored under "securityScopedBookmarks.v1" as a bytes value: the compact JSON array of
// records, each {"schemaVersion":1,"identifier":"<64 hex>","role":"workspace","readOnly":false,
// "bookmark":"<padded base64>"}, in the order the grants were last stored. A value of another
// type counts as none.
//
// One store per process, used from the GUI thread only; every call is synchronous and small.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "common/result.h"
#include "platform/file_grants.h"

namespace app {

class SettingsStore;

enum class BookmarkRole { workspace, source, reference, profileFolder, destination };
// The stored names: "workspace", "source", "reference", "profileFolder", "destination".
QString rawValue(BookmarkRole role);
std::optional<BookmarkRole> bookmarkRole(const QString& rawValue);

enum class BookmarkStoreError { storageTooLarge, tooManyBookmarks, bookmarkTooLarge };
// The user-facing text, in the interface language.
QString describe(BookmarkStoreError error);

// Why a call of the store failed: one of its own errors, or the platform's or the stored
// value's decoding error (English, as the system gives it).
struct BookmarkStoreFailure {
  std::optional<BookmarkStoreError> storeError;
  QString description;

  BookmarkStoreFailure(BookmarkStoreError error) : storeError(error), description(describe(error)) {}
  BookmarkStoreFailure(const common::Error& error) : description(QString::fromStdString(error.text())) {}
};
template <typename T>
using BookmarkResult = common::Result<T, BookmarkStoreFailure>;

struct RestoredBookmark {
  BookmarkRole role;
  std::filesystem::path url;  // cleaned: no dot segments, no trailing "/"
  friend bool operator==(const RestoredBookmark&, const RestoredBookmark&) = default;
};

class SecurityScopedBookmarkStore {
 public:
  static constexpr const char* settingsKey = "securityScopedBookmarks.v1";
  static constexpr int64_t recordSchemaVersion = 1;
  static constexpr qsizetype maxStoredBytes = 4'194'304;
  static constexpr size_t maxRecords = 256;
  static constexpr qsizetype maxBookmarkBytes = 262'144;

  struct Record {
    int64_t schemaVersion = recordSchemaVersion;
    QString identifier;
    BookmarkRole role = BookmarkRole::workspace;
    bool readOnly = false;
    QByteArray bookmark;
    friend bool operator==(const Record&, const Record&) = default;
  };

  // Both are borrowed and must outlive the store.
  SecurityScopedBookmarkStore(SettingsStore& settings, const platform::FileGrants& grants)
      : settings_(settings), grants_(grants) {}

  // The identity of a path in a role: SHA-256, lower-case hex, of the role's stored name, one NUL
  // and the path's own bytes, cleaned (absolute, no dot segments, no trailing "/").
  static QString identifier(const std::filesystem::path& url, BookmarkRole role);
  // `path` absolute, without dot segments and without a trailing "/".
  static std::filesystem::path cleaned(const std::filesystem::path& path);

  // Makes and stores the grant of a folder or file the user has just chosen, then starts access
  // on it. A second workspace replaces the first; the same path in the same role replaces its
  // record, which moves to the end. Nothing is stored when any step fails.
  BookmarkResult<void> retain(const std::filesystem::path& url, BookmarkRole role, bool readOnly);
  // Resolves every stored record (in stored order), starts access on each, renews stale ones in
  // place (saved once). A record that does not resolve stays stored and is counted in
  // `unresolved`.
  BookmarkResult<std::vector<RestoredBookmark>> restoreAll();

  int unresolved() const { return unresolved_; }
  // The paths on which access has started, by record identifier.
  const std::map<QString, std::filesystem::path>& activeURLs() const { return activeURLs_; }

  // The stored bytes read as records, with every limit checked (for the store and its fuzz
  // target).
  static BookmarkResult<std::vector<Record>> decodeRecords(const QByteArray& stored);
  static QByteArray encodeRecords(const std::vector<Record>& records);

 private:
  BookmarkResult<std::vector<Record>> loadRecords() const;
  BookmarkResult<void> save(const std::vector<Record>& records);

  SettingsStore& settings_;
  const platform::FileGrants& grants_;
  std::map<QString, std::filesystem::path> activeURLs_;
  int unresolved_ = 0;
};

}  // namespace app
