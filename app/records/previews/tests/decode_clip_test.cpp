/*
 * Pins down how decoding work is divided: how many lanes a processor count gives, how frames are
 * cut into batches, and how batches are grouped into waves. Frame order is kept throughout, and
 * the last batch or wave may be short.
 */
#include "app/records/previews/decode_clip.h"

#include <gtest/gtest.h>

namespace {
namespace decode_clip_cases {

using app::DecodeClip;
using app::FrameBatch;
namespace DecodeLanes = app::DecodeLanes;

TEST(DecodeClipTest, LanesFollowTheProcessors) {
  // Half the processors, rounded down and held between 1 and 6: 5 gives 2, 64 gives 6, and 0 or -3
  // gives 1.
  const std::pair<int64_t, int64_t> table[] = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {4, 2},  {5, 2}, {6, 3},
                                               {7, 3},  {8, 4},  {9, 4},  {10, 5}, {11, 5}, {12, 6}, {13, 6},
                                               {64, 6}, {-3, 1}};
  for (const auto& [processors, lanes] : table) EXPECT_EQ(DecodeClip::lanesFor(processors), lanes) << processors;
  // Depends on the machine running the test, so only the bounds are checked.
  const int64_t now = DecodeClip{"/c.braw"}.lanes();
  EXPECT_GE(now, 1);
  EXPECT_LE(now, 6);
}

TEST(DecodeClipTest, FramesAreCutIntoBatchesAndWaves) {
  const std::vector<int64_t> frames = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(DecodeLanes::batches(frames, 9), (std::vector<FrameBatch>{{0, 1, 2, 3, 4, 5, 6, 7, 8}, {9, 10}}));
  EXPECT_EQ(DecodeLanes::batches(frames, 11), (std::vector<FrameBatch>{frames}));
  EXPECT_EQ(DecodeLanes::batches({4, 2}, 1), (std::vector<FrameBatch>{{4}, {2}}));
  EXPECT_TRUE(DecodeLanes::batches(frames, 0).empty());
  EXPECT_TRUE(DecodeLanes::batches({}, 9).empty());

  const auto batches = DecodeLanes::batches(frames, 2);  // six batches
  const auto waves = DecodeLanes::waves(batches, 4);
  ASSERT_EQ(waves.size(), 2u);
  EXPECT_EQ(waves[0].size(), 4u);
  EXPECT_EQ(waves[1], (app::FrameWave{{8, 9}, {10}}));
  // A wave size of 0 still yields six waves for the six batches, whereas a batch size of 0 above
  // yields nothing.
  EXPECT_EQ(DecodeLanes::waves(batches, 0).size(), 6u);
  EXPECT_TRUE(DecodeLanes::waves({}, 3).empty());
}

}  // namespace decode_clip_cases
}  // namespace
