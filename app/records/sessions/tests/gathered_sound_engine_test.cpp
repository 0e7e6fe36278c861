// The sound of several extracted chunks gathered by the application, and its manifest, handed
// to the engine's "synthesize-with-sound": the engine reads the manifest as written and lays
// each chunk's sound after its frame of the whole frame pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/sessions/sound_summaries.h"
#include "common/json.h"
#include "support/braw_builder.h"
#include "support/bundle_builders.h"
#include "support/movie_builder.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "support/sound_stretches.h"

namespace app {
namespace {
namespace gathered_sound_engine_cases {

namespace mb = movie_builder;

// One extracted chunk: its sound pack written out, its gaps as the chunk's extraction lists them.
ChunkSound chunkOf(const test_support::ScratchDir& dir, const std::string& name, const test_support::SoundPack& pack) {
  ChunkSound chunk{dir.write(name, pack.bytes), pack.bytes.size(), {}};
  for (const auto& gap : pack.gaps)
    chunk.gaps.push_back({static_cast<int64_t>(gap.after_frame), gap.length_bytes, gap.output_offset});
  return chunk;
}

TEST(GatheredSoundThroughTheEngine, EachChunksSoundFollowsItsFrame) {
  test_support::ScratchDir dir;
  // Two chunks of 24 frames, each with a second of sound after its last frame: the first laid
  // as a camera lays it (padded to its 4 KiB boundaries), the second bare.
  test_support::SoundPack first, second;
  first.add(23, test_support::laid_on_a_card(test_support::sine_second(0)));
  second.add(23, test_support::sine_second(1));
  GatheredSound sound{dir.file("gathered.sound"), {}, 0};
  ASSERT_TRUE(sound.add(chunkOf(dir, "chunk-1.sound", first), 0).ok());
  ASSERT_TRUE(sound.add(chunkOf(dir, "chunk-2.sound", second), 24).ok());
  const std::string manifest = dir.write("sound.json", SoundManifest{sound.gaps}.json());

  // The frames of both chunks in one pack, and a reference clip of 25 pictures at 24 a second
  // with one second of in24 sound after the first 24.
  const std::string frames = dir.write("frames.pack", braw_builder::frame_pack(48).bytes);
  mb::ReferenceClipSpec clip;
  clip.frames.resize(25);
  clip.sound.front().pictures_per_chunk = 24;
  clip.sound.front().chunk_samples = {48'000};
  const std::string profile = dir.write("template.braw", mb::braw_movie(mb::reference_clip(clip)).bytes);

  const std::string report = dir.file("report.json");
  const auto run = test_support::run_program(
      app_test::realEngine().string(), {"synthesize-with-sound", frames, "--profile-template", profile, "--sound-pack", sound.pack,
                             "--sound-manifest", manifest, "--output", dir.file("rebuilt.braw"), "--report", report,
                             "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  auto document = json::parse(test_support::read_file(report));
  ASSERT_TRUE(document.ok());
  const json::Value* section = document->find("sound");
  ASSERT_NE(section, nullptr);
  auto summary = decodeEngineDocument<FoundSoundSummary>(json::write_compact(*section));
  ASSERT_TRUE(summary.ok()) << summary.error().text();
  EXPECT_EQ(summary->status, "rebuilt");
  ASSERT_TRUE(summary->plan);
  EXPECT_EQ(summary->plan->momentsRecorded, 96'000u);
  EXPECT_EQ(summary->plan->momentsSilent, 0u);

  // The recorded pieces, read back from the gathered pack where the report places them: the
  // first chunk's second, then the second chunk's.
  const std::string gathered = test_support::read_file(sound.pack);
  std::vector<std::string> recorded;
  for (const json::Value& segment : *document->find("segments")->as_array()) {
    if (*segment.find("source_role")->as_string() != "sound_found_between_frames") continue;
    recorded.push_back(gathered.substr(*segment.find("source_offset")->as_u64(), *segment.find("length")->as_u64()));
  }
  const auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  EXPECT_EQ(recorded, (std::vector<std::string>{text(test_support::sine_second(0)), text(test_support::sine_second(1))}));
}

}  // namespace gathered_sound_engine_cases
}  // namespace
}  // namespace app
