/*
 * Builds a diagnosis report as a JSON tree from a real frame scan of the given source. The scan's
 * candidates go into the evidence section, and the caller's index ranges are turned into catalog
 * groups computed from those same candidates. seal() runs last, because the catalog identity is a
 * size and hash of the finished catalog. The accessors at the end return references into the tree;
 * after a change to the catalog, seal() has to run again for the identity to match.
 */
#include "support/diagnosis_report_builder.h"

#include <stdexcept>

#include "common/sha256.h"
#include "engine/braw/braw.h"
#include "support/memory_source.h"

namespace diagnosis_builder {

namespace {

json::Value candidate_of(const braw::FrameCandidate& c) {
  json::Value v = json::Value::object();
  v.add("bmdf_marker_offset", c.bmdf_marker_offset);
  v.add("sample_offset", c.sample_offset);
  v.add("candidate_end", c.candidate_end);
  v.add("validated", c.validated);
  v.add("width", c.width);
  v.add("height", c.height);
  v.add("slice_columns", c.slice_columns);
  v.add("slice_rows", c.slice_rows);
  v.add("slice_height", c.slice_height);
  v.add("metadata_header_size", c.metadata_header_size);
  v.add("metadata_atom_count", c.metadata_atom_count);
  // The key is written in both cases, with null when the scan gave no layout hash.
  if (c.metadata_layout_sha256) {
    v.add("metadata_layout_sha256", common::to_hex(*c.metadata_layout_sha256));
  } else {
    v.add("metadata_layout_sha256", nullptr);
  }
  // A key the extraction does not read.
  v.add("picture_size", c.picture_size);
  return v;
}

// Sums up one range of candidates as a catalog group. It relies on validated candidates having
// their offsets, and on the first one having its whole profile, since these are read without a
// check.
json::Value group_of(uint64_t number, const GroupRange& range, const std::vector<braw::FrameCandidate>& all) {
  std::vector<const braw::FrameCandidate*> frames;
  // Both ends of the range are included. Indices past the last candidate are ignored here, though
  // first and last are still reported as given.
  for (uint64_t k = range.first; k <= range.last && k < all.size(); ++k)
    if (all[k].validated) frames.push_back(&all[k]);
  // Without this check, front() and back() below would be called on an empty vector.
  if (frames.empty()) throw std::runtime_error("a group without validated candidates");
  uint64_t total = 0;
  uint64_t largest_gap = 0;
  // Frames must be in ascending order without overlap, as the subtractions are unsigned. Frames at
  // 0 to 100, 150 to 250 and 270 to 370 give a total of 300 and a largest gap of 50.
  for (size_t k = 0; k < frames.size(); ++k) {
    total += *frames[k]->candidate_end - *frames[k]->sample_offset;
    if (k > 0) largest_gap = std::max(largest_gap, *frames[k]->sample_offset - *frames[k - 1]->candidate_end);
  }
  const uint64_t start = *frames.front()->sample_offset;
  const uint64_t end = *frames.back()->candidate_end;
  // The first frame's profile stands for the group; the others are not compared with it.
  const braw::FrameCandidate& f = *frames.front();
  json::Value g = json::Value::object();
  g.add("group_id", number);
  g.add("catalog_tier", "eligible");
  g.add("selection_eligible", true);
  json::Value reasons = json::Value::array();
  reasons.push("complete_non_overlapping_validated_run");
  reasons.push("no_adjacent_group_overlap");
  g.add("selection_reasons", reasons);
  g.add("physical_rank", number);
  g.add("frame_count", static_cast<uint64_t>(frames.size()));
  g.add("first_candidate_index", range.first);
  g.add("last_candidate_index", range.last);
  g.add("start_offset", start);
  g.add("end_offset_exclusive", end);
  g.add("total_validated_frame_bytes", total);
  // All gaps together: for the frames above, 370 - 0 - 300 = 70, while the largest single gap is
  // 50.
  g.add("intervening_bytes", end - start - total);
  g.add("largest_inter_frame_gap_bytes", largest_gap);
  // Fixed values, not worked out from the neighbouring groups, so the ranges passed to build()
  // should not overlap.
  g.add("overlaps_previous_group", false);
  g.add("overlaps_next_group", false);
  g.add("physical_layout", largest_gap == 0 ? "contiguous_frames" : "frames_with_intervening_bytes");
  json::Value profile = json::Value::object();
  profile.add("width", *f.width);
  profile.add("height", *f.height);
  profile.add("slice_columns", *f.slice_columns);
  profile.add("slice_rows", *f.slice_rows);
  profile.add("slice_height", *f.slice_height);
  profile.add("metadata_header_size", *f.metadata_header_size);
  profile.add("metadata_atom_count", *f.metadata_atom_count);
  profile.add("metadata_layout_sha256", common::to_hex(*f.metadata_layout_sha256));
  g.add("profile", profile);
  return g;
}

}  // namespace

// Wraps the bytes as a source and hashes the same bytes, then leaves the rest to the other
// overload.
json::Value build(const std::string& canonical_path, const std::vector<uint8_t>& bytes,
                  const std::vector<GroupRange>& groups) {
  const test_support::MemorySource source(bytes);
  return build(canonical_path, source,
               common::sha256_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())),
               groups);
}

// The digest is written as given, both under "source" and in the catalog; it is not compared with
// the source's content.
json::Value build(const std::string& canonical_path, const source::ReadAt& source, const std::string& digest,
                  const std::vector<GroupRange>& groups) {
  const braw::FrameScanReport scan = braw::scan_frames(source, 8'388'608, 1'000'000).value();

  json::Value report = json::Value::object();
  report.add("schema_version", 2);
  report.add("purpose", "a diagnosis report built for tests");
  json::Value execution = json::Value::object();
  execution.add("operation", "video_diagnosis_v2");
  execution.add("operations_executed", 1);
  report.add("execution", execution);
  json::Value src = json::Value::object();
  src.add("path", canonical_path);
  src.add("size_bytes", source.len());
  src.add("sha256", digest);
  src.add("source_open_mode", "retained-read-only-handle");
  report.add("source", src);

  json::Value frame_scan = json::Value::object();
  json::Value candidates = json::Value::array();
  // Rejected candidates are kept too, in scan order, so that a position in this array is the index
  // that GroupRange and the catalog use.
  for (const braw::FrameCandidate& c : scan.candidates) candidates.push(candidate_of(c));
  frame_scan.add("candidates", candidates);
  frame_scan.add("candidate_count", scan.candidate_count);
  frame_scan.add("validated_count", scan.validated_count);
  frame_scan.add("rejected_count", scan.rejected_count);
  frame_scan.add("adjacent_validated_overlap_count", scan.adjacent_validated_overlap_count);
  frame_scan.add("candidate_limit_reached", scan.candidate_limit_reached);
  json::Value evidence = json::Value::object();
  json::Value stream = json::Value::object();
  stream.add("bytes_read", source.len());
  evidence.add("stream_analysis", stream);
  evidence.add("frame_scan", frame_scan);
  report.add("evidence", evidence);

  json::Value catalog = json::Value::object();
  catalog.add("schema_version", 1);
  catalog.add("purpose", "source-bound deterministic catalog of video candidate recordings for later recovery decisions");
  catalog.add("source_sha256", digest);
  catalog.add("complete_within_candidate_limit", true);
  catalog.add("minimum_selected_group_frames", 1);
  catalog.add("maximum_selected_groups", 16);
  // Both counts are the number of ranges, since group_of() marks every group eligible or throws.
  catalog.add("group_count", static_cast<uint64_t>(groups.size()));
  catalog.add("eligible_group_count", static_cast<uint64_t>(groups.size()));
  catalog.add("evidence_only_group_count", 0);
  catalog.add("excluded_overlap_group_count", 0);
  json::Value list = json::Value::array();
  // Ids start at 1 while the ranges are indexed from 0, so groups[0] becomes group_id 1.
  for (size_t k = 0; k < groups.size(); ++k) list.push(group_of(k + 1, groups[k], scan.candidates));
  catalog.add("groups", list);
  json::Value limitations = json::Value::array();
  limitations.push("catalog tiers and selection are deterministic recovery-triage evidence");
  limitations.push("selected groups remain evidence only until a later step extracts and validates them");
  catalog.add("limitations", limitations);
  // Left empty until seal() fills it in, once the catalog is part of the report.
  report.add("catalog_identity", json::Value::object());
  report.add("catalog", catalog);
  json::Value selection = json::Value::object();
  // Every group counts as selected; with more than 16 ranges this would exceed the
  // maximum_selected_groups stated in the catalog.
  selection.add("selected_group_count", static_cast<uint64_t>(groups.size()));
  report.add("selection", selection);
  report.add("limitations", json::Value::array());
  seal(report);
  return report;
}

// The report must already have a "catalog". The identity lies outside the catalog, so setting it
// does not change the text that was hashed, and sealing twice gives the same result.
void seal(json::Value& report) {
  const std::string compact = json::to_compact_text(*report.find("catalog"));
  json::Value identity = json::Value::object();
  identity.add("schema_version", 1);
  identity.add("serialization", "compact_json_declared_key_order_v1");
  // Size and hash are taken from the same compact text, so they describe the same bytes.
  identity.add("serialized_size_bytes", static_cast<uint64_t>(compact.size()));
  identity.add("sha256", common::sha256_hex(compact));
  report.set("catalog_identity", identity);
}

// Returns the stored value without hashing again, so after an edit to the catalog it is out of
// date until seal() runs.
std::string catalog_sha256(const json::Value& report) {
  return *report.find("catalog_identity")->find("sha256")->as_string();
}

// Changes made through the reference alter the report itself. k counts from 0, so group(report, 0)
// is group_id 1, and it must be below the number of groups.
json::Value& group(json::Value& report, size_t k) {
  return (*report.find("catalog")->find("groups")->as_array())[k];
}

// Candidates are outside the catalog, so a change here leaves the catalog identity valid; the
// groups computed from them keep their earlier values.
json::Value& candidate(json::Value& report, size_t k) {
  return (*report.find("evidence")->find("frame_scan")->find("candidates")->as_array())[k];
}

}  // namespace diagnosis_builder
