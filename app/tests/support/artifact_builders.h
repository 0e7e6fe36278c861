// Extraction artifacts as the privileged helper hands them to the user: a folder with the
// manifest "extraction.json" (the engine's batch report: absolute "output_path"s below "files",
// absent validation members written as null) and the "files" tree, for the export's tests and
// benchmarks. Every entry starts true to its file (size, SHA-256, passed validation); a test
// spoils what it needs in `entries` before writing the manifest.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"

namespace app::test_support {

class ArtifactBuilder {
 public:
  struct File {
    std::string outputPath;  // absolute
    uint64_t outputBytes = 0;
    std::string outputSha256;
    bool sourceWritesPerformed = false;
    // The validation object as the engine writes it; members may be edited or removed.
    json::Value validation;
  };

  explicit ArtifactBuilder(std::filesystem::path folder);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path files() const { return folder_ / "files"; }

  // Writes `bytes` at files/<relative> (mode 0400, as the helper leaves them) and lists it.
  File& add(std::string_view relative, std::string_view bytes);
  // A file of `size` pattern bytes written in pieces, for large batches.
  File& addSized(std::string_view relative, uint64_t size, uint32_t seed);

  std::vector<File> entries;
  int64_t schemaVersion = 1;
  std::optional<int64_t> extracted;         // default: the number of entries
  std::optional<int64_t> passedValidation;  // default: the entries whose validation passed

  // The manifest's document as written.
  json::Value manifest() const;
  // Writes "extraction.json"; returns its path.
  std::filesystem::path write() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace app::test_support
