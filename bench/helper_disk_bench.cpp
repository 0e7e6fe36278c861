// The helper's disk checks on a real loop device. Limits, measured in the same run:
//   - the read-only check through the helper's connection service (trust checks, the trusted
//     engine's preflight, the report's checks, the read-only open) at most 1.2 x a direct run of
//     the same preflight (posix_spawn, both pipes read, waitpid) + 5 ms;
//   - acquiring and releasing a lease of the loop device at most 1 ms each (medians);
//   - a status answer while another connection's preflight runs at most 1.2 x an idle status
//     answer + 5 ms: no lock is shared between them.
// Needs root (a loop device and a root-owned bundle under /run).
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "helper-protocol/helper_json.h"
#include "helper/service/connection_service.h"
#include "helper/disks/source_lease.h"
#include "support/bundle.h"
#include "support/direct_preflight.h"
#include "support/partitioned_loop.h"
#include "support/scratch_dir.h"
#include "support/limit_check.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRounds = 30;
const std::string kIdentity(64, 'c');

using bench_support::check;
using bench_support::median;
using bench_support::milliseconds;

}  // namespace

int main() {
  if (::geteuid() != 0) {
    std::fprintf(stderr, "helper_disk_bench: needs root (a loop device and a root-owned bundle)\n");
    return 2;
  }
  std::string why;
  auto loop = helper_test::PartitionedLoop::make(why);
  if (!loop) {
    std::fprintf(stderr, "helper_disk_bench: %s\n", why.c_str());
    return 2;
  }
  test_support::ScratchDir scratch;
  auto bundle = helper_test::TestBundle::underRun();
  const std::string app = scratch.write("app", "application bytes");
  bundle->install(app, app, app);
  const std::string slowScenario = "physical-device-preflight\tsleep\t600\n";
  const std::string scenario = "physical-device-preflight\tpreflight-of\t" + loop->disk() + "\n";
  bundle->installEngineStandIn(DOVRIN_ENGINE_STANDIN, DOVRIN_ENGINE_PROGRAM, scenario);
  helper::Installation installation = helper::Installation::of(bundle->helper());
  platform::TestPeerProcesses peers;
  peers.executablePathText = bundle->application();
  peers.executableFile = bundle->application();
  platform::RecordingLogger logger;
  helper::HelperContext context(installation, std::string(40, 'b'), 0, peers, logger);
  helper::HelperConnectionService service(context, 1000, 4242, platform::UniqueFd(::open("/dev/null", O_RDONLY)));
  namespace json = helper_protocol::HelperJSON;
  const std::string request =
      json::encode(helper_protocol::HelperReadOnlyOpenRequest::make(kIdentity, 16ull << 20, 512, true)).value();
  bool ok = true;

  // 1. The read-only check against the same preflight run directly, taken alternately.
  {
    std::vector<double> direct, checked;
    for (int i = 0; i < kRounds; ++i) {
      direct.push_back(bench_support::direct_preflight_ms(bundle->engine(), kIdentity));
      const auto start = Clock::now();
      const std::string reply = service.handle(helper_protocol::Operation::verifyReadOnlyOpen, request);
      checked.push_back(milliseconds(Clock::now() - start));
      if (reply.find("read_only_open_verified") == std::string::npos) {
        std::fprintf(stderr, "helper_disk_bench: the check refused: %s\n", reply.c_str());
        return 2;
      }
    }
    const double d = median(direct), c = median(checked);
    std::printf("preflight direct %.3f ms, read-only check through the service %.3f ms\n", d, c);
    ok &= check("read-only check through the helper (ms)", c, 1.2 * d + 5, "ms");
  }

  // 2. Lease acquire and release.
  {
    helper::SourceLeasePool pool(helper::LeaseSettings{.report = [](const std::string&) {}});
    platform::UniqueFd self(static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0)));
    std::vector<double> acquiring, releasing;
    for (int i = 0; i < 200; ++i) {
      auto start = Clock::now();
      auto lease = pool.acquireOnce(loop->path(), ::getpid(), self.get());
      acquiring.push_back(milliseconds(Clock::now() - start));
      if (!lease) {
        std::fprintf(stderr, "helper_disk_bench: no lease\n");
        return 2;
      }
      start = Clock::now();
      if (!pool.release(loop->path(), ::getpid())) return 2;
      releasing.push_back(milliseconds(Clock::now() - start));
    }
    ok &= check("lease acquire of a loop device, median (ms)", median(acquiring), 1.0, "ms");
    ok &= check("lease release of a loop device, median (ms)", median(releasing), 1.0, "ms");
  }

  // 3. A status answer beside another connection's running preflight.
  {
    std::vector<double> idle, beside;
    for (int i = 0; i < 10; ++i) {
      const auto start = Clock::now();
      (void)service.handle(helper_protocol::Operation::status, "");
      idle.push_back(milliseconds(Clock::now() - start));
    }
    std::ofstream(bundle->engineScenario()) << slowScenario;
    helper::HelperConnectionService other(context, 1001, 4243, platform::UniqueFd(::open("/dev/null", O_RDONLY)));
    auto running = std::async(std::launch::async, [&] {
      return other.handle(helper_protocol::Operation::verifyReadOnlyOpen, request);
    });
    std::this_thread::sleep_for(100ms);
    for (int i = 0; i < 10; ++i) {
      const auto start = Clock::now();
      (void)service.handle(helper_protocol::Operation::status, "");
      beside.push_back(milliseconds(Clock::now() - start));
    }
    running.wait();
    std::ofstream(bundle->engineScenario()) << scenario;
    const double i = median(idle), b = median(beside);
    std::printf("status idle %.3f ms, beside a running preflight %.3f ms\n", i, b);
    ok &= check("status beside another connection's preflight (ms)", b, 1.2 * i + 5, "ms");
  }
  return ok ? 0 : 1;
}
