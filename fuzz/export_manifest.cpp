// The export's reading of an extraction manifest, from any text, whole and in small pieces:
// both accept or refuse alike, and what is accepted holds the counts the export relies on.
#include <cstdint>
#include <string_view>

#include "app/export/original_file_export.h"
#include "common/json.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65'536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  namespace ofe = app::OriginalFileExport;
  json::TextByteSource whole(text);
  json::TextByteSource pieces(text, 3);
  const auto a = ofe::decodeManifest(whole);
  const auto b = ofe::decodeManifest(pieces);
  if (a.ok() != b.ok()) fuzz::fail("the whole text and its pieces read differently");
  if (!a.ok()) {
    if (a.error().kind() != b.error().kind()) fuzz::fail("the whole text and its pieces fail differently");
    return 0;
  }
  if (a->extractions != b->extractions) fuzz::fail("the whole text and its pieces give different entries");
  if (a->schemaVersion != 1 || a->extracted != static_cast<int64_t>(a->extractions.size()))
    fuzz::fail("an accepted manifest without its schema or count");
  if (!json::parse(text).ok()) fuzz::fail("a manifest the tree reader refuses");
  return 0;
}
