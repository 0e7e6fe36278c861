// The single runs on the real engine of a test bundle: the index of built BRAW clips (a long
// sparse one among them), of FFmpeg-made movies without a BRAW track, and the profile of the
// synthesis template reached through a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/engine_client/engine_client.h"
#include "app/engine_client/tests/client_tests.h"
#include "app/tests/support/gz_file.h"
#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/indexed_movie.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using app::EngineClient;
using Case = app::EngineClientError::Case;

using app_test::describe;
using app_test::onWorker;

struct RealEngine {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b", "Resources", app_test::realEngine());
  EngineClient client{app::MainBundle::of(bundle.tree.executable)};
};

TEST(EngineClientRunsRealEngineTest, FirstVideoSampleOfBuiltAndFfmpegMovies) {
  RealEngine e;
  const movie_builder::Movie movie = movie_builder::braw_movie({});
  const fs::path clip = e.scratch.path() / "clip.braw";
  app_test::writeBytes(clip, std::string(movie.bytes.begin(), movie.bytes.end()));
  const auto found = onWorker([&] { return e.client.firstVideoSample(clip); });
  ASSERT_TRUE(found.ok()) << describe(found.error());
  EXPECT_EQ(found->offset, movie.sample_offsets.front());
  EXPECT_EQ(found->size, movie.sample_sizes.front());

  for (const char* name : {"prores_aac.mov", "h264_aac.mp4"}) {
    const fs::path file = fs::path(DOVRIN_ENGINE_TEST_DATA) / "quicktime" / name;
    const auto none = onWorker([&] { return e.client.firstVideoSample(file); });
    ASSERT_FALSE(none.ok()) << name;
    ASSERT_TRUE(none.error().is(Case::invalidJSON)) << name << ": " << describe(none.error());
    EXPECT_EQ(none.error().clientError()->message(), app::brawClipIndexText);
  }
}

// A million samples: the engine prints about 460 MB of index, of which only the first sample is
// kept (the whole index was once held within 16 MiB and refused).
TEST(EngineClientRunsRealEngineTest, FirstVideoSampleOfAMillionSampleClip) {
  RealEngine e;
  const fs::path clip = e.scratch.path() / "long.braw";
  ASSERT_TRUE(movie_builder::write_sparse_indexed_movie(clip.string(), 1'000'000));
  const auto found = onWorker([&] { return e.client.firstVideoSample(clip); });
  ASSERT_TRUE(found.ok()) << describe(found.error());
  EXPECT_GE(found->size, 1000u);
  EXPECT_LT(found->size, 2000u);
}

TEST(EngineClientRunsRealEngineTest, ProfileOfTheTemplateThroughALink) {
  RealEngine e;
  const fs::path clip = e.scratch.path() / "template_in24.mov";
  app_test::writeBytes(clip, app_test::gunzipFile(std::string(DOVRIN_ENGINE_TEST_DATA) + "/synthesis/template_in24.mov.gz"));
  const fs::path link = e.scratch.path() / "link.mov";
  fs::create_symlink(clip, link);
  for (const fs::path& asked : {clip, link}) {
    const auto probe = onWorker([&] { return e.client.probeBrawProfile(asked); });
    ASSERT_TRUE(probe.ok()) << asked << ": " << describe(probe.error());
    EXPECT_TRUE(probe->contractValid());
    EXPECT_EQ(probe->sizeBytes, fs::file_size(clip));
  }
  // Another kind of file: the engine refuses it, and its refusal is the failure.
  const auto other =
      onWorker([&] { return e.client.probeBrawProfile(fs::path(DOVRIN_ENGINE_TEST_DATA) / "quicktime" / "hevc.mov"); });
  ASSERT_FALSE(other.ok());
}

}  // namespace
