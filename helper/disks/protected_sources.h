// The list of protected sources as the helper keeps it across restarts, and the list of their
// volume identities that the device rule's program reads before any automounter sees a disk.
//
// The list is one compact JSON array of protected-source objects in a root-owned folder. A save
// writes a temporary file, flushes it, renames it over the list and flushes the folder, so that
// a crash leaves the old list or the new one, never a torn or empty one. Saves of one process
// are serialised by the caller.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/declared_type.h"
#include "common/result.h"
#include "helper-protocol/message.h"
#include "helper-protocol/source_protection.h"
#include "platform/file_system.h"

namespace helper {

using helper_protocol::HelperProtectedSource;

// A volume identity the helper protects by: 1 to 64 bytes of ASCII hexadecimal digits and "-"
// (a UUID, or a FAT/exFAT serial such as "1A2B-3C4D").
bool validVolumeIdentity(std::string_view identity);

// The whole content of the open file `fd`, or nothing when reading fails or it holds more
// than `limit` bytes (one byte more is asked for, so that a file that grew is refused too).
std::optional<std::string> readWholeFile(int fd, size_t limit);

// The largest list file read.
inline constexpr uint64_t maximumProtectedListBytes = 999'999;

struct ProtectedSourcePaths {
  std::filesystem::path folder = "/var/lib/dovrin";
  std::string fileName = "protected-sources.json";
  // One upper-case volume identity per line; read by the device rule's program.
  std::filesystem::path identities = "/run/dovrin/protected-identities";
  // Who must own the folder and the list: root, or the test's own user.
  uint32_t owner = 0;

  // The read-only flags the helper itself set, kept beside the list.
  std::string flagsFileName = "read-only-flags.json";

  std::filesystem::path file() const { return folder / fileName; }
  std::filesystem::path flagsFile() const { return folder / flagsFileName; }
};

// A whole disk's read-only flag as the helper took it over: the medium it was set on (the
// kernel's sequence number, so that another card in the slot is not taken for it) and whether
// the disk was read-only before. Kept across restarts, so that a release after one clears the
// flag the helper set and only that.
struct OwnReadOnlyFlag {
  std::string disk;
  std::string medium;
  bool wasReadOnly = false;

  friend bool operator==(const OwnReadOnlyFlag&, const OwnReadOnlyFlag&) = default;
  static constexpr std::string_view messageName = "OwnReadOnlyFlag";
  template <int N = 0>
  static constexpr auto wireFields() {
    using M = common::declared<OwnReadOnlyFlag, N>;
    return std::tuple{helper_protocol::field("disk", &M::disk), helper_protocol::field("medium", &M::medium),
                      helper_protocol::field("wasReadOnly", &M::wasReadOnly)};
  }
};



// The file's bytes as a list: a JSON array of objects with "identity", "sizeBytes",
// "volumeUUIDs", "ownerUserId" and "protectedSince"; anything else is an error.
common::Result<std::vector<HelperProtectedSource>> decodeProtectedSources(std::string_view text);
// The compact text of the list.
common::Result<std::string> encodeProtectedSources(const std::vector<HelperProtectedSource>& sources);

// The list as saved, or the empty list when the file is missing, is not a regular file (a
// link is not), belongs to another user than `paths.owner`, grants group or others any
// permission, is larger than maximumProtectedListBytes or does not decode.
std::vector<HelperProtectedSource> loadProtectedSources(const ProtectedSourcePaths& paths);

enum class SaveOutcome {
  saved,
  skipped,  // the folder is missing and cannot be made, or is not a folder owned by the owner
  failed,   // writing, flushing or renaming failed; the old file stays
};

// Writes `sources`: the folder is made 0700 when missing; the temporary file
// "<file>.partial-<pid>" (0600) is written, flushed, renamed over the file, and the folder is
// flushed. A failure removes the temporary file.
SaveOutcome saveProtectedSources(const std::vector<HelperProtectedSource>& sources,
                                 const ProtectedSourcePaths& paths, platform::FileSystem& files);

// Removes the list; failures are ignored. The folder stays: it is the helper's, shared by every
// user, and made before any of them could take its name.
void removeProtectedSources(const ProtectedSourcePaths& paths);

// Writes the upper-case volume identities of `sources` that are valid, one per line, to paths.identities
// (0644, root's, through a flushed temporary file and a rename). Its folder must exist.
common::Status writeProtectedIdentities(const std::vector<HelperProtectedSource>& sources,
                                        const ProtectedSourcePaths& paths, platform::FileSystem& files);

// The text of the saved flags: a JSON array of objects with "disk", "medium" and "wasReadOnly";
// anything else, or more than maximumProtectedListBytes, is an error.
common::Result<std::vector<OwnReadOnlyFlag>> decodeOwnReadOnlyFlags(std::string_view text);
common::Result<std::string> encodeOwnReadOnlyFlags(const std::vector<OwnReadOnlyFlag>& flags);

// The flags as saved, or none under the same conditions as loadProtectedSources.
std::vector<OwnReadOnlyFlag> loadOwnReadOnlyFlags(const ProtectedSourcePaths& paths);
// Saves them as the list is saved (the folder made 0700 when missing); none removes the file.
SaveOutcome saveOwnReadOnlyFlags(const std::vector<OwnReadOnlyFlag>& flags, const ProtectedSourcePaths& paths,
                                 platform::FileSystem& files);

}  // namespace helper
