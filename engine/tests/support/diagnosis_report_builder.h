// Builds the diagnosis report of a video-diagnosis job for tests of its readers, in the layout
// the job writes: "schema_version", "source", "evidence"."frame_scan" with every candidate of
// braw::scan_frames over the source, "catalog_identity", "catalog" with the groups asked for,
// and sections the extraction does not read (so that readers skip them). The catalog identity
// is computed here from json::to_compact_text of the catalog tree, apart from the engine's
// streamed serialization that the extraction uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/sources/read_at.h"

namespace diagnosis_builder {

// One catalog group: the validated candidates among candidate indices first..last.
struct GroupRange {
  uint64_t first = 0;
  uint64_t last = 0;
};

// The report of `bytes` as the source at `canonical_path`. Group ids and physical ranks count
// from 1 in the order given; each group is eligible and overlaps nothing.
json::Value build(const std::string& canonical_path, const std::vector<uint8_t>& bytes,
                  const std::vector<GroupRange>& groups);
// The same for a source too large to hold, whose SHA-256 the caller has taken.
json::Value build(const std::string& canonical_path, const source::ReadAt& source, const std::string& sha256,
                  const std::vector<GroupRange>& groups);

// A report of the job's layout at a scale no scanned source gives: `groups` catalog groups and
// `preview_entries` preview entries with made-up values, every section the application's summary
// reads (safety, assessment, catalog identity, catalog, selection, preview evidence,
// limitations) and a frame-scan section of `scan_candidates` candidates that it skips, written
// into `out` as it goes.
struct LargeReportSpec {
  uint64_t groups = 0;
  uint64_t preview_entries = 0;
  uint64_t scan_candidates = 0;
};
common::Status write_large_report(json::DocumentWriter& out, const LargeReportSpec& spec);

// Sets "catalog_identity" from the report's "catalog" as it stands.
void seal(json::Value& report);
// The catalog identity's SHA-256 as the report records it.
std::string catalog_sha256(const json::Value& report);
// Group k (from 0) of the catalog.
json::Value& group(json::Value& report, size_t k);
// Candidate k of the frame scan.
json::Value& candidate(json::Value& report, size_t k);

}  // namespace diagnosis_builder
