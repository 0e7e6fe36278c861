// Reading the documents a program reads back (the engine its checkpoints, reports, catalogs,
// evidence and side files; the application the engine's reports): every one of them is opened the same way, so that no path can make a reader wait,
// follow a link it should not, or allocate without bound.
//  - opened read-only, close-on-exec and without blocking (a FIFO cannot hold the open up,
//    the mode is cleared again after the check), and without following a final link unless
//    the caller's document is defined to be reached through links;
//  - a regular file after fstat on the open descriptor (a device node, a FIFO, a socket or a
//    folder is refused, whatever the path looked like before);
//  - its size within the document's ceiling before anything is allocated, and read with the
//    same ceiling, so that a file that grows meanwhile cannot exhaust memory either.
// Failures carry the document's role and path in front of the system's text.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/json_stream.h"
#include "common/result.h"
#include "platform/read_at.h"
#include "platform/unique_fd.h"

namespace platform {

struct DocumentRules {
  // What the document is ("checkpoint", "recovery catalog"), for messages.
  std::string_view role;
  uint64_t maximum_bytes = 0;
  // Whether a final symbolic link is followed (only where the document is defined to be
  // reached through links, as the scan checkpoint is).
  bool follow_final_link = false;
  // A fixed text that replaces the refusal of a file that is not regular or is too large,
  // where the document's owner defines one ("scan block evidence is not a bounded regular
  // checkpoint").
  std::string_view refusal;
};

struct OpenDocument {
  platform::UniqueFd fd;  // blocking mode restored
  struct stat status {};
};

// Opens `path` by the rules. Messages: "cannot open {role} {path}" (cause: the system's
// error), "{role} {path} is not a regular file", "{role} {path} is larger than {n} bytes", or
// the rules' fixed refusal instead of the last two.
common::Result<OpenDocument> open_document(const std::string& path, const DocumentRules& rules);

// The whole document, opened by the rules and read with their ceiling ("cannot read {role}
// {path}" in front of a read error).
common::Result<std::string> read_document(const std::string& path, const DocumentRules& rules);

// The same, with `path` relative to the open folder `dir_fd` (as openat takes it; AT_FDCWD for
// the working folder), for readers that hold their folder by descriptor so that a name cannot
// lead them elsewhere between two reads. Messages name `path` as given.
common::Result<OpenDocument> open_document_at(int dir_fd, const std::string& path, const DocumentRules& rules);
common::Result<std::string> read_document_at(int dir_fd, const std::string& path, const DocumentRules& rules);

// The bytes of an open document for the streaming JSON reader: read from the descriptor's
// position, at most `length` bytes (its size when it was opened), so a file that grows while it
// is read cannot make the reader go on. A failed read is kept apart from the document's faults:
// it is the file's, and the caller reports it as such.
class DocumentBytes final : public json::ByteSource {
 public:
  DocumentBytes(int fd, uint64_t length) : fd_(fd), remaining_(length) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override;
  // The system error of a failed read, if one failed.
  const std::optional<common::Error>& failure() const { return failure_; }

 private:
  int fd_;
  uint64_t remaining_;
  std::optional<common::Error> failure_;
};

// The bytes of an open document at offsets, up to the length it had when opened (`length`), for
// readers that pass over a document more than once. A read past that length, or one that meets
// the end of a file that shrank, fails; the descriptor stays the caller's.
class DocumentReadAt final : public ReadAt {
 public:
  DocumentReadAt(int fd, uint64_t length) : fd_(fd), length_(length) {}
  common::Status read_exact_at(uint64_t offset, std::span<uint8_t> buffer) const override;
  uint64_t len() const override { return length_; }

 private:
  int fd_;
  uint64_t length_;
};

// Opens `path` read-only and close-on-exec, following links. A failure is the system error
// alone. For files that are not documents (the engine's own logs).
common::Result<platform::UniqueFd> open_file_read_only(const std::string& path);

// Reads from the descriptor's current position to its end, through a buffer of
// `buffer_bytes`. A read failure is the system error alone; more than `maximum_bytes` bytes is
// refused with `too_large_message`.
common::Result<std::string> read_to_end(int fd, uint64_t maximum_bytes,
                                        const std::string& too_large_message,
                                        size_t buffer_bytes = 8192);

}  // namespace platform
