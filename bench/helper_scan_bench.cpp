// The helper's whole-disk scans at the size users meet, in one run:
// - a scan of a warm 1 GiB read-only loop device through the coordinator (job folder, journal,
//   lease, engine run, progress read at the end, outcome file) takes at most 1.05 x the same
//   "scan-device" arguments run directly on it (best of 5 each, taken in turn; the loop device
//   is warmed before every scan because the scan drops what it read from the cache). The
//   handler's two preflights are children of their own and are left out of both sides;
// - a status poll of a running scan takes at most 2 ms (the 99th percentile of the polls made
//   every 10 ms through one more scan);
// - `list` of 64 stored scans, each with its journal, takes at most 20 ms (the slowest of the
//   first call, which loads them, and the mean of the next 100);
// - paging the older report layout of 1,000,000 groups (the projection into page files) adds
//   at most 64 MiB + 200 bytes a group to the peak resident memory measured just before, while
//   status polls of another user's scan, made without pause meanwhile, answer within 10 ms (99th
//   percentile).
// Needs root (loop devices, root-owned job folders).
//
//   helper_scan_bench [folder, default /var/tmp]
//
// Exits with status 1 when a target is missed, 2 when the bench could not run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/journal.h"
#include "helper/scans/physical_scan.h"
#include "support/device_pass.h"
#include "support/pattern_file.h"
#include "support/resident.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "build_paths.h"

namespace {

namespace fs = std::filesystem;
using bench_support::Clock;
using bench_support::seconds_since;

constexpr double kScanRatioLimit = 1.05;
constexpr double kPollLimitMilliseconds = 2;
constexpr double kListLimitMilliseconds = 20;
constexpr double kOtherPollLimitMilliseconds = 10;
constexpr uint64_t kMemoryBaseBytes = 64ull << 20;
constexpr uint64_t kMemoryPerGroupBytes = 200;
constexpr int64_t kLegacyGroups = 1'000'000;
constexpr uint64_t kDeviceMiB = 1024;
constexpr int kRuns = 5;
constexpr uint32_t kScanUser = 1000;
constexpr uint32_t kListUser = 1001;
constexpr uint32_t kLegacyUser = 1002;
const std::string kIdentity(64, 'c');
const std::string kSourceHash(64, 'a');

using bench_support::milliseconds;

// Poll times in steps of 10 microseconds up to 100 ms, in fixed memory (the projection's
// memory is measured while one of these fills). The targets are judged on the 99th percentile:
// on a shared machine the slowest single poll measures the scheduler, not the lock.
class Latencies {
 public:
  void add(double ms) {
    ++counts_[std::min(counts_.size() - 1, static_cast<size_t>(ms * 100))];
    ++total_;
    slowest_ = std::max(slowest_, ms);
  }
  double percentile(double p) const {
    const auto wanted = static_cast<uint64_t>(p / 100 * static_cast<double>(total_));
    uint64_t seen = 0;
    for (size_t k = 0; k < counts_.size(); ++k)
      if ((seen += counts_[k]) > wanted) return static_cast<double>(k + 1) / 100;
    return slowest_;
  }
  double slowest() const { return slowest_; }
  uint64_t total() const { return total_; }

 private:
  std::vector<uint64_t> counts_ = std::vector<uint64_t>(10'000);
  uint64_t total_ = 0;
  double slowest_ = 0;
};

bool report(const char* what, double measured, double limit, const char* unit) {
  const bool met = measured <= limit;
  std::printf("%s: %.3f %s (limit %.3f %s, ratio %.3f): %s\n", what, measured, unit, limit, unit, measured / limit,
              met ? "met" : "MISSED");
  return met;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  ::chmod(path.c_str(), 0600);
}

struct Bench {
  std::string folder;
  helper::LeaseSettings leaseSettings;
  std::shared_ptr<helper::PhysicalScanCoordinator> scans;

  std::string userFolder(uint32_t user) const {
    return folder + "/top/dovrin/Physical Scans/" + std::to_string(user);
  }
  // A completed job folder as an earlier helper left it: manifest, progress, report, checkpoint
  // and a journal of a full run's events.
  std::string storedJob(uint32_t user, int number, int64_t groups) const {
    for (const auto& [path, mode] : {std::pair{folder + "/top/dovrin", 0755},
                                     {folder + "/top/dovrin/Physical Scans", 0755}, {userFolder(user), 0711}})
      if (!fs::exists(path)) {
        fs::create_directory(path);
        ::chmod(path.c_str(), static_cast<mode_t>(mode));
      }
    char id[37];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", number);
    const std::string job = userFolder(user) + "/" + id;
    fs::create_directory(job);
    ::chmod(job.c_str(), 0700);
    helper::PersistedPhysicalScanJob manifest;
    manifest.jobId = id;
    manifest.ownerUserId = user;
    manifest.request = helper_protocol::HelperPhysicalScanStartRequest::make(kIdentity, 1 << 20, 512, true, true, false);
    writeFile(job + "/job.json", helper_protocol::HelperJSON::encode(manifest).value());
    writeFile(job + "/progress.json",
              "{\"schema_version\":1,\"phase\":\"completed\",\"phase_completed_bytes\":10,\"phase_total_bytes\":10,"
              "\"overall_basis_points\":10000,\"completed\":true,\"source_writes_performed\":false,"
              "\"output_media_created\":false,\"candidate_count\":1,\"validated_count\":1,\"rejected_count\":0,"
              "\"group_count\":" + std::to_string(groups) + ",\"source_sha256\":\"" + kSourceHash +
              "\",\"groups\":[],\"groups_truncated\":false}");
    writeFile(job + "/device-scan-report.json", "{}");
    writeFile(job + "/marker-checkpoint.json", "{}");
    std::string journal;
    for (int k = 0; k < 30; ++k) {
      const helper_protocol::HelperDiagnosticEvent event{
          "2025-03-14T09:26:53Z", 4242, "412", id, k % 2 ? "scan_status" : "engine_started",
          {{"phase", "scanning_frames"}, {"state", "running"}, {"step", std::to_string(k)}}};
      journal += helper_protocol::HelperJSON::encode(event).value() + "\n";
    }
    writeFile(job + "/events.jsonl", journal);
    return id;
  }
};

// Target 1 and 2; the completed scan's id is left in `scanId` for target 4's polls.
int scanAgainstEngine(Bench& b, std::string& scanId) {
  const std::string image = b.folder + "/device.img";
  if (!bench_support::write_pattern_file(image, kDeviceMiB)) {
    std::fprintf(stderr, "cannot write the image\n");
    return 2;
  }
  bench_support::LoopDevice loop(image);
  if (loop.path().empty()) {
    std::fprintf(stderr, "cannot attach a read-only loop device (root needed)\n");
    return 2;
  }
  helper::EnginePreflight::EngineDevice device;
  device.identitySha256 = kIdentity;
  device.deviceIdentifier = loop.path().substr(5);
  device.rawDevicePath = loop.path();
  device.sizeBytes = kDeviceMiB << 20;
  device.logicalSectorSizeBytes = 512;
  struct stat node {};
  ::stat(loop.path().c_str(), &node);
  auto lease = [&] {
    return std::make_shared<helper::SourceAttachmentLease>(
        loop.path(), device.deviceIdentifier, platform::UniqueFd(::open(loop.path().c_str(), O_RDONLY | O_CLOEXEC)),
        helper::MediaStamp{node.st_rdev, std::nullopt, std::nullopt}, b.leaseSettings);
  };
  const platform::UniqueFd engine(::open(DOVRIN_BINARY, O_RDONLY | O_CLOEXEC));
  const auto request = helper_protocol::HelperPhysicalScanStartRequest::make(kIdentity, device.sizeBytes, 512, true,
                                                                            true, false);
  double startSeconds = 1e300;
  // One scan through the coordinator, polled every `pollEvery` meanwhile: its seconds, or
  // nothing when it did not complete. Each poll's time goes into `slowest`.
  auto throughHelper = [&](std::chrono::milliseconds pollEvery, Latencies& polls) -> std::optional<double> {
    const auto begun = Clock::now();
    auto started = b.scans->start(request, kScanUser, device, engine.get(), DOVRIN_BINARY, lease());
    if (!started.ok()) {
      std::fprintf(stderr, "the scan did not start: %s\n", started.error().text().c_str());
      return std::nullopt;
    }
    const std::string id = started.value().jobId;
    startSeconds = std::min(startSeconds, seconds_since(begun));
    auto nextPoll = Clock::now() + pollEvery;
    while (b.scans->hasActiveWork()) {
      if (Clock::now() >= nextPoll) {
        const auto polled = Clock::now();
        (void)b.scans->status(id, kScanUser);
        polls.add(milliseconds(Clock::now() - polled));
        nextPoll = Clock::now() + pollEvery;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double seconds = seconds_since(begun);
    const auto done = b.scans->status(id, kScanUser);
    if (done.state != "completed") {
      std::fprintf(stderr, "the scan through the helper ended %s (%s)\n", done.state.c_str(),
                   done.errorCode.value_or("").c_str());
      return std::nullopt;
    }
    scanId = id;
    return seconds;
  };

  double ours = 1e300, theirs = 1e300;
  Latencies ignored;
  for (int run = 0; run < kRuns; ++run) {
    const auto direct = bench_support::direct_scan_seconds(DOVRIN_BINARY, loop.path(), device.sizeBytes,
                                                           b.folder + "/direct-" + std::to_string(run));
    if (!direct) return 2;
    theirs = std::min(theirs, *direct);
    bench_support::warm(loop.path());
    // The application polls once a second.
    const auto helped = throughHelper(std::chrono::milliseconds(1000), ignored);
    if (!helped) return 2;
    ours = std::min(ours, *helped);
  }
  std::printf("scan of a %llu MiB loop device: helper %.3f s (its start call at best %.1f ms), scan-device alone "
              "%.3f s\n",
              static_cast<unsigned long long>(kDeviceMiB), ours, startSeconds * 1000, theirs);
  int code = report("scan through the helper against scan-device alone", ours / theirs, kScanRatioLimit, "x") ? 0 : 1;

  Latencies polls;
  bench_support::warm(loop.path());
  if (!throughHelper(std::chrono::milliseconds(10), polls)) return 2;
  std::printf("%llu status polls of a running scan: median %.2f ms, 90th percentile %.2f ms, slowest %.3f ms\n",
              static_cast<unsigned long long>(polls.total()), polls.percentile(50), polls.percentile(90),
              polls.slowest());
  if (!report("status poll of a running scan (99th percentile)", polls.percentile(99), kPollLimitMilliseconds, "ms"))
    code = 1;
  return code;
}

// Target 3.
int listOf64(Bench& b) {
  for (int k = 0; k < 64; ++k) b.storedJob(kListUser, k, 0);
  auto begun = Clock::now();
  const size_t listed = b.scans->list(kListUser).size();
  const double first = milliseconds(Clock::now() - begun);
  constexpr int kLists = 100;
  begun = Clock::now();
  for (int k = 0; k < kLists; ++k) (void)b.scans->list(kListUser);
  const double mean = milliseconds(Clock::now() - begun) / kLists;
  if (listed != 64) {
    std::fprintf(stderr, "the list holds %zu scans, not 64\n", listed);
    return 2;
  }
  std::printf("list of 64 scans: first (loading them) %.3f ms, then %.3f ms on average\n", first, mean);
  return report("list of 64 scans", std::max(first, mean), kListLimitMilliseconds, "ms") ? 0 : 1;
}

// Target 4.
int legacyProjection(Bench& b, const std::string& otherScan) {
  const std::string id = b.storedJob(kLegacyUser, 1000, kLegacyGroups);
  const std::string reportPath = b.userFolder(kLegacyUser) + "/" + id + "/device-scan-report.json";
  {
    std::ofstream out(reportPath, std::ios::binary | std::ios::trunc);
    out << "{\"tool\":{\"name\":\"dovrin\"},\"stream_analysis\":{\"sha256\":\"" << kSourceHash
        << "\"},\"grouping\":{\"method\":\"adjacency\",\"groups\":[";
    for (int64_t i = 1; i <= kLegacyGroups; ++i)
      out << (i > 1 ? "," : "") << "{\"group_id\":" << i
          << ",\"hypothesis_only\":true,\"profile\":{\"width\":1920,\"height\":1080,\"slice_columns\":4,"
             "\"slice_rows\":2,\"codec\":\"braw\"},\"frame_count\":"
          << (i % 97) + 1 << ",\"start_offset\":" << i * 4096 << ",\"end_offset_exclusive\":" << i * 4096 + 4000
          << ",\"total_validated_frame_bytes\":3900,\"intervening_bytes\":0,\"largest_inter_frame_gap_bytes\":0,"
             "\"physical_layout\":\"exactly_adjacent_validated_frames\"}";
    out << "]}}";
    if (!out) {
      std::fprintf(stderr, "cannot write the older report\n");
      return 2;
    }
  }
  ::chmod(reportPath.c_str(), 0600);
  const double reportMiB = static_cast<double>(fs::file_size(reportPath)) / (1 << 20);

  // Another user's scan polled without pause while the projection runs.
  std::atomic<bool> projecting{true};
  Latencies polls;
  std::thread poller([&] {
    while (projecting) {
      const auto polled = Clock::now();
      (void)b.scans->status(otherScan, kScanUser);
      polls.add(milliseconds(Clock::now() - polled));
    }
  });
  bench_support::reset_peak_resident();
  const uint64_t before = bench_support::status_bytes("VmHWM");
  const auto begun = Clock::now();
  auto page = b.scans->groupPage(id, 1, kLegacyUser);
  const double seconds = seconds_since(begun);
  const uint64_t after = bench_support::status_bytes("VmHWM");
  projecting = false;
  poller.join();
  if (!page.ok() || page.value().size() != 128) {
    std::fprintf(stderr, "the older report was not paged: %s\n", page.ok() ? "a short page" : page.error().text().c_str());
    return 2;
  }
  std::printf("older report of %.0f MiB and %lld groups paged in %.2f s; %llu polls of another scan meanwhile, "
              "slowest %.3f ms\n",
              reportMiB, static_cast<long long>(kLegacyGroups), seconds, static_cast<unsigned long long>(polls.total()),
              polls.slowest());
  const double limitMiB = static_cast<double>(kMemoryBaseBytes + kMemoryPerGroupBytes * kLegacyGroups) / (1 << 20);
  int code = report("peak resident memory added by the projection", static_cast<double>(after - before) / (1 << 20),
                    limitMiB, "MiB")
                 ? 0
                 : 1;
  if (!report("status poll of another scan during the projection (99th percentile)", polls.percentile(99),
              kOtherPollLimitMilliseconds, "ms"))
    code = 1;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (::geteuid() != 0) {
    std::fprintf(stderr, "needs root (loop devices, root-owned job folders)\n");
    return 2;
  }
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const auto made = bench_support::make_bench_folder(parent, "helper-scan-bench");
  if (!made) return 2;
  Bench b;
  b.folder = *made;
  fs::create_directory(b.folder + "/top");
  ::chmod((b.folder + "/top").c_str(), 0755);
  // The lease compares the device node only: an empty /sys gives it no media stamps to follow.
  fs::create_directory(b.folder + "/sys");
  b.leaseSettings.sysRoot = b.folder + "/sys";
  b.leaseSettings.report = [](const std::string&) {};
  helper::PhysicalScanSettings settings;
  settings.folders = helper::PhysicalScanFolders(b.folder + "/top", 0);
  b.scans = std::make_shared<helper::PhysicalScanCoordinator>(settings);

  int code = 0;
  std::string scanId;
  for (auto step : {std::function<int()>([&] { return scanAgainstEngine(b, scanId); }),
                    std::function<int()>([&] { return listOf64(b); }),
                    std::function<int()>([&] { return scanId.empty() ? 2 : legacyProjection(b, scanId); })})
    code = std::max(code, step());
  b.scans.reset();
  std::error_code error;
  fs::remove_all(b.folder, error);
  return code;
}
