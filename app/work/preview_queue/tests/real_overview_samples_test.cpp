// A recording's overview samples made by the real engine and the real 5.1 frame validator on the
// installed stand-in SDK: nine coded frames from three scenes become nine small JPEG pictures,
// each the picture its frame holds, with nothing left of the work folder. Needs root (the stand-in
// is installed root-owned in a mount namespace of the test's own).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/base/core/task_scheduler.h"
#include "app/clients/engine/engine_client.h"
#include "app/clients/engine/tests/client_tests.h"
#include "app/work/preview_queue/recording_overview.h"
#include "common/sha256.h"
#include "support/bundle_builders.h"
#include "support/coded_recording.h"
#include "support/installed_sdk.h"
#include "support/real_validator_bundle.h"
#include "support/scratch_dir.h"
#include "support/task_runs.h"
#include "build_paths.h"

namespace app_test {
namespace {
namespace real_overview_samples_cases {

namespace fs = std::filesystem;
namespace recording = coded_recording;
namespace ro = app::RecordingOverview;

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mean colour of a picture, each channel 0–255.
QColor meanColour(const QImage& picture) {
  int64_t r = 0, g = 0, b = 0;
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) {
      const QRgb p = rgb.pixel(x, y);
      r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
  const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(rgb.width()) * rgb.height());
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

void samplesThroughTheRealEngineAndValidator() {
  test_support::ScratchDir scratch;
  const EngineBundle bundle = realValidatorBundle(scratch.path() / "bundle", DOVRIN_FRAMEVERIFY_5_1);
  const auto engine = realValidatorClient(bundle);

  // The nine sample frames of a 300-frame recording: 0, 37, 74, 112, 149, 186, 224, 261, 299.
  const std::vector<int64_t> positions = ro::samplePositions(300);
  ASSERT_EQ(positions.size(), 9u);
  std::string pack;
  for (const int64_t n : positions) pack += recording::framePack(n, 1);
  ro::DecodeRequest request;
  request.pack = scratch.path() / "samples.frames.bin";
  writeBytes(request.pack, pack);
  request.count = 9;
  request.group.groupId = 4;
  request.group.width = recording::width;
  request.group.height = recording::height;
  request.group.sliceColumns = recording::sliceColumns;
  request.group.sliceRows = recording::sliceRows;
  request.group.frameCount = 300;
  const fs::path templateFile = scratch.path() / "template.braw";
  writeBytes(templateFile, recording::referenceTemplate());
  request.profileTemplate = {QUrl::fromLocalFile(QString::fromStdString(templateFile.string())),
                             {recording::width, recording::height}};
  request.workspace = scratch.path() / "workspace";
  request.root = scratch.path() / "Fragments";
  fs::create_directories(request.workspace);
  fs::create_directories(request.root);

  QObject receiver;
  app::ManualScheduler scheduler;
  const ro::SamplesResult images =
      runToEnd(receiver, scheduler, ro::decodeSamples(request, ro::SampleEngine::of(engine), [] { return true; }));
  ASSERT_TRUE(images.ok()) << images.error().description().toStdString();
  ASSERT_EQ(images->size(), 9u);
  std::vector<QColor> colours;
  for (size_t i = 0; i < images->size(); ++i) {
    SCOPED_TRACE(i);
    const auto& image = (*images)[i];
    EXPECT_EQ(image.file, "group-4-" + std::to_string(i) + ".jpg");
    const fs::path file = request.root / "overview" / image.file;
    EXPECT_EQ(image.sha256, common::sha256_hex(fileText(file)));
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(recording::width, recording::height));  // within 480: kept as decoded
    colours.push_back(meanColour(picture));
  }
  // Each scene's look: the first three frames are blue-dominated, the middle three red, the
  // last three neither.
  for (size_t i = 0; i < 3; ++i) EXPECT_GT(colours[i].blue(), colours[i].red()) << i;
  for (size_t i = 3; i < 6; ++i) EXPECT_GT(colours[i].red(), colours[i].blue()) << i;
  EXPECT_NE(colours[0], colours[8]);
  EXPECT_TRUE(fs::is_empty(request.workspace));
}

TEST(RealOverviewSamples, NineCodedFramesBecomeTheirPicturesThroughTheRealEngineAndValidator) {
  if (const auto skipped = withInstalledStandInSdk(samplesThroughTheRealEngineAndValidator)) GTEST_SKIP() << *skipped;
}

}  // namespace real_overview_samples_cases
}  // namespace
}  // namespace app_test
