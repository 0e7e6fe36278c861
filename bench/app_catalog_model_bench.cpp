// The guided recovery's loaders at the sizes users meet, in one run:
//  - a catalog.json of 1,000,000 files (the engine's own record writer) loaded into compact
//    records at no less than half the rate of json::StreamReader::skip_value over the same file;
//  - the peak resident size while loading at most 64 MiB + 512 B per record, at 1,000,000 files
//    and at the engine's cap of 2,000,000;
//  - `offered` and the findings list's filter over every record at most 4 times as long as a
//    loop reading one field of each;
//  - a carve.json of 200,000 carved files likewise (rate and peak).
// Time ratios are the best of three runs each. Documents are written to a scratch folder in the
// working directory and removed afterwards.
//
//   app_catalog_model_bench [catalog files] [second catalog files] [carved files]
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/records/sessions/carve_report_model.h"
#include "app/records/sessions/file_catalog_model.h"
#include "bench/support/resident.h"
#include "common/json_stream.h"
#include "engine/catalog/document.h"
#include "platform/document_file.h"
#include "support/limit_check.h"

namespace {

constexpr double kLoadRateLimit = 0.5;   // loading at least half the rate of skipping
constexpr double kJudgeRatioLimit = 4.0; // judging at most four times one field's loop
constexpr uint64_t kBaseBytes = 64ull << 20;
constexpr uint64_t kBytesPerRecord = 512;

using bench_support::best_seconds;

void write_file(const std::filesystem::path& path, const std::function<void(json::PrettyWriter&)>& body) {
  std::ofstream out(path, std::ios::binary);
  json::PrettyWriter w([&](std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return common::ok();
  });
  body(w);
  if (auto st = w.finish(); !st.ok() || !out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// A catalog as the engine writes it, one record at a time: folders of 200 files, a deleted
// recording with a check every tenth file.
void write_catalog(const std::filesystem::path& path, uint64_t files) {
  write_file(path, [&](json::PrettyWriter& w) {
    w.begin_object();
    w.key("schema_version");
    w.unsigned_integer(1);
    w.key("files");
    w.begin_array();
    file_catalog::CatalogedFile f;
    for (uint64_t i = 0; i < files; ++i) {
      f.file_id = i;
      f.directory_path = "/DCIM/" + std::to_string(100 + i / 200) + "CANON";
      f.file_name = "A" + std::to_string(i) + (i % 10 == 0 ? ".MOV" : ".JPG");
      f.extension = i % 10 == 0 ? "mov" : "jpg";
      f.category = i % 10 == 0 ? file_catalog::FileCategory::video : file_catalog::FileCategory::image;
      f.entry_state = i % 3 == 0 ? file_catalog::EntryState::deleted_candidate : file_catalog::EntryState::active;
      f.modified = "2024-05-01T10:00:00+02:00";
      f.valid_data_length_bytes = 1'000'000 + i;
      f.extents = {{i * 4096, i * 4096 + 1'000'000}};
      f.extractable = true;
      f.signature_status = file_catalog::SignatureStatus::matches;
      f.recording_check.reset();
      if (i % 10 == 0) {
        f.recording_check = file_catalog::RecordingCheck{};
        f.recording_check->state = file_catalog::RecordingState::index_partial;
        f.recording_check->rebuildable_frames = 250;
      }
      file_catalog::write_cataloged_file(f, w);
    }
    w.end_array();
    w.end_object();
  });
}

void write_carve(const std::filesystem::path& path, uint64_t files) {
  write_file(path, [&](json::PrettyWriter& w) {
    w.begin_object();
    w.key("schema_version");
    w.unsigned_integer(1);
    w.key("files");
    w.begin_array();
    for (uint64_t i = 0; i < files; ++i) {
      w.begin_object();
      w.unsigned_member("carve_id", i);
      w.key("format");
      w.string(i % 2 ? "jpeg" : "prores_frames");
      w.key("category");
      w.string(i % 2 ? "image" : "video");
      w.key("suggested_extension");
      w.string(i % 2 ? "jpg" : "mov");
      w.unsigned_member("start_offset", i * 65'536);
      w.unsigned_member("length_bytes", 65'536);
      w.boolean_member("complete", i % 2 == 1);
      w.boolean_member("directory_entry_known", false);
      w.boolean_member("extractable", true);
      if (i % 2 == 0) w.unsigned_member("rebuildable_frames", 300);
      w.end_object();
    }
    w.end_array();
    w.end_object();
  });
}

double skip_seconds(const std::filesystem::path& path) {
  return best_seconds(3, [&] {
    auto doc = platform::open_document(path.string(), {.role = "bench", .maximum_bytes = UINT64_MAX});
    platform::DocumentBytes bytes(doc->fd.get(), static_cast<uint64_t>(doc->status.st_size));
    json::StreamReader in(bytes);
    if (!in.skip_value().ok()) std::exit(1);
  });
}

bool report(const char* what, double value, double limit, bool at_most) {
  const bool ok = at_most ? value <= limit : value >= limit;
  std::printf("%-58s %10.3f  limit %s %.3f  %s\n", what, value, at_most ? "<=" : ">=", limit, ok ? "ok" : "MISSED");
  return ok;
}

template <typename Load>
bool peak_within(const char* what, uint64_t records, Load load) {
  // Memory an earlier stage freed is handed back first, so that it does not count here.
  malloc_trim(0);
  bench_support::reset_peak_resident();
  {
    auto loaded = load();
    if (!loaded.ok()) {
      std::fprintf(stderr, "%s: %s\n", what, loaded.error().message().c_str());
      std::exit(1);
    }
  }
  const double peak = static_cast<double>(bench_support::status_bytes("VmHWM"));
  const double limit = static_cast<double>(kBaseBytes + kBytesPerRecord * records);
  return report(what, peak / 1048576.0, limit / 1048576.0, true);
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t catalogFiles = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1'000'000;
  const uint64_t capFiles = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2'000'000;
  const uint64_t carvedFiles = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 200'000;
  const std::filesystem::path scratch = std::filesystem::current_path() / "app_catalog_model_bench.scratch";
  std::filesystem::create_directories(scratch);
  bool ok = true;

  const auto catalog = scratch / "catalog.json";
  write_catalog(catalog, catalogFiles);
  std::printf("catalog of %llu files: %.1f MiB\n", static_cast<unsigned long long>(catalogFiles),
              static_cast<double>(std::filesystem::file_size(catalog)) / 1048576.0);
  ok &= peak_within("catalog peak resident (MiB)", catalogFiles, [&] { return app::FileCatalogDocument::load(catalog); });
  const double skip = skip_seconds(catalog);
  const double load = best_seconds(3, [&] {
    if (!app::FileCatalogDocument::load(catalog).ok()) std::exit(1);
  });
  ok &= report("catalog load rate / skip_value rate", skip / load, kLoadRateLimit, false);

  auto document = app::FileCatalogDocument::load(catalog);
  volatile uint64_t sink = 0;
  const double field = best_seconds(3, [&] {
    uint64_t n = 0;
    for (const auto& e : document->files) n += e.validDataLengthBytes;
    sink = sink + n;
  });
  app::CatalogListFilter list;
  list.restorableOnly = list.offeredOnly = list.problemsOnly = true;
  const double judged = best_seconds(3, [&] {
    uint64_t n = 0;
    for (const auto& e : document->files) n += e.offered() + list.shows(e);
    sink = sink + n;
  });
  ok &= report("offered + filter time / one-field loop time", judged / std::max(field, 1e-9), kJudgeRatioLimit, true);
  document = app::RecoveryDocumentError::outputTooLarge();  // frees the records
  std::filesystem::remove(catalog);

  write_catalog(catalog, capFiles);
  ok &= peak_within("catalog at the engine's cap: peak resident (MiB)", capFiles,
                    [&] { return app::FileCatalogDocument::load(catalog); });
  std::filesystem::remove(catalog);

  const auto carve = scratch / "carve.json";
  write_carve(carve, carvedFiles);
  ok &= peak_within("carve report peak resident (MiB)", carvedFiles, [&] { return app::CarveReportDocument::load(carve); });
  const double carveSkip = skip_seconds(carve);
  const double carveLoad = best_seconds(3, [&] {
    if (!app::CarveReportDocument::load(carve).ok()) std::exit(1);
  });
  ok &= report("carve load rate / skip_value rate", carveSkip / carveLoad, kLoadRateLimit, false);
  std::filesystem::remove_all(scratch);
  return ok ? 0 : 1;
}
