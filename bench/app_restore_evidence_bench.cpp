// The evidence check of a restore of a helper extraction: a 4 GiB frame pack (its size, its
// SHA-256 against the helper's, the manifest's bounds and digest) against `sha256sum` of the same
// pack, measured in turn in the same run, the best of three turns of each (limit 1.1 x). Also the
// GUI thread's longest stall while the check of a 2 GiB pack runs on a worker, and while the
// preview's twelve pictures (64 MiB in all, the render's cap) are hashed by the preview's rule
// on a worker (goal 50 ms each).
// Usage: app_restore_evidence_bench [FOLDER] (default /dev/shm, else the temporary folder).
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "app/base/core/task.h"
#include "app/base/core/task_scheduler.h"
#include "app/records/engine/engine_document.h"
#include "app/clients/engine/preview_acceptance.h"
#include "app/work/jobs/physical_restore.h"
#include "build_paths.h"
#include "common/json.h"
#include "common/sha256.h"
#include "support/gz_file.h"
#include "support/limit_check.h"
#include "support/pattern_file.h"
#include "support/run_program.h"
#include "support/stall_probe.h"

namespace {

namespace fs = std::filesystem;
constexpr uint64_t kPackMiB = 4096;
constexpr uint64_t kStallPackMiB = 2048;
constexpr int kRounds = 3;
constexpr int kPictures = 12;
constexpr uint64_t kPictureBytes = 67'108'864 / kPictures;

using helper_protocol::HelperPhysicalExtractionStatusResponse;

// A folder as the helper hands it over: a pack of `mib` MiB and a small manifest.
std::optional<HelperPhysicalExtractionStatusResponse> handOver(const fs::path& folder, uint64_t mib) {
  fs::create_directories(folder);
  const fs::path pack = folder / "group-1.frames.bin";
  if (!bench_support::write_pattern_file(pack.string(), mib)) {
    std::fprintf(stderr, "cannot write %s\n", pack.c_str());
    return std::nullopt;
  }
  std::ofstream(folder / "extraction.json") << R"({"frames":[]})";
  const auto digest = bench_support::run_program({"/usr/bin/sha256sum", pack.string()});
  if (!digest || digest->size() < 64) {
    std::fprintf(stderr, "sha256sum failed\n");
    return std::nullopt;
  }
  HelperPhysicalExtractionStatusResponse status;
  status.extractionId = "3b241101-e2bb-4255-8caf-4136c566a962";
  status.groupId = 1;
  status.state = "completed";
  status.artifactReady = true;
  status.artifactDirectory = folder.string();
  status.outputBytes = mib * 1024 * 1024;
  status.expectedFrameCount = 1;
  status.outputSha256 = digest->substr(0, 64);
  return status;
}

// Runs `work` on a worker while the GUI thread serves its events; the longest stall.
double stallDuring(QObject& receiver, std::function<bool()> work, bool& ok) {
  QEventLoop loop;
  const app_test::StallProbe probe(std::chrono::milliseconds(1));
  auto body = [](std::function<bool()> fn, bool* out, std::function<void()> done) -> app::Task<void> {
    const app::CancellationToken token = co_await app::current_token();
    *out = co_await app::on_worker(fn, token);
    done();
  };
  app::TaskHandle handle = app::start(&receiver, app::systemScheduler(), body(work, &ok, [&] { loop.quit(); }));
  if (!handle.finished()) loop.exec();
  return double(probe.longestWallGap().count());
}

// The engine's real preview report, its frames twelve pattern pictures of 64 MiB in all.
std::optional<app::WatermarkedPreviewReport> twelvePictures(const fs::path& folder, app::PreviewExpectation& expected) {
  const std::string data = std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/";
  json::Value report = json::parse(app_test::gunzipFile(data + "watermarked_preview.json.gz")).value();
  const json::Value synthesis = json::parse(app_test::gunzipFile(data + "recovery_synthesis.json.gz")).value();
  expected = {app::PreviewRoute::helperExtraction, *synthesis.find("execution")->find("group_id")->as_i64(),
              *synthesis.find("synthesis")->find("output_sha256")->as_string()};
  fs::create_directories(folder);
  json::Array& frames = *report.find("frames")->as_array();
  const json::Value first = frames.at(0);
  frames.clear();
  std::string bytes(kPictureBytes, '\0');
  for (int k = 0; k < kPictures; ++k) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u + k) >> 13);
    const fs::path picture = folder / ("frame-" + std::to_string(k) + ".ppm");
    std::ofstream(picture, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    json::Value frame = first;
    frame.set("path", json::Value(picture.string()));
    frame.set("sha256", json::Value(common::sha256_hex(bytes)));
    frames.push_back(frame);
  }
  report.set("output_directory", json::Value(folder.string()));
  report.set("report_path", json::Value((folder / "preview-report.json").string()));
  auto decoded = app::decodeEngineDocument<app::WatermarkedPreviewReport>(json::write_compact(report));
  if (!decoded.ok()) {
    std::fprintf(stderr, "the preview report does not decode: %s\n", decoded.error().text().c_str());
    return std::nullopt;
  }
  return *decoded;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QObject receiver;
  const fs::path scratch = bench_support::scratch_folder(argc, argv, 1) / ("restore-evidence-" + std::to_string(::getpid()));
  struct Cleanup {
    fs::path path;
    ~Cleanup() { fs::remove_all(path); }
  } cleanup{scratch};

  bool ok = true;
  {
    const auto status = handOver(scratch / "large", kPackMiB);
    if (!status) return 1;
    const std::string pack = (scratch / "large" / "group-1.frames.bin").string();
    double ours = 1e300, theirs = 1e300;
    for (int round = 0; round < kRounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      const app::EvidenceCheck checked = app::checkPhysicalEvidence(*status);
      const double seconds = bench_support::seconds_since(start);
      if (!checked.evidence) {
        std::fprintf(stderr, "the evidence check refused the pack\n");
        return 1;
      }
      const auto tool = bench_support::run_timed({"/usr/bin/sha256sum", pack});
      if (!tool) return 1;
      std::printf("round %d: evidence check %.3f s, sha256sum %.3f s\n", round + 1, seconds, tool->seconds);
      ours = std::min(ours, seconds);
      theirs = std::min(theirs, tool->seconds);
    }
    ok &= bench_support::check("evidence check of a 4 GiB pack / sha256sum of it", ours / theirs, 1.1, "x");
    fs::remove_all(scratch / "large");
  }
  {
    const auto status = handOver(scratch / "stall", kStallPackMiB);
    if (!status) return 1;
    bool passed = false;
    const double stall = stallDuring(
        receiver, [status] { return app::checkPhysicalEvidence(*status).evidence.has_value(); }, passed);
    if (!passed) {
      std::fprintf(stderr, "the evidence check refused the pack\n");
      return 1;
    }
    ok &= bench_support::check("longest GUI-thread stall during the check of a 2 GiB pack (goal)", stall, 50.0, "ms");
    fs::remove_all(scratch / "stall");
  }
  {
    app::PreviewExpectation expected;
    const auto report = twelvePictures(scratch / "preview", expected);
    if (!report) return 1;
    bool accepted = false;
    const auto access = app::pictureFileAccess();
    const double stall = stallDuring(
        receiver,
        [report, expected, access] {
          return app::acceptWatermarkedPreview(*report, expected, *access).accepted();
        },
        accepted);
    if (!accepted) {
      std::fprintf(stderr, "the preview's rule refused the pictures\n");
      return 1;
    }
    ok &= bench_support::check("longest GUI-thread stall while 12 pictures (64 MiB) are hashed (goal)", stall, 50.0,
                               "ms");
  }
  return ok ? 0 : 1;
}
