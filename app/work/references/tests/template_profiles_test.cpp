/*
 * Tests two decisions about reference clips: whether a clip's probe fits a scanned group, and in
 * which order candidates are tried. The fit cases start from a probe and a group that agree, and
 * each one alters a fresh copy of the probe, so the outcome follows from that alteration alone.
 * Nothing here reads a file; the probes are filled in by hand.
 */
#include "app/work/references/template_profiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {
namespace template_profiles_cases {

// Agrees with fittingProbe() in width, height, slice columns and slice rows. Those four have to be
// changed in both helpers together, or the plain fitting case is passed over.
helper_protocol::HelperPhysicalScanGroupSummary group4x2() {
  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 3;
  group.width = 4096;
  group.height = 2160;
  group.sliceColumns = 4;
  group.sliceRows = 2;
  return group;
}

app::BrawProfileProbe fittingProbe() {
  app::BrawProfileProbe probe;
  probe.schemaVersion = 1;
  probe.sizeBytes = 50'000'000;
  probe.codedWidth = 4096;
  probe.codedHeight = 2160;
  probe.sliceColumns = 4;
  probe.sliceRows = 2;
  // Two rows of 1080 make up the coded height of 2160.
  probe.sliceHeight = 1080;
  probe.indexedFrameCount = 48;
  probe.videoTimescale = 24000;
  // 1001 units of 1/24000 second per frame, about 23.976 frames a second. A missing delta or one
  // of 0 counts as variable timing even while constantTiming is true.
  probe.constantSampleDelta = 1001;
  probe.constantTiming = true;
  probe.soundTracks = 1;
  probe.firstFrameStructurallyValidated = true;
  return probe;
}

TEST(TemplateProfilesTest, AProbeFitsOnlyWithinItsContractLayoutAndEvenTiming) {
  using Fit = app::SimpleProfileFit;
  EXPECT_EQ(app::simpleProfileFit(fittingProbe(), group4x2()), Fit::fits);
  // Having no probe at all gives the same answer as a probe that does not fit, so a caller needs
  // no separate case for it.
  EXPECT_EQ(app::simpleProfileFit(std::nullopt, group4x2()), Fit::passedOver);
  const std::vector<std::tuple<const char*, std::function<void(app::BrawProfileProbe&)>, Fit>> cases = {
      {"every frame validated", [](auto& p) { p.allFramesValidated = true; }, Fit::passedOver},
      {"the source written", [](auto& p) { p.sourceWritesPerformed = true; }, Fit::passedOver},
      {"slice height 0", [](auto& p) { p.sliceHeight = 0; }, Fit::passedOver},
      {"schema 2", [](auto& p) { p.schemaVersion = 2; }, Fit::passedOver},
      {"first frame not validated", [](auto& p) { p.firstFrameStructurallyValidated = false; }, Fit::passedOver},
      {"4 x 1 slices for a 4 x 2 group", [](auto& p) { p.sliceRows = 1; }, Fit::passedOver},
      {"another width", [](auto& p) { p.codedWidth = 3840; }, Fit::passedOver},
      {"another height", [](auto& p) { p.codedHeight = 2176; }, Fit::passedOver},
      {"variable timing", [](auto& p) { p.constantTiming = false; }, Fit::variableTiming},
      {"no sample delta", [](auto& p) { p.constantSampleDelta.reset(); }, Fit::variableTiming},
      {"a sample delta of 0", [](auto& p) { p.constantSampleDelta = 0; }, Fit::variableTiming},
      // A layout that does not fit is passed over before its timing is looked at.
      {"variable timing in another layout",
       [](auto& p) {
         p.constantTiming = false;
         p.sliceColumns = 8;
       },
       Fit::passedOver},
      {"no sound at all", [](auto& p) { p.soundTracks = 0; }, Fit::fits},
  };
  for (const auto& [what, change, fit] : cases) {
    app::BrawProfileProbe probe = fittingProbe();
    change(probe);
    EXPECT_EQ(app::simpleProfileFit(probe, group4x2()), fit) << what;
  }
}

TEST(TemplateProfilesTest, SingleSoundTrackCandidatesAreTriedFirstInTheirOrder) {
  // A has two sound tracks, B none, C one, D one: C and D first, then A and B.
  const auto order = app::simpleSdkPassOrder({{"/m/A.braw", false}, {"/m/B.braw", false}, {"/m/C.braw", true},
                                              {"/m/D.braw", true}});
  // The flag is false for two sound tracks as well as for none, so A and B land in the same second
  // group. They are moved back, not dropped: all four paths are still in the result.
  EXPECT_EQ(order, (std::vector<std::filesystem::path>{"/m/C.braw", "/m/D.braw", "/m/A.braw", "/m/B.braw"}));
  EXPECT_TRUE(app::simpleSdkPassOrder({}).empty());
}

}  // namespace template_profiles_cases
}  // namespace
