/*
 * Keeps three tables of the model in step for found recording groups: the preview statuses, the
 * failure lines derived from them, and the preview pictures held in memory. Both status setters
 * run the same row function inside one edit of the statuses, carry its result into a second edit
 * that writes or erases failure lines, and save the session last. The cache load notes the disk,
 * scan and generation, reads on a worker, and compares them again before it stores pictures or
 * changes the status, because the model may have moved on while the coroutine was suspended.
 */
#include "app/work/previews/preview_statuses.h"

#include <filesystem>

#include "app/base/core/localization.h"
#include "app/model/app_model.h"
#include "app/records/previews/preview_cache.h"
#include "app/work/sessions/session_saving.h"
#include "app/work/wizard/wizard.h"

namespace app {

namespace {

// One status change by the rules of simpleSetPreviewStatus, on the statuses row itself; gives
// the group's failure line afterwards (none: no line).
std::optional<QString> applyPreviewStatus(model_rows::PreviewStatuses& statuses, DocumentDate now,
                                          SimplePreviewStatusChange change) {
  // An existing row is left untouched by try_emplace, so `made` alone separates a new group from a
  // known one.
  auto [entry, made] = statuses.try_emplace(change.groupId);
  SimplePreviewStatus& status = entry->second;
  // Taking the phase here makes the comparison below equal for a new row. Later changes through
  // this function leave startedAt alone.
  if (made) {
    status.phase = change.phase;
    status.sampleCount = 0;
    status.expectedSampleCount = 9;
    status.startedAt = status.updatedAt = now;
  }
  // Has to stand before the phase is overwritten, or the two would never differ. Repeating the
  // same phase keeps the progress units.
  if (status.phase != change.phase) {
    status.completedUnits.reset();
    status.totalUnits.reset();
    status.unit.reset();
  }
  status.phase = change.phase;
  // The test is for presence, not for a value above zero: an explicit 0 sets the count back to 0.
  if (change.sampleCount) status.sampleCount = *change.sampleCount;
  if (change.expectedSampleCount) status.expectedSampleCount = *change.expectedSampleCount;
  status.detail = std::move(change.detail);
  status.technicalDetail = std::move(change.technicalDetail);
  if (change.cacheKey) status.cacheKey = std::move(change.cacheKey);
  status.updatedAt = now;
  // Reads the count and time assigned above. Going from 0 to 3 samples sets the mark; going on to
  // 9, or back to 0, leaves it as it was.
  if (status.sampleCount >= 1 && !status.firstImageAt) status.firstImageAt = status.updatedAt;
  // Asked once the row is complete, so the answer belongs to the new status and not to the one it
  // replaced.
  return status.canRetry() ? status.detail : std::nullopt;
}

}  // namespace

void simpleSetPreviewStatus(AppModel& model, int groupId, SimplePreviewStatus::Phase phase,
                            std::optional<int> sampleCount, std::optional<int> expectedSampleCount,
                            std::optional<QString> detail, std::optional<QString> technicalDetail,
                            std::optional<QString> cacheKey) {
  const DocumentDate now = model.scheduler().wallNow();
  // Carries the failure line out of the first edit into the second, since each table is edited on
  // its own.
  std::optional<QString> line;
  model.edit<AppModel::Property::simplePreviewStatuses>([&](model_rows::PreviewStatuses& statuses) {
    line = applyPreviewStatus(statuses, now,
                              {groupId, phase, sampleCount, expectedSampleCount, std::move(detail),
                               std::move(technicalDetail), std::move(cacheKey)});
  });
  model.edit<AppModel::Property::simplePreviewErrors>([&](model_rows::IntToText& errors) {
    if (line)
      errors.insert_or_assign(groupId, std::move(*line));
    else
      errors.erase(groupId);
  });
  simpleSaveSession(model);
}

void simpleSetPreviewStatuses(AppModel& model, const std::vector<int>& groupIds, SimplePreviewStatus::Phase phase,
                              const std::optional<QString>& detail, std::optional<SimplePreviewStatusChange> last) {
  // With nothing to change, neither table is announced and no session is saved. An empty list with
  // a `last` still goes through.
  if (groupIds.empty() && !last) return;
  // One reading of the clock for the whole batch, so its rows all carry the same time.
  const DocumentDate now = model.scheduler().wallNow();
  // The line of the shared change is the same for every group: the phase alone decides it.
  std::optional<QString> shared;
  std::optional<QString> lastLine;
  model.edit<AppModel::Property::simplePreviewStatuses>([&](model_rows::PreviewStatuses& statuses) {
    for (const int groupId : groupIds)
      shared = applyPreviewStatus(statuses, now, {groupId, phase, std::nullopt, std::nullopt, detail, std::nullopt,
                                                  std::nullopt});
    // Runs after the loop, so a group that is also in `groupIds` ends with the values of `last`.
    // It is passed as a copy because `last` is read again in the second edit.
    if (last) lastLine = applyPreviewStatus(statuses, now, *last);
  });
  model.edit<AppModel::Property::simplePreviewErrors>([&](model_rows::IntToText& errors) {
    for (const int groupId : groupIds) {
      // Copied rather than moved, because the next group needs the same text.
      if (shared)
        errors.insert_or_assign(groupId, *shared);
      else
        errors.erase(groupId);
    }
    // Follows the order of the statuses: for a group named twice, the line of `last` replaces or
    // removes the shared one.
    if (last && lastLine)
      errors.insert_or_assign(last->groupId, std::move(*lastLine));
    else if (last)
      errors.erase(last->groupId);
  });
  simpleSaveSession(model);
}

void simpleStorePreviews(AppModel& model, std::vector<QImage> pictures, int groupId) {
  constexpr size_t kKeptGroups = 16;
  // When no group is shown this is empty and equals no id, so only `groupId` is protected below.
  const std::optional<int> shown = model.simpleInspectGroupId();
  model.edit<AppModel::Property::simplePreviews>(
      [&](model_rows::IntToPictures& previews) { previews[groupId] = std::move(pictures); });
  // Each removal is a change of its own, so a view sees the store shrink one group at a time.
  while (model.simplePreviews().size() > kKeptGroups) {
    const auto& previews = model.simplePreviews();
    // Starts at the lowest id and steps over the protected ones. With groups 1 to 17 held, 1 just
    // stored and 2 shown, group 3 is dropped.
    auto lowest = previews.begin();
    while (lowest != previews.end() && (lowest->first == groupId || lowest->first == shown)) ++lowest;
    if (lowest == previews.end()) break;
    // The id is copied out and captured by value, so the edit does not depend on an iterator into
    // the table it changes.
    const int dropped = lowest->first;
    model.edit<AppModel::Property::simplePreviews>([dropped](model_rows::IntToPictures& kept) { kept.erase(dropped); });
  }
}

bool simpleHasRetainedPreview(const AppModel& model, int groupId) {
  const ScanStatus* scan = simpleScanJob(model);
  if (!scan) return false;
  for (const auto& extraction : model.physicalExtractions()) {
    // Job id and disk identity must both match, so an extraction of an earlier scan or another
    // disk does not count. The sample count must be exactly 9; the hash and folder need only be
    // present.
    if (extraction.scanJobId == scan->jobId &&
        extraction.physicalDeviceIdentitySha256 == scan->physicalDeviceIdentitySha256 &&
        extraction.groupId == groupId && extraction.previewSamples == 9 && extraction.state == "completed" &&
        extraction.artifactReady && extraction.outputSha256 && extraction.artifactDirectory)
      return true;
  }
  return false;
}

Task<void> simpleLoadCachedPreview(AppModel& model, int groupId) {
  // An entry with an empty picture list does not count as kept and goes on to the cache.
  if (const auto kept = model.simplePreviews().find(groupId); kept != model.simplePreviews().end() && !kept->second.empty())
    co_return;
  const auto known = model.simplePreviewStatuses().find(groupId);
  if (known == model.simplePreviewStatuses().end()) co_return;
  const SimplePreviewStatus status = known->second;
  if (status.sampleCount < 1 || !status.cacheKey) co_return;
  const std::optional<QUrl> workspace = model.workspaceURL();
  if (!workspace) co_return;
  const std::optional<QString> disk = model.selectedPhysicalDeviceIdentity();
  const ScanStatus* scanNow = simpleScanJob(model);
  // The id is copied as text, and the scan is looked up afresh after the read, so no pointer to it
  // is used across the suspension.
  const std::optional<std::string> scan = scanNow ? std::optional<std::string>(scanNow->jobId) : std::nullopt;
  const int generation = model.simplePreviewGeneration();

  const std::filesystem::path root = std::filesystem::path(workspace->toLocalFile().toStdString()) / "preview-cache-v1";
  const std::string key = status.cacheKey->toStdString();
  // Captures copies of the path and key, so the worker does not touch the model, which belongs to
  // the GUI thread.
  auto read = [root, key] {
    auto loaded = PreviewCache::load(root, key);
    // A failed read counts as one that found nothing.
    return loaded.ok() && loaded.value() ? std::move(*loaded.value()) : std::vector<QImage>{};
  };
  const CancellationToken token = co_await current_token();
  std::vector<QImage> pictures = co_await on_worker(read, token);

  const ScanStatus* scanAfter = simpleScanJob(model);
  const std::optional<std::string> scanNowId = scanAfter ? std::optional<std::string>(scanAfter->jobId) : std::nullopt;
  // If the disk, the scan or the generation differs from before the read, the result is dropped,
  // found or not, so a late read cannot mark a group of a newer search.
  if (model.selectedPhysicalDeviceIdentity() != disk || scanNowId != scan || model.simplePreviewGeneration() != generation)
    co_return;
  if (!pictures.empty()) {
    simpleStorePreviews(model, std::move(pictures), groupId);
    co_return;
  }
  if (model.simplePreviewMovies().count(groupId)) co_return;
  // The count of 0 also makes the next call return at its sample check, so reopening the gallery
  // does not repeat the read. The absent cache key keeps the stored one.
  simpleSetPreviewStatus(model, groupId, SimplePreviewStatus::Phase::partial, 0, std::nullopt,
                         localized("Eerder beschikbaar voorbeeld staat niet meer in de cache. Maak het opnieuw met de "
                                   "bewaarde scan."),
                         std::nullopt, std::nullopt);
}

}  // namespace app
