// The readers of a recovery catalog: the extraction's lenient streaming reader (the keys it
// needs, everything else passed over), and the evidence rebinding's reader of the catalog's
// source binding; and the catalog command's test of an earlier run's progress file.
#include "common/json.h"
#include "common/json_stream.h"
#include "engine/recovery/catalog.h"
#include "engine/recovery/extract.h"
#include "engine/scan/evidence_rebind.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/report_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  json::TextByteSource bytes(text, 1 + size % 4096);
  json::StreamReader in(bytes);
  (void)extract::read_catalog(in);
  (void)recovery_catalog::is_progress_text(text);
  // The rebinding reads the binding as a stream too.
  json::TextByteSource binding_bytes(text, 1 + size % 4096);
  json::StreamReader binding_in(binding_bytes);
  evidence_rebind::CatalogBinding binding;
  if (json::read(binding_in, binding).ok())
    (void)evidence_rebind::catalog_binds_source(binding, binding.source_device.size_bytes);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  auto catalog = fuzz::catalog_text_of(fuzz::sample_scan_report_text());
  if (!catalog.ok()) fuzz::fail("the sample scan report makes no catalog: " + catalog.error().text());
  seeds.add("recovery-catalog.json", *catalog);
}
