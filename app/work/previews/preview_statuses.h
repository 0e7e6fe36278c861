// The one way any code changes a found recording's preview status: the model's table of
// statuses, the failure line of a retryable one, and the saved session follow every change
// together. On the GUI thread.
#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "app/base/core/task.h"

#include "app/records/previews/preview_status.h"

namespace app {

class AppModel;

// Changes the status of `groupId` (a new one when it has none: sampleCount 0, 9 expected,
// started now). A change of phase clears the phase's progress units. An absent sampleCount,
// expectedSampleCount or cacheKey keeps the current value; detail and technicalDetail are taken
// as given, so an absent one clears it. The first change with at least one sample marks the
// first image. A retryable phase puts the detail in the group's failure line (an absent detail
// removes it), any other removes the line. The session is saved.
void simpleSetPreviewStatus(AppModel& model, int groupId, SimplePreviewStatus::Phase phase,
                            std::optional<int> sampleCount, std::optional<int> expectedSampleCount,
                            std::optional<QString> detail, std::optional<QString> technicalDetail,
                            std::optional<QString> cacheKey);

// One change of simpleSetPreviewStatus: the same members, the same rules.
struct SimplePreviewStatusChange {
  int groupId = 0;
  SimplePreviewStatus::Phase phase = SimplePreviewStatus::Phase::queued;
  std::optional<int> sampleCount;
  std::optional<int> expectedSampleCount;
  std::optional<QString> detail;
  std::optional<QString> technicalDetail;
  std::optional<QString> cacheKey;
};

// Changes the statuses of many groups as simpleSetPreviewStatus would one after another: every
// group of `groupIds` to `phase` with `detail` (no technical detail; counts and cache key kept),
// then `last` when given. The statuses and the failure lines are announced once each and the
// session is saved once at the end: the record saved is the one the single changes would have
// left, without a snapshot of the whole session per group.
void simpleSetPreviewStatuses(AppModel& model, const std::vector<int>& groupIds, SimplePreviewStatus::Phase phase,
                              const std::optional<QString>& detail, std::optional<SimplePreviewStatusChange> last);

// Keeps `pictures` as the group's preview in memory; past 16 groups with pictures, those of
// the lowest group ids go first, never this group's nor the one the detail sheet shows. The
// store and each removal are announced one by one.
void simpleStorePreviews(AppModel& model, std::vector<QImage> pictures, int groupId);

// Whether the helper still holds nine complete, proven sample frames of the group for the
// current scan of its disk, so that its preview needs no new reading of the disk.
bool simpleHasRetainedPreview(const AppModel& model, int groupId);

// Brings a group's preview pictures back from the preview cache in the workspace (after a
// restart, or when the gallery opens again), read on a worker. A group that has pictures in
// memory, no status, no sample or no cache key, or a model without workspace, is left as it is;
// a read that belongs to a disk, scan or search no longer shown changes nothing. A cache entry
// that is gone or untrustworthy, for a group without a preview movie, turns its status into
// partial with no samples and a line saying the preview must be made again.
Task<void> simpleLoadCachedPreview(AppModel& model, int groupId);

}  // namespace app
