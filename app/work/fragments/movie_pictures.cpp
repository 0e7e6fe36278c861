/*
 * Turns an output position into a finished picture by drawing it from cached source frames and
 * their repairs. `picture()` times and records the outcome of `draw()`, which looks up the frames
 * a position needs, has `replaceWindow()` rebuild a clip when the missing ones lie outside the
 * current window, and has `decode()` fill the cache in batches. Positions must come in ascending
 * order, because a cached picture is dropped once its last position is drawn. The second half
 * binds this work to the application: a worker thread asks the GUI thread for a chunk and waits on
 * a shared hand-over until the chunk or a cancellation arrives.
 */
#include "app/work/fragments/movie_pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <utility>

#include "app/base/core/localization.h"
#include "app/base/core/task.h"
#include "app/work/fragments/fragment_movie_export.h"
#include "app/work/extraction/chunk_extraction.h"
#include "app/base/media/movie_reader.h"
#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/records/repair/scene_repair.h"
#include "app/records/previews/ppm_image.h"
#include "app/records/previews/simple_preview_error.h"
#include "platform/unique_fd.h"

namespace app {

namespace {

using Failure = GroupExtractionFailure;
using Stage = StageTimings::Stage;

Failure invalidAsset() { return SimplePreviewError(localizedDescription(FragmentError::invalidAsset)); }
Failure sourceChanged() { return AppModelError{AppModelError::Case::physicalSourceChangedSinceScan, {}}; }

// Cancellation becomes its own kind of failure here, so that callers can tell a stop from an
// engine error by asking `cancelled()`.
Failure engineFailure(EngineFailure failure) {
  if (failure.cancelled()) return ExtractionCancelled{};
  return StorageFailure(std::move(failure));
}

// A validator picture: a regular file of this call's user, read through one descriptor opened
// without following a link, no larger than the expected picture's PPM.
common::Result<std::vector<uint8_t>> readPicture(const std::filesystem::path& file, uint64_t largest) {
  // O_NONBLOCK keeps the open from hanging when a FIFO stands under the expected name; the
  // regular-file check below then refuses it. O_NOFOLLOW makes the open fail on a symbolic link in
  // the last path component.
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return common::Error::from_errno(errno, "cannot open " + file.string());
  struct stat st{};
  if (::fstat(fd.get(), &st) != 0) return common::Error::from_errno(errno, "cannot read " + file.string());
  // The checks use the open descriptor, so they describe the same file that is read below even if
  // the name is replaced meanwhile. The size is bounded before it decides an allocation.
  if (!S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > largest)
    return common::Error("not a picture the validator writes: " + file.string());
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t at = 0;
  // A read may return fewer bytes than asked for, so the loop goes on from `at`. A signal restarts
  // the read, and an end of file before the recorded size ends the loop; the resize below then
  // cuts off the part that was never filled.
  while (at < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return common::Error::from_errno(errno, "cannot read " + file.string());
    if (n == 0) break;
    at += static_cast<size_t>(n);
  }
  bytes.resize(at);
  return bytes;
}

// Guards the upper bound for a positive `b`, which is what the callers here pass: the maximum plus
// 1 stays the maximum instead of overflowing, which would be undefined for a signed integer. A
// negative `b` is added without a check.
int64_t saturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
  return a + b;
}

}  // namespace

// A source that serves several repairs of the frame appears once for each of them; `draw()`
// removes such repeats when it collects what is missing.
std::vector<int64_t> MoviePictures::needs(const SceneFragmentPlan& plan, int64_t frame) {
  std::vector<int64_t> out{frame};
  if (plan.repairs)
    for (const FrameRepair& repair : *plan.repairs)
      if (repair.frame == frame) out.push_back(repair.source);
  return out;
}

// The last element stands for the highest index, so both lists are taken to be ascending. With
// source frames ending at 119 the result is 120; with both lists empty it is 0, which leaves
// `replaceWindow()` nothing to read.
int64_t MoviePictures::sourceEnd(const SceneFragmentPlan& plan) {
  if (plan.sourceFrames && !plan.sourceFrames->empty()) return saturatingAdd(plan.sourceFrames->back().index, 1);
  if (!plan.frameIndices.empty()) return saturatingAdd(plan.frameIndices.back(), 1);
  return 0;
}

// Works out everything that depends on the plan alone, so that drawing a position needs just
// lookups. `plan` refers to the member `input_`, since the parameter has already been moved from.
MoviePictures::MoviePictures(MoviePictureInput input, MoviePictureParts parts, StageTimings& timing)
    : input_(std::move(input)), parts_(std::move(parts)), timing_(timing) {
  const SceneFragmentPlan& plan = input_.plan;
  if (plan.repairs)
    for (const FrameRepair& repair : *plan.repairs) repairsByFrame_[repair.frame].push_back(repair);
  needs_.reserve(plan.frameIndices.size());
  for (size_t i = 0; i < plan.frameIndices.size(); ++i) {
    const int64_t frame = plan.frameIndices[i];
    std::vector<int64_t> list{frame};
    if (const auto found = repairsByFrame_.find(frame); found != repairsByFrame_.end())
      for (const FrameRepair& repair : found->second) list.push_back(repair.source);
    // Positions are visited in ascending order, so a later one overwrites an earlier one and the
    // last use remains. A source needed at positions 2 and 5 ends with 5 and stays cached through
    // both.
    for (int64_t source : list) lastUse_[source] = static_cast<int64_t>(i);
    needs_.push_back(std::move(list));
  }
  // If an index occurs twice, emplace keeps its first digest.
  if (plan.sourceFrames)
    for (const SceneSourceFrame& source : *plan.sourceFrames) sourceHashes_.emplace(source.index, source.sha256);
  sourceEnd_ = sourceEnd(plan);
  // Without a grid of exactly two numbers the defaults of one column and one row stay in force.
  if (plan.repairGrid && plan.repairGrid->size() == 2) {
    columns_ = (*plan.repairGrid)[0];
    rows_ = (*plan.repairGrid)[1];
  }
  // A window of zero frames would end where it starts and be refused in `replaceWindow()`, so one
  // frame is the least.
  input_.framesPerWindow = std::max<int64_t>(1, input_.framesPerWindow);
}

std::vector<int64_t> MoviePictures::cachedFrames() const {
  std::vector<int64_t> out;
  for (const auto& [frame, picture] : cache_) out.push_back(frame);
  return out;
}

double MoviePictures::since(Clock::time_point start) const {
  return std::chrono::duration<double>(parts_.now() - start).count();
}

// The movie writer gets a plain invalidAsset, while the detailed reason stays in `failure_` for
// the driver. A token cancelled meanwhile turns another failure into a cancellation for the
// writer, but `failure_` keeps what `draw()` returned. The time is added before the outcome is
// looked at.
common::Result<QImage, FragmentFailure> MoviePictures::picture(int64_t position, const CancellationToken& token) {
  const Clock::time_point start = parts_.now();
  common::Result<QImage, Failure> drawn = draw(position, token);
  pictureSeconds_ += since(start);
  if (drawn.ok()) return std::move(drawn).value();
  failure_ = std::move(drawn).error();
  if (failure_->cancelled() || token.cancelled()) return FragmentFailure(media::cancelled());
  return FragmentFailure(FragmentError::invalidAsset);
}

// Gives the extraction back and deletes the clip. A window without a chunk has no extraction of
// its own to return, so just its clip goes. Calling this with no window does nothing.
void MoviePictures::dropWindow() {
  if (!window_) return;
  if (window_->chunk && parts_.discardExtraction)
    parts_.discardExtraction(window_->chunk->artifact, window_->chunk->scanJobId, window_->chunk->extractionId);
  (void)::unlink(window_->clip.c_str());
  window_.reset();
}

// Fetches, checks and rebuilds the frames from `first` on. The old window is dropped before
// anything else, so after a failure there is no window at all and a later draw has to fetch one.
common::Result<void, Failure> MoviePictures::replaceWindow(int64_t first, const CancellationToken& token) {
  dropWindow();
  ++timing_.pieces;
  // The window stops at the nearest of three limits. With `first` 100, 48 frames a window, a
  // source end of 130 and a group of 500 frames, `end` is 130 and the window holds 30 frames.
  const int64_t end =
      std::min({saturatingAdd(first, input_.framesPerWindow), sourceEnd_, input_.group.frameCount});
  if (first < 0 || end <= first) return invalidAsset();  // nothing of the recording to read there
  Clock::time_point begun = parts_.now();
  ChunkResult extracted = parts_.extractChunk(FrameRange{first, end}, token);
  if (!extracted.ok()) return std::move(extracted).error();
  ExtractedChunk chunk = std::move(*extracted);
  // Until `window_` takes over the chunk, this function owns it, so the failure paths below have
  // to hand it back themselves.
  auto giveBack = [&] {
    if (parts_.discardExtraction) parts_.discardExtraction(chunk.artifact, chunk.scanJobId, chunk.extractionId);
  };
  // The count has to match before the digests are compared, because the loop below indexes
  // `frameHashes` by distance from `first` without a further bounds check.
  if (chunk.frameHashes.size() != static_cast<size_t>(end - first)) {
    giveBack();
    return sourceChanged();
  }
  // Compares the frames that have a frozen digest and passes over the others in the window. With
  // `first` 100, source frame 104 is held against `frameHashes[4]`. One difference means the disk
  // no longer gives what the plan was made from.
  for (auto at = sourceHashes_.lower_bound(first); at != sourceHashes_.end() && at->first < end; ++at) {
    if (chunk.frameHashes[static_cast<size_t>(at->first - first)] != at->second) {
      giveBack();
      return sourceChanged();
    }
  }
  timing_.add(Stage::extract, since(begun));

  begun = parts_.now();
  const std::string name = std::to_string(first);
  const engine_commands::SynthesizeVideoOnly command{chunk.pack, input_.profileTemplate,
                                                     input_.scratch / ("piece-" + name + ".braw"),
                                                     input_.scratch / ("synthesis-" + name + ".json")};
  EngineResult<VideoOnlySynthesisSummary> synthesized = parts_.synthesizeVideoOnly(command, token);
  timing_.add(Stage::reconstruct, since(begun));
  if (!synthesized.ok()) {
    giveBack();
    (void)::unlink(command.output.c_str());
    return engineFailure(std::move(synthesized).error());
  }
  // A successful run is not enough: the clip must hold exactly the requested frames, no audio and
  // the profile's frame geometry, since `decode()` addresses frames by their distance from the
  // window's start.
  if (synthesized->videoFrames != end - first || synthesized->audioChunks != 0 ||
      !synthesized->profileFrameGeometryMatch) {
    giveBack();
    (void)::unlink(command.output.c_str());
    return invalidAsset();
  }
  // From here the window owns both clip and chunk. They are released by `dropWindow()`, or by the
  // driver after `takeWindow()`.
  window_ = DecodedWindow{FrameRange{first, end}, command.output, std::move(chunk)};
  return {};
}

// Decodes source frames of the current window into the cache. A window must be held and contain
// the whole batch; `draw()` sees to both before calling.
common::Result<void, Failure> MoviePictures::decode(const std::vector<int64_t>& batch, const CancellationToken& token) {
  const DecodedWindow& window = *window_;
  std::vector<int64_t> frames;
  frames.reserve(batch.size());
  // The validator counts from the start of the clip, not of the recording. In a window starting at
  // 100, source frames 102 and 105 become 2 and 5, and their pictures are read from frame-2.ppm
  // and frame-5.ppm.
  for (int64_t f : batch) frames.push_back(f - window.range.lower);
  Clock::time_point begun = parts_.now();
  // Whatever the batch ends with, none of its pictures stays in the scratch folder.
  auto clearBatch = [&] {
    for (int64_t r : frames) (void)::unlink((input_.scratch / ("frame-" + std::to_string(r) + ".ppm")).c_str());
  };
  EngineResult<SdkHelperFrameResults> results = parts_.sdkFrameBatch(window.clip, frames, input_.scratch, token);
  if (!results.ok()) {
    clearBatch();
    return engineFailure(std::move(results).error());
  }
  timing_.add(Stage::decode, since(begun));
  timing_.framesDecoded += static_cast<int64_t>(batch.size());
  begun = parts_.now();
  // A PPM of the expected size: its header and three bytes a pixel.
  const uint64_t largest = static_cast<uint64_t>(input_.width) * static_cast<uint64_t>(input_.height) * 3 + 4096;
  for (size_t k = 0; k < batch.size(); ++k) {
    const int64_t r = frames[k];
    const std::filesystem::path file = input_.scratch / ("frame-" + std::to_string(r) + ".ppm");
    auto refuse = [&] {
      clearBatch();
      timing_.add(Stage::convert, since(begun));
      return invalidAsset();
    };
    // Results are matched by their frame number, so their order in the reply does not matter; a
    // frame without a result fails the batch.
    const auto found = std::find_if(results->begin(), results->end(),
                                    [r](const SdkHelperFrameResult& result) { return result.referenceFrame == r; });
    if (found == results->end()) return refuse();
    const SdkHelperFrameResult& result = *found;
    // The reported clip length must equal the window's, which ties the result to this clip, and
    // the size must be the movie's exact one, since no scaling is done here.
    if (!result.decoded || !result.processed || !result.outputWritten || result.processedWidth < 1 ||
        result.processedHeight < 1 || result.failureStage || result.clipFrameCount != window.range.count() ||
        result.processedWidth != input_.width || result.processedHeight != input_.height)
      return refuse();
    common::Result<std::vector<uint8_t>> bytes = readPicture(file, largest);
    if (!bytes.ok()) {
      clearBatch();
      timing_.add(Stage::convert, since(begun));
      return std::move(bytes).error();
    }
    std::optional<QImage> decoded = PPMImage::decode(*bytes);
    if (!decoded || decoded->width() != input_.width || decoded->height() != input_.height) return refuse();
    // The key is the source frame number, not the number within the clip, so the picture stays
    // usable after the window has been replaced.
    cache_[batch[k]] = std::move(*decoded);
    (void)::unlink(file.c_str());
  }
  timing_.add(Stage::convert, since(begun));
  return {};
}

// Makes sure the needed frames are cached, renders the position, then frees what no later position
// wants.
common::Result<QImage, Failure> MoviePictures::draw(int64_t position, const CancellationToken& token) {
  if (position < 0 || static_cast<size_t>(position) >= needs_.size()) return invalidAsset();
  if (token.cancelled()) return Failure(ExtractionCancelled{});
  const std::vector<int64_t>& needs = needs_[static_cast<size_t>(position)];
  std::vector<int64_t> missing;
  for (int64_t frame : needs)
    if (!cache_.contains(frame) && std::find(missing.begin(), missing.end(), frame) == missing.end())
      missing.push_back(frame);

  if (!missing.empty()) {
    // The lambda looks at `window_` at each call, so after a replacement the same test applies to
    // the new window.
    const auto inside = [&](int64_t f) { return window_ && f >= window_->range.lower && f < window_->range.upper; };
    if (!std::all_of(missing.begin(), missing.end(), inside)) {
      // Starting at the lowest missing frame lets the window reach as many of the others as its
      // length allows. Frames already cached play no part in where it starts.
      auto replaced = replaceWindow(*std::min_element(missing.begin(), missing.end()), token);
      if (!replaced.ok()) return std::move(replaced).error();
    }
    // One window has to cover all missing frames. If 10 and 80 are missing and a window holds 48
    // frames, it spans 10 up to 58, so 80 stays outside and the position fails.
    if (!std::all_of(missing.begin(), missing.end(), inside)) return invalidAsset();
    std::vector<int64_t> distinct = missing;
    std::sort(distinct.begin(), distinct.end());
    // The batching sees this position and up to eight after it. At position 95 of 100 the end is
    // min(100, 104), so five lists are passed on.
    const size_t upcomingEnd = std::min(needs_.size(), static_cast<size_t>(position) + 9);
    const std::vector<std::vector<int64_t>> upcoming(needs_.begin() + position, needs_.begin() + upcomingEnd);
    std::set<int64_t> decoded;
    for (const auto& [frame, picture] : cache_) decoded.insert(frame);
    const auto batches = FragmentExportBatches::batches(
        distinct, upcoming, decoded, FragmentExportBatches::Available{window_->range.lower, window_->range.upper});
    for (const std::vector<int64_t>& batch : batches) {
      if (token.cancelled()) return Failure(ExtractionCancelled{});
      auto step = decode(batch, token);
      if (!step.ok()) return std::move(step).error();
    }
  }

  const Clock::time_point begun = parts_.now();
  const int64_t frame = input_.plan.frameIndices[static_cast<size_t>(position)];
  const auto base = cache_.find(frame);
  if (base == cache_.end()) return invalidAsset();
  // The span points into `repairsByFrame_`, which does not change after construction. The images
  // put into `sources` share their pixels with the cache through QImage's implicit sharing, and a
  // repeated source is entered once.
  std::span<const FrameRepair> repairs;
  std::map<int64_t, QImage> sources;
  if (const auto found = repairsByFrame_.find(frame); found != repairsByFrame_.end()) {
    repairs = found->second;
    for (const FrameRepair& repair : found->second) {
      const auto source = cache_.find(repair.source);
      if (source == cache_.end()) return invalidAsset();
      sources.emplace(repair.source, source->second);
    }
  }
  common::Result<QImage, FragmentError> rendered =
      SceneRepair::render(base->second, repairs, sources, columns_, rows_, input_.plan.sliceGeometry);
  timing_.add(Stage::repair, since(begun));
  if (!rendered.ok()) return SimplePreviewError(localizedDescription(rendered.error()));

  // Runs after rendering, because the pictures are still needed until then. A last use at or
  // before this position frees the picture, which is why asking for an earlier position later
  // would mean decoding again. Frames decoded along that appear in no position's list go too.
  for (auto at = cache_.begin(); at != cache_.end();) {
    const auto last = lastUse_.find(at->first);
    if (last == lastUse_.end() || last->second <= position) at = cache_.erase(at);
    else ++at;
  }

  const int64_t count = static_cast<int64_t>(needs_.size());
  const Clock::time_point now = parts_.now();
  // Shows a line for the first picture, for the last one, and otherwise when at least a second has
  // passed since the previous line.
  if (parts_.showMessage && (position + 1 == count || !shown_ || now - *shown_ >= std::chrono::seconds(1))) {
    shown_ = now;
    parts_.showMessage(localized(movie_picture_texts::drawing, input_.position + 1, input_.total, position + 1, count));
  }
  return std::move(rendered).value();
}

// ---- The application's parts ----

namespace {

// A chunk asked for by a worker, read through the model's helper on the GUI thread.
struct ChunkHandOver {
  std::mutex lock;
  std::condition_variable done;
  std::optional<ChunkResult> result;
  bool abandoned = false;  // the worker stopped waiting: what comes is given back
};

// The arguments other than the model are taken by value, because the coroutine goes on after the
// lambda that started it has returned.
Task<void> fetchChunk(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                      helper_protocol::HelperPhysicalScanGroupSummary group, PhysicalDeviceDescriptor device,
                      FrameRange range, std::shared_ptr<ChunkHandOver> handOver) {
  auto reading = extractChunk(model, job, group, device, range, ExtractionMeasure());
  ChunkResult chunk = co_await std::move(reading);
  std::optional<ExtractedChunk> orphan;
  {
    // The choice between delivering and keeping the chunk is made under the lock, so the worker
    // cannot give up between the test and the delivery. An extraction therefore ends with the
    // worker or is discarded here, after the lock is released.
    const std::lock_guard held(handOver->lock);
    if (handOver->abandoned) {
      if (chunk.ok()) orphan = std::move(*chunk);
    } else {
      handOver->result = std::move(chunk);
      handOver->done.notify_all();
    }
  }
  if (orphan) discardExtraction(model, orphan->artifact, orphan->scanJobId, orphan->extractionId);
}

}  // namespace

MoviePictureParts moviePicturePartsFor(AppModel& model, helper_protocol::HelperPhysicalScanStatusResponse job,
                                       helper_protocol::HelperPhysicalScanGroupSummary group,
                                       PhysicalDeviceDescriptor device) {
  AppModel* m = &model;
  std::shared_ptr<EngineClient> engine = model.sharedEngine();
  const PrivilegedHelperClient::Options helper = jobWorkflowParts(model).helperClient;
  MoviePictureParts p;
  // Blocks the calling thread until the model's thread has answered, so it must not be called on
  // that thread: the queued call could then never run.
  p.extractChunk = [m, job, group, device](FrameRange range, const CancellationToken& token) -> ChunkResult {
    const auto handOver = std::make_shared<ChunkHandOver>();
    // Taking the lock before notifying keeps the wake-up from falling between the wait's test of
    // its condition and its going to sleep, where it would be lost.
    const CancellationToken::Registration wake = token.onCancel([handOver] {
      const std::lock_guard held(handOver->lock);
      handOver->done.notify_all();
    });
    QMetaObject::invokeMethod(
        m,
        [m, job, group, device, range, handOver, token] {
          start(m, m->scheduler(), fetchChunk(*m, job, group, device, range, handOver), token);
        },
        Qt::QueuedConnection);
    std::unique_lock held(handOver->lock);
    handOver->done.wait(held, [&] { return handOver->result.has_value() || token.cancelled(); });
    // A chunk that has arrived is returned even if the token was cancelled too, so it gets an
    // owner. Otherwise `abandoned` is set while the lock is still held, and a later chunk is
    // discarded by `fetchChunk()`.
    if (handOver->result) return std::move(*handOver->result);
    handOver->abandoned = true;
    return Failure(ExtractionCancelled{});
  };
  // Works with a copy of the helper's options instead of the model, so the worker can call it
  // without going through the GUI thread.
  p.discardExtraction = [helper](std::optional<std::filesystem::path> artifact, std::string scanJobId,
                                 std::string extractionId) {
    discardExtraction(helper, artifact, scanJobId, extractionId);
  };
  // The captured shared pointer keeps the engine client alive as long as these functions exist.
  p.synthesizeVideoOnly = [engine](const engine_commands::SynthesizeVideoOnly& command, const CancellationToken& t) {
    return engine->synthesizeVideoOnly(command, t);
  };
  p.sdkFrameBatch = [engine](const std::filesystem::path& clip, const std::vector<int64_t>& frames,
                             const std::filesystem::path& directory, const CancellationToken& t) {
    return engine->sdkFrameBatch(clip, frames, directory, fullPictureSide, t);
  };
  p.showMessage = [m](QString line) {
    QMetaObject::invokeMethod(
        m, [m, line] { m->fragmentExport().setMessage(line); }, Qt::QueuedConnection);
  };
  return p;
}

}  // namespace app
