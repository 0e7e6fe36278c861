// "rebuild-nev" as a caller runs it: the checks in their order, the files it leaves, the report,
// what it prints, and the rebuilt file as outside readers (ffprobe, ffmpeg) see it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/json.h"
#include "engine/rebuild/nev/nev_rebuild.h"
#include "engine/tests/support/engine_process.h"
#include "engine/tests/support/external_tool.h"
#include "engine/tests/support/memory_source.h"
#include "engine/tests/support/nev_builder.h"
#include "engine/tests/support/scratch_dir.h"

namespace {
namespace rebuild_nev_command_cases {

using nev_builder::Recording;
using test_support::run_engine;
using test_support::ScratchDir;

// The subcommand's name goes in front of the options, so a test lists only what follows it. The
// list is taken by value, and the caller's own copy stays as it was.
std::vector<std::string> args(std::vector<std::string> more) {
  more.insert(more.begin(), "rebuild-nev");
  return more;
}

// ffprobe's packets of one stream kind as (position, size), adjacent ones joined into runs when
// `join` is set (ffprobe cuts sound into packets of its own).
std::vector<std::pair<uint64_t, uint64_t>> packets(const std::string& path, const std::string& streams,
                                                   bool join) {
  const auto out = run_tool({"ffprobe", "-v", "error", "-select_streams", streams, "-show_entries",
                             "packet=pos,size", "-of", "csv=p=0", path});
  // Stays empty when ffprobe could not be run, so a caller must assert the length before it
  // compares entries by index.
  std::vector<std::pair<uint64_t, uint64_t>> list;
  if (!out) return list;
  std::istringstream lines(*out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    // ffprobe prints the fields in its own order, size before pos, whatever order show_entries
    // names. The line "4096,512" is therefore size 4096 at position 512.
    const uint64_t pos = std::stoull(line.substr(comma + 1)), size = std::stoull(line.substr(0, comma));
    // A packet joins the last run only if it begins exactly where that run ends: (100, 50)
    // followed by (150, 50) becomes (100, 100), while one at 160 starts a run of its own.
    if (join && !list.empty() && list.back().first + list.back().second == pos)
      list.back().second += size;
    else
      list.emplace_back(pos, size);
  }
  return list;
}

// Damage is made in three places (index, one picture, the sound) and the output is checked twice:
// by the engine's own reader, which says where pictures and chunks should lie, and then by ffprobe
// and ffmpeg, which must agree.
TEST(RebuildNevCommand, ADamagedRecordingWithAReferencePlaysAsPlanned) {
  if (!tool_available("ffprobe") || !tool_available("ffmpeg"))
    GTEST_SKIP() << "ffprobe or ffmpeg is not installed (scripts/setup installs ffmpeg)";
  ScratchDir dir;
  nev_builder::Spec spec;
  spec.samples_per_chunk = 3'200;  // two frames a chunk
  spec.frames = 16;
  const Recording whole = nev_builder::build(spec);
  // The damage goes into a copy, because the untouched recording is written out below as the
  // reference.
  Recording damaged = whole;
  // With the index zeroed the header has to come from the reference, which is what header_basis is
  // checked for further down.
  nev_builder::zero_index(damaged);
  nev_builder::damage_frame(damaged, 5);
  nev_builder::fill(damaged, damaged.sound[5].position + damaged.sound[5].size + 1, 1, 0x31);
  const std::string source = dir.write("damaged.nev", damaged.bytes);
  const std::string reference = dir.write("whole.nev", whole.bytes);
  const std::string out = dir.file("out.nev");
  const auto run = run_engine(args({source, "--reference", reference, "--output", out, "--report",
                                    dir.file("r.json"), "--format", "json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  // The first newline is also the last character: the JSON report is printed on a single line.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
  const auto report = json::parse(run.out);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("outcome")->as_string(), std::string("rebuilt"));
  EXPECT_EQ(*report->find("header_basis")->as_string(), std::string("reference"));
  const auto* frames = report->find("frames");
  EXPECT_EQ(frames->find("found")->as_u64(), 16u);
  // The damaged picture is counted apart but still has its place: 15 kept and 1 damaged make the
  // 16 found, with none missing and no gap.
  EXPECT_EQ(frames->find("kept")->as_u64(), 15u);
  EXPECT_EQ(frames->find("damaged")->as_u64(), 1u);
  EXPECT_EQ(frames->find("missing")->as_u64(), 0u);
  EXPECT_TRUE(report->find("gaps")->as_array()->empty());
  const auto* sound = &report->find("other_tracks")->as_array()->at(0);
  // 16 frames at two a chunk make 8 chunks.
  EXPECT_EQ(sound->find("chunks")->as_u64(), 8u);
  // One chunk's worth: 3,200 samples of 6 bytes, 19,200 bytes. More would mean that sound from
  // undamaged chunks had been replaced as well.
  EXPECT_EQ(sound->find("written_anew_bytes")->as_u64(), 3'200u * 6);

  // The outside judge lists exactly the planned pictures and chunks.
  const std::string bytes = test_support::read_file(out);
  const std::vector<uint8_t> out_bytes(bytes.begin(), bytes.end());
  test_support::MemorySource rebuilt(out_bytes);
  // The rebuilt file must now stand on its own header, without the reference.
  const auto head = nev_rebuild::head_of(rebuilt, 0, rebuilt.len(), crm_rebuild::HeaderBasis::own);
  ASSERT_TRUE(head.ok() && *head);
  const auto& h = **head;
  ASSERT_TRUE(h.sound);
  const auto map = nev_rebuild::sound_map_of(h, 0);
  const auto followed = nev_rebuild::follow(rebuilt, rebuilt.len(), nev_rebuild::pattern_of(h, 0),
                                            h.first_picture_chunk, true, &map, 0);
  ASSERT_TRUE(followed.ok());
  std::vector<uint64_t> pictures;
  // Walks the media from the first picture chunk to the end. A step of another kind would be a
  // stretch that is neither picture nor sound, which the rebuild must not leave behind.
  for (const auto& step : followed->steps) {
    EXPECT_TRUE(step.kind == nev_rebuild::StepKind::frame || step.kind == nev_rebuild::StepKind::sound)
        << static_cast<int>(step.kind) << " at " << step.position << " first " << h.first_picture_chunk;
    if (step.kind == nev_rebuild::StepKind::frame) pictures.push_back(step.position);
  }
  const auto video = packets(out, "v", false);
  // Still 16 pictures, so the damaged one's place is filled and the sound keeps its length beside
  // it. Both sizes are asserted because the loop indexes the two lists together.
  ASSERT_EQ(video.size(), 16u);
  ASSERT_EQ(pictures.size(), 16u);
  for (size_t i = 0; i < video.size(); ++i) {
    EXPECT_EQ(video[i].first, pictures[i]) << "picture " << i;
    EXPECT_EQ(video[i].second, 4'096u);
  }
  // Pictures lie between the chunks, so joining ffprobe's packets gives one run for each chunk,
  // which can be held against the chunk list entry by entry.
  const auto audio = packets(out, "a", true);
  ASSERT_EQ(audio.size(), h.sound->chunks.size());
  for (size_t i = 0; i < audio.size(); ++i) {
    EXPECT_EQ(audio[i].first, h.sound->chunks[i].offset);
    EXPECT_EQ(audio[i].second, uint64_t{h.sound->chunks[i].samples} * 6);
  }
  // Decodes the sound and throws the result away. At "-v error" ffmpeg reports nothing but errors,
  // so an empty text means it had no complaint.
  const auto decoded = run_tool({"ffmpeg", "-v", "error", "-i", out, "-map", "0:a", "-f", "null", "-"}, true);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(*decoded, "");
}

TEST(RebuildNevCommand, TextLinesAndOutcomes) {
  ScratchDir dir;
  nev_builder::Spec spec;
  // A silent recording, so the note on how sound is judged must not appear in the text below.
  spec.sound = false;
  spec.frames = 8;
  Recording r = nev_builder::build(spec);
  nev_builder::damage_frame(r, 2);
  const std::string source = dir.write("damaged.nev", r.bytes);
  const auto run = run_engine(args({source, "--output", dir.file("out.nev"), "--report", dir.file("r.json")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Reelkeep Nikon RAW rebuild\n\nOutput: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Recording: 1920 x 1080, 24000/1001 frames per second, index Own\n"), std::string::npos) << run.out;
  // 7 frames at 24000/1001 a second last 291.96 ms, printed without the fraction as 291. Here the
  // damaged frame is left out and makes a gap, unlike the recording with sound above.
  EXPECT_NE(run.out.find("Frames: 7 in the rebuilt file (291 ms); 7 as recorded, 0 shown as another frame, "
                         "1 left out in 1 gap(s)\nOutput SHA-256: "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nNote: A frame is judged by"), std::string::npos);
  EXPECT_EQ(run.out.find("Note: Sound is not judged"), std::string::npos);

  // Intact, with --only-if-damaged: nothing written, exit 0.
  const std::string whole = dir.write("whole.nev", nev_builder::build(spec).bytes);
  const auto same = run_engine(args({whole, "--output", dir.file("w.nev"), "--report", dir.file("w.json"),
                                     "--only-if-damaged"}));
  ASSERT_EQ(same.status, 0) << same.err;
  // Compared as a whole, so nothing else may be printed when there is no output.
  EXPECT_EQ(same.out, "Reelkeep Nikon RAW rebuild\n\nNothing was rebuilt and no file was written: Whole\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("w.nev")));

  // No frame at all.
  const std::string nothing = dir.write("nothing.nev", std::vector<uint8_t>(10'000, 0x20));
  const auto none = run_engine(args({nothing, "--output", dir.file("n.nev"), "--report", dir.file("n.json"),
                                     "--format", "json"}));
  ASSERT_EQ(none.status, 0) << none.err;
  const auto report = json::parse(none.out);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("outcome")->as_string(), std::string("no_frames"));
  // The report keeps output_path as a null but leaves width out altogether, so one is tested with
  // is_null and the other for a missing key.
  EXPECT_TRUE(report->find("output_path")->is_null());
  EXPECT_EQ(report->find("width"), nullptr);
}

TEST(RebuildNevCommand, RefusalsBeforeAnythingIsRead) {
  ScratchDir dir;
  const std::string source = dir.write("whole.nev", nev_builder::build(nev_builder::Spec{}).bytes);
  // The nearest values outside the allowed range of 1 to 1000000, one at each end.
  for (const char* limit : {"0", "1000001"}) {
    const auto run = run_engine(args({source, "--output", dir.file("o.nev"), "--report", dir.file("r.json"),
                                      "--max-frames", limit}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error: the frame limit must be between 1 and 1000000\n");
  }
  // A report path that already exists must be refused before the output is begun: the run may not
  // leave an o.nev without its report.
  const std::string taken = dir.write("taken.json", std::vector<uint8_t>{'{', '}'});
  const auto run = run_engine(args({source, "--output", dir.file("o.nev"), "--report", taken}));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("refusing to overwrite existing rebuild report"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir.file("o.nev")));
}

}  // namespace rebuild_nev_command_cases
}  // namespace
