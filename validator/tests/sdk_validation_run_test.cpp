// The engine's SDK validation run and its watermarked preview through the real validator:
// `dovrin execute-sdk-validation` and `dovrin render-watermarked-preview` on a movie of
// stand-in-coded frames, the validator started through the engine tests' double (which runs the
// 5.1 program with the stand-in's library folder added), the stand-in installed root-owned as the
// programs demand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "support/external_tool.h"
#include "support/png_file.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/synthesis_run_report.h"
#include "validator/tests/coded_clip.h"
#include "validator/tests/scratch_installation.h"
#include "build_paths.h"

namespace {
namespace sdk_validation_run_cases {

namespace fs = std::filesystem;
using test_support::read_file;

const std::string kHelper = DOVRIN_SDK_HELPER_DOUBLE;

// A clip in `dir` with its synthesis run report, validated by `dovrin execute-sdk-validation`
// through the double that runs the real 5.1 validator on the installed stand-in.
struct Validated {
  std::string clip, synthesis_report, sdk_report;
  test_support::ProgramRun run;

  Validated(const test_support::ScratchDir& dir, const validator_test::RootInstallation& installation,
            const std::vector<uint8_t>& movie, uint64_t frames) {
    clip = dir.write("clip.braw", movie);
    synthesis_report = dir.write("synthesis.json", json::write_pretty(synthesis_run_report::build(
                                                       {clip, fs::file_size(clip), common::sha256_hex(read_file(clip)), frames})));
    dir.write("clip.braw.scenario",
              std::string("exec ") + DOVRIN_FRAMEVERIFY_5_1 + "\t--sdk-libraries\t" + installation.libraries + "\n");
    const std::string out = (dir.path() / "out").string();
    fs::create_directory(out);
    sdk_report = out + "/recovery-run-j-v-sdk.json";
    run = test_support::run_program(
        DOVRIN_BINARY,
        {"execute-sdk-validation", clip, synthesis_report, kHelper, out, "--acknowledge-sdk-representative-validation",
         "--job-id", "j", "--operation-id", "v", "--output-role", "sdk", "--source-size-bytes",
         std::to_string(fs::file_size(clip)), "--source-sha256", common::sha256_hex(read_file(clip)),
         "--synthesis-report-sha256", common::sha256_hex(read_file(synthesis_report)), "--sdk-helper-sha256",
         common::sha256_hex(read_file(kHelper)), "--format", "json"});
  }
};

TEST(SdkValidationRun, DecodesFirstMiddleAndLastThroughTheValidator) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in root-owned, as the validator demands, needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const validator_test::RootInstallation installation;
  ASSERT_TRUE(installation.installed) << "cmake --install of the sdk-standin component failed";

  const test_support::ScratchDir dir;
  const Validated v(dir, installation, validator_test::clip().bytes, validator_test::kClipFrames);
  const test_support::ProgramRun& r = v.run;
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, read_file(v.sdk_report));
  const json::Value doc = json::parse(r.out).value();
  EXPECT_EQ(doc.find("passed")->as_bool(), true) << r.out;
  const json::Array& indices = *doc.find("execution")->find("selected_frame_indices")->as_array();
  ASSERT_EQ(indices.size(), 3u);
  EXPECT_EQ(indices[0].as_u64(), 0u);
  EXPECT_EQ(indices[1].as_u64(), validator_test::kClipFrames / 2);
  EXPECT_EQ(indices[2].as_u64(), validator_test::kClipFrames - 1);
  for (const json::Value& frame : *doc.find("frame_results")->as_array()) {
    EXPECT_EQ(frame.find("processed_width")->as_u64(), validator_test::kWidth);
    EXPECT_EQ(*frame.find("runtime_sdk_version")->as_string(), "5.1");
  }
}


// Frame k of this clip is one flat colour, which the stand-in decodes exactly.
braw_builder::Rgb colour_of(uint32_t k) {
  return {uint8_t(40 + 8 * k), uint8_t(220 - 6 * k), uint8_t(90 + 5 * k)};
}

std::vector<uint8_t> darkened(const braw_builder::Rgb& c, uint32_t by) {
  return {uint8_t(c.red * by / 255), uint8_t(c.green * by / 255), uint8_t(c.blue * by / 255)};
}

// The preview of a validated clip, each picture decoded by the real validator: frames of known
// colours come back in their colours where nothing is drawn, darkened to 105/255 in the band
// and to 80/255 in the badge, with the watermark's letters in white.
TEST(WatermarkedPreviewRun, KnownColoursComeBackThroughTheValidator) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in root-owned, as the validator demands, needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const validator_test::RootInstallation installation;
  ASSERT_TRUE(installation.installed) << "cmake --install of the sdk-standin component failed";

  constexpr uint32_t kFrames = 10;
  movie_builder::BrawMovieSpec spec;
  spec.frames.clear();
  for (uint32_t k = 0; k < kFrames; ++k)
    spec.frames.push_back(validator_test::coded_frame([k](uint32_t, uint32_t) { return colour_of(k); }));
  spec.video_timescale = 24000;
  spec.video_timing = {{kFrames, 1001}};
  const test_support::ScratchDir dir;
  const Validated v(dir, installation, movie_builder::braw_movie(spec).bytes, kFrames);
  ASSERT_EQ(v.run.status, 0) << v.run.err;

  const std::string preview = dir.file("preview");
  const test_support::ProgramRun r = test_support::run_program(
      DOVRIN_BINARY, {"render-watermarked-preview", v.clip, v.synthesis_report, v.sdk_report, kHelper, preview,
                      "--maximum-frames", "4", "--maximum-output-bytes", "67108864",
                      "--acknowledge-derived-watermarked-preview", "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string folder = fs::canonical(preview).string();
  EXPECT_EQ(r.out, read_file(folder + "/preview-report.json"));
  const json::Value doc = json::parse(r.out).value();
  EXPECT_EQ(*doc.find("validation_chain")->find("sdk_version")->as_string(), "5.1");
  EXPECT_EQ(*doc.find("preview_width")->as_u64(), validator_test::kWidth);
  EXPECT_EQ(*doc.find("preview_height")->as_u64(), validator_test::kHeight);
  const json::Array& frames = *doc.find("frames")->as_array();
  ASSERT_EQ(frames.size(), 4u);
  const std::vector<uint32_t> indices = {0, 3, 6, 9};
  std::vector<std::string> files = {"preview-report.json"};
  for (size_t n = 0; n < frames.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(*frames[n].find("source_frame_index")->as_u64(), indices[n]);
    EXPECT_EQ(frames[n].find("sdk_decoded")->as_bool(), true);
    const std::string path = *frames[n].find("path")->as_string();
    files.push_back(fs::path(path).filename().string());
    EXPECT_EQ(*frames[n].find("sha256")->as_string(), common::sha256_hex(read_file(path)));

    // 256 x 144 keeps its size: scale 2, the band from row 118 with its text from column 32,
    // the badge over columns 2 to 89 and rows 2 to 23 with "PREVIEW" from (4, 6).
    const test_support::Png png = test_support::read_png(path);
    ASSERT_EQ(png.width, validator_test::kWidth);
    ASSERT_EQ(png.height, validator_test::kHeight);
    ASSERT_FALSE(png.pixels.empty());
    const braw_builder::Rgb c = colour_of(indices[n]);
    const std::vector<uint8_t> plain = {c.red, c.green, c.blue}, white = {255, 255, 255};
    for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{200, 60}, {0, 117}, {255, 0}, {90, 24}})
      EXPECT_EQ(png.rgb(x, y), plain) << x << ", " << y;
    for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 118}, {250, 140}, {255, 143}, {31, 122}})
      EXPECT_EQ(png.rgb(x, y), darkened(c, 105)) << x << ", " << y;
    for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{2, 2}, {89, 3}, {3, 23}, {89, 23}})
      EXPECT_EQ(png.rgb(x, y), darkened(c, 80)) << x << ", " << y;
    for (const auto& [x, y] : std::vector<std::pair<uint32_t, uint32_t>>{{32, 122}, {33, 123}, {4, 6}, {5, 7}})
      EXPECT_EQ(png.rgb(x, y), white) << x << ", " << y;
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(test_support::list_dir(folder), files);
  if (tool_available("identify")) {
    const auto judged = run_tool({"identify", "-format", "%w %h %[bit-depth] %[interlace]", folder + "/" + files[0]});
    ASSERT_TRUE(judged.has_value());
    EXPECT_EQ(*judged, "256 144 8 None");
  } else {
    std::printf("ImageMagick identify is not installed: the outside check of the PNG was skipped\n");
  }
}

}  // namespace sdk_validation_run_cases
}  // namespace
