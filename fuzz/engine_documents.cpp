// The application's decoder of the engine's documents (the first byte picks the record: disk
// inventory, disk preflight, job status, reference-audio profile, diagnosis summary). The same
// bytes read whole and in three-byte pieces give the same record or the same failure; a record
// that decodes, written out under its own keys, decodes again to the same record.
#include <string>

#include "app/engine_client/documents/diagnosis_report.h"
#include "app/engine_client/documents/local_jobs.h"
#include "app/engine_client/documents/physical_devices.h"
#include "app/engine_client/documents/reference_audio.h"
#include "app/engine_client/tests/samples.h"
#include "fuzz/support/fuzz_target.h"

namespace {

template <typename R>
void check(std::string_view text) {
  const auto whole = app::decodeEngineDocument<R>(text);
  json::TextByteSource pieces(text, 3);
  const auto cut = app::decodeEngineDocument<R>(pieces);
  if (whole.ok() != cut.ok()) fuzz::fail("the decoder depends on how the bytes come");
  if (!whole.ok()) {
    if (whole.error().text() != cut.error().text()) fuzz::fail("two failures for one text");
    return;
  }
  if (!(*whole == *cut)) fuzz::fail("two records for one text");
  const std::string written = json::write_pretty(json::to_json(*whole));
  const auto again = app::decodeEngineDocument<R>(written);
  if (!again.ok()) fuzz::fail("a decoded record written out does not decode: " + again.error().text());
  if (!(*again == *whole)) fuzz::fail("a decoded record written out decodes to another record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::text_of(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: check<app::PhysicalDeviceInventory>(text); break;
    case 1: check<app::PhysicalDevicePreflight>(text); break;
    case 2: check<app::LocalJobStatusReport>(text); break;
    case 3: check<app::ReferenceAudioProfileReport>(text); break;
    default: check<app::DiagnosisReportSummary>(text); break;
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("inventory.json", std::string(1, '\0') + app_test::kInventory);
  seeds.add("preflight.json", std::string(1, '\1') + app_test::kPreflight);
  seeds.add("job-status.json", std::string(1, '\2') + app_test::kJobStatus);
  seeds.add("audio-profile.json", std::string(1, '\3') + app_test::kAudioProfile);
  seeds.add("diagnosis.json", std::string(1, '\4') + app_test::kDiagnosis);
}
