// The findings list, offscreen: its empty texts while and after the search, both problem
// notices with their buttons (recorded), the copied card only with copied findings, the slot of
// the rebuilt card, and the connect-window job kept exactly while the list is on screen and a
// search runs or finishes.
#include <gtest/gtest.h>

#include <QApplication>

#include <map>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "app/views/lists/recovery_list_view.h"
#include "support/finding_records.h"
#include "support/search_states.h"
#include "app/tests/support/task_runs.h"

namespace app_test {
namespace {
namespace recovery_list_view_cases {

struct Fixture {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{{settings, scheduler, app::MainBundle{}}};
  std::unique_ptr<app::RecoveryFindingsSource> source;
  std::map<std::string, int> calls;
  int windowsOpened = 0;
  int windowsClosed = 0;
  std::unique_ptr<app::RecoveryListView> list;

  Fixture() {
    model.setSelectedPhysicalDeviceIdentity(searchDisk());
    source = std::make_unique<app::RecoveryFindingsSource>(model, QLocale(QStringLiteral("nl_NL")));
    settle();
  }
  void settle() { EXPECT_TRUE(serveUntil([&] { return !source->building(); })); }

  // A connect window that stays open until its task is cancelled.
  static app::Task<void> keepOpen(int* opened, int* closed) {
    ++*opened;
    for (;;) {
      const bool slept = co_await app::sleep_for(std::chrono::hours(1));
      if (!slept) break;
    }
    ++*closed;
  }

  app::RecoveryListView& make() {
    app::RecoveryListView::Actions actions;
    actions.readListAgain = [this] { ++calls["readListAgain"]; };
    actions.retryNameless = [this] { ++calls["retryNameless"]; };
    actions.release = [](app::AppModel&, QString) -> app::Task<void> { co_return; };
    actions.keepConnectWindowOpen = [this](app::AppModel&) { return keepOpen(&windowsOpened, &windowsClosed); };
    list = std::make_unique<app::RecoveryListView>(model, *source, actions, std::make_shared<platform::TestPowerSource>());
    return *list;
  }

  void scan(std::string state) { model.setPhysicalScanJobs({searchScan(std::move(state))}); }
};

TEST(RecoveryListView, EmptyTextsNoticesAndCards) {
  Fixture f;
  f.scan("running");
  app::RecoveryListView& list = f.make();
  EXPECT_FALSE(list.emptyText().isHidden());
  EXPECT_EQ(list.emptyText().text(), app::localized("Nog niets gevonden. Wat de zoektocht vindt, verschijnt hier."));
  EXPECT_TRUE(list.copied().isHidden());
  EXPECT_TRUE(list.catalogNotice().isHidden());
  EXPECT_TRUE(list.carveNotice().isHidden());
  EXPECT_TRUE(list.readOnlyNotice().isHidden());
  EXPECT_TRUE(list.advice().isHidden());

  // With nothing found the rebuilt card does not stand empty beside the line that says so.
  auto* rebuilt = new QWidget;
  list.setRebuiltCard(rebuilt);
  EXPECT_EQ(list.rebuiltCard(), rebuilt);
  EXPECT_TRUE(rebuilt->parentWidget()->isHidden());

  f.scan("completed");
  EXPECT_EQ(list.emptyText().text(), app::localized("Op deze schijf is niets gevonden dat terug kan."));
  EXPECT_TRUE(rebuilt->parentWidget()->isHidden());

  f.model.setSimpleCatalogIssue(QStringLiteral("catalog broke"));
  f.model.setSimpleCarveIssue(QStringLiteral("carve broke"));
  EXPECT_FALSE(list.catalogNotice().isHidden());
  EXPECT_FALSE(list.carveNotice().isHidden());
  auto* stack = list.layout();
  EXPECT_LT(stack->indexOf(&list.catalogNotice()), stack->indexOf(&list.carveNotice())) << "the catalog's first";
  list.readListAgainButton().click();
  list.retryNamelessButton().click();
  EXPECT_EQ(f.calls, (std::map<std::string, int>{{"readListAgain", 1}, {"retryNameless", 1}}));

  f.model.setReadOnlyWindowVolumes({QStringLiteral("disk5s1")});
  EXPECT_FALSE(list.readOnlyNotice().isHidden());

  f.model.setSimpleCatalogFiles({offeredFile(1, "clip.mov")});
  f.settle();
  EXPECT_TRUE(list.emptyText().isHidden()) << "copied files found";
  EXPECT_FALSE(list.copied().isHidden());
  EXPECT_FALSE(rebuilt->parentWidget()->isHidden()) << "something found: the card shows";
}

TEST(RecoveryListView, KeepsTheConnectWindowOpenWhileOnScreenAndSearching) {
  Fixture f;
  f.scan("running");
  app::RecoveryListView& list = f.make();
  EXPECT_EQ(f.windowsOpened, 0) << "not on screen yet";
  list.show();
  EXPECT_EQ(f.windowsOpened, 1);
  f.model.setSimpleCatalogIssue(QStringLiteral("x"));  // another change, the same key
  EXPECT_EQ(f.windowsOpened, 1);
  EXPECT_TRUE(list.keepsConnectWindowOpen());

  f.scan("completed");  // the search ended: the job is cancelled and none starts
  ASSERT_TRUE(serveUntil([&] { return f.windowsClosed == 1; }));
  EXPECT_EQ(f.windowsOpened, 1);
  EXPECT_FALSE(list.keepsConnectWindowOpen());

  f.model.setSimpleSearchFinishing(true);  // finishing counts as searching
  EXPECT_EQ(f.windowsOpened, 2);
  list.hide();
  ASSERT_TRUE(serveUntil([&] { return f.windowsClosed == 2; }));
  f.model.setSimpleSearchFinishing(false);
  f.model.setSimpleSearchFinishing(true);
  EXPECT_EQ(f.windowsOpened, 2) << "hidden, the list keeps nothing open";
}

}  // namespace recovery_list_view_cases
}  // namespace
}  // namespace app_test
