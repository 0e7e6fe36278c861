/*
 * Checks that a decoded BRAW probe report meets its contract, and that breaking one promise at a
 * time is enough to fail it. The report is read from JSON once, and each broken variant starts
 * from a fresh copy of that result.
 */
#include "app/records/previews/braw_profile_probe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
namespace braw_profile_probe_cases {

using app::BrawProfileProbe;

// A report that meets the contract. It needs first_frame_structurally_validated true, but
// all_frames_validated and source_writes_performed false. The last key is there to show that an
// unfamiliar member does not stop the reading.
const char* kProbe = R"({"schema_version":1,"coded_width":4096,"coded_height":2160,"slice_columns":2,
  "slice_rows":8,"slice_height":272,"indexed_frame_count":24,"video_timescale":24000,
  "constant_sample_delta":1001,"constant_timing":true,"sound_tracks":1,
  "first_frame_structurally_validated":true,"all_frames_validated":false,
  "source_writes_performed":false,"source_path":"/clips/a.braw","size_bytes":123456,"later_key":[1,2]})";

TEST(BrawProfileProbeTest, ContractNeedsEveryPromise) {
  json::TextByteSource bytes(kProbe);
  const auto decoded = app::readBrawProfileProbe(bytes);
  // Fatal on failure, because the lines below dereference the result.
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded->sourcePath, "/clips/a.braw");
  EXPECT_EQ(decoded->constantSampleDelta, 1001);
  EXPECT_TRUE(decoded->contractValid());

  // Each row spoils a single field, so a failure names the one condition that contractValid no
  // longer checks.
  const std::pair<const char*, std::function<void(BrawProfileProbe&)>> breaks[] = {
      {"schema 2", [](BrawProfileProbe& p) { p.schemaVersion = 2; }},
      {"empty file", [](BrawProfileProbe& p) { p.sizeBytes = 0; }},
      {"no width", [](BrawProfileProbe& p) { p.codedWidth = 0; }},
      {"no height", [](BrawProfileProbe& p) { p.codedHeight = 0; }},
      {"no slice columns", [](BrawProfileProbe& p) { p.sliceColumns = 0; }},
      {"no slice rows", [](BrawProfileProbe& p) { p.sliceRows = 0; }},
      {"no slice height", [](BrawProfileProbe& p) { p.sliceHeight = -1; }},
      {"no frames", [](BrawProfileProbe& p) { p.indexedFrameCount = 0; }},
      {"no timescale", [](BrawProfileProbe& p) { p.videoTimescale = 0; }},
      {"first frame unproven", [](BrawProfileProbe& p) { p.firstFrameStructurallyValidated = false; }},
      {"every frame claimed", [](BrawProfileProbe& p) { p.allFramesValidated = true; }},
      {"source written", [](BrawProfileProbe& p) { p.sourceWritesPerformed = true; }},
  };
  for (const auto& [name, change] : breaks) {
    // A copy for each row; changing the decoded report itself would let the first break hide the
    // later ones.
    BrawProfileProbe probe = *decoded;
    change(probe);
    EXPECT_FALSE(probe.contractValid()) << name;
  }
}

}  // namespace braw_profile_probe_cases
}  // namespace
