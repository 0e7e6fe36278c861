/*
 * Carries out two restore runs as coroutines on the model. One brings back selected files, carved
 * files and frozen fragments; the other restores files and carved files and then rebuilds selected
 * recordings one by one. Both gather the selection, ask for the destination, check the helper and
 * the storage room, reset the model's earlier outcome and then work through their stages with a
 * suspension at each. The model's restoring flag and a start mark keep the runs apart, so whoever
 * raises either must lower it again on every exit. Because the model can change during a
 * suspension, the runs copy the device, scan, groups and fragments they need beforehand.
 */
#include "app/work/restore/restore_runs.h"

#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "app/base/core/bidi_text.h"
#include "app/base/core/localization.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/fragments/fragment_selection_model.h"
#include "app/records/fragments/fragment_export_progress.h"
#include "app/work/jobs/helper_state.h"
#include "app/model/app_model.h"
#include "app/model/app_model_error.h"
#include "app/model/model_parts.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/jobs/storage_preflight.h"
#include "app/records/scene/scene_analysis_progress.h"
#include "app/work/scene/scene_analysis.h"
#include "app/work/preview_queue/attempt_folders.h"
#include "app/records/previews/failure_texts.h"
#include "app/work/preview_queue/preview_render.h"
#include "app/work/restore/destination_choice.h"
#include "app/work/restore/file_restore.h"
#include "app/work/extraction/group_extraction.h"
#include "app/work/restore/recording_rebuild.h"
#include "app/records/wizard/restore_layout.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;
using State = SimpleRestoreResult::State;

// The mark of a run between its press and the moment it counts as restoring: a second press
// meanwhile finds it. Rides on the model, so it ends with it.
struct StartMark {
  // Separate from the model's restoring flag, which the bring-back run raises only after its
  // storage check has passed; busyForRestore reads both.
  bool starting = false;
};
const QString kStartMarkName = QStringLiteral("dovrin.simpleRestoreStarting");

// Creates the holder on first use with the model as its parent. The reference is for immediate
// use, so callers fetch it anew instead of keeping it across a suspension.
StartMark& startMark(AppModel& model) {
  auto* holder = model_parts::holderOf<StartMark>(model, kStartMarkName);
  if (holder == nullptr) holder = new model_parts::Holder<StartMark>(kStartMarkName, StartMark{}, &model);
  return holder->parts;
}

// Holds the mark from the press until it is handed over or the run ends, on every path (a run
// dropped with its model touches nothing).
class StartGuard {
 public:
  // Raises the mark without testing it, so busyForRestore must have been asked first, with no
  // suspension between the two.
  explicit StartGuard(AppModel& model) : model_(&model) { startMark(model).starting = true; }
  // With a copy, the first of the two destructors would lower the mark while the run still counted
  // on it.
  StartGuard(const StartGuard&) = delete;
  StartGuard& operator=(const StartGuard&) = delete;
  ~StartGuard() { release(); }
  // Clearing the pointer makes a second call do nothing. That matters because the destructor of a
  // bring-back run fires only after reading has been resumed, when a new run may already have
  // raised the mark; lowering it then would let yet another press through.
  void release() {
    if (model_) startMark(*model_).starting = false;
    model_.clear();
  }

 private:
  QPointer<AppModel> model_;
};

// What both runs refuse without a word: another restore or its start, a session being loaded,
// a preview, a fragment export, an eject.
bool busyForRestore(AppModel& model) {
  // Running scene preparation is not tested here because the two runs differ on it:
  // simpleBringBack pauses it, while restoreSelectedVideosSimple refuses to start.
  return model.simpleRestoring() || startMark(model).starting || model.simpleSessionLoading() ||
         model.simplePreviewingGroupId().has_value() || model.fragmentExport().running() || model.simpleEjecting();
}

// Compares before adding, so the sum itself cannot wrap. With a = max − 1 and b = 3, a exceeds max
// − 3 and the result is max instead of 1.
uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}
// The test on a keeps zero out of the division. For a = 2 the limit is 2^63 − 1, so b = 2^63
// yields the maximum, whereas the plain product would wrap to 0.
uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
  if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a) return std::numeric_limits<uint64_t>::max();
  return a * b;
}
// A plain cast would turn −1 into 2^64 − 1 and drown every other count in the sum.
uint64_t nonNegative(int64_t count) { return count < 0 ? 0 : static_cast<uint64_t>(count); }

// Every run that got past its checks ends alike.
void endQuietly(AppModel& model) {
  // Leaves error, notice and results alone, so a caller's message set beforehand survives the end
  // of the run.
  model.setSimpleRestoring(false);
  model.setSimpleDetail(QString());
  simpleSaveSession(model);
}

QString helperUnavailable() {
  return AppModelError{AppModelError::Case::physicalDeviceHelperUnavailable, {}}.errorDescription();
}

QString nothingChosen() { return localized("Kies eerst minimaal één video of bestand om te herstellen."); }

// The frozen fragment selection, when it is of the chosen disk and the current scan.
std::vector<RecoveryFragment> restoredFragments(AppModel& model) {
  // Yields an empty list when the selection, disk or scan is absent or does not match, which
  // simpleBringBack treats as no fragments chosen. The list is returned by value, so the run keeps
  // its fragments even if the selection changes while it is suspended.
  const std::optional<FrozenSelection>& frozen = model.fragmentSelection().selection();
  const std::optional<QString>& disk = model.selectedPhysicalDeviceIdentity();
  const ScanStatus* scan = simpleScanJob(model);
  if (!frozen || !disk || !scan) return {};
  if (frozen->sourceIdentity != disk->toStdString() || frozen->scanID != scan->jobId) return {};
  return frozen->fragments;
}

const QString kPartsName = QStringLiteral("dovrin.simpleRestoreRunParts");

}  // namespace

SimpleRestoreRunParts SimpleRestoreRunParts::system() {
  SimpleRestoreRunParts parts;
  parts.storagePreflight = [](AppModel& model, fs::path destination, std::vector<Group> groups,
                              std::optional<std::set<int64_t>> fileIds, std::optional<std::set<int64_t>> carveIds,
                              std::vector<uint64_t> rebuiltFrameBytes) {
    return simplePreflightStorage(model, std::move(destination), std::move(groups), std::move(fileIds),
                                  std::move(carveIds), std::move(rebuiltFrameBytes));
  };
  return parts;
}

void installSimpleRestoreRunParts(AppModel& model, SimpleRestoreRunParts parts) {
  model_parts::install(model, kPartsName, std::move(parts));
}

const SimpleRestoreRunParts& simpleRestoreRunParts(AppModel& model) {
  return model_parts::installed<SimpleRestoreRunParts>(model, kPartsName,
                                                       [](AppModel&) { return SimpleRestoreRunParts::system(); });
}

// An entry with an AppleDouble name passes only when it is both not deleted and matching; a
// deleted one is refused even if it matches. Other names need only be extractable with their place
// not taken.
bool simpleRestoreAdmits(const CatalogFileEntry& file) {
  if (!file.extractable || file.placeTaken()) return false;
  return !(file.appleDoubleName() && (file.deleted() || !file.matching()));
}

// Prices each fragment at the average frame size over all given groups, weighted by their frames.
// Groups of 100 frames in 1000 bytes and 300 frames in 5000 bytes give 6000 ÷ 400 = 15 bytes per
// frame, so a fragment of 20 frames is estimated at 300. Estimates keep the order of
// fragmentFrames.
std::vector<uint64_t> simpleFragmentByteEstimates(const std::vector<const Group*>& groups,
                                                  const std::vector<int64_t>& fragmentFrames) {
  uint64_t frames = 0;
  uint64_t bytes = 0;
  for (const Group* group : groups) {
    frames = saturatingAdd(frames, nonNegative(group->frameCount));
    bytes = saturatingAdd(bytes, group->totalValidatedFrameBytes);
  }
  // Without frames the average would divide by zero, and without bytes every estimate would be
  // zero. Both cases return an empty list, so its length need not equal the number of fragments.
  if (frames == 0 || bytes == 0) return {};
  const uint64_t perFrame = bytes / frames;
  std::vector<uint64_t> estimates;
  estimates.reserve(fragmentFrames.size());
  for (const int64_t count : fragmentFrames) estimates.push_back(saturatingMultiply(nonNegative(count), perFrame));
  return estimates;
}

// Returns whether preparation was running, and that answer must reach simpleResumeReading, so that
// a preparation that was already idle is not started by the restore.
Task<bool> simplePauseReadingForExport(AppModel& model) {
  const bool running = model.sceneAnalysis().running();
  if (running) {
    auto pausing = pausePreparation(model);
    co_await std::move(pausing);
    // Taken after the pause has finished and held as a local handle. Waiting for it as well keeps
    // the restore from starting while the automatic preview task is still at work.
    const TaskHandle preparing = model.simpleAutomaticPreviewTask();
    co_await preparing;
  }
  co_return running;
}

// Reads the scan afresh instead of relying on the one from before the run, and stays idle unless
// it is completed. The plan is built anew from that scan and switched to active before it is
// applied.
Task<void> simpleResumeReading(AppModel& model, bool paused) {
  if (!paused) co_return;
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan || scan->state != "completed") co_return;
  PreparationPlan plan = basePreparationPlan(model, scan->jobId);
  plan.active = true;
  auto applying = applyPreparationPlan(model, std::move(plan));
  co_await std::move(applying);
}

// Adds copied, rebuilt and exported items, counting negatives as zero and capping the sum at the
// maximum. Copied 3, rebuilt 0 and exported 2 give 5 and the plural text. The exported count comes
// from the fragment export because simpleBringBack does not add it to the summary.
QString simpleBroughtBackTitle(AppModel& model) {
  const std::optional<SimpleFileRestoreSummary>& summary = model.simpleFileRestoreSummary();
  if (!summary) return localized("Controleer je herstelresultaten.");
  int64_t count = 0;
  for (const int64_t part : {summary->copied, summary->rebuilt, model.fragmentExport().exported()}) {
    const int64_t added = std::max<int64_t>(part, 0);
    count = count > std::numeric_limits<int64_t>::max() - added ? std::numeric_limits<int64_t>::max() : count + added;
  }
  if (count < 1) return localized("Er is niets teruggehaald.");
  if (count == 1) return localized("%@ onderdeel is terug.", count);
  return localized("%@ onderdelen zijn terug.", count);
}

// Up to the storage check a refusal simply returns: the restoring flag is still down, the guard
// lowers the start mark, and earlier results stay in place. Once the flag is up, later failures
// are gathered in the summary instead of returning, so that the run always reaches endQuietly and
// the resuming of reading.
Task<void> simpleBringBack(AppModel& model) {
  // 1: refused without a word while anything else restores, loads, previews, exports or ejects.
  if (busyForRestore(model)) co_return;
  // Must precede the storage check, the first suspension, during which a second press could
  // otherwise start a parallel run.
  StartGuard mark(model);

  // 2–3: the chosen disk and what of it is chosen.
  const PhysicalDeviceDescriptor* chosen = simpleSelectedDevice(model);
  if (!chosen) co_return;
  // A copy, because the pointer is not relied on once the run has suspended.
  const PhysicalDeviceDescriptor device = *chosen;
  std::set<int64_t> fileIds;
  // Intersects the selection with the current catalogue: a selected id without an entry, or whose
  // entry is not admitted, drops out. If nothing remains in any of the three kinds, the run ends
  // with the nothing-chosen error.
  for (const CatalogFileEntry& file : model.simpleCatalogFiles())
    if (model.simpleSelectedFileIds().contains(static_cast<int>(file.fileId)) && simpleRestoreAdmits(file))
      fileIds.insert(file.fileId);
  std::set<int64_t> carveIds;
  for (const CarvedFileEntry& carve : model.simpleCarveFiles())
    if (model.simpleSelectedCarveIds().contains(static_cast<int>(carve.carveId)) && carve.extractable)
      carveIds.insert(carve.carveId);
  const std::vector<RecoveryFragment> fragments = restoredFragments(model);
  if (fileIds.empty() && carveIds.empty() && fragments.empty()) {
    model.setGlobalError(nothingChosen());
    co_return;
  }

  // 4–6: the destination, the helper and the room.
  const std::optional<fs::path> destination = simpleDestinationStep(model);
  if (!destination) co_return;
  if (!helperReadyForDiskWork(model.privilegedHelperState())) {
    model.setGlobalError(helperUnavailable());
    co_return;
  }
  std::vector<int64_t> fragmentFrames;
  for (const RecoveryFragment& fragment : fragments) fragmentFrames.push_back(fragment.frameCount);
  const std::vector<uint64_t> estimates = simpleFragmentByteEstimates(simpleGroups(model), fragmentFrames);
  // The group list is empty because this run rebuilds fragments, whose room is passed as
  // estimates. The id sets are the filtered ones, so the check covers the same items that are
  // restored below.
  auto checking = simpleRestoreRunParts(model).storagePreflight(model, *destination, {}, fileIds, carveIds, estimates);
  StorageResult<void> checked = co_await std::move(checking);
  if (!checked.ok()) {
    // A cancelled check ends the run without an error message.
    if (!checked.error().cancelled()) model.setGlobalError(checked.error().description());
    co_return;
  }

  // 7–8: the run proper.
  model.setSimpleRestoring(true);
  // Released only after the restoring flag is up, so busyForRestore finds at least one of the two
  // set throughout the handover.
  mark.release();
  auto pausing = simplePauseReadingForExport(model);
  const bool paused = co_await std::move(pausing);
  // A request left over from an earlier run would otherwise make this one skip its fragments.
  model.setSimpleRestoreStopRequested(false);
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
  model.setSimpleResults({});
  model.setSimpleFileRestoreSummary(std::nullopt);
  model.fragmentExport().setMessage(std::nullopt);
  model.fragmentExport().setOutput(std::nullopt);
  simpleSaveSession(model);
  // Collected locally and published once at the end; until then the model holds no summary.
  SimpleFileRestoreSummary summary;

  // 9–10: files, then carved files.
  if (!fileIds.empty()) {
    std::set<int> only(fileIds.begin(), fileIds.end());
    auto restoring = simpleRestoreSelectedFiles(model, *destination, device, std::move(only));
    summary = co_await std::move(restoring);
  }
  if (!carveIds.empty()) {
    std::set<int> only(carveIds.begin(), carveIds.end());
    auto restoring = simpleRestoreSelectedCarves(model, *destination, device, std::move(only));
    const SimpleFileRestoreSummary carved = co_await std::move(restoring);
    // Merged, not assigned, so the outcome of the files restored before it is kept.
    summary.merge(carved);
  }

  // 11: the fragments, rebuilt into the disk's folder by the fragment export.
  if (!fragments.empty() && !model.simpleRestoreStopRequested()) {
    const fs::path diskFolder = simpleDiskFolder(*destination, QString::fromStdString(device.mediaName));
    // Three conditions must hold before the export: a valid destination, a folder that exists or
    // can be made, and a ready selection. The first that fails supplies the reason and skips the
    // rest, while the summary of files already restored is still published.
    auto validating = simpleValidateDestination(model, diskFolder, true);
    StorageResult<void> valid = co_await std::move(validating);
    std::optional<QString> failure;
    if (!valid.ok()) failure = valid.error().description();
    if (!failure) {
      // Runs on a worker because it touches the disk. A folder that already exists is no error, so
      // repeated restores to the same place work.
      auto make = [diskFolder]() -> std::optional<std::string> {
        std::error_code failed;
        fs::create_directories(diskFolder, failed);
        if (failed) return failed.message();
        return std::nullopt;
      };
      // Nothing cancels this token, so a stop request does not interrupt making the folder.
      const CancellationToken own;
      const std::optional<std::string> notMade = co_await on_worker(make, own);
      if (notMade) failure = QString::fromStdString(*notMade);
    }
    // Asked only now because copying the files may have taken long enough for the previews to
    // change.
    if (!failure && !model.fragmentSelection().selectionReady())
      failure = localized("Een preview ontbreekt of is veranderd. Je scan blijft bewaard.");
    if (failure) {
      summary.failures.append(localized("Blackmagic RAW is niet herbouwd: %@", *failure));
    } else {
      model.setSimpleDetail(localized("Je Blackmagic RAW-opnamen worden herbouwd…"));
      const auto exportFragments = model.operations().exportFragments;
      if (exportFragments) {
        // The task is stored on the export so that others can reach it, and a local handle is
        // awaited so that a replaced member cannot change what this run waits for.
        model.fragmentExport().task = start(&model, model.scheduler(), exportFragments(model, diskFolder));
        const TaskHandle exporting = model.fragmentExport().task;
        co_await exporting;
      }
      // The disk's folder holds both the copied files' folder and the rebuilt recordings' own:
      // the one place the user finds everything.
      summary.destination = QString::fromStdString(diskFolder.string());
    }
  }

  // 12: the end, on every path from 7.
  model.setSimpleFileRestoreSummary(summary);
  // Lowers the restoring flag before reading resumes, so a new run can be accepted while this one
  // is still waiting for the plan to be applied.
  endQuietly(model);
  auto resuming = simpleResumeReading(model, paused);
  co_await std::move(resuming);
}

namespace {

// The recording's entry marked failed with the error's description, when it has one.
void markFailed(AppModel& model, int groupId, const QString& description) {
  // Changes an existing entry only; an id without one stays without. The short text for the user
  // is derived from the description, which is also kept in full as the technical detail.
  model.edit<AppModel::Property::simpleResults>([&](model_rows::RestoreResults& results) {
    const auto found = results.find(groupId);
    if (found == results.end()) return;
    found->second.state = State::failed;
    found->second.detail = previewFailureSummary(description);
    found->second.technicalDetail = description;
  });
}

// Whether `path` lies inside `folder` (both as text, the folder's links resolved): a prefix
// match on the folder and "/", so a sibling whose name merely begins alike does not count.
bool insideFolder(const std::string& path, const std::string& folder) {
  // A folder that already ends in a slash, such as the root, must not get a second one, as
  // ordinary paths do not begin with two. The folder itself does not count as inside.
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  return path.starts_with(prefix);
}

}  // namespace

// Files and carved files come first, then the recordings in disk order. A recording that fails is
// marked in its own result and the next one is tried; a stop request or a failed template search
// ends the recordings as a whole.
Task<void> restoreSelectedVideosSimple(AppModel& model) {
  // 1–2: refused without a word when busy or while scene preparation runs; busy at once.
  if (busyForRestore(model) || model.sceneAnalysis().running()) co_return;
  // No suspension lies before this, so no start mark is needed. From here every exit must go
  // through endQuietly, or busyForRestore would refuse all later runs.
  model.setSimpleRestoring(true);

  // 3–5: the scan, its selected groups in disk order, something chosen.
  const ScanStatus* current = simpleScanJob(model);
  const std::optional<ScanStatus> scan = current ? std::optional<ScanStatus>(*current) : std::nullopt;
  const model_rows::Ints selectedGroups = model.simpleSelectedGroupIds();
  // Only recordings depend on a completed scan. With just files or carved files selected the run
  // continues without one.
  if (!selectedGroups.empty() && (!scan || scan->state != "completed")) {
    endQuietly(model);
    co_return;
  }
  std::vector<Group> groups;
  for (const Group* group : simpleGroups(model))
    if (selectedGroups.contains(static_cast<int>(group->groupId))) groups.push_back(*group);
  // Example: start offsets 900, 100 and 500 are handled as 100, 500, 900. Groups with equal
  // offsets keep their order from the scan.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const Group& a, const Group& b) { return a.startOffset < b.startOffset; });
  if (groups.empty() && model.simpleSelectedFileIds().empty() && model.simpleSelectedCarveIds().empty()) {
    model.setGlobalError(nothingChosen());
    endQuietly(model);
    co_return;
  }

  // 6–9: the disk, the destination, the helper, the room.
  const PhysicalDeviceDescriptor* chosen = simpleSelectedDevice(model);
  if (!chosen) {
    endQuietly(model);
    co_return;
  }
  const PhysicalDeviceDescriptor device = *chosen;
  const std::optional<fs::path> destinationChosen = simpleDestinationStep(model);
  if (!destinationChosen) {
    endQuietly(model);
    co_return;
  }
  const fs::path destination = *destinationChosen;
  if (!helperReadyForDiskWork(model.privilegedHelperState())) {
    model.setGlobalError(helperUnavailable());
    endQuietly(model);
    co_return;
  }
  // Passes no id sets, just as the file and carve restores below are given none, and no fragment
  // estimates since this run rebuilds whole groups.
  auto checking =
      simpleRestoreRunParts(model).storagePreflight(model, destination, groups, std::nullopt, std::nullopt, {});
  StorageResult<void> checked = co_await std::move(checking);
  if (!checked.ok()) {
    if (!checked.error().cancelled()) model.setGlobalError(checked.error().description());
    endQuietly(model);
    co_return;
  }

  // 10: the reset.
  model.setSimpleRestoreStopRequested(false);
  model.setGlobalError(std::nullopt);
  model.setNotice(std::nullopt);
  // Resets only the selected groups; results of other recordings stay, unlike in simpleBringBack,
  // which empties the whole map.
  model.edit<AppModel::Property::simpleResults>([&](model_rows::RestoreResults& results) {
    for (const Group& group : groups) results[static_cast<int>(group.groupId)] = SimpleRestoreResult{};
  });
  model.setSimpleFileRestoreSummary(std::nullopt);
  simpleSaveSession(model);

  // 11–12: files and carved files.
  if (!model.simpleSelectedFileIds().empty() || !model.simpleSelectedCarveIds().empty()) {
    auto files = simpleRestoreSelectedFiles(model, destination, device, std::nullopt);
    SimpleFileRestoreSummary summary = co_await std::move(files);
    auto carves = simpleRestoreSelectedCarves(model, destination, device, std::nullopt);
    const SimpleFileRestoreSummary carved = co_await std::move(carves);
    summary.merge(carved);
    model.setSimpleFileRestoreSummary(summary);
    // Only a run without recordings reports the copied files in a notice and ends here; otherwise
    // the notice at the end counts videos.
    if (groups.empty()) {
      if (summary.copied > 0) {
        const QString where = leftToRight(summary.destination.value_or(QString::fromStdString(destination.string())));
        model.setNotice(summary.copied == 1
                            ? localized("%@ bestand hersteld en opgeslagen in %@.", summary.copied, where)
                            : localized("%@ bestanden hersteld en opgeslagen in %@.", summary.copied,
                                        where));
      }
      endQuietly(model);
      co_return;
    }
  }
  // Groups imply a scan by now, but the test also protects the dereference of scan in the loop
  // below.
  if (groups.empty() || !scan) {
    endQuietly(model);
    co_return;
  }

  // 13: the intact recordings that may lend their container.
  auto collecting = simplePreviewParts(model).templateCandidates(model, device, true, true);
  // Searched once and shared by all recordings. A failure marks every group with the same
  // description, whereas a cancellation marks none; both empty the list, so the loop is skipped
  // and the run still ends through endQuietly.
  SimplePreviewStepResult<std::vector<QUrl>> collected = co_await std::move(collecting);
  std::vector<QUrl> candidates;
  if (collected.ok()) {
    candidates = std::move(collected).value();
  } else if (!collected.error().cancelled) {
    for (const Group& group : groups) markFailed(model, static_cast<int>(group.groupId), collected.error().description);
    groups.clear();
  } else {
    groups.clear();
  }

  // 14: the recordings, one after another.
  auto resolve = [destination] { return simpleLinksResolved(destination).string(); };
  const CancellationToken own;
  // Resolved once, on a worker, because insideFolder compares plain text and would miss a saved
  // output if the chosen folder were reached through a link.
  const std::string resolvedDestination = co_await on_worker(resolve, own);
  // Counts recordings found already in place as well as those rebuilt now.
  int64_t restored = 0;
  for (const Group& group : groups) {
    if (model.simpleRestoreStopRequested()) break;
    const int groupId = static_cast<int>(group.groupId);
    model.edit<AppModel::Property::simpleResults>([&](model_rows::RestoreResults& results) {
      if (const auto found = results.find(groupId); found != results.end()) found->second.state = State::extracting;
    });
    simpleSaveSession(model);

    // Already at the destination, unchanged since.
    if (const auto saved = model.simpleCompletedOutputs().find(groupId);
        saved != model.simpleCompletedOutputs().end() && insideFolder(saved->second.path.toStdString(), resolvedDestination)) {
      // Path and hash are copied before the suspension, since the map may change meanwhile and
      // invalidate the iterator.
      const fs::path path = saved->second.path.toStdString();
      const QString expected = saved->second.sha256;
      auto hash = [path] { return EngineClient::sha256(path); };
      const common::Result<std::string> hashed = co_await on_worker(hash, own);
      // A file that cannot be read or whose hash differs is not an error here: the recording falls
      // through and is extracted and rebuilt again.
      if (hashed.ok() && QString::fromStdString(hashed.value()) == expected) {
        SimpleRestoreResult present;
        present.state = State::restored;
        present.outputPath = QString::fromStdString(path.string());
        present.outputSha256 = expected;
        model.edit<AppModel::Property::simpleResults>(
            [&](model_rows::RestoreResults& results) { results[groupId] = present; });
        ++restored;
        simpleSaveSession(model);
        continue;
      }
    }

    // Read exactly through the helper.
    auto extracting = simpleEnsureExtraction(model, *scan, group, device, std::nullopt, false, std::nullopt,
                                             ExtractionMeasure());
    GroupExtractionResult extracted = co_await std::move(extracting);
    if (!extracted.ok()) {
      // A cancellation ends the loop only together with a stop request. On its own it is treated
      // like any other failure, and the next recording is tried.
      if (extracted.error().cancelled() && model.simpleRestoreStopRequested()) break;
      markFailed(model, groupId, extracted.error().description());
      simpleSaveSession(model);
      continue;
    }
    if (model.simpleRestoreStopRequested()) break;
    const helper_protocol::HelperPhysicalExtractionStatusResponse extraction = std::move(extracted).value();
    // Without a directory there is no path to the frames the rebuild needs, so the recording fails
    // here.
    if (!extraction.artifactDirectory) {
      markFailed(model, groupId,
                 AppModelError{AppModelError::Case::physicalExtractionEvidenceUnsafe, {}}.errorDescription());
      simpleSaveSession(model);
      continue;
    }
    const fs::path framePack = extractionFramesFile(fs::path(*extraction.artifactDirectory), group.groupId);

    // The destination may have gone since the last recording.
    auto validating = simpleValidateDestination(model, destination, true);
    StorageResult<void> valid = co_await std::move(validating);
    if (!valid.ok()) {
      markFailed(model, groupId, valid.error().description());
      simpleSaveSession(model);
      continue;
    }

    // The candidates are copied on each pass, not moved, because the next recording needs the same
    // list.
    auto rebuilding = simpleRebuild(model, group, extraction, framePack, candidates, destination, device);
    SimpleRebuildResult rebuilt = co_await std::move(rebuilding);
    if (!rebuilt.ok()) {
      // Gets its own text, since a requested stop is not a fault of the recording, and ends the
      // loop.
      if (rebuilt.error().cancelled && model.simpleRestoreStopRequested()) {
        markFailed(model, groupId, localized("Herstel gestopt voordat iets werd opgeslagen."));
        simpleSaveSession(model);
        break;
      }
      markFailed(model, groupId, rebuilt.error().description);
      simpleSaveSession(model);
      continue;
    }
    const SimpleRestoreResult result = std::move(rebuilt).value();
    // A successful call may still carry a failed recording, for instance when no template worked,
    // so the output path decides whether it counts.
    if (result.outputPath) ++restored;
    // The rebuild publishes only its checking state, so the final result has to be stored here.
    model.edit<AppModel::Property::simpleResults>([&](model_rows::RestoreResults& results) { results[groupId] = result; });
    simpleSaveSession(model);
  }

  // 15: the closing notice.
  if (restored > 0) {
    // Also reached after a stop: when two of five recordings were finished, the notice reports
    // two.
    const QString where = leftToRight(QString::fromStdString(destination.string()));
    model.setNotice(restored == 1 ? localized("%@ video hersteld en opgeslagen in %@.", restored, where)
                                  : localized("%@ video's hersteld en opgeslagen in %@.", restored, where));
  }
  endQuietly(model);
}

// Takes every recording whose state is not restored, not just the failed ones, and replaces the
// group selection with them. Selected files and carved files are left as they are, so they take
// part in the new run too. The selection changes even if the run is then refused as busy.
Task<void> simpleRetryUnfinished(AppModel& model) {
  std::set<int> unfinished;
  for (const auto& [groupId, result] : model.simpleResults()) {
    if (result.state != SimpleRestoreResult::State::restored) unfinished.insert(groupId);
  }
  model.setSimpleSelectedGroupIds(std::move(unfinished));
  co_await restoreSelectedVideosSimple(model);
}

}  // namespace app
