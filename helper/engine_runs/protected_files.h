// Reading what an engine run left in a job folder. The folder is root's, but the engine wrote
// the files from bytes of a damaged disk and a file may have been swapped for a link, a FIFO or
// a hard link to something else meanwhile, so a file is read only through a descriptor opened
// without following a link and judged on that descriptor: a regular file of the storage owner
// (root in production), writable by neither group nor others, with exactly one link and a size
// within the caller's limit. Reads never take more than one byte past the limit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/json_stream.h"
#include "common/result.h"
#include "platform/unique_fd.h"

namespace helper {

// Unbounded size for a file that is only ever streamed.
inline constexpr uint64_t noSizeLimit = UINT64_MAX;

class ProtectedFiles {
 public:
  explicit ProtectedFiles(uint32_t storageOwner) : storageOwner_(storageOwner) {}

  // The open file when it passes the rules and holds 1 to `maximum` bytes; the error says why not.
  common::Result<platform::UniqueFd> open(const std::string& path, uint64_t maximum) const;

  // The file's bytes when it passes the rules and holds 1 to `maximum` bytes (a file that grew
  // past the limit while it was read gives nothing too). Never reports why.
  std::optional<std::string> data(const std::string& path, uint64_t maximum) const;

 private:
  uint32_t storageOwner_;
};

// The bytes of a descriptor that `ProtectedFiles::open` gave, read from its current position:
// 1 to `maximum` bytes, or nothing (a read error, or more than `maximum` bytes).
std::optional<std::string> readOpenedFile(int fd, uint64_t maximum);

// The bytes of `path` when it is a regular file (not a link) holding 1 to `maximum` bytes, of
// whatever owner: for files that may have been handed to the user already. At most `maximum`
// + 1 bytes are ever read.
std::optional<std::string> boundedData(const std::string& path, uint64_t maximum);

// A descriptor read as a stream of bytes, for json::StreamReader. The descriptor is borrowed.
class DescriptorByteSource final : public json::ByteSource {
 public:
  explicit DescriptorByteSource(int fd) : fd_(fd) {}
  common::Result<size_t> read(std::span<uint8_t> buffer) override;

 private:
  int fd_;
};

}  // namespace helper
