// The names of a disk's files kept while the computer runs. The helper's completed catalog of a
// disk is remembered in the workspace ("found-names/<identity>.json": the catalog's id and
// document, and the boot it was made in), so that choosing the disk again, or starting Reelkeep
// again, reads the list back from that document instead of reading the whole disk once more. A
// record of an earlier boot is passed over: the names are promised until the computer restarts.
#pragma once

#include <QString>
#include <QUrl>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace app {

struct KeptNames {
  static constexpr int64_t currentSchemaVersion = 1;
  int64_t schemaVersion = currentSchemaVersion;
  std::string bootId;       // the kernel's boot id when the catalog was made
  std::string catalogId;    // the helper's catalog
  std::string physicalDeviceIdentitySha256;
  std::string catalogPath;  // its catalog document, as the helper handed it over
  bool operator==(const KeptNames&) const = default;
};

// A record is a few hundred bytes; what is larger is not one.
inline constexpr uint64_t keptNamesByteLimit = 16'384;

// "<workspace>/found-names/<identity>.json"; nothing without a workspace or for an identity that
// does not name a file (64 of 0-9 and a-f).
std::optional<std::filesystem::path> keptNamesPath(const std::optional<QUrl>& workspace,
                                                   const std::optional<QString>& identity);

// The kernel's id of this boot (/proc/sys/kernel/random/boot_id), or nothing when it cannot be
// read.
std::optional<std::string> currentBootId();

// Writes the record atomically, its folder made owner-only when missing. Blocking: on a worker.
common::Status writeKeptNames(const std::filesystem::path& path, const KeptNames& names);

// The record's compact text.
std::string keptNamesText(const KeptNames& names);

// The record a text holds when it decodes, is of this schema, of the disk `identity` and of the
// boot `bootId`, and names a catalog document by an absolute path; otherwise nothing.
std::optional<KeptNames> keptNamesFromText(std::string_view text, std::string_view identity, std::string_view bootId);

// The record at `path` when it is a regular file (no link followed) below the limit that decodes,
// is of this schema, of the disk `identity` and of the boot `bootId`, and names a catalog
// document by an absolute path; otherwise nothing. Blocking: on a worker.
std::optional<KeptNames> readKeptNames(const std::filesystem::path& path, std::string_view identity,
                                       std::string_view bootId);

}  // namespace app
