// The declared records of the carve, extraction and rebuild documents read back as written,
// through both writers and both readers. These records have no equality of their own, so the
// record read back must write the text it was read from; each gets a sample with its optional
// members present and one with them absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/carve/carve_report.h"
#include "engine/catalog/extraction.h"
#include "engine/cli/extract_carved_command.h"
#include "engine/cli/extract_file_command.h"
#include "engine/quicktime/prores_rebuild.h"
#include "engine/rebuild/h26x/h26x_rebuild.h"
#include "engine/rebuild/nev/nev_rebuild.h"
#include "support/json_round_trip.h"

namespace {
namespace output_document_records_cases {

// The tree writer's pretty text is the reference: the streaming writer must match it, and a value
// read by either reader must write it again. The function returns void because ASSERT_ macros
// leave it with a bare return, so a failed parse ends the checks for this value while the calling
// test goes on to its next one.
template <typename T>
void expect_text_round_trip(const T& value) {
  const std::string pretty = json::write_pretty(json::to_json(value));
  EXPECT_EQ(test_support::streamed_json(value, true), pretty);
  EXPECT_EQ(test_support::streamed_json(value, false), json::write_compact(json::to_json(value)));

  auto tree = json::parse(pretty);
  ASSERT_TRUE(tree.ok()) << tree.error().text();
  auto from_tree = json::from_json<T>(*tree);
  ASSERT_TRUE(from_tree.ok()) << from_tree.error().text();
  EXPECT_EQ(json::write_pretty(json::to_json(*from_tree)), pretty);

  json::TextByteSource source(pretty, 1);
  json::StreamReader in(source, 3);
  T from_stream{};
  common::Status st = json::read(in, from_stream);
  // finish runs only after a successful read, so st keeps the read's own error when there is one.
  if (st.ok()) st = in.finish();
  ASSERT_TRUE(st.ok()) << st.error().text();
  EXPECT_EQ(json::write_pretty(json::to_json(from_stream)), pretty);
}

file_carve::CarvedFile carved_file() {
  file_carve::CarvedFile f;
  f.carve_id = 7;
  f.format = file_carve::CarveFormat::mxf;
  f.category = file_catalog::FileCategory::video;
  f.suggested_extension = "mxf";
  // The range is half open and agrees with the length: 0x300000 - 0x100000 = 0x200000, or 2097152
  // bytes. The second detail text names the same end.
  f.start_offset = 1 << 20;
  f.end_offset_exclusive = 3 << 20;
  f.length_bytes = 2 << 20;
  f.length_method = file_carve::LengthMethod::truncated_at_last_valid_unit;
  f.details = {"footer partition missing", "body cut at 0x300000"};
  f.allocation_classification = exfat::AllocationClassification::mixed;
  f.directory_entry_known = true;
  f.extractable = true;
  f.rebuildable_frames = 48;
  f.rebuildable_duration_ms = 2000;
  return f;
}

// A failed validation, used by both extraction samples, so the record is read back on its own and
// nested inside each kind of report.
file_catalog::FileExtractionValidation validation() {
  file_catalog::FileExtractionValidation v;
  v.signature_status = file_catalog::SignatureStatus::mismatch;
  v.container_parsed = true;
  v.container_top_level_atoms = {"ftyp", "moov"};
  v.container_issue_count = 2;
  v.validation_scope = file_catalog::ValidationScope::size_signature_container_structure;
  v.failure_reason = std::string(file_catalog::kSignatureMismatch);
  v.conditions = {std::string(file_catalog::kSignatureMismatch), "mdat ends past the file"};
  v.trailing_zero_bytes = 4096;
  v.sample_tables_inspected = true;
  v.indexed_video_samples = 240;
  v.unindexed_media_bytes = 0;
  return v;
}

file_catalog::FileExtractionReport file_extraction() {
  file_catalog::FileExtractionReport r;
  // 64'000'000'000 needs more than 32 bits, so a reader that narrowed the size would write a
  // different text.
  r.source = {"/dev/sdb", 64'000'000'000, "read-only"};
  r.catalog_path = "/var/tmp/catalog.json";
  r.file.file_id = 12;
  r.file.volume_index = 1;
  r.file.directory_path = "/DCIM/100";
  r.file.file_name = "A001.MOV";
  r.file.extension = "mov";
  r.file.category = file_catalog::FileCategory::video;
  r.file.created = "2026-03-01T10:00:00Z";
  r.file.extents = {{4096, 8192}, {16384, 20480}};
  r.file.allocation_classification = exfat::AllocationClassification::allocated;
  r.output_path = "/out/DCIM/100/A001.MOV";
  r.output_bytes = 8192;
  r.output_sha256 = std::string(64, 'e');
  r.validation = validation();
  return r;
}

file_carve::CarvedExtractionReport carved_extraction() {
  file_carve::CarvedExtractionReport r;
  r.source = {"/var/tmp/card.img", 1 << 30, "read-only"};
  r.carve_report_path = "/var/tmp/carve.json";
  r.file = carved_file();
  // The name carries two values of carved_file: carve_id 7 and the start offset 0x100000 in
  // hexadecimal. They are typed out here, so a change there has to be repeated here for the sample
  // to stay consistent.
  r.output_path = "/out/Video/carved-000007-000000100000.mxf";
  r.output_bytes = 2 << 20;
  r.output_sha256 = std::string(64, 'f');
  r.validation = validation();
  return r;
}

// The four counts differ, so a reader that put one in another's place would change the text that
// is written again.
prores_rebuild::OtherTrack sound_track() {
  prores_rebuild::OtherTrack t;
  t.handler = "soun";
  t.codec = "lpcm";
  t.uncompressed = true;
  t.chunks = 20;
  t.bytes = 960000;
  t.silenced_bytes = 4800;
  t.suspect_bytes = 96;
  return t;
}

rebuild_report::Output rebuilt_output() { return {123456, std::string(64, 'a'), 240, 10010}; }

TEST(OutputDocumentRecords, CarveRecordsReadBackAsWritten) {
  expect_text_round_trip(carved_file());
  expect_text_round_trip(file_carve::CarvedFile{});
  expect_text_round_trip(file_carve::CarveSource{"/var/tmp/card.img", 1 << 30, "read-only"});
  // One filled and one default record go through summarize, so the summary under test holds
  // computed values.
  const std::vector<file_carve::CarvedFile> files = {carved_file(), {}};
  expect_text_round_trip(file_carve::summarize(files, 2048, true));
  expect_text_round_trip(file_carve::CarveProgress{1, "signature_carving", 512, 4096, 1250, 3, false, false});
  expect_text_round_trip(file_carve::SignatureCandidate{4096, file_carve::CarveFormat::jpeg});
}

TEST(OutputDocumentRecords, ExtractionRecordsReadBackAsWritten) {
  expect_text_round_trip(validation());
  expect_text_round_trip(file_catalog::substitute_validation());
  expect_text_round_trip(file_extraction());
  expect_text_round_trip(file_catalog::FileExtractionReport{});

  extract_file_command::BatchReport batch;
  // File 12 is asked for twice and file 40 fails, which fits extracted = 2, one failure and two
  // entries in extractions. The repeated id has to come back twice and in its place.
  batch.requested_file_ids = {12, 12, 40};
  batch.extracted = 2;
  batch.passed_validation = 1;
  batch.failures = {"file 40: not extractable"};
  batch.extractions = {file_extraction(), {}};
  expect_text_round_trip(batch);
  expect_text_round_trip(extract_file_command::BatchReport{});

  expect_text_round_trip(carved_extraction());
  file_carve::CarvedBatchReport carved;
  // Carve 7 is the one carved_extraction describes; carve 9 appears only among the failures, so
  // extracted is 1.
  carved.requested_carve_ids = {7, 9};
  carved.extracted = 1;
  carved.failures = {"carve 9: not in the report"};
  carved.extractions = {carved_extraction()};
  expect_text_round_trip(carved);
  expect_text_round_trip(file_carve::CarvedBatchReport{});
}

TEST(OutputDocumentRecords, RebuildSummariesReadBackAsWritten) {
  expect_text_round_trip(sound_track());

  h26x_rebuild::RebuildSummary h26x;
  h26x.codec = h26x_rebuild::PictureCodec::h265;
  h26x.width = 3840;
  h26x.height = 2160;
  h26x.description_basis = h26x_rebuild::DescriptionBasis::frame_header;
  h26x.order_basis = prores_rebuild::OrderBasis::byte_order;
  h26x.frame_rate = {24000, 1001, h26x_rebuild::RateBasis::stated};
  // These values go in by position, in the order the members are declared. All seven differ, so
  // members swapped by a reader show in the text.
  h26x.pictures = {250, 240, 3, 7, 12, 2, 10};
  // The first gap leaves its first member unset and the second sets it to 119, so one list has the
  // optional value both absent and present.
  h26x.gaps = {{std::nullopt, 0, 4096, 2, false, 83}, {119, 1 << 20, 2 << 20, 5, true, 208}};
  h26x.output = rebuilt_output();
  h26x.other_tracks = {sound_track()};
  h26x.starts_at_timecode = "01:00:00:00";
  h26x.limitations = {"pictures between a break and the next key picture are left out"};
  expect_text_round_trip(h26x);
  expect_text_round_trip(h26x_rebuild::RebuildSummary{});

  nev_rebuild::RebuildSummary nev;
  nev.width = 1920;
  nev.height = 1080;
  nev.frame_rate = {25, 1};
  nev.header_basis = crm_rebuild::HeaderBasis::reference;
  nev.frames = {100, 98, 1, 2};
  nev.gaps = {{49, 2, true, 1 << 20, 3 << 20}};
  // The inner braces are one default track, so the list has a single element; {} alone would leave
  // it empty.
  nev.other_tracks = {{}};
  nev.output = rebuilt_output();
  nev.limitations = {"sound is laid on the new file's own grid"};
  expect_text_round_trip(nev);
  expect_text_round_trip(nev_rebuild::RebuildSummary{});
}

}  // namespace output_document_records_cases
}  // namespace
