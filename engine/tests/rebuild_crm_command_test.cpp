// "rebuild-crm" as a caller runs it: the checks in their order, the files it leaves, the report,
// what it prints, and the rebuilt file as an outside reader (ffprobe) sees it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "common/json.h"
#include "engine/cli/rebuild_crm_command.h"
#include "engine/rebuild/crm/crm_rebuild.h"
#include "engine/tests/support/memory_source.h"
#include "engine/tests/support/crm_builder.h"
#include "engine/tests/support/engine_process.h"
#include "engine/tests/support/external_tool.h"
#include "engine/tests/support/scratch_dir.h"

namespace {
namespace rebuild_crm_command_cases {

using crm_builder::Recording;
using crm_builder::Spec;
using test_support::run_engine;
using test_support::ScratchDir;

std::vector<std::string> args(std::vector<std::string> more) {
  more.insert(more.begin(), "rebuild-crm");
  return more;
}

// ffprobe's packets of one stream kind ("v", "a", ...) as (position, size).
std::vector<std::pair<uint64_t, uint64_t>> packets(const std::string& path, const std::string& streams) {
  const auto out = run_tool({"ffprobe", "-v", "error", "-select_streams", streams, "-show_entries",
                             "packet=pos,size", "-of", "csv=p=0", path});
  std::vector<std::pair<uint64_t, uint64_t>> list;
  if (!out) return list;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    // csv prints "size,pos"
    list.emplace_back(std::stoull(line.substr(comma + 1)), std::stoull(line.substr(0, comma)));
  }
  return list;
}

TEST(RebuildCrmCommand, DamagedRecordingWithReferenceIsRebuiltAndPlays) {
  if (!tool_available("ffprobe")) GTEST_SKIP() << "ffprobe is not installed (scripts/setup installs ffmpeg)";
  ScratchDir dir;
  Spec spec;
  spec.groups = 8;
  const Recording whole = crm_builder::build(spec);
  Recording damaged = whole;
  crm_builder::zero_index(damaged);
  // Groups 3 and 4 overwritten: one stretch gone, counted by the timecode on both sides.
  crm_builder::fill(damaged, damaged.groups[3].position, damaged.groups[3].size + damaged.groups[4].size, 0x00);
  const std::string source = dir.write("damaged.crm", damaged.bytes);
  const std::string reference = dir.write("whole.crm", whole.bytes);
  const auto run = run_engine(args({source, "--reference", reference, "--output", dir.file("out.crm"),
                                    "--report", dir.file("r.json")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Reelkeep Canon RAW rebuild\n\nOutput: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Recording: 4096 x 2160, 25/1 frames per second, index Reference\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Frames: 12 in the rebuilt file (480 ms); 12 found, 0 shown as the frame before, 4 missing in 1 gap(s); 3 other track(s)\n"),
            std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Note: The index of the recording was gone."), std::string::npos);

  const auto report = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("outcome")->as_string(), std::string("rebuilt"));
  EXPECT_EQ(*report->find("header_basis")->as_string(), std::string("reference"));
  const auto& gap = report->find("gaps")->as_array()->at(0);
  EXPECT_EQ(gap.find("exact")->as_bool(), true);
  EXPECT_EQ(gap.find("missing_frames")->as_u64(), 4u);

  // The outside judge: every frame that holds, where the rebuilt index says, and each chunk of
  // every other track once.
  const auto frames = packets(dir.file("out.crm"), "v");
  ASSERT_EQ(frames.size(), 12u);
  const std::string out = test_support::read_file(dir.file("out.crm"));
  const size_t kept[] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& laid = whole.frames[kept[i]];
    ASSERT_EQ(frames[i].second, laid.size);
    EXPECT_EQ(out.substr(frames[i].first, frames[i].second),
              std::string(whole.bytes.begin() + laid.position, whole.bytes.begin() + laid.position + laid.size))
        << "frame " << i;
  }
  // Our own readers read it whole: its head, and every frame counted by the survey.
  const std::vector<uint8_t> out_bytes(out.begin(), out.end());
  test_support::MemorySource rebuilt(out_bytes);
  auto head = crm_rebuild::head_of(rebuilt, 0, rebuilt.len(), false);
  ASSERT_TRUE(head.ok() && *head);
  EXPECT_EQ((*head)->tracks.size(), 4u);
  const auto survey = crm_rebuild::survey(rebuilt, std::chrono::steady_clock::now() + std::chrono::minutes(1));
  ASSERT_TRUE(survey);
  EXPECT_EQ(survey->frames, 12u);
  EXPECT_FALSE(survey->cut_short);

  // ffprobe cuts sound into packets of its own; runs of adjacent packets are the chunks.
  std::vector<std::pair<uint64_t, uint64_t>> runs;
  for (const auto& [pos, size] : packets(dir.file("out.crm"), "a")) {
    if (!runs.empty() && runs.back().first + runs.back().second == pos)
      runs.back().second += size;
    else
      runs.emplace_back(pos, size);
  }
  ASSERT_EQ(runs.size(), 6u);
  const size_t sound_kept[] = {0, 1, 2, 5, 6, 7};
  for (size_t i = 0; i < runs.size(); ++i) {
    const auto& laid = whole.sound_chunks[sound_kept[i]];
    ASSERT_EQ(runs[i].second, laid.size);
    EXPECT_EQ(out.substr(runs[i].first, runs[i].second),
              std::string(whole.bytes.begin() + laid.position, whole.bytes.begin() + laid.position + laid.size));
  }
}

TEST(RebuildCrmCommand, WholeRecordingWithOnlyIfDamagedWritesNothing) {
  ScratchDir dir;
  const std::string source = dir.write("whole.crm", crm_builder::build(Spec{}).bytes);
  const auto run = run_engine(args({source, "--output", dir.file("out.crm"), "--report",
                                    dir.file("r.json"), "--only-if-damaged"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Reelkeep Canon RAW rebuild\n\nNothing was rebuilt and no file was written: Whole\n");
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"r.json", "whole.crm"}));
  const auto report = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("outcome")->as_string(), std::string("whole"));
  EXPECT_TRUE(report->find("output_path")->is_null());
  EXPECT_EQ(report->find("limitations"), nullptr);

  // The same in JSON: the report file's document, compact on one line.
  const auto json_run = run_engine(args({source, "--output", dir.file("out.crm"), "--report",
                                         dir.file("r2.json"), "--only-if-damaged", "--format", "json"}));
  ASSERT_EQ(json_run.status, 0) << json_run.err;
  EXPECT_EQ(json_run.out.find('\n'), json_run.out.size() - 1);
  EXPECT_EQ(*json::parse(json_run.out)->find("outcome")->as_string(), std::string("whole"));
}

TEST(RebuildCrmCommand, RefusalsComeBeforeAnyFileIsTouched) {
  ScratchDir dir;
  const std::string source = dir.write("whole.crm", crm_builder::build(Spec{}).bytes);
  const std::string taken = dir.write("taken", std::string("x"));
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    std::string report;
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {"no frames allowed", {"--max-frames", "0"}, dir.file("r.json"), dir.file("o.crm"),
       "error: the frame limit must be between 1 and 1000000\n"},
      {"too many frames allowed", {"--max-frames", "1000001"}, dir.file("r.json"), dir.file("o.crm"),
       "error: the frame limit must be between 1 and 1000000\n"},
      {"report exists", {}, taken, dir.file("o.crm"), "error: refusing to overwrite existing rebuild report: "},
      {"stretch past the source", {"--end", "999999999"}, dir.file("r.json"), dir.file("o.crm"),
       "error: the stretch to rebuild from lies outside the source\n"},
      {"start after end", {"--start", "100", "--end", "10"}, dir.file("r.json"), dir.file("o.crm"),
       "error: the stretch to rebuild from lies outside the source\n"},
      {"output exists", {}, dir.file("r.json"), taken, "error: refusing to overwrite existing rebuilt recording: "},
      {"output name not UTF-8", {}, dir.file("r.json"), dir.file("o\xff.crm"), "error: the output's name is not valid UTF-8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cli::RebuildCrmArgs a;
    a.source = source;
    a.output = c.output;
    a.report = c.report;
    a.max_frames = 1'000'000;
    for (size_t i = 0; i + 1 < c.extra.size(); i += 2) {
      const uint64_t value = std::stoull(c.extra[i + 1]);
      if (c.extra[i] == "--max-frames") a.max_frames = value;
      if (c.extra[i] == "--start") a.start = value;
      if (c.extra[i] == "--end") a.end = value;
    }
    std::string out;
    const auto status = cli::rebuild_crm_command(a, out);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(("error: " + status.error().text() + "\n").substr(0, c.error.size()), c.error);
    EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"taken", "whole.crm"}));
  }
  // As the engine runs it: a usage refused before any file is touched, exit status 1.
  const auto run = run_engine(args({source, "--output", dir.file("o.crm"), "--report", dir.file("r.json"),
                                    "--max-frames", "0"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error: the frame limit must be between 1 and 1000000\n");
  EXPECT_EQ(test_support::list_dir(dir.path()), (std::vector<std::string>{"taken", "whole.crm"}));
}

TEST(RebuildCrmCommand, NothingToRebuildOutcomesExitZeroWithoutFiles) {
  ScratchDir dir;
  Recording gone = crm_builder::build(Spec{});
  crm_builder::zero_index(gone);
  Spec odd;
  odd.sound_format = "mp4a";  // a kind of sound that is not measured
  const std::string needs = dir.write("gone.crm", gone.bytes);
  const std::string unknown = dir.write("odd.crm", crm_builder::build(odd).bytes);
  const std::string empty = dir.write("empty.crm", std::string(4096, '\0'));
  const std::pair<std::string, std::string> cases[] = {
      {needs, "NeedsReference"}, {unknown, "UnknownTracks"}, {empty, "NoFrames"}};
  int n = 0;
  for (const auto& [source, outcome] : cases) {
    SCOPED_TRACE(outcome);
    const std::string report = dir.file("r" + std::to_string(n++) + ".json");
    const auto run = run_engine(args({source, "--output", dir.file("out.crm"), "--report", report}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Reelkeep Canon RAW rebuild\n\nNothing was rebuilt and no file was written: " + outcome + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.crm")));
  }
  for (const auto& name : test_support::list_dir(dir.path()))
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << name;
}

}  // namespace rebuild_crm_command_cases
}  // namespace
