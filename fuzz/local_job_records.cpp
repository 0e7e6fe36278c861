// The strict readers of a local job's request, of one event of its log and of the run lock's
// record, and the test of an existing result against a request (the first byte picks which).
// What the readers accept is written again and must read back to the same record and the same
// text; the checks that make a request usable (names, limits) must not fail on it in any way
// but a refusal; the result test reads any bytes in small pieces and agrees with itself.
#include <string>

#include "engine/jobs/job_records.h"
#include "engine/jobs/job_run.h"
#include "fuzz/support/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = fuzz::text_of(data + 1, size - 1);
  using namespace job_controller;
  const int mode = data[0] % 4;
  if (mode == 2) {
    auto lock = parse_run_lock(text);
    if (!lock.ok()) return 0;
    const std::string written = run_lock_text(*lock);
    if (written.find('\n') != written.size() - 1) fuzz::fail("a run lock is not one line");
    auto again = parse_run_lock(written);
    if (!again.ok() || !(*again == *lock)) fuzz::fail("a written run lock does not read back");
    return 0;
  }
  if (mode == 3) {
    LocalJobRequest request;
    request.job_id = "job-1";
    request.operation_id = "op";
    request.source.sha256 = std::string(64, 'a');
    json::TextByteSource whole(text);
    json::TextByteSource pieces(text, 3);
    auto a = existing_result_matches(whole, request);
    auto b = existing_result_matches(pieces, request);
    if (a.ok() != b.ok() || (a.ok() && *a != *b)) fuzz::fail("the result test depends on how the bytes come");
    return 0;
  }
  if (mode == 1) {
    auto request = parse_request(text);
    if (!request.ok()) return 0;
    (void)check_request_names(*request);
    (void)check_limits(*request);
    const std::string written = request_text(*request);
    auto again = parse_request(written);
    if (!again.ok()) fuzz::fail("a written request does not read back: " + again.error().text());
    if (!(*again == *request)) fuzz::fail("a written request reads back to another record");
    if (request_text(*again) != written) fuzz::fail("writing the request again gives another text");
  } else {
    auto event = parse_event(text);
    if (!event.ok()) return 0;
    const std::string written = event_text(*event);
    auto again = parse_event(written);
    if (!again.ok()) fuzz::fail("a written event does not read back: " + again.error().text());
    if (event_text(*again) != written) fuzz::fail("writing the event again gives another text");
  }
  return 0;
}

void fuzz_seeds(fuzz::Seeds& seeds) {
  using namespace job_controller;
  LocalJobRequest r;
  r.job_id = "0f8fad5b-d9cb-469f-a165-70867728950e";
  r.plan_id = r.job_id;
  r.operation_id = "video-diagnosis";
  r.output_role = "diagnosis-report";
  r.expected_result_filename = expected_result_filename(r.plan_id, r.operation_id, r.output_role);
  r.source = {"/work/clip.mov", 4096, std::string(64, 'a')};
  r.source_kind = LocalJobSourceKind::physical_device;
  r.chunk_size_bytes = 8'388'608;
  r.maximum_candidates = 8'000'000;
  r.sector_size_bytes = 512;
  r.maximum_inter_frame_gap_bytes = 67'108'864;
  r.minimum_selected_group_frames = 1;
  r.maximum_selected_groups = 16;
  r.maximum_preview_evidence_entries = 48;
  r.maximum_job_report_bytes = 16'777'216;
  r.created_at_unix_milliseconds = 1'700'000'000'000;
  seeds.add("request.json", "\x01" + request_text(r));
  LocalJobEvent e;
  e.message = "job_created";
  e.snapshot.job_id = r.job_id;
  seeds.add("created-event.json", std::string(1, '\0') + event_text(e));
  e.sequence = 7;
  e.kind = LocalJobEventKind::failed;
  e.snapshot.revision = 7;
  e.snapshot.state = LocalJobState::failed;
  e.snapshot.result = LocalJobResultArtifact{"/jobs/x/outputs/r.json", 12, std::string(64, 'b')};
  e.snapshot.error = LocalJobError{LocalJobErrorCode::result_conflict, "existing result", false};
  seeds.add("failed-event.json", std::string(1, '\0') + event_text(e));
  seeds.add("run.lock", "\x02" + run_lock_text(RunLock{1, 4242, "4242-1700000000000", 1'700'000'000'001}));
  seeds.add("result.json", "\x03{\"schema_version\": 2, \"execution\": {\"operation\": \"run_video_diagnosis_job_v2\", "
                           "\"job_id\": \"job-1\", \"operation_id\": \"op\", \"final_state\": \"completed\"}, "
                           "\"source\": {\"sha256\": \"" + std::string(64, 'a') + "\"}, \"evidence\": [[{}]]}");
}
