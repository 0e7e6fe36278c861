// Validator batches run side by side: one lane a batch, the first failure stopping the rest.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "app/base/core/concurrently.h"
#include "app/base/core/task_token.h"
#include "app/clients/engine/engine_client_error.h"

namespace app {

// Runs body(i, token) for every batch at once, one lane each; on the first failure the others
// are cancelled (the runner stops their validators) and that failure is returned once all have
// ended. Results are joined by index. Blocks the calling thread (a worker) until then.
template <typename T, typename Body>
EngineResult<std::vector<T>> eachBatchAtOnce(size_t count, const CancellationToken& token, Body body) {
  std::vector<T> joined;
  if (count == 0) return joined;
  if (count == 1) {
    joined.push_back(TRY(body(size_t{0}, token)));
    return joined;
  }
  const CancellationToken batches = token.child();
  std::mutex mutex;
  std::optional<EngineFailure> first;
  auto mapped = Concurrently::map(
      static_cast<int64_t>(count),
      [&](int64_t index) -> EngineResult<T> {
        EngineResult<T> result = body(static_cast<size_t>(index), batches);
        if (!result.ok()) {
          {
            std::lock_guard lock(mutex);
            if (!first) first = result.error();
          }
          batches.cancel();
        }
        return result;
      },
      token, static_cast<int>(count));
  if (first) return std::move(*first);
  if (!mapped.ok()) return EngineCancelled{};
  return std::move(mapped).value();
}

}  // namespace app
