/*
 * Streams the diagnosis results one after another, each under its own key, into an object that is
 * already open.
 */
#include "engine/jobs/diagnosis_evidence.h"

#include "common/json_record.h"

namespace recovery_job {

common::Status write_evidence_sections(json::PrettyWriter& w, const EvidenceSections& s) {
  w.key("stream_analysis");
  // Built as a complete value first, unlike the sections that write themselves to the stream.
  w.value(stream_analysis_json(s.stream_analysis));
  w.key("frame_scan");
  braw::write_json(w, s.frame_scan);
  w.key("picture_scan");
  braw::write_json(w, s.picture_scan);
  w.key("container");
  container::write_json(w, s.container);
  w.key("sample_tables");
  sample_table::write_json(w, s.sample_tables);
  w.key("braw_index_correlation");
  w.value(sample_table::to_json(s.correlation));
  w.key("recovery_diagnosis");
  // The only step here that can fail; its key is already written by then, and the later sections
  // are not.
  TRY(json::write(w, s.diagnosis));
  w.key("metadata_continuity");
  image_scan::write_json(w, s.metadata_continuity);
  w.key("container_boundaries");
  image_scan::write_json(w, s.container_boundaries);
  w.key("grouping");
  image_scan::write_json(w, s.grouping);
  return common::ok();
}

}  // namespace recovery_job
