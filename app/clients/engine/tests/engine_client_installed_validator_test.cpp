// The frame validator's runs through the real 5.1 validator of a test bundle, on the stand-in SDK
// installed root-owned under /opt of a private mount namespace (support/installed_sdk.h): one
// frame with its picture, batches at each picture size with their pictures left in the folder,
// and preview pictures read into memory with nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/client_tests.h"
#include "common/sha256.h"
#include "support/bundle_builders.h"
#include "support/external_tool.h"
#include "support/installed_sdk.h"
#include "support/program_process.h"
#include "support/scratch_dir.h"
#include "validator/tests/coded_clip.h"
#include "build_paths.h"

namespace {
namespace engine_client_installed_validator_cases {

namespace fs = std::filesystem;
using app::BlackmagicRuntime;
using app::EngineClient;

using app_test::bundleOf;
using app_test::describe;
using app_test::onWorker;
using app_test::writeBytes;

// A bundle whose 5.1 validator is the real one, listed in its SHA256SUMS, the runtime said to be
// 5.1, and the tests' coded clip of 24 frames of 256 x 144.
struct InstalledValidator {
  test_support::ScratchDir scratch;
  app_test::EngineBundle bundle = app_test::engineBundle(scratch.path() / "b");
  fs::path clip = scratch.path() / "clip.braw";

  InstalledValidator() {
    const fs::path validator = bundle.validator("5.1");
    fs::copy_file(DOVRIN_FRAMEVERIFY_5_1, validator, fs::copy_options::overwrite_existing);
    fs::permissions(validator, fs::perms(0755));
    writeBytes(bundle.manifest(),
               app_test::sha256sums(bundle.programs, {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"}));
    const auto& coded = validator_test::clip();
    writeBytes(clip, std::string(coded.bytes.begin(), coded.bytes.end()));
  }
  EngineClient client() const {
    return EngineClient(bundleOf(bundle), [] { return BlackmagicRuntime::statusOf(std::string("5.1")); },
                        [] { return std::optional<std::string>("5.1"); });
  }
  fs::path folder(const std::string& name) const {
    const fs::path path = scratch.path() / name;
    fs::create_directory(path);
    return path;
  }
};

// "P6 256x144" and the like, from the picture's own header; `identify` must read it the same.
std::string pictureKind(const fs::path& path) {
  const std::string bytes = test_support::read_file(path.string());
  unsigned width = 0, height = 0, maximum = 0;
  char magic[3] = {};
  if (std::sscanf(bytes.c_str(), "%2s %u %u %u", magic, &width, &height, &maximum) != 4 || maximum != 255)
    return "unreadable";
  const std::string header = std::string(magic) + " " + std::to_string(width) + "x" + std::to_string(height);
  if (bytes.size() < 3ull * width * height) return header + " (short)";
  if (tool_available("identify")) {
    const auto identified = run_tool({"identify", "-format", "%m %wx%h", path.string()});
    if (!identified || *identified != "PPM " + std::to_string(width) + "x" + std::to_string(height))
      return header + " (identify: " + identified.value_or("failed") + ")";
  }
  return header;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void framesThroughTheInstalledValidator() {
  const InstalledValidator v;
  EngineClient client = v.client();

  // One frame with its picture.
  const fs::path picture = v.folder("one") / "f3.ppm";
  const auto one = onWorker([&] { return client.sdkFrameCheck(v.clip, 3, picture); });
  ASSERT_TRUE(one.ok()) << describe(one.error());
  EXPECT_TRUE(one->processed);
  EXPECT_EQ(one->runtimeSdkVersion, "5.1");
  EXPECT_EQ(one->compiledHeaderSdkVersion, "5.1");
  EXPECT_EQ(one->clipFrameCount, 24);
  EXPECT_EQ(pictureKind(picture), "P6 256x144");

  // Frames 5 and 7 at each picture size: two results in the asked order, both pictures left in
  // the folder for the caller.
  const struct {
    int side;
    std::string picture;
  } sizes[] = {{app::fullPictureSide, "P6 256x144"}, {app::previewPictureSide, "P6 256x144"},
               {app::smallestPictureSide, "P6 64x36"}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.side);
    const fs::path folder = v.folder("side-" + std::to_string(size.side));
    const auto batch = onWorker([&] { return client.sdkFrameBatch(v.clip, {7, 5}, folder, size.side); });
    ASSERT_TRUE(batch.ok()) << describe(batch.error());
    ASSERT_EQ(batch->size(), 2u);
    EXPECT_EQ((*batch)[0].referenceFrame, 7);
    EXPECT_EQ((*batch)[1].referenceFrame, 5);
    for (const auto& result : *batch) {
      EXPECT_TRUE(result.processed);
      EXPECT_TRUE(result.outputWritten);
      EXPECT_EQ(result.runtimeSdkVersion, "5.1");
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"frame-5.ppm", "frame-7.ppm"}));
    EXPECT_EQ(pictureKind(folder / "frame-5.ppm"), size.picture);
    EXPECT_EQ(pictureKind(folder / "frame-7.ppm"), size.picture);
  }

  // Preview pictures: read into memory, each the picture its frame decodes to, none left behind.
  const fs::path scratch = v.folder("previews");
  const auto previews =
      onWorker([&] { return client.previewPictures(app::DecodeClip{v.clip}, std::vector<int64_t>{2, 9}, scratch, 0); });
  ASSERT_TRUE(previews.ok()) << describe(previews.error());
  ASSERT_EQ(previews->size(), 2u);
  const fs::path decodedAgain = v.folder("again");
  const auto again = onWorker([&] { return client.sdkFrameBatch(v.clip, {2, 9}, decodedAgain, app::previewPictureSide); });
  ASSERT_TRUE(again.ok()) << describe(again.error());
  for (const auto& preview : *previews) {
    SCOPED_TRACE(preview.result.referenceFrame);
    ASSERT_TRUE(preview.picture.has_value());
    EXPECT_EQ(preview.picture->substr(0, 15), "P6\n256 144\n255\n");
    EXPECT_EQ(*preview.picture, test_support::read_file(
                                    (decodedAgain / ("frame-" + std::to_string(preview.result.referenceFrame) + ".ppm"))
                                        .string()));
  }
  EXPECT_NE(*(*previews)[0].picture, *(*previews)[1].picture);
  EXPECT_TRUE(namesIn(scratch).empty());
}

TEST(EngineClientInstalledValidatorTest, FramesThroughTheRealValidatorOnTheInstalledSdk) {
  if (const auto skipped = app_test::withInstalledStandInSdk(framesThroughTheInstalledValidator))
    GTEST_SKIP() << *skipped;
}

}  // namespace engine_client_installed_validator_cases
}  // namespace
