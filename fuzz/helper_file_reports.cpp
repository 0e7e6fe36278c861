// The helper's readers of what a file catalog, carve or file extraction run leaves: the summary
// of catalog.json and carve.json and the batch report extraction.json (read as streams, members
// they do not need passed over), and the carve's progress file. Whatever the chunks the bytes
// arrive in, the stream readers give the same answer; an accepted document names a size and
// schema exactly as the text holds them, a batch report counts exactly the texts its "failures"
// list holds, and a progress file over its limit is never decoded.
#include <string>

#include "common/json.h"
#include "fuzz/support/fuzz_target.h"
#include "helper/file_jobs/engine_file_reports.h"

namespace {

template <typename Read>
void sameInEveryChunking(std::string_view text, Read read) {
  json::TextByteSource whole(text);
  const auto first = read(whole);
  for (size_t chunk : {size_t{1}, size_t{7}}) {
    json::TextByteSource cut(text, chunk);
    const auto again = read(cut);
    if (first.ok() != again.ok()) fuzz::fail("the chunking changed whether the report was read");
    if (first.ok() && (first.value().schemaVersion != again.value().schemaVersion ||
                       first.value().sourceSizeBytes != again.value().sourceSizeBytes ||
                       !(first.value().summary == again.value().summary)))
      fuzz::fail("the chunking changed the report");
    if (!first.ok() && first.error().text() != again.error().text()) fuzz::fail("the chunking changed the message");
  }
  // What is read is a document the tree reader takes too.
  if (first.ok() && !json::parse(text).ok()) fuzz::fail("a report the tree reader refuses was read");
}

void batchReportAgrees(std::string_view text) {
  json::TextByteSource whole(text);
  const auto first = helper::readFileExtractionBatchReport(whole);
  json::TextByteSource cut(text, 5);
  const auto again = helper::readFileExtractionBatchReport(cut);
  if (first.ok() != again.ok()) fuzz::fail("the chunking changed whether the batch report was read");
  if (!first.ok()) {
    if (first.error().text() != again.error().text()) fuzz::fail("the chunking changed the batch report's message");
    return;
  }
  const auto& r = first.value();
  if (r.schemaVersion != again.value().schemaVersion || r.extracted != again.value().extracted ||
      r.passedValidation != again.value().passedValidation || r.failureCount != again.value().failureCount)
    fuzz::fail("the chunking changed the batch report");
  // The tree reader takes it too, and its failures are as many texts as counted.
  const auto tree = json::parse(text);
  if (!tree.ok()) fuzz::fail("a batch report the tree reader refuses was read");
  const json::Value* failures = tree.value().is_object() ? tree.value().find("failures") : nullptr;
  if (failures == nullptr && tree.value().is_array() && tree.value().as_array()->size() == 4)
    failures = &(*tree.value().as_array())[3];
  if (failures == nullptr || !failures->as_array()) fuzz::fail("a batch report without its failures was read");
  int64_t texts = 0;
  for (const auto& f : *failures->as_array()) {
    if (!f.as_string()) fuzz::fail("a failure that is no text was counted");
    ++texts;
  }
  if (texts != r.failureCount) fuzz::fail("the failures were miscounted");
  if (helper::acceptedBatchReport(r, 4096) && (r.extracted < 0 || r.extracted > 4096 || r.passedValidation < 0 ||
                                               r.passedValidation > r.extracted))
    fuzz::fail("a batch report with counts beyond the request was accepted");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  sameInEveryChunking(text, [](json::ByteSource& s) { return helper::readCatalogSummaryReport(s); });
  sameInEveryChunking(text, [](json::ByteSource& s) { return helper::readCarveSummaryReport(s); });
  batchReportAgrees(text);
  const auto progress = helper::decodeCarveProgress(text);
  if (progress && size > helper::maximumCarveProgressBytes) fuzz::fail("a progress file over its limit was decoded");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("catalog.json",
            "{\"schema_version\":1,\"source\":{\"path\":\"/dev/sdb\",\"size_bytes\":1048576},\"files\":[{\"id\":1,"
            "\"path\":\"/DCIM/A001.MOV\"}],\"summary\":{\"volume_count\":1,\"files_total\":1,\"active_files\":1,"
            "\"deleted_file_hypotheses\":0,\"extractable_files\":1,\"video_files\":1,\"image_files\":0,"
            "\"audio_files\":0,\"document_files\":0,\"other_files\":0,\"total_extractable_bytes\":4096}}\n");
  seeds.add("carve.json",
            "{\"schema_version\":1,\"source\":{\"size_bytes\":1048576},\"hits\":[{\"offset\":0}],\"summary\":"
            "{\"hits\":1,\"complete_files\":1,\"video_files\":1,\"image_files\":0,\"audio_files\":0,"
            "\"document_files\":0,\"directory_entry_known\":0}}\n");
  seeds.add("extraction.json",
            "{\"schema_version\":1,\"extracted\":2,\"passed_validation\":1,\"failures\":[\"/DCIM/A002.MOV: short "
            "read\"],\"files\":[{\"id\":1,\"output\":\"files/DCIM/A001.MOV\"}]}\n");
  seeds.add("progress.json",
            "{\"schema_version\":1,\"phase\":\"carving\",\"phase_completed_bytes\":4096,\"phase_total_bytes\":8192,"
            "\"overall_basis_points\":5000,\"hits\":3,\"completed\":false}");
}
