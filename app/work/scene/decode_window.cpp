/*
 * Decodes one window of a group's frames into stored pictures and merges the outcome into the
 * group's checkpoint. decodeWindow runs decodeWindowBody and cleans up after it. The body gets a
 * pack of frames from an extraction, synthesizes a clip from it in a scratch folder, then decodes
 * the pending frames wave by wave, keeps their pictures and saves. The two share a
 * WindowResources, in which the body notes what it takes hold of, so that it is given back after
 * success, failure, an exception or a dropped task. The checkpoint, the sets of open frames and
 * the timings belong to the caller's group and change along the way, so waves merged before a
 * failure stay merged.
 */
#include "app/work/scene/decode_window.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QImage>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <span>
#include <system_error>
#include <utility>

#include "app/base/core/concurrently.h"
#include "app/base/core/localization.h"
#include "app/records/fragments/fragment_catalog.h"
#include "app/clients/storage/storage_checks.h"
#include "app/records/scene/preparation_texts.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_stills.h"
#include "app/records/previews/ppm_image.h"
#include "app/records/previews/simple_preview_error.h"
#include "common/result.h"
#include "platform/folder_descriptors.h"
#include "platform/processors.h"
#include "platform/secure_removal.h"

namespace app {

namespace {

using Clock = WindowDecodeParts::Clock;
using Stage = StageTimings::Stage;

// Reads the clock through the parts, as the start times are, so both ends of a span come from the
// same clock.
double secondsSince(const WindowDecodeParts& parts, Clock::time_point start) {
  return std::chrono::duration<double>(parts.now() - start).count();
}

GroupExtractionFailure cancelled() { return ExtractionCancelled{}; }

GroupExtractionFailure engineFailure(EngineFailure failure) { return StorageFailure(std::move(failure)); }

// What a call holds that its clean-up gives back.
struct WindowResources {
  std::optional<std::filesystem::path> scratch;  // in the workspace
  std::optional<ExtractedChunk> chunk;
  // The body takes either the chunk or the whole-group branch, so at most one of this and chunk is
  // set.
  std::optional<helper_protocol::HelperPhysicalExtractionStatusResponse> whole;
};

// The scratch folder removed, then the extraction discarded; each at most once.
void giveBack(WindowResources& held, const WindowDecodeParts& parts) {
  if (held.scratch) {
    const std::filesystem::path scratch = *held.scratch;
    // Emptied before the removal, so a second call finds nothing left to do. The two blocks below
    // follow the same pattern.
    held.scratch.reset();
    const platform::UniqueFd parent = platform::openFolderAt(AT_FDCWD, scratch.parent_path().string());
    // Removed by name relative to the opened parent folder. When the parent cannot be opened, the
    // scratch folder is left where it is.
    if (parent.valid()) platform::SecureRemoval::removeEntry(parent.get(), scratch.filename().string());
  }
  if (held.chunk) {
    const ExtractedChunk chunk = std::move(*held.chunk);
    held.chunk.reset();
    if (parts.discardExtraction) parts.discardExtraction(chunk.artifact, chunk.scanJobId, chunk.extractionId);
  }
  if (held.whole) {
    const auto reply = std::move(*held.whole);
    held.whole.reset();
    std::optional<std::filesystem::path> folder;
    // A reply without a folder is still discarded, by its job and extraction ids.
    if (reply.artifactDirectory) folder = std::filesystem::path(*reply.artifactDirectory);
    if (parts.discardExtraction) parts.discardExtraction(folder, reply.scanJobId, reply.extractionId);
  }
}

// Gives back what a task dropped half-way still holds (its frames are destroyed without
// running on): the same order, on the thread that drops it.
struct GiveBackOnDrop {
  std::shared_ptr<WindowResources> held;
  // Not owned: the caller's parts must outlive the task, also when the task is dropped.
  const WindowDecodeParts* parts;
  ~GiveBackOnDrop() {
    // After an ordinary end decodeWindow has already emptied the holder, so this does nothing
    // then.
    if (held && (held->scratch || held->chunk || held->whole)) giveBack(*held, *parts);
  }
};

// A validator result that yields a picture to keep.
bool qualifies(const SdkHelperFrameResult& r, int64_t count, const SimplePreviewTemplate& profileTemplate) {
  // The decoded clip must also have the window's frame count and the template's display size. A
  // picture from a clip of another length or size does not count, even when it was decoded and
  // written.
  return r.decoded && r.processed && r.outputWritten && r.processedWidth >= 1 && r.processedHeight >= 1 &&
         r.clipFrameCount == count && r.clipWidth == profileTemplate.displayGeometry.width &&
         r.clipHeight == profileTemplate.displayGeometry.height;
}

// One wave's pictures, kept in parallel: hashes by result position (none where the result does
// not qualify). The first failure stops the rest.
struct KeptPictures {
  std::vector<std::optional<std::string>> hashes;
  std::optional<GroupExtractionFailure> failure;
};

// Works on the results in parallel and returns the hashes by position, so hashes[k] belongs to
// results[k]. When a failure is set, the hashes stay empty and must not be indexed.
KeptPictures keepPictures(const std::vector<PreviewPicture>& results, const std::vector<bool>& qualifying,
                          int64_t lower, const std::filesystem::path& folder, const CancellationToken& token) {
  KeptPictures out;
  auto body = [&](int64_t i) -> common::Result<std::optional<std::string>, FragmentFailure> {
    const auto k = static_cast<size_t>(i);
    // Not qualifying is no error: the frame gets no hash here, and the caller records it as
    // failed.
    if (!qualifying[k]) return std::optional<std::string>();
    const PreviewPicture& picture = results[k];
    // A result that qualifies but brings no picture contradicts itself, so it fails the window
    // instead of one frame.
    if (!picture.picture) return FragmentFailure(FragmentError::invalidAsset);
    const auto* bytes = reinterpret_cast<const uint8_t*>(picture.picture->data());
    const std::optional<QImage> image = PPMImage::decode(std::span<const uint8_t>(bytes, picture.picture->size()));
    if (!image || image->width() > window_limits::largestPictureSide ||
        image->height() > window_limits::largestPictureSide)
      return FragmentFailure(FragmentError::invalidAsset);
    // The validator counts from the start of the window. With lower at 200, its frame 7 is frame
    // 207 of the group, and the picture is named after that number.
    const int64_t n = lower + picture.result.referenceFrame;
    auto kept = SceneAnalysisIO::keepUnflushed(*image, folder / sceneFrameImageName(n));
    if (!kept.ok()) return std::move(kept).error();
    return std::optional<std::string>(std::move(*kept));
  };
  auto mapped = Concurrently::map(static_cast<int64_t>(results.size()), body, token,
                                  platform::processor_count());
  if (!mapped.ok()) {
    // A stop is reported as a cancellation and not as a bad picture, so the caller can tell the
    // two apart.
    if (mapped.error().cancelled()) {
      out.failure = cancelled();
    } else {
      const FragmentFailure& failure = mapped.error().failure();
      out.failure = failure.kind ? invalidWindowAsset() : GroupExtractionFailure(failure.cause);
    }
    return out;
  }
  out.hashes = std::move(*mapped);
  return out;
}

// The body of one call; what it takes hold of goes into `held` at once.
Task<ChunkStepResult> decodeWindowBody(FrameRange range, bool wholeGroup, WindowDecodeGroup& group,
                                       const WindowDecodeParts& parts, std::shared_ptr<WindowResources> held) {
  const CancellationToken token = co_await current_token();
  // Asked between the long steps. Either the task's token or the caller's own question can end the
  // work; without such a question the token alone decides.
  const auto wanted = [&parts, &token] { return !token.cancelled() && (!parts.stillWanted || parts.stillWanted()); };
  // The upper end is exclusive: a window from 200 to 300 holds frames 200 to 299, which the
  // message shows counted from one as 201 to 300.
  const int64_t lower = range.lower;
  const int64_t upper = range.upper;
  const int64_t count = range.count();
  const helper_protocol::HelperPhysicalScanGroupSummary& summary = group.group;
  SceneGroupCheckpoint& checkpoint = group.frames.checkpoint;
  const std::filesystem::path folder = group.frames.folder;

  if (!wanted()) co_return cancelled();
  ++group.timings.pieces;
  if (parts.showMessage)
    parts.showMessage(localized(preparation_texts::readingFrames, lower + 1, upper, summary.frameCount,
                                    summary.groupId));
  Clock::time_point start = parts.now();

  std::filesystem::path pack;
  if (wholeGroup) {
    auto asking = parts.extractWholeGroup(summary);
    GroupExtractionResult reply = co_await std::move(asking);
    if (!reply.ok()) co_return std::move(reply).error();
    // Noted before the reply is judged, so an extraction that the next line refuses is still given
    // back.
    held->whole = *reply;
    // The hash must be the one the checkpoint was started with. Otherwise new pictures would come
    // from other bytes than those already kept.
    if (!reply->artifactDirectory || reply->outputSha256 != checkpoint.packHash) co_return invalidWindowAsset();
    pack = std::filesystem::path(*reply->artifactDirectory) /
           ("group-" + std::to_string(summary.groupId) + ".frames.bin");
  } else {
    StageTimings* timings = &group.timings;
    ExtractionMeasure measured = [timings](HelperReadingStep step, double seconds) {
      timings->addReading(rawValue(step), seconds);
    };
    auto reading = parts.extractChunk(summary, range, measured);
    ChunkResult chunk = co_await std::move(reading);
    if (!chunk.ok()) co_return std::move(chunk).error();
    held->chunk = std::move(*chunk);
    pack = held->chunk->pack;
  }
  group.timings.add(Stage::extract, secondsSince(parts, start));
  if (!wanted()) co_return cancelled();

  // A new random name for each call, so two windows in the same workspace do not write into each
  // other's files.
  const std::filesystem::path scratch =
      group.workspace / ("scene-work-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
  auto makeScratch = [scratch]() -> common::Status {
    std::error_code failed;
    std::filesystem::create_directories(scratch, failed);
    if (failed) return common::Error("cannot create " + scratch.string() + ": " + failed.message());
    return common::ok();
  };
  const common::Status made = co_await on_worker(makeScratch, token);
  // Looked up on disk whatever the worker returned: a folder that exists despite a failure is
  // still removed afterwards, and one that was never made is not noted.
  if (std::filesystem::exists(scratch)) held->scratch = scratch;
  if (!made.ok()) co_return made.error();

  const DecodeClip clip = EngineClient::previewClip(scratch, "decode.braw");
  start = parts.now();
  const WindowDecodeParts* partsAt = &parts;
  const std::filesystem::path templateFile = group.profileTemplate.url.toLocalFile().toStdString();
  auto synthesize = [partsAt, pack, templateFile, clip, report = scratch / "synthesis.json"](
                        const CancellationToken& t) { return partsAt->synthesize(pack, templateFile, clip, report, t); };
  EngineResult<VideoOnlySynthesisSummary> synthesized = co_await on_worker(synthesize, token);
  group.timings.add(Stage::reconstruct, secondsSince(parts, start));
  if (!synthesized.ok()) co_return engineFailure(std::move(synthesized).error());
  const VideoOnlySynthesisSummary& summaryOfClip = *synthesized;
  // Frame numbers are worked out from positions in the clip, so one frame more or less would
  // attach pictures to the wrong numbers.
  if (summaryOfClip.videoFrames != count || summaryOfClip.audioChunks != 0 || !summaryOfClip.profileFrameGeometryMatch)
    co_return invalidWindowAsset();

  // The damage map is used only when it is of the current schema, one entry a frame, and of the
  // layout the checkpoint already keeps (the layout is set once).
  const SliceDamageMap* damage = nullptr;
  if (const auto& map = summaryOfClip.sliceDamage;
      map && map->schemaVersion == window_limits::damageSchema && std::ssize(map->frames) == count &&
      (!checkpoint.sliceLayout || *checkpoint.sliceLayout == map->layout)) {
    damage = &*map;
    if (!checkpoint.sliceLayout) checkpoint.sliceLayout = map->layout;
  }
  // Takes a position within the window. No value means that nothing is known about the frame's
  // damage, which is not the same as an empty list of damaged slices.
  const auto damageAt = [damage](int64_t position) -> std::optional<std::vector<int64_t>> {
    if (!damage) return std::nullopt;
    const auto& entry = damage->frames[static_cast<size_t>(position)];
    if (!entry) return std::nullopt;
    return entry->damagedSlices;
  };

  // Damage marks for frames decoded earlier: only when their source bytes are still the ones
  // their pictures came from.
  bool marked = false;
  SceneFrame frame;
  // The loop has no step in its header because erase() at the end returns the next element.
  // Stepping as well would skip a frame.
  for (auto it = group.unmarkedFrames.lower_bound(lower); it != group.unmarkedFrames.end() && *it < upper;) {
    const int64_t f = *it;
    // The comparison below needs a hash for each frame, which a chunk has and a whole-group reply
    // here does not. The frame must also have a place in the checkpoint already.
    if (!held->chunk || static_cast<size_t>(f) >= checkpoint.frameCount()) co_return invalidWindowAsset();
    const auto& hashes = held->chunk->frameHashes;
    const auto position = static_cast<size_t>(f - lower);
    checkpoint.frame(static_cast<size_t>(f), frame);
    if (position >= hashes.size() || !frame.sourceSha256 || *frame.sourceSha256 != hashes[position])
      co_return invalidWindowAsset();
    frame.damagedSlices = damageAt(f - lower);
    const common::Status replaced = checkpoint.replace(static_cast<size_t>(f), frame);
    if (!replaced.ok()) co_return replaced.error();
    marked = true;
    it = group.unmarkedFrames.erase(it);
  }

  std::vector<int64_t> toDecode;
  for (auto it = group.frames.pendingFrames.lower_bound(lower);
       it != group.frames.pendingFrames.end() && *it < upper; ++it)
    toDecode.push_back(*it);
  SceneGroupCheckpoint* saving = &checkpoint;
  // The window's pictures are written out together before the checkpoint that names them.
  auto save = [saving, folder]() -> common::Status {
    // A failed flush returns here, so no checkpoint is saved that names pictures which were not
    // flushed.
    TRY(SceneAnalysisIO::flushKept(folder));
    return SceneAnalysisIO::save(*saving, folder / SceneAnalysisIO::checkpointName);
  };
  // With nothing left to decode no wave would run, and the new marks would stay unsaved. When
  // frames are pending, the save of the last wave takes the marks along.
  if (marked && toDecode.empty()) {
    const common::Status saved = co_await on_worker(save, token);
    if (!saved.ok()) co_return saved.error();
    group.lastSave = parts.now();
  }

  const int64_t lanes = parts.lanes ? std::max<int64_t>(1, parts.lanes()) : 1;
  const std::vector<FrameWave> waves =
      DecodeLanes::waves(DecodeLanes::batches(toDecode, window_limits::batchFrames), lanes);
  int64_t done = 0;
  // A wave is decoded, kept and merged before the next one starts, so a stop or failure costs the
  // checkpoint in memory no more than the wave in hand.
  for (const FrameWave& wave : waves) {
    if (!wanted()) co_return cancelled();
    if (parts.showMessage)
      parts.showMessage(localized(preparation_texts::decodingFrames, summary.groupId,
                                      wave.front().front() + 1, summary.frameCount));
    start = parts.now();
    // The clip starts at zero, so the batches are shifted down: with lower at 200, frame 207 is
    // asked for as 7.
    std::vector<FrameBatch> relative = wave;
    for (FrameBatch& batch : relative)
      for (int64_t& n : batch) n -= lower;
    auto decode = [partsAt, clip, relative, scratch](const CancellationToken& t) {
      return partsAt->previewPictures(clip, relative, scratch, t);
    };
    EngineResult<std::vector<std::vector<PreviewPicture>>> decoded = co_await on_worker(decode, token);
    if (!decoded.ok()) co_return engineFailure(std::move(decoded).error());
    std::vector<PreviewPicture> results;
    for (auto& batch : *decoded)
      for (auto& one : batch) results.push_back(std::move(one));
    // The engine client holds each batch's results to its request; the joined list is checked
    // all the same, since every frame number below comes from it.
    size_t asked = 0;
    for (const FrameBatch& batch : relative) asked += batch.size();
    if (results.size() != asked) co_return engineFailure(common::Error("the validator's results do not match the request"));
    // Here i walks the joined results while b and k walk the request. For batches {0, 1} and {5},
    // the third result finds k at 2, moves on to the second batch and is compared with 5. The loop
    // also passes over empty batches, and the equal totals checked above keep b in range.
    for (size_t i = 0, b = 0, k = 0; i < results.size(); ++i) {
      while (k >= relative[b].size()) ++b, k = 0;
      if (results[i].result.referenceFrame != relative[b][k++])
        co_return engineFailure(common::Error("the validator's results do not match the request"));
    }
    group.timings.add(Stage::decode, secondsSince(parts, start));
    group.timings.framesDecoded += static_cast<int64_t>(results.size());
    // Stopping here drops the decoded pictures, but their frames are still pending and a later
    // call can decode them again.
    if (!wanted()) co_return cancelled();
    start = parts.now();

    std::vector<bool> qualifying;
    qualifying.reserve(results.size());
    for (const PreviewPicture& r : results) qualifying.push_back(qualifies(r.result, count, group.profileTemplate));
    // The worker gets pointers to these locals, which stay in place while the coroutine waits for
    // it.
    const std::vector<PreviewPicture>* resultsAt = &results;
    const std::vector<bool>* qualifyingAt = &qualifying;
    auto keep = [resultsAt, qualifyingAt, lower, folder](const CancellationToken& t) {
      return keepPictures(*resultsAt, *qualifyingAt, lower, folder, t);
    };
    KeptPictures kept = co_await on_worker(keep, token);
    if (kept.failure) co_return std::move(*kept.failure);

    for (size_t i = 0; i < results.size(); ++i) {
      const SdkHelperFrameResult& r = results[i].result;
      const int64_t n = lower + r.referenceFrame;
      SceneFrame record;
      record.index = n;
      if (kept.hashes[i]) {
        record.image = sceneFrameImageName(n);
        record.sha256 = kept.hashes[i];
        // A whole-group extraction leaves this empty. Such a frame would be refused if damage
        // marks were to be added to it later, since its source bytes cannot be compared.
        if (held->chunk) record.sourceSha256 = std::string(held->chunk->frameHashes[static_cast<size_t>(r.referenceFrame)]);
        record.damagedSlices = damageAt(r.referenceFrame);
      } else {
        // A frame that fails gets a record too, with the validator's stage when there is one, and
        // so leaves the pending set below.
        record.failure = r.failureStage.value_or(window_limits::decodeFailed);
      }
      const auto at = static_cast<size_t>(n);
      common::Status merged = common::ok();
      // A record's position must equal its frame number. With 207 records present, frame 206
      // replaces one and frame 207 is appended, while frame 209 is refused because it would land
      // at position 207.
      if (at < checkpoint.frameCount()) {
        merged = checkpoint.replace(at, record);
      } else if (at == checkpoint.frameCount()) {
        merged = checkpoint.append(record);
      } else {
        merged = common::Error("frame " + std::to_string(n) + " would not sit at its own place in the checkpoint");
      }
      if (!merged.ok()) co_return merged.error();
      // Struck off only after the merge succeeded. The new record already carries what is known of
      // the damage, so no later marking is needed.
      group.frames.pendingFrames.erase(n);
      group.unmarkedFrames.erase(n);
    }
    group.timings.add(Stage::encode, secondsSince(parts, start));
    start = parts.now();

    done += static_cast<int64_t>(results.size());
    // Saved after the last wave, and in between once enough time has passed. The time of the last
    // save is kept in the group, so the interval runs on from one window to the next.
    if (done >= std::ssize(toDecode) || parts.now() - group.lastSave >= window_limits::saveInterval) {
      const common::Status saved = co_await on_worker(save, token);
      if (!saved.ok()) co_return saved.error();
      group.lastSave = parts.now();
    }
    group.timings.add(Stage::checkpoint, secondsSince(parts, start));
    // Reports the frames in the whole checkpoint, not those of this window.
    if (parts.showFramesDone) parts.showFramesDone(static_cast<int64_t>(checkpoint.frameCount()));
  }
  co_return ChunkStepResult();
}

}  // namespace

GroupExtractionFailure invalidWindowAsset() {
  return SimplePreviewError(localizedDescription(FragmentError::invalidAsset));
}

// Whatever way the body ends, the clean-up comes in the same order: first the scratch folder, then
// the extraction, and after that the exception or the result goes to the caller.
Task<ChunkStepResult> decodeWindow(FrameRange range, bool wholeGroup, WindowDecodeGroup& group,
                                   const WindowDecodeParts& parts) {
  const CancellationToken token = co_await current_token();
  const auto held = std::make_shared<WindowResources>();
  const GiveBackOnDrop guard{held, &parts};
  std::exception_ptr fault;
  ChunkStepResult out;
  try {
    auto body = decodeWindowBody(range, wholeGroup, group, parts, held);
    out = co_await std::move(body);
  } catch (...) {
    // Kept for later because a coroutine may not await inside a catch handler, and the clean-up
    // below has to await a worker.
    fault = std::current_exception();
  }
  // The scratch folder goes on a worker; the extraction is given back after it.
  const std::optional<std::filesystem::path> scratch = held->scratch;
  // Taken out of the holder first, so that neither giveBack() nor the guard tries to remove the
  // same folder again.
  held->scratch.reset();
  auto remove = [scratch] {
    if (!scratch) return;
    const platform::UniqueFd parent = platform::openFolderAt(AT_FDCWD, scratch->parent_path().string());
    if (parent.valid()) platform::SecureRemoval::removeEntry(parent.get(), scratch->filename().string());
  };
  co_await on_worker(remove, token);
  // The scratch entry is empty by now, so this call deals with the extraction alone.
  giveBack(*held, parts);
  if (fault) std::rethrow_exception(fault);
  co_return out;
}

}  // namespace app
