// Chunks of a found recording through the privileged helper: the exact frames of one range of
// a group extracted (through the one road to a group's frames, simpleEnsureExtraction), the
// helper's reply held to that range, the frames' SHA-256 and the sound read from the report;
// ranges whose extraction meets a block that changed since the scan narrowed by halving; and
// the chunk's artifact discarded once the caller is done with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/core/task.h"
#include "app/records/engine/physical_devices.h"
#include "app/clients/helper/privileged_helper_client.h"
#include "app/records/jobs/chunk_records.h"
#include "app/records/jobs/chunk_report.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/scan_messages.h"

namespace app {

class AppModel;

using ChunkResult = common::Result<ExtractedChunk, GroupExtractionFailure>;
using ChunkStepResult = common::Result<void, GroupExtractionFailure>;
using ChunkStep = std::function<Task<ChunkStepResult>(FrameRange)>;

namespace SceneChunking {

// Awaits `attempt` with `range`. Where it fails with SourceBlocksChanged the range is halved
// (lower half first, each narrowed in turn) until the pieces that still fail hold at most
// `smallest` frames (at least one); only those reach `refuse`. Any other failure of `attempt`,
// and any failure of `refuse`, ends the narrowing and is returned; after a failed lower half
// the upper half is not tried. One piece at a time, never two at once.
Task<ChunkStepResult> narrowingRefusals(FrameRange range, int64_t smallest, ChunkStep attempt, ChunkStep refuse);

}  // namespace SceneChunking

// The road to a group's exact frames, simpleEnsureExtraction's form; tests pass a scripted one.
using EnsureExtraction = std::function<Task<GroupExtractionResult>(
    AppModel&, helper_protocol::HelperPhysicalScanStatusResponse, helper_protocol::HelperPhysicalScanGroupSummary,
    PhysicalDeviceDescriptor, std::optional<int64_t>, bool, std::optional<std::vector<int64_t>>, ExtractionMeasure)>;

// The frames `range` of `group` read out by the helper: the reply must name exactly that range
// and a hand-over folder (else the evidence error), the frame hashes must read (the report's
// read or decoding error, or the evidence error), the sound is there when the report holds a
// usable one. The extraction's failures come back unchanged. A failure after the helper answered
// leaves the extraction to the helper's retention. GUI thread; the report read on a worker.
// `measured` may be empty.
Task<ChunkResult> extractChunk(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                               helper_protocol::HelperPhysicalScanGroupSummary group, PhysicalDeviceDescriptor device,
                               FrameRange range, ExtractionMeasure measured);
Task<ChunkResult> extractChunk(AppModel& model, EnsureExtraction ensure,
                               helper_protocol::HelperPhysicalScanStatusResponse job,
                               helper_protocol::HelperPhysicalScanGroupSummary group, PhysicalDeviceDescriptor device,
                               FrameRange range, ExtractionMeasure measured);

// A report failure as the extraction's: the evidence error, or the read or decoding error.
GroupExtractionFailure chunkFailure(ChunkReportFailure failure);

// The sound file of `groupId` in a hand-over folder.
std::filesystem::path extractionSoundFile(const std::filesystem::path& artifactDirectory, int64_t groupId);

// Removes a hand-over folder (read-only as the helper leaves it) with all it holds, following no
// link. Reports nothing; what cannot be changed or removed stays. Blocking, any thread.
void discardArtifact(const std::filesystem::path& folder);

// Removes `artifact` (when given) at once, then asks the helper, on a thread and a client of
// its own, to discard the extraction; returns before the helper is asked. Its answer and any
// failure are dropped: the helper's retention removes what stays.
void discardExtraction(const PrivilegedHelperClient::Options& options, const std::optional<std::filesystem::path>& artifact,
                       const std::string& scanJobId, const std::string& extractionId);
// With the model's helper client options. GUI thread.
void discardExtraction(AppModel& model, const std::optional<std::filesystem::path>& artifact,
                       const std::string& scanJobId, const std::string& extractionId);
// Waits until the helper has been asked and has answered (or failed) for every discard started
// so far, at most until `deadline`; true when none is left. A program asks before it ends: a
// discard's thread hashes the bundle's programs and talks to the helper, and what it uses
// (the crypto library among them) is torn down once the program exits.
bool settleDiscards(std::chrono::steady_clock::time_point deadline);

}  // namespace app
