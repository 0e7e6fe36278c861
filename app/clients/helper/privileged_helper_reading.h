// The diagnostics' queries asked of the real helper. Each query takes a client of its own, so
// one connection with its own handshake per call (30 s each): a failed exchange, which leaves a
// client's stream unusable, costs only that query and the collection goes on with the next.
#pragma once

#include "app/clients/helper/helper_diagnostics.h"
#include "app/clients/helper/privileged_helper_client.h"

namespace app {

class PrivilegedHelperReading : public HelperDiagnosticsReading {
 public:
  PrivilegedHelperReading() = default;
  explicit PrivilegedHelperReading(PrivilegedHelperClient::Options options) : options_(std::move(options)) {}

  HelperOutcome<hp::HelperStatusResponse> status() override;
  HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> listPhysicalScans() override;
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> physicalScanStatus(const std::string& jobId) override;
  HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>> listPhysicalExtractions(
      const std::string& scanJobId) override;
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> physicalExtractionStatus(
      const std::string& scanJobId, const std::string& extractionId) override;

 private:
  PrivilegedHelperClient::Options options_;
};

}  // namespace app
