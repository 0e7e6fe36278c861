// Runs of the built engine killed with SIGKILL at chosen moments, for the tests that a rerun
// cleans up after a killed writer: the moments (a file appearing below a folder, random times
// over an uninterrupted run's length) and the temporary files left below a folder.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// Starts the engine with `args` (output discarded) and kills it with SIGKILL once `now` says so,
// unless it ended first.
void run_and_kill(const std::vector<std::string>& args, const std::function<bool()>& now);

std::chrono::microseconds time_of(const std::function<void()>& work);

// The moments to stop a run at: the appearance below `folder` (at any depth) of each of the
// files it writes (a temporary by the start of its name, an output by its name), and
// `random_count` random times within `whole`.
std::vector<std::pair<std::string, std::function<bool()>>> kill_moments(const std::string& folder,
                                                                      const std::vector<std::string>& appearances,
                                                                      std::chrono::microseconds whole, int random_count);

// The temporary files (".partial-" in the name) below `folder`, at any depth, relative to it.
std::vector<std::string> temporaries_in(const std::string& folder);

}  // namespace test_support
