// The guided recovery's readers of the helper's documents (catalog.json, carve.json) and of the
// sound manifest and engine sound section: any text, fed in small pieces so that every value
// crosses the reader's buffer. A catalog or report that decodes is judged whole (every rule of
// every file runs without failing), and a manifest that decodes writes a text that reads back
// as the same manifest.
#include <string>
#include <string_view>

#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "app/records/sessions/sound_summaries.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 262'144) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t piece = size == 0 ? 1 : 1 + data[0] % 64;

  json::TextByteSource catalogBytes(text, piece);
  if (auto catalog = app::FileCatalogDocument::decode(catalogBytes); catalog.ok()) {
    (void)catalog->recordingsJudgedInPart();
    app::CatalogListFilter filter;
    filter.offeredOnly = filter.restorableOnly = filter.problemsOnly = filter.recordingsJudged = true;
    for (const app::CatalogFileEntry& e : catalog->files) {
      (void)e.offered();
      (void)e.offersFrames();
      (void)e.canBeRebuilt();
      (void)e.displayCategory();
      (void)filter.shows(e);
      (void)e.statusLabel();
      const std::string path = e.stagedRelativePath();
      if (path.starts_with("/") || path.starts_with("../") || path.find("/../") != std::string::npos)
        fuzz::fail("a staged path leaves its folder");
    }
  }
  json::TextByteSource carveBytes(text, piece);
  if (auto carve = app::CarveReportDocument::decode(carveBytes); carve.ok())
    for (const app::CarvedFileEntry& e : carve->files) {
      (void)e.stagedRelativePath();
      (void)e.rangeLabel();
    }
  if (auto manifest = app::SoundManifest::fromJSON(text); manifest.ok()) {
    auto again = app::SoundManifest::fromJSON(manifest->json());
    if (!again.ok() || !(*again == *manifest)) fuzz::fail("a written manifest reads back otherwise");
  }
  (void)app::decodeEngineDocument<app::FoundSoundSummary>(text);
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  // The engine's own catalog and carve report of two test cards, kept with the application's tests.
  seeds.add_gz_data_file("../../../app/tests/data/recovery_sessions/catalog-card.catalog.json.gz", 262'144);
  seeds.add_gz_data_file("../../../app/tests/data/recovery_sessions/carve-card.carve.json.gz", 262'144);
  seeds.add("sound", std::string_view(
      R"({"status":"rebuilt","profile":{"sample_rate":48000,"bytes_per_moment":6,"moments_per_picture":2000,)"
      R"("lead_pictures":0,"lead_read_from_profile":false},"plan":{"moments_recorded":96000,"moments_silent":0}})"));
}
