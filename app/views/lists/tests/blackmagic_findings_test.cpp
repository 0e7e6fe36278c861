/*
 * Checks which recordings and prepared pieces are offered for a scan, first through the pure
 * function `buildBlackmagicFindings`, then through `BlackmagicFindingsSource`, which reruns that
 * work when the model changes. The pure cases start from one complete set of inputs and alter a
 * field or two, so a differing result points at that field. The source case fills a model with
 * matching disk, scan and group ids, serves the event loop until the build ends and compares the
 * waiting order with the pure result.
 */
#include "app/views/lists/blackmagic_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/core/settings_store.h"
#include "app/base/core/task_scheduler.h"
#include "app/model/app_model.h"
#include "support/fragment_builders.h"
#include "support/task_runs.h"

namespace app_test {
namespace {
namespace blackmagic_findings_cases {

using app::BlackmagicInputs;
using app::BlackmagicWaitingGroup;
using Group = helper_protocol::HelperPhysicalScanGroupSummary;

const std::string kScan = "00000001-0000-4000-8000-000000000000";

// Keeps the order of `waiting`, so comparisons check the sorting as well as the membership.
std::vector<int64_t> waitingIds(const app::BlackmagicFindings& findings) {
  std::vector<int64_t> ids;
  for (const auto& group : findings.waiting) ids.push_back(group.groupId);
  return ids;
}

// The scan id and the catalog's scan id agree here, which is what lets the pieces and folders
// through. Groups 7 and 3 tie at 10 frames and stand in descending id order, so the expected 9, 3,
// 7 shows that ties go by ascending id and not by input order.
BlackmagicInputs completedScan() {
  BlackmagicInputs in;
  in.scanJobId = kScan;
  in.scanState = "completed";
  in.catalogScanId = kScan;
  in.catalogFragments = {validFragment("g1-f0-99"), validFragment("g2-f0-49")};
  in.selectedElsewhere = {validFragment("g8-f0-9")};
  in.root = std::filesystem::path("/fragments/scan");
  in.groups = {{7, 10, std::nullopt}, {3, 10, 25.0}, {9, 50, std::nullopt}};
  return in;
}

TEST(BlackmagicFindings, EverythingWaitsForTheScanToComplete) {
  // The capitalised "Completed" is in the list because the state is matched exactly, case
  // included.
  for (const char* state : {"preparing", "running", "cancelling", "failed", "Completed"}) {
    SCOPED_TRACE(state);
    BlackmagicInputs in = completedScan();
    in.scanState = state;
    // Equality with a default value covers every compared field at once: the waiting list must be
    // empty too, not just the pieces.
    EXPECT_EQ(app::buildBlackmagicFindings(in), app::BlackmagicFindings{});
  }
  BlackmagicInputs none = completedScan();
  none.scanJobId.reset();
  EXPECT_EQ(app::buildBlackmagicFindings(none), app::BlackmagicFindings{});
}

TEST(BlackmagicFindings, PiecesAndFoldersComeOnlyFromThisScansCatalog) {
  const app::BlackmagicFindings own = app::buildBlackmagicFindings(completedScan());
  ASSERT_EQ(own.fragments.size(), 2u);
  EXPECT_EQ(own.fragments[0].id, "g1-f0-99");
  EXPECT_EQ(own.fragments[1].id, "g2-f0-49");
  ASSERT_EQ(own.chosenEarlier.size(), 1u);
  EXPECT_EQ(own.root, std::filesystem::path("/fragments/scan"));
  EXPECT_EQ(own.selectionDirectory, std::filesystem::path("/fragments/scan/selection"));

  // Another id, no id, and the right id with a trailing space: the match is exact. Only the
  // catalog's part drops out; the waiting list comes from the scan's groups and stays.
  for (const std::optional<std::string>& other :
       {std::optional<std::string>("00000002-0000-4000-8000-000000000000"), std::optional<std::string>(),
        std::optional<std::string>("00000001-0000-4000-8000-000000000000 ")}) {
    BlackmagicInputs in = completedScan();
    in.catalogScanId = other;
    const app::BlackmagicFindings found = app::buildBlackmagicFindings(in);
    EXPECT_TRUE(found.fragments.empty());
    EXPECT_TRUE(found.chosenEarlier.empty());
    EXPECT_FALSE(found.root);
    EXPECT_FALSE(found.selectionDirectory);
    EXPECT_EQ(waitingIds(found), (std::vector<int64_t>{9, 3, 7}));
  }

  // The selection folder is derived from the root, so without a root there is none, even when the
  // catalog matches.
  BlackmagicInputs rootless = completedScan();
  rootless.root.reset();
  EXPECT_FALSE(app::buildBlackmagicFindings(rootless).selectionDirectory);
}

TEST(BlackmagicFindings, WaitingHoldsUnpreparedRecordingsLargestFirst) {
  EXPECT_EQ(waitingIds(app::buildBlackmagicFindings(completedScan())), (std::vector<int64_t>{9, 3, 7}));

  BlackmagicInputs in = completedScan();
  in.groups = {{1, 1, std::nullopt},  {2, 0, std::nullopt},  {4, -3, std::nullopt}, {5, 40, std::nullopt},
               {6, 40, std::nullopt}, {11, 2, std::nullopt}, {12, 40, std::nullopt}};
  in.stillOnDisk = {5};
  in.prepared = {12};
  // One frame, no frames, still whole on the disk, prepared: never waiting.
  EXPECT_EQ(waitingIds(app::buildBlackmagicFindings(in)), (std::vector<int64_t>{6, 11}));
  // Prepared into no piece at all: it stays, marked, instead of leaving the list without a word.
  in.preparedEmpty = {12};
  // Group 12 is now in both `prepared` and `preparedEmpty`, and the latter wins. With 40 frames it
  // ties with 6 and sorts after it by id, ahead of 11 with 2 frames.
  const app::BlackmagicFindings empty = app::buildBlackmagicFindings(in);
  EXPECT_EQ(waitingIds(empty), (std::vector<int64_t>{6, 12, 11}));
  for (const BlackmagicWaitingGroup& waiting : empty.waiting)
    EXPECT_EQ(waiting.nothingPlayable, waiting.groupId == 12) << waiting.groupId;

  // An id beyond the model's int range is never taken for another group kept on the disk.
  BlackmagicInputs wide = completedScan();
  // Cut to 32 bits, 2^32 + 5 becomes 5, which is in `stillOnDisk`; a narrowing comparison would
  // wrongly hide this group.
  wide.groups = {{(int64_t(1) << 32) + 5, 10, std::nullopt}};
  wide.stillOnDisk = {5};
  EXPECT_EQ(waitingIds(app::buildBlackmagicFindings(wide)), (std::vector<int64_t>{(int64_t(1) << 32) + 5}));
}

Group group(int64_t id, int64_t frames) {
  Group g;
  g.groupId = id;
  g.frameCount = frames;
  return g;
}

TEST(BlackmagicFindings, SourceRebuildsOnAWorkerWhenAnInputChangesAndNotOnAPollThatKeepsTheScan) {
  app::MemorySettingsStore settings;
  app::ManualScheduler scheduler;
  app::AppModel model{app::AppModel::Services{settings, scheduler}};
  app::PhysicalDeviceDescriptor disk;
  disk.identitySha256 = std::string(64, 'a');
  model.setPhysicalDevices({disk});
  model.setSelectedPhysicalDeviceIdentity(QString::fromStdString(disk.identitySha256));
  helper_protocol::HelperPhysicalScanStatusResponse scan;
  scan.jobId = kScan;
  scan.physicalDeviceIdentitySha256 = disk.identitySha256;
  scan.state = "completed";
  model.setPhysicalScanJobs({scan});
  model.setSimpleAllGroups({group(3, 10), group(7, 10), group(9, 50)});
  model.setSimpleGroupsJobId(QString::fromStdString(kScan));

  app::BlackmagicFindingsSource source(model);
  ASSERT_TRUE(serveUntil([&] { return !source.building(); }));
  EXPECT_EQ(waitingIds(source.findings()), (std::vector<int64_t>{9, 3, 7}));

  // The scan's poll hands the same scan again: nothing to build.
  const uint64_t builds = source.builds();
  model.setPhysicalScanJobs({scan});
  EXPECT_FALSE(source.building());
  // The count also catches a rebuild that had already finished, which `building()` alone would
  // miss.
  EXPECT_EQ(source.builds(), builds);

  model.setSimpleCachedRecordingsStillOnDisk({9});
  EXPECT_TRUE(source.building());
  ASSERT_TRUE(serveUntil([&] { return !source.building(); }));
  EXPECT_EQ(waitingIds(source.findings()), (std::vector<int64_t>{3, 7}));

  // Two changes while a build runs: the last state wins.
  model.setSimpleCachedRecordingsStillOnDisk({9, 3});
  // The first change alone would leave group 7 waiting, while a running scan gives nothing, so an
  // outdated result cannot pass for the last one.
  scan.state = "running";
  model.setPhysicalScanJobs({scan});
  ASSERT_TRUE(serveUntil([&] { return !source.building(); }));
  EXPECT_EQ(source.findings(), app::BlackmagicFindings{});
}

}  // namespace blackmagic_findings_cases
}  // namespace
}  // namespace app_test
