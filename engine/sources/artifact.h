// Publishing of everything the engine writes: reports, receipts, checkpoints, progress files,
// pages and outputs. Two rules hold for the whole engine:
//  - Create-new: a file that exists is never overwritten, truncated or appended to. An occupied
//    output path is refused before work starts, and the finished file gets its name by an
//    exclusive rename that fails when anything has appeared there in the meantime.
//  - Atomic replace: a small mutable file (a progress file, a page of groups, a snapshot) is
//    only replaced whole, so that a process polling it sees the old version or the new one.
// In both cases the content goes to a hidden temporary file ".{name}.partial-{pid}" in the
// destination's folder, is flushed to permanent storage and closed, and only then named.
//
// Every operation takes a label (what is published, "device scan report") for its messages,
// and a platform::FileSystem, the real one unless a test hands in its own. Paths are byte
// strings used unchanged; a relative path is resolved against the current directory. The
// operations hold no locks; two writes of one final name within one process at the same time
// are not supported (they would share the temporary name).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "platform/file_system.h"
#include "platform/unique_fd.h"

namespace artifact {

// JSON documents are written through a buffer of this size.
inline constexpr size_t kWriteBufferBytes = 1'048'576;

// The canonical parent of the requested path joined with its file name. Refuses a path without
// a normal last component, a parent that does not resolve, and a final path where anything
// exists (a file, a folder, a dangling link).
common::Result<std::string> ensure_new_path(const std::string& requested, std::string_view label);

// The temporary path beside a final path: ".{file name}.partial-{process id}".
std::string temporary_path_for(const std::string& final_path);

// Creates the temporary file for `final_path` exclusively (write-only, close-on-exec, 0666
// less the umask), for writers of streamed outputs. Its path is temporary_path_for(final_path).
common::Result<platform::UniqueFd> create_temporary(
    const std::string& final_path, platform::FileSystem& fs = platform::linux_file_system());

// Writes the document create-new: its pretty text with one final line feed. Returns the final
// path. The document is written as given; a generic value goes through json::sorted() first.
common::Result<std::string> write_new_json(
    const std::string& requested, const json::Value& document, std::string_view label,
    platform::FileSystem& fs = platform::linux_file_system());

// As write_new_json for a document too large to hold whole: `produce` writes it into the pretty
// writer piece by piece, and the pieces go through the file's buffer as they come. Returns the
// final path. A failure of `produce`, of the writing or of the publishing removes the temporary
// file and leaves nothing at the final path.
common::Result<std::string> write_new_json_stream(
    const std::string& requested, std::string_view label,
    const std::function<common::Status(json::DocumentWriter& document)>& produce,
    platform::FileSystem& fs = platform::linux_file_system());

// As write_new_json, refusing a document of more than `maximum_bytes` bytes in all (final
// line feed included) without writing past the ceiling.
common::Result<std::string> write_new_json_bounded(
    const std::string& requested, const json::Value& document, std::string_view label,
    uint64_t maximum_bytes, platform::FileSystem& fs = platform::linux_file_system());

// As write_new_json, except that a regular file holding exactly the new bytes already at the
// final path counts as success and is left untouched.
common::Result<std::string> write_new_json_or_same(
    const std::string& requested, const json::Value& document, std::string_view label,
    platform::FileSystem& fs = platform::linux_file_system());

// Whether a replaced file is flushed to permanent storage. A mutable progress record that is
// published again within a second is no evidence: only its last version needs the flushes.
enum class Durability { flushed, unflushed };

// Replaces the document at the path whole: temporary file, full flush, rename over the final
// path, full flush of the folder (both flushes left out when `durability` is unflushed).
// Readers see either the previous or the new version.
common::Result<std::string> write_json_atomic_replace(
    const std::string& requested, const json::Value& document, std::string_view label,
    platform::FileSystem& fs = platform::linux_file_system(),
    Durability durability = Durability::flushed);

// Gives a finished, closed temporary file its final name without replacing anything: the
// exclusive rename, or where the file system lacks it, an exclusive empty placeholder at the
// destination that the temporary file is renamed over once it is known to be unchanged. On
// failure the temporary file is removed; whatever another process put at the destination
// stays.
common::Status publish_create_new(const std::string& temporary, const std::string& destination,
                                  std::string_view label,
                                  platform::FileSystem& fs = platform::linux_file_system());

// The road of publish_create_new where the file system lacks the exclusive rename: creates an
// empty placeholder at the destination exclusively, checks through its descriptor that the
// destination is still that same empty file, and renames the temporary file over it. On
// failure the placeholder is removed only while it is still ours and empty.
common::Status publish_by_claiming(const std::string& temporary, const std::string& destination,
                                   std::string_view label,
                                   platform::FileSystem& fs = platform::linux_file_system());

// Makes the entries of a folder durable (a rename, a new file).
struct FileSync {
  static common::Status sync_directory(const std::string& directory);
  static common::Status sync_directory(platform::FileSystem& fs, const std::string& directory);
};

// Writes to a file descriptor through a buffer.
class BufferedFile {
 public:
  explicit BufferedFile(int fd, size_t capacity = kWriteBufferBytes) : fd_(fd) {
    buffer_.reserve(capacity);
  }
  common::Status write(std::string_view bytes);
  common::Status flush();

 private:
  int fd_;
  std::string buffer_;
};

// Passes bytes on to its inner writer until `maximum` would be passed; a request that would
// pass it is refused whole. `maximum` is greater than zero.
struct BoundedWriter {
  BufferedFile* inner = nullptr;
  uint64_t maximum = 0;
  uint64_t written = 0;

  common::Status write(std::string_view bytes);
};

// Writes all of `bytes` to `fd`, retrying short writes and interrupted calls.
common::Status write_all(int fd, std::string_view bytes);

}  // namespace artifact
