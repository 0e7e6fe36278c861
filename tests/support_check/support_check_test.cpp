// The shared test support from outside the programs it was written with, as the application's
// tests use it: a card and an extraction report from the helper's support library, the engine
// stand-in playing that extraction (and standing in for outside tools by the name it is
// copied under), and the validator's double running batches as the validator would.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/sha256.h"
#include "helper-protocol/extraction_messages.h"
#include "helper/extractions/extraction_documents.h"
#include "support/camera_card.h"
#include "support/external_tool.h"
#include "support/extraction_report.h"
#include "support/loop_device.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/standin.h"
#include "build_paths.h"

namespace {
namespace support_check_cases {

namespace fs = std::filesystem;
using test_support::ProgramRun;
using test_support::run_program;
using test_support::ScratchDir;

json::Value parsed(const std::string& text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value.ok()) << text;
  return value.ok() ? std::move(value).value() : json::Value();
}

uint64_t number(const json::Value& object, const char* key) {
  const json::Value* member = object.find(key);
  return member != nullptr && member->as_u64() ? *member->as_u64() : ~uint64_t{0};
}

std::string text(const json::Value& object, const char* key) {
  const json::Value* member = object.find(key);
  return member != nullptr && member->as_string() ? *member->as_string() : "(none)";
}

bool flag(const json::Value& object, const char* key) {
  const json::Value* member = object.find(key);
  return member != nullptr && member->as_bool().value_or(false);
}

// A card laid by the support library, the stand-in extracting its first recording as a group
// with the library's frame pack and report, which the helper's acceptance tests take.
TEST(SharedTestSupport, StandInExtractsACardsGroupWithAReportTheHelperAccepts) {
  ScratchDir scratch;
  const std::vector<helper_test::Recording> laid = helper_test::recordings();
  const std::string card = helper_test::writeCard(scratch, laid);
  const std::string cardBytes = test_support::read_file(card);
  ASSERT_EQ(cardBytes.size(), 4u << 20);
  for (const auto& recording : laid) EXPECT_NE(cardBytes.find(recording.bytes), std::string::npos);

  helper_protocol::HelperPhysicalScanGroupSummary group;
  group.groupId = 1;
  group.width = laid[0].width;
  group.height = 36;
  group.frameCount = static_cast<int64_t>(laid[0].frameCount);
  group.totalValidatedFrameBytes = laid[0].frames.size();
  const std::string checkpointSha = common::sha256_hex("checkpoint");
  const std::string steps = helper_test::framePackStep(group.totalValidatedFrameBytes) +
                            "extract-device-group\twrite\t--report\t" +
                            helper_test::extractionReport(group, checkpointSha) + "\n";
  const std::string engine = helper_test::installStandIn(scratch.path().string(), "dovrin", steps);
  const std::string pack = scratch.file("group-1.frames.bin");
  const std::string report = scratch.file("extraction.json");
  const ProgramRun run = run_program(engine, {"extract-device-group", card, "--output", pack, "--report", report});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(pack), group.totalValidatedFrameBytes);

  const std::string reportBytes = test_support::read_file(report);
  json::TextByteSource source(reportBytes);
  auto read = helper::readExtractionReport(source);
  ASSERT_TRUE(read.ok()) << reportBytes;
  helper::ExtractionExpectation expected{
      helper_protocol::HelperPhysicalExtractionStartRequest::make("scan", 1, std::nullopt, std::nullopt, std::nullopt,
                                                                  true, true),
      group, pack, "", true, cardBytes.size(), [&]() -> std::optional<std::string> { return checkpointSha; }, {}};
  EXPECT_EQ(helper::firstFailedAcceptanceTest(read.value(), expected), 0);
}

// The three clips a camera wrote into files of their own, laid on a card: the real engine finds
// three recordings on it, each begun at its own container and as long as its clip, and takes
// the kept file for a whole recording.
TEST(SharedTestSupport, ThreeCameraFilesOnACardAreThreeRecordingsToTheEngine) {
  ScratchDir scratch;
  const std::vector<helper_test::Recording> laid = helper_test::threeCameraFiles();
  ASSERT_EQ(laid.size(), 3u);
  const std::string card = helper_test::writeCard(scratch, laid, helper_test::cardBytesFor(laid));
  const std::string cardBytes = test_support::read_file(card);
  for (const auto& recording : laid) {
    EXPECT_NE(cardBytes.find(recording.bytes), std::string::npos);
    EXPECT_EQ(recording.bytes.find(recording.frames), 36u) << "ftyp, wide and the mdat header come first";
  }
  EXPECT_EQ(std::count_if(laid.begin(), laid.end(), [](const auto& r) { return r.deleted; }), 2);
  EXPECT_GT(laid[1].frameCount, 2000u);

  const std::string kept = scratch.write("A001_C001.braw", laid[0].bytes);
  const ProgramRun probed = run_program(DOVRIN_ENGINE, {"probe-braw-profile", kept, "--format", "json"});
  ASSERT_EQ(probed.status, 0) << probed.err;
  EXPECT_EQ(number(parsed(probed.out), "indexed_frame_count"), 48u);

  std::string why;
  auto loop = test_support::LoopDevice::attach(card, why);
  if (!loop) GTEST_SKIP() << why;
  const ProgramRun run = run_program(
      DOVRIN_ENGINE, {"scan-device", loop->path(), "--device-size", std::to_string(cardBytes.size()), "--report",
                      scratch.file("report.json"), "--checkpoint", scratch.file("checkpoint.json"),
                      "--acknowledge-no-image", "--acknowledge-source-unmounted"});
  ASSERT_EQ(run.status, 0) << run.err;
  const json::Value report = parsed(test_support::read_file(scratch.file("report.json")));
  const json::Value* grouping = report.find("grouping");
  ASSERT_NE(grouping, nullptr);
  ASSERT_NE(grouping->find("groups"), nullptr);
  const auto& groups = *grouping->find("groups")->as_array();
  ASSERT_EQ(groups.size(), 3u);
  for (size_t k = 0; k < groups.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(number(groups[k], "frame_count"), laid[k].frameCount);
    EXPECT_EQ(number(groups[k], "total_validated_frame_bytes"), laid[k].frames.size());
    EXPECT_EQ(text(groups[k], "start_reason"), k == 0 ? "first_validated_candidate" : "validated_container_boundary");
  }
}

// One compiled program stands in for several outside tools, each playing the steps of its own
// scenario for the verb of its run, options before the verb passed over.
TEST(SharedTestSupport, StandInPlaysTheStepsOfItsNameAndVerb) {
  ScratchDir scratch;
  const std::string folder = scratch.path().string();
  const std::string systemctl = helper_test::installStandIn(
      folder, "systemctl", "restart\tprint-out\trestarted\\n\nis-active\tprint-out\tactive\\n\nis-active\texit\t3\n");
  const std::string udisksctl =
      helper_test::installStandIn(folder, "udisksctl", "power-off\tprint-err\tpowered off\\n\n*\texit\t4\n");
  struct Case {
    std::string program;
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {systemctl, {"--no-block", "restart", "com.dovrin.privileged-helper.service"}, 0, "restarted\n", ""},
      {systemctl, {"is-active", "--quiet", "restart"}, 3, "active\n", ""},
      {udisksctl, {"power-off", "-b", "/dev/sdz"}, 4, "", "powered off\n"},
      {udisksctl, {"status"}, 4, "", ""},
      // No steps and no real program beside it.
      {systemctl, {"daemon-reload"}, 121, "", ""},
  };
  for (const Case& c : cases) {
    const ProgramRun run = run_program(c.program, c.args);
    EXPECT_EQ(run.status, c.status) << c.args[0];
    EXPECT_EQ(run.out, c.out) << c.args[0];
    if (c.status != 121) EXPECT_EQ(run.err, c.err) << c.args[0];
    else EXPECT_NE(run.err.find("systemctl stand-in: cannot run " + folder + "/systemctl-real"), std::string::npos);
  }
}

class ValidatorDouble : public ::testing::Test {
 protected:
  ValidatorDouble() {
    clip_ = scratch_.write("A001_C001.braw", "clip");
    pictures_ = scratch_.file("pictures");
    fs::create_directory(pictures_);
  }
  ProgramRun batch(const std::string& frames, std::vector<std::string> more = {"--preview-max-dimension", "960"}) const {
    std::vector<std::string> args = {"--clip", clip_, "--batch-frames", frames, "--output-directory", pictures_};
    args.insert(args.end(), more.begin(), more.end());
    return run_program(DOVRIN_SDK_HELPER_DOUBLE, args);
  }
  std::vector<json::Value> reports(const ProgramRun& run) const {
    const json::Value all = parsed(run.out);
    return all.as_array() != nullptr ? *all.as_array() : std::vector<json::Value>();
  }
  std::string picture(uint64_t frame) const { return pictures_ + "/frame-" + std::to_string(frame) + ".ppm"; }

  ScratchDir scratch_;
  std::string clip_;
  std::string pictures_;
};

// A batch writes one report a frame and each frame's picture, new and for its owner alone; a
// second batch into the same folder replaces none and says so.
TEST_F(ValidatorDouble, BatchWritesReportsAndNewPicturesOnlyOnce) {
  const ProgramRun first = batch("5,7");
  ASSERT_EQ(first.status, 0) << first.err;
  const auto written = reports(first);
  ASSERT_EQ(written.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const uint64_t frame = k == 0 ? 5 : 7;
    EXPECT_EQ(number(written[k], "schema_version"), 7u);
    EXPECT_EQ(text(written[k], "clip"), clip_);
    EXPECT_EQ(number(written[k], "reference_frame"), frame);
    EXPECT_EQ(text(written[k], "compiled_header_sdk_version"), text(written[k], "runtime_sdk_version"));
    EXPECT_TRUE(flag(written[k], "processed"));
    EXPECT_EQ(text(written[k], "output_ppm"), picture(frame));
    EXPECT_TRUE(flag(written[k], "output_written"));
    struct stat st {};
    ASSERT_EQ(::stat(picture(frame).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
  }
  if (tool_available("identify")) {
    const auto format = run_tool({"identify", "-format", "%m %w %h\n", picture(5)});
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(*format, "PPM 100 50\n");
  }
  const std::string before = test_support::read_file(picture(7));
  ScratchDir::write_at(picture(7), "kept");

  const ProgramRun second = batch("7,5");
  ASSERT_EQ(second.status, 0) << second.err;
  const auto again = reports(second);
  ASSERT_EQ(again.size(), 2u);
  for (const auto& report : again) {
    EXPECT_TRUE(flag(report, "processed"));
    EXPECT_FALSE(flag(report, "output_written"));
  }
  EXPECT_EQ(test_support::read_file(picture(7)), "kept");
  EXPECT_EQ(test_support::read_file(picture(5)).size(), fs::file_size(picture(5)));
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures_), fs::directory_iterator()), 2);
  EXPECT_FALSE(before.empty());

  // Without a preview limit the picture is the full-size pattern.
  const ProgramRun full = batch("9", {});
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(test_support::read_file(picture(9)).rfind("P6\n1920 1080\n255\n", 0), 0u);
}

// What the validator refuses, the double refuses alike: the same status, the same output.
TEST_F(ValidatorDouble, RefusesWhatTheValidatorRefuses) {
  const std::vector<std::vector<std::string>> refused = {
      {"--clip", clip_, "--batch-frames", "1,2,3,4,5,6,7,8,9,10", "--output-directory", pictures_},
      {"--clip", clip_, "--batch-frames", "4,5,4", "--output-directory", pictures_},
      {"--clip", clip_, "--batch-frames", "4,5", "--output-directory", "pictures"},
      {"--clip", clip_, "--batch-frames", "4,5", "--output-directory", pictures_, "--preview-max-dimension", "32"},
      {"--clip", clip_, "--batch-frames", "4", "--output-directory", pictures_, "--reference-frame", "4"},
      {"--batch-frames", "4", "--output-directory", pictures_},
  };
  for (const auto& args : refused) {
    const ProgramRun validator = run_program(DOVRIN_FRAMEVERIFY_6_0, args);
    const ProgramRun stand_in = run_program(DOVRIN_SDK_HELPER_DOUBLE, args);
    EXPECT_EQ(validator.status, 2) << args[3];
    EXPECT_EQ(stand_in.status, validator.status) << args[3];
    EXPECT_EQ(stand_in.out, validator.out) << args[3];
    // The usage line names the program.
    std::string err = stand_in.err;
    if (const size_t at = err.find(DOVRIN_SDK_HELPER_DOUBLE); at != std::string::npos)
      err.replace(at, std::string(DOVRIN_SDK_HELPER_DOUBLE).size(), DOVRIN_FRAMEVERIFY_6_0);
    EXPECT_EQ(err, validator.err) << args[3];
  }
  EXPECT_TRUE(fs::is_empty(pictures_));
}

// The scenario's batch and frame steps, each giving the caller a batch it must refuse or read
// with care.
TEST_F(ValidatorDouble, ScenarioStepsShapeTheBatch) {
  struct Case {
    const char* name;
    std::string scenario;
    int status;
    std::vector<uint64_t> order;  // the reports' frames
    std::function<void(const std::vector<json::Value>&)> check;
  };
  const std::vector<Case> cases = {
      {"whole batch fails", "sleep 10\nfail 3\n", 3, {}, nullptr},
      {"frame fails", "@8 fail\n", 0, {6, 8},
       [&](const auto& r) {
         EXPECT_TRUE(flag(r[0], "processed"));
         EXPECT_FALSE(flag(r[1], "decoded"));
         EXPECT_EQ(text(r[1], "failure_stage"), "submit_read_job");
         EXPECT_FALSE(flag(r[1], "output_written"));
         EXPECT_FALSE(fs::exists(picture(8)));
       }},
      {"another order", "order 8,6\n@6 sleep 20\n", 0, {8, 6}, nullptr},
      {"wrong clip", "@8 clip /elsewhere.braw\n", 0, {6, 8},
       [&](const auto& r) {
         EXPECT_EQ(text(r[0], "clip"), clip_);
         EXPECT_EQ(text(r[1], "clip"), "/elsewhere.braw");
       }},
      {"old schema", "schema 6\n", 0, {6, 8},
       [&](const auto& r) {
         for (const auto& report : r) EXPECT_EQ(number(report, "schema_version"), 6u);
       }},
      {"frame past the clip", "frame-count 7\nsdk-version 5.1\n", 0, {6, 8},
       [&](const auto& r) {
         EXPECT_EQ(text(r[0], "runtime_sdk_version"), "5.1");
         EXPECT_TRUE(flag(r[0], "processed"));
         EXPECT_EQ(text(r[1], "failure_stage"), "validate_reference_frame_index");
         EXPECT_FALSE(fs::exists(picture(8)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(pictures_)) fs::remove(entry.path());
    ScratchDir::write_at(clip_ + ".scenario", c.scenario);
    const ProgramRun run = batch("6,8");
    ASSERT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(fs::is_empty(pictures_));
      continue;
    }
    const auto r = reports(run);
    ASSERT_EQ(r.size(), c.order.size());
    for (size_t k = 0; k < r.size(); ++k) EXPECT_EQ(number(r[k], "reference_frame"), c.order[k]);
    if (c.check) c.check(r);
  }
}

// One frame follows the scenario beside the clip, else the one under the clip's name a folder
// up (for a clip in a folder made under a random name), else it fails, saying so.
TEST_F(ValidatorDouble, OneFrameScenarioBesideTheClipOrOneFolderUp) {
  const std::string folder = scratch_.file("work-1234");
  fs::create_directory(folder);
  const std::string clip = folder + "/profile.braw";
  ScratchDir::write_at(clip, "clip");
  const auto check = [&] { return run_program(DOVRIN_SDK_HELPER_DOUBLE, {"--clip", clip, "--reference-frame", "0"}); };
  const ProgramRun none = check();
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no scenario beside " + clip), std::string::npos) << none.err;

  ScratchDir::write_at(scratch_.file("answer.txt"), "up {frame}");
  ScratchDir::write_at(scratch_.file("profile.braw.scenario"), "print " + scratch_.file("answer.txt") + "\n");
  const ProgramRun up = check();
  EXPECT_EQ(up.status, 0) << up.err;
  EXPECT_EQ(up.out, "up 0");
  ScratchDir::write_at(scratch_.file("beside.txt"), "beside");
  ScratchDir::write_at(clip + ".scenario", "print " + scratch_.file("beside.txt") + "\n");
  const ProgramRun beside = check();
  EXPECT_EQ(beside.status, 0) << beside.err;
  EXPECT_EQ(beside.out, "beside");
}

}  // namespace support_check_cases
}  // namespace
