// The rule a watermarked preview report (documents/watermarked_preview.h) passes before the
// application keeps it, tested in this order, the first failure refusing the report whole:
//   1. on the job road, schema version 1 (the road of a helper extraction does not test it);
//   2. the group is the one the preview was made for;
//   3. the source's SHA-256 is the rebuilt file's as its synthesis run reported it (exact text);
//   4. the SDK validation the render relied on had passed;
//   5. the render recomputed the source's identity before and after, bound the synthesis and SDK
//      reports to each other, recomputed the validator's identity, created its folder new and
//      watermarked every picture;
//   6. the pictures are no recovery evidence, no sound was made and the source was not written;
//   7. 1 to 12 pictures;
//   8. every picture decoded, processed and watermarked (all of them, before any file is read);
//   9. every picture lies inside the output folder and hashes as stated.
// Step 9 resolves the folder once (links resolved, "." and ".." removed) and opens it as a
// descriptor; a picture's path, made canonical the same way, must begin with the folder's path
// and "/", and every picture is tested so before the first is read. Each picture is then opened
// relative to that descriptor (openat2, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, non-blocking), so
// a link put in its place after the test is refused rather than followed; the descriptor must
// be a regular file, and its lower-case hexadecimal SHA-256 must equal the stated digest exactly
// (an upper-case digest never does).
//
// A refusal becomes the model's previewResultUnsafe at the caller; a picture that cannot be
// opened or read (a missing file) gives its read error instead.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/base/core/task.h"
#include "app/base/core/task_token.h"
#include "app/records/engine/watermarked_preview.h"
#include "common/result.h"
#include "platform/unique_fd.h"

namespace app {

enum class PreviewRoute {
  job,               // a recording group of an engine job: the schema version is tested
  helperExtraction,  // a group the helper extracted from a disk: it is not
};

// What the workflow that asked for the preview knows of it.
struct PreviewExpectation {
  PreviewRoute route = PreviewRoute::job;
  int64_t groupId = 0;
  std::string sourceSha256;  // the synthesis run's output SHA-256, as it reported it
};

struct PreviewVerdict {
  enum class Outcome { accepted, refused, unreadable, cancelled };
  Outcome outcome = Outcome::refused;
  int step = 0;                           // refused: the step (1 to 9) that refused
  std::optional<common::Error> readError;  // unreadable: why a picture could not be read
  bool accepted() const { return outcome == Outcome::accepted; }
};

// The file access of step 9, a seam for tests (the real one is pictureFileAccess()).
class PreviewPictureAccess {
 public:
  struct Folder {
    std::string canonicalPath;  // links resolved, "." and ".." removed, no trailing "/" (but "/")
    std::shared_ptr<const platform::UniqueFd> descriptor;
  };
  // What hashing a picture came to: its digest, a refusal (a link on the way, a way out of the
  // folder, not a regular file) or a read error.
  struct Digest {
    std::optional<std::string> sha256;
    bool unsafe = false;
    std::optional<common::Error> readError;
    bool cancelled = false;
  };

  virtual ~PreviewPictureAccess() = default;
  // The output folder, resolved and opened once.
  virtual common::Result<Folder> openFolder(const std::string& path) = 0;
  // A picture's path with links resolved as far as it exists and "." and ".." removed; nothing
  // when it cannot be resolved (the error then says why).
  virtual common::Result<std::string> canonicalPicture(const std::string& path) = 0;
  // The picture `relative` beneath the folder, opened and hashed.
  virtual Digest digest(const Folder& folder, const std::string& relative, const CancellationToken& token) = 0;
};

// The real file access over the file system. Safe to share between threads.
std::shared_ptr<PreviewPictureAccess> pictureFileAccess();

// The whole rule. Reads up to twelve files: blocking, call it on a worker (acceptPreviewTask).
PreviewVerdict acceptWatermarkedPreview(const WatermarkedPreviewReport& report, const PreviewExpectation& expected,
                                        PreviewPictureAccess& access, const CancellationToken& token = {});

// The same inside a task: the rule runs on a worker with the task's token, and the verdict is
// handed back on the task's thread, where the caller applies it.
Task<PreviewVerdict> acceptPreviewTask(WatermarkedPreviewReport report, PreviewExpectation expected,
                                       std::shared_ptr<PreviewPictureAccess> access);

}  // namespace app
