// The carve's documents as their readers meet them: the scan's signature candidates (checked
// against a source whose length the input's size gives) and the carve report. A report that
// reads is written again and must read back to the same files, summary and source; every file
// the extraction would copy gets one plain name inside its category folder.
#include <string>

#include "common/json.h"
#include "common/json_record.h"
#include "common/json_stream.h"
#include "engine/carve/carve_report.h"
#include "fuzz/support/fuzz_target.h"

namespace {

// Two files count as the same when their pretty JSON texts match, so the comparison covers just
// the fields that to_json writes out.
bool same(const file_carve::CarvedFile& a, const file_carve::CarvedFile& b) {
  return json::write_pretty(json::to_json(a)) == json::write_pretty(json::to_json(b));
}

// Gives the report's full text, built from the record's source, files and summary. The seed and
// both rewrites go through here, so their texts can be compared byte for byte.
std::string written(const file_carve::LoadedCarveReport& r) {
  std::string text;
  const auto report = file_carve::report_of(r.source, r.files, r.summary);
  // The sink appends each piece to text by reference and then, through the comma operator, returns
  // ok, so it never refuses a piece.
  json::PrettyWriter out([&](std::string_view piece) { return text += piece, common::ok(); });
  (void)json::write(out, report);
  if (!out.finish().ok()) fuzz::fail("a report could not be written");
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  {
    // The piece size follows the input's length and is at least 1: an input of 1000 bytes is read
    // in pieces of 1 + 488 = 489.
    json::TextByteSource bytes(text, 1 + size % 512);
    // The assumed source is 64 times the input's length, so for 100 bytes an accepted offset must
    // stay below 6400. A refused list is no failure; the same text still goes to the report
    // reader.
    auto list = file_carve::read_signature_candidates(bytes, size * 64);
    if (list.ok()) {
      if (list->candidates.size() > file_carve::kMaxSignatureCandidates) fuzz::fail("too many candidates kept");
      for (const auto& c : list->candidates)
        if (c.offset >= size * 64) fuzz::fail("a candidate outside the source was accepted");
    }
  }
  json::TextByteSource bytes(text, 1 + size % 4096);
  auto read = file_carve::read_carve_report(bytes);
  if (!read.ok()) return 0;
  if (read->files.size() > file_carve::kMaxCarvedFiles) fuzz::fail("too many files kept");
  // A file the extraction would copy gets one plain name inside its category folder.
  for (const auto& f : read->files) {
    if (!file_carve::is_carved_extension(f.suggested_extension)) continue;
    const std::string name = file_carve::carved_file_name(f.carve_id, f.start_offset, f.suggested_extension);
    // A slash would lead into another folder, a NUL would cut the name short as a C path, and a
    // leading dot would allow "..".
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name.front() == '.')
      fuzz::fail("a carved file name leaves its folder: " + name);
    const std::string_view folder = file_carve::category_folder(f.category);
    if (folder.empty() || folder.find('/') != std::string_view::npos) fuzz::fail("a category folder is not one name");
  }
  // The input may be laid out differently from what the writer produces, so the reference for the
  // second round is this first written text, not the input.
  const std::string first = written(*read);
  json::TextByteSource again_bytes(first);
  auto again = file_carve::read_carve_report(again_bytes);
  if (!again.ok()) fuzz::fail("a written report does not read back: " + again.error().text());
  // The counts must agree before the loop, which indexes both lists by the first one's size.
  if (again->files.size() != read->files.size()) fuzz::fail("a written report reads back to another file count");
  for (size_t i = 0; i < read->files.size(); ++i)
    if (!same(again->files[i], read->files[i])) fuzz::fail("a written report reads back to other files");
  // The loop compares files only; comparing the whole texts also covers the source and summary.
  if (written(*again) != first) fuzz::fail("writing again gives another text");
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  seeds.add("candidates.json", std::string_view(R"({"schema_version": 1, "purpose": "p", "source_path": "s",
  "source_size_bytes": 4096, "signature_alignment_bytes": 512, "candidate_limit_reached": false,
  "candidates": [{"offset": 0, "format": "jpeg"}, {"offset": 1000, "format": "prores_frames"}]})"));
  seeds.add("candidates-array.json", std::string_view(R"([1, 4096, 512, true, [[512, "png"]]])"));
  file_carve::CarvedFile f;
  f.format = file_carve::CarveFormat::prores_frames;
  f.category = file_catalog::FileCategory::video;
  f.suggested_extension = "prores";
  // The range is half-open and the numbers agree: 5000 - 1000 = 4000 bytes, ending inside the
  // 8192-byte source set below.
  f.start_offset = 1000;
  f.end_offset_exclusive = 5000;
  f.length_bytes = 4000;
  f.length_method = file_carve::LengthMethod::unit_run_end;
  f.details = {"2 ProRes frame(s) without the start of their file"};
  f.allocation_classification = exfat::AllocationClassification::mixed;
  f.extractable = true;
  f.rebuildable_frames = 2;
  f.rebuildable_duration_ms = 80;
  file_carve::LoadedCarveReport r;
  r.source = {"card.img", 8192, "read-only"};
  r.files = {f};
  // The summary is computed from r.files, so the files have to be in place first.
  r.summary = file_carve::summarize(r.files, 16, false);
  seeds.add("report.json", written(r));
}
