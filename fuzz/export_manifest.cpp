// The export's reading of an extraction manifest, from any text, whole and in small pieces:
// both accept or refuse alike, and what is accepted holds the counts the export relies on.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/work/export/original_file_export.h"
#include "common/json.h"
#include "fuzz/support/fuzz_target.h"

// The same text is decoded twice, once from a whole source and once from one with a piece size of
// 3, and the two results must agree on acceptance, error kind and extractions. An accepted
// manifest is then checked for schema version 1 and for a stated count equal to the length of its
// list. Text over 65,536 bytes returns before any decoding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace ofe = app::OriginalFileExport;
  json::TextByteSource whole(text);
  // With a piece size of 3, a key such as "output_sha256" or a value such as 4096 cannot arrive in
  // one piece, so a reader that loses state between pieces gives a different result from the whole
  // text.
  json::TextByteSource pieces(text, 3);
  const auto a = ofe::decodeManifest(whole);
  const auto b = ofe::decodeManifest(pieces);
  if (a.ok() != b.ok()) fuzz::fail("the whole text and its pieces read differently");
  if (!a.ok()) {
    // Only the kind of error is compared, so the two messages may differ. Returning here also
    // keeps the code below from dereferencing a refused result.
    if (a.error().kind() != b.error().kind()) fuzz::fail("the whole text and its pieces fail differently");
    return 0;
  }
  if (a->extractions != b->extractions) fuzz::fail("the whole text and its pieces give different entries");
  if (a->schemaVersion != 1 || a->extracted != static_cast<int64_t>(a->extractions.size()))
    fuzz::fail("an accepted manifest without its schema or count");
  if (!json::parse(text).ok()) fuzz::fail("a manifest the tree reader refuses");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  const std::string digest(64, 'a');
  seeds.add("two files",
            R"({"schema_version":1,"extracted":2,"passed_validation":1,"extractions":[)"
            R"({"output_path":"/var/tmp/com.dovrin.file-extractions/1000/x/files/DCIM/A001.MOV","output_bytes":4096,)"
            R"("output_sha256":")" + digest + R"(","source_writes_performed":false,"validation":{"passed":true,)"
            R"("validation_scope":"quicktime","playback_verified":true,"failure_reason":null,"conditions":["a"],)"
            R"("trailing_zero_bytes":0,"sample_tables_inspected":true,"indexed_video_samples":24,)"
            R"("unindexed_media_bytes":0,"playback":"plays","playback_decoded_pictures":24,)"
            R"("playback_expected_pictures":24}},)"
            R"({"output_path":"/var/tmp/com.dovrin.file-extractions/1000/x/files/README","output_bytes":5,)"
            R"("output_sha256":")" + digest + R"(","source_writes_performed":false,"validation":{"passed":false}}]})");
  // The smallest list that meets the count rule: extracted is 0 and there are no entries.
  seeds.add("empty", R"({"schema_version":1,"extracted":0,"passed_validation":0,"extractions":[]})");
}
