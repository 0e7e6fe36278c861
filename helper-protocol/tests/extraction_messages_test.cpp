/*
 * Checks the extraction messages from the request to the application's verdict on the reply. A
 * start request is validated, a recorded status is judged for reuse in place of a new extraction,
 * and a reply is compared with an expectation that names the user, the scan and, where known, the
 * extraction or the original request. Most cases start from a valid whole-group request or
 * completed status and change what they are about; for an invalid status they also pin the number
 * of the broken rule. Lists, discards and a JSON round trip follow.
 */
#include "helper-protocol/extraction_messages.h"

#include <gtest/gtest.h>

#include <functional>

#include "helper-protocol/helper_json.h"
#include "helper-protocol/storage_paths.h"
#include "helper-protocol/value_rules.h"

namespace {
namespace extraction_messages_cases {

using namespace helper_protocol;
using Kind = ExtractionReplyVerdict::Kind;
using Range = std::vector<int64_t>;

const std::string kScan = "0f8fad5b-d9cb-469f-a165-70867728950e";
// Doubles as a well-formed but wrong scan id, just as kScan serves as a wrong extraction id, so
// such cases fail on the mismatch and not on the format.
const std::string kExtraction = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
const std::string kDisk(64, 'a');
constexpr uint32_t kUser = 501;
constexpr uint64_t kGiB = 1'073'741'824;

HelperPhysicalScanGroupSummary group() {
  HelperPhysicalScanGroupSummary g;
  g.groupId = 3;
  g.width = 6144;
  g.height = 3456;
  g.sliceColumns = 8;
  g.sliceRows = 4;
  g.frameCount = 240;
  g.startOffset = 0;
  g.endOffsetExclusive = 2 * kGiB;
  // Equals the default outputBytes of completed(), which lets a whole-group extraction be reused.
  // The group spans 2 GiB but holds 1 GiB of validated frames, so the span is not the size to
  // compare with.
  g.totalValidatedFrameBytes = kGiB;
  g.physicalLayout = "intervening_bytes_between_validated_frames";
  return g;
}

// The plain form of a request: no samples and no frame range, with both acknowledgements given.
// sameSessionOnly is present and false, which validation accepts just like an absent value.
HelperPhysicalExtractionStartRequest wholeGroup() {
  return HelperPhysicalExtractionStartRequest::make(kScan, 3, std::nullopt, std::nullopt, false, true, true);
}

// A completed extraction of `request` as the helper reports it.
HelperPhysicalExtractionStatusResponse completed(const HelperPhysicalExtractionStartRequest& request,
                                                 uint64_t outputBytes = kGiB) {
  HelperPhysicalExtractionStatusResponse v;
  v.scanJobId = request.scanJobId;
  v.extractionId = kExtraction;
  v.physicalDeviceIdentitySha256 = kDisk;
  v.groupId = request.groupId;
  v.previewSamples = request.previewSamples;
  v.frameRange = request.frameRange;
  v.state = v.phase = "completed";
  v.expectedFrameCount = 240;
  // Kept equal, since a completed status with less output than expected is refused both for reuse
  // and by the application's rules.
  v.expectedOutputBytes = v.outputBytes = outputBytes;
  v.outputSha256 = std::string(64, 'd');
  v.width = 6144;
  v.height = 3456;
  v.artifactReady = true;
  // The folder is derived from the kind, the user and the extraction id. The application's rules
  // want exactly this path: another user, another id or a trailing slash breaks them.
  v.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::physicalExtraction, kUser, kExtraction);
  return HelperPhysicalExtractionStatusResponse::make(std::move(v));
}

TEST(ExtractionMessages, StartRequestValidation) {
  struct Case {
    const char* what;
    std::function<void(HelperPhysicalExtractionStartRequest&)> change;
    bool valid;
  };
  // The limits sit in neighbouring rows: groups 1 to 1,000,000, samples 1 to 9, and a range from 0
  // up to 100,000 but not 100,001. A range needs two elements, a start that is not negative and a
  // larger end, so [5, 5] is refused. Samples and a range exclude each other, and sameSessionOnly
  // may be true when samples are asked for but not without them.
  const Case cases[] = {
      {"whole group", [](auto&) {}, true},
      {"whole group, same session absent", [](auto& r) { r.sameSessionOnly.reset(); }, true},
      {"group 1", [](auto& r) { r.groupId = 1; }, true},
      {"group 1,000,000", [](auto& r) { r.groupId = 1'000'000; }, true},
      {"group 0", [](auto& r) { r.groupId = 0; }, false},
      {"group 1,000,001", [](auto& r) { r.groupId = 1'000'001; }, false},
      {"group -1", [](auto& r) { r.groupId = -1; }, false},
      {"1 sample", [](auto& r) { r.previewSamples = 1; }, true},
      {"9 samples", [](auto& r) { r.previewSamples = 9; }, true},
      {"0 samples", [](auto& r) { r.previewSamples = 0; }, false},
      {"10 samples", [](auto& r) { r.previewSamples = 10; }, false},
      {"3 samples in the same session", [](auto& r) { r.previewSamples = 3; r.sameSessionOnly = true; }, true},
      {"same session without samples", [](auto& r) { r.sameSessionOnly = true; }, false},
      {"range [0, 100000]", [](auto& r) { r.frameRange = Range{0, 100'000}; }, true},
      {"range [0, 100001]", [](auto& r) { r.frameRange = Range{0, 100'001}; }, false},
      {"range [5, 5]", [](auto& r) { r.frameRange = Range{5, 5}; }, false},
      {"range [6, 5]", [](auto& r) { r.frameRange = Range{6, 5}; }, false},
      {"range [-1, 3]", [](auto& r) { r.frameRange = Range{-1, 3}; }, false},
      {"range of one element", [](auto& r) { r.frameRange = Range{5}; }, false},
      {"range of three elements", [](auto& r) { r.frameRange = Range{0, 5, 9}; }, false},
      {"range with samples", [](auto& r) { r.frameRange = Range{0, 5}; r.previewSamples = 2; }, false},
      {"range [0, INT64_MAX]", [](auto& r) { r.frameRange = Range{0, INT64_MAX}; }, false},
      {"not playable not acknowledged", [](auto& r) { r.acknowledgeEvidenceArtifactIsNotPlayable = false; }, false},
      {"unmounted not acknowledged", [](auto& r) { r.acknowledgeSourceWillRemainUnmounted = false; }, false},
      {"schema 2", [](auto& r) { r.schemaVersion = 2; }, false},
      {"upper-case scan id", [](auto& r) { r.scanJobId = "0F8FAD5B-D9CB-469F-A165-70867728950E"; }, false},
  };
  for (const auto& c : cases) {
    auto r = wholeGroup();
    c.change(r);
    EXPECT_EQ(r.validate().ok(), c.valid) << c.what;
  }
  EXPECT_TRUE(HelperPhysicalExtractionJobRequest::make(kScan, kExtraction).validate().ok());
  EXPECT_FALSE(HelperPhysicalExtractionJobRequest::make(kScan, kExtraction.substr(1)).validate().ok());
  EXPECT_FALSE((HelperPhysicalExtractionJobRequest{2, kScan, kExtraction}).validate().ok());
}

TEST(ExtractionMessages, CanReuseJudgesTheRecordedStatus) {
  auto samples = wholeGroup();
  samples.previewSamples = 9;
  // 268,435,456 bytes is 256 MiB, the most that this nine-sample extraction may hold and still be
  // reused; one byte more is refused although output and expected size agree.
  EXPECT_TRUE(HelperRetainedExtraction::canReuse(completed(samples, 268'435'456), samples, kDisk, group()));
  EXPECT_FALSE(HelperRetainedExtraction::canReuse(completed(samples, 268'435'457), samples, kDisk, group()));

  auto range = wholeGroup();
  range.frameRange = Range{0, 10};
  // A range has no fixed size to match: one byte and the whole gigabyte are both reusable. A
  // whole-group extraction is held to the group's validated bytes, and the cases below refuse it
  // when it is one byte short.
  for (uint64_t bytes : {uint64_t{1}, uint64_t{4096}, kGiB})
    EXPECT_TRUE(HelperRetainedExtraction::canReuse(completed(range, bytes), range, kDisk, group())) << bytes;

  const auto whole = wholeGroup();
  struct Case {
    const char* what;
    std::function<void(HelperPhysicalExtractionStatusResponse&)> change;
    bool reusable;
  };
  // The rows for a short and for an empty output change both size fields together, so they test
  // the comparison with the group and not that between the fields. The row with samples describes
  // a finished extraction, but one that no longer answers a whole-group request.
  const Case cases[] = {
      {"as recorded", [](auto&) {}, true},
      {"one byte short of the group", [](auto& s) { s.outputBytes = s.expectedOutputBytes = kGiB - 1; }, false},
      {"no output", [](auto& s) { s.outputBytes = s.expectedOutputBytes = 0; }, false},
      {"output and expected differ", [](auto& s) { s.expectedOutputBytes = kGiB + 1; }, false},
      {"an error code", [](auto& s) { s.errorCode = "engine_failed"; }, false},
      {"upper-case digest", [](auto& s) { s.outputSha256 = std::string(64, 'D'); }, false},
      {"no digest", [](auto& s) { s.outputSha256.reset(); }, false},
      {"running", [](auto& s) { s.state = "running"; }, false},
      {"not ready", [](auto& s) { s.artifactReady = false; }, false},
      {"another scan", [](auto& s) { s.scanJobId = kExtraction; }, false},
      {"another group", [](auto& s) { s.groupId = 4; }, false},
      {"samples recorded for a whole-group request", [](auto& s) { s.previewSamples = 3; }, false},
      {"another device", [](auto& s) { s.physicalDeviceIdentitySha256 = std::string(64, 'b'); }, false},
      {"another frame count", [](auto& s) { s.expectedFrameCount = 239; }, false},
      {"another width", [](auto& s) { s.width = 4096; }, false},
      {"source written", [](auto& s) { s.sourceWritesPerformed = true; }, false},
      {"playable file made", [](auto& s) { s.playableBrawCreated = true; }, false},
      {"schema 2", [](auto& s) { s.schemaVersion = 2; }, false},
  };
  for (const auto& c : cases) {
    auto s = completed(whole);
    c.change(s);
    EXPECT_EQ(HelperRetainedExtraction::canReuse(s, whole, kDisk, group()), c.reusable) << c.what;
  }
  // Four samples cannot be served by a recorded three, nor the range [0, 11] by a recorded [0,
  // 10]: the recorded form has to be the one requested.
  auto four = samples;
  four.previewSamples = 4;
  auto three = samples;
  three.previewSamples = 3;
  EXPECT_FALSE(HelperRetainedExtraction::canReuse(completed(three, 4096), four, kDisk, group()));
  auto longer = range;
  longer.frameRange = Range{0, 11};
  EXPECT_FALSE(HelperRetainedExtraction::canReuse(completed(range, 4096), longer, kDisk, group()));
  auto otherGroup = group();
  otherGroup.groupId = 4;
  EXPECT_FALSE(HelperRetainedExtraction::canReuse(completed(whole), whole, kDisk, otherGroup));
}

TEST(ExtractionMessages, ConstructorAndRefusals) {
  auto v = completed(wholeGroup());
  // Set here to show that make clears both flags even when the caller has set them. A case that
  // needs a flag set, as in the rule tables, therefore changes the status after make.
  v.sourceWritesPerformed = v.playableBrawCreated = true;
  const auto s = HelperPhysicalExtractionStatusResponse::make(v);
  EXPECT_FALSE(s.sourceWritesPerformed);
  EXPECT_FALSE(s.playableBrawCreated);
  EXPECT_FALSE(s.sourceVerification);
  EXPECT_FALSE(s.diagnosticEvents);

  const ExtractionReplyExpectation start{kUser, kScan, std::nullopt, wholeGroup()};
  const auto refused = HelperPhysicalExtractionStatusResponse::refusedStart(kScan, "automatic_preview_session_lost");
  // A refused start has no extraction to name, so it carries zeroJobId, and its group is 1
  // although the request asked for 3. The verdict is still refused and not invalid, so a refusal
  // is not held to the echo of the group.
  EXPECT_EQ(refused.extractionId, zeroJobId);
  EXPECT_EQ(refused.groupId, 1);
  EXPECT_EQ(checkExtractionStatus(refused, start),
            (ExtractionReplyVerdict{Kind::refused, "automatic_preview_session_lost", 0}));
  // The digit makes the error code malformed, which breaks rule 1; the accepted code above
  // consists of lower-case letters and underscores.
  EXPECT_EQ(checkExtractionStatus(HelperPhysicalExtractionStatusResponse::refusedStart(kScan, "device2_lost"), start),
            (ExtractionReplyVerdict{Kind::invalid, "", 1}));
  EXPECT_EQ(checkExtractionStatus(HelperPhysicalExtractionStatusResponse::refusedStart(kExtraction, "x"), start).kind,
            Kind::invalid);
  const auto op = HelperPhysicalExtractionStatusResponse::refusedJobOperation(kScan, kExtraction,
                                                                               std::string(extractionNotFoundCode));
  EXPECT_EQ(checkExtractionStatus(op, {kUser, kScan, kExtraction, std::nullopt}).errorCode, extractionNotFoundCode);
  EXPECT_EQ(HelperPhysicalExtractionStatusResponse::refusedJobOperation(std::nullopt, std::nullopt, "x").scanJobId,
            zeroJobId);
}

TEST(ExtractionMessages, ApplicationStatusRules) {
  using S = HelperPhysicalExtractionStatusResponse;
  struct Case {
    const char* what;
    std::function<void(S&)> change;
    std::optional<int> broken;  // nothing: accepted
  };
  // Removes what belongs to a finished extraction. Output, digest, ready flag and folder go
  // together: a running status that keeps its folder, for instance, breaks rule 6.
  auto runningOf = [](S& s) {
    s.state = "running";
    s.phase = "extracting_frames";
    s.outputBytes = 0;
    s.outputSha256.reset();
    s.artifactReady = false;
    s.artifactDirectory.reset();
  };
  // Valid on its own and bound to the status by kDisk. bytesRead equals the source size, so one
  // more byte makes it invalid, as a case below does.
  SourceVerificationDiagnostic verification;
  verification.outcome = "matched";
  verification.sourceIdentitySha256 = kDisk;
  verification.sourceSizeBytes = 4 * kGiB;
  verification.expectedSha256 = verification.observedSha256 = std::string(64, 'e');
  verification.bytesRead = 4 * kGiB;
  // Some rows change two things so that the intended rule is the one reported. "another extraction
  // id" moves the folder as well, since a wrong folder alone breaks rule 6 and not 11. "completed
  // not ready" drops the folder too and breaks 7, while a ready status without a folder breaks 6.
  // In the last row the range ends at 241, beyond the 240 expected frames, which gives 12.
  const Case cases[] = {
      {"completed", [](S&) {}, std::nullopt},
      {"running", runningOf, std::nullopt},
      {"catalog progress", [&](S& s) { runningOf(s); s.phase = "indexing_groups"; s.phaseCompletedUnits = 9; s.phaseTotalUnits = 10; s.phaseUnit = "groups"; }, std::nullopt},
      {"schema 2", [](S& s) { s.schemaVersion = 2; }, 2},
      {"state paused", [](S& s) { s.state = "paused"; }, 2},
      {"phase with a capital", [](S& s) { s.phase = "Completed"; }, 2},
      {"identity short", [](S& s) { s.physicalDeviceIdentitySha256.pop_back(); }, 2},
      {"group 0", [](S& s) { s.groupId = 0; }, 3},
      {"no frames expected", [](S& s) { s.expectedFrameCount = 0; }, 3},
      {"output above expected", [&](S& s) { runningOf(s); s.outputBytes = kGiB + 1; }, 3},
      {"height 16,385", [](S& s) { s.height = 16'385; }, 3},
      {"digest in upper case", [](S& s) { s.outputSha256 = std::string(64, 'D'); }, 4},
      {"error while completed", [](S& s) { s.errorCode = "engine_failed"; }, 5},
      {"failed with a code", [&](S& s) { runningOf(s); s.state = "failed"; s.phase = "helper_restarted"; s.errorCode = "helper_restarted"; }, std::nullopt},
      {"another user's folder", [](S& s) { s.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::physicalExtraction, kUser + 1, kExtraction); }, 6},
      {"another extraction's folder", [](S& s) { s.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::physicalExtraction, kUser, kScan); }, 6},
      {"folder with a trailing slash", [](S& s) { *s.artifactDirectory += "/"; }, 6},
      {"completed without a folder", [](S& s) { s.artifactDirectory.reset(); }, 6},
      {"running with a folder", [&](S& s) { auto d = s.artifactDirectory; runningOf(s); s.artifactDirectory = d; }, 6},
      {"completed not ready", [](S& s) { s.artifactReady = false; s.artifactDirectory.reset(); }, 7},
      {"completed short", [](S& s) { s.outputBytes -= 1; }, 7},
      {"completed without digest", [](S& s) { s.outputSha256.reset(); }, 7},
      {"units 10 of 9", [&](S& s) { runningOf(s); s.phaseCompletedUnits = 10; s.phaseTotalUnits = 9; s.phaseUnit = "bytes"; }, 8},
      {"unit blocks", [&](S& s) { runningOf(s); s.phaseCompletedUnits = 1; s.phaseTotalUnits = 9; s.phaseUnit = "blocks"; }, 8},
      {"unit without counts", [&](S& s) { runningOf(s); s.phaseUnit = "bytes"; }, 8},
      {"source written", [](S& s) { s.sourceWritesPerformed = true; }, 9},
      {"verification", [&](S& s) { s.sourceVerification = verification; }, std::nullopt},
      {"verification not valid", [&](S& s) { s.sourceVerification = verification; s.sourceVerification->bytesRead += 1; }, 10},
      {"verification of another disk", [&](S& s) { s.sourceVerification = verification; s.sourceVerification->sourceIdentitySha256 = std::string(64, 'b'); }, 10},
      {"another extraction id", [](S& s) { s.extractionId = kScan; s.artifactDirectory = HelperArtifactPath::path(HelperArtifactPath::Kind::physicalExtraction, kUser, kScan); }, 11},
      {"range beyond the frames", [](S& s) { s.frameRange = Range{0, 241}; }, 12},
  };
  const ExtractionReplyExpectation status{kUser, kScan, kExtraction, std::nullopt};
  for (const auto& c : cases) {
    auto s = completed(wholeGroup());
    c.change(s);
    const auto verdict = checkExtractionStatus(s, status);
    if (c.broken)
      EXPECT_EQ(verdict, (ExtractionReplyVerdict{Kind::invalid, "", *c.broken})) << c.what;
    else
      EXPECT_EQ(verdict.kind, Kind::accepted) << c.what;
  }
  // The reply to a start echoes the request's form.
  auto samples = wholeGroup();
  samples.previewSamples = 3;
  const ExtractionReplyExpectation start{kUser, kScan, std::nullopt, samples};
  EXPECT_EQ(checkExtractionStatus(completed(samples, 4096), start).kind, Kind::accepted);
  // The whole-group reply is valid in itself, but it carries no samples where the request asked
  // for three.
  EXPECT_EQ(checkExtractionStatus(completed(wholeGroup()), start).brokenRule, 11);

  // Single echoes, each on its own: "none" requires the reply to carry none.
  struct Echo {
    const char* what;
    // The last three values in each row are group, samples and range. A plain std::nullopt leaves
    // one unchecked, so "the group" passes although the reply carries three samples; an empty
    // std::optional<int64_t>() demands that there be none and refuses the same reply.
    ExtractionReplyExpectation expect;
    bool accepted;
  };
  const auto reply = completed(samples, 4096);
  const Echo echoes[] = {
      {"the group", {kUser, kScan, std::nullopt, std::nullopt, samples.groupId, std::nullopt, std::nullopt}, true},
      {"another group", {kUser, kScan, std::nullopt, std::nullopt, samples.groupId + 1, std::nullopt, std::nullopt}, false},
      {"the samples", {kUser, kScan, std::nullopt, std::nullopt, std::nullopt, std::optional<int64_t>(3), std::nullopt}, true},
      {"no samples expected", {kUser, kScan, std::nullopt, std::nullopt, std::nullopt, std::optional<int64_t>(), std::nullopt}, false},
      {"no range expected", {kUser, kScan, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::optional<std::vector<int64_t>>()}, true},
      {"a range expected", {kUser, kScan, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::optional<std::vector<int64_t>>(std::vector<int64_t>{0, 2})}, false},
  };
  for (const Echo& e : echoes)
    EXPECT_EQ(checkExtractionStatus(reply, e.expect).kind == Kind::accepted, e.accepted) << e.what;
}

TEST(ExtractionMessages, ListAndDiscardRules) {
  const auto entry = completed(wholeGroup());
  EXPECT_TRUE(extractionListAccepted(HelperPhysicalExtractionListResponse::make({}), kUser, kScan));
  // 64 entries are accepted and 65 refused. The same entry repeated 64 times passes, so duplicates
  // are no reason for refusal.
  EXPECT_TRUE(extractionListAccepted(HelperPhysicalExtractionListResponse::make(std::vector(64, entry)), kUser, kScan));
  EXPECT_FALSE(extractionListAccepted(HelperPhysicalExtractionListResponse::make(std::vector(65, entry)), kUser, kScan));
  // Entries are held to the scan that was asked for: a valid entry of kScan spoils a list
  // requested for another id.
  EXPECT_FALSE(extractionListAccepted(HelperPhysicalExtractionListResponse::make({entry}), kUser, kExtraction));
  EXPECT_FALSE(extractionListAccepted({2, {}}, kUser, kScan));

  EXPECT_TRUE(extractionDiscardAccepted(HelperExtractionDiscardResponse::make(kExtraction, true, 4096, std::nullopt), kExtraction));
  EXPECT_FALSE(extractionDiscardAccepted(HelperExtractionDiscardResponse::make(kScan, true, 4096, std::nullopt), kExtraction));
  // A refusal may come without an id: the empty one is accepted here, while the successful reply
  // above needs the id that was asked for.
  EXPECT_TRUE(extractionDiscardAccepted(HelperExtractionDiscardResponse::make("", false, std::nullopt, std::string(discardRefusedCode)), kExtraction));
}

TEST(ExtractionMessages, StatusWithEventsAndVerificationRoundTrips) {
  auto s = completed(wholeGroup());
  s.diagnosticEvents = std::vector<HelperDiagnosticEvent>(
      8, HelperDiagnosticEvent{"2025-03-14T09:26:53Z", 7, "1", kExtraction, "engine_exited", {{"status", "0"}}});
  s.frameRange = Range{0, 10};
  const auto decoded = HelperJSON::decode<HelperPhysicalExtractionStatusResponse>(HelperJSON::encode(s).value());
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  // Comparing the status as a whole catches a member that encoding or decoding drops or alters;
  // the rules of checkExtractionStatus are not applied here.
  EXPECT_EQ(*decoded, s);
}

}  // namespace extraction_messages_cases
}  // namespace
