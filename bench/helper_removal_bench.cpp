// The helper letting go. Limits, measured in the same run:
//   - removing one user's stored data of 100,000 files (100 job folders of 1,000 small files)
//     at most 1.3 x `rm -rf` of an identical tree (the best of a few rounds each, alternately);
//   - a source release through the helper's connection service (trust checks, the trusted
//     engine's preflight, its checks, the lease of the loop device ended) at most one direct run
//     of the same preflight + 10 ms (medians, alternately).
// Needs root (a loop device and a root-owned bundle under /run). The trees go where TMPDIR says:
// on a shared disk the removals measure its load more than the walks, so a tmpfs suits best
// (TMPDIR=/dev/shm).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/source_release.h"
#include "helper/service/connection_service.h"
#include "helper/disks/source_lease.h"
#include "helper/storage/stored_data.h"
#include "support/bundle.h"
#include "support/direct_preflight.h"
#include "support/partitioned_loop.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/limit_check.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kJobFolders = 100;
constexpr int kFilesPerFolder = 1000;
constexpr int kRemovalRounds = 3;
constexpr int kReleaseRounds = 30;
constexpr uint32_t kUser = 1000;
const std::string kIdentity(64, 'c');

using bench_support::check;
using bench_support::median;
using bench_support::milliseconds;

// base/1000 as the helper keeps it: 0711, job folders 0700, files 0600 of a few bytes.
bool makeUserTree(const std::string& base) {
  const std::string user = base + "/" + std::to_string(kUser);
  if (::mkdir(base.c_str(), 0755) != 0 && errno != EEXIST) return false;
  if (::mkdir(user.c_str(), 0711) != 0) return false;
  for (int j = 0; j < kJobFolders; ++j) {
    char job[64];
    std::snprintf(job, sizeof job, "/0b6a5c2e-59a4-4a2b-9d6e-%012d", j);
    const std::string folder = user + job;
    if (::mkdir(folder.c_str(), 0700) != 0) return false;
    for (int f = 0; f < kFilesPerFolder; ++f) {
      const std::string file = folder + "/part-" + std::to_string(f) + ".json";
      const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 || ::write(fd, "{\"part\":1}\n", 11) != 11) return false;
      ::close(fd);
    }
  }
  return true;
}

}  // namespace

int main() {
  if (::geteuid() != 0) {
    std::fprintf(stderr, "helper_removal_bench: needs root (a loop device and a root-owned bundle)\n");
    return 2;
  }
  bool ok = true;

  // 1. Removal against rm -rf of an identical tree, alternately.
  {
    test_support::ScratchDir scratch;
    std::vector<double> helper, rm;
    for (int round = 0; round < kRemovalRounds; ++round) {
      const std::string ours = scratch.file("ours-" + std::to_string(round));
      const std::string theirs = scratch.file("theirs-" + std::to_string(round));
      if (!makeUserTree(ours) || !makeUserTree(theirs)) {
        std::fprintf(stderr, "helper_removal_bench: the trees could not be made\n");
        return 2;
      }
      auto start = Clock::now();
      if (!bench_support::run_program({"/bin/rm", "-rf", theirs + "/" + std::to_string(kUser)})) {
        std::fprintf(stderr, "helper_removal_bench: rm -rf failed\n");
        return 2;
      }
      rm.push_back(milliseconds(Clock::now() - start));
      const std::string_view bases[] = {ours};
      start = Clock::now();
      const auto removal = helper::HelperStoredData::remove(kUser, bases, ::geteuid());
      helper.push_back(milliseconds(Clock::now() - start));
      if (removal.removed.size() != 1 || !removal.refused.empty() ||
          removal.freedBytes != uint64_t{11} * kJobFolders * kFilesPerFolder) {
        std::fprintf(stderr, "helper_removal_bench: the removal was not complete\n");
        return 2;
      }
    }
    const double r = *std::min_element(rm.begin(), rm.end()), h = *std::min_element(helper.begin(), helper.end());
    std::printf("100,000 files: rm -rf %.1f ms, the helper's removal %.1f ms (ratio %.3f)\n", r, h, h / r);
    ok &= check("stored-data removal of 100,000 files / rm -rf (ratio)", h / r, 1.3, "x");
  }

  // 2. A release round trip against the preflight it runs, each release ending a lease.
  {
    std::string why;
    auto loop = helper_test::PartitionedLoop::make(why);
    if (!loop) {
      std::fprintf(stderr, "helper_removal_bench: %s\n", why.c_str());
      return 2;
    }
    auto bundle = helper_test::TestBundle::withStandInEngine(
        DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, "physical-device-preflight\tpreflight-of\t" + loop->disk() + "\n");
    platform::TestPeerProcesses peers;
    bundle->admitApplication(peers);
    platform::RecordingLogger logger;
    helper::HelperContext context(helper::Installation::of(bundle->helper()), std::string(40, 'b'), 0, peers, logger);
    helper::SourceLeasePool pool(helper::LeaseSettings{.report = [](const std::string&) {}});
    context.leases = &pool;
    platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
    helper::HelperConnectionService service(context, 1000, ::getpid(),
                                            platform::UniqueFd(static_cast<int>(::dup(self.get()))));
    namespace json = helper_protocol::HelperJSON;
    const std::string request =
        json::encode(helper_protocol::HelperSourceReleaseRequest::make(kIdentity, 16ull << 20)).value();
    std::vector<double> direct, released;
    for (int i = 0; i < kReleaseRounds; ++i) {
      direct.push_back(bench_support::direct_preflight_ms(bundle->engine(), kIdentity));
      if (!pool.acquireOnce(loop->path(), ::getpid(), self.get())) {
        std::fprintf(stderr, "helper_removal_bench: no lease\n");
        return 2;
      }
      const auto start = Clock::now();
      const std::string reply = service.handle(helper_protocol::Operation::releaseSource, request);
      released.push_back(milliseconds(Clock::now() - start));
      if (reply.find("\"released\":true") == std::string::npos || pool.isLeased(loop->disk())) {
        std::fprintf(stderr, "helper_removal_bench: not released: %s\n", reply.c_str());
        return 2;
      }
    }
    const double d = median(direct), r = median(released);
    std::printf("preflight direct %.3f ms, release through the service %.3f ms\n", d, r);
    ok &= check("source release round trip (ms)", r, d + 10, "ms");
  }
  return ok ? 0 : 1;
}
