// The "rebuild-r3d" command as a caller runs it: its text and JSON results, its report, and
// the refusals that leave no file behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/json.h"
#include "support/engine_process.h"
#include "support/r3d_builder.h"
#include "support/scratch_dir.h"

namespace {
namespace rebuild_r3d_command_cases {

using test_support::run_engine;
using test_support::ScratchDir;
namespace r3d = test_support::r3d;

// A RED2 recording of four frames whose first chunk is gone, and a whole recording of the same
// camera to lend one.
struct Damaged {
  // Each test builds its own Damaged, so every folder listing starts from just these two
  // recordings and can be compared exactly.
  ScratchDir dir;
  std::string source, reference;
  Damaged() {
    const r3d::Red2Header h;
    std::vector<r3d::Bytes> frames;
    // The numbers skip 12, 13 and 14, so a rebuild has to report 3 missing frames in 1 gap while
    // finding 4.
    for (uint32_t n : {10u, 11u, 15u, 16u}) frames.push_back(r3d::rdi(h, {.number = n, .seed = n}));
    r3d::Recording r = r3d::red2_recording(r3d::red2_first_chunk(h), frames);
    // The zeros go over the finished recording, so the file keeps its length and the frames keep
    // their offsets; only the opening 4096 bytes lose their content.
    std::fill(r.bytes.begin(), r.bytes.begin() + 4096, 0);
    source = dir.write("damaged.R3D", r.bytes);
    // Built from the same header `h`, so its first chunk fits the damaged frames. One frame is
    // enough, since only the first chunk is borrowed.
    reference = dir.write("whole.R3D", r3d::red2_recording(r3d::red2_first_chunk(h), {r3d::rdi(h, {.number = 1})}).bytes);
  }
};

TEST(RebuildR3dCommand, RebuildsWithAReference) {
  Damaged d;
  const std::string out = d.dir.file("out.R3D"), report = d.dir.file("r.json");
  const auto r = run_engine({"rebuild-r3d", d.source, "--reference", d.reference, "--output", out, "--report", report});
  ASSERT_EQ(r.status, 0) << r.err;
  // canonical() throws on a path that does not exist, so this comes after the status assertion.
  // The command prints the resolved path, which differs from `out` when the scratch folder lies
  // behind a symlink.
  const std::string resolved = std::filesystem::canonical(out).string();
  // The comparison stops before the digest, whose value is not pinned here. Were the digest line
  // absent, find() would give npos, substr() would return the whole text and the comparison would
  // fail.
  EXPECT_EQ(r.out.substr(0, r.out.find("Output SHA-256: ")),
            "Reelkeep RED rebuild\n\nOutput: " + resolved +
                "\nRecording: 8192 x 4320, layout Red2, version 1.0a, first chunk Reference\n"
                "Frames: 4 in the rebuilt file (166 ms); 4 found, 0 left out, 3 missing in 1 gap(s); 0 chunk(s) of sound\n");
  EXPECT_NE(r.out.find("Note: The first chunk of the recording was gone."), std::string::npos);
  const auto doc = json::parse(test_support::read_file(report));
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(*doc->find("outcome")->as_string(), "rebuilt");
  EXPECT_EQ(*doc->find("output_path")->as_string(), resolved);
  EXPECT_EQ(*doc->find("layout")->as_string(), "red2");
  EXPECT_EQ(*doc->find("header_basis")->as_string(), "reference");
  EXPECT_EQ(*doc->find("output")->find("size_bytes")->as_u64(), std::filesystem::file_size(out));
  // The exact listing also shows that no temporary file stays beside the output and the report.
  EXPECT_EQ(test_support::list_dir(d.dir.path()),
            (std::vector<std::string>{"damaged.R3D", "out.R3D", "r.json", "whole.R3D"}));

  // The same as one JSON line, the file's document compact.
  const auto j = run_engine({"rebuild-r3d", d.source, "--reference", d.reference, "--output", d.dir.file("o2.R3D"),
                             "--report", d.dir.file("r2.json"), "--format", "json"});
  ASSERT_EQ(j.status, 0) << j.err;
  // One newline in all means the document is not spread over lines and no text report is mixed
  // into standard output.
  ASSERT_EQ(std::count(j.out.begin(), j.out.end(), '\n'), 1);
  const auto line = json::parse(j.out);
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(*line->find("frames")->find("missing")->as_u64(), 3u);
  EXPECT_TRUE(line->find("frame_rate")->is_object());
}

// Finding nothing to rebuild is an answer and not an error: the exit status is 0 and the report is
// written, but the output file is not.
TEST(RebuildR3dCommand, NothingToRebuildIsASuccess) {
  Damaged d;
  struct Case {
    std::vector<std::string> extra;
    const char* variant;
    const char* outcome;
  };
  // With "--end 7" the stretch covers only zeroed bytes, so no frame is found. Without it the four
  // frames are found, but no first chunk is there to put before them.
  const Case cases[] = {
      {{"--end", "7"}, "NoFrames", "no_frames"},
      {{}, "NeedsReference", "needs_reference"},
  };
  int k = 0;
  for (const Case& c : cases) {
    // The declarators are evaluated left to right, so both names use the same k before it goes up:
    // out0 with r0, then out1 with r1. Fresh names keep the second run from meeting the first
    // run's report.
    const std::string out = d.dir.file("out" + std::to_string(k) + ".R3D"), report = d.dir.file("r" + std::to_string(k++) + ".json");
    std::vector<std::string> args = {"rebuild-r3d", d.source, "--output", out, "--report", report};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const auto r = run_engine(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole text is compared, so a digest, frame counts or notes after this line would fail
    // the test. The text shows the outcome as NoFrames, the JSON as no_frames.
    EXPECT_EQ(r.out, std::string("Reelkeep RED rebuild\n\nNothing was rebuilt and no file was written: ") + c.variant + "\n");
    EXPECT_FALSE(std::filesystem::exists(out));
    const auto doc = json::parse(test_support::read_file(report));
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(*doc->find("outcome")->as_string(), c.outcome);
    // The two absences differ: output_path stays in the document as null, while the summary's
    // keys, such as limitations, are left out and find() returns a null pointer.
    EXPECT_TRUE(doc->find("output_path")->is_null());
    EXPECT_EQ(doc->find("limitations"), nullptr);
  }
}

TEST(RebuildR3dCommand, RefusalsLeaveNoFileBehind) {
  Damaged d;
  const std::string out = d.dir.file("out.R3D"), report = d.dir.file("r.json");
  // A real rebuild tells the exact output size, so that the byte limit below can be set one byte
  // short of it. Unreadable JSON gives 0, which the assertion after the lambda catches.
  const auto planned = [&] {
    const auto r = run_engine({"rebuild-r3d", d.source, "--reference", d.reference, "--output", d.dir.file("p.R3D"),
                               "--report", d.dir.file("p.json"), "--format", "json"});
    const auto doc = json::parse(r.out);
    return doc.ok() ? doc->find("output")->find("size_bytes")->as_u64().value_or(0) : 0;
  }();
  ASSERT_GT(planned, 0u);
  // The trial run's files must go, or the exact listings in the loop below would include them.
  std::filesystem::remove(d.dir.file("p.R3D"));
  std::filesystem::remove(d.dir.file("p.json"));
  const std::string existing = d.dir.write("taken.R3D", std::string("x"));
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // The values sit close to the limits where that matters: one byte under the planned size, 0 and
  // 1000001 around the accepted 1 to 1000000, a start one past its end, and 2 frames allowed where
  // the recording holds 4.
  const std::vector<Case> cases = {
      {{"--max-output-bytes", std::to_string(planned - 1), "--reference", d.reference},
       "the rebuilt recording would be " + std::to_string(planned) + " bytes: more than the limit allows"},
      {{"--max-frames", "0"}, "the frame limit must be between 1 and 1000000"},
      {{"--max-frames", "1000001"}, "the frame limit must be between 1 and 1000000"},
      {{"--end", "999999999"}, "the stretch to rebuild from lies outside the source"},
      {{"--start", "100", "--end", "99"}, "the stretch to rebuild from lies outside the source"},
      {{"--reference", d.reference, "--max-frames", "2"}, "more than 2 frames: the recording is longer than the limit allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> args = {"rebuild-r3d", d.source, "--output", out, "--report", report};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = run_engine(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // Because a refusal leaves neither file, every case can reuse the same output and report
    // paths. The recording taken.R3D was there before the loop.
    EXPECT_EQ(test_support::list_dir(d.dir.path()),
              (std::vector<std::string>{"damaged.R3D", "taken.R3D", "whole.R3D"}));
  }
  // An existing output is refused before the rebuild runs, and no report is written.
  const auto taken = run_engine({"rebuild-r3d", d.source, "--output", existing, "--report", report});
  EXPECT_EQ(taken.status, 1);
  EXPECT_FALSE(std::filesystem::exists(report));
  // Only-if-damaged on a whole recording writes nothing.
  const auto whole = run_engine({"rebuild-r3d", d.reference, "--output", out, "--report", report, "--only-if-damaged"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_NE(whole.out.find("no file was written: Whole"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace rebuild_r3d_command_cases
}  // namespace
