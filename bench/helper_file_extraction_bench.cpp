// The helper's file extractions at the size users meet, in one run:
// - extracting 4,096 small catalogued files of a FAT image through the coordinator (job folder,
//   engine run, batch report, hand-over of the whole tree) takes at most 1.1 x the same
//   `dovrin extract-file` run directly (the handler's preflight, a separate child of its own,
//   is not part of either);
// - handing over a tree of 4,096 files in nested folders takes at most 1.3 x `chown -R` and
//   `chmod -R` of an identical tree;
// - finishing a job whose extraction.json is 200 MiB (one failure text repeated, written by
//   the engine stand-in) adds at most 16 MiB to the peak resident memory measured just before
//   the job started (the failures are counted as they stream past).
// Results are handed to the bench's own user. The first target reads a loop device, so it needs
// root, losetup, mkfs.fat and mtools; without them it is reported as not measured.
//
//   helper_file_extraction_bench [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "helper/file_jobs/file_extraction_jobs.h"
#include "helper/storage/hand_over.h"
#include "support/handed_tree.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/run_program.h"
#include "support/bench_folder.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kExtractionLimit = 1.1;
constexpr double kHandOverLimit = 1.3;
constexpr double kMemoryLimitMiB = 16;
constexpr int kFiles = 4096;
constexpr int kRuns = 3;

using bench_support::seconds_since;

// kFiles small files in 64 folders of two levels below `root`.
void makeTree(const std::string& root) {
  for (int k = 0; k < kFiles; ++k) {
    const std::string folder = root + "/DCIM/" + std::to_string(100 + k / 256) + "REEL/" + std::to_string(k % 4);
    fs::create_directories(folder);
    std::ofstream(folder + "/C" + std::to_string(k) + ".TXT") << "clip " << k << " notes\n";
  }
}

struct Setup {
  std::string folder;
  std::shared_ptr<helper::FileExtractionCoordinator> extractions;
  helper::TrustedEngine engine;
  helper::EnginePreflight::EngineDevice device;
  helper::CompletedFileCatalog catalog;
};

// Runs one extraction to its end; its status, with the seconds it took.
std::optional<std::pair<helper_protocol::HelperFileExtractionStatusResponse, double>> extract(
    Setup& s, const helper::TrustedEngine& engine, const helper_protocol::HelperFileExtractionStartRequest& request) {
  const auto begun = Clock::now();
  auto started = s.extractions->start(request, ::getuid(), s.catalog, s.device, engine);
  if (!started.ok()) {
    std::fprintf(stderr, "the extraction did not start: %s\n", started.error().text().c_str());
    return std::nullopt;
  }
  while (s.extractions->hasActiveWork()) std::this_thread::sleep_for(std::chrono::microseconds(500));
  const double seconds = seconds_since(begun);
  return std::pair{s.extractions->status(
                       helper_protocol::HelperFileExtractionJobRequest::make(request.catalogId,
                                                                             started.value().extractionId),
                       ::getuid()),
                   seconds};
}

// Target 1; 0, 1 (missed) or 2 (could not run), -1 when not measured.
int extractionAgainstEngine(Setup& s) {
  const std::string image = s.folder + "/card.img";
  const std::string tree = s.folder + "/card-tree";
  makeTree(tree);
  ::setenv("MTOOLS_SKIP_CHECK", "1", 1);
  std::optional<std::string> attached;
  if (::geteuid() == 0 && bench_support::run_program({"/usr/sbin/mkfs.fat", "-F", "32", "-C", image, "262144"}) &&
      bench_support::run_program({"/usr/bin/mcopy", "-s", "-i", image, tree + "/DCIM", "::/"}))
    attached = bench_support::run_program({"/usr/sbin/losetup", "--find", "--show", "--read-only", image});
  if (!attached || attached->size() < 6) {
    std::printf("extraction through the helper: not measured (root, losetup, mkfs.fat and mcopy are needed)\n");
    return -1;
  }
  const std::string device = attached->substr(0, attached->find('\n'));
  struct Detach {
    std::string device;
    ~Detach() { bench_support::run_program({"/usr/sbin/losetup", "--detach", device}); }
  } detach{device};
  s.device.rawDevicePath = device;
  s.device.sizeBytes = fs::file_size(image);
  const std::string size = std::to_string(s.device.sizeBytes);
  const std::string catalog = s.folder + "/catalog.json";
  if (!bench_support::run_program({DOVRIN_BINARY, "catalog-files", device, "--device-size", size, "--sector-size", "512",
                                   "--acknowledge-source-unmounted", "--report", catalog})) {
    std::fprintf(stderr, "the engine could not catalog the card\n");
    return 2;
  }
  s.catalog.catalog = catalog;
  std::vector<std::string> direct = {DOVRIN_BINARY, "extract-file", device, "--device-size",
                                     std::to_string(s.device.sizeBytes), "--sector-size", "512",
                                     "--acknowledge-source-unmounted", "--catalog", catalog, "--output-root", "",
                                     "--report", "", "--format", "text", "--file-id"};
  // The catalog numbers the card's files from 0: the report's count says whether all were.
  std::vector<int64_t> ids;
  for (int k = 0; k < kFiles; ++k) {
    ids.push_back(k);
    direct.push_back(std::to_string(k));
  }
  const auto request =
      helper_protocol::HelperFileExtractionStartRequest::make("11111111-2222-4333-8444-555555555555", ids, true, std::nullopt);
  double ours = 1e9, theirs = 1e9;
  int64_t extracted = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::string out = s.folder + "/direct-" + std::to_string(run);
    fs::create_directory(out);
    direct[11] = out;
    direct[13] = s.folder + "/direct-" + std::to_string(run) + ".json";
    const auto begun = Clock::now();
    // Exit status 1 (a file failed) still counts: the helper goes on with it too.
    bench_support::run_program(direct);
    theirs = std::min(theirs, seconds_since(begun));
    bench_support::remove_handed_tree(out);
    auto done = extract(s, s.engine, request);
    if (!done || done->first.state != "completed") {
      std::fprintf(stderr, "the extraction through the helper did not complete: %s\n",
                   done ? done->first.errorCode.value_or("").c_str() : "");
      return 2;
    }
    ours = std::min(ours, done->second);
    extracted = done->first.extractedCount;
    bench_support::remove_handed_tree(*done->first.artifactDirectory);
  }
  const double ratio = ours / theirs;
  std::printf("extraction of %lld files: helper %.3f s, engine alone %.3f s, ratio %.3f (limit %.1f): %s\n",
              static_cast<long long>(extracted), ours, theirs, ratio, kExtractionLimit,
              ratio <= kExtractionLimit ? "ok" : "MISSED");
  return ratio <= kExtractionLimit ? 0 : 1;
}

// Target 2. The tree goes to nobody (65534) when the bench runs as root, else to the runner;
// each contender goes first in turn, on fresh trees.
int handOverAgainstTools(const Setup& s) {
  helper::HandOver handOver(::getuid());
  const uint32_t user = ::getuid() == 0 ? 65534 : ::getuid();
  double ours = 1e9, theirs = 1e9;
  for (int run = 0; run < 2 * kRuns; ++run) {
    const std::string mine = s.folder + "/hand-" + std::to_string(run);
    const std::string tools = s.folder + "/tools-" + std::to_string(run);
    makeTree(mine);
    makeTree(tools);
    ::chmod(mine.c_str(), 0700);
    for (int turn = 0; turn < 2; ++turn) {
      const auto begun = Clock::now();
      if ((run + turn) % 2 == 0) {
        const auto handed = handOver.releaseTree(mine, user);
        ours = std::min(ours, seconds_since(begun));
        if (!handed) {
          std::fprintf(stderr, "the hand-over failed: %s\n", handed.error().text().c_str());
          return 2;
        }
      } else {
        if (!bench_support::run_program({"/usr/bin/chown", "-R", std::to_string(user), tools}) ||
            !bench_support::run_program({"/usr/bin/chmod", "-R", "u=rX,go=", tools})) {
          std::fprintf(stderr, "chown or chmod failed\n");
          return 2;
        }
        theirs = std::min(theirs, seconds_since(begun));
      }
    }
    bench_support::remove_handed_tree(mine);
    bench_support::remove_handed_tree(tools);
  }
  const double ratio = ours / theirs;
  std::printf("hand-over of %d files: %.4f s, chown -R and chmod -R %.4f s, ratio %.3f (limit %.1f): %s\n", kFiles,
              ours, theirs, ratio, kHandOverLimit, ratio <= kHandOverLimit ? "ok" : "MISSED");
  return ratio <= kHandOverLimit ? 0 : 1;
}

// Target 3, with the stand-in as the engine.
int reportMemory(Setup& s) {
  const std::string standIn = s.folder + "/standin";
  fs::create_directory(standIn);
  std::error_code error;
  fs::copy_file(DOVRIN_ENGINE_STANDIN, standIn + "/dovrin", error);
  if (error) {
    std::fprintf(stderr, "cannot copy the engine stand-in: %s\n", error.message().c_str());
    return 2;
  }
  const std::string item = "\"/DCIM/100REEL/A001C0001.MOV: short read at byte 1048576 of the source\"";
  const uint64_t reportBytes = 200ull << 20;
  std::ofstream(standIn + "/dovrin-scenario")
      << "*\tstream\t--report\t{\"schema_version\":1,\"extracted\":0,\"passed_validation\":0,\"failures\":[\t" << item
      << "\t" << reportBytes / (item.size() + 1) << "\t]}\n*\texit\t1\n";
  helper::TrustedEngine stood;
  stood.descriptor = platform::UniqueFd(::open((standIn + "/dovrin").c_str(), O_RDONLY | O_CLOEXEC));
  stood.path = standIn + "/dovrin";
  bench_support::reset_peak_resident();
  const uint64_t before = bench_support::status_bytes("VmHWM");
  auto done = extract(s, stood, helper_protocol::HelperFileExtractionStartRequest::make(
                                 "11111111-2222-4333-8444-666666666666", {1, 2, 3}, true, std::nullopt));
  const uint64_t after = bench_support::status_bytes("VmHWM");
  if (!done || done->first.state != "completed") {
    std::fprintf(stderr, "the extraction with a large report did not complete\n");
    return 2;
  }
  const double added = static_cast<double>(after - before) / (1 << 20);
  std::printf("report of %.0f MiB with %lld failures read in %.2f s; peak resident memory added %.2f MiB "
              "(limit %.0f MiB, ratio %.3f): %s\n",
              static_cast<double>(reportBytes) / (1 << 20), static_cast<long long>(done->first.failureCount),
              done->second, added, kMemoryLimitMiB, added / kMemoryLimitMiB, added <= kMemoryLimitMiB ? "ok" : "MISSED");
  bench_support::remove_handed_tree(*done->first.artifactDirectory);
  return added <= kMemoryLimitMiB ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const auto made = bench_support::make_bench_folder(parent, "helper-file-extraction-bench");
  if (!made) return 2;
  Setup s;
  s.folder = *made;
  s.extractions = std::make_shared<helper::FileExtractionCoordinator>(
      helper::FileJobSettings{s.folder + "/extractions", ::getuid(), {}}, platform::standard_error_logger());
  s.engine.descriptor = platform::UniqueFd(::open(DOVRIN_BINARY, O_RDONLY | O_CLOEXEC));
  s.engine.path = DOVRIN_BINARY;
  s.device.logicalSectorSizeBytes = 512;
  s.device.rawDevicePath = "/dev/loop0";
  s.device.sizeBytes = 1 << 20;

  int code = 0;
  for (const int result : {handOverAgainstTools(s), reportMemory(s), extractionAgainstEngine(s)})
    if (result > code) code = result;
  std::error_code error;
  bench_support::remove_handed_tree(s.folder);
  fs::remove_all(s.folder, error);
  return code;
}
