/*
 * Holds what one preparation run carries from group to group: whether it is still wanted, the
 * prepared records, the waiting timing lines and the templates found. The GUI thread changes this
 * state; workers read it through shared pointers or under a mutex. A record entering by
 * setPreparedGroup marks a publication as pending, publicationDue tells when it is time, and
 * publishCatalog assembles, checks and saves the catalog and then reloads the selection. Timing
 * lines go through a queue that workers empty into the log. Separately, prepareWindow has a range
 * of frames decoded and refuseChangedFrames records frames as changed in the group's checkpoint.
 */
#include "app/work/scene/preparation_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

#include "app/model/app_model.h"
#include "app/work/scene/preparation_rules.h"
#include "app/work/scene/scene_analysis.h"
#include "app/records/scene/scene_analysis_io.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

constexpr const char* kCatalogName = "catalog.json";

// What the model says of the run's conditions, as the GUI thread last saw it.
struct Seen {
  std::optional<std::string> scanJobID;
  std::optional<QString> chosenIdentity;
  int previewGeneration = 0;
};

// Reads the model and so belongs on the GUI thread. Without a current scan job scanJobID stays
// empty, which check treats as a run no longer wanted.
Seen look(const AppModel& model) {
  Seen seen;
  if (const ScanStatus* scan = simpleScanJob(model)) seen.scanJobID = scan->jobId;
  seen.chosenIdentity = model.selectedPhysicalDeviceIdentity();
  seen.previewGeneration = model.simplePreviewGeneration();
  return seen;
}

double secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The record has no picture and no digests, so countFrames puts it under changed and
// withoutPicture, not under failed.
SceneFrame changedFrame(int64_t index) {
  SceneFrame frame;
  frame.index = index;
  frame.failure = sourceChangedFailure;
  return frame;
}

// The checkpoint's header without its frames.
SceneGroupCheckpoint withoutFrames(const SceneGroupCheckpoint& from) {
  // Copied field by field: a header field added to the checkpoint must be added here too, or
  // refuseChangedFrames loses it when it rebuilds.
  SceneGroupCheckpoint out;
  out.version = from.version;
  out.scanID = from.scanID;
  out.sourceHash = from.sourceHash;
  out.groupID = from.groupID;
  out.packHash = from.packHash;
  out.profileHash = from.profileHash;
  out.expectedFrames = from.expectedFrames;
  out.decoderHash = from.decoderHash;
  out.engineHash = from.engineHash;
  out.sliceLayout = from.sliceLayout;
  out.damageSchema = from.damageSchema;
  return out;
}

// What the worker hands back to publishCatalog. With `failure` set, `did` stays nothing, so the
// failure has to be looked at first.
struct PublishWork {
  enum class Did { nothing, wrote, removed } did = Did::nothing;
  std::optional<FragmentFailure> failure;
};

}  // namespace

// Shared by the run and its connection to the model. The mutex lets check run on any thread while
// the GUI thread replaces `seen`.
struct PreparationRun::Watch {
  mutable std::mutex lock;
  Seen seen;
};

// The run hands lines over on the GUI thread; a worker appends them. Whoever appends takes
// every waiting line while holding `writing`, so lines reach the file in the order handed over
// even when two appends are under way.
struct PreparationRun::TimingQueue {
  using Line = std::variant<StageTimings, PreparationMilestone>;
  std::mutex writing;
  std::mutex lock;  // guards the two below
  std::vector<Line> waiting;
  bool appendQueued = false;  // an append is on its way that will take what waits
};

namespace {

using SharedTimings = std::shared_ptr<PreparationRun::TimingQueue>;

// `writing` is taken before `lock`, and held until the lines are in the file. `lock` is held just
// for the swap, so handing over a line does not wait for file work.
void appendWaiting(PreparationRun::TimingQueue& queue, const std::filesystem::path& root) {
  const std::lock_guard written(queue.writing);
  std::vector<PreparationRun::TimingQueue::Line> lines;
  {
    const std::lock_guard held(queue.lock);
    lines.swap(queue.waiting);
    // Cleared together with the swap: a line arriving later finds no append queued and starts a
    // new one, so it cannot be left behind.
    queue.appendQueued = false;
  }
  for (auto& line : lines) {
    if (auto* milestone = std::get_if<PreparationMilestone>(&line)) {
      // The build is read here, on the worker: it is a file.
      milestone->build = StageTimingLog::build();
      StageTimingLog::append(*milestone, root);
    } else {
      StageTimingLog::append(std::get<StageTimings>(line), root);
    }
  }
}

// Owns the queue pointer and a copy of the folder path, so it does not depend on the run still
// being there.
Task<void> appendInBackground(SharedTimings queue, std::filesystem::path root) {
  const CancellationToken token = co_await current_token();
  auto work = [queue, root] { appendWaiting(*queue, root); };
  co_await on_worker(work, token);
}

}  // namespace

PreparationRun::PreparationRun(AppModel& model, Start start, ReloadSelection reloadSelection)
    : model_(model),
      start_(std::move(start)),
      reloadSelection_(std::move(reloadSelection)),
      watch_(std::make_shared<Watch>()),
      prepared_(std::make_shared<PreparedMap>()),
      startedAt_(model.scheduler().now()),
      timings_(std::make_shared<TimingQueue>()) {
  // Filled before the connection is made, so check has a true answer even if the model does not
  // change again.
  watch_->seen = look(model);
  // Every change of the model may move the current scan, the chosen disk or the generation;
  // the copy is refreshed at once, on the GUI thread.
  watching_ = QObject::connect(&model, &AppModel::changed, &model, [watch = watch_, &model](AppModelProperty) {
    // The model is read before the lock is taken; workers in check wait for a move at most.
    Seen seen = look(model);
    const std::lock_guard held(watch->lock);
    watch->seen = std::move(seen);
  });
}

// The connection's context is the model, not the run, so without this it would go on refreshing
// the copy after the run is gone.
PreparationRun::~PreparationRun() { QObject::disconnect(watching_); }

void PreparationRun::restartClock() { startedAt_ = model_.scheduler().now(); }

// True only while the token is live, the run's scan is the current one, its disk is the chosen one
// and the preview generation has not moved. A missing scan or disk counts as no.
bool PreparationRun::check(const CancellationToken& token) const {
  if (token.cancelled()) return false;
  const std::lock_guard held(watch_->lock);
  const Seen& seen = watch_->seen;
  if (!seen.scanJobID || *seen.scanJobID != start_.scanID) return false;
  if (!seen.chosenIdentity || seen.chosenIdentity->toStdString() != start_.device.identitySha256) return false;
  return seen.previewGeneration == start_.previewGeneration;
}

void PreparationRun::end() {
  SceneAnalysisProgress& progress = model_.sceneAnalysis();
  progress.setRunning(false);
  progress.setPhase(SceneAnalysisProgress::Phase::idle);
  progress.setCurrentGroupID(std::nullopt);
  // Saved last, so what is stored is the progress after it was set to idle.
  progress.saveIntoExistingFolder(start_.root);
}

void PreparationRun::setPrepared(PreparedMap records) {
  // A new table is made instead of changing the old one, which a publish under way may still be
  // reading.
  prepared_ = std::make_shared<PreparedMap>(std::move(records));
  publicationPending_ = true;
}

void PreparationRun::setPreparedGroup(const PreparedGroupRecord& record) {
  // A publish on a worker may still read the table: it keeps its own.
  if (prepared_.use_count() > 1) prepared_ = std::make_shared<PreparedMap>(*prepared_);
  // A group prepared again replaces its earlier record, so fragmentCount does not count it twice.
  prepared_->insert_or_assign(record.groupID, record);
  publicationPending_ = true;
}

// Answers whether it is time, not whether there is anything new; publicationPending_ holds that.
// Until a catalog has been written, a first fragment is due at once, without waiting for the
// interval.
bool PreparationRun::publicationDue(bool firstFragment) const {
  if (firstFragment && !firstSelectable_) return true;
  return !lastPublication_ || model_.scheduler().now() - *lastPublication_ >= publicationInterval;
}

int64_t PreparationRun::fragmentCount() const {
  int64_t fragments = 0;
  for (const auto& [group, record] : *prepared_) fragments += static_cast<int64_t>(record.fragments.size());
  return fragments;
}

// The times and counts are taken before the wait, so they describe the moment of the event and not
// that of the write. The line joins the same queue as the group timings and keeps its place among
// them.
Task<void> PreparationRun::milestone(PreparationMilestone::Event event) {
  PreparationMilestone line;
  line.event = event;
  line.at = model_.scheduler().wallNow();
  line.secondsSinceStart = secondsBetween(startedAt_, model_.scheduler().now());
  line.groupsDone = static_cast<int64_t>(prepared_->size());
  line.groups = start_.recordings;
  line.fragments = fragmentCount();
  {
    const std::lock_guard held(timings_->lock);
    timings_->waiting.emplace_back(std::move(line));
  }
  auto written = timingsWritten();
  co_await std::move(written);
}

// Takes the record by value, so the caller's own may be reused. A record still marked as running
// was left before its end and is closed as "ended_early" here.
void PreparationRun::closeGroupTiming(StageTimings record, int64_t fragments) {
  record.fragments = fragments;
  if (record.outcome == StageTimings::runningOutcome)
    record.finish("ended_early", model_.scheduler().wallNow(), model_.scheduler().now());
  bool queued = false;
  {
    const std::lock_guard held(timings_->lock);
    timings_->waiting.emplace_back(std::move(record));
    // The old flag decides who starts an append: if three groups close before the worker gets
    // going, the first starts one and the other two just leave their lines.
    queued = timings_->appendQueued;
    timings_->appendQueued = true;
  }
  // One append on its way takes every line that waits by then.
  if (!queued) app::start(&model_, model_.scheduler(), appendInBackground(timings_, start_.root));
}

// Because appendWaiting takes `writing`, this also waits for an append already under way. Once its
// work has run, the lines handed over before the call have been passed to the log.
Task<void> PreparationRun::timingsWritten() {
  const CancellationToken token = co_await current_token();
  auto work = [queue = timings_, root = start_.root] { appendWaiting(*queue, root); };
  co_await on_worker(work, token);
}

Task<PreparationRun::Publishing> PreparationRun::publishCatalog() { return publishCatalog(true); }

Task<PreparationRun::Publishing> PreparationRun::publishCatalog(bool reloadSelection) {
  // Holding the pointer makes setPreparedGroup copy the table instead of changing it under the
  // worker.
  const std::shared_ptr<const PreparedMap> records = prepared_;
  lastPublication_ = model_.scheduler().now();
  // Cleared before the wait, not after it: a record set while the worker is writing raises the
  // flag again and is kept for the next publish.
  publicationPending_ = false;
  const CancellationToken token = co_await current_token();
  auto work = [records, scanID = start_.scanID, identity = start_.device.identitySha256,
               recordings = start_.recordings, root = start_.root]() -> PublishWork {
    PublishWork out;
    const std::optional<FragmentCatalog> catalog = PreparedCatalog::assemble(*records, scanID, identity, recordings);
    const std::filesystem::path file = root / kCatalogName;
    if (catalog) {
      // Checked before saving, so a catalog that fails leaves the file on disk as it was.
      const FragmentCheck checked = catalog->validate(scanID, identity);
      if (!checked.ok()) {
        out.failure = FragmentFailure(checked.error());
        return out;
      }
      const common::Status saved = SceneAnalysisIO::save(*catalog, file);
      if (!saved.ok()) {
        out.failure = FragmentFailure(saved.error());
        return out;
      }
      out.did = PublishWork::Did::wrote;
      return out;
    }
    // No catalog has two meanings. With no records at all the file is left alone; with records
    // that yield no catalog the file is out of date and is deleted.
    if (records->empty()) return out;
    if (::unlink(file.c_str()) != 0) {
      // A file that is already gone counts as nothing done, so the selection is not reloaded for
      // it.
      if (errno == ENOENT) return out;
      out.failure = FragmentFailure(common::Error::from_errno(errno, "cannot delete " + file.string()));
      return out;
    }
    out.did = PublishWork::Did::removed;
    return out;
  };
  const PublishWork done = co_await on_worker(work, token);
  if (done.failure) {
    // Left for the next publish (the run's last) to try again.
    publicationPending_ = true;
    co_return *done.failure;
  }
  if (done.did == PublishWork::Did::nothing) co_return Publishing();
  if (reloadSelection && reloadSelection_) {
    auto reload = reloadSelection_(model_, start_.scanID, start_.device.identitySha256);
    co_await std::move(reload);
  }
  // Reached after the reload, so the milestone marks a fragment that the reloaded selection could
  // offer. The flag is set before the wait, which keeps another publish from reporting it a second
  // time.
  if (done.did == PublishWork::Did::wrote && !firstSelectable_) {
    firstSelectable_ = true;
    co_await milestone(PreparationMilestone::Event::firstSelectableFragment);
  }
  co_return Publishing();
}

void PreparationRun::setTemplateSources(std::vector<QUrl> candidates, std::set<std::string> learnedGeometries) {
  templateCandidates_ = std::move(candidates);
  learnedGeometries_ = std::move(learnedGeometries);
}

// Searches once per geometry: groups with the same settingsText share the stored list, and its
// first template is the answer.
Task<PreparationRun::TemplateResult> PreparationRun::templateFor(helper_protocol::HelperPhysicalScanGroupSummary group) {
  const std::string key = preparation_rules::settingsText(group);
  auto found = templates_.find(key);
  if (found == templates_.end()) {
    // The parts may be replaced while the search runs: this search keeps its own.
    const auto search = scenePreparationParts(model_).matchingTemplates;
    std::vector<SimplePreviewTemplate> fitting;
    if (search) {
      auto searching = search(model_, group, templateCandidates_, templateLimit);
      TemplateSearchResult searched = co_await std::move(searching);
      if (!searched.ok()) co_return std::move(searched).error();
      fitting = std::move(*searched);
      // A search that hands back more than asked is held to the limit.
      if (fitting.size() > static_cast<size_t>(templateLimit)) fitting.resize(static_cast<size_t>(templateLimit));
    }
    // An empty list is stored too, so a geometry without a template is not searched again. A
    // failed search has returned above and is tried anew for the next group.
    found = templates_.insert_or_assign(key, std::move(fitting)).first;
  }
  if (!found->second.empty()) co_return found->second.front();
  // The message is made anew on each call, so it follows the learned geometries and the reference
  // clips without room as they are now.
  const auto guidance = scenePreparationParts(model_).missingReferenceMessage;
  const QString message = guidance ? guidance(group.width, group.height, learnedGeometries_.contains(key),
                                              model_.referenceClipsWithoutRoom())
                                   : simpleNoTemplateMessage(group);
  co_return GroupExtractionFailure(SimplePreviewError(message));
}

// Marks the pending frames in the half-open range as changed and saves the checkpoint.
// pendingFrames itself is not altered, and `group` must outlive the task.
Task<ChunkStepResult> refuseChangedFrames(FrameRange range, PreparationWindowGroup& group) {
  SceneGroupCheckpoint& checkpoint = group.checkpoint;
  // Checked whole before anything changes: frame i always sits at position i.
  size_t next = checkpoint.frameCount();
  for (auto it = group.pendingFrames.lower_bound(range.lower);
       it != group.pendingFrames.end() && *it < range.upper; ++it) {
    const auto n = static_cast<size_t>(*it);
    // With 10 frames recorded, pending frames 8, 10 and 11 pass and move `next` to 12. Pending 8
    // and 11 fail at 11, since nothing would fill position 10.
    if (n > next) {
      co_return GroupExtractionFailure(
          common::Error("frame " + std::to_string(n) + " would not sit at its own place in the checkpoint",
                        common::ErrorKind::invalid_input));
    }
    if (n == next) ++next;
  }
  // Frames already recorded are replaced: the checkpoint is rebuilt with them changed (as
  // costly as the save that follows), then the new ones are appended.
  const size_t recorded = checkpoint.frameCount();
  if (group.pendingFrames.lower_bound(range.lower) != group.pendingFrames.end() &&
      *group.pendingFrames.lower_bound(range.lower) < static_cast<int64_t>(recorded)) {
    SceneGroupCheckpoint rebuilt = withoutFrames(checkpoint);
    SceneFrame frame;
    for (size_t i = 0; i < recorded; ++i) {
      const auto n = static_cast<int64_t>(i);
      if (n >= range.lower && n < range.upper && group.pendingFrames.contains(n)) {
        frame = changedFrame(n);
      } else {
        checkpoint.frame(i, frame);
      }
      const common::Status kept = rebuilt.append(frame);
      if (!kept.ok()) co_return GroupExtractionFailure(kept.error());
    }
    // Replaced only when every frame has been carried over, so a failed append during the rebuild
    // leaves the group's checkpoint untouched.
    checkpoint = std::move(rebuilt);
  }
  // Starts past the recorded part, which the rebuild has dealt with: with 10 recorded and 8, 10,
  // 11 pending, 8 was replaced above and 10 and 11 are appended here.
  for (auto it = group.pendingFrames.lower_bound(std::max<int64_t>(range.lower, static_cast<int64_t>(recorded)));
       it != group.pendingFrames.end() && *it < range.upper; ++it) {
    const common::Status added = checkpoint.append(changedFrame(*it));
    if (!added.ok()) co_return GroupExtractionFailure(added.error());
  }
  const CancellationToken token = co_await current_token();
  // The worker reads the checkpoint by reference, so nothing may change it until the save has
  // returned.
  auto write = [&checkpoint, file = group.folder / SceneAnalysisIO::checkpointName] {
    return SceneAnalysisIO::save(checkpoint, file);
  };
  const common::Status saved = co_await on_worker(write, token);
  if (!saved.ok()) co_return GroupExtractionFailure(saved.error());
  co_return ChunkStepResult();
}

// A whole-group pack is decoded in a single call, with no narrowing and no frames refused here.
// Otherwise narrowingRefusals gets both steps, decoding a range and refusing it, with
// smallestNarrowedWindow as its limit. The refusing step refers to `group`, which must stay alive
// until the task ends.
Task<ChunkStepResult> prepareWindow(FrameRange window, PreparationWindowGroup& group, DecodeWindow decode) {
  if (group.wholeGroupPack) {
    auto whole = decode(window, true);
    co_return co_await std::move(whole);
  }
  ChunkStep attempt = [decode](FrameRange range) { return decode(range, false); };
  ChunkStep refuse = [&group](FrameRange range) { return refuseChangedFrames(range, group); };
  auto narrowed = SceneChunking::narrowingRefusals(window, smallestNarrowedWindow, attempt, refuse);
  co_return co_await std::move(narrowed);
}

}  // namespace app
