// The work of a local video-diagnosis job: one source, a regular file or disk image, read
// three times through one retained read-only handle and never written, and one diagnosis
// report published create-new in the job's outputs folder.
//
//   1. one single-threaded pass hashes the source, measures byte entropy in 1 MiB blocks and
//      collects the offsets of the BRAW markers "bmdf" and "braw";
//   2. frames and pictures are validated, the QuickTime atoms and sample tables parsed, the
//      index correlated with the frames and the recording diagnosed;
//   3. a second hash proves the source did not change while it was parsed;
//   4. the validated frames are grouped, catalogued and selected, and the selected frames
//      sampled for exact preview evidence;
//   5. a third hash proves the source unchanged again, and the report is streamed within its
//      byte ceiling into a temporary file that is published under its fixed name.
//
// The work touches nothing of the job folder but its outputs: the caller hands it the values
// of the request, the outputs folder and a progress hook, which is its only poll point for
// pause and cancel. Every failure ends it at once with no report and no temporary file left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_record.h"
#include "common/json_stream.h"
#include "common/result.h"
#include "engine/jobs/diagnosis.h"
#include "engine/jobs/job_records.h"
#include "engine/jobs/job_run.h"
#include "engine/jobs/recovery_job.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/runs/run_output.h"
#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"
#include "engine/scan/device_scan_report.h"
#include "engine/scan/recording_groups.h"
#include "engine/sources/analysis.h"
#include "engine/sources/read_at.h"

namespace recovery_job {

// The short name of the report in the writer's messages.
inline constexpr std::string_view kDiagnosisReportLabel = "video diagnosis job report";
inline constexpr uint32_t kDiagnosisReportSchemaVersion = 2;
inline constexpr std::string_view kDiagnosisReportPurpose =
    "one source-bound, video-only diagnosis of a BRAW source through scanning, structural "
    "assessment, cataloguing, safe candidate selection and exact preview-evidence preparation, "
    "without creating recovered media";
inline constexpr std::string_view kRetainedHandleOpenMode = "retained-read-only-handle";

// Fixed values of the work, not limits of the request.
inline constexpr uint64_t kEntropyBlockBytes = 1'048'576;
inline constexpr uint64_t kMarkerCarryBytes = 3;
inline constexpr uint64_t kAtomMaximumDepth = 12;
inline constexpr uint64_t kAtomMaximumCount = 100'000;
inline constexpr uint64_t kMaximumIndexedSamples = 1'000'000;

// The eight limits recorded in the request at creation.
struct VideoDiagnosisLimits {
  uint64_t chunk_size_bytes = 0;
  uint64_t maximum_candidates = 0;
  uint64_t sector_size_bytes = 0;
  uint64_t maximum_inter_frame_gap_bytes = 0;
  uint64_t minimum_selected_group_frames = 0;
  uint64_t maximum_selected_groups = 0;
  uint64_t maximum_preview_evidence_entries = 0;
  uint64_t maximum_job_report_bytes = 0;
};

// Everything the work takes from the request.
struct VideoDiagnosisInputs {
  std::string source_path;      // the request's canonical path
  std::string expected_sha256;  // the request's source digest
  uint64_t source_size = 0;
  std::string job_id;
  std::string plan_id;
  std::string operation_id;
  std::string output_role;
  VideoDiagnosisLimits limits;
};
VideoDiagnosisInputs video_diagnosis_inputs(const job_controller::LocalJobRequest& request);

// Called with (completed units, total units, phase) at every poll point; an error it returns
// ends the work at once with that error.
using DiagnosisProgressHook =
    std::function<common::Status(uint64_t completed, uint64_t total, job_controller::LocalJobPhase phase)>;

// --- The state machine of one run of the work (not persisted).

enum class VideoDiagnosisJobV2State : uint8_t {
  created,
  scan_completed,
  evidence_assessed,
  catalog_built,
  candidates_selected,
  preview_evidence_prepared,
  completed,
};
inline constexpr auto kVideoDiagnosisStates = json::enum_table<VideoDiagnosisJobV2State>({
    {VideoDiagnosisJobV2State::created, "created", "Created"},
    {VideoDiagnosisJobV2State::scan_completed, "scan_completed", "ScanCompleted"},
    {VideoDiagnosisJobV2State::evidence_assessed, "evidence_assessed", "EvidenceAssessed"},
    {VideoDiagnosisJobV2State::catalog_built, "catalog_built", "CatalogBuilt"},
    {VideoDiagnosisJobV2State::candidates_selected, "candidates_selected", "CandidatesSelected"},
    {VideoDiagnosisJobV2State::preview_evidence_prepared, "preview_evidence_prepared",
     "PreviewEvidencePrepared"},
    {VideoDiagnosisJobV2State::completed, "completed", "Completed"},
});
constexpr auto json_form(json::tag<VideoDiagnosisJobV2State>) { return kVideoDiagnosisStates; }

struct StateHistoryEntry {
  uint32_t sequence = 0;
  VideoDiagnosisJobV2State state = VideoDiagnosisJobV2State::created;
  friend bool operator==(const StateHistoryEntry&, const StateHistoryEntry&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<StateHistoryEntry>) {
  using R = json::declared<StateHistoryEntry, N>;
  return json::record<R>("StateHistoryEntry", json::required("sequence", &R::sequence),
                         json::required("state", &R::state));
}

class VideoDiagnosisV2StateMachine {
 public:
  // Moves to `target` when it directly follows the current state and records it; anything
  // else fails with "invalid video-diagnosis v2 job transition from {current} to {target}"
  // (display names) and changes nothing.
  common::Status advance(VideoDiagnosisJobV2State target);
  VideoDiagnosisJobV2State state() const { return state_; }
  const std::vector<StateHistoryEntry>& history() const { return history_; }

 private:
  VideoDiagnosisJobV2State state_ = VideoDiagnosisJobV2State::created;
  std::vector<StateHistoryEntry> history_{StateHistoryEntry{}};
};

// --- The report.

struct VideoDiagnosisJobV2Execution {
  std::string operation{job_controller::kVideoDiagnosisOperation};
  std::string operation_id;
  std::string job_id;
  std::string output_role;
  VideoDiagnosisLimits limits;
  std::string output_path;
  VideoDiagnosisJobV2State final_state = VideoDiagnosisJobV2State::completed;
  uint32_t operations_executed = 1;
};

// The facts a completed work states about itself; a report exists only when all held.
struct VideoDiagnosisJobV2Safety {
  bool retained_verified_source_handle = true;
  bool full_scan_sha256_match = true;
  bool post_parse_sha256_match = true;
  bool post_catalog_sha256_recomputed = true;
  bool post_catalog_sha256_match = true;
  bool state_transitions_fail_closed = true;
  bool report_limit_enforced_at_writer = true;
  bool arbitrary_output_path_from_plan_permitted = false;
  bool source_mutation_api_exposed = false;
  bool source_writes_performed = false;
  bool preview_media_created = false;
  bool recovered_media_created = false;
};

struct VideoDiagnosisJobV2Source {
  std::string path;
  uint64_t size_bytes = 0;
  std::string sha256;
  std::string source_open_mode{kRetainedHandleOpenMode};
};

struct VideoDiagnosisAssessment {
  std::string primary_category;
  std::string confidence;
  uint64_t valid_frame_count = 0;
  uint64_t rejected_frame_candidate_count = 0;
  uint64_t complete_picture_count = 0;
  uint64_t indexed_braw_video_sample_count = 0;
  bool candidate_limit_reached = false;
};

// Every intermediate result, in the order the report writes them after the assessment.
struct VideoDiagnosisEvidence {
  VideoDiagnosisAssessment assessment;
  StreamAnalysisSummary stream_analysis;
  braw::FrameScanReport frame_scan;
  braw::PictureScanReport picture_scan;
  container::AtomReport container;
  sample_table::SampleTableReport sample_tables;
  sample_table::BrawIndexCorrelation correlation;
  diagnosis::RecoveryDiagnosis diagnosis;
  image_scan::MetadataContinuityReport metadata_continuity;
  image_scan::ContainerBoundaryReport container_boundaries;
  image_scan::ImageGroupingReport grouping;
};

struct VideoDiagnosisJobV2Report {
  uint32_t schema_version = kDiagnosisReportSchemaVersion;
  std::string purpose{kDiagnosisReportPurpose};
  VideoDiagnosisJobV2Execution execution;
  std::vector<StateHistoryEntry> state_history;
  VideoDiagnosisJobV2Safety safety;
  VideoDiagnosisJobV2Source source;
  VideoDiagnosisEvidence evidence;
  EmbeddedIdentity catalog_identity;
  VideoCandidateCatalog catalog;  // its selection is written as "selection"
  PreviewEvidenceReport preview_evidence;
  EmbeddedIdentity preview_evidence_identity;
  std::vector<std::string> limitations;
};

// The five fixed lines of "limitations".
std::vector<std::string> diagnosis_report_limitations();

// Writes the report as one object into `writer` (the caller finishes the writer), section by
// section: nothing builds the document whole.
common::Status write_report(json::PrettyWriter& writer, const VideoDiagnosisJobV2Report& report);

// The bytes a frame candidate adds to the report at the least: an all-null candidate at its
// indentation in "evidence"."frame_scan"."candidates", with its separator, as the writer
// writes it.
uint64_t smallest_report_candidate_bytes();

// The report ceiling of a job created without one: 16 MiB for everything but the candidates,
// and the smallest form of each of `maximum_candidates`, so that a job whose candidates stay
// within their limit is never refused for the room they take. The report is written as a
// stream: the ceiling bounds the file, never memory. Stops at the largest value.
uint64_t default_job_report_bytes(uint64_t maximum_candidates);

// --- The work.

// The single pass: hash, entropy and both markers' offsets over bytes 0 to `source_size`.
struct DiagnosisStreamScan {
  StreamAnalysisSummary stream_analysis;
  analysis::PatternHits bmdf;
  analysis::PatternHits braw;
};
// `progress` is called after each read with the bytes processed so far. Refuses a chunk size
// of 0 and one whose buffer (chunk + 3 bytes) does not fit.
common::Result<DiagnosisStreamScan> combined_diagnosis_scan(
    const source::ReadAt& source, uint64_t source_size, uint64_t chunk_size_bytes,
    uint64_t maximum_candidates, const std::function<common::Status(uint64_t processed)>& progress);

struct VideoDiagnosisResult {
  VideoDiagnosisJobV2Report report;
  std::string report_path;
};

common::Result<VideoDiagnosisResult> execute_video_diagnosis_job_v2_with_progress(
    const run_output::RunOutputRoot& outputs, const VideoDiagnosisInputs& inputs,
    const DiagnosisProgressHook& progress);

// The diagnosis as the work of a local job run: its input from the request alone, the
// report's path as its result.
class VideoDiagnosisWork final : public job_controller::LocalJobWork {
 public:
  common::Status prepare(const job_controller::LocalJobRequest& request) override {
    inputs_ = video_diagnosis_inputs(request);
    return common::ok();
  }
  common::Result<std::string> run(const run_output::RunOutputRoot& outputs,
                                  const job_controller::JobProgressHook& progress) override {
    VideoDiagnosisResult result = TRY(execute_video_diagnosis_job_v2_with_progress(outputs, inputs_, progress));
    return std::move(result.report_path);
  }

 private:
  VideoDiagnosisInputs inputs_;
};

}  // namespace recovery_job
