// The disk reset: the previews stop first, then the old disk's record is queued (holding them as
// stopped), then its state is forgotten.
#include <gtest/gtest.h>

#include "app/work/sessions/session_reset.h"
#include "app/work/preview_queue/preview_queue.h"
#include "app/work/wizard/catalog_refresh.h"
#include "session_fixture.h"

namespace app {
namespace {
namespace session_reset_cases {

using namespace session_test;

// The model is filled with values that differ from its empty state, so the checks for emptiness
// afterwards prove the reset. The order of steps shows in the queued record: it still holds group
// 3 and preview 5, though both are gone from the model once the call returns.
TEST(SessionReset, StopsThePreviewsQueuesTheOldDiskRecordAndForgetsItsState) {
  SavingFixture f;
  installSimplePreviewCancel(*f.model);
  f.checkTakes = 1s;  // the pass waits on the check: the queued record is there to see
  f.model->setSimpleSelectedGroupIds({3});
  f.model->setSimpleResults({{3, SimpleRestoreResult()}});
  f.model->setSimpleLoadedSessionKey(kIdentity + QStringLiteral("|files"));
  f.model->setSimplePreferOriginalFiles(true);
  f.model->setSimpleSearch(QStringLiteral("A001"));
  SimplePreviewStatus waiting;
  waiting.phase = SimplePreviewStatus::Phase::queued;
  // Preview 5 waits both as a status and in the queue; the reset has to empty the queue and still
  // record the status as cancelled.
  f.model->setSimplePreviewStatuses({{5, waiting}});
  f.model->setSimplePreviewQueue({5});
  setSimpleCachedCatalogMatches(*f.model, {{3, CatalogFileEntry{}}});
  f.model->setSimpleCatalogMatchKey(QStringLiteral("key"));
  f.model->setSimpleFileRestoreSummary(SimpleFileRestoreSummary{});
  // Both counters are read before the reset, since the checks below compare against them.
  const int generation = f.model->simplePreviewGeneration();
  const int64_t fragments = f.model->fragmentSelection().generation();
  simpleResetDiskSession(*f.model);

  ASSERT_EQ(f.model->simplePendingSessionWrites().size(), 1u);
  // Read before settle() lets the write finish and leave the pending map.
  const RecoverySession& queued = f.model->simplePendingSessionWrites().begin()->second;
  EXPECT_EQ(queued.selectedGroups.ids(), std::set<int>{3});
  ASSERT_TRUE(queued.previewStatuses);
  EXPECT_EQ(queued.previewStatuses->at(5).phase, SimplePreviewStatus::Phase::cancelled) << "saved as stopped";
  EXPECT_TRUE(f.model->simplePreviewQueue().empty());
  EXPECT_TRUE(f.model->simplePreviewStatuses().empty());
  EXPECT_TRUE(f.model->simpleSelectedGroupIds().empty());
  EXPECT_TRUE(f.model->simpleResults().empty());
  EXPECT_TRUE(f.model->simpleRestoreOutcomeHistory().empty());
  EXPECT_TRUE(simpleCachedCatalogMatches(*f.model).empty());
  EXPECT_FALSE(f.model->simpleCatalogMatchKey());
  EXPECT_FALSE(f.model->simpleFileRestoreSummary());
  EXPECT_FALSE(f.model->simpleLoadedSessionKey());
  EXPECT_FALSE(f.model->simplePreferOriginalFiles());
  EXPECT_TRUE(f.model->simpleSearch().isEmpty());
  EXPECT_EQ(f.model->simplePreviewGeneration(), generation + 1);
  EXPECT_GT(f.model->fragmentSelection().generation(), fragments) << "the fragment selection was reset";
  EXPECT_EQ(f.model->selectedPhysicalDeviceIdentity(), kIdentity) << "the chosen disk stays";
  f.settle();
  // No scan was set up, so the file is named by the disk identity alone and the other two parts of
  // the key are empty.
  const auto written = saved(f.sessions() / (kIdentity.toStdString() + ".json"), {kIdentity, {}, {}});
  ASSERT_TRUE(written);
  EXPECT_EQ(written->previewStatuses->at(5).phase, SimplePreviewStatus::Phase::cancelled);
}

}  // namespace session_reset_cases
}  // namespace
}  // namespace app
