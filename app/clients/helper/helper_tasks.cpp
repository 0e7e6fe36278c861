/*
 * Puts five blocking helper queries behind awaitable tasks. Each method takes the awaiting task's
 * cancellation token, packs the query into a lambda and hands both to on_worker, whose result it
 * returns unchanged. The readings share one client, and the lambda locks the shared mutex on the
 * worker, so the awaiting thread does not wait for the lock and queries run one at a time. They
 * must, because the client keeps one connection and a lasting failure state with no lock of its
 * own.
 */
#include "app/clients/helper/helper_tasks.h"

namespace app {

// Each reading keeps the client alive on its worker, so a reading outlives a dropped reader.

Task<HelperOutcome<hp::HelperStatusResponse>> PrivilegedHelperDiagnostics::status() {
  const CancellationToken token = co_await current_token();
  auto work = [shared = shared_] {
    const std::lock_guard lock(shared->mutex);
    return shared->client.status();
  };
  co_return co_await on_worker(work, token);
}

Task<HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>>> PrivilegedHelperDiagnostics::listPhysicalScans() {
  const CancellationToken token = co_await current_token();
  // The lock covers the whole listing, which may take several exchanges: the client fetches some
  // completed scans one by one.
  auto work = [shared = shared_] {
    const std::lock_guard lock(shared->mutex);
    return shared->client.listPhysicalScans();
  };
  co_return co_await on_worker(work, token);
}

Task<HelperOutcome<hp::HelperPhysicalScanStatusResponse>> PrivilegedHelperDiagnostics::physicalScanStatus(
    std::string jobId) {
  const CancellationToken token = co_await current_token();
  auto work = [shared = shared_, jobId] {
    const std::lock_guard lock(shared->mutex);
    return shared->client.physicalScanStatus(jobId);
  };
  co_return co_await on_worker(work, token);
}

Task<HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>>
PrivilegedHelperDiagnostics::listPhysicalExtractions(std::string scanJobId) {
  const CancellationToken token = co_await current_token();
  auto work = [shared = shared_, scanJobId] {
    const std::lock_guard lock(shared->mutex);
    return shared->client.listPhysicalExtractions(scanJobId);
  };
  co_return co_await on_worker(work, token);
}

Task<HelperOutcome<hp::HelperPhysicalExtractionStatusResponse>> PrivilegedHelperDiagnostics::physicalExtractionStatus(
    std::string scanJobId, std::string extractionId) {
  const CancellationToken token = co_await current_token();
  auto work = [shared = shared_, scanJobId, extractionId] {
    const std::lock_guard lock(shared->mutex);
    return shared->client.physicalExtractionStatus(scanJobId, extractionId);
  };
  co_return co_await on_worker(work, token);
}

}  // namespace app
