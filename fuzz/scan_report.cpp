// The catalog's reader of a device scan report: the report parsed as a stream (only what the
// catalog keeps), the evidence checks, and the catalog built from what they accept. That catalog
// must be read back by the extraction's catalog reader.
#include "common/json_stream.h"
#include "engine/recovery/catalog.h"
#include "engine/recovery/extract.h"
#include "engine/recovery/scan_evidence.h"
#include "fuzz/support/fuzz_target.h"
#include "fuzz/support/report_seeds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(fuzz::text_of(data, size));
  auto catalog = fuzz::catalog_text_of(text);
  if (!catalog.ok()) return 0;
  json::TextByteSource bytes(*catalog);
  json::StreamReader in(bytes);
  auto read = extract::read_catalog(in);
  if (!read.ok()) fuzz::fail("a catalog made from an accepted report is refused: " + read.error().text());
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string report = fuzz::sample_scan_report_text();
  if (auto catalog = fuzz::catalog_text_of(report); !catalog.ok())
    fuzz::fail("the sample scan report makes no catalog: " + catalog.error().text());
  seeds.add("device-scan-report.json", report);
}
