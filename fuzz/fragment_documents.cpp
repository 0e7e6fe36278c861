// A scan's fragment documents (catalog.json, selection.json) as the application reads them from
// its Fragments folder: any text. What decodes is written in the application's form, and that
// text decodes to the same record and writes the same text again; validation judges any
// decoded record without failing otherwise, and leaves it unchanged.
#include <string>
#include <string_view>

#include "app/base/core/documents.h"
#include "app/records/fragments/fragment_catalog.h"
#include "fuzz/support/fuzz_target.h"

namespace {

template <typename T>
void check(std::string_view text) {
  auto decoded = app::readDocument<T>(text);
  if (!decoded.ok()) return;
  const T record = std::move(decoded).value();
  const std::string written = app::documentText(record);
  auto again = app::readDocument<T>(written);
  if (!again.ok()) fuzz::fail("a written document does not read back");
  if (!(again.value() == record)) fuzz::fail("a written document reads back as another record");
  if (app::documentText(again.value()) != written) fuzz::fail("a document read back is written otherwise");
  const T before = record;
  (void)record.validate("0f8fad5b-d9cb-469f-a165-70867728950e", std::string(64, 'a'));
  (void)record.validate(record.scanID, record.sourceIdentity);
  for (const app::RecoveryFragment& f : record.fragments) {
    (void)f.validate();
    (void)app::RecoveryFragment::validAssetName(f.previewFile, "mp4");
  }
  if (!(before == record)) fuzz::fail("validation changed the record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check<app::FragmentCatalog>(text);
  check<app::FrozenSelection>(text);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string digest(64, 'a');
  const std::string fragment =
      R"({"damagedFrames":2,"frameCount":120,"id":"g1-f0-119","planSHA256":")" + digest +
      R"(","previewFile":"g1-f0-119.mp4","previewSHA256":")" + digest +
      R"(","rateDenominator":1001,"rateNumerator":24000,"rebuiltPercent":0,"repairedFrames":3,"scene":"Sc\u00e8ne\/1",)"
      R"("thumbnailFile":"g1-f0-119.jpg","thumbnailSHA256":")" + digest + R"(","timingVerified":true,"title":"Clip 1"})";
  seeds.add("catalog", R"({"coverageDescription":"alles","fragments":[)" + fragment +
                           R"(],"scanID":"0f8fad5b-d9cb-469f-a165-70867728950e","schemaVersion":1,"sourceIdentity":")" +
                           digest + R"("})");
  seeds.add("selection", R"({"fragments":[)" + fragment + R"(,{"frameCount":2,"id":"g2-f0-1","repairedFrames":null}],)"
                         R"("scanID":"x","schemaVersion":1,"sourceIdentity":"y","extra":[1,2.5,null]})");
}
