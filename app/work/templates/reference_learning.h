// Learning the reference profiles a scan's recordings lack from intact clips on the same disk.
// Before scene preparation works on a scan's groups, every picture format (geometry) the
// profile library lacks, and once per disk every format whose library clips carry no single
// sound track, is sought in the disk's file catalog: a few of the smallest intact BRAW clips are
// copied by the helper (intact_clips.h), probed, turned into compact profiles in the user's
// library when they fit, and deleted. What stays missing is explained by missingReferenceMessage.
//
// Free functions on the model, on the GUI thread; the engine, the helper, the disk and the file
// system are reached on workers. Nothing is thrown and nothing is shown but the preparation
// message and the guidance.
#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/base/core/task_token.h"
#include "app/records/engine/physical_devices.h"
#include "app/clients/engine/engine_client.h"
#include "app/model/app_model_rows.h"
#include "app/work/references/reference_clip_plan.h"
#include "app/records/previews/braw_profile_probe.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

// Short clips copied at once; short clips after which sound alone starts no further batch; the
// room kept free on the staging volume when a long clip is copied; library clips probed.
inline constexpr size_t referenceBatchClips = 4;
inline constexpr size_t soundOnlyShortClips = 8;
inline constexpr uint64_t longClipMarginBytes = 2'147'483'648;
inline constexpr int64_t libraryClipsProbed = 64;
// The wait for the disk's file catalog: how many looks at most, and their spacing.
inline constexpr int64_t catalogWaitLooks = 1'800;
inline constexpr std::chrono::seconds catalogWaitInterval{1};

// What the learning reaches outside the model; a running application uses the system's, a test
// installs its own before it runs.
struct ReferenceLearningParts {
  // The library's folders, the user's own (where profiles are written) first.
  std::function<std::vector<std::filesystem::path>()> roots;
  // The engine's profile probe of a clip (blocking: called on a worker).
  std::function<EngineResult<BrawProfileProbe>(EngineClient&, const std::filesystem::path&, const CancellationToken&)>
      probe;
  // Makes a compact profile of `clip` in `library`; true when one was made (blocking: a worker).
  std::function<bool(EngineClient&, const std::filesystem::path& clip, const std::filesystem::path& library,
                     const CancellationToken&)>
      makeProfile;
  // The staging volume and how its free bytes are read (called on a worker; none: unreadable).
  std::filesystem::path stagingVolume;
  std::function<std::optional<uint64_t>(const std::filesystem::path&)> freeBytes;
  // The wizard's catalog pass of the chosen disk: take over the helper's, or start one without
  // showing its results.
  std::function<Task<void>(AppModel&)> adoptExistingCatalog;
  std::function<Task<void>(AppModel&, bool showResults)> startCatalog;

  static ReferenceLearningParts system();
};
void installReferenceLearningParts(AppModel& model, ReferenceLearningParts parts);
const ReferenceLearningParts& referenceLearningParts(AppModel& model);

// The picture format of a found group and of a probed clip.
ProfileGeometry profileGeometry(const helper_protocol::HelperPhysicalScanGroupSummary& group);
ProfileGeometry profileGeometry(const BrawProfileProbe& probe);

// The engine's profile probe of `clip`, cached for the model's life in its profileProbes (the
// cache the templates' candidates use too) by the file's path, size and modification time; none
// when the probe fails (nothing cached then).
Task<std::optional<BrawProfileProbe>> simpleProfileProbe(AppModel& model, std::filesystem::path clip);

// The formats of the library's clips (at most 64 probed), each with whether one of its clips
// has exactly one sound track.
Task<std::map<ProfileGeometry, bool>> libraryProfileGeometries(AppModel& model);

// Whether the model holds a completed, non-empty catalog of `device`, after taking over the
// helper's and, when `readingIfAbsent`, starting one and waiting for it (at most 1,800 looks a
// second apart; a failed catalog or a catalog problem ends the wait).
Task<bool> ensureFileCatalog(AppModel& model, PhysicalDeviceDescriptor device, bool readingIfAbsent);

// Learns what the library lacks for `groups` from intact clips on `device`; returns the
// requested formats that still have no profile. Never fails.
Task<std::set<ProfileGeometry>> learnMissingReferenceProfiles(
    AppModel& model, std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups,
    PhysicalDeviceDescriptor device);

// The Dutch guidance for a frame size without a reference: the plain request for a reference
// folder when the disk was not learned from; otherwise why the disk did not help (no whole clip
// of the size, or only long ones without room on the startup disk), followed by the advice to
// record a few seconds.
QString missingReferenceMessage(int64_t width, int64_t height, bool learnedFromDisk,
                                std::optional<ReferenceClipRoom> longClipsWithoutRoom);

// The learned formats as scene preparation keeps them (ProfileGeometry::settingsText).
std::set<std::string> learnedGeometryTexts(const std::set<ProfileGeometry>& learned);

// Gives scene preparation this guidance (the model's other preparation parts are kept).
void installReferenceGuidance(AppModel& model);

}  // namespace app
