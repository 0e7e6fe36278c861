// The repaired movie's road scripted for tests: the helper's windows and the engine's pieces
// are scripts, the frame validator is the compiled double, whose batch pictures are the frames
// of the pan fixture that the window holds (source frame n is pan frame n mod 12, 960 x 540).
#pragma once

#include <QImage>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/clients/engine/tests/client_tests.h"
#include "app/work/fragments/movie_pictures.h"
#include "app/records/fragments/stage_timings.h"
#include "support/bundle_builders.h"
#include "support/picture_fixtures.h"
#include "support/scratch_dir.h"

namespace app_test {

namespace scripted_pictures_detail {
namespace fs = std::filesystem;
using app::FrameRange;
using app::SceneFragmentPlan;
using test_support::ScratchDir;

inline std::string digestOf(int64_t n, int salt = 0) {
  char text[65];
  std::snprintf(text, sizeof text, "%064llx", static_cast<unsigned long long>(n * 13 + 5 + salt * 977));
  return text;
}

// Source frame n of the recording: a frame of the pan.
inline QImage sourcePicture(int64_t n) { return panFrame(static_cast<int>(n % 12)); }

// The recording's frames served through scripted helper and engine runs; the frame validator
// is the compiled double, whose batch pictures are the window's own source frames.
struct PictureRoad {
  ScratchDir dir;
  fs::path scratch = dir.path() / "scratch";
  fs::path hands = dir.path() / "hands";
  EngineBundle bundle = engineBundle(dir.path() / "bundle");
  std::optional<std::string> installed = "6.0";
  app::EngineClient client{bundleOf(bundle), [this] { return app::BlackmagicRuntime::statusOf(installed); },
                           [this] { return installed; }};
  helper_protocol::HelperPhysicalScanGroupSummary group;
  int64_t changedFrame = -1;  // served with another digest than the plan's
  std::string extraScenario;  // lines added to every window's validator scenario
  std::vector<FrameRange> extracted;
  std::vector<std::string> discarded;
  app::StageTimings timing{"export_fragment", 1, 0, "test"};

  PictureRoad() {
    fs::create_directories(scratch);
    fs::create_directories(hands);
    group.groupId = 1;
    group.frameCount = 24;
    group.totalValidatedFrameBytes = 24'000;
  }

  app::MoviePictureParts parts() {
    app::MoviePictureParts p;
    p.extractChunk = [this](FrameRange range, const app::CancellationToken&) -> app::ChunkResult {
      extracted.push_back(range);
      app::ExtractedChunk chunk;
      chunk.range = range;
      chunk.artifact = hands / ("x-" + std::to_string(range.lower));
      fs::create_directories(chunk.artifact);
      chunk.pack = chunk.artifact / "group-1.frames.bin";
      writeBytes(chunk.pack, std::to_string(range.lower) + "-" + std::to_string(range.upper));
      for (int64_t n = range.lower; n < range.upper; ++n) chunk.frameHashes.append(digestOf(n, n == changedFrame));
      chunk.scanJobId = "scan";
      chunk.extractionId = "x-" + std::to_string(range.lower);
      return chunk;
    };
    p.discardExtraction = [this](std::optional<fs::path> artifact, std::string, std::string id) {
      discarded.push_back(id);
      if (artifact) fs::remove_all(*artifact);
    };
    // The piece clip names its window; its validator scenario serves that window's pictures.
    p.synthesizeVideoOnly = [this](const app::engine_commands::SynthesizeVideoOnly& command,
                                   const app::CancellationToken&) -> app::EngineResult<app::VideoOnlySynthesisSummary> {
      const std::string window = readBytes(command.framePack);
      const int64_t lower = std::stoll(window.substr(0, window.find('-')));
      const int64_t upper = std::stoll(window.substr(window.find('-') + 1));
      const fs::path pictures = dir.path() / ("pictures-" + std::to_string(lower));
      fs::create_directories(pictures);
      for (int64_t n = lower; n < upper; ++n)
        sourcePicture(n).convertToFormat(QImage::Format_RGB888).save(
            QString::fromStdString((pictures / ("frame-" + std::to_string(n - lower) + ".ppm")).string()), "PPM");
      writeBytes(command.output, "BRAW " + window);
      writeBytes(command.output.string() + ".scenario", "pictures " + pictures.string() + "\nframe-count " +
                                                           std::to_string(upper - lower) + "\n" + extraScenario);
      app::VideoOnlySynthesisSummary s;
      s.videoFrames = upper - lower;
      s.profileFrameGeometryMatch = true;
      return s;
    };
    p.sdkFrameBatch = [this](const fs::path& clip, const std::vector<int64_t>& frames, const fs::path& directory,
                             const app::CancellationToken& t) {
      return client.sdkFrameBatch(clip, frames, directory, app::fullPictureSide, t);
    };
    return p;
  }

  app::MoviePictureInput input(const SceneFragmentPlan& plan, int64_t framesPerWindow) {
    app::MoviePictureInput in;
    in.plan = plan;
    in.group = group;
    in.profileTemplate = dir.path() / "reference.braw";
    in.scratch = scratch;
    in.width = 960;
    in.height = 540;
    in.framesPerWindow = framesPerWindow;
    return in;
  }

  std::vector<std::string> scratchEntries() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(scratch)) out.push_back(entry.path().filename().string());
    return out;
  }
};

}  // namespace scripted_pictures_detail

using scripted_pictures_detail::digestOf;
using scripted_pictures_detail::PictureRoad;
using scripted_pictures_detail::sourcePicture;

}  // namespace app_test
