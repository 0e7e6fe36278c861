// The check of a rebuilt BRAW recording before it is trusted: every frame decoded and processed
// by the frame validator, in batches of nine over parallel lanes, each report judged against the
// frame count and picture size the recording must have. The record of a finished check, the
// document a restored recording keeps it in, and the note an interrupted check leaves behind.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/clients/engine/engine_client_error.h"
#include "app/records/previews/decode_clip.h"
#include "common/json_record.h"
#include "common/result.h"

namespace app {

// The picture size a recording must have.
struct SimpleDisplayGeometry {
  int64_t width = 0;
  int64_t height = 0;
  friend bool operator==(const SimpleDisplayGeometry&, const SimpleDisplayGeometry&) = default;
};

inline constexpr const char* verificationBoundsText = "invalid full-frame verification bounds";
inline constexpr const char* incompleteVerificationText = "incomplete full-frame verification response";
inline constexpr const char* interruptionFileName = "verification-interrupted.json";
inline constexpr const char* checkFolderPrefix = "check-";

// What one run of a check's batch may do, and where each part runs.
struct FrameCheckWork {
  // On the GUI thread as each batch starts: a failure ends the run before the batch runs.
  std::function<EngineResult<void>()> admit;
  // On a worker, the batches of a wave at once: one report a frame, in the batch's order.
  // Cancelling the token stops the batch's validator.
  std::function<EngineResult<SdkHelperFrameResults>(const FrameBatch&, const CancellationToken&)> batch;
  // On the GUI thread after each wave, with the frames judged so far and the count; a failure
  // ends the run.
  std::function<EngineResult<void>(int64_t judged, int64_t count)> progress;
};

struct FullFrameVerification {
  static constexpr int64_t largestCount = 1'000'000;
  static constexpr int64_t framesPerBatch = 9;
  static constexpr size_t keptFailures = 128;

  int64_t schemaVersion = 1;
  int64_t expectedFrames = 0;
  int64_t checkedFrames = 0;
  std::vector<int64_t> failedFrames;  // ascending, the first keptFailures only
  int64_t failureCount = 0;           // all of them
  bool complete = false;
  bool visualIntegrityVerified = false;
  bool audioVerified = false;
  std::string timingSource = "reference_profile";

  friend bool operator==(const FullFrameVerification&, const FullFrameVerification&) = default;

  // Whether a frame's report shows it decoded, processed and drawn whole, by one SDK version,
  // in a clip of `count` frames of width × height.
  static bool passes(const SdkHelperFrameResult& report, int64_t count, int64_t width, int64_t height);

  // Frames 0 … count − 1 in batches of nine, waves of `lanes` batches one after another, the
  // batches of a wave at once on a worker. Refused with invalidJSON (verificationBoundsText)
  // outside 1 … 1,000,000 frames or without a width and height, before anything runs; a batch
  // answered with other frames than asked fails the run (incompleteVerificationText); a failing
  // frame is counted and the run goes on. The task's cancellation is looked at before each
  // wave and stops the running validators.
  static Task<EngineResult<FullFrameVerification>> verify(int64_t count, int64_t width, int64_t height,
                                                          int64_t lanes, FrameCheckWork work);
};

template <int N = 0>
constexpr auto json_record(json::tag<FullFrameVerification>) {
  using R = json::declared<FullFrameVerification, N>;
  return json::record<R>("FullFrameVerification", json::required("schemaVersion", &R::schemaVersion),
                         json::required("expectedFrames", &R::expectedFrames),
                         json::required("checkedFrames", &R::checkedFrames),
                         json::required("failedFrames", &R::failedFrames),
                         json::required("failureCount", &R::failureCount), json::required("complete", &R::complete),
                         json::required("visualIntegrityVerified", &R::visualIntegrityVerified),
                         json::required("audioVerified", &R::audioVerified),
                         json::required("timingSource", &R::timingSource))
      .objects_only();
}

// What a restored recording keeps beside it: the check and the rebuild it belongs to.
struct RecoveredVideoVerification {
  int64_t schemaVersion = 1;
  std::string outputSha256;
  uint64_t outputBytes = 0;
  std::string scanID;
  int64_t groupID = 0;
  std::string profileSha256;
  FullFrameVerification checks;

  friend bool operator==(const RecoveredVideoVerification&, const RecoveredVideoVerification&) = default;
};

template <int N = 0>
constexpr auto json_record(json::tag<RecoveredVideoVerification>) {
  using R = json::declared<RecoveredVideoVerification, N>;
  return json::record<R>("RecoveredVideoVerification", json::required("schemaVersion", &R::schemaVersion),
                         json::required("outputSha256", &R::outputSha256),
                         json::required("outputBytes", &R::outputBytes), json::required("scanID", &R::scanID),
                         json::required("groupID", &R::groupID), json::required("profileSha256", &R::profileSha256),
                         json::required("checks", &R::checks))
      .objects_only();
}

// The documents' text: pretty, keys sorted at every level, the application's form. The restore
// writes a recording's document with this text, each time as a new file.
std::string verificationText(const FullFrameVerification& record);
std::string verificationText(const RecoveredVideoVerification& record);
// Writes `text` as `file`, created new (never through a link) with default permissions: when
// anything is there already the write fails and it stays as it was; a file left incomplete by a
// failed write is removed.
common::Status writeNewDocument(const std::filesystem::path& file, std::string_view text);
// Every key required; unknown keys are skipped.
common::Result<FullFrameVerification> readFullFrameVerification(std::string_view text);
common::Result<RecoveredVideoVerification> readRecoveredVideoVerification(std::string_view text);

// The note an interrupted check leaves in its working folder.
struct VerificationInterruption {
  static constexpr size_t errorCharacters = 2'048;

  int64_t checkedFrames = 0;
  int64_t expectedFrames = 0;
  QString error;  // the failure as the user reads it, cut to errorCharacters on writing
  bool cancelRequested = false;

  // Pretty, keys sorted, snake_case.
  std::string text() const;
  // Written into `folder` as interruptionFileName, created new with default permissions: an
  // existing note (or anything else of that name) stays as it is and the write fails.
  common::Status writeInto(const std::filesystem::path& folder) const;
};

// `text` cut to its first `characters` characters (code points), never inside a pair.
QString firstCharacters(const QString& text, size_t characters);

}  // namespace app
