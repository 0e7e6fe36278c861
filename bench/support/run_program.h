// Runs an outside program that a benchmark measures itself against.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// Runs `args` (a full program path first, no shell) with the bench's environment and returns
// what it printed on standard output; nothing when it could not start or did not exit with
// status 0.
std::optional<std::string> run_program(std::vector<std::string> args);

// The system's tools copying a file and hashing the copy, one after the other: `cp`, `sync` of
// the copy when asked (for writers that end with a full flush), `openssl dgst -sha256`. The
// digest openssl printed, or nothing when a tool failed.
std::optional<std::string> copy_and_digest_with_tools(const std::string& from, const std::string& target,
                                                      bool sync);

// The same for a range of a file: `dd` of `length` bytes from byte `offset` in 8 MiB blocks,
// `sync` of the copy, `openssl dgst -sha256` of it.
std::optional<std::string> copy_range_and_digest_with_tools(const std::string& from, uint64_t offset, uint64_t length,
                                                            const std::string& target);

// Runs `command` through the shell, as std::system does, for a reference given as a command line
// (pipes, redirections, `&&`): the seconds from its start to its exit; nothing when it did not
// exit with status 0.
std::optional<double> shell_seconds(const std::string& command);
// The same for a reference the bench cannot do without: when it fails, the bench ends with
// status 1 after naming the command on standard error.
double shell_seconds_or_exit(const std::string& command);

struct TimedRun {
  double seconds = 0;                // wall time from start to exit
  uint64_t peak_resident_bytes = 0;  // the program's own peak resident size
  uint64_t output_bytes = 0;         // what it printed on standard output
};

// Runs `args` (a program path or a name looked up in PATH first, no shell) and measures it,
// reading its standard output through a pipe as a caller would and counting it without
// keeping it (standard error goes to /dev/null); nothing when it could not start or did not
// exit with status 0. For programs whose output is too large to hold, or whose memory is
// measured.
std::optional<TimedRun> run_timed(std::vector<std::string> args);
// The same with standard output straight into /dev/null, as `program > /dev/null` runs it:
// nothing is read (`output_bytes` is 0).
std::optional<TimedRun> run_timed_into_null(std::vector<std::string> args);

// `runs` runs of `args`: the shortest time, the largest peak and the last output's size;
// nothing when any run failed.
std::optional<TimedRun> best_of(const std::vector<std::string>& args, int runs);

// The same for two programs compared with each other, their runs taken in turn so that both
// meet the same load on a shared machine; nothing when any run failed.
std::optional<std::pair<TimedRun, TimedRun>> best_of_in_turn(const std::vector<std::string>& first,
                                                             const std::vector<std::string>& second, int runs);

// The arguments of a program asked anew for each run: one that publishes a new file per run
// names it after the run.
using ArgumentsPerRun = std::function<std::vector<std::string>()>;
std::optional<TimedRun> best_of(const ArgumentsPerRun& args, int runs);
std::optional<std::pair<TimedRun, TimedRun>> best_of_in_turn(const ArgumentsPerRun& first,
                                                             const std::vector<std::string>& second, int runs);

// Prints a catalog-files run against its memory limit and, when given, the listing tool's run
// (`tool`, as printed) against the time ratio limit: whether both targets were met.
bool judge_catalog_run(const TimedRun& ours, uint64_t memory_limit_bytes, const std::optional<TimedRun>& theirs,
                       const char* tool, double time_ratio_limit);

}  // namespace bench_support
