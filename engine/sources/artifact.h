// Publishing of everything the engine writes: reports, receipts, checkpoints, progress files,
// pages and outputs. Two rules hold for the whole engine:
//  - Create-new: a file that exists is never overwritten, truncated or appended to. An occupied
//    output path is refused before work starts, and the finished file gets its name by an
//    exclusive rename that fails when anything has appeared there in the meantime.
//  - Atomic replace: a small mutable file (a progress file, a page of groups, a snapshot) is
//    only replaced whole, so that a process polling it sees the old version or the new one.
// In both cases the content goes to a hidden temporary file ".{name}.partial-{pid}" in the
// destination's folder, is flushed to permanent storage and closed, and only then named.
// Every temporary is held under an exclusive flock while it is written, so that a later run
// can tell the leftovers of a killed writer (lock free, writer gone) from work in progress,
// and remove them before it begins (remove_abandoned_temporaries).
//
// Commands check their paths before any work: create-new outputs with check_new_output,
// mutable files (progress, checkpoints) with check_mutable_path, both of which also prove
// that a temporary file can be created, written and removed in the destination's folder.
//
// Every operation takes a label (what is published, "device scan report") for its messages,
// and a platform::FileSystem, the real one unless a test hands in its own. Paths are byte
// strings used unchanged; a relative path is resolved against the current directory. The
// operations hold no locks; two writes of one final name within one process at the same time
// are not supported (they would share the temporary name).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "platform/file_system.h"
#include "platform/publish.h"
#include "platform/unique_fd.h"

namespace artifact {

// JSON documents are written through a buffer of this size.
inline constexpr size_t kWriteBufferBytes = 1'048'576;

// The canonical parent of the requested path joined with its file name. Refuses a path without
// a normal last component, a parent that does not resolve, and a final path where anything
// exists (a file, a folder, a dangling link).
common::Result<std::string> ensure_new_path(const std::string& requested, std::string_view label);

// The longest file name the engine creates: the limit of the file systems it writes to.
inline constexpr size_t kMaxFileNameBytes = 255;

// A requested path resolved for writing: its canonical folder, its file name and the two
// joined. Refuses a path without a normal last component ("{label} path must name a file")
// and a folder that does not resolve ("cannot resolve {label} parent directory"). Nothing is
// looked up at the final path itself.
struct FinalPath {
  std::string folder;
  std::string file_name;
  std::string path;
};
common::Result<FinalPath> resolve_final_path(const std::string& requested, std::string_view label);

// The name of the temporary file of `file_name` for the writer with process id `pid`:
// ".{file name}.partial-{pid}". A file name too long for that within kMaxFileNameBytes keeps
// its longest prefix that ends on a UTF-8 character boundary, followed by "~" and the first 16
// hexadecimal digits of the SHA-256 of the whole name, so that two long names sharing a
// prefix still get different temporaries; the ".partial-{pid}" suffix always stays whole.
std::string temporary_name_for(std::string_view file_name, uint32_t pid);
// The temporary path beside a final path, for this process or for the writer `pid`.
std::string temporary_path_for(const std::string& final_path);
std::string temporary_path_for(const std::string& final_path, uint32_t pid);

// Creates `temporary` exclusively (write-only, close-on-exec, 0666 less the umask) and takes
// an exclusive flock on it, held for as long as the descriptor or a duplicate of it is open.
// Every temporary the engine writes is created this way.
common::Result<platform::UniqueFd> create_locked_temporary(
    const std::string& temporary, platform::FileSystem& fs = platform::linux_file_system());
// The same at temporary_path_for(final_path), for writers of streamed outputs.
common::Result<platform::UniqueFd> create_temporary(
    const std::string& final_path, platform::FileSystem& fs = platform::linux_file_system());

// Removes the temporary files of `final_path`'s name (any process id) in its folder whose
// writer is gone: the flock is free and the process named in the name no longer runs (a live
// process is taken for a writer between its creation and its lock, or for a reused id, and its
// file is left). Only regular files whose name is exactly such a temporary name are touched.
// Call before a run creates temporaries of its own. Returns how many were removed; a folder
// that does not exist has none.
common::Result<uint64_t> remove_abandoned_temporaries(const std::string& final_path);
// The same for every file name in `folder` that `is_final_name` accepts, for a family of
// outputs whose names the run does not know in advance (the group pages). Names that the
// family test accepts are short: shortened temporary names are not recognised here.
common::Result<uint64_t> remove_abandoned_temporaries(
    const std::string& folder, const std::function<bool(std::string_view name)>& is_final_name);

// The same for every temporary in `folder` whatever its final name, shortened names included:
// an output folder, where a killed run's temporary of an output that the next run does not
// write again would otherwise stay.
common::Result<uint64_t> remove_abandoned_temporaries_in(const std::string& folder);

// Proves, before any work, that the folder of `final_path` takes the output: its temporary
// file is created there (locked, as the writer will), a block written to it and the file
// removed. A read-only folder, a full file system, or a name too long for the temporary fail
// here, with the label and the folder in front of the system's error.
common::Status prove_writable_folder(const std::string& final_path, std::string_view label,
                                     platform::FileSystem& fs = platform::linux_file_system());

// The up-front check of a create-new output: ensure_new_path, a file name that is valid UTF-8
// ("{label} filename is not valid UTF-8") and prove_writable_folder. Returns the final path.
common::Result<std::string> check_new_output(const std::string& requested, std::string_view label);

// A path that the run reads or writes besides the one being checked, with its role in the
// run ("source device", "recovery catalog") for the message that refuses a clash.
struct RunPath {
  std::string path;
  std::string role;
};

// The up-front check of a mutable file (a progress file, a checkpoint) that the run replaces
// by renaming over it: an atomic replace may only replace a regular file or nothing. Refuses
// a folder, a device node, a FIFO, a socket or a symbolic link at the final path ("refusing to
// replace {label} {path}: it is {kind}, not a regular file"), and a path that names, as
// written, resolved or through another link to the same file, one of `others` ("{label} {path}
// is also the {role} of this run"); then checks the name and proves the folder as
// check_new_output does. Returns the final path.
common::Result<std::string> check_mutable_path(const std::string& requested, std::string_view label,
                                               std::span<const RunPath> others);

// "a folder", "a character device", "a block device", "a FIFO", "a socket", "a symbolic link",
// "not a regular file": what stands at a path, for refusals.
std::string_view kind_of_file(mode_t mode);

// Writes the document create-new: its pretty text with one final line feed. Returns the final
// path. The document is written as given; a generic value goes through json::sorted() first.
common::Result<std::string> write_new_json(
    const std::string& requested, const json::Value& document, std::string_view label,
    platform::FileSystem& fs = platform::linux_file_system());

// As write_new_json for a document too large to hold whole: `produce` writes it into the pretty
// writer piece by piece, and the pieces go through the file's buffers as they come, written by a
// thread of their own and sent on to storage while the document grows (such a document is
// written once: left in the cache, all of it would wait for the final flush).
// Returns the final path. A failure of `produce`, of the writing or of the publishing removes the temporary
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

// write_new_json_stream within a ceiling, for a document that grows with the media: the
// pieces go through a BoundedWriter, and the first byte over `maximum_bytes` (final line feed
// included) stops the writing and removes the temporary file. A ceiling of 0 is refused as
// write_new_json_bounded refuses it, before anything is created.
common::Result<std::string> write_new_json_stream_bounded(
    const std::string& requested, std::string_view label, uint64_t maximum_bytes,
    const std::function<common::Status(json::PrettyWriter& document)>& produce,
    platform::FileSystem& fs = platform::linux_file_system());

// As write_new_json, except that a regular file holding exactly the new bytes already at the
// final path counts as success and is left untouched.
common::Result<std::string> write_new_json_or_same(
    const std::string& requested, const json::Value& document, std::string_view label,
    platform::FileSystem& fs = platform::linux_file_system());

// write_new_json_or_same for a document too large to hold whole: written as
// write_new_json_stream writes it, or, where a file is already at the final path, the pieces
// compared with that file's bytes as they come (nothing is written then).
common::Result<std::string> write_new_json_stream_or_same(
    const std::string& requested, std::string_view label,
    const std::function<common::Status(json::DocumentWriter& document)>& produce,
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

// The size and SHA-256 (64 lower-case hexadecimal digits) of the regular file at `path`, read
// without following a link; none when nothing, or something other than a regular file, is
// there. A run that finds a file where its output goes tells by these whether an interrupted
// earlier run had already finished that output.
struct FileDigest {
  uint64_t bytes = 0;
  std::string sha256;
  friend bool operator==(const FileDigest&, const FileDigest&) = default;
};
common::Result<std::optional<FileDigest>> regular_file_digest(const std::string& path);

// The final path of a single output that a run publishes before its report (a rebuilt
// recording): free, or already holding a regular file that an earlier run of the same
// command, killed between the output and its report, may have published. Anything else at
// the path (a folder, a link, a device) is refused as ensure_new_path refuses it.
struct OutputPath {
  std::string path;
  bool taken = false;  // a regular file is there; publish_or_keep decides whether it is ours
};
common::Result<OutputPath> ensure_new_or_taken_path(const std::string& requested, std::string_view label);

// Publishes the finished `temporary` at `output` create-new. Where the path was taken, the
// file there is kept when it holds exactly the temporary's bytes (it is the earlier run's
// output, finished and identical) and the temporary is removed; a file with other bytes is
// never replaced: the temporary is removed and the path refused ("refusing to overwrite
// existing {label}: {path}").
common::Status publish_or_keep(const std::string& temporary, const OutputPath& output, std::string_view label,
                               platform::FileSystem& fs = platform::linux_file_system());
// For a run that ends without an output: a taken path was not this run's, and is refused as
// ensure_new_path refuses it; a free one passes.
common::Status refuse_if_taken(const OutputPath& output, std::string_view label);

// Publishing a finished temporary file under its final name without replacing anything is
// platform::publish_create_new (platform/publish.h). The engine's outputs are flushed by their
// writers before they are published and their folders synced where their run asks for it, many
// at once, so the engine publishes with PublishFlush::by_caller.

// Creates `folder` and every missing folder above it (0777 less the umask) through `fs`.
// Folders that exist are fine; anything else in the way fails with the system's reason.
common::Status create_folders(const std::string& folder,
                              platform::FileSystem& fs = platform::linux_file_system());

inline constexpr std::string_view kLinkInsideRootRefusal = "refusing to follow a symbolic link inside the output root: ";

// Creates `root` as create_folders does, then each of `components` below it, one level each,
// without following a symbolic link anywhere below the root: every level is opened with
// O_NOFOLLOW | O_DIRECTORY through its parent's descriptor. A link below the root is refused
// ("refusing to follow a symbolic link inside the output root: {path}"); a level that cannot
// be made fails with "cannot create {path}" and the system's reason (a file in the way gives
// "File exists"). Each component is one name (no "/", not "." or ".."). Returns the created
// folder's path: the root resolved (its own links followed) joined with the components.
common::Result<std::string> create_folders_beneath(const std::string& root, std::span<const std::string> components,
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
