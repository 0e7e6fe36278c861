/*
 * Starts reference programs, waits for them and turns a failure to start or a bad exit into an
 * empty result. Programs are spawned with standard output on a pipe, which is read to its end
 * before the child is reaped; one path keeps the text, the other counts the bytes and takes time
 * and peak memory. The repeated runs fold such measurements into one best figure, and the tool
 * chains run their steps in order, stopping at the first that fails.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/limit_check.h"

extern char** environ;

namespace bench_support {

std::optional<double> shell_seconds(const std::string& command) {
  const auto start = Clock::now();
  const int status = std::system(command.c_str());
  const double took = seconds_since(start);
  // std::system returns a wait status, so a shell ended by a signal has to be told apart from one
  // that exited with a code.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return took;
}

double shell_seconds_or_exit(const std::string& command) {
  if (const auto took = shell_seconds(command)) return *took;
  std::fprintf(stderr, "%s failed\n", command.c_str());
  // std::exit does not unwind the stack, so destructors of the callers' local objects do not run.
  std::exit(1);
}

std::optional<std::string> run_program(std::vector<std::string> args) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> argv;
  // The pointers lead into the strings of `args`, which is taken by value so that they are
  // writable and outlive the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buf[4096];
  ssize_t n;
  // Drained while the program runs, so that a full pipe never stalls it.
  while (rc == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0) text.append(buf, n);
  ::close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return text;
}

namespace {

// `run_timed`, or with standard output into /dev/null when `discarded`.
std::optional<TimedRun> timed(std::vector<std::string> args, bool discarded) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // When discarded, the child gets no copy of the pipe. Once the parent closes its write end, the
  // first read below reports the end at once and the count stays 0.
  if (discarded) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The clock starts after the pipe and the argument list are ready, so their setup is not charged
  // to the program.
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // Unlike the spawn in `run_program`, this one looks up a name without a slash in PATH.
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  TimedRun run;
  std::vector<char> buffer(1 << 20);
  ssize_t n;
  while (rc == 0 && (n = ::read(out[0], buffer.data(), buffer.size())) > 0) run.output_bytes += static_cast<uint64_t>(n);
  ::close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  struct rusage usage {};
  // wait4 gives the child's own peak, not the largest of all children so far.
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  run.seconds = seconds_since(start);
  // Linux gives ru_maxrss in KiB.
  run.peak_resident_bytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
  return run;
}

}  // namespace

std::optional<TimedRun> run_timed(std::vector<std::string> args) { return timed(std::move(args), false); }

std::optional<TimedRun> run_timed_into_null(std::vector<std::string> args) { return timed(std::move(args), true); }

namespace {

// The fields are merged one by one, so the time and the peak may come from different runs: 2 s
// with 50 MiB and 3 s with 40 MiB give 2 s with 50 MiB.
void keep_best(TimedRun& into, const TimedRun& run) {
  into.seconds = std::min(into.seconds, run.seconds);
  into.peak_resident_bytes = std::max(into.peak_resident_bytes, run.peak_resident_bytes);
  into.output_bytes = run.output_bytes;
}

}  // namespace

std::optional<TimedRun> best_of(const ArgumentsPerRun& args, int runs) {
  // The huge time gives way to the first run's; with `runs` at 0 it would be returned as it is.
  TimedRun best{1e300, 0, 0};
  for (int k = 0; k < runs; ++k) {
    auto r = run_timed(args());
    if (!r) return std::nullopt;
    keep_best(best, *r);
  }
  return best;
}

std::optional<TimedRun> best_of(const std::vector<std::string>& args, int runs) {
  // Naming the type picks the overload that takes a function. Capturing by reference is fine, as
  // the call ends before `args` goes away.
  return best_of(ArgumentsPerRun([&] { return args; }), runs);
}

std::optional<std::pair<TimedRun, TimedRun>> best_of_in_turn(const ArgumentsPerRun& first,
                                                             const std::vector<std::string>& second, int runs) {
  std::pair<TimedRun, TimedRun> best{{1e300, 0, 0}, {1e300, 0, 0}};
  for (int k = 0; k < runs; ++k) {
    auto a = run_timed(first());
    auto b = run_timed(second);
    // Looked at only after both have run, so a failure of the first does not keep the second from
    // running.
    if (!a || !b) return std::nullopt;
    keep_best(best.first, *a);
    keep_best(best.second, *b);
  }
  return best;
}

std::optional<std::pair<TimedRun, TimedRun>> best_of_in_turn(const std::vector<std::string>& first,
                                                             const std::vector<std::string>& second, int runs) {
  return best_of_in_turn(ArgumentsPerRun([&] { return first; }), second, runs);
}

std::optional<std::string> copy_and_digest_with_tools(const std::string& from, const std::string& target,
                                                      bool sync) {
  if (!run_program({"/bin/cp", from, target})) return std::nullopt;
  // The copy is flushed before it is hashed, so the time a caller measures includes getting the
  // data to storage.
  if (sync && !run_program({"/bin/sync", target})) return std::nullopt;
  auto printed = run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", target});
  // The length check rules out output too short to hold a SHA-256 digest in hex, 64 characters,
  // which -r puts first on the line.
  if (!printed || printed->size() < 64) return std::nullopt;
  return printed->substr(0, 64);
}

std::optional<std::string> copy_range_and_digest_with_tools(const std::string& from, uint64_t offset, uint64_t length,
                                                            const std::string& target) {
  // The iflag makes skip and count bytes instead of 8 MiB blocks: offset 512 with length 1000
  // copies bytes 512 to 1511, though dd still reads in large blocks.
  if (!run_program({"/bin/dd", "if=" + from, "of=" + target, "bs=8M", "iflag=skip_bytes,count_bytes",
                    "skip=" + std::to_string(offset), "count=" + std::to_string(length), "status=none"}))
    return std::nullopt;
  if (!run_program({"/bin/sync", target})) return std::nullopt;
  auto printed = run_program({"/usr/bin/openssl", "dgst", "-sha256", "-r", target});
  if (!printed || printed->size() < 64) return std::nullopt;
  return printed->substr(0, 64);
}

// Both targets are judged even when the first is missed, so one run shows every miss. Without
// `theirs` the verdict rests on memory alone.
bool judge_catalog_run(const TimedRun& ours, uint64_t memory_limit_bytes, const std::optional<TimedRun>& theirs,
                       const char* tool, double time_ratio_limit) {
  bool met = true;
  std::printf("catalog-files: %.3f s, peak %.1f MiB (limit %.1f MiB)\n", ours.seconds,
              ours.peak_resident_bytes / 1048576.0, memory_limit_bytes / 1048576.0);
  if (ours.peak_resident_bytes > memory_limit_bytes) {
    std::printf("MISS: peak resident size over the limit\n");
    met = false;
  }
  if (theirs) {
    // Lower is better here: 3 s against 2 s gives 1.5, and a ratio equal to the limit still
    // passes.
    const double ratio = ours.seconds / theirs->seconds;
    std::printf("%s: %.3f s\nratio catalog-files / fls: %.3f (limit %.2f)\n", tool, theirs->seconds, ratio,
                time_ratio_limit);
    if (ratio > time_ratio_limit) {
      std::printf("MISS: catalog-files slower than fls\n");
      met = false;
    }
  }
  return met;
}

}  // namespace bench_support
