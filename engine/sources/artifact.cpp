/*
 * Resolves output paths, writes content into a locked temporary file beside the destination and
 * gives it the final name by an exclusive or a replacing rename. The create-new JSON functions
 * meet in write_new, which checks the path, lets write_temporary run the caller's producer and
 * then publishes. Atomic replacement shares write_temporary but renames over the old file. The
 * or-same functions and publish_or_keep compare contents when the name is already occupied. Early
 * look-ups only refuse soon; the exclusive rename settles a race with another process.
 */
#include "engine/sources/artifact.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "common/sha256.h"
#include "engine/sources/write_behind.h"

namespace artifact {

using common::Error;
using common::ErrorKind;
using common::Result;
using common::Status;

namespace {

// Paths are raw bytes, so they are made valid UTF-8 for messages only; the system calls get the
// unchanged bytes.
std::string shown(std::string_view path) { return json::lossy_utf8(path); }

// lstat looks at the name itself, so a link counts as occupying it even when its target is
// missing. Only ENOENT means free: another failure, such as a folder that may not be searched, is
// returned instead of being taken for an empty place.
Status check_unoccupied(const std::string& final_path, std::string_view label) {
  struct stat st {};
  if (::lstat(final_path.c_str(), &st) == 0)
    return Error("refusing to overwrite existing " + std::string(label) + ": " + shown(final_path),
                 ErrorKind::already_exists);
  if (errno == ENOENT) return common::ok();
  return Error::from_errno(errno);
}

// The lossy conversion alters a name only where it holds invalid bytes, so an unchanged result
// proves the name valid. Only the file name is tested; the folder may hold other bytes.
Status check_utf8_name(const FinalPath& path, std::string_view label) {
  if (json::lossy_utf8(path.file_name) != path.file_name)
    return Error(std::string(label) + " filename is not valid UTF-8", ErrorKind::invalid_input);
  return common::ok();
}

// Creates the temporary file, writes through a buffer with `produce`, flushes the buffer and
// the file to permanent storage and closes it. On any failure whatever is at the temporary
// path is removed (a leftover of an earlier process with our process id included); a system
// error gets the label and the temporary path in front, a refusal of the writer (the bounded
// writer's) is returned as it is.
template <typename File = BufferedFile>
Status write_temporary(platform::FileSystem& fs, const std::string& temporary, std::string_view label,
                       const std::type_identity_t<std::function<Status(File&)>>& produce,
                       Durability durability = Durability::flushed) {
  const std::string where = std::string(label) + " temporary file " + shown(temporary);
  Status written = [&]() -> Status {
    platform::UniqueFd fd = TRY_CTX(create_locked_temporary(temporary, fs), "cannot create " + where);
    // Declared after `fd`, so it is destroyed first: when writing fails, the descriptor is still
    // there while the writer winds down.
    File file(fd.get());
    Status st = produce(file);
    // The order matters: the writer's own buffer must reach the file before the file is flushed to
    // storage, and both must succeed before the close. The first failure skips the remaining steps
    // and is the one returned.
    if (st.ok()) st = file.flush();
    if (st.ok() && durability == Durability::flushed) st = fs.full_flush(fd.get());
    if (st.ok() && fd.close() != 0) st = Error::from_errno(errno);
    // Errors without a system code, such as the bounded writer's refusal, keep their text; only
    // system errors need the path to be understood.
    if (!st.ok() && st.error().os_error != 0) st.error().context("writing " + where);
    return st;
  }();
  if (!written.ok()) ::unlink(temporary.c_str());
  return written;
}

// The documents that grow with the media are written once and read later, if at all, so they go
// to storage while they are written instead of all at their final flush.
struct StreamedWriteBehindFile : WriteBehindFile {
  // write_temporary builds its writer from a descriptor alone, so this constructor fixes the
  // remaining arguments of the base class.
  explicit StreamedWriteBehindFile(int fd)
      : WriteBehindFile(fd, kDefaultCapacity, kDefaultBuffers, Writes::streamed) {}
};

// The shared path of the create-new functions. std::type_identity_t keeps `produce` out of
// template deduction, so a plain lambda converts to std::function and File comes from the default
// or from the explicit argument at the call.
template <typename File = BufferedFile>
Result<std::string> write_new(const std::string& requested, std::string_view label,
                              platform::FileSystem& fs,
                              const std::type_identity_t<std::function<Status(File&)>>& produce) {
  FinalPath path = TRY(resolve_final_path(requested, label));
  // Refuses an occupied name before any content is produced. Something may still appear there
  // while the file is written, which the publishing step below catches.
  TRY(check_unoccupied(path.path, label));
  TRY(check_utf8_name(path, label));
  const std::string temporary = temporary_path_for(path.path);
  TRY(write_temporary<File>(fs, temporary, label, produce));
  // The content was already flushed by write_temporary, so publishing is told that flushing is the
  // caller's part. If the name has been taken meanwhile, the temporary is removed and the error
  // returned.
  TRY(platform::publish_create_new(temporary, path.path, label, fs, platform::OnPublishFailure::remove_temporary, platform::PublishFlush::by_caller));
  return path.path;
}

}  // namespace

Status create_folders(const std::string& folder, platform::FileSystem& fs) {
  size_t end = 0;
  while (end < folder.size()) {
    // Searching from `end + 1` steps over a leading slash and finds each longer prefix in turn:
    // "/a/b" gives "/a", then "/a/b".
    end = folder.find('/', end + 1);
    if (end == std::string::npos) end = folder.size();
    const std::string prefix = folder.substr(0, end);
    // A prefix ending in a slash names nothing new: it is the root, or comes from a doubled or
    // trailing slash, as "a/" does after "a".
    if (prefix.empty() || prefix.back() == '/') continue;
    // Creating first and examining only on EEXIST leaves no gap between a check and the creation,
    // so a folder made by another process at the same moment is accepted.
    Status made = fs.create_directory(prefix);
    if (made.ok()) continue;
    if (made.error().os_error != EEXIST) return made;
    struct stat st {};
    // stat follows links, so a link to a folder passes as a folder. Otherwise the original EEXIST
    // is returned, not the error of this look-up.
    if (::stat(prefix.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return made;
  }
  return common::ok();
}

Result<FinalPath> resolve_final_path(const std::string& requested, std::string_view label) {
  const bool absolute = !requested.empty() && requested.front() == '/';
  std::vector<std::string> components;
  size_t at = 0;
  // Splits at slashes and drops empty parts and ".", so "out//./r.json" becomes "out" and
  // "r.json". A ".." stays in the list, since dropping it together with the part before it would
  // be wrong where that part is a link; realpath resolves it below.
  while (at <= requested.size()) {
    size_t slash = requested.find('/', at);
    if (slash == std::string::npos) slash = requested.size();
    std::string part = requested.substr(at, slash - at);
    if (!part.empty() && part != ".") components.push_back(std::move(part));
    at = slash + 1;
  }
  // An empty path, "/" and "." leave no components, and a final ".." names a folder, so none of
  // them can name an output file.
  if (components.empty() || components.back() == "..")
    return Error(std::string(label) + " path must name a file", ErrorKind::invalid_input);

  FinalPath out;
  out.file_name = components.back();
  components.pop_back();
  // Rebuilds the folder from the remaining parts: "/x/r.json" gives "/x", "/r.json" gives "/", and
  // a bare "r.json" gives an empty string, replaced by "." for the current directory.
  std::string parent = absolute ? "/" : "";
  for (size_t i = 0; i < components.size(); ++i) {
    if (i) parent += '/';
    parent += components[i];
  }
  if (parent.empty()) parent = ".";

  // With a null buffer realpath allocates the result, which is freed once copied. It fails when
  // the folder does not exist, so a missing parent is reported here and not created.
  char* canonical = ::realpath(parent.c_str(), nullptr);
  if (!canonical)
    return Error::from_errno(errno, "cannot resolve " + std::string(label) + " parent directory");
  out.folder = canonical;
  ::free(canonical);
  out.path = out.folder;
  // Only the root ends in a slash; without this test a file there would get the path "//r.json".
  if (out.path.back() != '/') out.path += '/';
  out.path += out.file_name;
  return out;
}

// The answer holds only for the moment of the look-up; nothing is created to reserve the name.
Result<std::string> ensure_new_path(const std::string& requested, std::string_view label) {
  FinalPath path = TRY(resolve_final_path(requested, label));
  TRY(check_unoccupied(path.path, label));
  return path.path;
}

Status write_all(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than offered, so the next call starts after those already
    // accepted. EINTR means that nothing was written, and the same range is offered again.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno);
    }
    done += static_cast<size_t>(n);
  }
  return common::ok();
}

Status BufferedFile::write(std::string_view bytes) {
  // Empties the buffer when the new bytes do not fit, so it never grows beyond its reserved
  // capacity and the file keeps the order of the calls.
  if (buffer_.size() + bytes.size() > buffer_.capacity()) TRY(flush());
  // The buffer is empty here: either it was just flushed, or a piece this large fitted only
  // because nothing was waiting. Writing directly therefore cannot overtake earlier bytes.
  if (bytes.size() >= buffer_.capacity()) return write_all(fd_, bytes);
  buffer_.append(bytes);
  return common::ok();
}

Status BufferedFile::flush() {
  if (buffer_.empty()) return common::ok();
  Status st = write_all(fd_, buffer_);
  // Cleared after a failure too: part of the bytes may already be in the file, and a second flush
  // would write them twice. The caller has to give the file up on an error.
  buffer_.clear();
  return st;
}

Status BoundedWriter::write(std::string_view bytes) {
  uint64_t total = 0;
  // A wrapped sum would look small and slip under the ceiling, so overflow is refused before the
  // comparison.
  if (__builtin_add_overflow(written, static_cast<uint64_t>(bytes.size()), &total))
    return Error("bounded artifact byte count overflow", ErrorKind::overflow);
  // With a maximum of 100 and 90 written, a piece of 10 passes and one of 11 is refused whole,
  // leaving the count at 90.
  if (total > maximum)
    return Error("bounded artifact exceeds authorized maximum of " + std::to_string(maximum) +
                     " bytes",
                 ErrorKind::invalid_input);
  TRY(inner->write(bytes));
  // Counted only after the inner writer has accepted the bytes.
  written = total;
  return common::ok();
}

Result<std::string> write_new_json(const std::string& requested, const json::Value& document,
                                   std::string_view label, platform::FileSystem& fs) {
  const std::string text = json::write_pretty(document);
  return write_new(requested, label, fs, [&](BufferedFile& file) { return file.write(text); });
}

Result<std::string> write_new_json_stream(
    const std::string& requested, std::string_view label,
    const std::function<Status(json::DocumentWriter& document)>& produce, platform::FileSystem& fs) {
  // A document that grows with the media: its formatting and the system's writes overlap.
  return write_new<StreamedWriteBehindFile>(requested, label, fs, [&](StreamedWriteBehindFile& file) -> Status {
    json::PrettyWriter document([&](std::string_view piece) { return file.write(piece); });
    // finish() follows only when `produce` succeeded; a failure of either reaches write_temporary,
    // which removes the partial file.
    TRY(produce(document));
    return document.finish();
  });
}

Result<std::string> write_new_json_bounded(const std::string& requested,
                                           const json::Value& document, std::string_view label,
                                           uint64_t maximum_bytes, platform::FileSystem& fs) {
  // Checked before the path is resolved, so the refusal touches nothing on disk.
  if (maximum_bytes == 0)
    return Error(std::string(label) + " maximum size must be greater than zero",
                 ErrorKind::invalid_input);
  const std::string text = json::write_pretty(document);
  return write_new(requested, label, fs, [&](BufferedFile& file) {
    BoundedWriter bounded{&file, maximum_bytes, 0};
    // The whole text is one request, so a document over the ceiling is refused before its first
    // byte is written.
    return bounded.write(text);
  });
}

Result<std::string> write_new_json_stream_bounded(
    const std::string& requested, std::string_view label, uint64_t maximum_bytes,
    const std::function<Status(json::PrettyWriter& document)>& produce, platform::FileSystem& fs) {
  if (maximum_bytes == 0)
    return Error(std::string(label) + " maximum size must be greater than zero",
                 ErrorKind::invalid_input);
  return write_new(requested, label, fs, [&](BufferedFile& file) -> Status {
    BoundedWriter bounded{&file, maximum_bytes, 0};
    // Here the ceiling is tested piece by piece, so earlier pieces may already be in the temporary
    // file when a later one is refused; that file is then removed.
    json::PrettyWriter document([&](std::string_view piece) { return bounded.write(piece); });
    TRY(produce(document));
    return document.finish();
  });
}

Result<std::string> write_new_json_or_same(const std::string& requested,
                                           const json::Value& document, std::string_view label,
                                           platform::FileSystem& fs) {
  FinalPath path = TRY(resolve_final_path(requested, label));
  struct stat st {};
  if (::lstat(path.path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Error::from_errno(errno);
    return write_new_json(requested, document, label, fs);
  }
  const std::string text = json::write_pretty(document);
  const std::string who(label);
  // The size compared below comes from this second look-up, made after the text was formatted.
  if (::lstat(path.path.c_str(), &st) != 0)
    return Error::from_errno(errno, "cannot inspect existing " + who);
  // A file of another size cannot be equal, so it is refused without being opened. lstat does not
  // follow links, so a link fails the regular-file test.
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == text.size()) {
    // O_NOFOLLOW: a link that took the file's place since the look-up is never read through.
    int fd = ::open(path.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Error::from_errno(errno, "cannot read existing " + who);
    platform::UniqueFd existing(fd);
    std::string found(text.size() + 1, '\0');  // one more, to notice a file that grew
    size_t got = 0;
    while (got < found.size()) {
      ssize_t n = ::read(fd, found.data() + got, found.size() - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error::from_errno(errno, "cannot read existing " + who);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    // A file that became shorter leaves fewer bytes here and so compares as different.
    found.resize(got);
    if (found == text) return path.path;
  }
  return Error("refusing to overwrite existing " + who + " that differs from what was found: " +
                   shown(path.path),
               ErrorKind::already_exists);
}

Result<std::string> write_new_json_stream_or_same(
    const std::string& requested, std::string_view label,
    const std::function<Status(json::DocumentWriter& document)>& produce, platform::FileSystem& fs) {
  FinalPath path = TRY(resolve_final_path(requested, label));
  struct stat st {};
  if (::lstat(path.path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Error::from_errno(errno);
    return write_new_json_stream(requested, label, produce, fs);
  }
  const std::string who(label);
  const Error differs("refusing to overwrite existing " + who + " that differs from what was found: " +
                          shown(path.path),
                      ErrorKind::already_exists);
  if (!S_ISREG(st.st_mode)) return differs;
  // O_NOFOLLOW: a link that took the file's place since the look-up is never read through.
  int fd = ::open(path.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Error::from_errno(errno, "cannot read existing " + who);
  platform::UniqueFd existing(fd);
  // Reads exactly `want` bytes where the file has them; fewer only at its end.
  std::vector<char> found(65'536);
  // Continues from the descriptor's current position, so successive calls walk through the file in
  // step with the produced pieces. The target is `found`, so `want` must not exceed its size.
  const auto read_some = [&](size_t want) -> Result<size_t> {
    size_t got = 0;
    while (got < want) {
      ssize_t n = ::read(fd, found.data() + got, want - got);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Error::from_errno(errno, "cannot read existing " + who);
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return got;
  };
  bool same = true;
  json::PrettyWriter document([&](std::string_view piece) -> Status {
    // A piece larger than the buffer is compared in steps: 100,000 bytes go as 65,536 and 34,464.
    // After the first difference nothing more is read, but `produce` still runs to its end and its
    // own failure is returned in place of the refusal.
    while (same && !piece.empty()) {
      const size_t want = std::min(piece.size(), found.size());
      const size_t got = TRY(read_some(want));
      same = got == want && std::memcmp(found.data(), piece.data(), want) == 0;
      piece.remove_prefix(want);
    }
    return common::ok();
  });
  TRY(produce(document));
  TRY(document.finish());
  // A file that goes on past the new text differs too.
  if (same && TRY(read_some(1)) == 0) return path.path;
  return differs;
}

Result<std::string> write_json_atomic_replace(const std::string& requested,
                                              const json::Value& document,
                                              std::string_view label, platform::FileSystem& fs,
                                              Durability durability) {
  FinalPath path = TRY(resolve_final_path(requested, label));
  TRY(check_utf8_name(path, label));
  const std::string temporary = temporary_path_for(path.path);
  const std::string text = json::write_pretty(document);
  // The steps run inside one lambda so that a failure of any of them gets the same clean-up and
  // the same message prefix.
  Status replaced = [&]() -> Status {
    TRY(write_temporary(
        fs, temporary, label, [&](BufferedFile& file) { return file.write(text); }, durability));
    // The rename replaces whatever has the name: only a regular file (or nothing) may be
    // replaced, never a device node, a FIFO, a socket, a folder or a link given by mistake.
    struct stat there {};
    if (::lstat(path.path.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
      return Error(shown(path.path) + " is " + std::string(kind_of_file(there.st_mode)) +
                       ", not a regular file",
                   ErrorKind::invalid_input);
    TRY_CTX(fs.rename_replace(temporary, path.path), "renaming onto " + shown(path.path));
    // The folder is flushed after the rename, because it is the new directory entry that must
    // become durable. If this flush fails, the new document already stands at the path although an
    // error is returned.
    if (durability == Durability::flushed)
      TRY_CTX(fs.sync_directory(path.folder), "flushing folder " + shown(path.folder));
    return common::ok();
  }();
  if (!replaced.ok()) {
    ::unlink(temporary.c_str());
    return std::move(replaced).error().context("cannot atomically replace " + std::string(label));
  }
  return path.path;
}

Result<std::optional<FileDigest>> regular_file_digest(const std::string& path) {
  // O_NOFOLLOW makes a link fail with ELOOP, which counts as no regular file. O_NONBLOCK keeps the
  // open from waiting for a writer when the path is a FIFO.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return std::optional<FileDigest>();
    return Error::from_errno(errno, "cannot read existing file " + shown(path));
  }
  platform::UniqueFd file(fd);
  struct stat st {};
  // The kind is read from the open descriptor, so it belongs to the very file that is hashed, even
  // if the name is given to another meanwhile.
  if (::fstat(fd, &st) != 0) return Error::from_errno(errno, "cannot read existing file " + shown(path));
  if (!S_ISREG(st.st_mode)) return std::optional<FileDigest>();
  common::Sha256 digest;
  std::vector<char> buffer(1'048'576);
  uint64_t total = 0;
  while (true) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::from_errno(errno, "cannot read existing file " + shown(path));
    }
    if (n == 0) break;
    digest.update(buffer.data(), static_cast<size_t>(n));
    // The size is the sum of the bytes hashed, not the one fstat reported, so both halves of the
    // digest describe the same content.
    total += static_cast<uint64_t>(n);
  }
  return std::optional<FileDigest>(FileDigest{total, common::to_hex(digest.finish())});
}

Result<OutputPath> ensure_new_or_taken_path(const std::string& requested, std::string_view label) {
  FinalPath path = TRY(resolve_final_path(requested, label));
  struct stat st {};
  // Only a regular file counts as taken. Anything else at the path falls through to
  // check_unoccupied, which refuses it.
  if (::lstat(path.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return OutputPath{path.path, true};
  TRY(check_unoccupied(path.path, label));
  return OutputPath{path.path, false};
}

Status refuse_if_taken(const OutputPath& output, std::string_view label) {
  return output.taken ? check_unoccupied(output.path, label) : common::ok();
}

Status publish_or_keep(const std::string& temporary, const OutputPath& output, std::string_view label,
                       platform::FileSystem& fs) {
  if (!output.taken)
    return platform::publish_create_new(temporary, output.path, label, fs, platform::OnPublishFailure::remove_temporary,
                                        platform::PublishFlush::by_caller);
  // The lambda brings each outcome, read errors included, to the one removal of the temporary
  // below.
  Status kept = [&]() -> Status {
    // Both files are read in full and compared by size and SHA-256, since an equal name or length
    // would not prove that an earlier run finished this output.
    const std::optional<FileDigest> made = TRY(regular_file_digest(temporary));
    const std::optional<FileDigest> there = TRY(regular_file_digest(output.path));
    if (!made || !there || *made != *there) return check_unoccupied(output.path, label);
    return common::ok();
  }();
  ::unlink(temporary.c_str());
  return kept;
}

// Uses the real file system; the overload below takes the caller's, so a substitute sees the call
// too.
Status FileSync::sync_directory(const std::string& directory) {
  return platform::linux_file_system().sync_directory(directory);
}

Status FileSync::sync_directory(platform::FileSystem& fs, const std::string& directory) {
  return fs.sync_directory(directory);
}

}  // namespace artifact
