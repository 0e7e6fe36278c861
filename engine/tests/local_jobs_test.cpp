// Durable local jobs: creation that is whole or invisible, the strict readers of request and
// events, the event log's checks, and the status report.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "engine/cli/local_job_create_command.h"
#include "engine/cli/local_job_status_command.h"
#include "engine/jobs/job_controller.h"
#include "engine/jobs/video_diagnosis_job.h"
#include "engine/runs/recovery_extract.h"
#include "engine/sources/artifact.h"
#include "platform/file_system.h"
#include "support/engine_process.h"
#include "support/scratch_dir.h"

namespace {
namespace local_jobs_cases {

namespace fs = std::filesystem;
using namespace job_controller;
using test_support::read_file;
using test_support::ScratchDir;

// Builds arguments with each limit inside its accepted range, so a test can spoil one field and
// know which check refused it. The ids and the output role stay unset, which lets creation fill in
// its own defaults; the first test relies on this to see a generated id.
cli::LocalJobCreateArgs create_args(const std::string& root, const std::string& source) {
  cli::LocalJobCreateArgs a;
  a.jobs_root = root;
  a.source = source;
  a.chunk_size = 8 << 20;
  a.sector_size = 512;
  a.max_candidates = 8'000'000;
  a.max_frame_gap = 64 << 20;
  a.min_selected_group_frames = 1;
  a.max_selected_groups = 16;
  a.max_preview_entries = 48;
  a.max_report_bytes = 16 << 20;
  a.format = cli::OutputFormat::json;
  return a;
}

// Capturing ms by value keeps the clock valid after this function returns. The default ends in
// 123, so a creation time cut down to whole seconds would fail the comparison with
// 1'700'000'000'123.
JobServices fixed_clock(uint64_t ms = 1'700'000'000'123) {
  JobServices s;
  s.clock = [ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); };
  return s;
}

// Every path below `dir` with its bytes ("/" for folders), to show that nothing changed.
std::map<std::string, std::string> tree(const fs::path& dir) {
  // The map orders entries by relative path, so two trees compare equal whatever order the
  // directory iteration gives. The comparison covers names and bytes only, not times or modes. A
  // linked folder is recorded as "/" and not descended into, as the iterator does not follow
  // directory links by default.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    out[rel] = e.is_directory() ? "/" : read_file(e.path().string());
  }
  return out;
}

// The job folder as the test derives it from root and the id, next to the text the command
// printed. The path is not canonical, so compare it with reported paths only after fs::canonical.
struct Created {
  std::string job_dir;
  std::string out;
};

// Gives each test its own workspace and a 100,000-byte source. The order of the members matters:
// root and source are initialized through dir, so dir must be declared first. The jobs folder is
// not made here, so tests can check when creation makes it or put something else in its place.
class LocalJobs : public ::testing::Test {
 protected:
  ScratchDir dir;
  std::string root = dir.file("ws");
  std::string source = dir.write("clip.mov", std::string(100'000, 'x'));
  void SetUp() override { fs::create_directory(root); }

  // Uses EXPECT_TRUE since gtest's fatal assertions need a function returning void, and this one
  // returns a value. After a failure the caller therefore carries on with a path to a job that may
  // not exist. It reads root at call time, so a test may point root at another workspace first.
  Created create(const std::string& id = "job-1") {
    auto a = create_args(root, source);
    a.job_id = id;
    Created c;
    auto st = cli::run_local_job_create(a, fixed_clock(), c.out);
    EXPECT_TRUE(st.ok()) << st.error().text();
    c.job_dir = root + "/jobs/" + id;
    return c;
  }
  std::string jobs() const { return root + "/jobs"; }
};

TEST_F(LocalJobs, CreatesACompleteJobAndReportsItFromTheLog) {
  auto a = create_args(root, source);
  std::string out;
  ASSERT_TRUE(cli::run_local_job_create(a, fixed_clock(), out).ok());
  const json::Value report = *json::parse(out);
  const std::string id = *report.find("request")->find("job_id")->as_string();
  // The pattern is that of a random UUID: the fixed 4 is the version digit, and [89ab] is the
  // digit whose top two bits are binary 10.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(*report.find("request")->find("expected_result_filename")->as_string(),
            "recovery-run-" + id + "-video-diagnosis-diagnosis-report.json");
  EXPECT_EQ(*report.find("snapshot")->find("state")->as_string(), "created");
  EXPECT_EQ(*report.find("snapshot")->find("progress")->find("phase")->as_string(), "created");
  EXPECT_EQ(*report.find("event_count")->as_u64(), 1u);
  // An exact list, not a search for the id: a staging folder left in jobs would fail here too.
  EXPECT_EQ(test_support::list_dir(jobs()), std::vector<std::string>{id});
  EXPECT_EQ(test_support::list_dir(jobs() + "/" + id),
            (std::vector<std::string>{"controls", "events", "outputs", "request.json", "snapshot.json"}));
  // The first event has sequence 0. Names are padded to 20 digits, the length of the largest
  // 64-bit value, so sorting by name is also sorting by sequence.
  EXPECT_EQ(test_support::list_dir(jobs() + "/" + id + "/events"),
            std::vector<std::string>{"00000000000000000000.json"});

  // The request as written: limits after "source_kind", in the execution record's order.
  const std::string request = read_file(jobs() + "/" + id + "/request.json");
  // The quotes are part of each key so that a longer name cannot match a shorter one: "operation"
  // with its closing quote does not match "operation_id", nor "source" match "source_kind".
  const std::vector<std::string> keys = {"\"schema_version\"", "\"job_id\"", "\"plan_id\"", "\"operation_id\"",
                                         "\"operation\"", "\"output_role\"", "\"expected_result_filename\"",
                                         "\"source\"", "\"canonical_path\"", "\"open_mode\"", "\"source_kind\"",
                                         "\"chunk_size_bytes\"", "\"maximum_candidates\"", "\"sector_size_bytes\"",
                                         "\"maximum_inter_frame_gap_bytes\"", "\"minimum_selected_group_frames\"",
                                         "\"maximum_selected_groups\"", "\"maximum_preview_evidence_entries\"",
                                         "\"maximum_job_report_bytes\"", "\"created_at_unix_milliseconds\""};
  // Each search starts where the previous key was found, so a key that is present but written too
  // early counts as missing. This checks the order as well as the presence of the keys.
  size_t at = 0;
  for (const auto& k : keys) {
    const size_t found = request.find(k, at);
    // Has to stop the test, since npos as the next starting point would make the remaining keys
    // fail as well.
    ASSERT_NE(found, std::string::npos) << k;
    at = found;
  }
  auto req = parse_request(request);
  ASSERT_TRUE(req.ok());
  EXPECT_EQ(req->source.canonical_path, fs::canonical(source).string());
  EXPECT_EQ(req->source.size_bytes, 100'000u);
  EXPECT_EQ(req->source.sha256.size(), 64u);
  EXPECT_EQ(req->maximum_job_report_bytes, 16u << 20);
  EXPECT_EQ(req->created_at_unix_milliseconds, 1'700'000'000'123u);

  // snapshot.json is the last event's snapshot.
  auto events = load_events(jobs() + "/" + id + "/events", id);
  ASSERT_TRUE(events.ok());
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].message, "job_created");
  // Compares bytes, so a change to the snapshot's formatting or key order has to reach the event's
  // snapshot and the cache file alike.
  EXPECT_EQ(json::write_pretty(snapshot_json((*events)[0].snapshot)),
            read_file(jobs() + "/" + id + "/snapshot.json"));
}

TEST_F(LocalJobs, StatusTextBlock) {
  Created c = create("job-1");
  std::string out;
  cli::LocalJobPathArgs a{c.job_dir, cli::OutputFormat::text};
  ASSERT_TRUE(cli::run_local_job_status(a, {}, out).ok());
  // The report prints the resolved path. The scratch folder may itself lie behind a link, so the
  // raw job_dir could differ from it.
  const std::string canonical = fs::canonical(c.job_dir).string();
  // Compares the whole block, which also proves that a fresh job has no result or error lines.
  EXPECT_EQ(out, "Reelkeep local job controller\n\nJob: job-1\nState: Created\nPhase: Created\nProgress: 0.00%\n"
                 "Events: 1\nRestart count: 0\nPause requested: false\nCancel requested: false\nJob directory: " +
                     canonical + "\n");

  // Controls come from the files present now, in the snapshot too; results and errors add lines.
  test_support::ScratchDir::write_at(c.job_dir + "/controls/pause.request.json", "{}");
  auto store = JobStore::open(c.job_dir);
  ASSERT_TRUE(store.ok());
  auto report = store->status();
  ASSERT_TRUE(report.ok());
  EXPECT_TRUE(report->controls.pause_requested);
  EXPECT_TRUE(report->snapshot.pause_requested);
  EXPECT_FALSE(report->controls.run_lock_present);
  // Basis points are hundredths of a percent: 4250 / 100 gives 42 and the remainder 50 gives
  // "42.50". The value 1 checks that the fraction keeps its leading zero, as "0.01" and not "0.1".
  const std::map<uint32_t, std::string> points = {{1, "0.01"}, {4250, "42.50"}, {10000, "100.00"}};
  for (const auto& [bp, text_of] : points) {
    // These edits touch only the report in memory. They reach states a newly created job cannot be
    // in, without adding events to its log.
    report->snapshot.progress.overall_basis_points = bp;
    report->snapshot.result = LocalJobResultArtifact{"/r.json", 3, std::string(64, 'a')};
    report->snapshot.error = LocalJobError{LocalJobErrorCode::result_conflict, "boom", false};
    const std::string text = status_report_text(*report);
    EXPECT_NE(text.find("Progress: " + text_of + "%\n"), std::string::npos) << bp;
    EXPECT_NE(text.find("Pause requested: true\n"), std::string::npos);
    // One unbroken string checks that these lines follow each other in this order, with the job
    // directory still last.
    EXPECT_NE(text.find("Result: /r.json\nResult SHA-256: " + std::string(64, 'a') +
                        "\nError code: ResultConflict\nError: boom\nJob directory: "),
              std::string::npos);
  }
}

TEST_F(LocalJobs, TakenIdsAndBadNamesLeaveNothingBehind) {
  Created first = create("job-1");
  // Taken after the first job exists, so the comparisons below cover both damage to that job and
  // anything left beside it.
  const auto before = tree(jobs());
  // An empty optional leaves that argument out, which is different from passing an empty string.
  // The message is a part of the expected error text, not all of it.
  struct Case {
    std::optional<std::string> job_id, plan_id, operation_id, output_role;
    std::string message;
  };
  // The first case meets a taken name; the others break the naming rule. 65 characters is one over
  // the limit. A leading dot is refused as well, which keeps ids apart from the dot-named staging
  // folders. The later rows use the free id "ok", so only the other argument can be at fault.
  const std::vector<Case> cases = {
      {"job-1", {}, {}, {}, "cannot create new job directory"},
      {"../x", {}, {}, {}, "job id must be 1 to 64 characters"},
      {"a/b", {}, {}, {}, "job id must be"},
      {".hidden", {}, {}, {}, "job id must be"},
      {std::string(65, 'a'), {}, {}, {}, "job id must be"},
      {"ok", "../../x", {}, {}, "plan id must be"},
      {"ok", {}, "a b", {}, "operation id must be"},
      {"ok", {}, {}, "", "output role must be"},
  };
  // The failure messages dereference c.job_id, so every row must set it.
  for (const Case& c : cases) {
    auto a = create_args(root, source);
    a.job_id = c.job_id;
    a.plan_id = c.plan_id;
    a.operation_id = c.operation_id;
    a.output_role = c.output_role;
    std::string out;
    auto st = cli::run_local_job_create(a, {}, out);
    ASSERT_FALSE(st.ok()) << *c.job_id;
    EXPECT_NE(st.error().text().find(c.message), std::string::npos) << st.error().text();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(tree(jobs()), before) << *c.job_id;
  }
  // A taken id is refused before the source is read: an unreadable source does not matter.
  auto a = create_args(root, dir.file("missing.mov"));
  // Both the id and the source are bad here, so the error that comes back shows which is checked
  // first.
  a.job_id = "job-1";
  std::string out;
  auto st = cli::run_local_job_create(a, {}, out);
  ASSERT_FALSE(st.ok());
  // rfind with position 0 succeeds only at the start of the text, so this is a prefix test. What
  // follows the colon is left open, and the error number is checked separately below.
  EXPECT_EQ(st.error().text().rfind("cannot create new job directory " + fs::canonical(jobs()).string() + "/job-1: ", 0),
            0u) << st.error().text();
  EXPECT_EQ(st.error().os_error, EEXIST);
}

TEST_F(LocalJobs, LimitsAreRefusedAtCreation) {
  struct Case {
    // A plain function pointer is enough as long as the lambdas in the table capture nothing.
    void (*change)(cli::LocalJobCreateArgs&);
    std::string message;
  };
  // Rows sit at or just past the edges where they can: 0 for sizes, 16 GiB + 1 for the report and
  // 16'777'217 for candidates. 520 is a multiple of 8 but not a power of two, and 1 << 63 tries a
  // value far beyond the chunk limit.
  const std::vector<Case> cases = {
      {[](cli::LocalJobCreateArgs& a) { a.chunk_size = 0; }, "chunk size must be 1 to 268435456 bytes, not 0"},
      {[](cli::LocalJobCreateArgs& a) { a.chunk_size = 1ull << 63; }, "chunk size must be"},
      {[](cli::LocalJobCreateArgs& a) { a.sector_size = 0; }, "sector size must be a non-zero power of two, not 0"},
      {[](cli::LocalJobCreateArgs& a) { a.sector_size = 520; }, "sector size must be a non-zero power of two"},
      {[](cli::LocalJobCreateArgs& a) { a.max_report_bytes = 0; }, "maximum job report size must be 1 to"},
      {[](cli::LocalJobCreateArgs& a) { a.max_report_bytes = (16ull << 30) + 1; }, "maximum job report size"},
      {[](cli::LocalJobCreateArgs& a) { a.max_candidates = 16'777'217; }, "maximum candidates must be at most"},
  };
  for (const Case& c : cases) {
    auto a = create_args(root, source);
    c.change(a);
    std::string out;
    auto st = cli::run_local_job_create(a, {}, out);
    ASSERT_FALSE(st.ok()) << c.message;
    EXPECT_NE(st.error().text().find(c.message), std::string::npos) << st.error().text();
  }
  // Limits are checked before anything is made on disk: after all these refusals even the shared
  // jobs folder does not exist.
  EXPECT_FALSE(fs::exists(jobs()));
  auto a = create_args(root, source);
  // The largest accepted values, each exactly at its limit, so a check written with < in place of
  // <= would fail here.
  a.chunk_size = 268'435'456;
  a.max_report_bytes = 16ull << 30;
  a.max_candidates = 16'777'216;
  std::string out;
  EXPECT_TRUE(cli::run_local_job_create(a, {}, out).ok());
}

// Left out, the report ceiling is the room the candidate limit needs: the defaults agree, and
// the largest candidate limit still makes a ceiling the job accepts.
TEST_F(LocalJobs, TheDefaultReportCeilingHoldsEveryCandidate) {
  const uint64_t smallest = recovery_job::smallest_report_candidate_bytes();
  // The ceiling is a fixed 16 MiB plus the smallest size of one candidate entry for each
  // candidate. The size is asked for, not written as a number, so the test follows a change in the
  // entry's format.
  EXPECT_EQ(recovery_job::default_job_report_bytes(100'000), 16'777'216 + 100'000 * smallest);
  // Ties the two maxima together: raising kMaxCandidates, or the smallest entry size, far enough
  // without raising kMaxJobReportBytes breaks this line.
  EXPECT_LE(recovery_job::default_job_report_bytes(job_controller::kMaxCandidates), job_controller::kMaxJobReportBytes);
  // Every report a job may write is one the extraction run reads.
  EXPECT_EQ(recovery_extract::kMaximumDiagnosisReportBytes, job_controller::kMaxJobReportBytes);
  auto a = create_args(root, source);
  // An empty option makes creation derive the ceiling from max_candidates. With the value from
  // create_args still set, the derivation would not be exercised.
  a.max_report_bytes.reset();
  a.max_candidates = 16'777'216;
  std::string out;
  auto created = cli::run_local_job_create(a, {}, out);
  ASSERT_TRUE(created.ok()) << created.error().text();
}

TEST_F(LocalJobs, NamesTheJobByClaimingWhereTheExclusiveRenameIsMissing) {
  platform::TestFileSystem tfs;
  // Makes the file system act as one without a rename that refuses an existing target, so creation
  // has to reserve the job's name by another route.
  tfs.exclusive_rename_supported = false;
  JobServices s;
  s.fs = &tfs;
  auto a = create_args(root, source);
  a.job_id = "claimed";
  std::string out;
  ASSERT_TRUE(cli::run_local_job_create(a, s, out).ok());
  EXPECT_TRUE(JobStore::open(jobs() + "/claimed").ok());
  // The fallback must end in the same state as the normal route, with the job alone in jobs and no
  // staging folder.
  EXPECT_EQ(test_support::list_dir(jobs()), std::vector<std::string>{"claimed"});
  // A second job of the same id finds the name taken by the claim's mkdir.
  out.clear();
  // Matters most on this route: without an exclusive rename, the claim itself has to keep a second
  // creation from replacing the first job.
  auto st = cli::run_local_job_create(a, s, out);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.error().text().find("cannot create new job directory"), std::string::npos);
}

TEST_F(LocalJobs, JobsRootAndJobsFolderChecks) {
  ScratchDir elsewhere;
  {
    auto a = create_args(dir.file("nope"), source);
    std::string out;
    auto st = cli::run_local_job_create(a, {}, out);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text().rfind("cannot resolve jobs root: ", 0), 0u) << st.error().text();
  }
  {
    // The source file serves as a root that exists but is not a folder, which gives a different
    // error from a path that does not resolve.
    auto a = create_args(source, source);
    std::string out;
    auto st = cli::run_local_job_create(a, {}, out);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "jobs root must be an existing directory");
  }
  // jobs now exists and is a folder, but it resolves to a place outside root. The check therefore
  // has to compare resolved paths, not just ask whether a folder is there.
  fs::create_directory_symlink(elsewhere.path(), jobs());
  {
    std::string out;
    auto st = cli::run_local_job_create(create_args(root, source), {}, out);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "jobs directory escapes its application-owned parent");
    // The refusal must come before the first write, or files would appear in the linked folder.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  }
  // Removes the link, not the folder it points to, and frees the name for the plain file that
  // comes next.
  fs::remove(jobs());
  ScratchDir::write_at(jobs(), "not a folder");
  {
    std::string out;
    auto st = cli::run_local_job_create(create_args(root, source), {}, out);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().text(), "jobs must be an existing directory");
  }
}

TEST_F(LocalJobs, DamagedJobsAreRefusedAndStatusNeverWrites) {
  const std::string id = "job-1";
  // One way to damage a complete job and the error that opening it must give. Each damage function
  // gets the job's folder after creation has succeeded.
  struct Case {
    std::string name;
    std::function<void(const std::string& job)> damage;
    std::string message;  // a prefix of the error chain
  };
  const std::string req = "/request.json";
  const std::string ev0 = "/events/00000000000000000000.json";
  // Replaces the first match only, so the text searched for must fit the written form exactly,
  // spaces and line breaks included. For example, "{\n" hits the outermost object.
  auto edit = [](const std::string& path, const std::string& from, const std::string& to) {
    std::string text = read_file(path);
    const size_t at = text.find(from);
    // Inside a lambda this leaves only the lambda. The failure is recorded, but the test goes on
    // with an undamaged job.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    ScratchDir::write_at(path, text);
  };
  // Rows aim at one check at a time. "source wrong type" puts the old object under a new key "x",
  // so the JSON still parses and the type is what fails. The oversized files are padded with
  // whitespace, which JSON allows, so only their length is wrong. The event rows mostly share one
  // message, as sequence, identity and schema mismatches are reported alike.
  const std::vector<Case> cases = {
      {"unknown key", [&](const std::string& j) { edit(j + req, "{\n", "{\n  \"extra\": 1,\n"); },
       "local job request is not compatible JSON: unknown field `extra`, expected one of `schema_version`"},
      {"missing key", [&](const std::string& j) { edit(j + req, "  \"plan_id\": \"job-1\",\n", ""); },
       "local job request is not compatible JSON: missing field `plan_id`"},
      {"repeated key", [&](const std::string& j) { edit(j + req, "{\n", "{\n  \"job_id\": \"job-1\",\n"); },
       "local job request is not compatible JSON: duplicate field `job_id`"},
      {"wrong type", [&](const std::string& j) { ScratchDir::write_at(j + req, "[1]\n"); },
       "local job request is not compatible JSON: invalid type: sequence, expected struct LocalJobRequest"},
      {"source wrong type", [&](const std::string& j) { edit(j + req, "\"source\": {", "\"source\": 5, \"x\": {"); },
       "local job request is not compatible JSON: invalid type: integer `5`, expected struct ImmutableSourceLocation"},
      {"schema 2", [&](const std::string& j) { edit(j + req, "\"schema_version\": 1", "\"schema_version\": 2"); },
       "local job request identity does not match its directory"},
      {"escaping plan id", [&](const std::string& j) { edit(j + req, "\"plan_id\": \"job-1\"", "\"plan_id\": \"../x\""); },
       "local job request is not compatible JSON: plan id must be"},
      {"not JSON", [&](const std::string& j) { ScratchDir::write_at(j + req, "{"); },
       "local job request is not compatible JSON: "},
      {"trailing bytes", [&](const std::string& j) { ScratchDir::write_at(j + req, read_file(j + req) + "x"); },
       "local job request is not compatible JSON: "},
      {"request over 1 MiB",
       [&](const std::string& j) { ScratchDir::write_at(j + req, read_file(j + req) + std::string(1 << 20, ' ')); },
       "local job request is not compatible JSON: local job request "},
      {"request missing", [&](const std::string& j) { fs::remove(j + req); }, "cannot open local job request "},
      {"events missing", [&](const std::string& j) { fs::remove_all(j + "/events"); }, "cannot resolve events: "},
      {"events escaping",
       [&](const std::string& j) {
         // Moves the real events into the jobs folder and links back to them. The link's target is
         // relative to the job folder that holds it, so it resolves to jobs/elsewhere: valid
         // events, but outside the job.
         fs::rename(j + "/events", j + "/../elsewhere");
         fs::create_directory_symlink("../elsewhere", j + "/events");
       },
       "events directory escapes its immutable job directory"},
      {"controls a file",
       [&](const std::string& j) {
         fs::remove_all(j + "/controls");
         ScratchDir::write_at(j + "/controls", "");
       },
       "controls must be an existing directory"},
      {"no events", [&](const std::string& j) { fs::remove(j + ev0); }, "local job has no durable creation event"},
      {"gap",
       [&](const std::string& j) {
         // Stores the bytes of event 0 under number 2, leaving no event 1.
         std::string text = read_file(j + ev0);
         ScratchDir::write_at(j + "/events/00000000000000000002.json", text);
       },
       "local job event log is non-contiguous or identity-mismatched"},
      {"event of another job", [&](const std::string& j) { edit(j + ev0, "\"job_id\": \"job-1\"", "\"job_id\": \"job-2\""); },
       "local job event log is non-contiguous or identity-mismatched"},
      {"revision not sequence", [&](const std::string& j) { edit(j + ev0, "\"revision\": 0", "\"revision\": 1"); },
       "local job event log is non-contiguous or identity-mismatched"},
      {"event schema 2", [&](const std::string& j) { edit(j + ev0, "{\n  \"schema_version\": 1", "{\n  \"schema_version\": 2"); },
       "local job event log is non-contiguous or identity-mismatched"},
      {"event unknown key", [&](const std::string& j) { edit(j + ev0, "\"message\"", "\"other\": 1,\n  \"message\""); },
       "append-only local job event is not compatible JSON: unknown field `other`"},
      {"snapshot lacks resume_policy",
       [&](const std::string& j) { edit(j + ev0, "\"resume_policy\": \"" + std::string(kResumePolicy) + "\",", ""); },
       "append-only local job event is not compatible JSON: missing field `resume_policy`"},
      {"event not JSON", [&](const std::string& j) { ScratchDir::write_at(j + "/events/copy.json", "nope"); },
       "append-only local job event is not compatible JSON: "},
      {"event over 1 MiB",
       [&](const std::string& j) { ScratchDir::write_at(j + ev0, read_file(j + ev0) + std::string(1 << 20, '\n')); },
       "append-only local job event is not compatible JSON: local job event "},
  };
  // Each case gets a new workspace, so one case's damage cannot reach the next. Setting root
  // redirects create(), while the source is still the fixture's.
  for (const Case& c : cases) {
    ScratchDir ws;
    root = ws.file("ws");
    fs::create_directory(root);
    Created made = create(id);
    c.damage(made.job_dir);
    // Taken after the damage and over the whole workspace, so it would show status repairing a
    // file, rebuilding the cache or leaving a temporary anywhere in it.
    const auto before = tree(ws.path());
    std::string out;
    auto st = cli::run_local_job_status({made.job_dir, cli::OutputFormat::json}, {}, out);
    ASSERT_FALSE(st.ok()) << c.name;
    EXPECT_EQ(st.error().text().rfind(c.message, 0), 0u) << c.name << ": " << st.error().text();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(tree(ws.path()), before) << c.name;
  }
}

TEST_F(LocalJobs, IgnoredLeftoversAndRenamedFolders) {
  Created c = create("job-1");
  // Leftover temporaries, a snapshot cache that is gone, and a staging folder beside the job.
  ScratchDir::write_at(c.job_dir + "/events/.00000000000000000001.json.partial-99999", "{");
  ScratchDir::write_at(c.job_dir + "/events/.json", "{");
  fs::remove(c.job_dir + "/snapshot.json");
  fs::create_directory(jobs() + "/.job-2.creating-0011223344556677");
  // Opening succeeds without snapshot.json because the event log is the record and the snapshot
  // file only a cache. Dot-named files in events are passed over, whereas a visible name such as
  // copy.json is read as an event and refused when it does not parse.
  auto store = JobStore::open(c.job_dir);
  ASSERT_TRUE(store.ok()) << store.error().text();
  EXPECT_EQ(store->event_count, 1u);
  auto snap = store->latest_snapshot();
  ASSERT_TRUE(snap.ok());
  // A commit clears a dead writer's temporary of the name it needs and writes the cache again.
  ScratchDir::write_at(c.job_dir + "/events/.00000000000000000001.json.partial-" + std::to_string(::getpid()), "{");
  // Temporary names end in the process id. The file planted above uses this process's id and the
  // next sequence, so it has exactly the name this commit needs.
  auto st = store->commit(LocalJobEventKind::progress, "job_progress", *snap);
  ASSERT_TRUE(st.ok()) << st.error().text();
  EXPECT_EQ(store->event_count, 2u);
  EXPECT_TRUE(fs::exists(c.job_dir + "/snapshot.json"));
  auto events = load_events(c.job_dir + "/events", "job-1");
  ASSERT_TRUE(events.ok());
  ASSERT_EQ(events->size(), 2u);
  // The snapshot passed in had revision 0. The stored one has 1, since a revision must equal its
  // event's sequence or the log is refused on reading.
  EXPECT_EQ((*events)[1].snapshot.revision, 1u);

  // A renamed job folder no longer matches its request.
  fs::rename(c.job_dir, jobs() + "/job-9");
  // The request inside still says job-1. A job folder can therefore not be renamed by hand without
  // becoming unreadable.
  auto renamed = JobStore::open(jobs() + "/job-9");
  ASSERT_FALSE(renamed.ok());
  EXPECT_EQ(renamed.error().text(), "local job request identity does not match its directory");
}

TEST_F(LocalJobs, CommitSyncsTheEventsFolderBeforeTheCacheAndCountsOnlyThen) {
  Created c = create("job-1");
  platform::TestFileSystem tfs;
  std::vector<std::string> calls;
  // Records each file operation with the last part of its path, for example "sync_directory
  // events", so the order can be checked without the scratch folder's path.
  tfs.after_call = [&](std::string_view call, const std::string& path) {
    calls.push_back(std::string(call) + " " + fs::path(path).filename().string());
  };
  JobServices s = fixed_clock();
  s.fs = &tfs;
  auto store = JobStore::open(c.job_dir, s);
  ASSERT_TRUE(store.ok());
  auto snap = store->latest_snapshot();
  ASSERT_TRUE(store->commit(LocalJobEventKind::progress, "job_progress", *snap).ok());
  // Gives the position of the first matching call. A call that was not recorded gets calls.size(),
  // which is past all the others, so a missing left-hand call fails the comparison.
  const auto at = [&](const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) - calls.begin();
  };
  EXPECT_LT(at("rename_exclusive .00000000000000000001.json.partial-" + std::to_string(::getpid())),
            at("sync_directory events"));
  // The folder flush is what makes the event's new name durable. If the cache were replaced first,
  // a power cut could leave a snapshot of an event that the log has lost.
  EXPECT_LT(at("sync_directory events"), at("rename_replace .snapshot.json.partial-" + std::to_string(::getpid())));

  // A failing folder flush leaves the event published but uncounted.
  tfs.sync_directory_errno = EIO;
  auto st = store->commit(LocalJobEventKind::progress, "job_progress", *snap);
  ASSERT_FALSE(st.ok());
  // Still 2, the creation event and the first commit. The caller was told the commit failed, so
  // the store must not count an event whose name may not survive.
  EXPECT_EQ(store->event_count, 2u);
}

TEST(LocalJobClock, RefusesTimesOutsideU64Milliseconds) {
  using std::chrono::system_clock;
  // One millisecond before the epoch is the nearest refused time. Converted to unsigned without a
  // check, -1 would become an enormous date.
  auto before = unix_milliseconds(system_clock::time_point(-std::chrono::milliseconds(1)));
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error().text(), "system clock is before Unix epoch");
  EXPECT_EQ(*unix_milliseconds(system_clock::time_point(std::chrono::milliseconds(42))), 42u);
}

// A forked child creates a job and dies at its k-th file operation, for every k: afterwards
// there is no visible job or a complete one, and the id is free again unless the job stands.
TEST_F(LocalJobs, AKillAtAnyFileOperationLeavesNoJobOrACompleteOne) {
  // There is no fixed upper bound: the loop ends when the child finishes before reaching its k-th
  // operation, so steps added to creation later are covered without changing the test.
  for (int k = 1;; ++k) {
    ScratchDir ws;
    const std::string r = ws.file("ws");
    fs::create_directory(r);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::TestFileSystem tfs;
      int count = 0;
      tfs.after_call = [&](std::string_view, const std::string&) {
        // SIGKILL cannot be caught, so no cleanup code runs, much as in a crash. The hook fires
        // after the call, so the k-th operation has already taken effect.
        if (++count == k) ::kill(::getpid(), SIGKILL);
      };
      JobServices s;
      s.fs = &tfs;
      auto a = create_args(r, source);
      a.job_id = "job-1";
      // The child leaves through _exit, which skips destructors and exit handlers. Returning
      // instead would let it carry on as a second copy of the test program.
      std::string out;
      ::_exit(cli::run_local_job_create(a, s, out).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status);
    std::vector<std::string> visible;
    // An early kill can come before jobs exists. Names with a leading dot are staging folders,
    // which a killed creation may leave and which do not count as jobs.
    if (fs::exists(r + "/jobs"))
      for (const auto& name : test_support::list_dir(r + "/jobs"))
        if (name.front() != '.') visible.push_back(name);
    if (!visible.empty()) {
      ASSERT_EQ(visible, std::vector<std::string>{"job-1"}) << k;
      // A visible name is not enough: the job must open and report its status, which reads the
      // request and the event log.
      auto store = JobStore::open(r + "/jobs/job-1");
      ASSERT_TRUE(store.ok()) << k << ": " << store.error().text();
      ASSERT_TRUE(store->status().ok()) << k;
      EXPECT_EQ(store->event_count, 1u);
    } else {
      // Nothing visible: the id can be created now.
      auto a = create_args(r, source);
      // Uses the same id in the same workspace, with whatever the killed child left still there,
      // so leftovers must not block a new creation.
      a.job_id = "job-1";
      std::string out;
      ASSERT_TRUE(cli::run_local_job_create(a, {}, out).ok()) << k;
    }
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << k;
      // Guards against a hook that is never called: the first child would then finish unharmed and
      // the test would pass at k = 1 without a single kill. Ending at k means that k - 1 children
      // were killed, so at least 5 kill points were tried.
      ASSERT_GT(k, 5);
      break;
    }
  }
}

// Runs the engine as a separate process, which adds what the direct calls above do not cover:
// option parsing, exit codes and the split between standard output and standard error.
TEST(LocalJobCommands, CreateAndStatusFromTheCommandLine) {
  ScratchDir dir;
  const std::string ws = dir.file("WS");
  fs::create_directory(ws);
  const std::string clip = dir.write("clip.mov", std::string(4096, 'c'));
  auto made = test_support::run_engine({"local-job-create", ws, clip, "--format", "json"});
  ASSERT_EQ(made.status, 0) << made.err;
  auto report = json::parse(made.out);
  ASSERT_TRUE(report.ok());
  const std::string id = *report->find("snapshot")->find("job_id")->as_string();
  auto status = test_support::run_engine({"local-job-status", ws + "/jobs/" + id});
  ASSERT_EQ(status.status, 0) << status.err;
  // The status command is run without --format here, so this also shows that text is its default
  // output.
  EXPECT_EQ(status.out.rfind("Reelkeep local job controller\n\nJob: " + id + "\nState: Created\n", 0), 0u);
  EXPECT_EQ(status.out.find("Result"), std::string::npos);
  EXPECT_EQ(status.out.find("Error"), std::string::npos);

  // The same id twice, or an id that leaves jobs: exit 1, nothing printed, the first job kept.
  const std::string before = read_file(ws + "/jobs/" + id + "/request.json");
  // The two ids fail for different reasons, one because the name is taken and the other by the
  // naming rule, yet a calling script sees the same result for both.
  for (const std::string& bad : {id, std::string("../x")}) {
    auto again = test_support::run_engine({"local-job-create", ws, clip, "--job-id", bad});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.out.empty());
    EXPECT_EQ(again.err.rfind("error: ", 0), 0u);
  }
  EXPECT_EQ(read_file(ws + "/jobs/" + id + "/request.json"), before);
  EXPECT_EQ(test_support::list_dir(ws + "/jobs"), std::vector<std::string>{id});
}

}  // namespace local_jobs_cases
}  // namespace
