/*
 * Opens a device as an engine source and runs the evidence rebind on it, turning a failure of
 * either step into its error text.
 */
#include "support/engine_rebind.h"

#include "engine/scan/evidence_rebind.h"
#include "engine/sources/source.h"

namespace helper_test {

std::string rebindEvidence(const RebindInputs& inputs) {
  auto source = ::source::FileSource::open_device(inputs.device, inputs.sizeBytes, inputs.sectorSizeBytes);
  // A device that cannot be opened ends the call here, before the rebind is asked to write
  // anything.
  if (!source.ok()) return source.error().text();
  evidence_rebind::RebindRequest request;
  request.checkpoint_path = inputs.checkpoint;
  request.catalog_path = inputs.catalog;
  request.output_directory = inputs.outputDirectory;
  request.source_identity_sha256 = inputs.identity;
  auto receipt = evidence_rebind::rebind_completed_evidence(source.value(), request);
  return receipt.ok() ? std::string() : receipt.error().text();
}

}  // namespace helper_test
