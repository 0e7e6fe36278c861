// "rebuild-h26x" as a caller runs it: the checks before anything is written, the outcomes that
// write no file, the text and JSON it prints, and rebuilt files judged by ffmpeg and ffprobe.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/json.h"
#include "engine/rebuild/mxf/mxf_pictures.h"
#include "support/engine_process.h"
#include "support/gz_fixture.h"
#include "support/made_recordings.h"
#include "support/media_probe.h"
#include "support/memory_source.h"
#include "support/scratch_dir.h"

namespace {
namespace rebuild_h26x_command_cases {

using test_support::run_engine;
using test_support::ScratchDir;

std::vector<std::string> args(std::vector<std::string> more) {
  more.insert(more.begin(), "rebuild-h26x");
  return more;
}

// What the folder holds: no partial file, no output but the ones expected.
std::vector<std::string> names_in(const ScratchDir& dir) { return test_support::list_dir(dir.file("")); }

TEST(RebuildH26xCommand, RefusalsBeforeAnythingIsWritten) {
  const ScratchDir dir;
  const std::string source = dir.write("zeros.mov", std::vector<uint8_t>(1000, 0));
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  const Case cases[] = {
      {{"--max-pictures", "0"}, "error: the picture limit must be between 1 and 1000000"},
      {{"--max-pictures", "1000001"}, "error: the picture limit must be between 1 and 1000000"},
      {{"--end", "1001"}, "error: the stretch to rebuild from lies outside the source"},
      {{"--start", "10", "--end", "9"}, "error: the stretch to rebuild from lies outside the source"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> a = {source, "--output", dir.file("out.mov"), "--report", dir.file("r.json")};
    a.insert(a.end(), c.extra.begin(), c.extra.end());
    const auto run = run_engine(args(a));
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"zeros.mov"});
  }
  // start = end is a stretch, an empty one: nothing in it.
  const auto empty = run_engine(args({source, "--start", "1000", "--output", dir.file("out.mov"), "--report",
                                      dir.file("r.json"), "--format", "json"}));
  ASSERT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out,
            "{\"schema_version\":1,\"source\":{\"path\":\"" + source +
                "\",\"size_bytes\":1000,\"range_start\":1000,\"range_end\":1000},\"reference\":null,\"outcome\":"
                "\"no_pictures\",\"output_path\":null}\n");
}

TEST(RebuildH26xCommand, ALostIndexWithAndWithoutAReference) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const ScratchDir dir;
  const std::string lost = dir.write("lost-index.mov", load_gz_fixture("lost_index/avc_pcm-lost.mov.gz"));
  const std::string whole = dir.write("whole.mov", load_gz_fixture("lost_index/avc_pcm.mov.gz"));

  const auto alone = run_engine(args({lost, "--output", dir.file("alone.mov"), "--report", dir.file("alone.json")}));
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out,
            "Reelkeep H.264 and H.265 rebuild\n\nNothing was rebuilt and no file was written: NeedsReference\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("alone.mov")));
  const auto alone_report = json::parse(test_support::read_file(dir.file("alone.json")));
  ASSERT_TRUE(alone_report.ok());
  EXPECT_EQ(*alone_report->find("outcome")->as_string(), std::string("needs_reference"));
  EXPECT_TRUE(alone_report->find("output_path")->is_null());
  EXPECT_EQ(alone_report->find("limitations"), nullptr);

  const auto run = run_engine(args({lost, "--reference", whole, "--output", dir.file("out.mov"), "--report",
                                    dir.file("r.json")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("Reelkeep H.264 and H.265 rebuild\n\nOutput: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("\nRecording: 192 x 108, 12800/512 pictures per second (Reference), order by ByteOrder\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nPictures: 50 in the rebuilt file (2000 ms), 5 of them decoding can begin at; 50 found, "
                         "0 damaged, 0 missing, 0 built on what is lost\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nGaps: 0, with about 0 picture(s) missing that nothing lists; 0 other track(s) carried\n"
                         "Output SHA-256: "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(test_support::decoder_complaints(dir.file("out.mov")), "");
  EXPECT_EQ(test_support::frames_read(dir.file("out.mov"), "v:0"), 50u);
  const auto report = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("outcome")->as_string(), std::string("rebuilt"));
  EXPECT_EQ(*report->find("description_basis")->as_string(), std::string("reference"));
  EXPECT_EQ(report->find("output")->find("frame_count")->as_u64(), 50u);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"alone.json", "lost-index.mov", "out.mov", "r.json", "whole.mov"}));
}

TEST(RebuildH26xCommand, PicturesOfOneSliceWithSoundBetweenAskForAReference) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const ScratchDir dir;
  const std::vector<uint8_t> busy = test_support::busy_h264_with_pcm(dir.file("whole.mov"));
  ASSERT_FALSE(busy.empty());
  // Its index lost, and only its second half left: every picture a single slice, sound between,
  // decoding can begin at the IDR picture in the middle.
  const std::vector<uint8_t> zeroed = test_support::index_zeroed(busy);
  const std::string lost = dir.write(
      "lost.mov", std::vector<uint8_t>(zeroed.begin() + static_cast<std::ptrdiff_t>(zeroed.size() * 2 / 5), zeroed.end()));
  const auto alone = run_engine(args({lost, "--output", dir.file("alone.mov"), "--report", dir.file("alone.json")}));
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out,
            "Reelkeep H.264 and H.265 rebuild\n\nNothing was rebuilt and no file was written: NeedsReference\n");
  const auto run = run_engine(args({lost, "--reference", dir.file("whole.mov"), "--output", dir.file("out.mov"),
                                    "--report", dir.file("r.json")}));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto report = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("outcome")->as_string(), std::string("rebuilt"));
  EXPECT_GE(report->find("output")->find("frame_count")->as_u64(), 20u);
  EXPECT_EQ(test_support::decoder_complaints(dir.file("out.mov")), "");
}

TEST(RebuildH26xCommand, AnIntactIndexPrintsTheSameDocumentItWrites) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const ScratchDir dir;
  const std::string whole = dir.write("whole.mov", load_gz_fixture("lost_index/avc_pcm_timecode.mov.gz"));
  // Whole, with only damage asked for: nothing to do.
  const auto spared = run_engine(args({whole, "--only-if-damaged", "--output", dir.file("spared.mov"), "--report",
                                       dir.file("spared.json")}));
  ASSERT_EQ(spared.status, 0) << spared.err;
  EXPECT_EQ(spared.out, "Reelkeep H.264 and H.265 rebuild\n\nNothing was rebuilt and no file was written: Whole\n");

  const auto run = run_engine(args({whole, "--output", dir.file("out.mov"), "--report", dir.file("r.json"),
                                    "--format", "json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const auto printed = json::parse(run.out);
  const auto written = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(printed.ok() && written.ok());
  EXPECT_EQ(*printed, *written);
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
  EXPECT_EQ(*written->find("order_basis")->as_string(), std::string("own_index"));
  EXPECT_EQ(*written->find("frame_timing")->as_string(), std::string("as_recorded"));
  EXPECT_EQ(written->find("other_tracks")->as_array()->size(), 2u);
  EXPECT_TRUE(written->find("starts_at_timecode")->is_null());
  const auto streams = test_support::probe(dir.file("out.mov"));
  EXPECT_EQ(test_support::Streams::tag(streams.stream("data"), "timecode"), "01:00:00:00");
  EXPECT_EQ(test_support::decoder_complaints(dir.file("out.mov")), "");
}

TEST(RebuildH26xCommand, AnMxfRecordingCarriesItsSoundAndClock) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const ScratchDir dir;
  auto bytes = load_gz_fixture("mxf/m2_sd.mxf.gz");
  // A stretch in the middle written over with zeros.
  std::fill(bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2),
            bytes.begin() + static_cast<ptrdiff_t>(bytes.size() / 2 + 40'000), 0);
  const std::string source = dir.write("damaged.mxf", bytes);
  const auto run = run_engine(args({source, "--output", dir.file("out.mov"), "--report", dir.file("r.json")}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("order by ByteOrder\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("1 other track(s) carried\n"), std::string::npos) << run.out;
  EXPECT_EQ(test_support::decoder_complaints(dir.file("out.mov")), "");
  const auto report = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("codec")->as_string(), std::string("mpeg2"));
  EXPECT_EQ(*report->find("starts_at_timecode")->as_string(), std::string("10:00:00:00"));
  EXPECT_EQ(*report->find("other_tracks")->as_array()->at(0).find("codec")->as_string(), std::string("lpcm"));
  const auto streams = test_support::probe(dir.file("out.mov"));
  EXPECT_NE(streams.stream("audio"), nullptr);
  EXPECT_EQ(test_support::Streams::tag(streams.stream("video"), "timecode"), "10:00:00:00");
}

TEST(RebuildH26xCommand, AnMxfRecordingWithoutItsSetsBorrowsThemFromAReference) {
  if (!test_support::ffmpeg_present()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup)";
  const ScratchDir dir;
  const auto original = load_gz_fixture("mxf/h264_long.mxf.gz");
  // The recording's only parameter sets, in its first picture, made filler units of their size.
  const auto first = [&] {
    const test_support::MemorySource source(original);
    auto reading = mxf_pictures::read(source, 0, original.size(), 1, nullptr, {});
    return std::get<mxf_pictures::Recording>(*reading).pictures.at(0);
  }();
  auto bytes = original;
  const std::span<uint8_t> value(bytes.data() + first.offset, first.length);
  int cut = 0;
  for (const auto& unit : mxf_pictures::units(value)) {
    const uint8_t type = value[unit.start] & 0x1F;
    if (type != 7 && type != 8) continue;
    value[unit.start] = 0x0C;
    std::fill(value.begin() + unit.start + 1, value.begin() + unit.end - 1, 0xFF);
    value[unit.end - 1] = 0x80;
    ++cut;
  }
  ASSERT_EQ(cut, 2);
  const std::string source = dir.write("damaged.mxf", bytes);
  const std::string whole = dir.write("whole.mxf", original);
  const auto alone = run_engine(args({source, "--output", dir.file("alone.mov"), "--report", dir.file("alone.json")}));
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.out,
            "Reelkeep H.264 and H.265 rebuild\n\nNothing was rebuilt and no file was written: NeedsReference\n");

  const auto run = run_engine(args({source, "--reference", whole, "--output", dir.file("out.mov"), "--report",
                                    dir.file("r.json")}));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(run.out.find("Output: "), std::string::npos) << run.out;
  EXPECT_EQ(test_support::decoder_complaints(dir.file("out.mov")), "");
  const auto report = json::parse(test_support::read_file(dir.file("r.json")));
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(*report->find("codec")->as_string(), std::string("h264"));
  EXPECT_EQ(*report->find("description_basis")->as_string(), std::string("reference"));
  // Every picture decodes with the sets lent.
  EXPECT_EQ(report->find("pictures")->find("recorded")->as_u64(), 20u);
  EXPECT_EQ(test_support::frames_read(dir.file("out.mov"), "v:0"),
            report->find("pictures")->find("recorded")->as_u64());
}

}  // namespace rebuild_h26x_command_cases
}  // namespace
