/*
 * Checks the messages that start, address and report a file extraction: the rules for id lists,
 * the canned refusals, the numbered rules an application applies to a status, and the JSON form.
 * One table of id lists is run through both start requests, each with its own id limit. Two
 * builders supply a valid completed and a valid running status, and the rule tests change such a
 * valid message and compare the outcome. The tests share constants and builders but no changing
 * state, so their order does not matter.
 */
#include "helper-protocol/file_extraction_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace {
namespace file_extraction_messages_cases {

using namespace helper_protocol;
using Status = HelperFileExtractionStatusResponse;
using Ids = std::vector<int64_t>;

// The ids are lower-case with dashes. The upper-case and dash-less spellings in the tests are
// written out by hand from these values, so a changed id must be changed there too.
const std::string kCatalog = "0f8fad5b-d9cb-469f-a165-70867728950e";
const std::string kCarve = "3b241101-e2bb-4255-8caf-4136c566a962";
const std::string kExtraction = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
// The user whose artifact folder a status may name. The folder case for another user relies on 502
// being a different number.
constexpr uint32_t kUser = 501;

// Gives n consecutive ids starting at `from`: count(3, 5) is 5, 6, 7. n must not be negative,
// because the cast would turn it into a huge size.
Ids count(int64_t n, int64_t from = 0) {
  Ids ids(static_cast<size_t>(n));
  std::iota(ids.begin(), ids.end(), from);
  return ids;
}

// The id table both start requests share; `limit` is the first id that fails.
struct IdCase {
  const char* what;
  Ids ids;
  // Absent is valid and means the request names no frame count; a count that is present must lie
  // in 1 to 9.
  std::optional<int64_t> sampleFrames;
  bool valid;
};

// `limit` is exclusive: with 200,000 the long run goes from 195,904 to 199,999 and passes, while
// the id 200,000 fails. It must be at least 4,096, or that run would begin with negative ids and
// the case would no longer be valid.
std::vector<IdCase> idCases(int64_t limit) {
  // The repeats are kept apart on purpose: 5, 9, 5 and a last id equal to the first would both
  // slip through a check that compares neighbours only. The second one has exactly 4,096 entries,
  // so its length cannot be what refuses it.
  return {
      {"one id", {0}, std::nullopt, true},
      {"4,096 distinct ids", count(4096), std::nullopt, true},
      {"4,096 ids ending at the limit", count(4096, limit - 4096), std::nullopt, true},
      {"4,097 ids", count(4097), std::nullopt, false},
      {"no id", {}, std::nullopt, false},
      {"one id twice", {5, 9, 5}, std::nullopt, false},
      {"4,096 ids, the last a repeat of the first", [] { auto v = count(4096); v.back() = 0; return v; }(),
       std::nullopt, false},
      {"the last id below the limit", {limit - 1}, std::nullopt, true},
      {"the limit", {limit}, std::nullopt, false},
      {"-1", {3, -1}, std::nullopt, false},
      {"INT64_MIN", {INT64_MIN}, std::nullopt, false},
      {"1 frame", {1}, 1, true},
      {"9 frames", {1}, 9, true},
      {"0 frames", {1}, 0, false},
      {"10 frames", {1}, 10, false},
      {"-1 frames", {1}, -1, false},
  };
}

TEST(FileExtractionMessages, StartRequestsShareTheirRulesWithTheirOwnIdLimit) {
  // The table writes 4,096 and 9 as literals, so these two lines fail first if a maximum is
  // changed without its cases.
  EXPECT_EQ(HelperFileExtractionStartRequest::maximumFileIds, 4096);
  EXPECT_EQ(HelperFileExtractionStartRequest::maximumSampleFrames, 9);
  for (const auto& c : idCases(2'000'000)) {
    const auto r = HelperFileExtractionStartRequest::make(kCatalog, c.ids, true, c.sampleFrames);
    EXPECT_EQ(r.validate().ok(), c.valid) << "file: " << c.what;
  }
  // The same lists with a tenth of the limit. The cases built from `limit` move with it, and the
  // others stay far enough below 200,000 to keep their verdict.
  for (const auto& c : idCases(200'000)) {
    const auto r = HelperCarveExtractionStartRequest::make(kCarve, c.ids, true, c.sampleFrames);
    EXPECT_EQ(r.validate().ok(), c.valid) << "carve: " << c.what;
  }
  // A carve id of 1,999,999 is a valid file id but not a valid carve id.
  EXPECT_TRUE(HelperFileExtractionStartRequest::make(kCatalog, {1'999'999}, true, std::nullopt).validate().ok());
  EXPECT_FALSE(HelperCarveExtractionStartRequest::make(kCarve, {1'999'999}, true, std::nullopt).validate().ok());

  struct Case {
    const char* what;
    // Damages a request that is otherwise valid, so a refusal can be put down to this one change.
    std::function<void(HelperFileExtractionStartRequest&)> change;
  };
  const Case broken[] = {
      {"not acknowledged", [](auto& r) { r.acknowledgeSourceWillRemainUnmounted = false; }},
      {"schema 2", [](auto& r) { r.schemaVersion = 2; }},
      {"upper-case catalog id", [](auto& r) { r.catalogId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }},
      {"catalog id missing a dash", [](auto& r) { r.catalogId = "0f8fad5bd9cb-469f-a165-70867728950e"; }},
  };
  for (const auto& c : broken) {
    // A new request for each case, so that the damage of one case does not carry over into the
    // next.
    auto r = HelperFileExtractionStartRequest::make(kCatalog, count(10), true, std::nullopt);
    c.change(r);
    const auto checked = r.validate();
    // The error is looked at in the next line, which makes sense only once the check is known to
    // have failed; hence ASSERT here and EXPECT there.
    ASSERT_FALSE(checked.ok()) << c.what;
    EXPECT_TRUE(checked.error().is(HelperProtocolError::invalidRequest)) << c.what;
  }
  auto carve = HelperCarveExtractionStartRequest::make("3B241101-E2BB-4255-8CAF-4136C566A962", {1}, true, 9);
  EXPECT_FALSE(carve.validate().ok());
  // Puts the id right before withdrawing the acknowledgement. Without this step the upper-case id
  // would still refuse the request and the second check would prove nothing.
  carve.carveJobId = kCarve;
  carve.acknowledgeSourceWillRemainUnmounted = false;
  EXPECT_FALSE(carve.validate().ok());
}

TEST(FileExtractionMessages, JobRequestValidation) {
  EXPECT_TRUE(HelperFileExtractionJobRequest::make(kCatalog, kExtraction).validate().ok());
  // The first id may be that of a carve job as well as a catalog; the request has one form for
  // both.
  EXPECT_TRUE(HelperFileExtractionJobRequest::make(kCarve, kExtraction).validate().ok());
  EXPECT_FALSE(HelperFileExtractionJobRequest::make("0f8fad5bd9cb-469f-a165-70867728950e", kExtraction).validate().ok());
  EXPECT_FALSE(HelperFileExtractionJobRequest::make(kCatalog, "7C9E6679-7425-40DE-944B-E07FC1F90AE7").validate().ok());
  // Filled in member by member, because make takes no schema version. The extra parentheses keep
  // the preprocessor from splitting the braces at their commas into several macro arguments.
  EXPECT_FALSE((HelperFileExtractionJobRequest{2, kCatalog, kExtraction}).validate().ok());
}

// A valid finished job whose counts all differ: 10 requested, 9 extracted, 8 of those passed, 1
// failed. Since 8 <= 9 <= 10, a case can break one comparison by changing one number, such as
// extracted to 11 or passed to 10.
Status completed() {
  Status v;
  v.catalogId = kCatalog;
  v.extractionId = kExtraction;
  v.state = v.phase = "completed";
  v.requestedCount = 10;
  v.extractedCount = 9;
  v.passedValidationCount = 8;
  v.failureCount = 1;
  // The folder is derived from kind, user and extraction id, and the status must name this very
  // folder. The folder cases below swap the kind or the user and leave the rest alone.
  v.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::fileExtraction, kUser, kExtraction);
  v.artifactReady = true;
  return Status::make(std::move(v));
}

// A valid job under way: no folder, not ready and no error code, since the rules below refuse a
// folder or an error code while the state is running.
Status running() {
  Status v;
  v.catalogId = kCatalog;
  v.extractionId = kExtraction;
  v.state = "running";
  v.phase = "sampling_frames";
  v.requestedCount = 1;
  return Status::make(std::move(v));
}

TEST(FileExtractionMessages, ConstructorAndRefusals) {
  auto v = running();
  // Both fields are given wrong values first, so the checks show that make overwrites them: true
  // becomes false and 0 becomes 1, whatever the caller filled in.
  v.sourceWritesPerformed = true;
  v.schemaVersion = 0;
  EXPECT_FALSE(Status::make(v).sourceWritesPerformed);
  EXPECT_EQ(Status::make(v).schemaVersion, 1);

  struct Case {
    const char* what;
    Status reply;
    // What the reply must carry. An id that is not known is expected as zeroJobId, not as empty
    // text.
    std::string catalogId, extractionId, phase, code;
    int64_t requested;
  };
  // A refused start has no extraction yet, so its extraction id is zeroJobId, while the requested
  // count is echoed. A request that could not be decoded has no catalog id either, and the
  // factories take std::nullopt for it.
  const Case cases[] = {
      {"file start", Status::refusedFileStart(kCatalog, 4096), kCatalog, std::string(zeroJobId), "refused",
       "file_extraction_refused", 4096},
      {"carve start", Status::refusedCarveStart(kCarve, 1), kCarve, std::string(zeroJobId), "refused",
       "carve_extraction_refused", 1},
      {"undecodable start", Status::refusedFileStart(std::nullopt, 0), std::string(zeroJobId), std::string(zeroJobId),
       "refused", "file_extraction_refused", 0},
      {"status", Status::refusedStatus(kCatalog, kExtraction), kCatalog, kExtraction, "refused",
       "file_extraction_status_refused", 0},
      {"undecodable status", Status::refusedStatus(std::nullopt, std::nullopt), std::string(zeroJobId),
       std::string(zeroJobId), "refused", "file_extraction_status_refused", 0},
      {"not found", Status::notFound(kCatalog, kExtraction), kCatalog, kExtraction, "not_found",
       "file_extraction_not_found", 0},
  };
  for (const auto& c : cases) {
    const auto& s = c.reply;
    EXPECT_EQ(s.catalogId, c.catalogId) << c.what;
    EXPECT_EQ(s.extractionId, c.extractionId) << c.what;
    EXPECT_EQ(s.state, "failed") << c.what;
    EXPECT_EQ(s.phase, c.phase) << c.what;
    EXPECT_EQ(s.errorCode, c.code) << c.what;
    EXPECT_EQ(s.requestedCount, c.requested) << c.what;
    EXPECT_EQ(s.extractedCount + s.passedValidationCount + s.failureCount, 0) << c.what;
    EXPECT_FALSE(s.artifactReady || s.artifactDirectory) << c.what;
    // Every refusal is a reply the application can read (and then reports as failed).
    EXPECT_EQ(fileExtractionStatusBrokenRule(s, kUser, c.catalogId), std::nullopt) << c.what;
  }
}

TEST(FileExtractionMessages, ApplicationStatusRules) {
  struct Case {
    const char* what;
    std::function<Status()> make;
    // The number of the rule expected to be reported, or nothing for a valid status. The
    // upper-case catalog id breaks rule 2 and also differs from the expected catalog, which is
    // rule 9; the case expects 2, so the format must be judged before the match.
    std::optional<int> broken;
  };
  // Makes a factory out of a base and a change. The returned lambda holds copies of both, so it
  // stays usable after this call ends, and each call builds a new status before changing it.
  auto changed = [](auto base, auto change) {
    return [=] {
      auto s = base();
      change(s);
      return s;
    };
  };
  auto c = [] { return completed(); };
  auto r = [] { return running(); };
  // The case with 10 extracted and 10 passed keeps the failure count of 1 from completed(), so 11
  // outcomes for 10 requests are accepted: the counts are compared in order, not added up.
  const Case cases[] = {
      {"completed", c, std::nullopt},
      {"running", r, std::nullopt},
      {"all extracted and passed", changed(c, [](Status& s) { s.extractedCount = s.passedValidationCount = 10; }),
       std::nullopt},
      {"schema 2", changed(c, [](Status& s) { s.schemaVersion = 2; }), 1},
      {"catalog id upper case", changed(c, [](Status& s) { s.catalogId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }), 2},
      {"extraction id empty", changed(c, [](Status& s) { s.extractionId.clear(); }), 2},
      {"unknown state", changed(r, [](Status& s) { s.state = "refused"; }), 3},
      {"phase of 65", changed(r, [](Status& s) { s.phase = std::string(65, 'a'); }), 4},
      {"requested -1", changed(r, [](Status& s) { s.requestedCount = -1; }), 5},
      {"extracted beyond requested", changed(c, [](Status& s) { s.extractedCount = 11; }), 5},
      {"passed beyond extracted", changed(c, [](Status& s) { s.passedValidationCount = 10; }), 5},
      {"failures -1", changed(c, [](Status& s) { s.failureCount = -1; }), 5},
      {"folder of another user",
       changed(c, [](Status& s) {
         // Well formed in every part but the user, 502 where the check is made for 501.
         s.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::fileExtraction, 502, kExtraction);
       }),
       6},
      {"folder of a physical extraction",
       changed(c, [](Status& s) {
         s.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::physicalExtraction, kUser, kExtraction);
       }),
       6},
      {"completed, not ready", changed(c, [](Status& s) { s.artifactReady = false; }), 6},
      {"ready without a folder", changed(c, [](Status& s) { s.artifactDirectory.reset(); }), 6},
      {"running with a folder", changed(r, [](Status& s) { s.artifactDirectory = completed().artifactDirectory; }), 6},
      {"error while running", changed(r, [](Status& s) { s.errorCode = "file_extraction_failed"; }), 7},
      {"error with a digit", changed(r, [](Status& s) { s.state = "failed"; s.errorCode = "failed2"; }), 7},
      {"source written", changed(r, [](Status& s) { s.sourceWritesPerformed = true; }), 8},
      {"another catalog", changed(c, [](Status& s) { s.catalogId = kCarve; }), 9},
  };
  // Each status is judged for the same user and catalog, so the last case needs nothing but
  // another valid id to break the match.
  for (const auto& k : cases) EXPECT_EQ(fileExtractionStatusBrokenRule(k.make(), kUser, kCatalog), k.broken) << k.what;
}

TEST(FileExtractionMessages, WireFormAndRoundTrip) {
  // The ids are out of numeric order on purpose: the text below must show 7 before 3, as given.
  const auto request = HelperFileExtractionStartRequest::make(kCatalog, {7, 3}, true, 9);
  EXPECT_EQ(HelperJSON::encode(request).value(),
            "{\"schemaVersion\":1,\"catalogId\":\"" + kCatalog +
                "\",\"fileIds\":[7,3],\"acknowledgeSourceWillRemainUnmounted\":true,\"sampleFrames\":9}");
  // The longest list allowed. The ids 0 to 4,095 take 15,274 digits and 4,095 commas, about 19 KB,
  // so the request fits in a message of 65,536 bytes.
  const auto carve = HelperCarveExtractionStartRequest::make(kCarve, count(4096), true, std::nullopt);
  const auto decoded = HelperJSON::decode<HelperCarveExtractionStartRequest>(HelperJSON::encode(carve).value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(*decoded, carve);
  const auto status = HelperJSON::decode<Status>(HelperJSON::encode(completed()).value());
  ASSERT_TRUE(status.ok()) << status.error().text();
  EXPECT_EQ(*status, completed());
  // An id that is no whole number is refused by the decoder before any rule is asked.
  EXPECT_FALSE(HelperJSON::decode<HelperFileExtractionStartRequest>(
                   "{\"schemaVersion\":1,\"catalogId\":\"" + kCatalog +
                   "\",\"fileIds\":[1.5],\"acknowledgeSourceWillRemainUnmounted\":true}")
                   .ok());
}

}  // namespace file_extraction_messages_cases
}  // namespace
