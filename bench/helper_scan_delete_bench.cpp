// Deleting a finished scan. Limit, measured in the same run: deleting a scan whose job folder
// holds 100,000 files (100 folders of 1,000 small files) through the scan coordinator (the
// reload, the descriptor-relative measure of allocated sizes, the secure removal) at most 1.3 x
// `du` then `rm -rf` of an identical tree (the best of five rounds each, alternately).
// The trees go where TMPDIR says: on a shared disk the removals measure its load more than the
// walks, so a tmpfs suits best (TMPDIR=/dev/shm).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper/physical_scan.h"
#include "support/limit_check.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 1000;
constexpr int kRounds = 5;
constexpr uint32_t kUser = 1000;
const std::string kScanId = "0b6a5c2e-59a4-4a2b-9d6e-000000000001";

using bench_support::check;
using bench_support::milliseconds;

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

}  // namespace

int main() {
  test_support::ScratchDir scratch;
  platform::RecordingLogger log;  // the deletion's own line, kept off the verdict
  std::vector<double> ours, theirs;
  for (int round = 0; round < kRounds; ++round) {
    const std::string top = scratch.file("state-" + std::to_string(round));
    const std::string copy = scratch.file("copy-" + std::to_string(round));
    if (!makeFolder(top, 0755) || !makeScan(top) || !makeFolder(copy, 0700) || !fill(copy)) {
      std::fprintf(stderr, "helper_scan_delete_bench: the trees could not be made\n");
      return 2;
    }
    auto start = Clock::now();
    if (!bench_support::run_program({"/usr/bin/du", "-s", "--block-size=1", copy}) ||
        !bench_support::run_program({"/bin/rm", "-rf", copy})) {
      std::fprintf(stderr, "helper_scan_delete_bench: du or rm -rf failed\n");
      return 2;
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
      std::fprintf(stderr, "helper_scan_delete_bench: the deletion was not complete\n");
      return 2;
    }
  }
  const double t = *std::min_element(theirs.begin(), theirs.end());
  const double o = *std::min_element(ours.begin(), ours.end());
  std::printf("a scan folder of 100,000 files: du then rm -rf %.1f ms, the deletion %.1f ms (ratio %.3f)\n", t, o,
              o / t);
  return check("scan deletion of 100,000 files / du then rm -rf (ratio)", o / t, 1.3, "x") ? 0 : 1;
}
