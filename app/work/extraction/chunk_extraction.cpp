/*
 * Turns one frame range of a group into an ExtractedChunk: extractChunk awaits the extraction,
 * holds the reply to the range it asked for, and has readChunk gather hashes and sound from the
 * report on a worker. narrowingRefusals is a separate driver that runs a caller's step over ever
 * smaller ranges. Discarding is split in two: the folder goes at once on the calling thread, while
 * the helper is asked on a detached thread. Those threads share one counter under a mutex, which
 * settleDiscards waits on until it reaches zero.
 */
#include "app/work/extraction/chunk_extraction.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model_error.h"
#include "platform/secure_removal.h"

namespace app {

namespace hp = helper_protocol;

namespace {

// The discards whose threads still run. Never destroyed: the threads end on their own time,
// and settleDiscards may be asked while the program ends.
struct RunningDiscards {
  std::mutex mutex;
  std::condition_variable ended;
  int running = 0;
};

// Allocated on the first call and kept for the life of the process, so the reference a detached
// thread captured stays valid even while other statics are being destroyed.
RunningDiscards& runningDiscards() {
  static RunningDiscards* const discards = new RunningDiscards;
  return *discards;
}

AppModelError evidenceUnsafe() { return AppModelError{AppModelError::Case::physicalExtractionEvidenceUnsafe, {}}; }

// The report's part of a chunk: the hashes and the sound. Blocking: on a worker.
ChunkResult readChunk(const std::filesystem::path& artifact, FrameRange range, int64_t groupId) {
  const std::filesystem::path report = artifact / "extraction.json";
  // Hashes come first because without them there is no chunk; the sound has no such check, so its
  // absence does not fail the read. The scan and extraction ids stay unset here, and extractChunk
  // fills them in from the helper's status.
  auto hashes = chunkFrameHashes(report, range);
  if (!hashes.ok()) return chunkFailure(std::move(hashes).error());
  ExtractedChunk chunk;
  chunk.range = range;
  chunk.pack = extractionFramesFile(artifact, groupId);
  chunk.frameHashes = std::move(hashes).value();
  chunk.sound = chunkSound(report, extractionSoundFile(artifact, groupId), range.count());
  chunk.artifact = artifact;
  return chunk;
}

}  // namespace

namespace SceneChunking {

// Everything is taken by value: the coroutine suspends between pieces and needs its own copies of
// the range and both callables after the caller's expression has ended. Each level of recursion
// copies them again.
Task<ChunkStepResult> narrowingRefusals(FrameRange range, int64_t smallest, ChunkStep attempt, ChunkStep refuse) {
  auto tried = attempt(range);
  ChunkStepResult outcome = co_await std::move(tried);
  if (outcome.ok() || !outcome.error().as<SourceBlocksChanged>()) co_return outcome;
  const int64_t count = range.count();
  // At least one frame per piece, whatever the smallest size asked; an empty range goes to
  // `refuse` at once.
  if (count <= smallest || count <= 1) {
    auto refused = refuse(range);
    co_return co_await std::move(refused);
  }
  // Both halves share `middle` as a bound, so no frame is lost or tried twice. For 100 to 107 the
  // count is 7 and the middle 103, giving pieces of 3 and 4 frames; with a smallest size of 3,
  // only the second could be halved again.
  const int64_t middle = range.lower + count / 2;
  const FrameRange lower{range.lower, middle};
  auto first = narrowingRefusals(lower, smallest, attempt, refuse);
  ChunkStepResult firstOutcome = co_await std::move(first);
  if (!firstOutcome.ok()) co_return firstOutcome;
  const FrameRange upper{middle, range.upper};
  auto second = narrowingRefusals(upper, smallest, attempt, refuse);
  co_return co_await std::move(second);
}

}  // namespace SceneChunking

GroupExtractionFailure chunkFailure(ChunkReportFailure failure) {
  if (failure.kind == ChunkReportFailure::Kind::evidenceUnsafe) return evidenceUnsafe();
  return std::move(failure.cause);
}

std::filesystem::path extractionSoundFile(const std::filesystem::path& artifactDirectory, int64_t groupId) {
  return artifactDirectory / ("group-" + std::to_string(groupId) + ".sound.bin");
}

Task<ChunkResult> extractChunk(AppModel& model, hp::HelperPhysicalScanStatusResponse job,
                               hp::HelperPhysicalScanGroupSummary group, PhysicalDeviceDescriptor device,
                               FrameRange range, ExtractionMeasure measured) {
  EnsureExtraction ensure = &simpleEnsureExtraction;
  auto chunk = extractChunk(model, ensure, job, group, device, range, measured);
  co_return co_await std::move(chunk);
}

Task<ChunkResult> extractChunk(AppModel& model, EnsureExtraction ensure, hp::HelperPhysicalScanStatusResponse job,
                               hp::HelperPhysicalScanGroupSummary group, PhysicalDeviceDescriptor device,
                               FrameRange range, ExtractionMeasure measured) {
  // The same value is sent as the request and compared with the reply below, so the two cannot
  // drift apart.
  const std::optional<std::vector<int64_t>> asked = std::vector<int64_t>{range.lower, range.upper};
  const std::optional<int64_t> noSamples;
  const bool sameSessionOnly = false;
  auto extraction = ensure(model, job, group, device, noSamples, sameSessionOnly, asked, measured);
  GroupExtractionResult reply = co_await std::move(extraction);
  if (!reply.ok()) co_return std::move(reply).error();
  const hp::HelperPhysicalExtractionStatusResponse status = std::move(reply).value();
  // An absent range in the reply also differs from `asked`, so a status without one is refused as
  // well, before anything in the folder is read.
  if (status.frameRange != asked || !status.artifactDirectory) co_return evidenceUnsafe();

  const std::filesystem::path artifact(*status.artifactDirectory);
  const int64_t groupId = group.groupId;
  // Captures copies, since the lambda runs on a worker thread and must not lean on this
  // coroutine's locals.
  auto read = [artifact, range, groupId] { return readChunk(artifact, range, groupId); };
  const CancellationToken token = co_await current_token();
  ChunkResult chunk = co_await on_worker(read, token);
  if (chunk.ok()) {
    chunk->scanJobId = status.scanJobId;
    chunk->extractionId = status.extractionId;
  }
  co_return chunk;
}

void discardArtifact(const std::filesystem::path& folder) {
  (void)platform::SecureRemoval::removeHandedOverTree(folder.string());
}

void discardExtraction(const PrivilegedHelperClient::Options& options, const std::optional<std::filesystem::path>& artifact,
                       const std::string& scanJobId, const std::string& extractionId) {
  if (artifact) discardArtifact(*artifact);
  RunningDiscards& discards = runningDiscards();
  {
    // Counted before the thread starts, so a settleDiscards called straight after this function
    // already waits for it.
    std::lock_guard lock(discards.mutex);
    ++discards.running;
  }
  try {
    // The options and ids are copied because the caller's references may be gone by the time the
    // thread runs.
    std::thread([options, scanJobId, extractionId, &discards] {
      {
        // The inner scope destroys the client before the count drops, so settleDiscards cannot
        // report zero while the client is still being torn down.
        PrivilegedHelperClient client(options);
        (void)client.discardPhysicalExtraction(scanJobId, extractionId);
      }
      std::lock_guard lock(discards.mutex);
      --discards.running;
      discards.ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the helper's retention removes the extraction later.
    std::lock_guard lock(discards.mutex);
    --discards.running;
  }
}

bool settleDiscards(std::chrono::steady_clock::time_point deadline) {
  RunningDiscards& discards = runningDiscards();
  std::unique_lock lock(discards.mutex);
  // With nothing running this returns true without waiting. At the deadline the result is the
  // predicate's value at that moment, so a discard that ended just in time still counts.
  return discards.ended.wait_until(lock, deadline, [&discards] { return discards.running == 0; });
}

void discardExtraction(AppModel& model, const std::optional<std::filesystem::path>& artifact,
                       const std::string& scanJobId, const std::string& extractionId) {
  discardExtraction(jobWorkflowParts(model).helperClient, artifact, scanJobId, extractionId);
}

}  // namespace app
