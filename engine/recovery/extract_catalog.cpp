// The lenient reader of the recovery catalog: the catalog writer may carry summaries, ranking
// details and limitations that extraction does not need, so unknown keys are skipped at every
// level. The document is read as a stream, because a catalog of a large scan lists millions
// of validated candidate indices.
#include "engine/recovery/extract.h"
#include "engine/recovery/profile_reader.h"

namespace extract {

using common::Result;
using common::Status;
using json::StreamField;
using json::StreamReader;

namespace {

// Consumes a null and says so; anything else is left for the caller.
Result<bool> take_null(StreamReader& in) {
  if (TRY(in.peek_type()) != json::Type::null) return false;
  TRY(in.read_value());
  return true;
}

Status read_provenance(StreamReader& in, CatalogProvenanceInput& out) {
  return json::read_record(in, "CatalogProvenanceInput", {{"sha256"}},
                           [&](size_t) { return json::read_into(in, out.sha256); });
}

Status read_source(StreamReader& in, CatalogSourceInput& out) {
  static const std::vector<StreamField> fields = {
      {"size_bytes"}, {"recorded_path"}, {"full_source_sha256"}, {"full_hash_bytes_recorded"}};
  return json::read_record(in, "CatalogSourceInput", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.size_bytes);
      case 1: return json::read_into(in, out.recorded_path);
      case 2: return json::read_into(in, out.full_source_sha256);
      default: return json::read_into(in, out.full_hash_bytes_recorded);
    }
  });
}

Status read_frame_summary(StreamReader& in, std::optional<CatalogFrameSummaryInput>& out) {
  if (TRY(take_null(in))) {
    out.reset();
    return common::ok();
  }
  CatalogFrameSummaryInput summary;
  TRY(json::read_record(in, "CatalogFrameSummaryInput", {{"candidate_limit_reached"}},
                        [&](size_t) { return json::read_into(in, summary.candidate_limit_reached); }));
  out = summary;
  return common::ok();
}

Status read_profile(StreamReader& in, CatalogProfileInput& out) {
  return recovery_catalog::read_profile_record(in, "CatalogProfileInput", out);
}

Status read_indices(StreamReader& in, std::optional<std::vector<uint64_t>>& out) {
  if (TRY(take_null(in))) {
    out.reset();
    return common::ok();
  }
  std::vector<uint64_t> indices;
  TRY(json::read_list(in, [&](uint64_t) -> Status {
    uint64_t v = 0;
    TRY(json::read_into(in, v));
    indices.push_back(v);
    return common::ok();
  }));
  out = std::move(indices);
  return common::ok();
}

Status read_group(StreamReader& in, CatalogGroupInput& out) {
  static const std::vector<StreamField> fields = {
      {"group_id"},
      {"recovery_rank"},
      {"recovery_tier"},
      {"start_offset"},
      {"end_offset_exclusive"},
      {"allocation_classification"},
      {"profile"},
      {"first_candidate_index"},
      {"last_candidate_index"},
      {"frame_count"},
      {"total_validated_frame_bytes"},
      {"validated_candidate_indices", false},
  };
  return json::read_record(in, "CatalogGroupInput", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.group_id);
      case 1: return json::read_into(in, out.recovery_rank);
      case 2: return json::read_into(in, out.recovery_tier);
      case 3: return json::read_into(in, out.start_offset);
      case 4: return json::read_into(in, out.end_offset_exclusive);
      case 5: return json::read_into(in, out.allocation_classification);
      case 6: return read_profile(in, out.profile);
      case 7: return json::read_into(in, out.first_candidate_index);
      case 8: return json::read_into(in, out.last_candidate_index);
      case 9: return json::read_into(in, out.frame_count);
      case 10: return json::read_into(in, out.total_validated_frame_bytes);
      default: return read_indices(in, out.validated_candidate_indices);
    }
  });
}

}  // namespace

Result<CatalogInput> read_catalog(StreamReader& in) {
  static const std::vector<StreamField> fields = {
      {"schema_version"}, {"source_scan_report"}, {"source_device"},
      {"groups"},         {"frame_summary", false},
  };
  CatalogInput out;
  TRY(json::read_record(in, "CatalogInput", fields, [&](size_t k) -> Status {
    switch (k) {
      case 0: return json::read_into(in, out.schema_version);
      case 1: return read_provenance(in, out.source_scan_report);
      case 2: return read_source(in, out.source_device);
      case 3:
        return json::read_list(in, [&](uint64_t) -> Status {
          CatalogGroupInput group;
          TRY(read_group(in, group));
          out.groups.push_back(std::move(group));
          return common::ok();
        });
      default: return read_frame_summary(in, out.frame_summary);
    }
  }));
  TRY(in.finish());
  return out;
}

}  // namespace extract
