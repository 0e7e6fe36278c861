/*
 * Forwards each diagnostics query to a temporary PrivilegedHelperClient, which lives until the
 * return statement ends and hands its outcome back unchanged, failures included.
 */
#include "app/clients/helper/privileged_helper_reading.h"

namespace app {

HelperOutcome<hp::HelperStatusResponse> PrivilegedHelperReading::status() {
  // The options are passed as an lvalue and not moved, here and in the queries below, so that the
  // next query still finds them whole.
  return PrivilegedHelperClient(options_).status();
}

HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> PrivilegedHelperReading::listPhysicalScans() {
  return PrivilegedHelperClient(options_).listPhysicalScans();
}

HelperOutcome<hp::HelperPhysicalScanStatusResponse> PrivilegedHelperReading::physicalScanStatus(
    const std::string& jobId) {
  return PrivilegedHelperClient(options_).physicalScanStatus(jobId);
}

HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>
PrivilegedHelperReading::listPhysicalExtractions(const std::string& scanJobId) {
  return PrivilegedHelperClient(options_).listPhysicalExtractions(scanJobId);
}

HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> PrivilegedHelperReading::physicalExtractionStatus(
    const std::string& scanJobId, const std::string& extractionId) {
  return PrivilegedHelperClient(options_).physicalExtractionStatus(scanJobId, extractionId);
}

}  // namespace app
