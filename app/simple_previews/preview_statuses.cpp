/*
 * Works on a copy of the group's status, taken from the model or newly begun, and writes it back
 * in one edit. The failure line follows in a second edit, and the session is saved last, when both
 * tables agree.
 */
#include "app/simple_previews/preview_statuses.h"

#include "app/model/app_model.h"
#include "app/recovery_sessions/session/session_saving.h"

namespace app {

void simpleSetPreviewStatus(AppModel& model, int groupId, SimplePreviewStatus::Phase phase,
                            std::optional<int> sampleCount, std::optional<int> expectedSampleCount,
                            std::optional<QString> detail, std::optional<QString> technicalDetail,
                            std::optional<QString> cacheKey) {
  // Read once, so a new status has equal startedAt and updatedAt.
  const DocumentDate now = model.scheduler().wallNow();
  SimplePreviewStatus status;
  if (const auto known = model.simplePreviewStatuses().find(groupId); known != model.simplePreviewStatuses().end()) {
    status = known->second;
  } else {
    status.phase = phase;
    status.sampleCount = 0;
    status.expectedSampleCount = 9;
    status.startedAt = status.updatedAt = now;
  }
  // Compared before the phase is overwritten below; a new status already holds the given phase.
  if (status.phase != phase) {
    status.completedUnits.reset();
    status.totalUnits.reset();
    status.unit.reset();
  }
  status.phase = phase;
  if (sampleCount) status.sampleCount = *sampleCount;
  if (expectedSampleCount) status.expectedSampleCount = *expectedSampleCount;
  status.detail = std::move(detail);
  status.technicalDetail = std::move(technicalDetail);
  if (cacheKey) status.cacheKey = std::move(cacheKey);
  status.updatedAt = now;
  // Set once: 3 samples and later 5 keep the time of the 3.
  if (status.sampleCount >= 1 && !status.firstImageAt) status.firstImageAt = status.updatedAt;
  // Taken before the status is moved into the table, and judged by the new phase.
  const std::optional<QString> line = status.canRetry() ? status.detail : std::nullopt;
  model.edit<AppModel::Property::simplePreviewStatuses>(
      [&](model_rows::PreviewStatuses& statuses) { statuses[groupId] = std::move(status); });
  model.edit<AppModel::Property::simplePreviewErrors>([&](model_rows::IntToText& errors) {
    if (line)
      errors[groupId] = *line;
    else
      errors.erase(groupId);
  });
  simpleSaveSession(model);
}

}  // namespace app
