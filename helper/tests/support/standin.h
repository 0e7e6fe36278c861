// The stand-in (engine/tests/tools/engine_standin.cpp) where a test runs it: as the engine in a
// scratch folder of its own, for tests that run engine children without a bundle (the stand-in,
// the real engine beside it and a scenario, opened as the descriptor a launch executes), or as
// an outside tool (systemctl, pkexec, udisksctl ...) in a folder the test names.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "platform/unique_fd.h"
#include "support/scratch_dir.h"

namespace helper_test {

// Copies the stand-in into `folder` as `name` (mode 0755) and writes `scenario` beside it as
// "<name>-scenario"; the copy's path. Aborts when it cannot.
std::string installStandIn(const std::string& folder, const std::string& name, const std::string& scenario);

class StandInEngine {
 public:
  // Copies the stand-in into a fresh folder, links the real engine beside it and writes `scenario` beside them.
  explicit StandInEngine(const std::string& scenario);

  const test_support::ScratchDir& folder() const { return scratch_; }
  std::string path() const { return scratch_.file("dovrin"); }
  int descriptor() const { return fd_.get(); }
  void setScenario(const std::string& scenario) const;

 private:
  test_support::ScratchDir scratch_;
  platform::UniqueFd fd_;
};

// Waits until `done` holds or `limit` passes; whether it held.
template <typename Done>
bool eventually(Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(10'000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace helper_test
