// The helper client's asynchronous face: its blocking operations run on a worker thread
// (app::on_worker) and their results reach the task's own thread, once each.
//
//   auto poll = [jobId](app::PrivilegedHelperClient& client) { return client.physicalScanStatus(jobId); };
//   auto task = app::helperTask(options, poll);   // named first: see on_worker on g++ 12
//   const auto status = co_await std::move(task);
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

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

// What the diagnostics read of the helper: its status, its scans and their extractions.
class HelperDiagnosticsReading {
 public:
  virtual ~HelperDiagnosticsReading() = default;
  virtual Task<HelperOutcome<hp::HelperStatusResponse>> status() = 0;
  virtual Task<HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>>> listPhysicalScans() = 0;
  virtual Task<HelperOutcome<hp::HelperPhysicalScanStatusResponse>> physicalScanStatus(std::string jobId) = 0;
  virtual Task<HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>> listPhysicalExtractions(
      std::string scanJobId) = 0;
  virtual Task<HelperOutcome<hp::HelperPhysicalExtractionStatusResponse>> physicalExtractionStatus(
      std::string scanJobId, std::string extractionId) = 0;
};

// The diagnostics' reading through one client: each reading on a worker, all on the client's
// one connection; readings that overlap wait for one another.
class PrivilegedHelperDiagnostics final : public HelperDiagnosticsReading {
 public:
  explicit PrivilegedHelperDiagnostics(PrivilegedHelperClient::Options options = {})
      : shared_(std::make_shared<Shared>(std::move(options))) {}

  Task<HelperOutcome<hp::HelperStatusResponse>> status() override;
  Task<HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>>> listPhysicalScans() override;
  Task<HelperOutcome<hp::HelperPhysicalScanStatusResponse>> physicalScanStatus(std::string jobId) override;
  Task<HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>> listPhysicalExtractions(
      std::string scanJobId) override;
  Task<HelperOutcome<hp::HelperPhysicalExtractionStatusResponse>> physicalExtractionStatus(
      std::string scanJobId, std::string extractionId) override;

 private:
  struct Shared {
    explicit Shared(PrivilegedHelperClient::Options options) : client(std::move(options)) {}
    std::mutex mutex;
    PrivilegedHelperClient client;
  };
  std::shared_ptr<Shared> shared_;
};

}  // namespace app
