// Running a local job: the run lock, the decisions at the start of a run, the endings, the
// progress hook, pause, resume and cancel, and runs killed at every file operation.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "common/sha256.h"
#include "engine/cli/local_job_create_command.h"
#include "engine/cli/local_job_run_command.h"
#include "engine/jobs/job_run.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "platform/child_process.h"
#include "platform/file_system.h"
#include "support/engine_process.h"
#include "support/movie_builder.h"
#include "support/scratch_dir.h"
#include "build_paths.h"

namespace {
namespace local_job_run_cases {

namespace fs = std::filesystem;
using namespace job_controller;
using common::Error;
using common::Result;
using common::Status;
using test_support::read_file;
using test_support::ScratchDir;

// Killing a process loses nothing the kernel holds, so these tests spare the disk its flushes
// (each record would otherwise wait on it).
struct UnflushedFileSystem : platform::TestFileSystem {
  // The flush is skipped but still reported to after_call, so a test that counts or kills by file
  // operation sees flushes in their place in the sequence. Dropping the report would shift the
  // numbering and leave no kill point at a flush.
  common::Status full_flush(int) override {
    if (after_call) after_call("full_flush", std::string());
    return common::ok();
  }
  common::Status sync_directory(const std::string& path) override {
    if (after_call) after_call("sync_directory", path);
    return common::ok();
  }
};

// One instance serves every JobServices that fixed_clock makes, and its after_call stays empty. A
// test that needs the hook builds its own UnflushedFileSystem, as the kill test does; setting it
// on this shared object would carry over into later tests.
platform::TestFileSystem* unflushed() {
  static UnflushedFileSystem fs;
  return &fs;
}

// The clock stands still at `ms`, so texts built from the time can be compared exactly: the lock
// test expects a token ending in 1700000000123. The sleep function is not replaced here, so a test
// that pauses a run sets services.sleep itself, or the run would really wait.
JobServices fixed_clock(uint64_t ms = 1'700'000'000'123) {
  JobServices s;
  s.fs = unflushed();
  s.clock = [ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); };
  return s;
}

// Limits small enough for quick runs. The fixture's source of 100,000 bytes spans two chunks of
// 65,536, and max_report_bytes is 4,194,304, the ceiling that the oversized report in
// ExistingResultIsTakenOverOrEndsTheJob passes.
cli::LocalJobCreateArgs create_args(const std::string& root, const std::string& source, const std::string& id) {
  cli::LocalJobCreateArgs a;
  a.jobs_root = root;
  a.source = source;
  a.job_id = id;
  a.chunk_size = 65'536;
  a.sector_size = 512;
  a.max_candidates = 10'000;
  a.max_frame_gap = 1'048'576;
  a.min_selected_group_frames = 1;
  a.max_selected_groups = 4;
  a.max_preview_entries = 16;
  a.max_report_bytes = 4 << 20;
  a.format = cli::OutputFormat::json;
  return a;
}

// A report that a finished work of `request` would leave, as far as a run checks it.
std::string fake_report(const LocalJobRequest& r, std::string_view sha = {}) {
  // With no `sha` given the report carries the request's own source digest and so matches the job;
  // passing another digest makes a report that conflicts in that one field. The text ends in a
  // closing brace and a newline, which the oversized case relies on when it inserts padding two
  // characters before the end.
  return "{\n  \"schema_version\": 2,\n  \"execution\": {\"operation\": \"run_video_diagnosis_job_v2\", \"job_id\": \"" +
         r.job_id + "\", \"operation_id\": \"" + r.operation_id +
         "\", \"final_state\": \"completed\"},\n  \"source\": {\"sha256\": \"" +
         std::string(sha.empty() ? r.source.sha256 : sha) + "\"},\n  \"evidence\": [1, 2, 3]\n}\n";
}

// A work whose steps the test writes: by default it reports a few steps of every phase and
// publishes fake_report.
struct ScriptedWork final : LocalJobWork {
  // Copied by prepare and read by run, so a body written by a test can take the result's filename
  // from work.request once the run has called prepare.
  LocalJobRequest request;
  int prepared = 0;
  int runs = 0;
  Status prepare_result = common::ok();
  // When set, it replaces the default steps completely, the publishing included: a body that
  // should complete the job has to write the report itself and return its path.
  std::function<Result<std::string>(const run_output::RunOutputRoot&, const JobProgressHook&)> body;

  Status prepare(const LocalJobRequest& r) override {
    ++prepared;
    request = r;
    return prepare_result;
  }
  Result<std::string> run(const run_output::RunOutputRoot& outputs, const JobProgressHook& progress) override {
    ++runs;
    if (body) return body(outputs, progress);
    // Five reports from nothing to the whole source: for 100,000 bytes they are 0, 25,000, 50,000,
    // 75,000 and 100,000. TRY leaves the work as soon as the hook returns an error, which is the
    // way a cancel reaches the work and stops it.
    for (uint64_t k = 0; k <= 4; ++k) TRY(progress(k * request.source.size_bytes / 4, request.source.size_bytes,
                                                   LocalJobPhase::combined_scan));
    for (auto phase : {LocalJobPhase::structure_parsing, LocalJobPhase::post_parse_hash, LocalJobPhase::cataloging,
                       LocalJobPhase::preview_evidence, LocalJobPhase::final_source_hash}) {
      TRY(progress(0, 1, phase));
      TRY(progress(1, 1, phase));
    }
    TRY(progress(0, 1, LocalJobPhase::publishing_report));
    const std::string path = outputs.path() + "/" + request.expected_result_filename;
    test_support::ScratchDir::write_at(path, fake_report(request));
    return path;
  }
};

// Reads the log back from disk instead of trusting what a run returned, so the tests compare what
// was really recorded. A log that cannot be loaded has no value to take, so the store must be a
// sound one.
std::vector<std::string> kinds(const JobStore& store) {
  std::vector<std::string> out;
  const auto events = load_events(store.events_directory, store.request.job_id).value();
  for (const auto& e : events) out.push_back(std::string(kEventKinds.name(e.kind)));
  return out;
}

class LocalJobRun : public ::testing::Test {
 protected:
  // The members are initialised in this order, and root and source are made from dir, so dir has
  // to stay first. SetUp then creates the folder that job-1 is created in.
  ScratchDir dir;
  std::string root = dir.file("ws");
  std::string source = dir.write("clip.bin", std::string(100'000, 'x'));
  std::string job;
  JobServices services = fixed_clock();
  void SetUp() override {
    fs::create_directory(root);
    job = create("job-1");
  }
  // Uses the fixture's current `source`, so a test with another source assigns it before calling
  // this. The path is put together from the root and the id, and it is returned even when the
  // creation failed; the failure is only recorded.
  std::string create(const std::string& id, const std::string& jobs_root = {}) {
    std::string out;
    auto st = cli::run_local_job_create(create_args(jobs_root.empty() ? root : jobs_root, source, id), services, out);
    EXPECT_TRUE(st.ok()) << st.error().text();
    return (jobs_root.empty() ? root : jobs_root) + "/jobs/" + id;
  }
  // Opens the job anew on each call, so the caller sees the events committed by a run since the
  // last look. A job that does not open is not handled here.
  JobStore store() const { return *JobStore::open(job, services); }
  // Commits an event as an earlier run would have.
  void commit(LocalJobEventKind kind, LocalJobState state, std::optional<LocalJobError> error = std::nullopt) {
    // Starts from the latest snapshot and changes only the state and the error, so progress and
    // restart count carry on from the log. The error is replaced even by nothing, which is how the
    // table tests plant a failed job without one.
    JobStore s = store();
    LocalJobSnapshot snap = *s.latest_snapshot();
    snap.state = state;
    snap.error = std::move(error);
    ASSERT_TRUE(s.commit(kind, "test", snap).ok());
  }
  Result<LocalJobStatusReport> run(LocalJobWork& work) { return run_local_job_with_host(job, work, services); }
  std::string controls(std::string_view name) const { return job + "/controls/" + std::string(name); }
  std::string result_path() const { return job + "/outputs/" + store().request.expected_result_filename; }
};

TEST_F(LocalJobRun, CompletesOnceAndLaterRunsOnlyPrintTheStatus) {
  ScriptedWork work;
  auto report = run(work);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(report->snapshot.state, LocalJobState::completed);
  // A completed job's progress is its own phase, one of one unit, at the full 10,000 basis points,
  // whatever the last report of the work was.
  EXPECT_EQ(report->snapshot.progress, (LocalJobProgress{LocalJobPhase::finished, 1, 1, 1.0, 10'000}));
  ASSERT_TRUE(report->snapshot.result);
  const std::string bytes = read_file(result_path());
  EXPECT_EQ(report->snapshot.result->sha256, common::sha256_hex(bytes));
  EXPECT_EQ(report->snapshot.result->size_bytes, bytes.size());
  EXPECT_EQ(report->snapshot.result->canonical_path, fs::canonical(result_path()).string());
  EXPECT_TRUE(report->controls.run_lock_present);  // built under the lock, printed after it
  EXPECT_FALSE(fs::exists(job + "/run.lock"));
  const std::vector<std::string> events = kinds(store());
  EXPECT_EQ(events.front(), "created");
  EXPECT_EQ(events[1], "state_changed");
  EXPECT_EQ(events.back(), "completed");
  const auto first = report->event_count;

  // A later run must neither start the work nor add an event. Comparing whole snapshots also
  // catches a run that rewrites the state with the same outcome but other details.
  for (int again = 0; again < 2; ++again) {
    ScriptedWork idle;
    auto later = run(idle);
    ASSERT_TRUE(later.ok());
    EXPECT_EQ(idle.runs, 0);
    EXPECT_EQ(later->event_count, first);
    EXPECT_EQ(later->snapshot, report->snapshot);
  }
}

// What a run does by the state its job's log ends in.
TEST_F(LocalJobRun, DecidesByTheStateItFinds) {
  struct Case {
    const char* name;
    LocalJobEventKind kind;
    LocalJobState state;
    std::optional<LocalJobError> error;
    bool works;
    uint32_t restarts;
  };
  // Two failures that differ in their code and in the retryable flag. Only the first is started
  // again; a failed job with no error recorded is treated like the second and left as it is.
  const LocalJobError retryable{LocalJobErrorCode::execution_failed, "x", true};
  const LocalJobError conflict{LocalJobErrorCode::result_conflict, "x", false};
  const std::vector<Case> cases = {
      {"created", LocalJobEventKind::created, LocalJobState::created, std::nullopt, true, 0},
      {"queued", LocalJobEventKind::state_changed, LocalJobState::queued, std::nullopt, true, 0},
      {"running", LocalJobEventKind::state_changed, LocalJobState::running, std::nullopt, true, 1},
      {"paused", LocalJobEventKind::paused, LocalJobState::paused, std::nullopt, true, 1},
      {"failed retryable", LocalJobEventKind::failed, LocalJobState::failed, retryable, true, 1},
      {"failed conflict", LocalJobEventKind::failed, LocalJobState::failed, conflict, false, 0},
      {"failed without error", LocalJobEventKind::failed, LocalJobState::failed, std::nullopt, false, 0},
      {"cancelled", LocalJobEventKind::cancelled, LocalJobState::cancelled, std::nullopt, false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job = create("case-" + std::to_string(n++));
    // A fresh job already ends in `created`, so nothing is committed for that case and its log
    // holds one event; the other cases hold two.
    if (c.state != LocalJobState::created) commit(c.kind, c.state, c.error);
    // The count is also the index of the first event the run adds. For the queued case the log
    // holds events 0 and 1, so before is 2 and events[2] is the start of the work.
    const uint64_t before = store().event_count;
    ScriptedWork work;
    auto report = run(work);
    ASSERT_TRUE(report.ok()) << report.error().text();
    EXPECT_EQ(work.runs, c.works ? 1 : 0);
    EXPECT_EQ(report->snapshot.restart_count, c.restarts);
    if (!c.works) {
      EXPECT_EQ(report->event_count, before);
      continue;
    }
    EXPECT_EQ(report->snapshot.state, LocalJobState::completed);
    // The counter was raised when the job was created, so the id of this case is one less than n.
    const auto events = load_events(store().events_directory, "case-" + std::to_string(n - 1)).value();
    // A job that had been started before gets a restarted event first, which puts it back to
    // queued with no progress and no error. A job that was never started goes straight to the
    // state change that begins the work.
    EXPECT_EQ(events[before].kind, c.restarts ? LocalJobEventKind::restarted : LocalJobEventKind::state_changed);
    if (c.restarts) {
      EXPECT_EQ(events[before].message, "interrupted_job_restarted_from_durable_checkpoint");
      EXPECT_EQ(events[before].snapshot.state, LocalJobState::queued);
      EXPECT_EQ(events[before].snapshot.progress, (LocalJobProgress{LocalJobPhase::created, 0, 1, 0.0, 0}));
      EXPECT_FALSE(events[before].snapshot.error);
    }
    // After a restart the start event comes one place later. For the running case, with two events
    // beforehand, events[2] is the restart and events[3] the start.
    const LocalJobEvent& started = events[before + (c.restarts ? 1 : 0)];
    EXPECT_EQ(started.message, "video_diagnosis_execution_started");
    // The scan begins at 1000 basis points and not at zero, with the source's 100,000 bytes as its
    // total.
    EXPECT_EQ(started.snapshot.progress,
              (LocalJobProgress{LocalJobPhase::combined_scan, 0, 100'000, 0.0, 1000}));
  }
}

// A report already in the outputs folder: taken over when it is this job's, else the job fails
// for good.
TEST_F(LocalJobRun, ExistingResultIsTakenOverOrEndsTheJob) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const LocalJobRequest&)> plant;
    std::optional<std::string> error;  // nullopt: taken over
  };
  // A real file to aim the link at, so the link case is refused because its target lies outside
  // the outputs folder and not because the target is absent.
  const std::string outside = dir.write("elsewhere.json", "{}");
  const std::vector<Case> cases = {
      {"matching", [](const std::string& p, const LocalJobRequest& r) { ScratchDir::write_at(p, fake_report(r)); },
       std::nullopt},
      {"other source",
       [](const std::string& p, const LocalJobRequest& r) { ScratchDir::write_at(p, fake_report(r, std::string(64, 'a'))); },
       std::string(kResultConflicts)},
      {"other job",
       [](const std::string& p, const LocalJobRequest& r) {
         // Only the job id differs; the operation id and the source digest stay this job's. The
         // case therefore shows that the id alone is enough to make a conflict.
         LocalJobRequest other = r;
         other.job_id = "job-2";
         ScratchDir::write_at(p, fake_report(other));
       },
       std::string(kResultConflicts)},
      {"not an object", [](const std::string& p, const LocalJobRequest&) { ScratchDir::write_at(p, "[2]"); },
       std::string(kResultConflicts)},
      {"not JSON", [](const std::string& p, const LocalJobRequest&) { ScratchDir::write_at(p, "{\"schema_version\": 2,"); },
       std::string(kResultNotJson)},
      {"larger than the report ceiling",
       [](const std::string& p, const LocalJobRequest& r) {
         std::string big = fake_report(r);
         // The spaces go in just before the closing brace, where JSON allows them, so the report
         // still parses and still names this job. Its length, more than 4,194,304 bytes, is the
         // only thing wrong with it.
         big.insert(big.size() - 2, std::string((4 << 20) + 1, ' '));
         ScratchDir::write_at(p, big);
       },
       std::string(kResultConflicts)},
      {"link out of outputs",
       [&](const std::string& p, const LocalJobRequest&) { fs::create_symlink(outside, p); },
       std::string(kResultEscapes)},
      {"folder", [](const std::string& p, const LocalJobRequest&) { fs::create_directory(p); },
       std::string(kResultEscapes)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job = create("result-" + std::to_string(n++));
    commit(LocalJobEventKind::state_changed, LocalJobState::running);  // interrupted
    // Planted after the job is left in `running`. Without a report that state would lead to a
    // restart, so the checks below also show that the outputs folder is looked at before a restart
    // is decided.
    c.plant(result_path(), store().request);
    ScriptedWork work;
    auto report = run(work);
    ASSERT_TRUE(report.ok()) << report.error().text();
    EXPECT_EQ(work.runs, 0);
    const auto events = load_events(store().events_directory, store().request.job_id).value();
    // The three are the creation, the planted state change and the one ending this run adds.
    // Stopping here on another count keeps the checks on the last event from reading the wrong
    // one.
    ASSERT_EQ(events.size(), 3u) << "no restart event";
    if (!c.error) {
      EXPECT_EQ(report->snapshot.state, LocalJobState::completed);
      EXPECT_EQ(events.back().message, "completed_result_recovered_after_interruption");
      EXPECT_EQ(report->snapshot.result->sha256, common::sha256_hex(read_file(result_path())));
      continue;
    }
    EXPECT_EQ(report->snapshot.state, LocalJobState::failed);
    EXPECT_EQ(events.back().message, "existing_job_result_conflicts_with_request");
    ASSERT_TRUE(report->snapshot.error);
    EXPECT_EQ(report->snapshot.error->code, LocalJobErrorCode::result_conflict);
    EXPECT_FALSE(report->snapshot.error->retryable);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the expected text while leaving its tail free for details such as a
    // path.
    EXPECT_EQ(report->snapshot.error->message.rfind(*c.error, 0), 0u) << report->snapshot.error->message;
    // Never retried.
    ScriptedWork again;
    ASSERT_TRUE(run(again).ok());
    EXPECT_EQ(again.runs, 0);
    EXPECT_EQ(store().event_count, 3u);
  }
}

// The endings of a work that fails, and the code each error's text gives.
TEST_F(LocalJobRun, FailuresEndTheJobWithTheirCode) {
  struct Case {
    const char* name;
    // A function and not a stored error because each case needs it twice: once for the work to
    // return, and once for the text the recorded message is compared with.
    std::function<Error()> error;
    LocalJobState state;
    LocalJobErrorCode code;
  };
  const std::vector<Case> cases = {
      {"source changed", [] { return Error("source identity changed during parsing: x"); }, LocalJobState::failed,
       LocalJobErrorCode::source_or_dependency_changed},
      {"capital letters", [] { return Error("Digest DOES NOT MATCH"); }, LocalJobState::failed,
       LocalJobErrorCode::source_or_dependency_changed},
      {"existing result", [] { return Error("Existing Result found"); }, LocalJobState::failed,
       LocalJobErrorCode::result_conflict},
      {"overwrite", [] { return Error("refusing to OVERWRITE existing report"); }, LocalJobState::failed,
       LocalJobErrorCode::result_conflict},
      {"anything else", [] { return Error("short read"); }, LocalJobState::failed, LocalJobErrorCode::execution_failed},
      {"stop under contexts", [] { return control_stop().context("reading").context("hashing"); },
       LocalJobState::cancelled, LocalJobErrorCode::cancelled_by_operator},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job = create("fail-" + std::to_string(n++));
    ScriptedWork work;
    work.body = [&](const run_output::RunOutputRoot&, const JobProgressHook& hook) -> Result<std::string> {
      // Reported before the failure so that there is progress to keep: the final snapshot moves to
      // the finished phase but still has the 5 completed units of this report.
      TRY(hook(5, 10, LocalJobPhase::combined_scan));
      // The extra context puts "outer: " in front of the text, so the code has to be found inside
      // a longer message. The stop case arrives under three contexts in all and must still be
      // taken for a cancel and not for a failure.
      return c.error().context("outer");
    };
    auto report = run(work);
    ASSERT_TRUE(report.ok()) << report.error().text();
    EXPECT_EQ(report->snapshot.state, c.state);
    ASSERT_TRUE(report->snapshot.error);
    EXPECT_EQ(report->snapshot.error->code, c.code);
    // Expected of every row, the cancelled one included. None of these endings is the permanent
    // kind that an existing conflicting report gives.
    EXPECT_TRUE(report->snapshot.error->retryable);
    EXPECT_EQ(report->snapshot.progress.phase, LocalJobPhase::finished);
    EXPECT_EQ(report->snapshot.progress.phase_completed_units, 5u);
    if (c.state == LocalJobState::failed) {
      EXPECT_EQ(report->snapshot.error->message, "outer: " + c.error().text());
      EXPECT_EQ(kinds(store()).back(), "failed");
    } else {
      EXPECT_EQ(report->snapshot.error->message, kCancelledMessage);
    }
  }
  // A failure while building the work's input ends the same way, before the work starts.
  job = create("fail-prepare");
  // The log goes from created to failed with no start event between them, because prepare is
  // called before the start is recorded. The failure is retryable, so the healthy run that follows
  // counts as the first restart.
  ScriptedWork work;
  work.prepare_result = Error("source identity changed before the run: gone");
  auto report = run(work);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(work.runs, 0);
  EXPECT_EQ(report->snapshot.error->code, LocalJobErrorCode::source_or_dependency_changed);
  EXPECT_EQ(kinds(store()), (std::vector<std::string>{"created", "failed"}));
  // ... and the next run restarts it.
  ScriptedWork healthy;
  report = run(healthy);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->snapshot.state, LocalJobState::completed);
  EXPECT_EQ(report->snapshot.restart_count, 1u);
}

TEST(LocalJobProgress, BasisPointsAndClassification) {
  // A total of zero counts as a finished phase, which avoids a division by zero and gives the end
  // of the scan, 4500.
  EXPECT_EQ(overall_basis_points(LocalJobPhase::combined_scan, 0, 0), 4500u);
  // The scan covers 1000 to 4500 basis points, so half of it is 1000 + 3500 / 2 = 2750. In the
  // next check 7 of 3 is held at the whole and gives 4500, not more.
  EXPECT_EQ(overall_basis_points(LocalJobPhase::combined_scan, 1, 2), 2750u);
  EXPECT_EQ(overall_basis_points(LocalJobPhase::combined_scan, 7, 3), 4500u);
  // Parsing starts at 4500 and is 500 wide. One unit of 2000 adds 0.25, which rounds down to
  // nothing, while one of 200 adds 2.5, which rounds up to 3.
  EXPECT_EQ(overall_basis_points(LocalJobPhase::structure_parsing, 1, 2000), 4500u);
  EXPECT_EQ(overall_basis_points(LocalJobPhase::structure_parsing, 1, 200), 4503u);  // 2.5 rounds up
  EXPECT_EQ(overall_basis_points(LocalJobPhase::publishing_report, 1, 1), 10'000u);
  EXPECT_EQ(classify_failure("x: SOURCE IDENTITY CHANGED"), LocalJobErrorCode::source_or_dependency_changed);
  // The text fits two codes at once; the changed source is matched ahead of the existing result,
  // so the order of the checks matters here.
  EXPECT_EQ(classify_failure("does not match; overwrite"), LocalJobErrorCode::source_or_dependency_changed);
  EXPECT_EQ(classify_failure("DÖES NOT MATCH"), LocalJobErrorCode::execution_failed);  // only A to Z fold
}

// Many small reports move the log about once a percent, at every phase change and at the end
// of every phase; never once per report, never not at all.
TEST_F(LocalJobRun, ProgressEventsFollowThePercentNotTheReport) {
  ScriptedWork work;
  constexpr uint64_t kTotal = 1ull << 30;  // 1 GiB scanned in 8 MiB chunks: 128 reports
  work.body = [&](const run_output::RunOutputRoot& outputs, const JobProgressHook& hook) -> Result<std::string> {
    // One step of 8 MiB moves the scan by 3500 / 128, about 27 basis points, so roughly every
    // fourth report reaches a new event. In the hash that follows a step is 2000 / 128, about 16
    // points, and it takes about seven. Both loops include the total, so each phase reports its
    // end.
    for (uint64_t done = 0; done <= kTotal; done += 8 << 20) TRY(hook(done, kTotal, LocalJobPhase::combined_scan));
    for (uint64_t done = 0; done <= kTotal; done += 8 << 20) TRY(hook(done, kTotal, LocalJobPhase::post_parse_hash));
    const std::string path = outputs.path() + "/" + work.request.expected_result_filename;
    ScratchDir::write_at(path, fake_report(work.request));
    return path;
  };
  ASSERT_TRUE(run(work).ok());
  const auto events = load_events(store().events_directory, "job-1").value();
  std::vector<LocalJobProgress> progress;
  for (const auto& e : events)
    if (e.kind == LocalJobEventKind::progress) progress.push_back(e.snapshot.progress);
  // 3500 and 2000 basis points in steps of about 100, plus phase starts and ends.
  EXPECT_GE(progress.size(), 40u);
  // The upper bound is what fails if each report were logged, since the two loops together make
  // more than 250 of them. The range leaves room for rounding and for the events at the edges of
  // the phases.
  EXPECT_LT(progress.size(), 70u);
  for (size_t k = 1; k < progress.size(); ++k) {
    EXPECT_GE(progress[k].overall_basis_points, progress[k - 1].overall_basis_points);
    // Two events of one phase must lie at least one percent apart, except when the later one is
    // the end of the phase. The first event of a phase is left out as well, since it is logged
    // however small the step was.
    if (progress[k].phase == progress[k - 1].phase && progress[k].phase_completed_units != progress[k].phase_total_units) {
      EXPECT_GE(progress[k].overall_basis_points - progress[k - 1].overall_basis_points, 100u);
    }
  }
  EXPECT_EQ(progress.back().phase, LocalJobPhase::post_parse_hash);
  // The hash runs from 5000 to 7000 basis points. This work reports no later phase, so the last
  // progress event stays at 7000 and the completion comes as an event of another kind.
  EXPECT_EQ(progress.back().overall_basis_points, 7000u);
}

TEST_F(LocalJobRun, EmptySourceStartsTheWorkAtTheEndOfTheScan) {
  source = dir.write("empty.bin", "");
  job = create("empty");
  ScriptedWork work;
  ASSERT_TRUE(run(work).ok());
  const auto events = load_events(store().events_directory, "empty").value();
  // Event 1 is the start of the work. With no bytes to scan, 0 of 0 is a fraction of 1.0, so the
  // job starts at 4500 basis points where the 100,000-byte source starts at 1000.
  EXPECT_EQ(events[1].snapshot.progress, (LocalJobProgress{LocalJobPhase::combined_scan, 0, 0, 1.0, 4500}));
}

// --- Pause, resume and cancel.

TEST_F(LocalJobRun, PauseWaitsAtThePollUntilResumed) {
  int sleeps = 0;
  // Stands in for the waiting between two looks at the controls, so the test takes no real time
  // and can act as the operator from inside the wait. The run calls it from within the progress
  // hook.
  services.sleep = [&](std::chrono::milliseconds d) {
    EXPECT_EQ(d.count(), 250);
    // The operator resumes during the third wait; the run holds its lock all along.
    if (++sleeps == 3) {
      EXPECT_TRUE(fs::exists(job + "/run.lock"));
      // Resuming works while the run holds its lock: the steering commands must not need that
      // lock, or a paused run could never be woken.
      EXPECT_TRUE(resume_local_job(job, services).ok());
    }
  };
  ScriptedWork work;
  work.body = [&](const run_output::RunOutputRoot& outputs, const JobProgressHook& hook) -> Result<std::string> {
    TRY(hook(10, 100, LocalJobPhase::combined_scan));
    // The request is placed between two reports, so the second hook call is the one that finds it.
    // That call waits through three sleeps and then returns success, and the work goes on without
    // having noticed the pause.
    EXPECT_TRUE(pause_local_job(job, services).ok());
    TRY(hook(20, 100, LocalJobPhase::combined_scan));
    const std::string path = outputs.path() + "/" + work.request.expected_result_filename;
    ScratchDir::write_at(path, fake_report(work.request));
    return path;
  };
  auto report = run(work);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(report->snapshot.state, LocalJobState::completed);
  const auto events = load_events(store().events_directory, "job-1").value();
  std::vector<std::pair<LocalJobEventKind, LocalJobState>> seen;
  for (const auto& e : events) seen.emplace_back(e.kind, e.snapshot.state);
  // Progress events may come before the pause, so its place is searched for and not assumed. The
  // same offset then indexes both `seen` and `events`, and the event right after it has to be the
  // resume.
  const auto paused = std::find_if(seen.begin(), seen.end(), [](auto& p) { return p.first == LocalJobEventKind::paused; });
  ASSERT_NE(paused, seen.end());
  EXPECT_EQ(paused->second, LocalJobState::paused);
  EXPECT_TRUE(events[paused - seen.begin()].snapshot.pause_requested);
  EXPECT_EQ(std::next(paused)->first, LocalJobEventKind::resumed);
  EXPECT_EQ(std::next(paused)->second, LocalJobState::running);
  EXPECT_FALSE(events[paused - seen.begin() + 1].snapshot.pause_requested);
  EXPECT_TRUE(fs::exists(controls(kResumeReceiptName)));
}

TEST_F(LocalJobRun, RequestsStandingBeforeTheRunAreHonouredFirst) {
  // Pause before the run: "paused" before the work, then the state before it restored.
  services.sleep = [&](std::chrono::milliseconds) { EXPECT_TRUE(resume_local_job(job, services).ok()); };
  ASSERT_TRUE(pause_local_job(job, services).ok());
  ScriptedWork work;
  ASSERT_TRUE(run(work).ok());
  auto events = load_events(store().events_directory, "job-1").value();
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[1].kind, LocalJobEventKind::paused);
  EXPECT_EQ(events[2].kind, LocalJobEventKind::resumed);
  // The state from before the pause comes back, here `created`, and so the run goes on with an
  // ordinary start. A pause that ends within its run is no interruption; a log that ends in
  // `paused` is, and leads to a restart.
  EXPECT_EQ(events[2].snapshot.state, LocalJobState::created);
  EXPECT_EQ(events[3].kind, LocalJobEventKind::state_changed);

  // Cancel before the run: "cancelled" without the work, the request shown; the run succeeds.
  job = create("job-2");
  auto cancelled = cancel_local_job(job, services);
  ASSERT_TRUE(cancelled.ok());
  // The cancel command only leaves a request among the controls. The job's state is still
  // `created` in its answer, and it is the run that later records the cancelled event.
  EXPECT_EQ(cancelled->snapshot.state, LocalJobState::created);
  EXPECT_TRUE(cancelled->controls.cancel_requested);
  ScriptedWork idle;
  auto report = run(idle);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(idle.runs, 0);
  EXPECT_EQ(report->snapshot.state, LocalJobState::cancelled);
  EXPECT_TRUE(report->snapshot.cancel_requested);
  EXPECT_EQ(kinds(store()), (std::vector<std::string>{"created", "cancelled"}));
}

TEST_F(LocalJobRun, CancelWhilePausedEndsTheRunAtTheNextLook) {
  services.sleep = [&](std::chrono::milliseconds) { EXPECT_TRUE(cancel_local_job(job, services).ok()); };
  ScriptedWork work;
  work.body = [&](const run_output::RunOutputRoot&, const JobProgressHook& hook) -> Result<std::string> {
    EXPECT_TRUE(pause_local_job(job, services).ok());
    // The hook finds the pause and sleeps, the sleep places the cancel, and the next look turns it
    // into an error that TRY returns at once. The lines below are reached only if the hook let the
    // work continue.
    TRY(hook(1, 100, LocalJobPhase::combined_scan));
    ADD_FAILURE() << "the work went on";
    return Error("unreachable");
  };
  auto report = run(work);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report->snapshot.state, LocalJobState::cancelled);
  // The cancel ends the wait without withdrawing the pause, so the pause request is still there
  // after the job has ended.
  EXPECT_TRUE(fs::exists(controls(kPauseRequestName)));
  EXPECT_EQ(kinds(store()).back(), "cancelled");
}

TEST_F(LocalJobRun, SteeringCommandsRefuseTerminalJobsAndRepeatQuietly) {
  // A second pause or cancel leaves the first request with its time.
  ASSERT_TRUE(pause_local_job(job, services).ok());
  const std::string first = read_file(controls(kPauseRequestName));
  EXPECT_NE(first.find("\"action\": \"pause\""), std::string::npos);
  // A second clock with another time makes a rewritten file tell itself apart from the first one.
  // With the same fixed time, a pause that replaced its request would leave identical bytes and
  // pass unnoticed.
  JobServices later = fixed_clock(1'800'000'000'000);
  auto again = pause_local_job(job, later);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(again->controls.pause_requested);
  EXPECT_EQ(read_file(controls(kPauseRequestName)), first);
  // Resume with and without a request: the receipt is replaced each time.
  ASSERT_TRUE(resume_local_job(job, services).ok());
  // There is no pause request left to withdraw by now, yet the command succeeds and writes a new
  // receipt, recognised below by the later time.
  ASSERT_TRUE(resume_local_job(job, later).ok());
  EXPECT_FALSE(fs::exists(controls(kPauseRequestName)));
  EXPECT_NE(read_file(controls(kResumeReceiptName)).find("1800000000000"), std::string::npos);

  const LocalJobError retryable{LocalJobErrorCode::execution_failed, "x", true};
  // A failed job is terminal for these commands even with a retryable error, although a new run
  // would start it again.
  for (auto [kind, state] : {std::pair{LocalJobEventKind::completed, LocalJobState::completed},
                             {LocalJobEventKind::cancelled, LocalJobState::cancelled},
                             {LocalJobEventKind::failed, LocalJobState::failed}}) {
    job = create(std::string("terminal-") + std::string(kStates.name(state)));
    if (state == LocalJobState::completed) {
      // A completed job has its report, which the log's completed event names.
      dir.write(result_path().substr(dir.path().string().size() + 1), fake_report(store().request));
      // The fixture's commit sets no result, and a completed event needs one, so the snapshot is
      // built here with the artifact taken from the report just written.
      JobStore s = store();
      LocalJobSnapshot snap = *s.latest_snapshot();
      snap.state = state;
      snap.result = *result_artifact(result_path());
      ASSERT_TRUE(s.commit(kind, "test", snap).ok());
    } else {
      commit(kind, state, state == LocalJobState::failed ? std::optional(retryable) : std::nullopt);
    }
    // Listed before the three refusals and compared after them, so a command that wrote its
    // control file first and refused afterwards would be caught.
    const auto before = test_support::list_dir(job + "/controls");
    using Command = Result<LocalJobStatusReport> (*)(const std::string&, const JobServices&);
    for (auto [command, verb] : {std::pair<Command, const char*>{pause_local_job, "pause"},
                                 {cancel_local_job, "cancel"},
                                 {resume_local_job, "resume"}}) {
      auto refused = command(job, services);
      ASSERT_FALSE(refused.ok());
      EXPECT_EQ(refused.error().text(), std::string("cannot ") + verb + " a terminal job");
    }
    EXPECT_EQ(test_support::list_dir(job + "/controls"), before);
  }
}

// --- The run lock.

// A lock held by another process: a forked child publishes `record` as run.lock, holds its
// flock and waits until the test writes to its pipe.
struct HeldLock {
  pid_t child = -1;
  int release = -1;
  // Two pipes keep the processes in step: a byte on `ready` tells the parent that the lock is
  // held, and `go` keeps the child alive. The kernel drops the flock when the child exits, so the
  // lock lasts exactly as long as the child waits.
  HeldLock(const std::string& job_dir, const std::string& record) {
    int ready[2], go[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(go), 0);
    child = ::fork();
    if (child == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      const std::string path = job_dir + "/run.lock";
      // O_EXCL makes the child fail if run.lock already exists, so whoever creates several of
      // these for one job has to remove the file in between.
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd < 0 || ::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()) ||
          ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        _exit(2);
      char c = 1;
      if (::write(ready[1], &c, 1) != 1) _exit(3);
      // Closing the parent's end is enough to end this wait: the read then returns 0, and only a
      // negative result is an error. It works because the child closed its own copy of the write
      // end above. Leaving by _exit keeps the child from running the test program's exit handlers.
      if (::read(go[0], &c, 1) < 0) _exit(4);
      _exit(0);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char c = 0;
    // If the child failed before its byte, its end of the pipe closes and this read returns 0
    // instead of 1, so the test records a failure and does not hang. That depends on the parent
    // having closed its own write end first.
    EXPECT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    release = go[1];
  }
  // Closes the pipe before waiting; in the other order the child would never get its end of file
  // and waitpid would block for good. The wait also leaves no zombie behind.
  ~HeldLock() {
    ::close(release);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
};

TEST_F(LocalJobRun, LiveLockRefusesTheRunAndIsLeftAlone) {
  struct Case {
    const char* name;
    std::string record;
    std::string error;
  };
  // The record names process 4242, which is not the child that holds the flock: the refusal comes
  // from the flock, and the number in its message from the file. Where the record cannot be read
  // the run is still refused, with another message.
  const std::vector<Case> cases = {
      {"its record",
       "{\"schema_version\":1,\"process_id\":4242,\"token\":\"4242-1\",\"acquired_at_unix_milliseconds\":1}\n",
       std::string(kAlreadyRunning) + "4242"},
      {"hand-edited record", "{\"schema_version\":1,\"process_id\":\"me\"}\n", std::string(kRunLockIncompatible)},
      {"empty", "", std::string(kRunLockIncompatible)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldLock held(job, c.record);
    const uint64_t before = store().event_count;
    ScriptedWork work;
    auto refused = run(work);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text().rfind(c.error, 0), 0u) << refused.error().text();
    EXPECT_EQ(work.runs, 0);
    EXPECT_EQ(read_file(job + "/run.lock"), c.record);
    EXPECT_EQ(store().event_count, before);
    std::error_code ignored;
    // Clears the way for the next case, whose child creates the file exclusively. The child of
    // this case still holds its descriptor until `held` goes out of scope, which unlinking the
    // name does not disturb.
    fs::remove(job + "/run.lock", ignored);
  }
}

TEST_F(LocalJobRun, LockNobodyHoldsIsTakenOverWhateverItSays) {
  const std::string me = std::to_string(::getpid());
  // From nothing at all to a well-formed record naming this very process. The last one shows that
  // a living process id in the file does not protect it; only a held flock does. The number
  // 2147483648 is one more than a signed 32-bit process id can hold.
  const std::vector<std::string> planted = {
      "",
      "garbage\x01\xff",
      "{\"schema_version\":1,\"process_id\":0,\"token\":\"0-1\",\"acquired_at_unix_milliseconds\":1}\n",
      "{\"schema_version\":1,\"process_id\":2147483648,\"token\":\"x\",\"acquired_at_unix_milliseconds\":1}\n",
      "{\"schema_version\":1,\"process_id\":" + me + ",\"token\":\"" + me + "-1\",\"acquired_at_unix_milliseconds\":1}\n",
  };
  int n = 0;
  for (const std::string& text : planted) {
    SCOPED_TRACE(n);
    job = create("stale-" + std::to_string(n++));
    ScratchDir::write_at(job + "/run.lock", text);
    auto lock = take_run_lock(job, services);
    ASSERT_TRUE(lock.ok()) << lock.error().text();
    const std::string now = read_file(job + "/run.lock");
    // The old text has to be replaced entirely, not written over in part, so the file is compared
    // with the whole text of the new record. That text is one line without spaces.
    EXPECT_EQ(now, run_lock_text(lock->record()));
    EXPECT_EQ(now.back(), '\n');
    EXPECT_EQ(now.find(' '), std::string::npos);
    EXPECT_EQ(lock->record().process_id, static_cast<uint32_t>(::getpid()));
    EXPECT_EQ(lock->token(), me + "-1700000000123");
    lock->release();
    EXPECT_FALSE(fs::exists(job + "/run.lock"));
    // The exact listing shows that taking and releasing the lock leaves nothing extra in the job
    // folder, such as a temporary file.
    EXPECT_EQ(test_support::list_dir(job), (std::vector<std::string>{"controls", "events", "outputs", "request.json",
                                                                     "snapshot.json"}));
  }
}

TEST_F(LocalJobRun, LockThatIsNoFileIsRefused) {
  fs::create_directory(job + "/run.lock");
  ScriptedWork work;
  auto refused = run(work);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().text().find("is not a regular file"), std::string::npos);
  fs::remove(job + "/run.lock");
  // The link points to a regular file of the job itself, so following it would find something that
  // looks fit to lock. It must be refused for being a link, and left in place, as checked below.
  fs::create_symlink(job + "/request.json", job + "/run.lock");
  refused = run(work);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(fs::is_symlink(job + "/run.lock"));
  EXPECT_EQ(work.runs, 0);
}

// Released only while "run.lock" is still this run's file.
TEST_F(LocalJobRun, ReleaseLeavesALockThatIsNoLongerOurs) {
  auto lock = take_run_lock(job, services);
  ASSERT_TRUE(lock.ok());
  // Removing and writing again puts a different file under the same name while the lock object
  // still holds the old one. A release that went by the name alone would delete the newcomer's
  // lock.
  fs::remove(job + "/run.lock");
  ScratchDir::write_at(job + "/run.lock", "someone else's\n");
  lock->release();
  EXPECT_EQ(read_file(job + "/run.lock"), "someone else's\n");
}

// Two runs started together: one takes the lock, the other is refused naming it.
TEST_F(LocalJobRun, OfTwoRunsStartedTogetherOneWorks) {
  // Which child wins, and how closely they meet, is up to the scheduler, so the race is repeated
  // on a fresh job each time.
  for (int pair = 0; pair < 50; ++pair) {
    job = create("pair-" + std::to_string(pair));
    // `start` lets both children go together, `results` brings back a line from each, and
    // `release` keeps both alive until the parent has read the two lines. Without the last, the
    // winner could exit and free the lock before the other had tried, and both would succeed.
    int start[2], results[2], release[2];
    ASSERT_EQ(::pipe(start), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = ::fork();
      if (child == 0) {
        // The end of `release` matters most: a child that kept its own write end open would never
        // see the pipe close and would wait for ever.
        for (int unused : {start[1], results[0], release[1]}) ::close(unused);
        char c;
        if (::read(start[0], &c, 1) != 1) _exit(2);
        auto lock = take_run_lock(job, services);
        const std::string line = lock.ok() ? "ok " + std::to_string(::getpid()) : "no " + lock.error().text();
        char buf[256] = {};
        // Every answer is sent as a block of one fixed size. Writes this small to a pipe are
        // atomic, so the two children's answers cannot mix, and the parent can read one whole
        // block at a time.
        std::snprintf(buf, sizeof buf, "%s", line.c_str());
        if (::write(results[1], buf, sizeof buf) != sizeof buf) _exit(3);
        if (::read(release[0], &c, 1) < 0) _exit(4);
        _exit(0);
      }
    }
    // Two bytes, one for each child, since each reads a single one. They are written only after
    // both forks, so neither child gets ahead while the other is still being made.
    ASSERT_EQ(::write(start[1], "ab", 2), 2);
    std::vector<std::string> lines;
    for (int k = 0; k < 2; ++k) {
      char buf[256];
      ASSERT_EQ(::read(results[0], buf, sizeof buf), static_cast<ssize_t>(sizeof buf));
      lines.emplace_back(buf);
    }
    for (int fd : {start[0], start[1], results[0], results[1], release[0], release[1]}) ::close(fd);
    for (pid_t child : children) ::waitpid(child, nullptr, 0);
    // Puts the winner first whichever answered first. Two winners or two losers then fail in the
    // checks below, as the first line has to start with "ok " and the second has to be a refusal.
    std::sort(lines.begin(), lines.end(), [](auto& a, auto& b) { return a.rfind("ok", 0) == 0 && b.rfind("ok", 0) != 0; });
    ASSERT_EQ(lines[0].rfind("ok ", 0), 0u) << lines[0] << " / " << lines[1];
    // Cutting the three characters of "ok " leaves the winner's process id, which the refusal has
    // to name exactly.
    EXPECT_EQ(lines[1], "no " + std::string(kAlreadyRunning) + lines[0].substr(3));
  }
}

// --- Killed runs.

movie_builder::Movie small_movie() {
  // Four frames are enough to give the real work something to find, while the file stays small for
  // the many runs of the kill tests.
  movie_builder::BrawMovieSpec spec;
  spec.frames.resize(4);
  return movie_builder::braw_movie(spec);
}

// The report of a job in `job_dir` with "output_path" blanked.
std::string comparable_report(const std::string& job_dir) {
  const JobStore s = *JobStore::open(job_dir);
  json::Value report = json::parse(read_file(job_dir + "/outputs/" + s.request.expected_result_filename)).value();
  // The output path holds the job's folder, which differs between the compared jobs. Everything
  // else has to be equal, so those jobs are created with the same id under different roots.
  report.find("execution")->set("output_path", "");
  return json::write_pretty(report);
}

// The file operations at which a run of `total` of them is killed: every one through the lock,
// the start and the first progress events, and every one through the completion and the
// release; between them each commit repeats the same operations for another event, so a spread
// of them is enough. Past the last, the run is not killed and finishes on its own.
std::vector<int> kill_points(int total) {
  // For a total of 100 operations the middle is 100 - 20 - 24 = 56 long and the step 56 / 6 = 9.
  // The points are then 1 to 24, then 33, 42, 51, 60, 69 and 78, then 81 to 101. Up to a total of
  // 44, head and tail meet and each operation is a point.
  constexpr int kHead = 24, kTail = 20, kSpread = 6;
  std::vector<int> points;
  for (int k = 1; k <= total + 1; ++k) {
    const bool head = k <= kHead, tail = k > total - kTail;
    const int middle = total - kTail - kHead;
    // The maximum keeps the step at 1 or more: a middle shorter than kSpread would give a step of
    // 0, and the remainder by zero is undefined.
    if (head || tail || (middle > 0 && (k - kHead) % std::max(1, middle / kSpread) == 0)) points.push_back(k);
  }
  return points;
}

// A run killed at its k-th file operation: the next run finishes the job with the report an
// uninterrupted run gives.
TEST_F(LocalJobRun, RunKilledAtAnyFileOperationIsFinishedByTheNext) {
  source = dir.write("movie.mov", small_movie().bytes);
  const std::string clean_root = dir.file("clean");
  fs::create_directory(clean_root);
  // The uninterrupted job has the id that the killed ones get, because the id is part of the
  // report. Separate roots keep the jobs apart.
  const std::string clean = create("crash", clean_root);
  UnflushedFileSystem counting;
  int total = 0;
  // Counts each reported operation of a whole run, which sets the range of the kill points. The
  // count fits the killed runs only if they perform the same operations, so they use the same
  // clock, source and settings.
  counting.after_call = [&](std::string_view, const std::string&) { ++total; };
  JobServices counted = services;
  counted.fs = &counting;
  recovery_job::VideoDiagnosisWork clean_work;
  auto clean_report = run_local_job_with_host(clean, clean_work, counted);
  ASSERT_TRUE(clean_report.ok()) << clean_report.error().text();
  ASSERT_EQ(clean_report->snapshot.state, LocalJobState::completed);
  const std::string expected = comparable_report(clean);

  bool finished_unkilled = false;
  for (const int k : kill_points(total)) {
    SCOPED_TRACE(k);
    const std::string run_root = dir.file("run-" + std::to_string(k));
    fs::create_directory(run_root);
    job = create("crash", run_root);
    const pid_t child = ::fork();
    if (child == 0) {
      UnflushedFileSystem tfs;
      int calls = 0;
      tfs.after_call = [&](std::string_view, const std::string&) {
        // SIGKILL cannot be caught, so no destructor or cleanup runs in the child: what the next
        // run finds is just what the operations up to the k-th have left.
        if (++calls == k) ::kill(::getpid(), SIGKILL);
      };
      JobServices killed = services;
      killed.fs = &tfs;
      recovery_job::VideoDiagnosisWork work;
      _exit(run_local_job_with_host(job, work, killed).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) {
      ASSERT_EQ(WEXITSTATUS(status), 0);
      // Only the point past the last operation may let the child finish. An earlier one that does
      // so means the run made fewer calls than the counted one, and that some points tested
      // nothing.
      EXPECT_EQ(k, total + 1);
      finished_unkilled = true;
    } else {
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    recovery_job::VideoDiagnosisWork work;
    auto report = run_local_job_with_host(job, work, services);
    ASSERT_TRUE(report.ok()) << report.error().text();
    ASSERT_EQ(report->snapshot.state, LocalJobState::completed);
    // Zero is right when the kill came before the start of the work was logged, or when the report
    // was already there to be taken over. Otherwise the one interruption counts as one restart.
    EXPECT_LE(report->snapshot.restart_count, 1u);
    EXPECT_EQ(comparable_report(job), expected);
    EXPECT_FALSE(fs::exists(job + "/run.lock"));
    fs::remove_all(run_root);
  }
  EXPECT_TRUE(finished_unkilled);
}

// Killed while paused: the next run restarts the job.
TEST_F(LocalJobRun, RunKilledWhilePausedIsRestarted) {
  ASSERT_TRUE(pause_local_job(job, services).ok());
  const pid_t child = ::fork();
  if (child == 0) {
    JobServices waiting = services;
    // The first wait of the pause is the moment to die: by then the paused event has to be in the
    // log, which the check after the wait confirms.
    waiting.sleep = [](std::chrono::milliseconds) { ::kill(::getpid(), SIGKILL); };
    ScriptedWork work;
    (void)run_local_job_with_host(job, work, waiting);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(store().latest_snapshot()->state, LocalJobState::paused);
  EXPECT_TRUE(fs::exists(job + "/run.lock"));  // left behind, and free
  // The pause request outlives the killed run. Unless it is withdrawn first, the next run would
  // honour it and wait again.
  ASSERT_TRUE(resume_local_job(job, services).ok());
  ScriptedWork work;
  auto report = run(work);
  ASSERT_TRUE(report.ok()) << report.error().text();
  EXPECT_EQ(report->snapshot.state, LocalJobState::completed);
  EXPECT_EQ(report->snapshot.restart_count, 1u);
}


// --- The commands, as the application runs them.

namespace engine_commands {

using test_support::run_engine;

// These tests start the engine as its own process, so arguments, exit status and both output
// streams are covered too. The struct keeps its helpers public, which lets KilledEngineRuns use
// them without the fixture, and lets a test call SetUp again for a fresh job.
struct Commands : ::testing::Test {
  ScratchDir dir;
  std::string root = dir.file("ws");
  std::string source = dir.write("movie.mov", small_movie().bytes);
  std::string job = root + "/jobs/job-c";
  void SetUp() override {
    fs::create_directory(root);
    auto created = run_engine({"local-job-create", root, source, "--job-id", "job-c", "--chunk-size", "65536",
                               "--max-candidates", "10000", "--sector-size", "512", "--max-frame-gap", "1048576",
                               "--min-selected-group-frames", "1", "--max-selected-groups", "4",
                               "--max-preview-entries", "16", "--max-report-bytes", "4194304", "--format", "json"});
    ASSERT_EQ(created.status, 0) << created.err;
  }
  static json::Value parsed(const test_support::EngineRun& run) {
    auto v = json::parse(run.out);
    EXPECT_TRUE(v.ok()) << run.out << run.err;
    return v.ok() ? *v : json::Value();
  }
  static std::string state_of(const json::Value& report) {
    return *report.find("snapshot")->find("state")->as_string();
  }
};

TEST_F(Commands, RunCompletesAndASecondRunPrintsTheSame) {
  const auto first = run_engine({"local-job-run", job, "--format", "json"});
  ASSERT_EQ(first.status, 0) << first.err;
  const json::Value report = parsed(first);
  EXPECT_EQ(state_of(report), "completed");
  const std::string path = *report.find("snapshot")->find("result")->find("canonical_path")->as_string();
  EXPECT_EQ(*report.find("snapshot")->find("result")->find("sha256")->as_string(), common::sha256_hex(read_file(path)));
  const auto second = run_engine({"local-job-run", job, "--format", "json"});
  ASSERT_EQ(second.status, 0);
  // Byte for byte the same, so a later run reports the stored outcome and adds nothing of its own,
  // such as a new time or a changed count.
  EXPECT_EQ(second.out, first.out);
  const auto text = run_engine({"local-job-run", job});
  EXPECT_NE(text.out.find("State: Completed\n"), std::string::npos);
  auto pause = run_engine({"local-job-pause", job});
  EXPECT_EQ(pause.status, 1);
  EXPECT_EQ(pause.err, "error: cannot pause a terminal job\n");
  EXPECT_EQ(pause.out, "");
}

// A completed event added to the log by hand is believed only when it names the job's own
// report in its outputs folder with that file's size and digest: otherwise the status and a run
// refuse the log instead of printing the job as completed.
TEST_F(Commands, ACompletedEventIsTakenOnlyWithTheJobsOwnResult) {
  const std::string zero(64, '0');
  const auto report_of = [&](const JobStore& store) {
    // The job folder is made canonical and the filename added afterwards, because fs::canonical
    // needs an existing path and in two of the uses the report is not there.
    return fs::canonical(job).string() + "/outputs/" + store.request.expected_result_filename;
  };
  struct Case {
    std::string name;
    std::function<std::optional<LocalJobResultArtifact>(const JobStore&)> result;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a file outside the job", [&](const JobStore&) { return LocalJobResultArtifact{"/etc/shadow", 0, zero}; },
       "local job result /etc/shadow is not its report in "},
      {"no result", [&](const JobStore&) { return std::nullopt; }, "local job result (none) is not its report in "},
      {"the report's name, nothing there",
       [&](const JobStore& s) { return LocalJobResultArtifact{report_of(s), 0, zero}; },
       "does not have the size and SHA-256 its completed event records"},
      {"the report's name, other bytes",
       [&](const JobStore& s) {
         // The two bytes written here agree with the recorded size of 2, so the size alone does
         // not give this event away; the digest has to be compared as well.
         dir.write("ws/jobs/job-c/outputs/" + s.request.expected_result_filename, "{}");
         return LocalJobResultArtifact{report_of(s), 2, zero};
       },
       "does not have the size and SHA-256 its completed event records"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    // Each case needs a job without the event forged by the case before, since a log is only added
    // to. Removing the root and running SetUp again gives a new job under the same path.
    SetUp();
    JobStore store = *JobStore::open(job);
    LocalJobSnapshot forged = *store.latest_snapshot();
    forged.state = LocalJobState::completed;
    forged.result = c.result(store);
    ASSERT_TRUE(store.commit(LocalJobEventKind::completed, "video_diagnosis_job_completed", forged).ok());
    for (const char* command : {"local-job-status", "local-job-run"}) {
      SCOPED_TRACE(command);
      const auto r = run_engine({command, job});
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
  }
}

// A job that ends failed ends its run with an error once the report is printed.
TEST_F(Commands, ARunWhoseJobFailsEndsWithAnError) {
  // The file is replaced after the job recorded its size and digest, so the run finds another
  // source than the one it was made for.
  dir.write("movie.mov", std::string("changed since the job was made"));
  const auto ran = run_engine({"local-job-run", job, "--format", "json"});
  EXPECT_EQ(ran.status, 1);
  // The report still goes to standard output although the status is 1; the reason goes to the
  // error stream, so the JSON stays readable by itself.
  EXPECT_EQ(state_of(parsed(ran)), "failed");
  EXPECT_NE(ran.err.find("error: the local job failed: "), std::string::npos) << ran.err;
}

TEST_F(Commands, CancelledBeforeItsRunTheJobEndsCancelled) {
  const auto cancel = run_engine({"local-job-cancel", job, "--format", "json"});
  ASSERT_EQ(cancel.status, 0) << cancel.err;
  EXPECT_EQ(*parsed(cancel).find("controls")->find("cancel_requested")->as_bool(), true);
  const auto ran = run_engine({"local-job-run", job, "--format", "json"});
  // A cancelled job ends its run with status 0, unlike a failed one: the run did what the operator
  // asked. The empty outputs folder shows that no report was published.
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(state_of(parsed(ran)), "cancelled");
  EXPECT_EQ(test_support::list_dir(job + "/outputs"), std::vector<std::string>{});
}

// A run waits in a pause, holding its lock (a second run is refused naming it), and goes on
// when the pause is withdrawn.
TEST_F(Commands, PausedRunWaitsAndResumes) {
  // Paused before the run starts, so the run is certain to meet the request and the test does not
  // depend on catching it in the middle of its work.
  ASSERT_EQ(run_engine({"local-job-pause", job}).status, 0);
  platform::UniqueFd binary(::open(DOVRIN_BINARY, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(binary.valid());
  platform::ChildLaunch launch;
  launch.executable = binary.get();
  launch.arguments = {DOVRIN_BINARY, "local-job-run", job, "--format", "json"};
  // Started in the background, since run_engine gives its answer only once the process has ended,
  // and this run ends only after the resume below.
  auto child = platform::launchChild(launch);
  ASSERT_TRUE(child.ok()) << child.error().text();
  std::string state;
  // Up to 400 looks with 25 ms between them, so at least ten seconds for the run to reach its
  // pause. A status command that fails is passed over and tried again.
  for (int tries = 0; tries < 400 && state != "paused"; ++tries) {
    ::usleep(25'000);
    const auto status = run_engine({"local-job-status", job, "--format", "json"});
    if (status.status == 0) state = state_of(parsed(status));
  }
  ASSERT_EQ(state, "paused");
  EXPECT_FALSE(platform::childEnded(child->pidfd.get()));
  const auto second = run_engine({"local-job-run", job});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "error: " + std::string(kAlreadyRunning) + std::to_string(child->pid) + "\n");
  ASSERT_EQ(run_engine({"local-job-resume", job}).status, 0);
  auto ended = platform::reapChild(child->pidfd.get());
  ASSERT_TRUE(ended.ok());
  EXPECT_TRUE(ended->succeeded());
  const auto status = run_engine({"local-job-status", job, "--format", "json"});
  const json::Value report = parsed(status);
  EXPECT_EQ(state_of(report), "completed");
  // Waiting in a pause is not an interruption, so the job completes with no restart counted.
  EXPECT_EQ(*report.find("snapshot")->find("restart_count")->as_u64(), 0u);
}

// kill -9 of the engine's runs at random moments, each next run picking the job up where the
// killed one left it; the last runs to its end with the report of a run never killed. The
// source is 256 MiB, a movie then a hole (read as zeros, no disk spent), so that the run spends
// long enough in each of its phases for a random moment to land in any of them.
TEST(KilledEngineRuns, RandomKillsEndInTheReportOfARunNeverKilled) {
  ScratchDir dir;
  const std::string source = dir.write("card.img", small_movie().bytes);
  // Extends the file to 268,435,456 bytes, which with the chunk size of 8,388,608 below makes 32
  // chunks.
  fs::resize_file(source, 256ull << 20);
  std::vector<std::string> jobs;
  for (const char* name : {"clean", "killed"}) {
    const std::string root = dir.file(name);
    fs::create_directory(root);
    auto created = run_engine({"local-job-create", root, source, "--job-id", "job-k", "--chunk-size", "8388608",
                               "--max-candidates", "10000", "--sector-size", "512", "--max-frame-gap", "1048576",
                               "--min-selected-group-frames", "1", "--max-selected-groups", "4",
                               "--max-preview-entries", "16", "--max-report-bytes", "4194304"});
    ASSERT_EQ(created.status, 0) << created.err;
    jobs.push_back(root + "/jobs/job-k");
  }
  // The clean run gives the report to compare with and also the measure for the kills, so the
  // moments fit the speed of the machine.
  const auto started = std::chrono::steady_clock::now();
  const auto clean = run_engine({"local-job-run", jobs[0]});
  ASSERT_EQ(clean.status, 0) << clean.err;
  const auto clean_time = std::chrono::steady_clock::now() - started;

  // Each kill at a random moment of the time a whole run takes; the seed is printed to replay.
  const uint64_t seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  platform::UniqueFd binary(::open(DOVRIN_BINARY, O_RDONLY | O_CLOEXEC));
  ASSERT_TRUE(binary.valid());
  platform::UniqueFd sink(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  int killed = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    platform::ChildLaunch launch;
    launch.executable = binary.get();
    launch.arguments = {DOVRIN_BINARY, "local-job-run", jobs[1]};
    launch.output = sink.get();
    auto child = platform::launchChild(launch);
    ASSERT_TRUE(child.ok()) << child.error().text();
    // With a clean run of 2 seconds the wait is between 0.1 and 1.9 seconds. Leaving out both ends
    // makes it less likely that the kill comes before the run has begun or after it has ended.
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(clean_time) *
                                std::uniform_real_distribution<double>(0.05, 0.95)(random));
    const bool ran_out = platform::childEnded(child->pidfd.get());
    if (!ran_out) {
      EXPECT_TRUE(platform::signalChild(child->pidfd.get(), SIGKILL).ok());
    }
    auto ended = platform::reapChild(child->pidfd.get());
    ASSERT_TRUE(ended.ok());
    // A run may also end on its own between the look and the kill.
    if (ran_out || !ended->signalled) {
      EXPECT_TRUE(ended->succeeded());
      break;
    }
    EXPECT_EQ(ended->signal, SIGKILL);
    // Only runs that really died of the signal are counted, as this number bounds the restarts. A
    // run that finished leaves the loop instead, since further runs would just print the completed
    // job.
    ++killed;
  }
  const auto last = run_engine({"local-job-run", jobs[1], "--format", "json"});
  ASSERT_EQ(last.status, 0) << last.err;
  const json::Value report = Commands::parsed(last);
  EXPECT_EQ(Commands::state_of(report), "completed");
  // An upper bound and not an equality: a kill before the start was logged, or after the report
  // was in place, is followed by no restart.
  EXPECT_LE(*report.find("snapshot")->find("restart_count")->as_u64(), static_cast<uint64_t>(killed));
  EXPECT_EQ(comparable_report(jobs[1]), comparable_report(jobs[0]));
  EXPECT_FALSE(fs::exists(jobs[1] + "/run.lock"));
}

}  // namespace engine_commands

}  // namespace local_job_run_cases
}  // namespace
