// The diagnosis report, written section by section: the evidence holds every candidate with
// its checks and every indexed sample, far too much to build as one document.
#include "engine/jobs/diagnosis_evidence.h"
#include "engine/jobs/video_diagnosis_job.h"

namespace recovery_job {

using common::Status;

namespace {

// The limits get no key or object of their own: write_execution puts these members straight among
// its other keys with write_members, so a name added here must differ from every key in that
// object.
constexpr auto kLimitsMembers = json::record<VideoDiagnosisLimits>(
    "VideoDiagnosisLimits", json::required("chunk_size_bytes", &VideoDiagnosisLimits::chunk_size_bytes),
    json::required("maximum_candidates", &VideoDiagnosisLimits::maximum_candidates),
    json::required("sector_size_bytes", &VideoDiagnosisLimits::sector_size_bytes),
    json::required("maximum_inter_frame_gap_bytes", &VideoDiagnosisLimits::maximum_inter_frame_gap_bytes),
    json::required("minimum_selected_group_frames", &VideoDiagnosisLimits::minimum_selected_group_frames),
    json::required("maximum_selected_groups", &VideoDiagnosisLimits::maximum_selected_groups),
    json::required("maximum_preview_evidence_entries",
                   &VideoDiagnosisLimits::maximum_preview_evidence_entries),
    json::required("maximum_job_report_bytes", &VideoDiagnosisLimits::maximum_job_report_bytes));

// Each key is spelled by hand beside its member pointer, so a renamed member keeps its old key
// until the text is changed too. The values go out as the report holds them; nothing in the
// writing works them out or checks them against one another.
constexpr auto kSafety = json::record<VideoDiagnosisJobV2Safety>(
    "VideoDiagnosisJobV2Safety",
    json::required("retained_verified_source_handle", &VideoDiagnosisJobV2Safety::retained_verified_source_handle),
    json::required("full_scan_sha256_match", &VideoDiagnosisJobV2Safety::full_scan_sha256_match),
    json::required("post_parse_sha256_match", &VideoDiagnosisJobV2Safety::post_parse_sha256_match),
    json::required("post_catalog_sha256_recomputed", &VideoDiagnosisJobV2Safety::post_catalog_sha256_recomputed),
    json::required("post_catalog_sha256_match", &VideoDiagnosisJobV2Safety::post_catalog_sha256_match),
    json::required("state_transitions_fail_closed", &VideoDiagnosisJobV2Safety::state_transitions_fail_closed),
    json::required("report_limit_enforced_at_writer", &VideoDiagnosisJobV2Safety::report_limit_enforced_at_writer),
    json::required("arbitrary_output_path_from_plan_permitted",
                   &VideoDiagnosisJobV2Safety::arbitrary_output_path_from_plan_permitted),
    json::required("source_mutation_api_exposed", &VideoDiagnosisJobV2Safety::source_mutation_api_exposed),
    json::required("source_writes_performed", &VideoDiagnosisJobV2Safety::source_writes_performed),
    json::required("preview_media_created", &VideoDiagnosisJobV2Safety::preview_media_created),
    json::required("recovered_media_created", &VideoDiagnosisJobV2Safety::recovered_media_created));

constexpr auto kSource = json::record<VideoDiagnosisJobV2Source>(
    "VideoDiagnosisJobV2Source", json::required("path", &VideoDiagnosisJobV2Source::path),
    json::required("size_bytes", &VideoDiagnosisJobV2Source::size_bytes),
    json::required("sha256", &VideoDiagnosisJobV2Source::sha256),
    json::required("source_open_mode", &VideoDiagnosisJobV2Source::source_open_mode));

constexpr auto kAssessment = json::record<VideoDiagnosisAssessment>(
    "VideoDiagnosisAssessment", json::required("primary_category", &VideoDiagnosisAssessment::primary_category),
    json::required("confidence", &VideoDiagnosisAssessment::confidence),
    json::required("valid_frame_count", &VideoDiagnosisAssessment::valid_frame_count),
    json::required("rejected_frame_candidate_count", &VideoDiagnosisAssessment::rejected_frame_candidate_count),
    json::required("complete_picture_count", &VideoDiagnosisAssessment::complete_picture_count),
    json::required("indexed_braw_video_sample_count", &VideoDiagnosisAssessment::indexed_braw_video_sample_count),
    json::required("candidate_limit_reached", &VideoDiagnosisAssessment::candidate_limit_reached));

// Writes the value that belongs to the "execution" key, which write_report has already written. A
// failing step returns at once with the object still open, so the caller has to give up the
// document and not carry on with the next key.
Status write_execution(json::PrettyWriter& w, const VideoDiagnosisJobV2Execution& e) {
  w.begin_object();
  w.key("operation");
  w.string(e.operation);
  w.key("operation_id");
  w.string(e.operation_id);
  w.key("job_id");
  w.string(e.job_id);
  w.key("output_role");
  w.string(e.output_role);
  TRY(json::write_members(w, e.limits, kLimitsMembers));
  w.key("output_path");
  TRY(json::write(w, e.output_path, json::as_path));
  w.key("final_state");
  TRY(json::write(w, e.final_state));
  w.key("operations_executed");
  w.unsigned_integer(e.operations_executed);
  w.end_object();
  return common::ok();
}

}  // namespace

// These texts reach the document only by way of the report's own limitations member: write_report
// writes that member and does not call this function, so whoever fills the report has to put them
// there.
std::vector<std::string> diagnosis_report_limitations() {
  return {
      "catalog tiers and selection are deterministic recovery-triage evidence, not proof of "
      "recording identity, codec decode success, visible quality, or recoverability percentage",
      "preview evidence holds exact source-bound frame hashes and SDK-attempt eligibility only; "
      "this diagnosis neither decodes frames nor writes preview media",
      "groups that need a rebuilt container can be previewed only after container synthesis and "
      "a successful SDK validation of the result",
      "audio is not authenticated or attached by this video-only milestone",
      "the synchronous schema-2 job does not yet persist resumable intermediate checkpoints or "
      "expose pause and resume controls; those belong to the local controller milestone",
  };
}

// Sends the report to the writer in a fixed order, each key followed by exactly one value. The
// first failure is returned with objects still open, and what the sink has received by then is an
// unfinished document. The writer's finish is not called here, so that step stays with the caller.
Status write_report(json::PrettyWriter& w, const VideoDiagnosisJobV2Report& r) {
  w.begin_object();
  w.key("schema_version");
  w.unsigned_integer(r.schema_version);
  w.key("purpose");
  w.string(r.purpose);
  w.key("execution");
  TRY(write_execution(w, r.execution));
  w.key("state_history");
  TRY(json::write(w, r.state_history));
  w.key("safety");
  TRY(json::write(w, r.safety, kSafety));
  w.key("source");
  TRY(json::write(w, r.source, kSource));

  // Taken by reference, so the candidate and sample lists are not copied before they are written.
  const VideoDiagnosisEvidence& e = r.evidence;
  w.key("evidence");
  w.begin_object();
  w.key("assessment");
  TRY(json::write(w, e.assessment, kAssessment));
  // The evidence object is opened by hand so that these sections stand beside "assessment" in the
  // same object. smallest_report_candidate_bytes imitates this nesting, and since indentation
  // counts towards its result, a change of depth here has to be made there too.
  TRY(write_evidence_sections(
      w, {e.stream_analysis, e.frame_scan, e.picture_scan, e.container, e.sample_tables, e.correlation,
          e.diagnosis, e.metadata_continuity, e.container_boundaries, e.grouping}));
  w.end_object();

  w.key("catalog_identity");
  TRY(json::write(w, r.catalog_identity));
  w.key("catalog");
  TRY(json::write(w, r.catalog));
  // Taken from inside the catalog written just above, so the top-level "selection" comes from the
  // same object as that catalog.
  w.key("selection");
  TRY(json::write(w, r.catalog.selection));
  w.key("preview_evidence");
  TRY(json::write(w, r.preview_evidence));
  w.key("preview_evidence_identity");
  TRY(json::write(w, r.preview_evidence_identity));
  w.key("limitations");
  TRY(json::write(w, r.limitations));
  w.end_object();
  return common::ok();
}

// Gives the bytes that one more default-valued candidate adds to the pretty-printed report. Two
// small documents, alike except for their number of candidates, are written to a counting sink and
// their sizes subtracted, so all they share cancels out. If one candidate gave 900 bytes and two
// gave 1,300, the answer would be 400, indentation and separator included.
uint64_t smallest_report_candidate_bytes() {
  // The same nesting as the report: root, "evidence", "frame_scan", then the list.
  const auto measure = [](size_t candidates) {
    uint64_t bytes = 0;
    // The sink adds up the lengths and drops the text, so measuring needs no file and the sink
    // itself never fails.
    json::PrettyWriter w([&](std::string_view piece) {
      bytes += piece.size();
      return common::ok();
    });
    braw::FrameScanReport scan;
    scan.candidates.resize(candidates);
    w.begin_object();
    w.key("evidence");
    w.begin_object();
    w.key("frame_scan");
    braw::write_json(w, scan);
    w.end_object();
    w.end_object();
    (void)w.finish();
    // Read only after finish, so that anything finish still hands to the sink is counted.
    return bytes;
  };
  // Compares two with one, not one with none, because the step from an empty list to a filled one
  // could also change how the list itself is laid out. Being a local static, it is measured on the
  // first call only, and C++ makes simultaneous first callers wait for that one result.
  static const uint64_t bytes = measure(2) - measure(1);
  return bytes;
}

// Derives a report size limit that grows with the number of candidates allowed. With 400 bytes per
// candidate and 1,000 candidates it would be 16,777,216 + 400,000 = 17,177,216; with 0 candidates
// it is the base alone.
uint64_t default_job_report_bytes(uint64_t maximum_candidates) {
  constexpr uint64_t kBaseBytes = 16'777'216;
  uint64_t candidates = 0, total = 0;
  // The sum is tried only when the product fits. If either overflows, the limit becomes the
  // largest value, since a wrapped one could come out tiny and refuse ordinary reports.
  if (__builtin_mul_overflow(maximum_candidates, smallest_report_candidate_bytes(), &candidates) ||
      __builtin_add_overflow(kBaseBytes, candidates, &total))
    return UINT64_MAX;
  return total;
}

}  // namespace recovery_job
