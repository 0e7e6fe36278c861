// The engine job the advanced view's sidebar has selected, as the model lists it. Shared by the
// job list's controls and the recovery steps, which act on that job and on no other.
#pragma once

#include <optional>

#include "app/records/engine/local_jobs.h"

namespace app {

class AppModel;

// The first listed job whose identifier the selection names; none when a new job is selected,
// nothing is selected or the named job is not listed.
std::optional<LocalJobStatusReport> selectedJob(const AppModel& model);

}  // namespace app
