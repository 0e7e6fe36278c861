// A compact reference profile: a new one-frame BRAW file that the engine builds from a healthy
// clip's first video frame with the clip as its template. It keeps the clip's coded size and
// slice layout and, for a clip with exactly one sound track, a silent sound track in the clip's
// sound layout; what BRAW synthesis needs of a clip of many gigabytes then fits in one frame.
//
// makeCompactProfile probes the clip, copies its first video sample into a private work folder
// ("reelkeep-profile-<UUID>" in the temporary folder, removed whatever happens), has the engine
// build the one-frame file (with silence when the clip has one sound track and that works, else
// video only), checks the engine's summary, has the frame validator decode frame 0, probes the
// new file again, and publishes it in the library folder as
// "<W>x<H>-<C>x<R>-<12 hex digits of its SHA-256>-profile-compact.braw" with its record
// (same name, ".json": string values, keys sorted, compact, replaced atomically).
//
// Of the clip only its first video sample is read, after its position is checked against the
// clip's length, and copied in pieces of at most 8 MiB. The profile is copied into a hidden
// partial file in the library (the temporary folder is often another file system), flushed and
// given its name without replacing anything: a profile already there under that name is kept
// and ours dropped, and the record rewritten. Nothing is left in the library after a failure,
// except the profile when only its record could not be written.
//
// Blocking (engine and validator runs, file copies): run it on a worker, never on the GUI
// thread. It keeps no state; concurrent calls do not meet.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

#include "app/base/core/task_token.h"
#include "app/clients/engine/engine_client.h"
#include "app/records/fragments/fragment_catalog.h"
#include "common/result.h"
#include "platform/file_system.h"

namespace app {

inline constexpr const char* compactWorkFolderPrefix = "reelkeep-profile-";
inline constexpr const char* compactProfileSuffix = "-profile-compact";
// The most bytes of the clip read or written at once.
inline constexpr uint64_t compactCopyPieceBytes = 8'388'608;

// The record's fixed values.
inline constexpr const char* compactProfilePurpose = "private_local_reference_profile";
inline constexpr const char* compactProfileLearnedFrom = "intact clip on the recovery disk";

// What building a compact profile fails with: FragmentError::invalidAsset when the clip or the
// engine's work fails a check; otherwise the engine client's failure, which also carries the
// file system's own errors and the cancellation.
class CompactProfileFailure {
 public:
  CompactProfileFailure(FragmentError error) : failure_(error) {}      // NOLINT: converts, as TRY needs
  CompactProfileFailure(EngineFailure failure) : failure_(std::move(failure)) {}  // NOLINT
  CompactProfileFailure(EngineClientError error) : failure_(EngineFailure(std::move(error))) {}  // NOLINT
  CompactProfileFailure(common::Error error) : failure_(EngineFailure(std::move(error))) {}  // NOLINT

  const FragmentError* fragmentError() const { return std::get_if<FragmentError>(&failure_); }
  const EngineFailure* engineFailure() const { return std::get_if<EngineFailure>(&failure_); }
  bool invalidAsset() const { return fragmentError() && *fragmentError() == FragmentError::invalidAsset; }

  // The fragment error's message, else the engine failure's description.
  QString description() const;

 private:
  std::variant<FragmentError, EngineFailure> failure_;
};

using CompactProfileResult = common::Result<std::filesystem::path, CompactProfileFailure>;

// The compact profile of the healthy BRAW clip `clip` in `library` (made with mode 0700 for the
// folders it creates); returns the profile's path there. `fileSystem` publishes the profile
// (tests act between its calls).
CompactProfileResult makeCompactProfile(const std::filesystem::path& clip, EngineClient& engine,
                                        const std::filesystem::path& library, const CancellationToken& token,
                                        platform::FileSystem& fileSystem);
CompactProfileResult makeCompactProfile(const std::filesystem::path& clip, EngineClient& engine,
                                        const std::filesystem::path& library, const CancellationToken& token);
CompactProfileResult makeCompactProfile(const std::filesystem::path& clip, EngineClient& engine,
                                        const std::filesystem::path& library);

// "<W>x<H>-<C>x<R>-<first 12 characters of sha256>-profile-compact", the name of a profile and
// (with ".braw" or ".json") of its two files.
std::string compactProfileBase(int64_t width, int64_t height, int64_t columns, int64_t rows,
                               const std::string& sha256);

}  // namespace app
