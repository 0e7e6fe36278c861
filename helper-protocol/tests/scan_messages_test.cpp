/*
 * Tests the messages of a physical scan: starting it, asking for its status or a page of groups,
 * listing jobs and deleting one. Two builders, completed and running, give statuses that pass
 * every application rule, and the tables change them to break a chosen one. The helper's
 * constructors and the application's checks are tested against each other, so that a refusal or a
 * shortened list the helper builds is still accepted by the reader. Broken rules are reported by
 * number, which makes the order of checking part of what is tested.
 */
#include "helper-protocol/scan_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/value_rules.h"

namespace {
namespace scan_messages_cases {

using namespace helper_protocol;

const std::string kDisk(64, 'a');
const std::string kJob = "0f8fad5b-d9cb-469f-a165-70867728950e";

// Works for any request with a validate(), and also demands that a refusal is invalidRequest and
// not some other error.
template <class M>
void expectValid(const M& m, bool valid, const std::string& what) {
  const auto checked = m.validate();
  EXPECT_EQ(checked.ok(), valid) << what;
  if (!checked.ok()) {
    EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest)) << what;
  }
}

// The span from 1 << 20 to 2 << 20 is filled to the last byte by validated frames, so adding a
// single byte to the total is enough to break the group rule.
HelperPhysicalScanGroupSummary group(int64_t id) {
  HelperPhysicalScanGroupSummary g;
  g.groupId = id;
  g.width = 6144;
  g.height = 3456;
  g.sliceColumns = 8;
  g.sliceRows = 4;
  g.frameCount = 24;
  g.startOffset = 1 << 20;
  g.endOffsetExclusive = 2 << 20;
  g.totalValidatedFrameBytes = 1 << 20;
  g.physicalLayout = "exactly_adjacent_validated_frames";
  g.sensorFramesPerSecond = 24.0;
  return g;
}

// A completed scan's status as the helper builds it, with `groups` groups on page 0.
HelperPhysicalScanStatusResponse completed(size_t groups = 2) {
  HelperPhysicalScanStatusResponse v;
  v.jobId = kJob;
  v.physicalDeviceIdentitySha256 = kDisk;
  v.state = "completed";
  v.phase = "completed";
  v.overallBasisPoints = 10'000;
  v.phaseCompletedBytes = v.phaseTotalBytes = 8 << 20;
  v.candidateCount = 60;
  v.validatedCount = 48;
  v.rejectedCount = 12;
  // Follows the number of groups attached, which fits groupsTruncated being false; a count that
  // disagrees with the list breaks rule 7.
  v.groupCount = static_cast<int64_t>(groups);
  v.sourceSha256 = std::string(64, 'c');
  v.groups.emplace();
  for (size_t k = 1; k <= groups; ++k) v.groups->push_back(group(static_cast<int64_t>(k)));
  v.groupsTruncated = false;
  v.checkpointRetained = true;
  v.createdAtUnixSeconds = 1741944413.0;
  v.diagnosticEvents = std::vector<HelperDiagnosticEvent>(
      8, HelperDiagnosticEvent{"2025-03-14T09:26:53Z", 7, "1", kJob, "engine_exited", {{"status", "0"}}});
  v.readStability = HelperReadStability::make(2, 8 << 20, 128, 0);
  // Passing through make applies the same fixing of fields that the helper's own statuses get.
  return HelperPhysicalScanStatusResponse::make(std::move(v));
}

// Starts from a completed scan without groups and removes what belongs to a finished one. The
// truncation flag has to go along with the groups, since a flag without a list breaks rule 7.
HelperPhysicalScanStatusResponse running() {
  auto s = completed(0);
  s.state = "running";
  s.phase = "scanning_frames";
  s.overallBasisPoints = 4'200;
  s.groups.reset();
  s.groupsTruncated.reset();
  s.sourceSha256.reset();
  return s;
}

// Sizes must be whole sectors: 4096 * 3 passes with 4,096-byte sectors, while 1,000 is not a
// multiple of 512. An extended job's id must be in lower case, and both acknowledgements are
// required.
TEST(ScanMessages, StartRequestValidation) {
  const auto base = HelperPhysicalScanStartRequest::make(kDisk, 1 << 20, 512, true, true, false);
  struct Case {
    const char* what;
    std::function<void(HelperPhysicalScanStartRequest&)> change;
    bool valid;
  };
  const Case cases[] = {
      {"no unmount wanted", [](auto&) {}, true},
      {"4096-byte sectors, whole multiple", [](auto& r) { r.expectedLogicalSectorSizeBytes = 4096; r.expectedSizeBytes = 4096 * 3; }, true},
      {"extending a scan", [](auto& r) { r.extendScanJobId = kJob; }, true},
      {"extended id in upper case", [](auto& r) { r.extendScanJobId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }, false},
      {"schema 0", [](auto& r) { r.schemaVersion = 0; }, false},
      {"identity of 63 digits", [](auto& r) { r.physicalDeviceIdentitySha256.pop_back(); }, false},
      {"1,000 bytes of 512-byte sectors", [](auto& r) { r.expectedSizeBytes = 1000; }, false},
      {"no image not acknowledged", [](auto& r) { r.acknowledgeNoForensicImage = false; }, false},
      {"unmount not acknowledged", [](auto& r) { r.acknowledgeSourceWillBeUnmounted = false; }, false},
  };
  for (const auto& c : cases) {
    auto r = base;
    c.change(r);
    expectValid(r, c.valid, c.what);
  }
}

TEST(ScanMessages, JobAndGroupsRequestValidation) {
  expectValid(HelperPhysicalScanJobRequest::make(kJob), true, "job request");
  expectValid(HelperPhysicalScanJobRequest{2, kJob}, false, "job request of schema 2");
  expectValid(HelperPhysicalScanJobRequest::make("not-a-uuid"), false, "job request with a bad id");
  // The last page is 7,812, counted from 0. That makes 7,813 pages of 128 groups, or 1,000,064
  // groups that can be asked for.
  const std::pair<int64_t, bool> pages[] = {{0, true}, {7812, true}, {7813, false}, {-1, false}, {INT64_MIN, false}};
  for (auto [page, valid] : pages) expectValid(HelperPhysicalGroupsRequest{kJob, page}, valid, "page " + std::to_string(page));
  // The all-zero id has the proper form and passes; the value rule looks at the form, not at
  // whether such a job exists.
  expectValid(HelperPhysicalGroupsRequest{std::string(zeroJobId), 0}, true, "zero id");
  expectValid(HelperPhysicalGroupsRequest{kJob + "0", 0}, false, "37-byte id");
}

// make overrides its input for the schema version and the two write flags, so a caller cannot send
// out other values by mistake.
TEST(ScanMessages, StatusConstructorFixesWriteFlagsAndKeepsOnlyValidReadStability) {
  auto v = running();
  v.sourceWritesPerformed = v.outputMediaCreated = true;
  v.schemaVersion = 9;
  // Zero stretches make the record invalid, and make drops it without failing the whole status.
  v.readStability = HelperReadStability::make(0, 8 << 20, 128, 0);
  auto s = HelperPhysicalScanStatusResponse::make(v);
  EXPECT_EQ(s.schemaVersion, 1);
  EXPECT_FALSE(s.sourceWritesPerformed);
  EXPECT_FALSE(s.outputMediaCreated);
  EXPECT_FALSE(s.readStability);
  v.readStability = HelperReadStability::make(2, 8 << 20, 10, 11);
  EXPECT_FALSE(HelperPhysicalScanStatusResponse::make(v).readStability);
  // 10 of 10 blocks differing is valid though unstable. It must be kept, or the reader would not
  // learn of the instability.
  v.readStability = HelperReadStability::make(2, 8 << 20, 10, 10);
  EXPECT_EQ(HelperPhysicalScanStatusResponse::make(v).readStability, v.readStability);
}

// Groups and events are dropped to keep a list of many jobs small in content, while groupCount
// still says 128. The truncation flag is dropped too, because a completed status is accepted
// without groups only if the flag is also absent.
TEST(ScanMessages, ListDropsEventsAndGroupsButKeepsCounts) {
  const auto full = completed(128);
  ASSERT_EQ(full.groups->size(), 128u);
  ASSERT_EQ(full.diagnosticEvents->size(), 8u);
  const auto list = HelperPhysicalScanListResponse::make({full, running()});
  ASSERT_EQ(list.jobs.size(), 2u);
  EXPECT_FALSE(list.jobs[0].groups);
  EXPECT_FALSE(list.jobs[0].groupsTruncated);
  EXPECT_FALSE(list.jobs[0].diagnosticEvents);
  EXPECT_EQ(list.jobs[0].groupCount, 128);
  EXPECT_EQ(list.jobs[0].readStability, full.readStability);
  EXPECT_EQ(scanListFault(list), std::nullopt);
  // The left-out optionals must come back as absent for the decoded list to equal the one encoded.
  const auto decoded = HelperJSON::decode<HelperPhysicalScanListResponse>(HelperJSON::encode(list).value());
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(*decoded, list);
}

// A refusal has no real job or disk to report in some fields, so zero values fill them. They have
// the right form and thus pass the same rules as an ordinary status.
TEST(ScanMessages, RefusalsPassTheApplicationsCheckAndCarryTheirCode) {
  const auto start = HelperPhysicalScanStatusResponse::refusedStart(kDisk, "device_mismatch");
  // The identity asked for is passed along here, so the reply has to repeat it.
  EXPECT_EQ(scanStatusBrokenRule(start, std::string_view(kDisk)), std::nullopt);
  EXPECT_EQ(start.jobId, zeroJobId);
  EXPECT_EQ(start.errorCode, "device_mismatch");
  EXPECT_EQ(HelperJSON::encode(start).value(),
            "{\"schemaVersion\":1,\"jobId\":\"00000000-0000-0000-0000-000000000000\",\"physicalDeviceIdentitySha256\":\"" +
                kDisk +
                "\",\"state\":\"failed\",\"phase\":\"refused\",\"overallBasisPoints\":0,\"phaseCompletedBytes\":0,"
                "\"phaseTotalBytes\":0,\"checkpointRetained\":false,\"resumable\":false,\"sourceWritesPerformed\":false,"
                "\"outputMediaCreated\":false,\"errorCode\":\"device_mismatch\"}");
  // With no identity to repeat, the zero identity takes its place.
  EXPECT_EQ(HelperPhysicalScanStatusResponse::refusedStart(std::nullopt, "request_invalid").physicalDeviceIdentitySha256,
            zeroIdentity);
  const auto op = HelperPhysicalScanStatusResponse::refusedJobOperation(kJob);
  // Checked without an expected disk: a job request names only the job, and the refusal carries
  // the zero identity, which would not match kDisk.
  EXPECT_EQ(scanStatusBrokenRule(op), std::nullopt);
  EXPECT_EQ(op.jobId, kJob);
  EXPECT_EQ(op.physicalDeviceIdentitySha256, zeroIdentity);
  EXPECT_EQ(op.errorCode, jobOperationRefusedCode);
  EXPECT_EQ(HelperPhysicalScanStatusResponse::refusedJobOperation(std::nullopt).jobId, zeroJobId);
}

// Each row gives the number of the first broken rule, or nothing if the status is accepted. Rows
// that could break two rules are built to isolate one: "error not a token" first sets the state to
// failed, because an error code while running already breaks rule 10.
TEST(ScanMessages, ApplicationStatusRules) {
  struct Case {
    const char* what;
    std::function<HelperPhysicalScanStatusResponse()> make;
    std::optional<int> broken;
  };
  // Returns a maker that holds copies of both functions and builds a new status when called, so
  // rows share no state and the captured arguments outlive this call.
  auto changed = [](auto base, auto change) {
    return [=] {
      auto s = base();
      change(s);
      return s;
    };
  };
  using S = HelperPhysicalScanStatusResponse;
  // The wrapper is needed because completed has a parameter with a default value; passed on as a
  // bare function it would lose the default and could not be called without arguments.
  auto c = [] { return completed(); };
  auto r = [] { return running(); };
  // Limits appear as the first value beyond them, such as 10,001 basis points, width 16,385 or a
  // phase of 65 characters. A total of 0 means unknown, so 5 bytes done is then accepted, whereas
  // with a known total one byte more than it breaks rule 3.
  const Case cases[] = {
      {"completed", c, std::nullopt},
      {"running", r, std::nullopt},
      {"completed with 128 groups", [] { return completed(128); }, std::nullopt},
      {"schema 2", changed(c, [](S& s) { s.schemaVersion = 2; }), 1},
      {"job id upper case", changed(c, [](S& s) { s.jobId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }), 1},
      {"another device", changed(c, [](S& s) { s.physicalDeviceIdentitySha256 = std::string(64, 'b'); }), 1},
      {"unknown state", changed(r, [](S& s) { s.state = "paused"; }), 2},
      {"empty phase", changed(r, [](S& s) { s.phase = ""; }), 2},
      {"phase of 65", changed(r, [](S& s) { s.phase = std::string(65, 'p'); }), 2},
      {"phase with a digit", changed(r, [](S& s) { s.phase = "pass2"; }), 2},
      {"10,001 basis points", changed(r, [](S& s) { s.overallBasisPoints = 10'001; }), 3},
      {"-1 basis points", changed(r, [](S& s) { s.overallBasisPoints = -1; }), 3},
      {"done beyond total", changed(r, [](S& s) { s.phaseCompletedBytes = s.phaseTotalBytes + 1; }), 3},
      {"unknown total", changed(r, [](S& s) { s.phaseTotalBytes = 0; s.phaseCompletedBytes = 5; }), std::nullopt},
      {"negative count", changed(r, [](S& s) { s.rejectedCount = -1; }), 4},
      {"upper-case digest", changed(c, [](S& s) { s.sourceSha256 = std::string(64, 'C'); }), 5},
      {"129 groups", [] { auto s = completed(129); return s; }, 6},
      {"two groups with one id", changed(c, [](S& s) { (*s.groups)[1].groupId = 1; }), 6},
      {"group id 0", changed(c, [](S& s) { (*s.groups)[0].groupId = 0; }), 6},
      {"not a hypothesis", changed(c, [](S& s) { (*s.groups)[0].hypothesisOnly = false; }), 6},
      {"width 16,385", changed(c, [](S& s) { (*s.groups)[0].width = 16'385; }), 6},
      {"slice rows 65", changed(c, [](S& s) { (*s.groups)[0].sliceRows = 65; }), 6},
      {"no frames", changed(c, [](S& s) { (*s.groups)[0].frameCount = 0; }), 6},
      {"end at start", changed(c, [](S& s) { (*s.groups)[0].endOffsetExclusive = (*s.groups)[0].startOffset; }), 6},
      {"validated beyond span", changed(c, [](S& s) { (*s.groups)[0].totalValidatedFrameBytes += 1; }), 6},
      {"unknown layout", changed(c, [](S& s) { (*s.groups)[0].physicalLayout = "scattered"; }), 6},
      {"running with a truncation flag", changed(r, [](S& s) { s.groupsTruncated = true; }), 7},
      {"127 groups, count 126", changed([] { return completed(127); }, [](S& s) { s.groupCount = 126; }), 7},
      {"groups without the flag", changed(c, [](S& s) { s.groupsTruncated.reset(); }), 7},
      {"completed at 9,999", changed(c, [](S& s) { s.overallBasisPoints = 9'999; }), 8},
      {"completed without digest", changed(c, [](S& s) { s.sourceSha256.reset(); }), 8},
      {"completed without candidates", changed(c, [](S& s) { s.candidateCount.reset(); }), 8},
      {"completed without groups at all", changed(c, [](S& s) { s.groups.reset(); s.groupsTruncated.reset(); }), std::nullopt},
      {"source written", changed(r, [](S& s) { s.sourceWritesPerformed = true; }), 9},
      {"media created", changed(r, [](S& s) { s.outputMediaCreated = true; }), 9},
      {"error while running", changed(r, [](S& s) { s.errorCode = "engine_failed"; }), 10},
      {"error not a token", changed(r, [](S& s) { s.state = "failed"; s.errorCode = "Engine-Failed"; }), 10},
      {"failed with a code", changed(r, [](S& s) { s.state = "failed"; s.errorCode = "engine_failed"; }), std::nullopt},
  };
  // Handing in kDisk is what lets the "another device" row break rule 1.
  for (const auto& k : cases) EXPECT_EQ(scanStatusBrokenRule(k.make(), std::string_view(kDisk)), k.broken) << k.what;
}

// A fault in the list itself gives just a rule number. A fault in one job gives 3, the job's index
// and the number of the status rule it broke.
TEST(ScanMessages, ApplicationListAndPageRules) {
  EXPECT_EQ(scanListFault({2, {}}), (ScanListFault{1}));
  EXPECT_EQ(scanListFault(HelperPhysicalScanListResponse::make(std::vector(64, running()))), std::nullopt);
  // 64 jobs are accepted and 65 are not.
  EXPECT_EQ(scanListFault(HelperPhysicalScanListResponse::make(std::vector(65, running()))), (ScanListFault{2}));
  auto bad = running();
  bad.overallBasisPoints = 10'001;
  // The second job, index 1, breaks status rule 3 with its 10,001 basis points, hence {3, 1, 3}.
  EXPECT_EQ(scanListFault(HelperPhysicalScanListResponse::make({running(), bad})), (ScanListFault{3, 1, 3}));

  const HelperPhysicalGroupsRequest request{kJob, 3};
  std::vector<HelperPhysicalScanGroupSummary> groups;
  // With 128 groups a page and ids from 1, page 3 starts at 3 * 128 + 1 = 385 and ends at 512.
  for (int64_t k = 385; k < 385 + 128; ++k) groups.push_back(group(k));
  EXPECT_EQ(groupsPageBrokenRule(request, {kJob, 3, groups, std::nullopt}), std::nullopt);
  EXPECT_EQ(groupsPageBrokenRule(request, {std::string(zeroJobId), 3, groups, std::nullopt}), 1);
  EXPECT_EQ(groupsPageBrokenRule(request, {kJob, 4, groups, std::nullopt}), 2);
  auto more = groups;
  // 129 groups are one too many; the id 999 is new, so a duplicate cannot be the cause.
  more.push_back(group(999));
  EXPECT_EQ(groupsPageBrokenRule(request, {kJob, 3, more, std::nullopt}), 3);
  auto twice = groups;
  twice[5].groupId = twice[4].groupId;
  EXPECT_EQ(groupsPageBrokenRule(request, {kJob, 3, twice, std::nullopt}), 3);
  // An empty page with an error code passes the job, page and group rules and fails only at the
  // last, so a reply that reports an error is not taken for a page.
  EXPECT_EQ(groupsPageBrokenRule(request, {kJob, 3, {}, "job_not_found"}), 4);
}

TEST(ScanMessages, GroupPagesAndDeletion) {
  // The count is rounded up: 128 groups need one page, 129 need two, and none need none.
  const std::pair<int64_t, int64_t> pages[] = {{0, 0}, {1, 1}, {128, 1}, {129, 2}, {1'000'064, 7'813}, {1'000'065, 7'814}};
  for (auto [count, expected] : pages) EXPECT_EQ(scanGroupPageCount(count), expected) << count;
  // 1,000,065 groups make 7,814 pages, but the last would be page 7,813, which a request may not
  // ask for. The number to load therefore stops at 7,813, and a negative count gives 0.
  EXPECT_EQ(scanGroupPagesToLoad(1'000'065), 7'813);
  EXPECT_EQ(scanGroupPagesToLoad(-5), 0);
  const auto gone = HelperScanDeletionResponse::make(kJob, false, std::nullopt, std::string(jobNotFoundCode));
  EXPECT_EQ(HelperJSON::encode(gone).value(),
            "{\"schemaVersion\":1,\"jobId\":\"" + kJob + "\",\"deleted\":false,\"errorCode\":\"job_not_found\"}");

  // The application's acceptance of a deletion reply.
  const auto request = HelperPhysicalScanJobRequest::make(kJob);
  struct Case {
    HelperScanDeletionResponse reply;
    std::optional<int> broken;
  };
  // After the schema rule, only a claimed deletion must name the job that was asked for. An empty
  // id is accepted in a refusal, where nothing was deleted, but breaks rule 2 once deleted is
  // true.
  const Case cases[] = {
      {HelperScanDeletionResponse::make(kJob, true, 4096, std::nullopt), std::nullopt},
      {gone, std::nullopt},
      {HelperScanDeletionResponse::make("", false, std::nullopt, "delete_refused"), std::nullopt},
      {{2, kJob, true, 4096, std::nullopt}, 1},
      {{0, kJob, false, std::nullopt, "scan_busy"}, 1},
      {HelperScanDeletionResponse::make(std::string(zeroJobId), true, 0, std::nullopt), 2},
      {HelperScanDeletionResponse::make("", true, 0, std::nullopt), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scanDeletionBrokenRule(request, c.reply), c.broken) << HelperJSON::encode(c.reply).value();
}

// Uses a full page of 128 groups with events and read stability, so nested lists, optionals and
// floating-point values all have to survive for the two statuses to be equal.
TEST(ScanMessages, StatusRoundTripsThroughTheCoding) {
  const auto s = completed(128);
  const auto encoded = HelperJSON::encode(s);
  ASSERT_TRUE(encoded.ok());
  const auto decoded = HelperJSON::decode<HelperPhysicalScanStatusResponse>(*encoded);
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(*decoded, s);
}

}  // namespace scan_messages_cases
}  // namespace
