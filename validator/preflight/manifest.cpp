/*
 * Turns a framework manifest into JSON text and reads such text back, refusing whatever departs
 * from the one accepted form. Writing does no checking, so its caller answers for order and
 * digests. Reading works from the outside in: size before syntax, the root's keys before their
 * values, then each entry against the one before it. The first breach ends the reading with an
 * error that names the place, and no partial manifest is returned.
 */
#include "validator/preflight/manifest.h"

#include <algorithm>

#include "common/json.h"

namespace sdk_manifest {

namespace {

using common::Error;
using common::ErrorKind;
using json::Value;

// parse compares against these same words, so a change here has to be made there too. The last
// return serves a value outside the enumeration.
const char* type_name(EntryType type) {
  switch (type) {
    case EntryType::file: return "file";
    case EntryType::folder: return "folder";
    case EntryType::link: return "link";
  }
  return "file";
}

// Upper-case digits fail, which leaves each digest a single spelling and lets digests be compared
// as plain text.
bool lower_hex_digest(const std::string& text) {
  return text.size() == 64 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Only the keys named are allowed, each at most once.
common::Status only_keys(const Value& object, std::initializer_list<std::string_view> keys, const std::string& where) {
  // The caller must already have shown that the value is an object, since the result of as_object
  // is dereferenced unchecked. Missing keys pass here and are caught by the lookups that follow.
  std::vector<std::string_view> seen;
  for (const auto& [key, value] : *object.as_object()) {
    (void)value;
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      return Error(where + ": unknown key \"" + key + "\"", ErrorKind::invalid_data);
    // A repeated key would leave it open which of its values a lookup by name returns.
    if (std::find(seen.begin(), seen.end(), key) != seen.end())
      return Error(where + ": duplicate key \"" + key + "\"", ErrorKind::invalid_data);
    seen.push_back(key);
  }
  return common::ok();
}

// An empty string counts as present; parse adds its own test for the path, where that is not
// allowed.
common::Result<std::string> string_member(const Value& object, std::string_view key, const std::string& where) {
  const Value* value = object.find(key);
  if (value == nullptr || !value->is_string())
    return Error(where + ": \"" + std::string(key) + "\" is missing or not a string", ErrorKind::invalid_data);
  return *value->as_string();
}

}  // namespace

std::string write(const Manifest& manifest) {
  Value root = Value::object();
  root.add("schema_version", Value(1));
  root.add("identifier", Value(manifest.identifier));
  root.add("team_identifier", Value(manifest.team_identifier));
  Value files = Value::array();
  for (const auto& entry : manifest.files) {
    Value item = Value::object();
    item.add("path", Value(entry.path));
    item.add("type", Value(std::string(type_name(entry.type))));
    // parse refuses a digest on anything but a file and a target on anything but a link, so each
    // key is written just for its own type.
    if (entry.type == EntryType::file) item.add("sha256", Value(entry.sha256));
    if (entry.type == EntryType::link) item.add("target", Value(entry.target));
    files.push(std::move(item));
  }
  root.add("files", std::move(files));
  return json::write_pretty(root) + "\n";
}

common::Result<Manifest> parse(std::string_view bytes) {
  if (bytes.size() > kMaxManifestBytes)
    return Error("manifest of " + std::to_string(bytes.size()) + " bytes exceeds " + std::to_string(kMaxManifestBytes),
                 ErrorKind::limit_exceeded);
  auto root = json::parse(bytes);
  if (!root.ok()) return std::move(root).error().context("reading the manifest");
  if (!root->is_object()) return Error("the manifest is not an object", ErrorKind::invalid_data);
  TRY(only_keys(*root, {"schema_version", "identifier", "team_identifier", "files"}, "manifest"));
  const Value* version = root->find("schema_version");
  if (version == nullptr || version->as_u64() != std::optional<uint64_t>(1))
    return Error("manifest: \"schema_version\" is not 1", ErrorKind::invalid_data);
  Manifest manifest;
  manifest.identifier = TRY(string_member(*root, "identifier", "manifest"));
  manifest.team_identifier = TRY(string_member(*root, "team_identifier", "manifest"));
  const Value* files = root->find("files");
  if (files == nullptr || !files->is_array()) return Error("manifest: \"files\" is not an array", ErrorKind::invalid_data);
  const auto& items = *files->as_array();
  // Comes before the reserve, so that the memory asked for stays bounded by kMaxEntries.
  if (items.size() > kMaxEntries)
    return Error("manifest lists " + std::to_string(items.size()) + " entries, more than " +
                     std::to_string(kMaxEntries),
                 ErrorKind::limit_exceeded);
  manifest.files.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string where = "manifest entry " + std::to_string(i);
    const Value& item = items[i];
    if (!item.is_object()) return Error(where + " is not an object", ErrorKind::invalid_data);
    TRY(only_keys(item, {"path", "type", "sha256", "target"}, where));
    Entry entry;
    entry.path = TRY(string_member(item, "path", where));
    const std::string type = TRY(string_member(item, "type", where));
    if (entry.path.empty()) return Error(where + ": empty path", ErrorKind::invalid_data);
    // Strict order rules out duplicates as well: "a" after "a" is refused. The order is that of
    // the bytes, so "a.b" (46 for the dot) must come before "a/b" (47 for the slash).
    if (!manifest.files.empty() && !(manifest.files.back().path < entry.path))
      return Error(where + ": path \"" + entry.path + "\" is not after \"" + manifest.files.back().path + "\"",
                   ErrorKind::invalid_data);
    const bool has_digest = item.find("sha256") != nullptr;
    const bool has_target = item.find("target") != nullptr;
    if (type == "file" && has_digest && !has_target) {
      entry.type = EntryType::file;
      entry.sha256 = TRY(string_member(item, "sha256", where));
      if (!lower_hex_digest(entry.sha256))
        return Error(where + ": \"sha256\" is not 64 lower-case hexadecimal digits", ErrorKind::invalid_data);
    } else if (type == "link" && has_target && !has_digest) {
      entry.type = EntryType::link;
      entry.target = TRY(string_member(item, "target", where));
    } else if (type == "folder" && !has_digest && !has_target) {
      entry.type = EntryType::folder;
    } else {
      // Reached by an unknown type too, not just by a known one with a key too many or too few.
      return Error(where + ": type \"" + type + "\" with the wrong keys", ErrorKind::invalid_data);
    }
    manifest.files.push_back(std::move(entry));
  }
  return manifest;
}

}  // namespace sdk_manifest
