// The reload of a scan's saved extractions by a helper that has just started, in one run:
//   1. the first status after the restart, with 4,096 saved states of one scan (each with its
//      journal beside the scan) to judge and register, takes at most 1 s;
//   2. every later status poll of the scan costs at most 5 ms of processor time, also with 100
//      refused saved states in the folder (they are not read and judged again while they stay
//      unchanged);
//   3. deleting a scan whose job folder holds 100,000 files takes at most 1.3 x `du` then
//      `rm -rf` of an identical tree (on a shared disk the removals measure its load more than
//      the walks: a tmpfs folder suits this row best).
// Each line prints the measured value and its limit; exit status 1 when any is missed, 2 when
// the bench could not run. The saved states are laid out a second before the restart, as a
// restarted helper finds them (a folder changed within the last second is listed again on
// every poll). Files are the runner's own (the helper's storage owner is taken to
// be the runner), under the folder given (default /var/tmp), and removed at the end.
//
//   helper_reload_bench [folder]
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/journal.h"
#include "helper/extractions/physical_extraction.h"
#include "helper/scans/physical_scan.h"
#include "platform/logger.h"
#include "support/bench_folder.h"
#include "support/limit_check.h"
#include "support/run_program.h"

namespace {

using namespace helper;
using bench_support::check;
using bench_support::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr int kSavedStates = 4'096;
constexpr int kRefusedStates = 100;
constexpr int kPolls = 200;
constexpr double kFirstStatusLimitMs = 1'000;
constexpr double kPollLimitMs = 5;

const std::string kScanId = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string kIdentity(64, 'c');
constexpr uint64_t kDiskBytes = 64ull << 30;

// Ids as the helper makes them, random version-4 UUIDs: here a fixed mix of `k`, so that they
// differ from their first digits on as random ones do.
std::string idOf(int k) {
  uint64_t x = 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(k + 1);
  x ^= x >> 29;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 32;
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012llx", static_cast<unsigned>(x >> 32),
                static_cast<unsigned>((x >> 16) & 0xffff), static_cast<unsigned>(x & 0xfff),
                static_cast<unsigned>((x >> 12) & 0xfff), static_cast<unsigned long long>(k));
  return text;
}

double threadMilliseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) return false;
  }
  return ::chmod(path.c_str(), mode) == 0;
}

CompletedPhysicalScanArtifacts scanOf(const std::string& scanFolder) {
  CompletedPhysicalScanArtifacts scan;
  scan.request = HelperPhysicalScanStartRequest::make(kIdentity, kDiskBytes, 512, true, true, false);
  scan.checkpoint = scanFolder + "/marker-checkpoint.json";
  scan.report = scanFolder + "/device-scan-report.json";
  scan.group.groupId = 7;
  scan.group.frameCount = 240;
  scan.group.totalValidatedFrameBytes = 1 << 28;
  scan.group.width = 6144;
  scan.group.height = 3456;
  scan.sourceSha256 = std::string(64, 'f');
  return scan;
}

// One "extraction_state" event of the job's journal.
helper_protocol::HelperDiagnosticEvent eventOf(const std::string& id, int step) {
  return helper_protocol::HelperDiagnosticEvent{
      "2026-03-14T09:26:53Z", 4242, "1", id, "extraction_state",
      {{"state", "running"}, {"phase", "extracting_frames"}, {"step", std::to_string(step)}}};
}

// A failed extraction's saved state as the coordinator writes it: its last events included.
PersistedPhysicalExtraction savedState(const std::string& id, uint32_t owner) {
  PersistedPhysicalExtraction p;
  p.ownerUserId = owner;
  p.request = HelperPhysicalExtractionStartRequest::make(kScanId, 7, std::nullopt, std::nullopt, std::nullopt, true, true);
  HelperPhysicalExtractionStatusResponse s;
  s.scanJobId = kScanId;
  s.extractionId = id;
  s.physicalDeviceIdentitySha256 = kIdentity;
  s.groupId = 7;
  s.state = "failed";
  s.phase = "failed";
  s.errorCode = "extraction_failed";
  s.expectedFrameCount = 240;
  s.expectedOutputBytes = 1 << 28;
  s.width = 6144;
  s.height = 3456;
  s.diagnosticEvents.emplace();
  for (int k = 0; k < 8; ++k) s.diagnosticEvents->push_back(eventOf(id, k));
  p.status = HelperPhysicalExtractionStatusResponse::make(std::move(s));
  return p;
}

// A journal of 12 lines, as the job's runs leave it beside the scan.
std::string journalOf(const std::string& id) {
  std::string text;
  for (int k = 0; k < 12; ++k) text += helper_protocol::HelperJSON::encode(eventOf(id, k)).value() + "\n";
  return text;
}

struct Layout {
  std::string top, catalogs, extractions, scanFolder, states;
};

bool build(const Layout& l, uint32_t owner) {
  for (const auto& [path, mode] : std::vector<std::pair<std::string, mode_t>>{
           {l.catalogs, 0755},
           {l.catalogs + "/" + std::to_string(owner), 0711},
           {l.catalogs + "/" + std::to_string(owner) + "/" + kScanId, 0700},
           {l.states, 0700},
           {l.extractions, 0755},
           {l.scanFolder, 0700}})
    if (::mkdir(path.c_str(), mode) != 0 || ::chmod(path.c_str(), mode) != 0) return false;
  for (int k = 0; k < kSavedStates; ++k) {
    const std::string id = idOf(k);
    auto encoded = helper_protocol::HelperJSON::encode(savedState(id, owner));
    if (!encoded.ok() || !writeFile(l.states + "/" + id + ".json", encoded.value(), 0600)) return false;
    if (!writeFile(l.scanFolder + "/extraction-" + id + "-events.jsonl", journalOf(id), 0600)) return false;
  }
  // Refused: writable by their group, so the rule on the opened file turns them down.
  for (int k = 0; k < kRefusedStates; ++k) {
    const std::string id = idOf(kSavedStates + k);
    auto encoded = helper_protocol::HelperJSON::encode(savedState(id, owner));
    if (!encoded.ok() || !writeFile(l.states + "/" + id + ".json", encoded.value(), 0620)) return false;
  }
  return true;
}

// Deleting a finished scan whose job folder holds 100,000 files (100 folders of 1,000 small
// files) through the scan coordinator (the reload, the descriptor-relative measure of allocated
// sizes, the secure removal), against `du` then `rm -rf` of an identical tree, the best of five
// rounds each, alternately; the trees lie under `under`. Nothing when the trees could not be made.
namespace deletion {


constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
constexpr int kRounds = 5;
constexpr uint32_t kUser = 1000;
const std::string kScanId = "0b6a5c2e-59a4-4a2b-9d6e-000000000001";

// A completed scan needs nothing else: no extraction was made from it.
struct NoDependents : helper::ScanDependents {
  helper::HelperOutcome<std::vector<std::string>> storage(const std::string&, uint32_t) override {
    return std::vector<std::string>{};
  }
  std::vector<std::string> storageRoots() const override { return {}; }
};

bool writeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  return ::close(fd) == 0 && written;
}

bool makeFolder(const std::string& path, mode_t mode) {
  return ::mkdir(path.c_str(), mode) == 0 && ::chmod(path.c_str(), mode) == 0;
}

// 100 folders of 1,000 files of a few bytes below `folder`.
bool fill(const std::string& folder) {
  for (int d = 0; d < kFolders; ++d) {
    const std::string sub = folder + "/pages-" + std::to_string(d);
    if (!makeFolder(sub, 0700)) return false;
    for (int f = 0; f < kFilesPerFolder; ++f)
      if (!writeFile(sub + "/part-" + std::to_string(f) + ".json", "{\"part\":1}\n")) return false;
  }
  return true;
}

// The scan's job folder as the helper keeps it under `top`: a completed scan that a restarted
// helper reloads, with the 100,000 files beside its own.
bool makeScan(const std::string& top) {
  const std::string user = top + "/dovrin/Physical Scans/" + std::to_string(kUser);
  for (const auto& [path, mode] : {std::pair{top + "/dovrin", 0755}, {top + "/dovrin/Physical Scans", 0755}, {user, 0711}})
    if (!makeFolder(path, static_cast<mode_t>(mode))) return false;
  const std::string folder = user + "/" + kScanId;
  if (!makeFolder(folder, 0700)) return false;
  helper::PersistedPhysicalScanJob manifest;
  manifest.jobId = kScanId;
  manifest.ownerUserId = kUser;
  manifest.request = helper_protocol::HelperPhysicalScanStartRequest::make(std::string(64, 'c'), 1 << 20, 512, true,
                                                                          true, false);
  auto encoded = helper_protocol::HelperJSON::encode(manifest);
  const std::string progress =
      "{\"schema_version\":1,\"phase\":\"completed\",\"phase_completed_bytes\":10,\"phase_total_bytes\":10,"
      "\"overall_basis_points\":10000,\"completed\":true,\"source_writes_performed\":false,"
      "\"output_media_created\":false,\"candidate_count\":0,\"validated_count\":0,\"rejected_count\":0,"
      "\"group_count\":0,\"source_sha256\":\"" + std::string(64, 'a') + "\",\"groups\":[],\"groups_truncated\":false}";
  return encoded.ok() && writeFile(folder + "/job.json", encoded.value()) &&
         writeFile(folder + "/progress.json", progress) && writeFile(folder + "/device-scan-report.json", "{}") &&
         fill(folder);
}

std::optional<bool> row(const std::string& under) {
  platform::RecordingLogger log;  // the deletion's own line, kept off the verdict
  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    const std::string top = under + "/state-" + std::to_string(round);
    const std::string copy = under + "/copy-" + std::to_string(round);
    if (!makeFolder(top, 0755) || !makeScan(top) || !makeFolder(copy, 0700) || !fill(copy)) {
      std::fprintf(stderr, "the trees could not be made\n");
      return std::nullopt;
    }
    auto start = Clock::now();
    if (!bench_support::run_program({"/usr/bin/du", "-s", "--block-size=1", copy}) ||
        !bench_support::run_program({"/bin/rm", "-rf", copy})) {
      std::fprintf(stderr, "du or rm -rf failed\n");
      return std::nullopt;
    }
    theirs.push_back(milliseconds(Clock::now() - start));

    helper::PhysicalScanSettings settings;
    settings.folders = helper::PhysicalScanFolders(top, ::geteuid());
    settings.storageOwner = ::geteuid();
    settings.logger = &log;
    auto scans = std::make_shared<helper::PhysicalScanCoordinator>(settings);
    NoDependents none;
    start = Clock::now();
    const auto deleted = scans->deleteScan(kScanId, kUser, none);
    ours.push_back(milliseconds(Clock::now() - start));
    struct stat st {};
    if (!deleted.ok() || deleted.value() == 0 ||
        ::lstat((top + "/dovrin/Physical Scans/" + std::to_string(kUser) + "/" + kScanId).c_str(), &st) == 0) {
      std::fprintf(stderr, "the deletion was not complete\n");
      return std::nullopt;
    }
  }
  const double t = *std::min_element(theirs.begin(), theirs.end());
  const double o = *std::min_element(ours.begin(), ours.end());
  std::printf("a scan folder of 100,000 files: du then rm -rf %.1f ms, the deletion %.1f ms (ratio %.3f)\n", t, o,
              o / t);
  return check("scan deletion of 100,000 files / du then rm -rf (ratio)", o / t, 1.3, "x");
}

}  // namespace deletion

}  // namespace

int main(int argc, char** argv) {
  const std::string parent = argc > 1 ? argv[1] : "/var/tmp";
  const auto top = bench_support::make_bench_folder(parent, "helper_reload_bench");
  if (!top) return 2;
  const uint32_t owner = static_cast<uint32_t>(::geteuid());
  Layout l;
  l.top = *top;
  l.catalogs = l.top + "/catalogs";
  l.extractions = l.top + "/extractions";
  l.scanFolder = l.top + "/scan";
  l.states = l.catalogs + "/" + std::to_string(owner) + "/" + kScanId + "/extraction-states";
  if (!build(l, owner)) {
    std::fprintf(stderr, "cannot lay out the saved states under %s\n", l.top.c_str());
    std::filesystem::remove_all(l.top);
    return 2;
  }

  // The states were saved before the helper restarted: their folder has been still for a while.
  std::this_thread::sleep_for(std::chrono::milliseconds(1'100));
  const CompletedPhysicalScanArtifacts scan = scanOf(l.scanFolder);
  PhysicalExtractionSettings settings;
  settings.extractionsBase = l.extractions;
  settings.catalogsBase = l.catalogs;
  settings.storageOwner = owner;
  settings.completedScan = [&](const std::string&, int64_t, uint32_t) -> Outcome<CompletedPhysicalScanArtifacts> {
    return scan;
  };
  PhysicalExtractionCoordinator restarted(settings);
  const auto request = HelperPhysicalExtractionJobRequest::make(kScanId, idOf(kSavedStates - 1));

  const auto first = Clock::now();
  const auto answer = restarted.status(request, owner);
  const double firstMs = milliseconds(Clock::now() - first);
  const size_t listed = restarted.list(kScanId, owner).size();
  if (answer.state != "failed" || listed != 64) {
    std::fprintf(stderr, "the saved states were not restored (state %s, %zu listed)\n", answer.state.c_str(), listed);
    std::filesystem::remove_all(l.top);
    return 2;
  }

  // A poll's cost is the processor time of the polling thread (its system calls included): on a
  // shared machine the wall time of a single poll also holds whatever preempted it.
  double slowest = 0;
  double slowestWall = 0;
  std::vector<double> polls;
  for (int k = 0; k < kPolls; ++k) {
    const double cpu = threadMilliseconds();
    const auto start = Clock::now();
    (void)restarted.status(request, owner);
    slowestWall = std::max(slowestWall, milliseconds(Clock::now() - start));
    polls.push_back(threadMilliseconds() - cpu);
    slowest = std::max(slowest, polls.back());
  }
  std::printf("saved states %d (+%d refused), %d later polls: median %.3f ms of processor time, slowest %.3f ms of "
              "wall time\n",
              kSavedStates, kRefusedStates, kPolls, bench_support::median(polls), slowestWall);

  bool ok = check("first status after a restart, 4,096 saved states", firstMs, kFirstStatusLimitMs, "ms");
  ok = check("slowest later status poll (processor time), 100 refused states present", slowest, kPollLimitMs, "ms") &&
       ok;
  const std::string trees = l.top + "/deletion";
  const auto deleted = ::mkdir(trees.c_str(), 0700) == 0 ? deletion::row(trees) : std::nullopt;
  std::filesystem::remove_all(l.top);
  if (!deleted) return 2;
  return ok && *deleted ? 0 : 1;
}
