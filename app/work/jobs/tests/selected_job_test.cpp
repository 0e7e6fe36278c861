/*
 * Checks that selectedJob looks up the model's current selection in its job list, giving nothing
 * when no listed job is named and the earliest entry when ids repeat.
 */
#include "app/work/jobs/selected_job.h"

#include <gtest/gtest.h>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"

namespace {
namespace selected_job_cases {

app::LocalJobStatusReport jobNamed(const char* id) {
  app::LocalJobStatusReport report;
  report.snapshot.jobId = id;
  return report;
}

TEST(SelectedJob, FindsTheFirstListedJobTheSelectionNamesAndNothingOtherwise) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model(app::AppModel::Services{settings, scheduler, app::MainBundle{}});
  auto first = jobNamed("b");
  // Both entries carry the id "b", so the revision is what tells them apart: 1 for the earlier, 2
  // for the later.
  first.snapshot.revision = 1;
  auto second = jobNamed("b");
  second.snapshot.revision = 2;
  model.setJobs({jobNamed("a"), first, second});

  EXPECT_FALSE(app::selectedJob(model));
  model.setSelection(app::AppModelSelection::newJob());
  EXPECT_FALSE(app::selectedJob(model));
  model.setSelection(app::AppModelSelection::job("missing"));
  EXPECT_FALSE(app::selectedJob(model));
  model.setSelection(app::AppModelSelection::job("b"));
  // Asserted rather than expected, because the next line dereferences the result.
  ASSERT_TRUE(app::selectedJob(model));
  EXPECT_EQ(app::selectedJob(model)->snapshot.revision, 1u);
}

}  // namespace selected_job_cases
}  // namespace
