/*
 * Resolves the model's selection to a job by searching its list from the front, and returns a
 * copy, so the result does not point into a list the model may replace.
 */
#include "app/work/jobs/selected_job.h"

#include <algorithm>

#include "app/model/app_model.h"

namespace app {

std::optional<LocalJobStatusReport> selectedJob(const AppModel& model) {
  const auto& selection = model.selection();
  if (!selection || selection->kind != AppModelSelection::Kind::job) return std::nullopt;
  const std::string id = selection->jobId.toStdString();
  const auto& jobs = model.jobs();
  const auto found = std::find_if(jobs.begin(), jobs.end(), [&](const LocalJobStatusReport& job) { return job.id() == id; });
  if (found == jobs.end()) return std::nullopt;
  return *found;
}

}  // namespace app
