// The sweep five seconds after start: what an earlier helper process left in its result storage.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "helper/service/daemon.h"
#include "support/scratch_dir.h"
#include "support/tree.h"

namespace helper {
namespace {
namespace startup_sweep_cases {

// Runs the sweep over both storage trees at once, with one folder that goes for being unreleased,
// one for its age, and one that must stay.
TEST(StartupSweep, RemovesStaleExtractionAndFileExtractionFolders) {
  if (!helper_test::isRoot()) GTEST_SKIP() << "the helper's storage belongs to root: run as root";
  test_support::ScratchDir scratch;
  const std::string extractions = (scratch.path() / "extractions").string();
  const std::string files = (scratch.path() / "file-extractions").string();
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  for (const auto& base : {extractions, files}) {
    helper_test::makeFolder(base, 0755);
    helper_test::makeFolder(base + "/1000", 0711);
  }
  // Never handed to its user: goes whatever its age.
  const std::string unreleased = extractions + "/1000/0b6e9a4e-3a52-4c1f-9a39-5d1f3c7a1e20";
  // Created as root and named by a lower-case UUID, so it looks like an extraction that was never
  // handed over.
  helper_test::makeFolder(unreleased, 0700);
  std::ofstream(unreleased + "/output.braw") << "frames";
  const std::string old = files + "/1000/old";
  helper_test::makeFolder(old, 0700);
  std::ofstream(old + "/clip.mov") << "0123456789";
  // 90,000 seconds is 25 hours. The time is set after the file is written, because creating an
  // entry updates the folder's modification time.
  helper_test::setModified(old, now - 90'000);
  const std::string fresh = files + "/1000/fresh";
  helper_test::makeFolder(fresh, 0700);
  std::ofstream(fresh + "/clip.mov") << "x";

  platform::RecordingLogger logger;
  PhysicalExtractionSettings settings;
  settings.extractionsBase = extractions;
  settings.logger = &logger;
  PhysicalExtractionCoordinator coordinator(settings);
  // The coordinator covers the extractions through its own base; the file extractions are passed
  // as a path.
  startupSweep(logger, coordinator, files);
  EXPECT_FALSE(helper_test::exists(unreleased));
  EXPECT_FALSE(helper_test::exists(old));
  EXPECT_TRUE(helper_test::exists(fresh));
  // Only "old" is counted, with the ten characters of its clip; the unreleased extraction is not
  // part of this figure.
  EXPECT_EQ(logger.messages().back(), "Removed 1 stale file extraction folders, 10 bytes");

  // With nothing left to remove, nothing is said.
  platform::RecordingLogger quiet;
  // The fresh folder is still there, so silence means nothing was removed, not that nothing was
  // found.
  startupSweep(quiet, coordinator, files);
  EXPECT_TRUE(quiet.messages().empty());
}

}  // namespace startup_sweep_cases
}  // namespace
}  // namespace helper
