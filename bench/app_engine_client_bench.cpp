// The engine client against the plain tools, in one run:
// - the first descriptor() of the build's bundle (the engine and both validators hashed) against
//   `sha256sum` of the same three files, both from a warm page cache; later descriptor() calls
//   of unchanged files, which hash nothing again;
// - runBounded of the real `dovrin --version` against posix_spawn and waitpid of it;
// - 1 GiB printed into execute() (kept to its 16 MiB cap, the rest read and dropped): the
//   resident growth and the rate against the same output piped into `cat` to /dev/null.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/clients/engine/engine_client.h"
#include "build_paths.h"
#include "support/bundle_builders.h"
#include "support/limit_check.h"
#include "support/scratch_dir.h"

// Three blocks run one after another, and each first measures the client and then the plain tool
// in the same round, so that a drift of the machine touches both. Plain runs go through
// spawnAndWait, which times nothing but the child. The blocks compare medians, apart from the
// resident growth, whose largest round counts. A missed limit only clears `ok` and lets the later
// blocks run, while a failed run ends the program at once; both give exit status 1.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench_support::check;
using bench_support::median;
using Clock = std::chrono::steady_clock;

using bench_support::seconds_since;

// posix_spawn and waitpid, output to /dev/null; the seconds it took.
double spawnAndWait(const std::vector<std::string>& arguments) {
  // These pointers lead into the caller's strings, which must outlive the spawn; the null pointer
  // added last ends the list.
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The clock starts once the argument list and file actions are ready, so their set-up is not
  // counted.
  const auto start = Clock::now();
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0] has to be a path, as it is for the callers below.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror("posix_spawn");
    std::exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double took = seconds_since(start);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed\n", argv[0]);
    std::exit(1);
  }
  return took;
}

// Returns the number after `name` on the first line that starts with it, or 0 without such a line.
// std::stol skips the blanks and stops at the unit: "VmRSS:   2048 kB" gives 2048, so results are
// in kB. `name` must include the colon, which std::stol could not read past.
long statusField(const char* name) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(name, 0) == 0) return std::stol(line.substr(std::string(name).size()));
  return 0;
}

}  // namespace

int main() {
  bool ok = true;
  const fs::path contents = fs::path(DOVRIN_APP_EXECUTABLE).parent_path().parent_path();
  const app::MainBundle bundle = app::MainBundle::of(DOVRIN_APP_EXECUTABLE);
  const fs::path programs = contents / "Resources";
  const std::vector<std::string> hashCommand = {"/usr/bin/sha256sum", (programs / "dovrin").string(),
                                                (programs / "dovrin-frameverify-5.1").string(),
                                                (programs / "dovrin-frameverify-6.0").string()};
  uintmax_t bytes = 0;
  for (const char* name : {"dovrin", "dovrin-frameverify-5.1", "dovrin-frameverify-6.0"})
    bytes += fs::file_size(programs / name);

  {
    spawnAndWait(hashCommand);  // warms the page cache for both
    std::vector<double> first, tool, later;
    for (int round = 0; round < 7; ++round) {
      // A new client per round makes its first descriptor() hash again; one client kept for the 7
      // rounds would give a single such sample.
      app::EngineClient client(bundle);
      auto start = Clock::now();
      auto descriptor = client.descriptor();
      first.push_back(seconds_since(start));
      if (!descriptor) {
        std::fprintf(stderr, "descriptor: %s\n", descriptor.error().description().toStdString().c_str());
        return 1;
      }
      tool.push_back(spawnAndWait(hashCommand));
      for (int call = 0; call < 20; ++call) {
        start = Clock::now();
        if (!client.descriptor()) return 1;
        later.push_back(seconds_since(start));
      }
    }
    std::printf("three programs, %.1f MiB: first descriptor() %.1f ms, sha256sum %.1f ms, later descriptor() %.3f ms\n",
                double(bytes) / (1 << 20), median(first) * 1e3, median(tool) * 1e3, median(later) * 1e3);
    ok &= check("first descriptor() / sha256sum of the three programs", median(first) / median(tool), 1.1, "x");
    ok &= check("descriptor() of unchanged programs", median(later) * 1e3, 1.0, "ms");
  }

  {
    app::EngineClient client(bundle);
    // Called outside the timing, so the hashing does not fall into the first runBounded sample.
    const auto descriptor = client.descriptor();
    if (!descriptor) return 1;
    const app::CancellationToken token;
    std::vector<double> bounded, plain;
    for (int round = 0; round < 30; ++round) {
      auto start = Clock::now();
      const auto version = client.runBounded(descriptor->engine, {"--version"}, std::chrono::seconds(120), 16 << 20, token);
      bounded.push_back(seconds_since(start));
      if (!version) return 1;
      plain.push_back(spawnAndWait({(programs / "dovrin").string(), "--version"}));
    }
    std::printf("dovrin --version: runBounded %.2f ms, posix_spawn + waitpid %.2f ms\n", median(bounded) * 1e3,
                median(plain) * 1e3);
    ok &= check("runBounded(dovrin --version) / posix_spawn + waitpid", median(bounded) / median(plain), 1.2, "x");
  }

  {
    test_support::ScratchDir scratch;
    const auto flooding = app_test::engineBundle(scratch.path() / "flood");
    constexpr unsigned long long kPrinted = 1ull << 30;
    flooding.scenario("flood\tflood\t" + std::to_string(kPrinted) + "\n");
    app::EngineClient client(app::MainBundle::of(flooding.tree.executable));
    if (!client.descriptor()) return 1;
    // The single quotes keep a path with blanks as one word for the shell.
    const std::string pipeline = "'" + flooding.engine().string() + "' flood | cat > /dev/null";
    std::vector<double> executed, piped;
    long growth = 0;
    for (int round = 0; round < 3; ++round) {
      // The temporary stream closes at the end of this statement, so the reset has reached the
      // kernel before the next line reads the baseline.
      std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
      const long before = statusField("VmRSS:");
      const auto start = Clock::now();
      const auto result = client.execute({"flood"});
      executed.push_back(seconds_since(start));
      growth = std::max(growth, statusField("VmHWM:") - before);
      // Refusal is the expected result here; a success or a different error stops the run.
      if (result || !result.error().is(app::EngineClientError::Case::outputTooLarge)) {
        std::fprintf(stderr, "1 GiB of output was not refused as too large\n");
        return 1;
      }
      piped.push_back(spawnAndWait({"/bin/sh", "-c", pipeline}));
    }
    const double rate = double(kPrinted) / median(executed) / (1 << 20);
    const double catRate = double(kPrinted) / median(piped) / (1 << 20);
    std::printf("1 GiB into execute(): %.0f MiB/s, into cat: %.0f MiB/s, resident growth %.1f MiB\n", rate, catRate,
                growth / 1024.0);
    // The 16 MiB that execute() may keep plus 1 MiB of room; growth is in kB, so 17,408 kB is just
    // 17.0 MiB.
    ok &= check("resident growth while 1 GiB is printed into execute()", growth / 1024.0, 17.0, "MiB");
    // The ratio is turned round so that the limit is an upper one: cat at 2,000 MiB/s and
    // execute() at 1,600 MiB/s give exactly 1.25.
    ok &= check("cat's rate / execute()'s rate (at most 1.25 = at least 0.8x)", catRate / rate, 1.25, "x");
  }
  return ok ? 0 : 1;
}
