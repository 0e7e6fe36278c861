// The recording overview: before the scenes of a finished scan are prepared, every recording
// group without pictures gets up to nine small sample pictures, largest recordings first.
//
//  - samplePositions: up to nine frame numbers spread evenly over a recording, first and last
//    included.
//  - decodeSamples: a small frame pack rebuilt by the engine into a clip with a reference
//    template, its frames decoded by the frame validator on parallel lanes, and each decoded
//    frame written as "group-<G>-<n>.jpg" (at most 480 pixels, JPEG quality 85) in the scan's
//    overview folder with its SHA-256. Its work folder in the workspace ("overview-work-" and a
//    UUID) is removed on every way out.
//  - prepareRecordingSamples: the run over the groups, one after the other, each group's frames
//    copied off the disk by the helper and decoded; where a block of the disk the group needs
//    changed since the scan, the sample frames are fetched one at a time and whichever still
//    read are used. Each group ends with its RecordingSamples record, saved and published in
//    the model's scene preparation progress. A helper extraction is discarded once it returned,
//    on every way out, cancellation and a refused check included, so interrupted runs never
//    fill the helper's extraction budget.
//
// Everything outside the model goes through OverviewSteps, so tests drive the run with doubles.
// GUI thread; engine runs, picture conversion and file work on workers, one picture at a time.
#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/base/core/task.h"
#include "app/clients/engine/engine_client.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/records/previews/decode_clip.h"
#include "app/records/scene/recording_samples.h"
#include "app/work/previews/simple_preview_template.h"
#include "app/work/extraction/group_extraction.h"
#include "common/result.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

namespace RecordingOverview {

// The most sample pictures a group gets.
inline constexpr int64_t maximumSamples = 9;
// The longer side of a stored sample picture.
inline constexpr int64_t pictureSide = 480;
// The prefix of decoding's work folders in the workspace (the start-up sweep knows it).
inline constexpr const char* workFolderPrefix = "overview-work-";
// The clip and the synthesis report inside a work folder.
inline constexpr const char* clipName = "samples.braw";
inline constexpr const char* synthesisReportName = "synthesis.json";

// min(frames, 9) positions: none for 0 or less, {0} for 1, else i × (frames − 1) / (n − 1)
// rounded down (the product taken in 128 bits), strictly increasing from 0 to frames − 1.
std::vector<int64_t> samplePositions(int64_t frames);

// The cut of `count` positions over `lanes` decoders: batches of ceil(count / t) consecutive
// positions, t = min(count, lanes) raised to 1; never more batches than lanes.
std::vector<FrameBatch> laneBatches(int64_t count, int64_t lanes);

// What decoding asks of the engine client; `of` gives the client's own. Each runs on a worker.
struct SampleEngine {
  std::function<EngineResult<VideoOnlySynthesisSummary>(const std::filesystem::path& pack,
                                                        const std::filesystem::path& profileTemplate,
                                                        const DecodeClip& output, const std::filesystem::path& report,
                                                        const CancellationToken& token)>
      synthesize;
  std::function<EngineResult<std::vector<std::vector<PreviewPicture>>>(
      const DecodeClip& clip, const std::vector<FrameBatch>& batches, const std::filesystem::path& scratch,
      const CancellationToken& token)>
      decode;
  // How many validators may decode `clip` at once.
  std::function<int64_t(const DecodeClip& clip)> lanes;

  static SampleEngine of(std::shared_ptr<EngineClient> engine);
};

// The caller refused to go on (its check failed, or the task was cancelled).
struct SamplesCancelled {
  bool operator==(const SamplesCancelled&) const = default;
};

// Why decoding gave no pictures: the engine's failure as it stands, a picture or synthesis that
// does not do (FragmentError::invalidAsset) or a file system error (in FragmentFailure), or the
// refusal to go on.
class SampleFailure {
 public:
  using Failure = std::variant<SamplesCancelled, EngineFailure, FragmentFailure>;
  template <typename T, typename = std::enable_if_t<std::is_constructible_v<Failure, T>>>
  SampleFailure(T failure) : failure_(std::move(failure)) {}  // NOLINT: converts implicitly, as TRY needs
  SampleFailure(FragmentError error) : failure_(FragmentFailure(error)) {}  // NOLINT
  SampleFailure(common::Error error) : failure_(FragmentFailure(std::move(error))) {}  // NOLINT

  bool cancelled() const;
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&failure_);
  }
  // The user's sentence; empty for a cancellation, which is never shown.
  QString description() const;

 private:
  Failure failure_;
};

using SamplesResult = common::Result<std::vector<RecordingSamples::Image>, SampleFailure>;
// Whether the work may go on; false once the caller's run is no longer wanted.
using OverviewCheck = std::function<bool()>;

struct DecodeRequest {
  std::filesystem::path pack;  // holds exactly `count` frames of the group
  int64_t count = 0;           // 1 to 9
  helper_protocol::HelperPhysicalScanGroupSummary group;
  SimplePreviewTemplate profileTemplate;
  std::filesystem::path workspace;
  std::filesystem::path root;  // the scan's Fragments folder
  int64_t first = 0;           // the position of the first picture written
};

// The pictures of a frame pack, positions running on from `first` without gaps; frames the
// validator did not decode, process or write take no position. A synthesis whose clip does not
// hold exactly `count` frames, holds sound or does not match the template's geometry is
// invalidAsset; so is a qualifying frame without picture bytes or with bytes that are no binary
// PPM, which fails the whole call while the pictures written before it stay on disk.
Task<SamplesResult> decodeSamples(DecodeRequest request, SampleEngine engine, OverviewCheck check);
// With the model's engine client.
Task<SamplesResult> decodeSamples(AppModel& model, DecodeRequest request, OverviewCheck check);

// What the run reaches outside the model; `system` gives the application's own.
struct OverviewSteps {
  EnsureExtraction ensure;
  std::function<Task<ChunkResult>(AppModel&, helper_protocol::HelperPhysicalScanStatusResponse,
                                  helper_protocol::HelperPhysicalScanGroupSummary, PhysicalDeviceDescriptor,
                                  FrameRange)>
      chunk;
  // Removes the hand-over folder and asks the helper to forget the extraction; returns at once.
  std::function<void(AppModel&, const std::optional<std::filesystem::path>& artifact, const std::string& scanJobId,
                     const std::string& extractionId)>
      discard;
  // The engine decoding uses; empty: the model's engine client.
  std::optional<SampleEngine> engine;

  static OverviewSteps system();
};

using TemplateLookup = std::function<Task<common::Result<SimplePreviewTemplate, GroupExtractionFailure>>(
    helper_protocol::HelperPhysicalScanGroupSummary)>;

struct OverviewRequest {
  std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;  // every group of the scan
  helper_protocol::HelperPhysicalScanStatusResponse job;                // the completed scan
  PhysicalDeviceDescriptor device;
  std::filesystem::path workspace;
  std::filesystem::path root;
};

// The run over the groups of more than one frame that have no picture yet, more frames first
// (then the smaller group number). Ends normally after the last group (phase idle, no current
// group), or with the failure that stopped it: a cancellation (ExtractionCancelled) when the
// check refuses or the task is cancelled, SourceDisconnected or ScenePreparationBlocked as they
// came. Any other failure of a group becomes its record's failure text and the run goes on.
Task<common::Result<void, GroupExtractionFailure>> prepareRecordingSamples(AppModel& model, OverviewRequest request,
                                                                          TemplateLookup templates,
                                                                          OverviewCheck check, OverviewSteps steps);

}  // namespace RecordingOverview

}  // namespace app
