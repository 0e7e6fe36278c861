/*
 * Keeps the user's file grants as one JSON list in the settings, each record identified by a hash
 * of its role and cleaned path. Storing a grant and restoring them at launch both load the whole
 * list, change it in memory and write it back in one piece; a list that can't be decoded ends the
 * call before anything is written. Size limits are checked on reading as well as on writing, so
 * that a list written here can be read again. The paths under access are held in memory only and
 * are filled in anew by each process.
 */
#include "app/records/sessions/bookmark_store.h"

#include "app/base/core/localization.h"
#include "app/base/core/settings_store.h"
#include "common/json.h"
#include "common/sha256.h"

namespace app {

namespace {

using common::Error;
using common::ErrorKind;

// The lookup by name searches this list. A role added to the enum but not here would be written by
// encodeRecords and then refused as unknown on the next load, which makes the whole stored list
// unreadable.
constexpr BookmarkRole kRoles[] = {BookmarkRole::workspace, BookmarkRole::source, BookmarkRole::reference,
                                   BookmarkRole::profileFolder, BookmarkRole::destination};

// Converted to a BookmarkStoreFailure this leaves storeError empty, which is how a caller tells an
// unreadable value from an exceeded limit.
Error undecodable(const std::string& why) {
  return Error("the stored file grants are not readable: " + why, ErrorKind::invalid_data);
}


}  // namespace

// These names are stored in the records and hashed into their identifiers. Changing one would make
// existing lists undecodable and give the same path a new identity.
QString rawValue(BookmarkRole role) {
  switch (role) {
    case BookmarkRole::workspace: return QStringLiteral("workspace");
    case BookmarkRole::source: return QStringLiteral("source");
    case BookmarkRole::reference: return QStringLiteral("reference");
    case BookmarkRole::profileFolder: return QStringLiteral("profileFolder");
    case BookmarkRole::destination: return QStringLiteral("destination");
  }
  // Reached only by a value outside the enum.
  return {};
}

// Searches through rawValue itself, so the two directions can't drift apart. The comparison is
// exact, including case.
std::optional<BookmarkRole> bookmarkRole(const QString& value) {
  for (BookmarkRole role : kRoles)
    if (rawValue(role) == value) return role;
  return std::nullopt;
}

QString describe(BookmarkStoreError error) {
  switch (error) {
    case BookmarkStoreError::storageTooLarge:
      return localized("De opgeslagen bestandsmachtigingen zijn onverwacht groot.");
    case BookmarkStoreError::tooManyBookmarks:
      return localized("De limiet voor opgeslagen bestandsmachtigingen is bereikt.");
    case BookmarkStoreError::bookmarkTooLarge:
      return localized("Een bestandsmachtiging is onverwacht groot.");
  }
  return {};
}

// Works on the text of the path alone: symbolic links are not followed, so two routes to one
// folder remain two paths. A relative path is completed with the current working directory.
std::filesystem::path SecurityScopedBookmarkStore::cleaned(const std::filesystem::path& path) {
  std::filesystem::path p = path.is_absolute() ? path : std::filesystem::absolute(path);
  // Normalising turns "/media/a/../b/" into "/media/b/", with its trailing slash; the loop then
  // removes that slash. The length test keeps the root "/" from becoming empty.
  std::string text = p.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

QString SecurityScopedBookmarkStore::identifier(const std::filesystem::path& url, BookmarkRole role) {
  std::string text = rawValue(role).toStdString();
  // A path can't contain a NUL, so the separator keeps role and path from running together into
  // the same input for another pair.
  text.push_back('\0');
  text += cleaned(url).string();
  return QString::fromStdString(common::sha256_hex(text)).toLower();
}

// All or nothing: a single bad record refuses the whole list, and the message gives its position
// counted from 1.
BookmarkResult<std::vector<SecurityScopedBookmarkStore::Record>> SecurityScopedBookmarkStore::decodeRecords(
    const QByteArray& stored) {
  // Tested before parsing, so the size of the input bounds the work and memory spent on it.
  if (stored.size() > maxStoredBytes) return BookmarkStoreError::storageTooLarge;
  auto parsed = json::parse(std::string_view(stored.constData(), size_t(stored.size())));
  if (!parsed.ok()) return undecodable(parsed.error().text());
  const json::Array* array = parsed->as_array();
  if (!array) return undecodable("not a list");
  std::vector<Record> records;
  // The reservation is capped at 257 entries, whatever length the list claims.
  records.reserve(std::min(array->size(), maxRecords + 1));
  for (size_t i = 0; i < array->size(); ++i) {
    const json::Value& item = (*array)[i];
    const std::string at = "record " + std::to_string(i + 1);
    if (!item.is_object()) return undecodable(at + " is not an object");
    const json::Value* version = item.find("schemaVersion");
    const json::Value* identifier = item.find("identifier");
    const json::Value* role = item.find("role");
    const json::Value* readOnly = item.find("readOnly");
    const json::Value* bookmark = item.find("bookmark");
    if (!version || !identifier || !role || !readOnly || !bookmark) return undecodable(at + " lacks a field");
    Record r;
    if (!version->as_i64()) return undecodable(at + ": schemaVersion is not an integer");
    r.schemaVersion = *version->as_i64();
    if (!identifier->is_string()) return undecodable(at + ": identifier is not a text");
    r.identifier = QString::fromStdString(*identifier->as_string());
    const auto parsedRole = role->is_string() ? bookmarkRole(QString::fromStdString(*role->as_string())) : std::nullopt;
    if (!parsedRole) return undecodable(at + ": unknown role");
    r.role = *parsedRole;
    if (!readOnly->as_bool()) return undecodable(at + ": readOnly is not true or false");
    r.readOnly = *readOnly->as_bool();
    if (!bookmark->is_string()) return undecodable(at + ": bookmark is not a text");
    const QByteArray text = QByteArray::fromStdString(*bookmark->as_string());
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Only the standard padded form: it is what the store writes.
    if (!decoded || decoded.decoded.toBase64() != text) return undecodable(at + ": bookmark is not base64");
    r.bookmark = std::move(decoded.decoded);
    records.push_back(std::move(r));
  }
  // Counted after the loop, so an undecodable record in an overlong list is reported ahead of the
  // limit.
  if (records.size() > maxRecords) return BookmarkStoreError::tooManyBookmarks;
  for (const Record& r : records)
    if (r.schemaVersion != recordSchemaVersion || r.bookmark.size() > maxBookmarkBytes)
      return BookmarkStoreError::bookmarkTooLarge;
  return records;
}

QByteArray SecurityScopedBookmarkStore::encodeRecords(const std::vector<Record>& records) {
  json::Value list = json::Value::array();
  for (const Record& r : records) {
    json::Value object = json::Value::object();
    object.add("schemaVersion", static_cast<long long>(r.schemaVersion));
    object.add("identifier", r.identifier.toStdString());
    object.add("role", rawValue(r.role).toStdString());
    object.add("readOnly", r.readOnly);
    object.add("bookmark", r.bookmark.toBase64().toStdString());
    list.push(std::move(object));
  }
  std::string text = json::write_compact(list);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return QByteArray::fromStdString(text);
}

// No stored value means an empty list and not an error, so the first retain has something to start
// from.
BookmarkResult<std::vector<SecurityScopedBookmarkStore::Record>> SecurityScopedBookmarkStore::loadRecords() const {
  const std::optional<QByteArray> stored = settings_.bytes(settingsKey);
  if (!stored) return std::vector<Record>{};
  return decodeRecords(*stored);
}

// The limit applies to the encoded text, where base64 adds a third: a grant of 262,144 bytes takes
// 349,528 characters, so twelve of that size already exceed 4,194,304. A refusal leaves the
// earlier value in place.
BookmarkResult<void> SecurityScopedBookmarkStore::save(const std::vector<Record>& records) {
  const QByteArray bytes = encodeRecords(records);
  if (bytes.size() > maxStoredBytes) return BookmarkStoreError::storageTooLarge;
  settings_.setBytes(settingsKey, bytes);
  return {};
}

BookmarkResult<void> SecurityScopedBookmarkStore::retain(const std::filesystem::path& url, BookmarkRole role,
                                                        bool readOnly) {
  std::vector<Record> records = TRY(loadRecords());
  const std::filesystem::path path = cleaned(url);
  const std::string made = TRY(grants_.make(path, readOnly));
  // An oversized grant must stop here, because once stored it would make decodeRecords refuse the
  // entire list.
  if (made.size() > size_t(maxBookmarkBytes)) return BookmarkStoreError::bookmarkTooLarge;
  const QString id = identifier(path, role);
  // Removing before adding lets a full store renew a grant: with 256 records, one already present
  // drops the count to 255 and the new one brings it back to 256, while a new path makes 257 and
  // is refused.
  std::erase_if(records, [&](const Record& r) {
    return (role == BookmarkRole::workspace && r.role == BookmarkRole::workspace) || r.identifier == id;
  });
  records.push_back(Record{recordSchemaVersion, id, role, readOnly, QByteArray::fromStdString(made)});
  if (records.size() > maxRecords) return BookmarkStoreError::tooManyBookmarks;
  TRY(save(records));
  // Comes after the save, so a failed save starts no access. If access doesn't start the call
  // still succeeds; the record stays stored and only the active entry is missing.
  if (grants_.startAccess(path, readOnly)) activeURLs_[id] = path;
  return {};
}

BookmarkResult<std::vector<RestoredBookmark>> SecurityScopedBookmarkStore::restoreAll() {
  std::vector<Record> records = TRY(loadRecords());
  // Counts this run only. A failed load returns earlier and keeps the previous count.
  unresolved_ = 0;
  std::vector<RestoredBookmark> restored;
  bool changed = false;
  // Collected in record order, since the results are matched to the records by index.
  std::vector<std::string> grants;
  grants.reserve(records.size());
  for (const Record& r : records) grants.push_back(r.bookmark.toStdString());
  const auto resolved = grants_.resolve(grants);
  for (size_t i = 0; i < records.size(); ++i) {
    Record& r = records[i];
    // A result list shorter than the request counts its missing tail as unresolved. The record is
    // left untouched, so a later launch tries it again.
    if (i >= resolved.size() || !resolved[i].ok()) {
      ++unresolved_;
      continue;
    }
    const std::filesystem::path path = cleaned(resolved[i]->path);
    if (grants_.startAccess(path, r.readOnly)) activeURLs_[r.identifier] = path;
    restored.push_back(RestoredBookmark{r.role, path});
    if (!resolved[i]->stale) continue;
    // A renewal that fails or is too large leaves the old record; the path is still in use.
    auto renewed = grants_.make(path, r.readOnly);
    if (!renewed.ok() || renewed->size() > size_t(maxBookmarkBytes)) continue;
    // The identifier is computed again because the resolved path can differ from the one first
    // stored. Writing into the same slot keeps the stored order.
    r = Record{recordSchemaVersion, identifier(path, r.role), r.role, r.readOnly, QByteArray::fromStdString(*renewed)};
    changed = true;
  }
  // Without a renewal the settings are not written at all.
  if (changed) TRY(save(records));
  return restored;
}

}  // namespace app
