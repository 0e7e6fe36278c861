// The helper's group extractions at the size users meet, in one run, with the engine stand-in
// building the shared catalog:
// - judging a scan checkpoint of 200 MiB (its per-block evidence read as a stream, and its
//   SHA-256 computed while it is read, as the report's check does) adds at most 16 MiB to the
//   peak resident memory measured just before;
// - a status poll of an extraction waiting for a catalog build that is running takes at most
//   2 ms on average over 10,000 polls (its build's progress file read anew each time).
// The comparison of a whole-group extraction through the helper with the engine's two runs
// made directly needs root, a loop device and a scanned card and is not measured here.
//
//   helper_extraction_bench [folder, default /var/tmp] [checkpoint MiB, default 200]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "helper/extractions/physical_extraction.h"
#include "support/resident.h"
#include "support/bench_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMemoryLimitMiB = 16;
constexpr double kPollLimitMilliseconds = 2;
constexpr int kPolls = 10'000;
constexpr uint64_t kChunk = 4'096;
const std::string kScanId = "00000000-0000-4000-8000-000000000001";

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const uint64_t checkpointMiB = argc > 2 ? std::stoull(argv[2]) : 200;
  const auto made = bench_support::make_bench_folder(parent, "helper-extraction-bench");
  if (!made || !bench_support::copy_engine_standin(DOVRIN_ENGINE_STANDIN, *made)) return 2;
  const std::string& folder = *made;
  std::error_code error;
  // The checkpoint: one hash per 4 KiB block, as many as make it about the size asked for.
  const std::string hash = "\"" + std::string(64, 'a') + "\"";
  const uint64_t blocks = (checkpointMiB << 20) / (hash.size() + 1);
  const uint64_t size = blocks * kChunk;
  const std::string scan = folder + "/scan";
  fs::create_directory(scan, error);
  const std::string checkpoint = scan + "/marker-checkpoint.json";
  {
    std::ofstream out(checkpoint, std::ios::binary);
    out << "{\"range_sha256\":[";
    for (uint64_t k = 0; k < blocks; ++k) out << (k ? "," : "") << hash;
    out << "],\"chunk_size_bytes\":" << kChunk << ",\"source_size_bytes\":" << size << ",\"next_offset\":" << size
        << ",\"completed\":true}";
  }
  ::chmod(checkpoint.c_str(), 0600);
  std::ofstream(scan + "/device-scan-report.json") << "{}";
  std::ofstream(folder + "/dovrin-scenario")
      << "catalog-recovery-groups\twrite\t--progress\t{\"schema_version\":1,\"phase\":\"indexing_groups\","
         "\"phase_completed_units\":3,\"phase_total_units\":9,\"phase_unit\":\"groups\"}\n"
      << "catalog-recovery-groups\twait-for\t" << folder << "/go\n"
      << "catalog-recovery-groups\texit\t1\n";

  int code = 0;
  {
    helper::PhysicalExtractionSettings settings;
    settings.extractionsBase = folder + "/extractions";
    settings.catalogsBase = folder + "/catalogs";
    settings.storageOwner = ::getuid();
    settings.acquireLease = [](const std::string&, pid_t, int) { return nullptr; };
    settings.freeBytes = [](const std::string&) { return std::optional<uint64_t>(UINT64_MAX / 2); };
    auto extractions = std::make_shared<helper::PhysicalExtractionCoordinator>(settings);

    bench_support::reset_peak_resident();
    const uint64_t before = bench_support::status_bytes("VmHWM");
    const auto judging = Clock::now();
    const auto evidence = extractions->readBlockEvidenceOf(checkpoint);
    const auto digest = extractions->protectedHash(checkpoint, helper::extraction_sizes::maximumCheckpointBytes);
    const double seconds = std::chrono::duration<double>(Clock::now() - judging).count();
    const double added = static_cast<double>(bench_support::status_bytes("VmHWM") - before) / (1 << 20);
    const bool complete = evidence && helper::completeBlockEvidence(*evidence, size) && digest;
    std::printf("evidence of a %.0f MiB checkpoint (%llu hashes) %s in %.2f s; peak resident memory added %.2f MiB "
                "(limit %.0f MiB, ratio %.3f): %s\n",
                static_cast<double>(fs::file_size(checkpoint, error)) / (1 << 20),
                static_cast<unsigned long long>(blocks), complete ? "complete" : "NOT COMPLETE", seconds, added,
                kMemoryLimitMiB, added / kMemoryLimitMiB, added <= kMemoryLimitMiB ? "ok" : "MISSED");
    if (!complete) code = 2;
    else if (added > kMemoryLimitMiB) code = 1;

    auto engine = std::make_shared<helper::TrustedEngine>();
    engine->descriptor = platform::UniqueFd(::open((folder + "/dovrin").c_str(), O_RDONLY | O_CLOEXEC));
    engine->path = folder + "/dovrin";
    helper::EnginePreflight::EngineDevice device;
    device.identitySha256 = std::string(64, 'c');
    device.deviceIdentifier = "loop0";
    device.rawDevicePath = "/dev/loop0";
    device.sizeBytes = size;
    device.logicalSectorSizeBytes = 512;
    helper::CompletedPhysicalScanArtifacts artifacts;
    artifacts.request = helper_protocol::HelperPhysicalScanStartRequest::make(device.identitySha256, size, 512, true,
                                                                              true, false);
    artifacts.checkpoint = checkpoint;
    artifacts.report = scan + "/device-scan-report.json";
    artifacts.group.groupId = 1;
    artifacts.group.frameCount = 100;
    artifacts.group.totalValidatedFrameBytes = 256ull << 20;
    artifacts.group.width = 1920;
    artifacts.group.height = 1080;
    artifacts.sourceSha256 = std::string(64, 'f');
    auto request = [](std::optional<int64_t> samples) {
      return helper_protocol::HelperPhysicalExtractionStartRequest::make(kScanId, 1, samples, std::nullopt,
                                                                          std::nullopt, true, true);
    };
    auto builder = extractions->start(request(std::nullopt), ::getuid(), ::getpid(), -1, artifacts, device, engine);
    auto waiter = extractions->start(request(9), ::getuid(), ::getpid(), -1, artifacts, device, engine);
    if (!builder.ok() || !waiter.ok()) {
      std::fprintf(stderr, "the extractions did not start\n");
      code = 2;
    } else {
      const auto job = helper_protocol::HelperPhysicalExtractionJobRequest::make(kScanId, waiter.value().extractionId);
      const auto ready = Clock::now() + std::chrono::seconds(10);
      while (!extractions->status(job, ::getuid()).phaseUnit && Clock::now() < ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const auto polling = Clock::now();
      int withUnits = 0;
      for (int k = 0; k < kPolls; ++k) withUnits += extractions->status(job, ::getuid()).phaseUnit ? 1 : 0;
      const double perPoll = std::chrono::duration<double, std::milli>(Clock::now() - polling).count() / kPolls;
      std::printf("status poll while the catalog builds %.4f ms (limit %.0f ms, ratio %.3f): %s\n", perPoll,
                  kPollLimitMilliseconds, perPoll / kPollLimitMilliseconds,
                  perPoll <= kPollLimitMilliseconds ? "ok" : "MISSED");
      if (withUnits != kPolls) code = 2;
      else if (perPoll > kPollLimitMilliseconds && code == 0) code = 1;
    }
    std::ofstream(folder + "/go") << "";
    const auto end = Clock::now() + std::chrono::seconds(30);
    while (extractions->hasActiveWork() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (const auto& e : fs::recursive_directory_iterator(folder, error))
    if (e.is_directory(error)) ::chmod(e.path().c_str(), 0700);
  fs::remove_all(folder, error);
  return code;
}
