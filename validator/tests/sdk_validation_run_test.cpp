// The engine's SDK validation run through the real validator: `dovrin execute-sdk-validation`
// on a movie of stand-in-coded frames, the validator started through the engine tests' double
// (which runs the 5.1 program with the stand-in's library folder added), the stand-in installed
// root-owned as the programs demand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/sha256.h"
#include "support/external_tool.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/synthesis_run_report.h"
#include "validator/tests/coded_clip.h"
#include "validator/tests/scratch_installation.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;

TEST(SdkValidationRun, DecodesFirstMiddleAndLastThroughTheValidator) {
  if (::geteuid() != 0) GTEST_SKIP() << "installing the stand-in root-owned, as the validator demands, needs root";
  if (!tool_available("cmake")) GTEST_SKIP() << "cmake is not on PATH";
  const validator_test::RootInstallation installation;
  ASSERT_TRUE(installation.installed) << "cmake --install of the sdk-standin component failed";

  const test_support::ScratchDir dir;
  const std::string clip = dir.write("clip.braw", validator_test::clip().bytes);
  const std::string report = dir.write(
      "synthesis.json", json::write_pretty(synthesis_run_report::build(
                            {clip, fs::file_size(clip), common::sha256_hex(read_file(clip)), validator_test::kClipFrames})));
  dir.write("clip.braw.scenario",
            std::string("exec ") + DOVRIN_FRAMEVERIFY_5_1 + "\t--sdk-libraries\t" + installation.libraries + "\n");
  const std::string helper = DOVRIN_SDK_HELPER_DOUBLE;
  const std::string out = (dir.path() / "out").string();
  fs::create_directory(out);

  const test_support::ProgramRun r = test_support::run_program(
      DOVRIN_BINARY,
      {"execute-sdk-validation", clip, report, helper, out, "--acknowledge-sdk-representative-validation", "--job-id",
       "j", "--operation-id", "v", "--output-role", "sdk", "--source-size-bytes", std::to_string(fs::file_size(clip)),
       "--source-sha256", common::sha256_hex(read_file(clip)), "--synthesis-report-sha256",
       common::sha256_hex(read_file(report)), "--sdk-helper-sha256", common::sha256_hex(read_file(helper)),
       "--format", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, read_file(out + "/recovery-run-j-v-sdk.json"));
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

}  // namespace
