// The helper's group extractions at the size users meet, in one run, with the engine stand-in
// building the shared catalog:
// - judging a scan checkpoint of 200 MiB (its per-block evidence read as a stream, and its
//   SHA-256 computed while it is read, as the report's check does) adds at most 16 MiB to the
//   peak resident memory measured just before;
// - a status poll of an extraction waiting for a catalog build that is running takes at most
//   2 ms on average over 10,000 polls (its build's progress file read anew each time).
// Then, as root, with the real engine alone on a 1 GiB camera card attached read-only to a loop
// device that a mount namespace of the bench's own presents as an external USB disk:
// - a scan through the scan coordinator (job folder, journal, lease, engine run, outcome) takes
//   at most 1.05 x the same "scan-device" arguments run on the card directly (best of 3 each,
//   in turn, the card warmed before each; the preflights are left out of both sides);
// - the extraction of the card's largest group through the extraction coordinator, from its
//   start to its hand-over (the device's re-checks before and after, the engine's run with its
//   block verification, the report's acceptance tests; the shared catalog already built by a
//   first extraction), takes at most 1.1 x `dd iflag=direct` of the group's range into a file,
//   `sync` of that file and `openssl dgst -sha256` of it (best of 3 each, in turn): the pack is
//   on stable storage before it is handed over, so the tools' copy is flushed as well.
//
//   helper_extraction_bench [folder, default /var/tmp] [checkpoint MiB, default 200]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/json.h"
#include "helper/disks/device_preparation.h"
#include "helper/disks/source_lease.h"
#include "helper/extractions/physical_extraction.h"
#include "helper/scans/physical_scan.h"
#include "support/bench_folder.h"
#include "support/device_pass.h"
#include "support/limit_check.h"
#include "support/resident.h"
#include "support/usb_disk.h"
#include "build_paths.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kMemoryLimitMiB = 16;
constexpr double kPollLimitMilliseconds = 2;
constexpr int kPolls = 10'000;
constexpr uint64_t kChunk = 4'096;
const std::string kScanId = "00000000-0000-4000-8000-000000000001";

constexpr double kScanRatioLimit = 1.05;
constexpr double kExtractionRatioLimit = 1.1;
constexpr int kRuns = 3;
constexpr uint32_t kUser = 1000;

bool report(const char* what, double measured, double limit) {
  const bool met = measured <= limit;
  std::printf("%s: %.3f x (limit %.2f x, ratio %.3f): %s\n", what, measured, limit, measured / limit,
              met ? "met" : "MISSED");
  return bench_support::result_at_most(what, measured, limit, "x");
}

// Waits for the coordinator's work to end (at most ten minutes); whether it did.
template <typename Coordinator>
bool settled(const Coordinator& coordinator) {
  const auto end = Clock::now() + std::chrono::minutes(10);
  while (coordinator.hasActiveWork() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return !coordinator.hasActiveWork();
}

// The real-card targets, in a forked child inside a mount namespace of its own: the loop device
// `loop` shown as a USB disk, the real engine's discovery giving its identity, the scan and the
// extraction measured against the tools.
int realCard(const std::string& folder, const std::string& loop) {
  namespace fs = std::filesystem;
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", "/run", "tmpfs", 0, "mode=0755,size=16m") != 0) {
    std::fprintf(stderr, "no mount namespace of its own on this machine\n");
    return 2;
  }
  std::string why;
  const auto disk = test_support::presentAsUsbDisk(loop, {}, why);
  if (!why.empty()) {
    std::fprintf(stderr, "cannot present %s as a USB disk: %s\n", loop.c_str(), why.c_str());
    return 2;
  }
  auto inventory = json::parse(bench_support::run_program({DOVRIN_BINARY, "physical-devices", "--format", "json"})
                                   .value_or(""));
  const json::Value* devices = inventory.ok() ? inventory.value().find("devices") : nullptr;
  if (!devices || !devices->as_array() || devices->as_array()->size() != 1) {
    std::fprintf(stderr, "the engine does not list the card alone\n");
    return 2;
  }
  const std::string identity = *devices->as_array()->front().find("identity_sha256")->as_string();
  const platform::UniqueFd engineFile(::open(DOVRIN_BINARY, O_RDONLY | O_CLOEXEC));
  auto preflight = helper::runEnginePreflight(engineFile.get(), DOVRIN_BINARY, identity, std::chrono::seconds(30));
  if (!preflight.ok() || !preflight.value().device) {
    std::fprintf(stderr, "the engine's preflight does not find the card ready\n");
    return 2;
  }
  const auto device = *preflight.value().device;
  std::printf("card %s: %s as the USB disk %s, %llu MiB\n", identity.c_str(), loop.c_str(), disk.path().c_str(),
              static_cast<unsigned long long>(device.sizeBytes >> 20));

  const platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
  helper::SourceLeasePool pool{helper::LeaseSettings{.report = [](const std::string&) {}}};
  fs::create_directory(folder + "/state");
  ::chmod((folder + "/state").c_str(), 0755);
  helper::PhysicalScanSettings scanSettings;
  scanSettings.folders = helper::PhysicalScanFolders(folder + "/state", 0);
  auto scans = std::make_shared<helper::PhysicalScanCoordinator>(scanSettings);
  const auto request =
      helper_protocol::HelperPhysicalScanStartRequest::make(identity, device.sizeBytes, 512, true, true, false);
  std::string scanId;
  auto throughHelper = [&]() -> std::optional<double> {
    const auto begun = Clock::now();
    auto started = scans->start(request, kUser, device, engineFile.get(), DOVRIN_BINARY,
                                pool.acquireOnce(device.rawDevicePath, ::getpid(), self.get()));
    if (!started.ok()) {
      std::fprintf(stderr, "the scan did not start: %s\n", started.error().text().c_str());
      return std::nullopt;
    }
    while (scans->hasActiveWork()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = bench_support::seconds_since(begun);
    const auto done = scans->status(started.value().jobId, kUser);
    if (done.state != "completed" || !done.groups || done.groups->empty()) {
      std::fprintf(stderr, "the scan ended %s (%s)\n", done.state.c_str(), done.errorCode.value_or("").c_str());
      return std::nullopt;
    }
    scanId = started.value().jobId;
    return seconds;
  };
  double ours = 1e300, theirs = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto direct = bench_support::direct_scan_seconds(DOVRIN_BINARY, disk.path(), device.sizeBytes,
                                                           folder + "/direct-" + std::to_string(run));
    if (!direct) return 2;
    theirs = std::min(theirs, *direct);
    bench_support::warm(disk.path());
    const auto helped = throughHelper();
    if (!helped) return 2;
    ours = std::min(ours, *helped);
  }
  std::printf("scan of the card: helper %.3f s, scan-device alone %.3f s\n", ours, theirs);
  int code = report("scan through the helper against the engine alone", ours / theirs, kScanRatioLimit) ? 0 : 1;

  // The largest group of the last scan, extracted whole.
  const auto scanned = scans->status(scanId, kUser);
  const auto group = *std::max_element(scanned.groups->begin(), scanned.groups->end(), [](const auto& a, const auto& b) {
    return a.totalValidatedFrameBytes < b.totalValidatedFrameBytes;
  });
  auto artifacts = scans->completedArtifacts(scanId, group.groupId, kUser);
  if (!artifacts.ok()) {
    std::fprintf(stderr, "the scan's artifacts: %s\n", artifacts.error().text().c_str());
    return 2;
  }
  helper::PhysicalExtractionSettings settings;
  settings.extractionsBase = folder + "/extractions";
  settings.catalogsBase = folder + "/catalogs";
  settings.acquireLease = [&](const std::string& path, pid_t owner, int pidfd) {
    return pool.acquireOnce(path, owner, pidfd);
  };
  settings.completedScan = [&](const std::string& id, int64_t groupId, uint32_t owner) {
    return scans->completedArtifacts(id, groupId, owner);
  };
  auto extractions = std::make_shared<helper::PhysicalExtractionCoordinator>(settings);
  auto engine = [&] {
    auto trusted = std::make_shared<helper::TrustedEngine>();
    trusted->descriptor = platform::UniqueFd(::fcntl(engineFile.get(), F_DUPFD_CLOEXEC, 0));
    trusted->path = DOVRIN_BINARY;
    return trusted;
  };
  const auto extraction = helper_protocol::HelperPhysicalExtractionStartRequest::make(
      scanId, group.groupId, std::nullopt, std::nullopt, std::nullopt, true, true);
  std::optional<std::string> firstDigest;
  auto extractOnce = [&](bool& ok) {
    ok = false;
    const auto begun = Clock::now();
    auto started = extractions->start(extraction, kUser, ::getpid(), self.get(), artifacts.value(), device, engine());
    if (!started.ok()) {
      std::fprintf(stderr, "the extraction did not start: %s\n", started.error().text().c_str());
      return 0.0;
    }
    const auto job = helper_protocol::HelperPhysicalExtractionJobRequest::make(scanId, started.value().extractionId);
    while (helper::JobState::isActive(extractions->status(job, kUser).state))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = bench_support::seconds_since(begun);
    const auto done = extractions->status(job, kUser);
    if (done.state != "completed") {
      std::fprintf(stderr, "the extraction ended %s (%s)\n", done.state.c_str(), done.errorCode.value_or("").c_str());
      return seconds;
    }
    if (!firstDigest) firstDigest = done.outputSha256;
    ok = done.outputSha256 == firstDigest;
    settled(*extractions);
    // Its hand-over leaves the pack in the user's folder: removed before the next run.
    std::error_code error;
    if (done.artifactDirectory) fs::remove_all(*done.artifactDirectory, error);
    return seconds;
  };
  bool ok = false;
  const double first = extractOnce(ok);
  if (!ok) return 2;
  const std::string copy = folder + "/dd-group.bin";
  // Direct reads go by whole sectors: the group's range widened to them.
  const uint64_t from = group.startOffset / 512 * 512;
  const uint64_t length = (group.endOffsetExclusive - from + 511) / 512 * 512;
  double helped = 1e300, tools = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto begun = Clock::now();
    const auto dd = bench_support::run_timed({"dd", "if=" + disk.path(), "of=" + copy, "iflag=direct,skip_bytes,count_bytes",
                                              "bs=8M", "skip=" + std::to_string(from), "count=" + std::to_string(length),
                                              "status=none"});
    const auto flushed = dd ? bench_support::run_program({"/bin/sync", copy}) : std::nullopt;
    const auto digest = bench_support::run_program({"/usr/bin/openssl", "dgst", "-sha256", copy});
    tools = std::min(tools, bench_support::seconds_since(begun));
    std::error_code error;
    fs::remove(copy, error);
    if (!dd || !flushed || !digest) {
      std::fprintf(stderr, "%s failed\n", !dd ? "dd" : !flushed ? "sync" : "openssl");
      return 2;
    }
    helped = std::min(helped, extractOnce(ok));
    if (!ok) return 2;
  }
  std::printf("extraction of group %lld (%lld frames, %llu bytes of frames in a %llu byte range): helper %.3f s "
              "(the first, which also built the shared catalog, %.3f s), dd iflag=direct + sync + openssl dgst "
              "-sha256 %.3f s; pack sha256 %s\n",
              static_cast<long long>(group.groupId), static_cast<long long>(group.frameCount),
              static_cast<unsigned long long>(group.totalValidatedFrameBytes), static_cast<unsigned long long>(length),
              helped, first, tools, firstDigest.value_or("").c_str());
  if (!report("group extraction through the helper against dd and openssl", helped / tools, kExtractionRatioLimit))
    code = 1;
  return code;
}

// The 1 GiB camera card: one long recording of 16,000 4K-wide frames (about 200 MiB; the
// generator's frames are small, so the per-frame work weighs more than in a real recording).
bool makeCard(const std::string& path) {
  return bench_support::run_program({DOVRIN_SAMPLE_IMAGE_BINARY, path, "--size-mib", "1024", "--recordings", "1",
                                     "--frames-per-recording", "16000", "--frame-width", "4096"})
      .has_value();
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const uint64_t checkpointMiB = argc > 2 ? std::stoull(argv[2]) : 200;
  const auto made = bench_support::make_bench_folder(parent, "helper-extraction-bench");
  if (!made || !bench_support::copy_engine_standin(DOVRIN_ENGINE_STANDIN, *made)) return 2;
  const std::string& folder = *made;
  std::error_code error;
  int code = 0;
  // The real card first, while this process has no other thread: its part runs in a forked
  // child, and a fork taken while another thread holds a lock could leave the child stuck.
  if (::geteuid() != 0) {
    std::printf("the real card's scan and extraction: skipped, they need root (loop devices, mount namespaces)\n");
  } else {
    const std::string card = folder + "/card.img";
    if (!makeCard(card)) {
      std::fprintf(stderr, "cannot make the card\n");
      code = 2;
    } else {
      bench_support::LoopDevice loop(card);
      if (loop.path().empty()) {
        std::fprintf(stderr, "cannot attach a read-only loop device\n");
        code = 2;
      } else {
        std::fflush(stdout);
        // Forked before any thread of this process starts: the child goes on in the namespace.
        const pid_t child = ::fork();
        if (child == 0) {
          const int result = realCard(folder, loop.path());
          std::fflush(stdout);
          ::_exit(result);
        }
        int status = 0;
        const int result = ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : 2;
        if (result > code) code = result;
      }
    }
    fs::remove(card, error);
  }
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
    const double seconds = bench_support::seconds_since(judging);
    const double added = static_cast<double>(bench_support::status_bytes("VmHWM") - before) / (1 << 20);
    const bool complete = evidence && helper::completeBlockEvidence(*evidence, size) && digest;
    std::printf("evidence of a %.0f MiB checkpoint (%llu hashes) %s in %.2f s; peak resident memory added %.2f MiB "
                "(limit %.0f MiB, ratio %.3f): %s\n",
                static_cast<double>(fs::file_size(checkpoint, error)) / (1 << 20),
                static_cast<unsigned long long>(blocks), complete ? "complete" : "NOT COMPLETE", seconds, added,
                kMemoryLimitMiB, added / kMemoryLimitMiB, added <= kMemoryLimitMiB ? "ok" : "MISSED");
    bench_support::result_at_most("peak resident memory added by judging a checkpoint", added, kMemoryLimitMiB, "MiB");
    if (!complete) code = 2;
    else if (added > kMemoryLimitMiB && code == 0) code = 1;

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
      bench_support::result_at_most("status poll while the catalog builds", perPoll, kPollLimitMilliseconds, "ms");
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
