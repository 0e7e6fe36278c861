// The frame check end to end, as root: the real engine synthesizes a BRAW from a pack of frames
// coded for the stand-in SDK and a camera template, and app-probe checks every frame through
// the real 5.1 validator on the installed stand-in. A frame damaged in the clip fails alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/work/previews/full_frame_verification.h"
#include "common/json.h"
#include "support/reference_template.h"
#include "support/braw_builder.h"
#include "support/bundle_builders.h"
#include "support/gz_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/installed_sdk.h"
#include "build_paths.h"

namespace {
namespace real_validator_verification_cases {

namespace fs = std::filesystem;

constexpr int64_t kFrames = 20;
constexpr int64_t kDamagedFrame = 13;

void writeFile(const fs::path& file, const std::vector<uint8_t>& bytes) {
  test_support::ScratchDir::write_at(file.string(), std::string(bytes.begin(), bytes.end()));
}

braw_builder::BuiltFrame frame(int64_t k) {
  braw_builder::FrameSpec spec = reference_template::frame_spec();
  spec.picture.pixels = braw_builder::sample_gradient(static_cast<uint64_t>(k));
  return braw_builder::build_frame(spec);
}

// The pack: frames of the template's geometry, each slice coded from the frame's own picture.
std::vector<uint8_t> pack() {
  std::vector<uint8_t> bytes;
  for (int64_t k = 0; k < kFrames; ++k) {
    const braw_builder::BuiltFrame built = frame(k);
    bytes.insert(bytes.end(), built.bytes.begin(), built.bytes.end());
  }
  return bytes;
}

// Frame `k` of the synthesized clip (found by its bytes) with its picture's slice table
// overwritten, so that its slices lie outside the picture: a frame no decoder can read.
void damageFrame(const fs::path& clip, int64_t k) {
  const std::string text = test_support::read_file(clip.string());
  const braw_builder::BuiltFrame built = frame(k);
  const size_t at = text.find(std::string(built.bytes.begin(), built.bytes.end()));
  ASSERT_NE(at, std::string::npos) << "frame " << k << " is not in the clip as packed";
  std::string damaged = text;
  const size_t table = at + built.picture_offset + 128;
  for (size_t i = 0; i < 16; ++i) damaged[table + i] = char(0xFF);
  fs::remove(clip);
  test_support::ScratchDir::write_at(clip.string(), damaged);
}

// The synthesized clip's check as app-probe prints it, or its failure.
test_support::ProgramRun synthesizeAndCheck(const app_test::EngineBundle& bundle, const fs::path& folder,
                                            std::optional<int64_t> damaged) {
  fs::create_directories(folder / "work");
  writeFile(folder / "pack.bin", pack());
  const auto synthesis = test_support::run_program(
      bundle.engine().string(), {"synthesize-video-only", (folder / "pack.bin").string(), "--profile-template",
                                 (folder.parent_path() / "template.mov").string(), "--output",
                                 (folder / "clip.braw").string(), "--report", (folder / "report.json").string()});
  EXPECT_EQ(synthesis.status, 0) << synthesis.out << synthesis.err;
  if (damaged) damageFrame(folder / "clip.braw", *damaged);
  return test_support::run_program(DOVRIN_APP_PROBE,
                                   {"verify-frames", (folder / "clip.braw").string(), std::to_string(kFrames), "64",
                                    "32", (folder / "work").string(), "--engine", bundle.engine().string()});
}

void checkThroughTheRealValidator() {
  test_support::ScratchDir scratch;
  const app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b", "Resources", app_test::realEngine());
  const fs::path validator = bundle.validator("5.1");
  fs::copy_file(DOVRIN_FRAMEVERIFY_5_1, validator, fs::copy_options::overwrite_existing);
  fs::permissions(validator, fs::perms(0755));
  test_support::ScratchDir::write_at(bundle.manifest().string(),
                                     app_test::sha256sums(bundle.programs, {"dovrin", "dovrin-frameverify-5.1",
                                                                            "dovrin-frameverify-6.0"}));
  test_support::ScratchDir::write_at(
      (scratch.path() / "template.mov").string(),
      app_test::gunzipFile(std::string(DOVRIN_ENGINE_TEST_DATA) + "/" +
                           reference_template::fixture_path(reference_template::Sound::pcm24_48k)));

  const auto whole = synthesizeAndCheck(bundle, scratch.path() / "whole", std::nullopt);
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  const auto record = app::readFullFrameVerification(whole.out);
  ASSERT_TRUE(record.ok()) << whole.out;
  EXPECT_TRUE(record->complete);
  EXPECT_EQ(record->checkedFrames, kFrames);
  EXPECT_EQ(record->failureCount, 0);
  EXPECT_EQ(record->timingSource, "reference_profile");
  EXPECT_TRUE(fs::is_empty(scratch.path() / "whole" / "work"));

  const auto damaged = synthesizeAndCheck(bundle, scratch.path() / "damaged", kDamagedFrame);
  ASSERT_EQ(damaged.status, 0) << damaged.out << damaged.err;
  const auto found = app::readFullFrameVerification(damaged.out);
  ASSERT_TRUE(found.ok()) << damaged.out;
  EXPECT_EQ(found->failedFrames, std::vector<int64_t>{kDamagedFrame});
  EXPECT_EQ(found->checkedFrames, kFrames);
}

TEST(FrameVerificationRealValidatorTest, EveryFramePassesAndADamagedFrameFailsAlone) {
  if (const auto skipped = app_test::withInstalledStandInSdk(checkThroughTheRealValidator)) GTEST_SKIP() << *skipped;
}

}  // namespace real_validator_verification_cases
}  // namespace
