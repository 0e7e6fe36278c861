// Whether the guided flow's disk holds Blackmagic RAW, as the model keeps the answer: groups
// first, then the catalog's files, then the carved files; a replaced list is searched again.
#include "app/work/first_run/drive_blackmagic_raw.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace drive_blackmagic_raw_cases {

using app::AppModel;

app::CatalogFileEntry catalogFile(const char* extension) {
  app::CatalogFileEntry file;
  file.fileExtension = extension;
  return file;
}

app::CarvedFileEntry carvedFile(const char* extension) {
  app::CarvedFileEntry file;
  file.suggestedExtension = extension;
  return file;
}

helper_protocol::HelperPhysicalScanGroupSummary group(int id) {
  helper_protocol::HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  return g;
}

struct DriveBlackmagicRaw : ::testing::Test {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::Localization dutch{std::nullopt, QStringList{"nl"}};
  AppModel model{AppModel::Services{settings, scheduler, app::MainBundle{}, dutch}};
};

TEST_F(DriveBlackmagicRaw, GroupsThenCatalogThenCarvedFilesAnswer) {
  struct Case {
    const char* name;
    std::vector<helper_protocol::HelperPhysicalScanGroupSummary> groups;
    std::vector<app::CatalogFileEntry> catalog;
    std::vector<app::CarvedFileEntry> carved;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, {}, false},
      {"groups present", {group(1)}, {catalogFile("mov")}, {}, true},
      {"a catalog file CLIP.BRAW", {}, {catalogFile("mov"), catalogFile("BRAW")}, {}, true},
      {"only a carved braw", {}, {catalogFile("mov")}, {carvedFile("jpg"), carvedFile("braw")}, true},
      {"other files only", {}, {catalogFile("mov"), catalogFile("braw2")}, {carvedFile("bra"), carvedFile("")}, false},
  };
  for (const Case& c : cases) {
    model.setSimpleAllGroups(c.groups);
    model.setSimpleCatalogFiles(c.catalog);
    model.setSimpleCarveFiles(c.carved);
    EXPECT_EQ(app::simpleDriveHasBlackmagicRAW(model), c.expected) << c.name;
    EXPECT_EQ(app::simpleDriveHasBlackmagicRAW(model), c.expected) << c.name << ", read again";
  }
}

TEST_F(DriveBlackmagicRaw, AReplacedListIsSearchedAgainAndAnnounced) {
  // What a view reads when it hears of a change: the new answer, never a stale kept one.
  std::vector<bool> heard;
  QObject view;
  app::subscribeToSimpleDriveHasBlackmagicRAW(model, &view, [&] { heard.push_back(app::simpleDriveHasBlackmagicRAW(model)); });
  model.setSimpleCatalogFiles({catalogFile("mov")});
  EXPECT_FALSE(app::simpleDriveHasBlackmagicRAW(model));
  model.setSimpleCatalogFiles({catalogFile("mov"), catalogFile("braw")});
  EXPECT_TRUE(app::simpleDriveHasBlackmagicRAW(model));
  model.setSimpleCatalogFiles({});
  model.setSimpleCarveFiles({carvedFile("Braw")});
  EXPECT_TRUE(app::simpleDriveHasBlackmagicRAW(model));
  model.setSimpleCarveFiles({});
  EXPECT_FALSE(app::simpleDriveHasBlackmagicRAW(model));
  model.setSimpleAllGroups({group(3)});
  EXPECT_TRUE(app::simpleDriveHasBlackmagicRAW(model));
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST_F(DriveBlackmagicRaw, ABigCatalogArrivingWhileViewsReadDoesNotStallTheGuiThread) {
  // The list is made before the probe starts: making it is the catalog loader's work. (Letting
  // go of a previous list of this size is the model's write, not this answer's.)
  std::vector<app::CatalogFileEntry> files(2'000'000, catalogFile("mov"));
  files.back() = catalogFile("braw");
  StallProbe probe;
  bool seen = false;
  // A redraw after every progress change reads the answer.
  for (int redraw = 0; redraw < 1000; ++redraw) {
    if (redraw == 10) model.setSimpleCatalogFiles(std::move(files));
    seen = app::simpleDriveHasBlackmagicRAW(model);
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(seen);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace drive_blackmagic_raw_cases
}  // namespace
}  // namespace app_test
