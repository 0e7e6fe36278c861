// The application's start on a display, in one run:
//   1. from the application's start to its main window's first paint at most 1.5 times a minimal
//      Qt Widgets program's, from its start to the first paint of an empty window of the same
//      size. The application is DovrinApp itself, loading the start-up probe's window module in
//      its module's place: the probe runs the window interface's own start over a stand-in
//      bundle and watches it;
//   2. the GUI thread's longest stall through the start-up sequence, over an engine padded to
//      512 MiB (its first hashing takes seconds) with fakes that wait 2 s in every other awaited
//      step, printed against the 50 ms goal.
// Both programs are started from a held descriptor, in turn, once unmeasured and then in
// `measuredPairs` measured pairs; a single start swings by a third with the machine's other
// work, so the ratio judged is that of the two programs' median first paints, and every pair is
// printed. Without a display the bench runs itself again under xvfb-run; without either it
// says so and ends. Without a session bus it runs itself again under dbus-run-session, as a
// desktop session has one: Qt's accessibility bridge connects to the bus at a window's first
// text, and without its address libdbus starts dbus-launch to look for one on the display, a
// program start that no start on a desktop pays. It exits with status 1 when the limit of 1 is
// missed (the stall is a goal and only printed).
//
//   app_startup_bench
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/window/tests/desktop_start.h"
#include "build_paths.h"
#include "platform/child_process.h"
#include "platform/unique_fd.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"
#include "support/stall_probe.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double paintRatioLimit = 1.5;
constexpr int measuredPairs = 5;

std::optional<std::filesystem::path> inPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

struct Run {
  // Until main(), or for the application until its window interface was entered.
  double secondsToMain = 0;
  double secondsToPaint = 0;
  std::map<std::string, std::string> facts;
};

// Starts `arguments` (the program first) from a held descriptor, on the display, with
// `environment` added to the bench's own, and waits for its end: the time from the start to the
// first paint it printed, and its "name=value" lines.
std::optional<Run> run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
  platform::UniqueFd program(::open(arguments.front().c_str(), O_RDONLY | O_CLOEXEC));
  if (!program.valid()) return std::nullopt;
  platform::ChildLaunch launch;
  launch.executable = program.get();
  launch.arguments = arguments;
  launch.environment.clear();
  for (std::string& variable : platform::currentEnvironment()) {
    const std::string name = variable.substr(0, variable.find('=') + 1);
    const bool replaced = std::any_of(environment.begin(), environment.end(),
                                      [&](const std::string& given) { return given.starts_with(name); });
    if (!variable.starts_with("QT_QPA_PLATFORM=") && !replaced) launch.environment.push_back(std::move(variable));
  }
  launch.environment.insert(launch.environment.end(), environment.begin(), environment.end());
  const Clock::time_point begin = Clock::now();
  auto child = platform::launchChild(launch);
  if (!child.ok()) {
    std::printf("%s did not start: %s\n", arguments.front().c_str(), child.error().text().c_str());
    return std::nullopt;
  }
  const auto captured = platform::drainChild(*child, 65'536, Clock::now() + 300s);
  auto exit = platform::reapChild(child->pidfd.get());
  if (captured.timedOut || !exit.ok() || !exit->succeeded()) {
    std::printf("%s failed:\n%s%s\n", arguments.front().c_str(), captured.output.c_str(), captured.error.c_str());
    return std::nullopt;
  }
  Run result;
  result.facts = app_test::probeFacts(captured.output);
  const long long paintNs = std::stoll(result.facts["first-paint-ns"].empty() ? "0" : result.facts["first-paint-ns"]);
  if (paintNs == 0) {
    std::printf("%s printed no first paint\n", arguments.front().c_str());
    return std::nullopt;
  }
  result.secondsToPaint =
      std::chrono::duration<double>(Clock::time_point(std::chrono::nanoseconds(paintNs)) - begin).count();
  // Until main(): the loading of the program and its libraries; for the application, with its
  // entry and the loading of its window module.
  std::string mainNs = result.facts["main-ns"];
  if (mainNs.empty()) mainNs = result.facts["window-interface-ns"];
  if (!mainNs.empty())
    result.secondsToMain =
        std::chrono::duration<double>(Clock::time_point(std::chrono::nanoseconds(std::stoll(mainNs))) - begin).count();
  return result;
}

// A goal is shown like a limit but never fails the bench.
bool report(const char* what, double value, double limit, const char* unit, bool goal = false) {
  return bench_support::print_at_most(what, value, limit, unit, 64, goal ? "goal" : "limit") || goal;
}

}  // namespace

int main() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    const std::optional<std::filesystem::path> xvfb = inPath("xvfb-run");
    if (!xvfb) {
      std::printf("skipped: no display and no xvfb-run\n");
      return 0;
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<const char*> again = {"xvfb-run", "-a", "-s", "-screen 0 1400x1000x24", self.c_str(), nullptr};
    ::execv(xvfb->c_str(), const_cast<char* const*>(again.data()));
    std::printf("cannot run %s: %s\n", xvfb->c_str(), std::strerror(errno));
    return 1;
  }

  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) {
    if (const std::optional<std::filesystem::path> session = inPath("dbus-run-session")) {
      const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
      std::vector<const char*> again = {"dbus-run-session", "--", self.c_str(), nullptr};
      ::execv(session->c_str(), const_cast<char* const*>(again.data()));
      std::printf("cannot run %s: %s\n", session->c_str(), std::strerror(errno));
      return 1;
    }
    std::printf("no session bus and no dbus-run-session: a window's first text starts dbus-launch\n");
  } else {
    std::printf("session bus: %s\n", bus);
  }

  test_support::ScratchDir scratch;
  const app_test::EngineBundle bundle = app_test::paddedEngineBundle(scratch.path() / "bundle", uint64_t(512) << 20);
  bundle.scenario(app_test::noDisksScenario);
  const std::vector<std::string> empty = {DOVRIN_EMPTY_WINDOW_PROBE};
  int starts = 0;
  const std::vector<std::string> application = {DOVRIN_DESKTOP_START_PROBE, bundle.tree.executable.string(), "quit"};
  // A fresh settings file and data folder for each start, as at a first start.
  const auto home = [&] {
    const std::filesystem::path folder = scratch.path() / ("start-" + std::to_string(++starts));
    return std::vector<std::string>{"XDG_CONFIG_HOME=" + (folder / "config").string(),
                                    "XDG_DATA_HOME=" + (folder / "data").string()};
  };

  // Once unmeasured, so that both meet the libraries and the display warm.
  if (!run(empty) || !run(application, home())) return 1;
  std::vector<Run> references;
  std::vector<Run> ours;
  for (int pair = 0; pair < measuredPairs; ++pair) {
    std::optional<Run> reference = run(empty);
    std::optional<Run> our = run(application, home());
    if (!reference || !our) return 1;
    std::printf("pair %d: empty window %.3f s, application %.3f s (%.3f)\n", pair + 1, reference->secondsToPaint,
                our->secondsToPaint, our->secondsToPaint / reference->secondsToPaint);
    references.push_back(std::move(*reference));
    ours.push_back(std::move(*our));
  }
  const auto fact = [](const Run& run, const char* name) {
    const auto found = run.facts.find(name);
    return found == run.facts.end() || found->second.empty() ? 0.0 : std::stod(found->second);
  };
  // The run whose value is the median of `value` over `runs` (an odd count).
  const auto median = [](const std::vector<Run>& runs, auto value) {
    std::vector<const Run*> sorted;
    for (const Run& run : runs) sorted.push_back(&run);
    std::sort(sorted.begin(), sorted.end(), [&](const Run* a, const Run* b) { return value(*a) < value(*b); });
    return *sorted[sorted.size() / 2];
  };
  const auto paint = [](const Run& run) { return run.secondsToPaint; };
  const Run reference = median(references, paint);
  const Run middle = median(ours, paint);
  std::printf("empty window: first paint %.3f s after its start (main() after %.3f s), the median of %d\n",
              reference.secondsToPaint, reference.secondsToMain, measuredPairs);
  std::printf("application:  first paint %.3f s after its start (window interface after %.3f s, application object made "
              "in %.0f ms, window built in %.0f ms, start-up sequence %.0f ms), the median of %d\n",
              middle.secondsToPaint, middle.secondsToMain, fact(middle, "application-ms"), fact(middle, "window-ms"),
              fact(middle, "bootstrap-ms"), measuredPairs);
  bool met = report("start to the main window's first paint / an empty window's (medians)",
                    middle.secondsToPaint / reference.secondsToPaint, paintRatioLimit, "");
  // The same in the GUI thread's processor time (loading included), which the machine's other
  // load does not stretch; printed, not judged.
  const auto cpu = [&](const Run& run) { return fact(run, "first-paint-cpu-us"); };
  const double oursCpu = cpu(median(ours, cpu));
  const double referenceCpu = cpu(median(references, cpu));
  if (oursCpu > 0 && referenceCpu > 0) {
    const auto window = [&](const Run& run) { return fact(run, "window-cpu-us"); };
    std::printf("  in the GUI thread's processor time (medians): %.1f ms against %.1f ms, %.3f (the window %.1f ms)\n",
                oursCpu / 1000, referenceCpu / 1000, oursCpu / referenceCpu, window(median(ours, window)) / 1000);
  }
  // The stall is the start-up sequence's, the slowest of the measured starts.
  const auto wallStall = [&](const Run& run) { return fact(run, "wall-stall-ms"); };
  const Run& stalled = *std::max_element(ours.begin(), ours.end(),
                                         [&](const Run& a, const Run& b) { return wallStall(a) < wallStall(b); });
  const double stall = wallStall(stalled);
  const double stallLessWaits = fact(stalled, "stall-ms");
  report("GUI thread's longest stall through the start-up sequence (slowest start)", stall, double(app_test::benchStallGoal.count()),
         " ms", true);
  std::printf("  (less the time the thread waited for a processor: %.0f ms)\n", stallLessWaits);
  return met ? 0 : 1;
}
