/*
 * Tests how SceneChunking sizes, splits and retries frame work. Table cases fix how many frames
 * fit a byte budget and which windows cover the pending frames. The narrowing test runs a scripted
 * attempt and refusal through the fixture and compares the log of calls, so the order of the work
 * is checked as well as its outcome. Both callbacks append to the one list in ScriptedNarrowing.
 */
#include "app/records/jobs/scene_chunking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/work/extraction/chunk_extraction.h"
#include "app/work/jobs/tests/helper_job_replies.h"

namespace app_test {
namespace {
namespace scene_chunking_cases {

using app::FrameRange;

// Sets the two figures the sizing cases vary, plus an id; the other fields keep their defaults.
hp::HelperPhysicalScanGroupSummary groupOf(int64_t frames, uint64_t bytes) {
  hp::HelperPhysicalScanGroupSummary g;
  g.groupId = 1;
  g.frameCount = frames;
  g.totalValidatedFrameBytes = bytes;
  return g;
}

TEST(SceneChunking, FramesInABudgetAreAtLeastOneAndAtMostTheGroup) {
  struct Case {
    int64_t frames;
    uint64_t bytes;
    uint64_t budget;
    int64_t expected;
  };
  const uint64_t most = std::numeric_limits<uint64_t>::max();
  // The average frame size sets the answer: 1,000 bytes over 10 frames is 100 each, so a budget of
  // 350 holds three whole frames and the remaining 50 bytes are dropped.
  for (const Case c : std::vector<Case>{
           {0, 1'000, 10'000, 1},        // no frames: one
           {-5, 1'000, 10'000, 1},
           {10, 1'000, 0, 1},            // below one frame: one
           {10, 1'000, 99, 1},
           {10, 1'000, 350, 3},          // 100 bytes a frame
           {10, 1'000, 10'000, 10},      // capped by the group
           {10, 5, 7, 7},                // fewer bytes than frames: one byte a frame
           {10, 5, 0, 1},
           {10, 5, most, 10},
           {3, most, most, 3},           // the largest sizes do not overflow
           {std::numeric_limits<int64_t>::max(), 1, most, std::numeric_limits<int64_t>::max()},
       })
    EXPECT_EQ(app::SceneChunking::frames(groupOf(c.frames, c.bytes), c.budget), c.expected)
        << c.frames << " frames, " << c.bytes << " bytes, budget " << c.budget;
}

TEST(SceneChunking, WindowsCoverEachPendingFrameOnceWithoutOverflow) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  struct Case {
    std::vector<int64_t> pending;
    int64_t size;
    int64_t total;
    std::vector<FrameRange> expected;
  };
  // Windows are half-open and start at a pending frame. In the repeats case the sorted list is 5,
  // 5, 5, 15, 16: the first window ends at 15, which therefore opens 15 to 25, and that one takes
  // in 16.
  for (const Case& c : std::vector<Case>{
           {{}, 10, 100, {}},
           {{7, 5, 20}, 10, 100, {{5, 15}, {20, 30}}},  // sorted; 7 lies in the first
           {{95}, 10, 100, {{95, 100}}},               // cut short by the total
           {{-1, 100, 150}, 10, 100, {}},             // outside [0, total)
           {{3, 4}, 0, 100, {}},                      // no size
           {{3, 4}, -2, 100, {}},
           {{5, 5, 5, 16, 15}, 10, 100, {{5, 15}, {15, 25}}},  // repeats change nothing; 15 starts anew
           {{0, 1, 2}, 1, 3, {{0, 1}, {1, 2}, {2, 3}}},
           {{big - 2}, big, big, {{big - 2, big}}},   // index + size would overflow
           {{1}, big, 10, {{1, 10}}},
       }) {
    EXPECT_EQ(app::SceneChunking::windows(c.pending, c.size, c.total), c.expected)
        << "size " << c.size << ", total " << c.total << ", " << c.pending.size() << " pending";
  }
}

// An attempt that meets a changed block on every range holding `changed`, and records every
// call of both callbacks.
struct ScriptedNarrowing {
  std::vector<int64_t> changed;
  std::vector<std::string> calls;
  std::optional<FrameRange> failOtherwise;  // this attempt fails with a disconnected source
  bool refuseFails = false;

  static std::string text(const char* what, FrameRange r) {
    return std::string(what) + " " + std::to_string(r.lower) + "-" + std::to_string(r.upper);
  }
  app::ChunkStep attempt() {
    // The lambda keeps a pointer to this script, so the script must outlive the narrowing that
    // calls it.
    return [this](FrameRange r) -> app::Task<app::ChunkStepResult> {
      calls.push_back(text("attempt", r));
      // Tested before the changed frames, so a range set to disconnect does so even if it also
      // holds one.
      if (failOtherwise && *failOtherwise == r) co_return app::SourceDisconnected{};
      for (const int64_t frame : changed)
        if (r.lower <= frame && frame < r.upper) co_return app::SourceBlocksChanged{};
      // No frame lies in an empty range, so the loop above cannot match; this makes 5-5 meet a
      // changed block and reach the refusal.
      if (r.count() == 0 && !changed.empty()) co_return app::SourceBlocksChanged{};
      co_return app::ChunkStepResult{};
    };
  }
  app::ChunkStep refuse() {
    return [this](FrameRange r) -> app::Task<app::ChunkStepResult> {
      calls.push_back(text("refuse", r));
      if (refuseFails) co_return app::SourceDisconnected{};
      co_return app::ChunkStepResult{};
    };
  }
};

TEST(SceneChunking, NarrowingHalvesLowerHalfFirstAndRefusesOnlyTheSmallPiecesThatStillFail) {
  struct Case {
    const char* name;
    FrameRange range;
    int64_t smallest;
    std::vector<int64_t> changed;
    std::optional<FrameRange> failOtherwise;
    bool refuseFails;
    bool ok;
    std::vector<std::string> calls;
  };
  // In the first case 0-200 and 0-100 are longer than 64 and are halved; 0-50 is not, so it is
  // refused and the work goes on with 50-100 and then 100-200.
  const std::vector<Case> cases = {
      {"one changed block", {0, 200}, 64, {10}, {}, false, true,
       {"attempt 0-200", "attempt 0-100", "attempt 0-50", "refuse 0-50", "attempt 50-100", "attempt 100-200"}},
      {"nothing changed", {0, 200}, 64, {}, {}, false, true, {"attempt 0-200"}},
      {"smallest 0 halves to single frames", {0, 4}, 0, {2}, {}, false, true,
       {"attempt 0-4", "attempt 0-2", "attempt 2-4", "attempt 2-3", "refuse 2-3", "attempt 3-4"}},
      {"an empty range is refused at once", {5, 5}, 64, {7}, {}, false, true, {"attempt 5-5", "refuse 5-5"}},
      {"a range as small as asked is refused whole", {0, 64}, 64, {1}, {}, false, true,
       {"attempt 0-64", "refuse 0-64"}},
      {"another failure ends it and the upper half is not tried", {0, 200}, 64, {150}, FrameRange{0, 100}, false, false,
       {"attempt 0-200", "attempt 0-100"}},
      {"a failed refusal ends it", {0, 200}, 64, {10, 150}, {}, true, false,
       {"attempt 0-200", "attempt 0-100", "attempt 0-50", "refuse 0-50"}},
  };
  HelperJobsFixture t;
  for (const Case& c : cases) {
    // A new script for each case starts with an empty call log.
    ScriptedNarrowing script{c.changed, {}, c.failOtherwise, c.refuseFails};
    const auto outcome =
        t.f.result(app::SceneChunking::narrowingRefusals(c.range, c.smallest, script.attempt(), script.refuse()));
    EXPECT_EQ(outcome.ok(), c.ok) << c.name;
    if (!outcome.ok()) {
      // The failure must arrive as the kind the callback returned, not as the changed-block result
      // that drives the halving.
      EXPECT_NE(outcome.error().as<app::SourceDisconnected>(), nullptr) << c.name;
    }
    EXPECT_EQ(script.calls, c.calls) << c.name;
  }
}

}  // namespace scene_chunking_cases
}  // namespace
}  // namespace app_test
