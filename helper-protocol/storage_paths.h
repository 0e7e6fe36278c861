// Where the helper keeps what it produces for a user, and the two path checks built on it.
//
// Each root holds one folder per calling user (the user id in decimal) and in it one folder
// per operation (its lower-case UUID). The application accepts a path the helper hands back
// only when it is exactly the canonical artifact path of the operation it asked about; the
// helper removes a folder named in a deletion request only when it is a scan-storage folder of
// the calling user. Both compare text without normalising it: a trailing "/", a doubled "/",
// a "." component or a link to the same folder never matches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace helper_protocol {

namespace HelperStoredData {

// The helper's job folders of physical scans.
inline constexpr std::string_view scanBase = "/var/lib/dovrin/Physical Scans";

// The temporary roots, in this order.
inline constexpr std::array<std::string_view, 5> temporaryBases = {
    "/var/tmp/com.dovrin.recovery-catalogs", "/var/tmp/com.dovrin.extractions",
    "/var/tmp/com.dovrin.catalogs",          "/var/tmp/com.dovrin.file-extractions",
    "/var/tmp/com.dovrin.carves",
};

// scanBase followed by the five temporary roots.
inline constexpr std::array<std::string_view, 6> bases = {
    scanBase,          temporaryBases[0], temporaryBases[1],
    temporaryBases[2], temporaryBases[3], temporaryBases[4],
};

// The per-user folders (root + "/" + `ownerUserId`) that still exist, in the order of the
// roots: any kind of entry, looked at without following a final link. A folder that cannot be
// looked at for another reason than its absence is listed too: it is not known to be gone.
// The application lists them when the helper's removal was incomplete or could not be asked.
std::vector<std::string> remaining(uint32_t ownerUserId, std::span<const std::string_view> roots);

// The same over the helper's own roots (`bases`).
std::vector<std::string> remaining(uint32_t ownerUserId);

}  // namespace HelperStoredData

// The folder, under "/var/tmp/", in which the helper hands each kind of result to the user.
namespace HelperArtifactPath {

enum class Kind {
  physicalExtraction,  // "com.dovrin.extractions": the operation's folder
  fileExtraction,      // "com.dovrin.file-extractions": the operation's folder
  catalog,             // "com.dovrin.catalogs": "catalog.json" in the operation's folder
  carve,               // "com.dovrin.carves": "carve.json" in the operation's folder
};

inline constexpr std::string_view temporaryRoot = "/var/tmp/";

// The kind's folder name under temporaryRoot ("com.dovrin.extractions", …).
std::string_view rawValue(Kind kind);
std::optional<Kind> kindFromRawValue(std::string_view rawValue);

// The canonical path for user `ownerUID` and operation `operationID`; nothing when the id
// breaks the job id rule.
std::optional<std::string> path(Kind kind, uint32_t ownerUID, std::string_view operationID);

// Whether `path` is exactly that canonical path (false when the id breaks the job id rule,
// even if the path spells the same id).
bool matches(std::string_view path, Kind kind, uint32_t ownerUID, std::string_view operationID);

}  // namespace HelperArtifactPath

namespace ScanStoragePaths {

// The calling user's folders of scan storage, each ending in "/": the scan base's, the
// recovery catalogs' and the physical extractions'.
std::array<std::string, 3> roots(uint32_t ownerUserId);

// True when `path` is one of those roots followed by a lower-case UUID and nothing else, and
// has no ".", ".." or empty component. Never the per-user folder itself, a file below the
// operation folder, another user's folder, or a folder of the other temporary roots.
bool isRemovableScanStorage(std::string_view path, uint32_t ownerUserId);

// The same rule over other bases than the helper's own (the scan base, the recovery catalogs'
// and the physical extractions' roots, in this order), for a helper whose storage lies elsewhere.
bool isRemovableScanStorage(std::string_view path, uint32_t ownerUserId, std::span<const std::string> bases);

}  // namespace ScanStoragePaths

}  // namespace helper_protocol
