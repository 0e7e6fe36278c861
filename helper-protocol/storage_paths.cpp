/*
 * Builds the per-user storage paths and decides by them which folders are left over, which
 * artifact path is canonical and which scan folder may be removed. The artifact check builds the
 * one expected path and compares it whole; the removal check takes the candidate apart, matching a
 * root and then the job id. Only `remaining` looks at the disk; the other functions work on text
 * alone.
 */
#include "helper-protocol/storage_paths.h"

#include <errno.h>
#include <fcntl.h>

#include "helper-protocol/value_rules.h"
#include "platform/folder_descriptors.h"

namespace helper_protocol {

namespace HelperStoredData {

std::vector<std::string> remaining(uint32_t ownerUserId, std::span<const std::string_view> roots) {
  std::vector<std::string> left;
  const std::string userName = std::to_string(ownerUserId);
  for (std::string_view root : roots) {
    std::string path(root);
    path += "/" + userName;
    // errno is read only after a failed look, and at once, before another call can change it.
    // ENOTDIR counts as absence: when a parent is not a folder, nothing can exist below it.
    if (platform::lookAt(AT_FDCWD, path) || (errno != ENOENT && errno != ENOTDIR)) left.push_back(path);
  }
  return left;
}

std::vector<std::string> remaining(uint32_t ownerUserId) { return remaining(ownerUserId, bases); }

}  // namespace HelperStoredData

namespace HelperArtifactPath {

namespace {

struct KindRow {
  Kind kind;
  std::string_view raw;
  std::string_view file;  // the file inside the operation folder, or "" for the folder
};

// One row per Kind, used in both directions; a new kind needs its row here to be found by name.
constexpr std::array<KindRow, 4> kKinds = {{
    {Kind::physicalExtraction, "com.dovrin.extractions", ""},
    {Kind::fileExtraction, "com.dovrin.file-extractions", ""},
    {Kind::catalog, "com.dovrin.catalogs", "/catalog.json"},
    {Kind::carve, "com.dovrin.carves", "/carve.json"},
}};

const KindRow& row(Kind kind) {
  for (const auto& r : kKinds)
    if (r.kind == kind) return r;
  return kKinds[0];
}

}  // namespace

std::string_view rawValue(Kind kind) { return row(kind).raw; }

std::optional<Kind> kindFromRawValue(std::string_view raw) {
  for (const auto& r : kKinds)
    if (r.raw == raw) return r.kind;
  return std::nullopt;
}

std::optional<std::string> path(Kind kind, uint32_t ownerUID, std::string_view operationID) {
  // The id is tested before it is joined, so text such as "../x" never becomes part of a path.
  if (!jobIdRule(operationID)) return std::nullopt;
  const KindRow& r = row(kind);
  // For Kind::catalog and user 1000 this gives "/var/tmp/com.dovrin.catalogs/1000/", the id, then
  // "/catalog.json"; for the two extraction kinds it ends with the id.
  std::string out(temporaryRoot);
  out += r.raw;
  out += '/';
  out += std::to_string(ownerUID);
  out += '/';
  out += operationID;
  out += r.file;
  return out;
}

bool matches(std::string_view candidate, Kind kind, uint32_t ownerUID, std::string_view operationID) {
  const auto expected = path(kind, ownerUID, operationID);
  return expected && *expected == candidate;
}

}  // namespace HelperArtifactPath

namespace ScanStoragePaths {

namespace {

// The temporary roots are picked by position, so reordering temporaryBases would change which
// folders count as removable.
std::array<std::string, 3> helperBases() {
  return {std::string(HelperStoredData::scanBase), std::string(HelperStoredData::temporaryBases[0]),
          std::string(HelperStoredData::temporaryBases[1])};
}

}  // namespace

std::array<std::string, 3> roots(uint32_t ownerUserId) {
  const std::string user = std::to_string(ownerUserId);
  std::array<std::string, 3> out = helperBases();
  for (std::string& root : out) root.append("/").append(user).append("/");
  return out;
}

bool isRemovableScanStorage(std::string_view path, uint32_t ownerUserId) {
  const auto bases = helperBases();
  return isRemovableScanStorage(path, ownerUserId, bases);
}

bool isRemovableScanStorage(std::string_view path, uint32_t ownerUserId, std::span<const std::string> bases) {
  if (path.empty() || path.front() != '/') return false;
  if (path.find("//") != std::string_view::npos) return false;
  // Components between the slashes, empty ones kept (only a trailing "/" can give one now).
  size_t start = 1;
  // The `<=` lets a trailing slash yield its empty last component: for "/a/" (size 3) the second
  // round starts at 3, which substr still allows.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    if (component == "." || component == "..") return false;
    start = end + 1;
  }
  // The slash after the id keeps users apart: without it, the prefix for user 100 would also fit
  // the folder of user 1000.
  const std::string user = "/" + std::to_string(ownerUserId) + "/";
  for (const std::string& base : bases) {
    // A base must come without a trailing slash: "/x/" would give "/x//1000/", which no candidate
    // can match once "//" is refused above.
    const std::string root = base + user;
    if (path.substr(0, root.size()) != root) continue;
    // The rest must be a lower-case UUID and nothing else: the job id rule's form exactly.
    if (jobIdRule(path.substr(root.size()))) return true;
  }
  return false;
}

}  // namespace ScanStoragePaths

}  // namespace helper_protocol
