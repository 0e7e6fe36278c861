// The SDK thumbnails through the real 5.1 frame validator on the stand-in SDK installed
// root-owned (support/installed_sdk.h), on builder clips whose frames are coded for it: nine
// sample frames decoded one alone and then in one batch, each picture the validator's own; a
// whole recording's first, middle and last frame; a group longer than its clip fails without
// leaving a picture behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/clients/engine/tests/client_tests.h"
#include "app/work/jobs/tests/recovery_fixture.h"
#include "app/records/previews/ppm_image.h"
#include "app/work/preview_queue/sdk_thumbnails.h"
#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/installed_sdk.h"
#include "support/movie_builder.h"

namespace app_test {
namespace {
namespace sdk_thumbnails_installed_cases {

namespace fs = std::filesystem;
namespace recording = coded_recording;

// A clip of `frames` coded frames (frame n showing scene picture n) without sound.
std::string codedClip(int64_t frames) {
  movie_builder::ReferenceClipSpec spec;
  spec.frames.clear();
  for (int64_t n = 0; n < frames; ++n) spec.frames.push_back(recording::frame(recording::scenePicture(n * 7)));
  spec.sound.clear();
  const auto movie = movie_builder::braw_movie(movie_builder::reference_clip(spec));
  return std::string(movie.bytes.begin(), movie.bytes.end());
}

// The recovery fixture's model with the real 5.1 validator in its bundle, listed in its sums.
struct InstalledThumbnails {
  InstalledThumbnails() {
    const fs::path validator = f.bundle.validator("5.1");
    fs::copy_file(DOVRIN_FRAMEVERIFY_5_1, validator, fs::copy_options::overwrite_existing);
    fs::permissions(validator, fs::perms(0755));
    std::ofstream(f.bundle.manifest(), std::ios::binary | std::ios::trunc)
        << sha256sums(f.bundle.programs, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"});
  }

  fs::path clip(const std::string& name, int64_t frames) const {
    const fs::path file = f.scratch.path() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << codedClip(frames);
    return file;
  }
  fs::path folder(const std::string& name) const {
    const fs::path path = f.scratch.path() / name;
    fs::create_directories(path);
    return path;
  }
  static helper_protocol::HelperPhysicalScanGroupSummary group(int64_t frames) {
    helper_protocol::HelperPhysicalScanGroupSummary g;
    g.groupId = 3;
    g.frameCount = frames;
    g.width = recording::width;
    g.height = recording::height;
    return g;
  }

  RecoveryFixture f;
};

// The validator's own picture of `frame`, decoded directly.
QImage validatorPicture(app::EngineClient& client, const fs::path& clip, int64_t frame, const fs::path& folder) {
  const auto batch = onWorker([&] { return client.sdkFrameBatch(clip, {frame}, folder, app::previewPictureSide); });
  EXPECT_TRUE(batch.ok());
  const std::string bytes = test_support::read_file((folder / ("frame-" + std::to_string(frame) + ".ppm")).string());
  const auto picture =
      app::PPMImage::decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(picture.has_value()) << "frame " << frame;
  return picture ? picture->convertToFormat(QImage::Format_RGB888) : QImage();
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

void thumbnailsThroughTheInstalledValidator() {
  InstalledThumbnails t;
  const std::shared_ptr<app::EngineClient> client = t.f.model->sharedEngine();
  ASSERT_TRUE(client);

  // Nine sample frames: each delivered as it passed, each the validator's own picture of its
  // frame, no picture file left in the attempt's folder.
  {
    const fs::path clip = t.clip("samples.braw", 9);
    const fs::path attempt = t.folder("samples");
    std::vector<size_t> delivered;
    app::SimplePreviewPicturesCallback onSample = [&delivered](std::vector<QImage> pictures) -> app::Task<bool> {
      delivered.push_back(pictures.size());
      co_return true;
    };
    const auto result = t.f.result(app::simpleSdkThumbnails(*t.f.model, clip, t.group(400), attempt, 9, false,
                                                            std::nullopt, onSample, std::nullopt));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    ASSERT_EQ(result->pictures.size(), 9u);
    EXPECT_EQ(delivered.front(), 1u);
    EXPECT_EQ(delivered.back(), 9u);
    EXPECT_EQ(result->clip.clipFrameCount, 9);
    EXPECT_EQ(result->clip.referenceFrame, 8);
    EXPECT_TRUE(namesIn(attempt).empty()) << testing::PrintToString(namesIn(attempt));
    const fs::path direct = t.folder("samples-direct");
    for (int64_t n = 0; n < 9; ++n) {
      SCOPED_TRACE(n);
      const QImage own = validatorPicture(*client, clip, n, direct);
      EXPECT_EQ(result->pictures[size_t(n)].size(), QSize(recording::width, recording::height));
      EXPECT_TRUE(result->pictures[size_t(n)].convertToFormat(QImage::Format_RGB888) == own);
    }
    EXPECT_FALSE(result->pictures[0] == result->pictures[8]);
  }

  // A whole recording of 25 frames: its first, middle and last frame.
  {
    const fs::path clip = t.clip("whole.braw", 25);
    const fs::path attempt = t.folder("whole");
    const auto result = t.f.result(app::simpleSdkThumbnails(*t.f.model, clip, t.group(25), attempt, std::nullopt,
                                                            false, std::nullopt, nullptr, std::nullopt));
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    ASSERT_EQ(result->pictures.size(), 3u);
    EXPECT_EQ(result->clip.referenceFrame, 24);
    const fs::path direct = t.folder("whole-direct");
    const int64_t frames[] = {0, 12, 24};
    for (size_t k = 0; k < 3; ++k)
      EXPECT_TRUE(result->pictures[k].convertToFormat(QImage::Format_RGB888) ==
                  validatorPicture(*client, clip, frames[k], direct))
          << frames[k];
  }

  // A group the clip is too short for: its frame count proves nothing, the call fails and no
  // picture file stays.
  {
    const fs::path clip = t.clip("short.braw", 9);
    const fs::path attempt = t.folder("short");
    const auto result = t.f.result(app::simpleSdkThumbnails(*t.f.model, clip, t.group(30), attempt, std::nullopt,
                                                            true, std::nullopt, nullptr, std::nullopt));
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().description.isEmpty());
    EXPECT_TRUE(namesIn(attempt).empty()) << testing::PrintToString(namesIn(attempt));
  }
}

TEST(SimpleSdkThumbnailsInstalled, NineSamplesAWholeRecordingAndATooShortClipThroughTheRealValidator) {
  if (const auto skipped = withInstalledStandInSdk(thumbnailsThroughTheInstalledValidator)) GTEST_SKIP() << *skipped;
}

}  // namespace sdk_thumbnails_installed_cases
}  // namespace
}  // namespace app_test
