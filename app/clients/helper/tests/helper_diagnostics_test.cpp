/*
 * Checks the diagnostics command from its argument list to its exit status, against a helper that
 * is only a script. ScriptedReading answers queries from tables, logs each call and moves a
 * counter that stands for elapsed time, so a test can state exactly which queries were asked and
 * when the budget ran out. The builders supply replies the collection accepts, and a test then
 * alters a field or swaps in a failure. Reports from collect, or built by hand, are judged through
 * their error codes, their encoded JSON and the status that write returns.
 */
#include "app/clients/helper/helper_diagnostics.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/json.h"
#include "platform/unique_fd.h"
#include "support/scratch_dir.h"

namespace {
namespace helper_diagnostics_cases {

using app::HelperClientFailure;
using app::HelperDiagnosticsCommand;
using app::HelperOutcome;
using app::PrivilegedHelperClientError;
using Command = HelperDiagnosticsCommand;
using Kind = Command::Mode::Kind;
namespace hp = helper_protocol;

// The number goes in twice as hex, in the first and last group: uuid(0xabc) is
// 00000abc-0000-4000-8000-000000000abc. That is 36 characters, and the array's 37th byte holds the
// terminator.
std::string uuid(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", n, n);
  return text;
}

// The state decides what collect does next: without a requested scan, extractions are listed for
// "completed" scans and not for "running" or "failed" ones. The device digest is the one
// extraction() uses, so the two agree unless a test changes one.
hp::HelperPhysicalScanStatusResponse scan(int n, std::string state = "completed") {
  hp::HelperPhysicalScanStatusResponse s;
  s.jobId = uuid(n);
  s.physicalDeviceIdentitySha256 = std::string(64, 'a');
  s.state = std::move(state);
  s.phase = "done";
  return s;
}

// Adding 1000 keeps extraction ids apart from the small scan ids: extraction(id, 0) gets
// uuid(1000), which begins 000003e8. The id depends on n alone, so two scans given the same n
// would share an id, and with it their entry in ScriptedReading::details.
hp::HelperPhysicalExtractionStatusResponse extraction(const std::string& scanId, int n) {
  hp::HelperPhysicalExtractionStatusResponse e;
  e.scanJobId = scanId;
  e.extractionId = uuid(1000 + n);
  e.physicalDeviceIdentitySha256 = std::string(64, 'a');
  e.state = "completed";
  e.phase = "done";
  e.artifactDirectory = "/var/tmp/com.dovrin.extractions/x";
  return e;
}

HelperClientFailure clientError(PrivilegedHelperClientError::Case kind) { return PrivilegedHelperClientError::of(kind); }

// A helper as a script: each query answers from its table and is logged in order. The elapsed
// time advances by `stepPerQuery` with each query asked.
class ScriptedReading : public app::HelperDiagnosticsReading {
 public:
  // The defaults are a status without an error and an empty scan list, so an untouched script
  // gives a collection that ends without errors after two queries.
  HelperOutcome<hp::HelperStatusResponse> statusReply = hp::HelperStatusResponse{};
  HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> scans =
      std::vector<hp::HelperPhysicalScanStatusResponse>{};
  // An id without an entry makes at() throw before the call is logged, so a query the test did not
  // foresee ends the test instead of getting an invented answer. The same holds for details.
  std::map<std::string, HelperOutcome<hp::HelperPhysicalScanStatusResponse>> scanStatus;
  std::map<std::string, HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>> extractions;
  std::map<std::string, HelperOutcome<hp::HelperPhysicalExtractionStatusResponse>> details;  // by extraction id
  std::vector<std::string> calls;
  std::chrono::nanoseconds now{0};
  std::chrono::nanoseconds stepPerQuery{0};

  // The closure reads `now` at each call through this object, so the collection sees the time move
  // between queries. It must not be called after the helper is gone.
  Command::Elapsed elapsed() {
    return [this] { return now; };
  }

  HelperOutcome<hp::HelperStatusResponse> status() override { return ask("status", statusReply); }
  HelperOutcome<std::vector<hp::HelperPhysicalScanStatusResponse>> listPhysicalScans() override {
    return ask("listScans", scans);
  }
  HelperOutcome<hp::HelperPhysicalScanStatusResponse> physicalScanStatus(const std::string& jobId) override {
    return ask("scanStatus " + jobId, scanStatus.at(jobId));
  }
  HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>> listPhysicalExtractions(
      const std::string& scanJobId) override {
    // Unlike the two tables read with at(), a scan without an entry here answers with an empty
    // list. The query is still logged and still costs its time step.
    auto found = extractions.find(scanJobId);
    if (found == extractions.end())
      return ask("listExtractions " + scanJobId,
                 HelperOutcome<std::vector<hp::HelperPhysicalExtractionStatusResponse>>(
                     std::vector<hp::HelperPhysicalExtractionStatusResponse>{}));
    return ask("listExtractions " + scanJobId, found->second);
  }
  HelperOutcome<hp::HelperPhysicalExtractionStatusResponse> physicalExtractionStatus(
      const std::string& scanJobId, const std::string& extractionId) override {
    return ask("detail " + scanJobId + " " + extractionId, details.at(extractionId));
  }

 private:
  template <class T>
  T ask(std::string call, const T& answer) {
    // The call is logged and the time moved on before the answer goes back, as if the query itself
    // had taken stepPerQuery. The next budget check therefore sees the time this query used. The
    // answer is a copy, so the table can be asked again.
    calls.push_back(std::move(call));
    now += stepPerQuery;
    return answer;
  }
};

// Each error becomes "stage/code" in the order recorded, for example
// "list_scans/helper_query_failed", so one comparison covers count, order and both names.
std::vector<std::string> codes(const Command::Report& report) {
  std::vector<std::string> out;
  for (const auto& e : report.errors) out.push_back(e.stage + "/" + e.code);
  return out;
}

// A report that does not encode is noted as a test failure and parsed as "null", so the error
// result is never dereferenced here.
json::Value encodedValue(const Command::Report& report) {
  auto text = Command::encoded(report);
  EXPECT_TRUE(text.ok());
  auto value = json::parse(text.ok() ? *text : "null");
  EXPECT_TRUE(value.ok());
  return value.ok() ? *value : json::Value();
}

TEST(HelperDiagnosticsMode, ArgumentListsGiveTheirMode) {
  // The id needs hex letters for the upper-case row to mean anything: uuid(1) holds digits alone
  // and would be unchanged by toupper, while 0xabc becomes 0xABC and must be refused.
  const std::string id = uuid(0xabc);
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    std::optional<std::string> scanId;
  };
  // A list that merely lacks the flag is not requested, but one with the flag in the wrong place,
  // a misspelling that begins with it, or anything else after it than one scan id is invalid. The
  // last row's id has lost its first digit and is 35 characters long.
  const Case cases[] = {
      {{}, Kind::notRequested, {}},
      {{"--resource-probe", "extra"}, Kind::notRequested, {}},
      {{"-platform", "offscreen"}, Kind::notRequested, {}},
      {{"--helper-diagnostics"}, Kind::diagnostics, {}},
      {{"--helper-diagnostics", "--scan-id", id}, Kind::diagnostics, id},
      {{"--resource-probe", "--helper-diagnostics"}, Kind::invalid, {}},
      {{"--helper-diagnosticsx"}, Kind::invalid, {}},
      {{"--helper-diagnostics", "--scan-id"}, Kind::invalid, {}},
      {{"--helper-diagnostics", "--scan-id", upper}, Kind::invalid, {}},
      {{"--helper-diagnostics", "--scan-id", id, "extra"}, Kind::invalid, {}},
      {{"--scan-id", id, "--helper-diagnostics"}, Kind::invalid, {}},
      {{"--helper-diagnostics", "--scan", id}, Kind::invalid, {}},
      {{"--helper-diagnostics", "--scan-id", id.substr(1)}, Kind::invalid, {}},
  };
  for (const Case& c : cases) {
    const Command::Mode mode = Command::mode(c.arguments);
    EXPECT_EQ(mode.kind, c.kind) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(mode.scanId, c.scanId) << ::testing::PrintToString(c.arguments);
  }
}

TEST(HelperDiagnosticsCollect, WithoutAScanListsTheExtractionsOfCompletedScansOnly) {
  ScriptedReading helper;
  helper.scans = std::vector{scan(1), scan(2, "running"), scan(3, "failed"), scan(4)};
  // Only scan 1 has an entry. Scan 4 is completed too, so it is asked and answers with an empty
  // list.
  helper.extractions.emplace(uuid(1), std::vector{extraction(uuid(1), 1)});
  const auto report = Command::collect(helper, std::nullopt, helper.elapsed());
  EXPECT_TRUE(report.errors.empty());
  EXPECT_EQ(report.scans.size(), 4u);
  EXPECT_EQ(helper.calls, (std::vector<std::string>{"status", "listScans", "listExtractions " + uuid(1),
                                                    "listExtractions " + uuid(4)}));
  // Both completed scans get an entry, scan 4 with no jobs, so a reader can tell "asked and none
  // found" from "not asked". Details stay empty because they are fetched for a requested scan
  // alone.
  ASSERT_EQ(report.extractions.size(), 2u);
  EXPECT_EQ(report.extractions[0].jobs.size(), 1u);
  EXPECT_TRUE(report.extractionDetails.empty());
  EXPECT_FALSE(report.requestedScanId.has_value());
}

TEST(HelperDiagnosticsCollect, FailuresEndTheCollectionAsTheirTableSays) {
  using Case_ = PrivilegedHelperClientError::Case;
  struct Case {
    const char* name;
    std::function<void(ScriptedReading&)> script;
    std::optional<std::string> scanId;
    std::vector<std::string> errors;
    // The scans the report keeps, and the queries asked including the one that failed. Together
    // they show that a failure ends the collection without discarding what came before.
    size_t scans;
    size_t calls;
  };
  std::vector<hp::HelperPhysicalScanStatusResponse> many;
  // These scans are running, so none would lead to an extraction query. The expected two calls and
  // zero kept scans show that the list is refused whole, not cut to a permitted length.
  for (int k = 0; k < 101; ++k) many.push_back(scan(k, "running"));
  const Case cases[] = {
      {"unreachable", [](ScriptedReading& h) { h.statusReply = clientError(Case_::connectionFailed); }, {},
       {"helper_status/helper_query_failed"}, 0, 1},
      {"another build", [](ScriptedReading& h) { h.statusReply = clientError(Case_::helperUpdateRequired); }, {},
       {"helper_status/helper_update_required"}, 0, 1},
      {"no scans", [](ScriptedReading&) {}, {}, {}, 0, 2},
      {"the client refuses 70 scans",
       [](ScriptedReading& h) { h.scans = clientError(Case_::unsafePhysicalScanResponse); }, {},
       {"list_scans/helper_query_failed"}, 0, 2},
      {"101 scans meet the second guard", [&](ScriptedReading& h) { h.scans = many; }, {},
       {"list_scans/scan_limit_exceeded"}, 0, 2},
      {"unknown requested scan",
       [](ScriptedReading& h) {
         // The reply carries the right job id but says the job is unknown. It counts as not found,
         // the scan is left out of the report, and its extractions are not asked for: two calls in
         // all.
         auto s = scan(5);
         s.errorCode = "job_not_found";
         h.scanStatus.emplace(uuid(5), s);
       },
       uuid(5), {"scan_status/scan_not_found"}, 0, 2},
      {"a reply for another scan", [](ScriptedReading& h) { h.scanStatus.emplace(uuid(5), scan(6)); }, uuid(5),
       {"scan_status/scan_not_found"}, 0, 2},
      {"a failed extraction list",
       [](ScriptedReading& h) {
         // Both scans are completed and the first one's extraction list fails. The third call is
         // the last, so scan 2 is never asked about, while both scans stay in the report.
         h.scans = std::vector{scan(1), scan(2)};
         h.extractions.emplace(uuid(1), clientError(Case_::unsafePhysicalExtractionResponse));
       },
       {}, {"list_extractions/helper_query_failed"}, 2, 3},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh helper, since the call log and the tables would otherwise carry over.
    ScriptedReading helper;
    c.script(helper);
    const auto report = Command::collect(helper, c.scanId, helper.elapsed());
    EXPECT_EQ(codes(report), c.errors) << c.name;
    EXPECT_EQ(report.scans.size(), c.scans) << c.name;
    EXPECT_EQ(helper.calls.size(), c.calls) << c.name << ": " << ::testing::PrintToString(helper.calls);
  }
}

TEST(HelperDiagnosticsCollect, ARequestedScanGetsDetailsForItsFirstEightExtractions) {
  ScriptedReading helper;
  const std::string id = uuid(9);
  helper.scanStatus.emplace(id, scan(9));
  std::vector<hp::HelperPhysicalExtractionStatusResponse> twelve;
  for (int k = 0; k < 12; ++k) {
    twelve.push_back(extraction(id, k));
    // Each extraction's detail starts out equal to its list entry, and all twelve are scripted.
    // The limit of eight is thus the collection's own choice and not a missing answer.
    helper.details.emplace(twelve.back().extractionId, twelve.back());
  }
  // The third detail names another device; the next is still asked.
  auto otherDevice = twelve[2];
  otherDevice.physicalDeviceIdentitySha256 = std::string(64, 'b');
  helper.details.at(twelve[2].extractionId) = otherDevice;
  helper.extractions.emplace(id, twelve);

  const auto report = Command::collect(helper, id, helper.elapsed());
  EXPECT_EQ(report.requestedScanId, id);
  ASSERT_EQ(report.extractions.size(), 1u);
  EXPECT_EQ(report.extractions[0].jobs.size(), 12u);
  // Eight details are asked and the one naming another device is dropped, which leaves seven. A
  // mismatch is reported with the same code as a failed query.
  EXPECT_EQ(report.extractionDetails.size(), 7u);
  ASSERT_EQ(codes(report), std::vector<std::string>{"extraction_status/helper_query_failed"});
  EXPECT_EQ(report.errors[0].scanJobId, id);
  // Status, scan status and extraction list make three calls, and eight details follow, eleven in
  // all. The last names twelve[7], so the first eight are taken in list order.
  EXPECT_EQ(helper.calls.size(), 3u + 8u);
  EXPECT_EQ(helper.calls.back(), "detail " + id + " " + twelve[7].extractionId);
}

TEST(HelperDiagnosticsCollect, AFailedScanQueryStillListsThatScansExtractions) {
  ScriptedReading helper;
  const std::string id = uuid(3);
  // A failed query differs from a job reported as unknown: the scan may well exist, so its
  // extractions and their details are still collected, and the report holds them beside the error.
  helper.scanStatus.emplace(id, clientError(PrivilegedHelperClientError::Case::connectionFailed));
  helper.extractions.emplace(id, std::vector{extraction(id, 0)});
  helper.details.emplace(extraction(id, 0).extractionId, extraction(id, 0));
  const auto report = Command::collect(helper, id, helper.elapsed());
  EXPECT_EQ(codes(report), std::vector<std::string>{"scan_status/helper_query_failed"});
  EXPECT_TRUE(report.scans.empty());
  EXPECT_EQ(report.extractions.size(), 1u);
  EXPECT_EQ(report.extractionDetails.size(), 1u);
}

TEST(HelperDiagnosticsCollect, NoQueryStartsOnceSixtySecondsHavePassed) {
  // The budget runs out exactly before the n-th query: that query's stage is recorded and
  // nothing more is asked.
  const std::string id = uuid(4);
  // The stages stand in the order the queries are asked, so stages[n] is the query that finds the
  // budget spent.
  const char* stages[] = {"helper_status", "scan_status", "list_extractions", "extraction_status"};
  for (int n = 0; n < 4; ++n) {
    ScriptedReading helper;
    helper.scanStatus.emplace(id, scan(4));
    helper.extractions.emplace(id, std::vector{extraction(id, 0)});
    helper.details.emplace(extraction(id, 0).extractionId, extraction(id, 0));
    // After n queries exactly 60 s have passed: one of 60 s, two of 30 s or three of 20 s.
    // Reaching the limit exactly therefore already counts as expired. For n = 0 the max avoids
    // dividing by zero, and the next line starts the time at 60 s instead.
    helper.stepPerQuery = std::chrono::seconds(60) / std::max(n, 1);
    if (n == 0) helper.now = std::chrono::seconds(60);
    const auto report = Command::collect(helper, id, helper.elapsed());
    ASSERT_EQ(report.errors.size(), 1u) << n;
    EXPECT_EQ(report.errors[0].stage, stages[n]);
    EXPECT_EQ(report.errors[0].code, "diagnostic_time_budget_exhausted");
    EXPECT_EQ(report.errors[0].message, "The 60-second query-start budget expired; collected evidence is retained.");
    EXPECT_EQ(helper.calls.size(), static_cast<size_t>(n));
  }
}

TEST(HelperDiagnosticsCollect, ABadScanIdFromAnotherCallerAsksNothing) {
  ScriptedReading helper;
  // The mode parser already refuses such an id, but collect checks for itself, before the status
  // query.
  const auto report = Command::collect(helper, std::string("NOT-A-UUID"), helper.elapsed());
  EXPECT_EQ(codes(report), std::vector<std::string>{"arguments/invalid_scan_id"});
  EXPECT_TRUE(helper.calls.empty());
}

TEST(HelperDiagnosticsEncoding, KeysAreSnakeCaseSortedAndSlashesEscaped) {
  // A run of capitals is one word, so helperPID gives helper_pid and URLValue gives url_value.
  // Digits do not start a word, and underscores at either end stay.
  const std::pair<const char*, const char*> names[] = {
      {"schemaVersion", "schema_version"},
      {"physicalDeviceIdentitySha256", "physical_device_identity_sha256"},
      {"helperPID", "helper_pid"},
      {"operationID", "operation_id"},
      {"_leading", "_leading"},
      {"trailing_", "trailing_"},
      {"URLValue", "url_value"},
      {"sha256Sum", "sha256_sum"},
  };
  for (const auto& [in, out] : names) EXPECT_EQ(app::snakeCaseKey(in), out) << in;

  Command::Report report;
  report.requestedScanId = uuid(1);
  report.helperStatus = hp::HelperStatusResponse{};
  auto s = scan(1);
  // The keys of this free-form map are data and keep their spelling: someKey is not turned into
  // some_key. "Z" comes first because upper-case letters precede lower-case ones in byte order.
  s.diagnosticEvents = std::vector{hp::HelperDiagnosticEvent{"2025-03-14T09:26:53Z", 42, "7", uuid(1), "started",
                                                             {{"someKey", "a/b"}, {"Z", "z"}}}};
  report.scans.push_back(s);
  report.extractions.push_back({uuid(1), {extraction(uuid(1), 0)}});
  report.errors.push_back({"list_scans", std::nullopt, "helper_query_failed", "x"});
  const std::string text = *Command::encoded(report);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "compact";
  EXPECT_NE(text.find(R"("artifact_directory":"\/var\/tmp\/com.dovrin.extractions\/x")"), std::string::npos);
  EXPECT_NE(text.find(R"("fields":{"Z":"z","someKey":"a\/b"})"), std::string::npos);
  EXPECT_NE(text.find(R"("helper_pid":42)"), std::string::npos);
  EXPECT_NE(text.find(R"("operation_id":)"), std::string::npos);
  EXPECT_EQ(text.find("\"scan_job_id\":null"), std::string::npos);

  const json::Value value = encodedValue(report);
  std::vector<std::string> keys;
  for (const auto& [key, member] : *value.as_object()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"command", "diagnostic_source_operations_started", "errors",
                                            "extraction_details", "extractions", "helper_status", "output",
                                            "requested_scan_id", "scans", "schema_version",
                                            "source_opened_by_diagnostic", "source_writes_performed_by_diagnostic",
                                            "succeeded"}));
  // Every object the report holds is in byte order of its keys, the free-form map included.
  std::function<void(const json::Value&)> sortedEverywhere = [&](const json::Value& v) {
    if (const auto* object = v.as_object()) {
      // Comparing neighbours is enough to prove the whole order, and the strict comparison also
      // rules out a key that appears twice.
      for (size_t k = 1; k < object->size(); ++k) EXPECT_LT((*object)[k - 1].first, (*object)[k].first);
      for (const auto& [key, member] : *object) sortedEverywhere(member);
    } else if (const auto* array = v.as_array()) {
      for (const auto& element : *array) sortedEverywhere(element);
    }
  };
  sortedEverywhere(value);
  const json::Value& failure = (*value.find("errors")->as_array())[0];
  EXPECT_EQ(failure.find("scan_job_id"), nullptr);
  EXPECT_EQ(value.find("succeeded")->as_bool(), false);
  const json::Value& job = (*(*value.find("extractions")->as_array())[0].find("jobs")->as_array())[0];
  EXPECT_EQ(job.find("output_sha256"), nullptr) << "absent optionals are left out";
  EXPECT_NE(job.find("physical_device_identity_sha256"), nullptr);
}

TEST(HelperDiagnosticsEncoding, AReportJsonCannotHoldIsRefused) {
  Command::Report nonFinite;
  auto s = scan(1);
  s.createdAtUnixSeconds = std::nan("");
  nonFinite.scans.push_back(s);
  EXPECT_FALSE(Command::encoded(nonFinite).ok());

  // Just under and at the limit: the free-form field grows the report byte for byte.
  Command::Report large;
  large.scans.push_back(scan(1));
  large.scans[0].diagnosticEvents = std::vector{hp::HelperDiagnosticEvent{}};
  const size_t base = Command::encoded(large)->size() - 1;
  // The new entry costs six bytes beside its value: the quoted key, the colon and the value's two
  // quotes. With limit - base - 7 letters the document comes to limit - 1 bytes, not counting its
  // newline.
  large.scans[0].diagnosticEvents->at(0).fields["k"] = std::string(Command::outputLimitBytes - base - 7, 'x');
  const auto fits = Command::encoded(large);
  ASSERT_TRUE(fits.ok());
  EXPECT_EQ(fits->size() - 1, Command::outputLimitBytes - 1);
  // One more byte brings the document to the limit itself, and that is refused: with its newline
  // it would be one byte over.
  large.scans[0].diagnosticEvents->at(0).fields["k"].push_back('x');
  EXPECT_FALSE(Command::encoded(large).ok());
}

// Standard output as a test sees it: a scratch file, or a descriptor that cannot be written.
std::string readAll(const std::filesystem::path& file) {
  std::string text;
  platform::UniqueFd fd(::open(file.c_str(), O_RDONLY));
  char buffer[65536];
  // The loop ends at the end of the file and on a read error alike, so a failed read shows up as
  // missing text in the caller's comparison.
  for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  return text;
}

TEST(HelperDiagnosticsWrite, StatusesFollowTheReportAndTheOutput) {
  test_support::ScratchDir scratch;
  const auto file = scratch.path() / "out.json";
  // Truncating on open keeps the tail of a longer earlier report out of the next one, since the
  // calls share one file. The descriptor is closed before the file is read back.
  auto written = [&](const std::function<int(int)>& write) {
    platform::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    const int status = write(fd.get());
    fd.reset();
    return std::pair{status, readAll(file)};
  };

  Command::Report clean;
  auto [cleanStatus, cleanText] = written([&](int fd) { return Command::write(clean, 1, fd); });
  EXPECT_EQ(cleanStatus, 0);
  EXPECT_NE(cleanText.find("\"succeeded\":true"), std::string::npos);

  Command::Report failed;
  failed.errors.push_back({"helper_status", std::nullopt, "helper_query_failed", "x"});
  EXPECT_EQ(written([&](int fd) { return Command::write(failed, 1, fd); }).first, 1);

  auto [usageStatus, usageText] = written([](int fd) { return Command::writeInvalidArguments(fd); });
  EXPECT_EQ(usageStatus, 2);
  const json::Value usage = *json::parse(usageText);
  const auto& errors = *usage.find("errors")->as_array();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(*errors[0].find("message")->as_string(), "Usage: DovrinApp --helper-diagnostics [--scan-id UUID]");
  EXPECT_EQ(*errors[0].find("code")->as_string(), "invalid_arguments");
  EXPECT_EQ(usage.find("requested_scan_id"), nullptr);

  Command::Report unencodable;
  // The infinite time below cannot be written as JSON. write then puts out a substitute report
  // that keeps the requested id, drops the scans and names diagnostic_output_invalid, so the
  // reader still gets valid JSON, with status 1.
  unencodable.requestedScanId = uuid(2);
  unencodable.scans.push_back(scan(1));
  unencodable.scans[0].createdAtUnixSeconds = INFINITY;
  auto [replacedStatus, replacedText] = written([&](int fd) { return Command::write(unencodable, 7, fd); });
  EXPECT_EQ(replacedStatus, 1);
  const json::Value replaced = *json::parse(replacedText);
  EXPECT_EQ(*replaced.find("requested_scan_id")->as_string(), uuid(2));
  EXPECT_TRUE(replaced.find("scans")->as_array()->empty());
  EXPECT_EQ(*(*replaced.find("errors")->as_array())[0].find("code")->as_string(), "diagnostic_output_invalid");

  // A closed descriptor and a full device.
  EXPECT_EQ(Command::write(clean, 1, 1'000'000), 74);
  // On Linux, writes to this device fail for lack of space although opening it succeeds. The check
  // is skipped where the device cannot be opened.
  platform::UniqueFd full(::open("/dev/full", O_WRONLY));
  if (full.valid()) {
    EXPECT_EQ(Command::write(clean, 1, full.get()), 74);
  }
  // An output that cannot be written outranks the usage error: the status is 74 and not 2.
  EXPECT_EQ(Command::writeInvalidArguments(1'000'000), 74);
}

}  // namespace helper_diagnostics_cases
}  // namespace
