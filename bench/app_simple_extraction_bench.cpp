// Reusing a recording's retained extraction: the extraction step with a prompt scripted helper
// that lists one completed extraction of a 1 GiB frames file, which the step proves by its
// SHA-256 before it hands it back. In one run, best of three each:
// - the whole step against `sha256sum` of the same file: at most 1.1 x + 20 ms;
// - the GUI thread's longest stall during the step (goal 50 ms).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/work/jobs/job_workflow_parts.h"
#include "app/model/app_model.h"
#include "app/work/extraction/group_extraction.h"
#include "helper-protocol/helper_json.h"
#include "helper-protocol/storage_paths.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"
#include "support/scripted_helper.h"
#include "support/stall_probe.h"

namespace {

namespace hp = helper_protocol;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Together with kFrames this makes 1 MiB per frame. The file, the group and the listed extraction
// all take their size from here, so they agree.
constexpr uint64_t kBytes = uint64_t(1) << 30;
constexpr int64_t kFrames = 1024;
constexpr int kRounds = 3;
// The listed extraction and the job passed to the step both carry this id, which ties the
// extraction to the scan.
const std::string kScan = "00000000-0000-4000-8000-000000000001";
const std::string kExtraction = "00000000-0000-4000-8000-000000009901";
const std::string kDisk(64, 'a');

// The lower-case digest `sha256sum` prints for `file`, and how long it took.
std::optional<std::pair<std::string, double>> sha256sum(const fs::path& file) {
  const std::string command = "sha256sum '" + file.string() + "'";
  const auto began = Clock::now();
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  // One file gives one line that begins with the 64 digits, so a fixed read is enough and needs no
  // parsing.
  char digest[65] = {};
  const size_t got = std::fread(digest, 1, 64, pipe);
  char rest[4096];
  // Reads off the file name after the digest, so the tool can finish writing before the pipe is
  // closed; closing early could end it with an error status.
  while (std::fread(rest, 1, sizeof rest, pipe) > 0) {
  }
  const int status = ::pclose(pipe);
  // Tested after pclose, so the pipe is closed on the failing path too.
  if (got != 64 || status != 0) return std::nullopt;
  return std::make_pair(std::string(digest, 64), bench_support::milliseconds(Clock::now() - began));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  using bench_support::check;

  // This folder follows from the user id and the extraction id and lies outside the scratch
  // folder, so each exit after its creation has to remove it explicitly.
  const fs::path folder =
      hp::HelperArtifactPath::path(hp::HelperArtifactPath::Kind::physicalExtraction, ::getuid(), kExtraction).value();
  fs::create_directories(folder);
  // The 2 is the group id and has to match group.groupId and kept.groupId below.
  const fs::path frames = app::extractionFramesFile(folder, 2);
  {
    // The stream lives in its own block, so it is flushed and closed before the tool reads the
    // file.
    std::ofstream out(frames, std::ios::binary);
    std::vector<char> block(1 << 20);
    // The product is 64 bits wide and the cast keeps bits 24 to 31: i = 1 gives 158, i = 2 gives
    // 60.
    for (size_t i = 0; i < block.size(); ++i) block[i] = char((i * 2654435761u) >> 24);
    for (uint64_t written = 0; written < kBytes; written += block.size()) {
      // The first byte takes the block's number modulo 256, so neighbouring blocks differ; block
      // 256 starts with 0 again.
      block[0] = char(written >> 20);
      out.write(block.data(), std::streamsize(block.size()));
    }
  }
  std::vector<double> tool;
  std::string digest;
  for (int round = 0; round < kRounds; ++round) {
    const auto run = sha256sum(frames);
    if (!run) {
      std::fprintf(stderr, "sha256sum failed\n");
      fs::remove_all(folder);
      return 1;
    }
    digest = run->first;
    tool.push_back(run->second);
  }

  hp::HelperPhysicalScanGroupSummary group;
  group.groupId = 2;
  group.width = 1920;
  group.height = 1080;
  group.sliceColumns = group.sliceRows = 1;
  group.frameCount = kFrames;
  group.startOffset = 0;
  group.endOffsetExclusive = int64_t(kBytes);
  group.totalValidatedFrameBytes = kBytes;
  group.physicalLayout = "exactly_adjacent_validated_frames";
  hp::HelperPhysicalExtractionStatusResponse kept;
  kept.scanJobId = kScan;
  kept.extractionId = kExtraction;
  kept.physicalDeviceIdentitySha256 = kDisk;
  kept.groupId = 2;
  kept.state = "completed";
  kept.phase = "completed";
  kept.expectedFrameCount = kFrames;
  kept.expectedOutputBytes = kept.outputBytes = kBytes;
  // The expected digest comes from the tool, so the step has to arrive at the same value by
  // hashing the file itself.
  kept.outputSha256 = digest;
  kept.width = 1920;
  kept.height = 1080;
  kept.artifactReady = true;
  kept.artifactDirectory = folder.string();
  const std::string list = hp::HelperJSON::encode(hp::HelperPhysicalExtractionListResponse::make({kept})).value();
  const std::string status = app_test::acceptedStatusJson();

  test_support::ScratchDir scratch;
  const std::string socket = scratch.file("helper.sock");
  // Every operation other than status gets the same list, encoded once above, so the helper adds
  // little to the measured time.
  app_test::ScriptedHelper helper(socket, [&](const hp::RequestFrame& frame) {
    return app_test::ScriptedReply{.body = frame.operation == hp::Operation::status ? status : list};
  });
  app::MemorySettingsStore settings;
  app::AppModel model{app::AppModel::Services{settings, app::systemScheduler(), app::MainBundle{}}};
  app::JobWorkflowParts parts;
  parts.helperClient = app_test::scriptedClientOptions(socket);
  app::installJobWorkflowParts(model, std::move(parts));
  app::installSimpleExtractionParts(model, {});
  hp::HelperPhysicalScanStatusResponse job;
  job.jobId = kScan;
  job.physicalDeviceIdentitySha256 = kDisk;
  job.state = "completed";
  app::PhysicalDeviceDescriptor device;
  device.identitySha256 = kDisk;
  device.deviceIdentifier = "sdb";

  bool ok = true;
  std::vector<double> step;
  std::chrono::milliseconds stall{0};
  for (int round = 0; round < kRounds; ++round) {
    // Stays empty if the coroutine never reaches its result, which the test after the loop treats
    // as a failure.
    std::optional<app::GroupExtractionResult> result;
    // The coroutine reaches its captures through this lambda object, so run must outlive the task;
    // it stays in scope until the wait below has ended.
    auto run = [&]() -> app::Task<void> {
      auto extraction = app::simpleEnsureExtraction(model, job, group, device, std::nullopt, false, std::nullopt, {});
      result.emplace(co_await std::move(extraction));
    };
    app_test::StallProbe probe;
    const auto began = Clock::now();
    const app::TaskHandle handle = app::start(&model, app::systemScheduler(), run());
    while (!handle.finished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    step.push_back(bench_support::milliseconds(Clock::now() - began));
    stall = std::max(stall, probe.longestWallGap());
    // Success alone is not enough: the id has to be that of the retained extraction, or the round
    // would have timed something other than its reuse.
    if (!result || !result->ok() || result->value().extractionId != kExtraction) {
      std::fprintf(stderr, "the retained extraction was not reused: %s\n",
                   result && !result->ok() ? result->error().description().toStdString().c_str() : "no result");
      ok = false;
      // Leaves the loop instead of returning, so the 1 GiB folder is still removed below.
      break;
    }
  }
  fs::remove_all(folder);
  if (!ok) return 1;

  // Built from the fastest run of the tool: 1,000 ms would allow 1,120 ms. The fixed 20 ms leave
  // room for work that does not grow with the file.
  const double limit = 1.1 * *std::min_element(tool.begin(), tool.end()) + 20.0;
  std::printf("sha256sum of the 1 GiB frames file (best of %d): %.1f ms\n", kRounds,
              *std::min_element(tool.begin(), tool.end()));
  ok &= check("reusing the retained 1 GiB extraction (best of 3)", *std::min_element(step.begin(), step.end()),
              limit, "ms");
  // The stall is printed beside its goal and leaves the exit status alone.
  std::printf("%-70s %10lld ms (goal 50, tests fail above 250)\n", "longest GUI stall during the step",
              static_cast<long long>(stall.count()));
  return ok ? 0 : 1;
}
