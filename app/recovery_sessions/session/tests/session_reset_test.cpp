// The disk reset: the old disk's record is queued before its state is forgotten.
#include <gtest/gtest.h>

#include "app/recovery_sessions/session/session_reset.h"
#include "session_fixture.h"

namespace app {
namespace {

using namespace session_test;

TEST(SessionReset, QueuesTheOldDiskRecordBeforeForgettingItsState) {
  SavingFixture f;
  f.checkTakes = 1s;  // the pass waits on the check: the queued record is there to see
  f.model->setSimpleSelectedGroupIds({3});
  f.model->setSimpleResults({{3, SimpleRestoreResult()}});
  f.model->setSimpleLoadedSessionKey(kIdentity + QStringLiteral("|files"));
  f.model->setSimplePreferOriginalFiles(true);
  f.model->setSimpleSearch(QStringLiteral("A001"));
  const int generation = f.model->simplePreviewGeneration();
  simpleResetDiskSession(*f.model);

  ASSERT_EQ(f.model->simplePendingSessionWrites().size(), 1u);
  EXPECT_EQ(f.model->simplePendingSessionWrites().begin()->second.selectedGroups, std::set<int>{3});
  EXPECT_TRUE(f.model->simpleSelectedGroupIds().empty());
  EXPECT_TRUE(f.model->simpleResults().empty());
  EXPECT_TRUE(f.model->simpleRestoreOutcomeHistory().empty());
  EXPECT_FALSE(f.model->simpleLoadedSessionKey());
  EXPECT_FALSE(f.model->simplePreferOriginalFiles());
  EXPECT_TRUE(f.model->simpleSearch().isEmpty());
  EXPECT_EQ(f.model->simplePreviewGeneration(), generation + 1);
  EXPECT_EQ(f.model->selectedPhysicalDeviceIdentity(), kIdentity) << "the chosen disk stays";
  f.settle();
  EXPECT_TRUE(saved(f.sessions() / (kIdentity.toStdString() + ".json"), {kIdentity, {}, {}}));
}

}  // namespace
}  // namespace app
