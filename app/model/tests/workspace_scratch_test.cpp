/*
 * Runs the workspace sweep on real folders whose modification times are set relative to a fixed
 * moment, so the age limit can be tested to the second. Each removal test lays out entries that
 * must go next to entries that must stay, sweeps once and checks both the returned count and what
 * is left on disk. Links to a folder outside the workspace show that the sweep stays inside it.
 * The last test runs the sweep on a worker while the main thread keeps processing events, and
 * measures how long that thread was held up.
 */
#include "app/model/workspace_scratch.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/work/previews/full_frame_verification.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace app_test {
namespace {
namespace workspace_scratch_cases {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

constexpr double kLimit = app::WorkspaceScratch::startupAgeLimitSeconds;
// Passed to the sweep as its current time and used by age() as the reference, so the real clock
// plays no part and an age of exactly the limit can be made.
const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1'767'225'600));

// Sets the entry's own modification time (a link's own, not its target's).
void age(const fs::path& path, std::chrono::seconds old) {
  const timespec at = {Clock::to_time_t(kNow - old), 0};
  const timespec times[2] = {at, at};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The file is written before the age is set, because creating an entry in a folder renews that
// folder's modification time.
fs::path folder(const fs::path& path, std::chrono::seconds old) {
  fs::create_directories(path);
  std::ofstream(path / "frame.bin") << "frame";
  age(path, old);
  return path;
}

TEST(WorkspaceScratch, RemovesOnlyAgedScratchFoldersAndNeverFollowsALink) {
  test_support::ScratchDir dir;
  const fs::path workspace = dir.path() / "workspace";
  const fs::path outside = folder(dir.path() / "outside", 100'000s);
  const std::string uuid = "0b6c3f1e-8d2a-4c55-9a7e-3f0d1c2b4a59";
  // One second past the limit: 21,601 > 21,600, so it goes.
  const fs::path old1 = folder(workspace / ("scene-work-" + uuid), 21'601s);
  const fs::path old2 = folder(workspace / ("overview-work-" + uuid), 1'000'000s);
  // An aged folder holding a link to the outside folder: the link must go with it, while the
  // target keeps its contents.
  const fs::path holdsLink = workspace / ("fragment-export-" + uuid);
  fs::create_directories(holdsLink);
  fs::create_directory_symlink(outside, holdsLink / "outside");
  age(holdsLink, 30'000s);
  // Exactly at the limit: 21,600 > 21,600 is false, so it stays.
  const fs::path exact = folder(workspace / "scene-work-exact", 21'600s);
  // A negative age puts the time an hour after kNow; the sweep computes -3,600 seconds, which is
  // not above the limit.
  const fs::path future = folder(workspace / "overview-work-future", -3'600s);
  // Prefix and age both fit, but the sweep opens entries as directories only, so a plain file is
  // passed over.
  const fs::path file = workspace / ("overview-work-" + std::string("file"));
  std::ofstream(file) << "not a folder";
  age(file, 10'000'000s);
  // The link's own time is aged, so age cannot be what spares it; it stays because the sweep
  // refuses to open a link.
  const fs::path link = workspace / "fragment-export-link";
  fs::create_directory_symlink(outside, link);
  age(link, 10'000'000s);
  // Old enough, but the capital S does not match the case-sensitive prefix.
  const fs::path upper = folder(workspace / ("Scene-work-" + uuid), 100'000s);
  const fs::path jobs = folder(workspace / "jobs", 100'000s);

  EXPECT_EQ(app::WorkspaceScratch::sweep(workspace, kLimit, kNow), 3);
  // symlink_status looks at the entry itself, so a link would count as present even if its target
  // were gone.
  for (const fs::path& gone : {old1, old2, holdsLink}) EXPECT_FALSE(fs::exists(fs::symlink_status(gone))) << gone;
  for (const fs::path& kept : {exact, future, file, link, upper, jobs}) {
    EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
  }
  EXPECT_TRUE(fs::exists(outside / "frame.bin"));
  EXPECT_EQ(app::WorkspaceScratch::sweep(workspace, kLimit, kNow), 0);
}

// The frame check's "check-" batch folders go too: in the workspace itself, and where a guided
// rebuild makes them, in its attempt folders; nothing else of a rebuild is touched, and no link
// on the way is followed.
TEST(WorkspaceScratch, RemovesTheFrameChecksLeftBehindByARebuild) {
  // The sweep's header holds its own copy of the prefix; if the frame check's name changed alone,
  // its folders would no longer be found.
  EXPECT_EQ(app::WorkspaceScratch::checkPrefix, std::string_view(app::checkFolderPrefix));
  test_support::ScratchDir dir;
  const fs::path workspace = dir.path() / "workspace";
  const std::string uuid = "0B6C3F1E-8D2A-4C55-9A7E-3F0D1C2B4A59";
  const fs::path attempt = workspace / "simple-recoveries" / "extraction-1" / "attempt-1-abc";
  const fs::path outside = dir.path() / "outside";
  const fs::path outsideCheck = folder(outside / "attempt" / ("check-" + uuid), 100'000s);
  const fs::path atTheTop = folder(workspace / ("check-" + uuid), 21'601s);
  const fs::path inAnAttempt = folder(attempt / ("check-" + uuid), 30'000s);
  const fs::path inAnother = folder(workspace / "simple-recoveries" / "extraction-2" / "attempt-3-def" / ("check-" + uuid),
                                    30'000s);
  const fs::path young = folder(attempt / "check-young", 21'600s);
  const fs::path pictures = folder(attempt / "pictures", 1'000'000s);
  // One level too high: the sweep takes this for an attempt folder and looks inside it for
  // "check-" folders, but does not remove it.
  const fs::path notAnAttempt = folder(workspace / "simple-recoveries" / "extraction-1" / ("check-" + uuid), 100'000s);
  const fs::path checkFile = attempt / "check-file";
  std::ofstream(checkFile) << "not a folder";
  age(checkFile, 100'000s);
  // Through this link, outside/attempt/check-... would lie at just the depth the sweep searches,
  // so outsideCheck survives only if the link is not followed.
  fs::create_directory_symlink(outside, workspace / "simple-recoveries" / "linked");

  EXPECT_EQ(app::WorkspaceScratch::sweep(workspace, kLimit, kNow), 3);
  for (const fs::path& gone : {atTheTop, inAnAttempt, inAnother}) EXPECT_FALSE(fs::exists(gone)) << gone;
  for (const fs::path& kept : {young, pictures, notAnAttempt, checkFile, outsideCheck, attempt})
    EXPECT_TRUE(fs::exists(kept)) << kept;
}

TEST(WorkspaceScratch, AWorkspaceThatIsMissingOrAFileGivesNothing) {
  test_support::ScratchDir dir;
  std::ofstream(dir.path() / "file") << "x";
  // Both fail when the workspace is opened, the first for want of an entry and the second because
  // it is not a directory, and the sweep returns 0.
  EXPECT_EQ(app::WorkspaceScratch::sweep(dir.path() / "missing", kLimit, kNow), 0);
  EXPECT_EQ(app::WorkspaceScratch::sweep(dir.path() / "file", kLimit, kNow), 0);
}

TEST(WorkspaceScratch, ASweepOnAWorkerLeavesTheGuiThreadFree) {
  test_support::ScratchDir dir;
  const fs::path workspace = dir.path() / "workspace";
  // 200 folders of 20 files each make 4,000 files to delete, enough work for a sweep on the main
  // thread to show up as a stall.
  for (int i = 0; i < 200; ++i) {
    const fs::path scratch = workspace / ("scene-work-" + std::to_string(i));
    fs::create_directories(scratch);
    for (int n = 0; n < 20; ++n) std::ofstream(scratch / std::to_string(n)) << "frame";
    age(scratch, 100'000s);
  }
  StallProbe probe;
  // -1 marks a sweep still running, since a finished one returns 0 or more.
  std::atomic<int> removed{-1};
  std::thread worker([&] { removed = app::WorkspaceScratch::sweep(workspace, kLimit, kNow); });
  QElapsedTimer clock;
  clock.start();
  while (removed.load() < 0 && clock.elapsed() < 30'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Joined even when the wait above ran out, so the count is final when read and the worker no
  // longer uses the folder or the locals it captured.
  worker.join();
  EXPECT_EQ(removed.load(), 200);
  EXPECT_LT(probe.longestGap(), testStallLimit);
}

}  // namespace workspace_scratch_cases
}  // namespace
}  // namespace app_test
