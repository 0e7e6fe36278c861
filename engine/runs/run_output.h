// The output folder of a recovery run or a local job's diagnosis: one existing folder named
// by the caller, in which every file name is derived from three identifiers of the operation
// (a job or plan id, an operation id, an output role). No caller hands in the path of an
// individual output, and nothing in the folder is ever replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace run_output {

class RunOutputRoot {
 public:
  // Canonicalises `path` ("cannot resolve output directory {path}", the system error as
  // cause) and requires an existing folder there ("output root must be an existing
  // directory: {path}"). Creates nothing.
  static common::Result<RunOutputRoot> open_existing(const std::string& path);

  // `recovery-run-<a>-<b>-<c>.json` in the root, checked free with artifact::ensure_new_path
  // under `label` ("refusing to overwrite existing {label}: {path}"). Each component must be
  // one name component (artifact::check_name_component), so that no name leaves the root.
  common::Result<std::string> report_path(std::string_view a, std::string_view b,
                                          std::string_view c, std::string_view label) const;
  // The same with `suffix` in place of ".json".
  common::Result<std::string> artifact_path(std::string_view a, std::string_view b,
                                            std::string_view c, std::string_view suffix,
                                            std::string_view label) const;

  // The canonical absolute path of the folder.
  const std::string& path() const { return path_; }

 private:
  explicit RunOutputRoot(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// A file a run has published (or is writing) that goes again, when the guard ends, unless the
// run gets to keep it: a run that fails after publishing leaves nothing behind. A failed
// removal is ignored.
class RemoveUnlessKept {
 public:
  explicit RemoveUnlessKept(std::string path) : path_(std::move(path)) {}
  RemoveUnlessKept(const RemoveUnlessKept&) = delete;
  RemoveUnlessKept& operator=(const RemoveUnlessKept&) = delete;
  ~RemoveUnlessKept();
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

// "recovery-run-<a>-<b>-<c>" followed by `suffix`, the parts inserted unchanged.
std::string run_file_name(std::string_view a, std::string_view b, std::string_view c,
                          std::string_view suffix);

// The ceiling of a report that grows with the frames it describes: `base_bytes` plus
// `bytes_per_frame` for each of `frames`, stopping at the largest value instead of wrapping.
inline uint64_t report_ceiling(uint64_t base_bytes, uint64_t bytes_per_frame, uint64_t frames) {
  uint64_t per_frame = 0, total = 0;
  if (__builtin_mul_overflow(frames, bytes_per_frame, &per_frame) ||
      __builtin_add_overflow(per_frame, base_bytes, &total))
    return UINT64_MAX;
  return total;
}

}  // namespace run_output
