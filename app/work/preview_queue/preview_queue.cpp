/*
 * Takes preview requests into a queue on the model and works them off with one coroutine.
 * simpleQueuePreview writes the queued status, appends the group and starts previewWorker, which
 * pops the front, charges automatic previews to the byte budget, awaits the installed render part
 * and settles the charge. Queue, statuses, budget and task handle live on the model, and
 * QueueIndex mirrors the queue as a set. simpleCancelPreview empties the queue and cancels the
 * worker, which clears its handle and restarts the queue as it ends. simpleProbe stands apart and
 * shares only the installed parts.
 */
#include "app/work/preview_queue/preview_queue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <unordered_set>
#include <utility>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/model/model_parts.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/previews/preview_movie_preparation.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/previews/preview_statuses.h"
#include "app/work/references/profile_probe_key.h"
#include "app/work/search/search_parts.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

using Phase = SimplePreviewStatus::Phase;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;

// Installing and looking up must use the same name, or the lookup would fall back to the system's
// parts.
const QString kHolderName = QStringLiteral("dovrin.simplePreviews.queueParts");

const SimplePreviewQueueParts& queueParts(AppModel& model) { return simplePreviewQueueParts(model); }

// The members of the queue as a set beside the ordered list, so that asking whether a group
// waits costs the same with one group waiting as with a hundred thousand. It hangs on the model
// as a child; a write of the queue by other code makes it rebuild at the next question, the
// queue's own writes keep it current.
class QueueIndex final : public QObject {
 public:
  explicit QueueIndex(AppModel& model) : QObject(&model) {
    // The name is how of() finds the index again; without it each question would build another
    // one.
    setObjectName(indexName());
    // Only marks the set stale; the rebuild waits until members() is asked, so several writes in a
    // row cost one rebuild.
    QObject::connect(&model, &AppModel::changed, this, [this](AppModelProperty row) {
      if (row == AppModelProperty::simplePreviewQueue) valid_ = false;
    });
  }

  static const QString& indexName() {
    static const QString name = QStringLiteral("dovrin.simplePreviews.queueIndex");
    return name;
  }

  static QueueIndex& of(const AppModel& model) {
    // The class has no Q_OBJECT, so the search goes by QObject and name. The cast holds only as
    // long as no other direct child of the model bears this name.
    if (auto* found = model.findChild<QObject*>(indexName(), Qt::FindDirectChildrenOnly))
      return *static_cast<QueueIndex*>(found);
    // Reads are const; the index is the model's own derived state.
    return *new QueueIndex(const_cast<AppModel&>(model));
  }

  const std::unordered_set<int>& members(const AppModel& model) {
    if (!valid_) {
      const auto& queue = model.simplePreviewQueue();
      members_ = std::unordered_set<int>(queue.begin(), queue.end());
      valid_ = true;
    }
    return members_;
  }

  // Changes the queue through `edit` and the set through `adjust`, announcing the queue once.
  template <typename Edit, typename Adjust>
  void change(AppModel& model, Edit&& edit, Adjust&& adjust) {
    // members() runs first, so the set matches the queue even after a write by other code. It is
    // moved out because announcing the edit marks the index stale, and a listener that asks
    // meanwhile would refill members_ from the edited queue, after which adjust would apply the
    // change twice.
    std::unordered_set<int> kept = std::move(const_cast<std::unordered_set<int>&>(members(model)));
    model.edit<AppModelProperty::simplePreviewQueue>(std::forward<Edit>(edit));
    // edit and adjust must describe the same change; nothing compares the list with the set
    // afterwards.
    std::forward<Adjust>(adjust)(kept);
    members_ = std::move(kept);
    valid_ = true;
  }

 private:
  std::unordered_set<int> members_;
  bool valid_ = false;
};

const Group* listedGroup(const AppModel& model, int groupId) {
  const auto& groups = simpleGroups(model);
  // A binary search, which needs simpleGroups in ascending order of groupId. It stops at the first
  // id not below the wanted one: among 2, 5 and 9, asking for 6 stops at 9, and the equality test
  // below turns that into null.
  const auto found = std::lower_bound(groups.begin(), groups.end(), groupId,
                                      [](const Group* group, int id) { return group->groupId < id; });
  return found != groups.end() && (*found)->groupId == groupId ? *found : nullptr;
}

Task<void> refreshAvailablePreview(AppModel& model, int groupId) {
  // A copy, because the coroutine suspends between the two calls and other parts may be installed
  // on the model meanwhile.
  const SimplePreviewQueueParts parts = queueParts(model);
  co_await parts.prepareMovie(model, groupId);
  co_await parts.loadCachedPreview(model, groupId);
}

// After a charged automatic preview: what the helper's retained extraction wrote decides the
// cost in the end; the rest of the charge goes back to the budget. Without one, all stays spent.
void settleAutomaticPreview(AppModel& model, int groupId, uint64_t cost) {
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan) return;
  for (const auto& extraction : model.physicalExtractions()) {
    // Scan job, group and sample count must all match, so an extraction of the same group with
    // another number of samples does not settle this charge.
    if (extraction.scanJobId == scan->jobId && extraction.groupId == groupId &&
        extraction.previewSamples == kSimplePreviewSamples && extraction.artifactReady &&
        extraction.state == "completed") {
      // A group with 500 MiB of frames was charged 256 + 16 = 272 MiB. If the extraction wrote 100
      // MiB, it settles at 116 MiB and 156 MiB go back.
      const uint64_t settled = simpleAutomaticPreviewSettledCost(extraction.outputBytes, cost);
      const uint64_t remaining = model.simpleAutomaticPreviewBytesRemaining();
      // Cannot wrap below zero, since the settled cost is capped at the charge.
      const uint64_t back = cost - settled;
      // The addition stops at the largest value instead of wrapping round to a small budget.
      model.setSimpleAutomaticPreviewBytesRemaining(remaining > UINT64_MAX - back ? UINT64_MAX : remaining + back);
      return;
    }
  }
}

Task<void> previewWorker(AppModel& model, int generation) {
  const CancellationToken token = co_await current_token();
  const SimplePreviewQueueParts parts = queueParts(model);
  for (;;) {
    // Asked anew before each group, because the queue, the generation and the token can all change
    // while a render is awaited.
    if (token.cancelled() || model.simplePreviewGeneration() != generation || model.simplePreviewQueue().empty())
      break;
    const int groupId = model.simplePreviewQueue().front();
    // The group leaves the queue before its render starts, so from here on it no longer counts as
    // waiting.
    QueueIndex::of(model).change(
        model, [](model_rows::IntList& queue) { queue.erase(queue.begin()); },
        [groupId](std::unordered_set<int>& members) { members.erase(groupId); });
    const bool automatic = model.simpleAutomaticPreviewIDs().count(groupId) > 0;
    if (automatic) {
      // The mark goes with the group; otherwise a later request by hand would be charged as an
      // automatic one.
      model.edit<AppModelProperty::simpleAutomaticPreviewIDs>([groupId](model_rows::Ints& ids) { ids.erase(groupId); });
    }

    uint64_t charged = 0;
    // Only an automatic preview of a listed group is charged. A preview asked for by hand leaves
    // the budget alone.
    if (const Group* group = automatic ? listedGroup(model, groupId) : nullptr) {
      const uint64_t cost = simpleAutomaticPreviewCost(group->totalValidatedFrameBytes);
      const uint64_t remaining = model.simpleAutomaticPreviewBytesRemaining();
      // Too little budget skips this group and not the rest: with 100 MiB left, a group costing
      // 216 MiB is passed over while a later one costing 66 MiB still runs.
      if (remaining < cost) {
        simpleSetPreviewStatus(model, groupId, Phase::cancelled, std::nullopt, std::nullopt,
                               localized("Automatisch voorbeeld overgeslagen om opslag te begrenzen. Je kunt het "
                                         "later zelf starten."),
                               std::nullopt, std::nullopt);
        if (token.cancelled()) break;
        continue;
      }
      // Taken off before the render suspends, so that whoever reads the budget meanwhile sees it
      // as spent.
      model.setSimpleAutomaticPreviewBytesRemaining(remaining - cost);
      charged = cost;
    }

    co_await parts.render(model, groupId, automatic);
    // Zero can stand for not charged, because a real charge includes the 16 MiB overhead.
    if (charged > 0) settleAutomaticPreview(model, groupId, charged);
    if (token.cancelled()) break;
  }
  // The handle must be empty before the restart below, which returns at once while one is set. It
  // is already empty when the worker ended before simpleStartPreviewQueue could store it.
  if (!model.simplePreviewTask().empty()) model.setSimplePreviewTask(TaskHandle());
  // Groups queued under a newer generation get a worker of their own.
  simpleStartPreviewQueue(model);
}

}  // namespace

const SimplePreviewQueueParts& simplePreviewQueueParts(AppModel& model) {
  return model_parts::installed<SimplePreviewQueueParts>(model, kHolderName,
                                                         [](AppModel&) { return SimplePreviewQueueParts::system(); });
}

SimplePreviewQueueParts SimplePreviewQueueParts::system() {
  SimplePreviewQueueParts parts;
  parts.render = [](AppModel& model, int groupId, bool automatic) {
    return simpleRenderPreview(model, groupId, automatic);
  };
  parts.prepareMovie = [](AppModel& model, int groupId) { return simplePreparePreviewMovie(model, groupId); };
  parts.loadCachedPreview = [](AppModel& model, int groupId) { return simpleLoadCachedPreview(model, groupId); };
  parts.frameCheck = [](EngineClient& engine, const std::filesystem::path& clip, const CancellationToken& token) {
    return engine.sdkFrameCheck(clip, 0, std::nullopt, token);
  };
  return parts;
}

void installSimplePreviewQueueParts(AppModel& model, SimplePreviewQueueParts parts) {
  model_parts::install(model, kHolderName, std::move(parts));
}

uint64_t simpleAutomaticPreviewCost(uint64_t validatedFrameBytes) {
  // The cap comes before the addition, so a huge frame size cannot overflow: 10 MiB of frames cost
  // 26 MiB, and 256 MiB or more cost 272 MiB.
  return std::min(validatedFrameBytes, kAutomaticPreviewFrameBytes) + kAutomaticPreviewOverhead;
}

uint64_t simpleAutomaticPreviewSettledCost(uint64_t outputBytes, uint64_t cost) {
  // Held at the largest value when the overhead would overflow it; the minimum below then gives
  // the full charge.
  const uint64_t used = outputBytes > UINT64_MAX - kAutomaticPreviewOverhead ? UINT64_MAX
                                                                             : outputBytes + kAutomaticPreviewOverhead;
  return std::min(used, cost);
}

bool simplePreviewQueued(const AppModel& model, int groupId) {
  return QueueIndex::of(model).members(model).contains(groupId);
}

void simpleQueuePreview(AppModel& model, int groupId) {
  if (model.simpleRestoring() || model.simpleSessionLoading()) return;
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan || scan->state != "completed") return;
  // The group being made has already left the queue, so the index cannot catch this case.
  if (model.simplePreviewingGroupId() == groupId) return;
  QueueIndex& index = QueueIndex::of(model);
  if (index.members(model).contains(groupId)) return;

  if (const auto known = model.simplePreviewStatuses().find(groupId);
      known != model.simplePreviewStatuses().end() && known->second.phase == Phase::available) {
    // Runs as a task of its own beside the worker; the status stays available and the queue is not
    // touched.
    start(&model, model.scheduler(), refreshAvailablePreview(model, groupId));
    return;
  }

  // A fresh status, queued and expecting the group's frames (at most 9; 9 when it is not
  // listed), without texts, cache key, first picture or progress; its failure line goes. Made
  // in one change and saved once: what the fresh status followed by its update would leave.
  const Group* group = listedGroup(model, groupId);
  SimplePreviewStatus fresh;
  fresh.phase = Phase::queued;
  fresh.sampleCount = 0;
  // Clamped as a 64-bit number before it is narrowed to int: 4 frames expect 4 pictures, 120
  // expect 9.
  fresh.expectedSampleCount =
      group ? static_cast<int>(std::clamp<int64_t>(group->frameCount, 0, kSimplePreviewSamples)) : kSimplePreviewSamples;
  fresh.startedAt = fresh.updatedAt = model.scheduler().wallNow();
  model.edit<AppModelProperty::simplePreviewStatuses>(
      [&](model_rows::PreviewStatuses& statuses) { statuses.insert_or_assign(groupId, std::move(fresh)); });
  if (model.simplePreviewErrors().count(groupId)) {
    model.edit<AppModelProperty::simplePreviewErrors>([groupId](model_rows::IntToText& errors) { errors.erase(groupId); });
  }
  simpleSaveSession(model);

  // The test above keeps the ids unique. With a group in the list twice, popping the first would
  // drop it from the set while the second still waits.
  index.change(
      model, [groupId](model_rows::IntList& queue) { queue.push_back(groupId); },
      [groupId](std::unordered_set<int>& members) { members.insert(groupId); });
  // Does nothing while a worker's handle is set; that worker meets the group on a later pass.
  simpleStartPreviewQueue(model);
}

void simpleStartPreviewQueue(AppModel& model) {
  if (!model.simplePreviewTask().empty() || model.simplePreviewQueue().empty()) return;
  // The worker is bound to the generation it starts under and ends at its next check once the
  // model has moved on.
  const int generation = model.simplePreviewGeneration();
  const TaskHandle worker = start(&model, model.scheduler(), previewWorker(model, generation));
  // A worker that found nothing to wait for has already ended (and may have started the next).
  if (!worker.finished()) model.setSimplePreviewTask(worker);
}

void simpleCancelPreview(AppModel& model) {
  model.setSimpleAutomaticPreviewScanID(std::nullopt);
  if (const TaskHandle automatic = model.simpleAutomaticPreviewTask(); !automatic.empty()) {
    automatic.cancel();
    model.setSimpleAutomaticPreviewTask(TaskHandle());
  }
  // Without its mark, a group that is queued again is rendered as one asked for by hand and is not
  // charged.
  model.setSimpleAutomaticPreviewIDs({});

  // Every status first, then one save: a save per waiting group would snapshot the whole
  // session once per group.
  std::optional<SimplePreviewStatusChange> making;
  // This group only becomes cancelling, since its render may still be inside an await; recordExit
  // writes the final status when the render returns.
  if (const std::optional<int> group = model.simplePreviewingGroupId())
    making = SimplePreviewStatusChange{*group, Phase::cancelling, std::nullopt, std::nullopt,
                                       localized("Achtergrondopdracht stoppen…"), std::nullopt, std::nullopt};
  const model_rows::IntList waiting = model.simplePreviewQueue();
  simpleSetPreviewStatuses(model, waiting, Phase::cancelled, localized("Voorbeeld geannuleerd."), std::move(making));
  QueueIndex::of(model).change(
      model, [](model_rows::IntList& queue) { queue.clear(); },
      [](std::unordered_set<int>& members) { members.clear(); });

  // Comes last, so a worker that wakes on the cancel finds the queue empty. Its handle stays set
  // until it ends, so groups queued meanwhile wait for its closing restart.
  model.simplePreviewTask().cancel();
}

common::Result<QString, common::Error> simpleProbeKey(const std::filesystem::path& clip) {
  std::error_code error;
  // Unlike weakly_canonical, this fails when the file is missing. Two links to one file give the
  // same path and so share a cache entry.
  const std::filesystem::path resolved = std::filesystem::canonical(clip, error);
  if (error) return common::Error("cannot resolve " + clip.string() + ": " + error.message());
  struct stat status {};
  if (::stat(resolved.c_str(), &status) != 0)
    return common::Error::from_errno(errno, "cannot read the attributes of " + resolved.string());
  if (!S_ISREG(status.st_mode))
    return common::Error(resolved.string() + " is not a regular file", common::ErrorKind::invalid_input);
  // Whole seconds and nanoseconds become one number: 1700000000 s and 500000000 ns give
  // 1700000000.5.
  const double seconds =
      static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
  // Device and inode tell apart a file that was replaced under the same path with equal size and
  // time.
  const std::string key = resolved.native() + "|" + std::to_string(status.st_size) + "|" +
                          simpleProbeTimeText(seconds) + "|" + std::to_string(status.st_dev) + ":" +
                          std::to_string(status.st_ino);
  return QString::fromStdString(key);
}

Task<EngineResult<SdkHelperFrameResult>> simpleProbe(AppModel& model, QUrl clip) {
  const CancellationToken token = co_await current_token();
  const std::filesystem::path path = clip.toLocalFile().toStdString();
  auto keying = [path] { return simpleProbeKey(path); };
  auto key = co_await on_worker(keying, token);
  if (!key.ok()) co_return EngineFailure(std::move(key).error());
  const QString probeKey = key.value();
  // Looked up after the await, back in the coroutine; a hit skips the decode and returns the
  // stored result.
  if (const auto cached = model.simpleProbeCache().find(probeKey); cached != model.simpleProbeCache().end())
    co_return cached->second;

  // The function and the shared engine are held by the job itself, so changing the model's parts
  // or engine during the decode does not pull them away.
  auto check = queueParts(model).frameCheck;
  const std::shared_ptr<EngineClient> engine = model.sharedEngine();
  auto run = [check, engine, path](const CancellationToken& runToken) { return check(*engine, path, runToken); };
  auto result = co_await on_worker(run, token);
  if (!result.ok()) co_return result;
  // Two probes of one clip can both miss the cache and both decode; the later result then replaces
  // the earlier one.
  model.edit<AppModelProperty::simpleProbeCache>(
      [&](model_rows::TextToProbe& cache) { cache.insert_or_assign(probeKey, result.value()); });
  co_return result;
}

void simpleBackToFindings(AppModel& model) {
  model.setSimpleResults({});
  model.setSimpleFileRestoreSummary(std::nullopt);
  model.setSimpleShowDiskPicker(false);
}

void installSimplePreviewCancel(AppModel& model) {
  // Changes one function in a copy of the installed parts, so the other search parts stay as they
  // were.
  SimpleSearchParts search = simpleSearchParts(model);
  // Returns once the stop has been asked for; a running render may still be winding down.
  search.cancelPreview = [](AppModel& target) -> Task<void> {
    simpleCancelPreview(target);
    co_return;
  };
  installSimpleSearchParts(model, std::move(search));
}

}  // namespace app
