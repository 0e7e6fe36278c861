// What the disk road driver's roads share: waiting for a condition of the model the way the
// application's own tasks wait, without holding the event loop.
#pragma once

#include <chrono>
#include <utility>

#include "app/base/core/task.h"

namespace road_waits {

// Looks at `done` every 100 ms until it holds, `limit` has passed or the sleep is cancelled.
template <typename Done>
app::Task<void> waitUntil(Done done, std::chrono::milliseconds limit) {
  using namespace std::chrono_literals;
  for (auto waited = std::chrono::milliseconds(0); !done() && waited < limit; waited += 100ms) {
    auto step = app::sleep_for(100ms);
    const bool slept = co_await std::move(step);
    if (!slept) break;
  }
}

}  // namespace road_waits
