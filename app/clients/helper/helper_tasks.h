// The helper client's asynchronous face: its blocking operations run on a worker thread
// (app::on_worker) and their results reach the task's own thread, once each.
//
//   auto poll = [jobId](app::PrivilegedHelperClient& client) { return client.physicalScanStatus(jobId); };
//   auto task = app::helperTask(options, poll);   // named first: see on_worker on g++ 12
//   const auto status = co_await std::move(task);
#pragma once

#include <type_traits>
#include <utility>

#include "app/base/core/task.h"
#include "app/clients/helper/privileged_helper_client.h"

namespace app {

// Runs `operation` on a client of its own, made and dropped on the worker.
template <typename F>
Task<std::invoke_result_t<F&, PrivilegedHelperClient&>> helperTask(PrivilegedHelperClient::Options options,
                                                                     F operation) {
  const CancellationToken token = co_await current_token();
  auto work = [options = std::move(options), operation]() mutable {
    PrivilegedHelperClient client(std::move(options));
    return operation(client);
  };
  co_return co_await on_worker(work, token);
}

}  // namespace app
