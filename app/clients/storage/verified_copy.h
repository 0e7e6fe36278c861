// Putting a restored file at its final place on the destination disk under three guarantees:
// an existing file is never replaced; a half-written or wrong file never shows under the final
// name; and what shows there is byte for byte the source, proven by SHA-256, with its name
// flushed to the disk before the copy counts as done.
//
// Both operations block for the whole copy and hash: run them on workers, never on the GUI
// thread. Concurrent copies into one folder stay apart by the random name of their partial
// files; two copies racing for one name are decided by the exclusive rename, the loser fails
// with EEXIST.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/clients/engine/engine_client_error.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app {

// The hidden name a copy is written under beside its target: the prefix, an upper-case UUID
// with hyphens, the suffix.
inline constexpr const char* partialCopyPrefix = ".braw-recovery-";
inline constexpr const char* partialCopySuffix = ".partial";
// The message of a copy that is no regular file of the source's size (or whose source has no
// size): a file error, shown as it stands like the system's own.
inline constexpr const char* notRegularCopyMessage = "not a regular file of the source's size";

// Gives a finished file on the destination's volume the name `destination`, which must be
// free: the exclusive rename, or where the volume lacks it, an exclusive private placeholder
// that the file is renamed over only while the placeholder is provably still this call's own
// empty file. Fails with the error number of the failed rename or open (EEXIST when the name is
// taken, also when it was taken or changed during the fallback); `staging` then stays where it
// was, and nothing at `destination` that this call did not create is touched.
common::Status publishCreateNew(const std::filesystem::path& staging, const std::filesystem::path& destination,
                                platform::FileSystem& fs = platform::linux_file_system());

// Writes the copy of `source` to `partial`: the source opened without following a link and
// only read, the partial file created exclusively (never through a link) with mode 0600,
// copy_file_range with a read/write road where the file systems cannot share it.
using CopyOperation = std::function<common::Status(const std::filesystem::path& source,
                                                   const std::filesystem::path& partial)>;
common::Status copyFileCreateNew(const std::filesystem::path& source, const std::filesystem::path& partial);

// The copy that copyVerifiedCreateNew makes when handed copyFileCreateNew: the same opening and
// creation, one pass that hashes each piece it writes, and each written piece handed to the
// disk's writeback at once, so that the flush before publishing finds little left to write.
// Returns the SHA-256 of the bytes written, in lower-case hexadecimal.
common::Result<std::string> copyHashedCreateNew(const std::filesystem::path& source,
                                                const std::filesystem::path& partial);

// Copies `source` to the partial file beside `destination` (whose folder must exist), checks
// that the copy is a regular file of the source's size whose SHA-256 is exactly `expectedHash`
// (when absent, the source is hashed first; an upper-case text never matches), makes it 0600,
// flushes it, publishes it with publishCreateNew and flushes the folder (a file system that
// cannot flush a folder counts as flushed). Returns the published file's SHA-256 in lower-case
// hexadecimal. The partial file is removed on every exit; the source is never written.
// With copyFileCreateNew (the default) the copy is copyHashedCreateNew, whose hash of what it
// wrote is the copy's: the copy is not read once more. Any other operation's copy is read back
// and hashed.
// Failures: system errors (EEXIST for a taken name), notRegularCopyMessage, the hashing's
// errors, and artifactHashMismatch(expected, actual).
EngineResult<std::string> copyVerifiedCreateNew(const std::filesystem::path& source,
                                                const std::filesystem::path& destination,
                                                const std::optional<std::string>& expectedHash,
                                                const CopyOperation& copy = copyFileCreateNew,
                                                platform::FileSystem& fs = platform::linux_file_system());

}  // namespace app
