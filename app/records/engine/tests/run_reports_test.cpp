// The models of the recovery runs' reports, the validator's frame answers and the synthesis
// summary: what the real engine chain printed decodes and passes its rule; each condition of
// each rule refuses with its message; what fails a whole document; the validator's contracts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/sdk_frame_results.h"
#include "app/clients/engine/tests/run_samples.h"
#include "app/clients/engine/video_only_synthesis.h"
#include "app/tests/support/document_edit.h"
#include "app/tests/support/gz_file.h"
#include "build_paths.h"

namespace {
namespace run_reports_cases {

using app_test::Path;
using app_test::withMemberText;
using app_test::withoutMember;

// Returns the unpacked text rather than a record, so a test can pick the decoder: the
// single-document one or the one for batch answers.
std::string fixture(const std::string& name) {
  return app_test::gunzipFile(std::string(DOVRIN_APP_TEST_DATA) + "/engine_documents/" + name + ".json.gz");
}

// Takes the JSON text itself, so it serves the stored documents as well as samples edited in
// memory. A failure is recorded and an empty R returned, which lets the test go on.
template <typename R>
R decoded(const std::string& text) {
  auto r = app::decodeEngineDocument<R>(text);
  EXPECT_TRUE(r.ok()) << r.error().text();
  return r.ok() ? *r : R{};
}

TEST(RecoveryRunFixtures, TheEnginesChainDecodesAndPassesItsRules) {
  const auto extraction = decoded<app::ExtractionRunReport>(fixture("recovery_extraction"));
  // The group chosen by the extraction is handed to the rules of the later steps, so the three
  // reports are checked as one chain and not each by itself.
  const int64_t group = extraction.selectedGroup.groupId;
  EXPECT_EQ(group, 2);
  // These four frames come back below as `videoFrames` and `validatedFrameCount`: no frame may get
  // lost between the steps.
  EXPECT_EQ(extraction.selectedGroup.frameCount, 4);
  EXPECT_EQ(extraction.selectedGroup.width, 64);
  // Only the end of the path is compared, because the folder depends on where the documents were
  // made.
  EXPECT_TRUE(extraction.output.reportPath.ends_with("/recovery-run-job-extract-frames.json"));
  // A rule returns its reason for refusing; an empty optional means the report is accepted.
  EXPECT_FALSE(app::acceptExtractionRun(extraction, group).has_value());

  const auto synthesis = decoded<app::SynthesisRunReport>(fixture("recovery_synthesis"));
  EXPECT_EQ(synthesis.execution.groupId, group);
  EXPECT_EQ(synthesis.synthesis.videoFrames, 4);
  EXPECT_EQ(synthesis.postValidation.validatedFrameCount, 4);
  // A SHA-256 has 32 bytes, written as 64 hexadecimal digits.
  EXPECT_EQ(synthesis.synthesis.outputSha256.size(), 64u);
  EXPECT_FALSE(app::acceptSynthesisRun(synthesis, group).has_value());

  const auto validation = decoded<app::SdkValidationRunReport>(fixture("recovery_sdk_validation"));
  EXPECT_TRUE(validation.passed);
  // A selection out of four frames counted from 0, with frame 1 left out. Position and frame
  // number therefore differ: the result at position 1 has id 2.
  EXPECT_EQ(validation.execution.selectedFrameIndices, (std::vector<int64_t>{0, 2, 3}));
  ASSERT_EQ(validation.frameResults.size(), 3u);
  EXPECT_EQ(validation.frameResults[1].id(), 2);
  EXPECT_EQ(validation.frameResults[1].processExitStatus, 0);
  EXPECT_FALSE(app::acceptSdkValidationRun(validation, group).has_value());
  // The restore rule also wants `passed`, which is true in this report, so both rules accept it.
  EXPECT_FALSE(app::acceptSdkValidationRunForRestore(validation, group).has_value());

  // The double's batch answer: the validator's own reports, with the keys this model skips.
  const auto batch = app::decodeSdkHelperFrameResults(fixture("sdk_helper_batch"));
  // Fatal, because the batch is dereferenced from here on.
  ASSERT_TRUE(batch.ok()) << batch.error().text();
  ASSERT_EQ(batch->size(), 3u);
  // The clip is taken from the first answer, so this holds the answers to one another's clip, and
  // to frames 0, 1 and 2 in that order.
  EXPECT_TRUE(app::meetsSdkBatchContract(*batch, {(*batch)[0].clip, {0, 1, 2}}));
  EXPECT_TRUE((*batch)[2].outputWritten);
}

// The frame validator itself (with the signed stand-in SDK) on the chain's rebuilt file.
TEST(RecoveryRunFixtures, TheValidatorsOwnReportsMeetTheirContracts) {
  const auto single = decoded<app::SdkHelperFrameResult>(fixture("frameverify_single"));
  // The same report is judged against two requests: it answers for frame 1 and must be refused as
  // an answer for frame 0.
  EXPECT_TRUE(app::meetsSdkHelperContract(single, 1));
  EXPECT_FALSE(app::meetsSdkHelperContract(single, 0));
  EXPECT_TRUE(single.decoded && single.processed && single.outputWritten);
  EXPECT_FALSE(single.failureStage.has_value());
  ASSERT_TRUE(single.outputPpm.has_value());
  EXPECT_TRUE(single.outputPpm->ends_with(".ppm"));
  EXPECT_EQ(single.clipWidth, 64);

  const auto batch = app::decodeSdkHelperFrameResults(fixture("frameverify_batch"));
  ASSERT_TRUE(batch.ok()) << batch.error().text();
  // The clip comes from the single run, so both runs must have named the same file. The next two
  // lines change one thing each, first the order of the frames and then the clip by one letter.
  EXPECT_TRUE(app::meetsSdkBatchContract(*batch, {single.clip, {0, 2, 3}}));
  EXPECT_FALSE(app::meetsSdkBatchContract(*batch, {single.clip, {0, 3, 2}}));
  EXPECT_FALSE(app::meetsSdkBatchContract(*batch, {single.clip + "x", {0, 2, 3}}));
}

TEST(RecoveryRunFixtures, SynthesisSummariesCarryTheirSliceDamageAndSound) {
  // The two summaries complement each other: this one has slice damage and no sound, the later one
  // sound and no slice damage.
  const auto videoOnly = decoded<app::VideoOnlySynthesisSummary>(fixture("synthesize_video_only"));
  EXPECT_EQ(videoOnly.videoFrames, 4);
  EXPECT_FALSE(videoOnly.sound.has_value());
  ASSERT_TRUE(videoOnly.sliceDamage.has_value());
  EXPECT_EQ(videoOnly.sliceDamage->layout.sliceColumns, 2);
  EXPECT_EQ(videoOnly.sliceDamage->layout.sliceRows, 3);
  // The size is checked before indexing. Each entry is optional in itself, so a frame can be
  // listed without damage of its own.
  ASSERT_EQ(videoOnly.sliceDamage->frames.size(), 4u);
  // The card's second frame lost slice 4: column 1, row 1, numbered column by column.
  ASSERT_TRUE(videoOnly.sliceDamage->frames[1].has_value());
  // With three rows to a column and counting from 0, column 1, row 1 is 1 × 3 + 1 = 4.
  EXPECT_EQ(videoOnly.sliceDamage->frames[1]->damagedSlices, (std::vector<int64_t>{4}));
  EXPECT_EQ(videoOnly.sliceDamage->frames[1]->zeroedBytes, 1024u);

  const auto withSound = decoded<app::VideoOnlySynthesisSummary>(fixture("synthesize_with_sound"));
  ASSERT_TRUE(withSound.sound.has_value());
  EXPECT_EQ(withSound.sound->status, "silent");
  // Both parts are optional and both are dereferenced below, hence one fatal check for the two.
  ASSERT_TRUE(withSound.sound->profile.has_value() && withSound.sound->plan.has_value());
  EXPECT_EQ(withSound.sound->profile->sampleRate, 48000);
  EXPECT_EQ(withSound.sound->plan->momentsSilent, 8000u);  // four pictures of 2,000 moments
  EXPECT_FALSE(withSound.sliceDamage.has_value());  // null in the report
}

// Each edit of `base`, decoded as R, decodes or fails whole as the case says.
struct Edit {
  // The steps from the root down to the member; a step such as "0" picks an element of an array.
  Path path;
  std::string value;  // JSON text; empty removes the member
  bool decodes;
};

// Applies each edit to a fresh copy of `base`, so edits never add up and a wrong outcome belongs
// to one row.
template <typename R>
void expectEdits(const std::string& base, const std::vector<Edit>& edits) {
  for (const auto& e : edits) {
    const std::string text = e.value.empty() ? withoutMember(base, e.path) : withMemberText(base, e.path, e.value);
    const auto r = app::decodeEngineDocument<R>(text);
    // Builds a readable place for the message, such as `/selected_group/width`.
    std::string where;
    for (const auto& step : e.path) where += "/" + step;
    // The message can be needed for a document that decoded against expectation, and then there is
    // no error to ask for; hence the choice inside it.
    EXPECT_EQ(r.ok(), e.decodes) << where << " = " << e.value << ": " << (r.ok() ? "" : r.error().text());
  }
}

TEST(RecoveryRunDocuments, EditsDecodeOrFailWhole) {
  // The width ends at 65535, the largest 16-bit unsigned value, and 65536 must fail instead of
  // wrapping to 0. A whole number written as 2.0 is taken, 2.5 is not. Unknown keys are skipped,
  // whatever they hold.
  expectEdits<app::ExtractionRunReport>(app_test::kExtractionRun, {
      {{"selected_group", "width"}, "65535", true},
      {{"selected_group", "width"}, "65536", false},
      {{"output", "size_bytes"}, "-1", false},
      {{"selected_group", "group_id"}, "2.0", true},
      {{"selected_group", "group_id"}, "2.5", false},
      {{"safety", "source_writes_performed"}, "null", false},
      {{"limitations"}, "", false},
      {{"output", "extra_key"}, "{\"deep\": [1, 2]}", true},
  });
  // A required part fails the document whether it is absent or null, and a number in quotes does
  // not count as a number.
  expectEdits<app::SynthesisRunReport>(app_test::kSynthesisRun, {
      {{"post_validation"}, "", false},
      {{"post_validation"}, "null", false},
      {{"synthesis", "output_bytes"}, "-1", false},
      {{"execution", "group_id"}, "\"2\"", false},
      {{"report_path"}, "", false},
  });
  // Decoding does not hold the two frame lists to each other: either may be empty while the other
  // is not. The clip width here ends at 4294967295, which is 2^32 − 1. Of the members removed from
  // a frame result, only `failure_stage` may be missing.
  expectEdits<app::SdkValidationRunReport>(app_test::kSdkValidationRun, {
      {{"frame_results"}, "[]", true},
      {{"execution", "selected_frame_indices"}, "[]", true},
      {{"frame_results", "0", "decoded"}, "", false},
      {{"frame_results", "0", "clip_width"}, "4294967295", true},
      {{"frame_results", "0", "clip_width"}, "4294967296", false},
      {{"frame_results", "0", "clip_width"}, "-1", false},
      {{"frame_results", "0", "failure_stage"}, "", true},
      {{"frame_results", "0", "api_result"}, "null", false},
      {{"passed"}, "", false},
  });
  // An empty frame list together with an empty list of indices decodes.
  const auto empty = app::decodeEngineDocument<app::SdkValidationRunReport>(
      withMemberText(withMemberText(app_test::kSdkValidationRun, {"frame_results"}, "[]"),
                     {"execution", "selected_frame_indices"}, "[]"));
  EXPECT_TRUE(empty.ok());
}

TEST(RecoveryRunDocuments, HelperFrameResultReadsTheValidatorsReport) {
  // The wider type lets even -1 through, so decoding this report says nothing about whether a
  // width makes sense. Fractions are read for the frame rate but refused for the frame number.
  expectEdits<app::SdkHelperFrameResult>(app_test::kHelperFrame, {
      {{"clip_width"}, "4294967296", true},  // int64 here, unlike the run report's restatement
      {{"clip_width"}, "-1", true},
      {{"clip_frame_rate"}, "23.976", true},
      {{"decoded"}, "", false},
      {{"output_written"}, "null", false},
      {{"reference_frame"}, "3.5", false},
  });
  // The two optional texts: null and absent read alike, as nothing.
  const auto nulls = decoded<app::SdkHelperFrameResult>(
      withMemberText(withMemberText(app_test::kHelperFrame, {"failure_stage"}, "null"), {"output_ppm"}, "null"));
  const auto absent = decoded<app::SdkHelperFrameResult>(
      withoutMember(withoutMember(app_test::kHelperFrame, {"failure_stage"}), {"output_ppm"}));
  EXPECT_FALSE(nulls.failureStage.has_value());
  EXPECT_FALSE(nulls.outputPpm.has_value());
  // Compares the whole records, so the two ways of leaving a text out may not differ in any other
  // compared field either.
  EXPECT_EQ(nulls, absent);
  const auto full = decoded<app::SdkHelperFrameResult>(app_test::kHelperFrame);
  // The sample does carry both texts, which shows that the edits above really took them away.
  EXPECT_EQ(full.failureStage, "decode");
  EXPECT_EQ(full.outputPpm, "/work/frame-3.ppm");
  EXPECT_DOUBLE_EQ(full.clipFrameRate, 25.0);

  // The array form fails whole on one bad element.
  const std::string good = app_test::kHelperFrame;
  // The batch reader wants an array, which may be empty. A single report without brackets is
  // refused, even though the same text decodes as one record.
  EXPECT_TRUE(app::decodeSdkHelperFrameResults("[" + good + "," + good + "]").ok());
  EXPECT_TRUE(app::decodeSdkHelperFrameResults("[]").ok());
  EXPECT_FALSE(app::decodeSdkHelperFrameResults("[" + good + "," + withoutMember(good, {"decoded"}) + "]").ok());
  EXPECT_FALSE(app::decodeSdkHelperFrameResults(good).ok());
}

TEST(RecoveryRunDocuments, SynthesisSummaryOptionalsAndFailures) {
  const auto plain = decoded<app::VideoOnlySynthesisSummary>(app_test::kVideoOnly);
  EXPECT_FALSE(plain.sliceDamage.has_value());
  EXPECT_FALSE(plain.sound.has_value());
  const auto nulls = decoded<app::VideoOnlySynthesisSummary>(
      withMemberText(withMemberText(app_test::kVideoOnly, {"slice_damage"}, "null"), {"sound"}, "null"));
  EXPECT_EQ(nulls, plain);
  // A status is enough for the sound part: the profile may be null and the plan absent. The
  // summary then still reads zero audio chunks.
  const auto rebuiltWithoutChunks = decoded<app::VideoOnlySynthesisSummary>(
      withMemberText(app_test::kVideoOnly, {"sound"}, R"({"status": "rebuilt", "profile": null})"));
  ASSERT_TRUE(rebuiltWithoutChunks.sound.has_value());
  EXPECT_EQ(rebuiltWithoutChunks.audioChunks, 0);
  // Optional parts may be missing or null, but one that is present has to be complete. A sound
  // without a status or with a plan of one member fails the whole document and is not read as no
  // sound.
  expectEdits<app::VideoOnlySynthesisSummary>(app_test::kVideoOnly, {
      {{"sound"}, R"({"profile": null})", false},
      {{"sound"}, R"({"status": "rebuilt", "plan": {"moments_recorded": 1}})", false},
      {{"slice_damage"}, R"({"schema_version": 4, "frames": []})", false},
      {{"output_bytes"}, "-1", false},
      {{"strategy"}, "", false},
  });
}

// One row per condition of each rule, each refusing with its message; an unchanged report passes.
struct Condition {
  // The member that breaks the condition. The edit has to leave a document that still decodes,
  // since the rule is asked about the decoded report.
  Path path;
  // JSON text as in `Edit`, but an empty one has no special meaning here: rows replace a member
  // and do not remove it.
  std::string value;
};

// R has to be named in the call. It cannot be deduced from a lambda, and once it is given the
// lambda converts to `std::function`.
template <typename R>
void expectRule(const std::string& base, const std::function<app::RunReportRejection(const R&)>& rule,
                const char* message, const std::vector<Condition>& rows) {
  // The unchanged sample must pass first; otherwise the refusals below would not show that the
  // edited member caused them.
  EXPECT_FALSE(rule(decoded<R>(base)).has_value());
  for (const Condition& c : rows) {
    // One member is changed at a time, always from the same base, so no other condition can hide
    // one that is not checked.
    const auto rejection = rule(decoded<R>(withMemberText(base, c.path, c.value)));
    std::string where;
    for (const auto& step : c.path) where += "/" + step;
    // Fatal because the message is dereferenced next. It leaves this helper only: the remaining
    // rows are skipped, but the calling test goes on with its next rule.
    ASSERT_TRUE(rejection.has_value()) << where;
    // Compares the characters of the two messages, not their addresses.
    EXPECT_STREQ(*rejection, message) << where;
  }
}

TEST(RecoveryRunRules, EachConditionRefusesWithItsMessage) {
  // The rule is asked for group 2, the group of the sample, so a report for group 3 is refused.
  expectRule<app::ExtractionRunReport>(
      app_test::kExtractionRun, [](const auto& r) { return app::acceptExtractionRun(r, 2); },
      app::extractionResultUnsafeText,
      {{{"selected_group", "group_id"}, "3"},
       {{"safety", "source_writes_performed"}, "true"},
       {{"safety", "recovered_playable_media_created"}, "true"}});
  // Flags that must hold are set to false and those that must not are set to true. The audio track
  // count goes to 1, which contradicts a rebuilt file without sound.
  expectRule<app::SynthesisRunReport>(
      app_test::kSynthesisRun, [](const auto& r) { return app::acceptSynthesisRun(r, 2); },
      app::synthesisResultUnsafeText,
      {{{"execution", "group_id"}, "1"},
       {{"safety", "audio_track_omitted"}, "false"},
       {{"safety", "recording_identity_neutralized"}, "false"},
       {{"safety", "input_writes_performed"}, "true"},
       {{"post_validation", "complete_atom_tree"}, "false"},
       {{"post_validation", "index_and_validated_candidates_exactly_agree"}, "false"},
       {{"post_validation", "playable_container_structurally_supported"}, "false"},
       {{"post_validation", "audio_track_count"}, "1"}});
  // Shared by both validation rules below, so a condition added here must be kept by both of them.
  const std::vector<Condition> validationRows = {
      {{"safety", "sdk_helper_sha256_match"}, "false"},
      {{"safety", "synthesis_report_chain_validated"}, "false"},
      {{"safety", "preview_files_created"}, "true"},
      {{"safety", "input_writes_performed"}, "true"},
      {{"structural_preflight", "complete_atom_tree"}, "false"},
      {{"structural_preflight", "index_and_validated_candidates_exactly_agree"}, "false"}};
  expectRule<app::SdkValidationRunReport>(
      app_test::kSdkValidationRun, [](const auto& r) { return app::acceptSdkValidationRun(r, 2); },
      app::sdkValidationResultUnsafeText, validationRows);
  expectRule<app::SdkValidationRunReport>(
      app_test::kSdkValidationRun, [](const auto& r) { return app::acceptSdkValidationRunForRestore(r, 2); },
      app::sdkValidationResultUnsafeText, validationRows);

  // Fields outside the rule take no part; `passed` decides only on the helper extraction's road.
  const auto failedFrames = decoded<app::SdkValidationRunReport>(withMemberText(
      withMemberText(app_test::kSdkValidationRun, {"passed"}, "false"), {"safety", "input_mutation_api_exposed"},
      "true"));
  // The report has `passed` set to false and is accepted all the same: this rule judges how the
  // validation was run, not how the frames came out.
  EXPECT_FALSE(app::acceptSdkValidationRun(failedFrames, 2).has_value());
  const auto restore = app::acceptSdkValidationRunForRestore(failedFrames, 2);
  ASSERT_TRUE(restore.has_value());
  // The restore rule gives this case a message of its own, so a failed validation can be told
  // apart from a report that breaks the conditions above.
  EXPECT_STREQ(*restore, app::automaticRestoreValidationFailedText);
  const auto otherFacts = decoded<app::SynthesisRunReport>(withMemberText(
      withMemberText(app_test::kSynthesisRun, {"safety", "final_input_hashes_recomputed"}, "false"),
      {"post_validation", "official_sdk_decode_attempted"}, "true"));
  // Two facts are changed at once here, which is enough to show that neither makes the rule
  // refuse.
  EXPECT_FALSE(app::acceptSynthesisRun(otherFacts, 2).has_value());
}

// Starts from one good answer for frame 3 and alters copies of it, so that each refusal goes back
// to a known change.
TEST(SdkValidatorContracts, OneFrameAndBatchAnswersHeldToTheirRequest) {
  const auto frame = decoded<app::SdkHelperFrameResult>(app_test::kHelperFrame);
  EXPECT_TRUE(app::meetsSdkHelperContract(frame, 3));
  struct Case {
    std::string name;
    // Changes the copy in place; the generic lambdas below convert to this type.
    std::function<void(app::SdkHelperFrameResult&)> change;
  };
  // Each case breaks one demand: the schema version, the frame asked for, or the match between the
  // SDK versions of the headers and the runtime.
  const std::vector<Case> broken = {
      {"schema 6", [](auto& r) { r.schemaVersion = 6; }},
      {"another frame", [](auto& r) { r.referenceFrame = 4; }},
      {"headers 5.1, runtime 6.0", [](auto& r) { r.runtimeSdkVersion = "6.0"; }},
  };
  for (const Case& c : broken) {
    app::SdkHelperFrameResult r = frame;
    c.change(r);
    EXPECT_FALSE(app::meetsSdkHelperContract(r, 3)) << c.name;
    // A batch of one with the right clip and frame number in the request, so the single and the
    // batch contract are shown to share these demands.
    app::SdkHelperFrameResults batch = {r};
    EXPECT_FALSE(app::meetsSdkBatchContract(batch, {frame.clip, {3}})) << c.name;
  }
  // The one-frame run does not look at the clip; the batch does.
  app::SdkHelperFrameResult elsewhere = frame;
  // Only the clip differs, so the two contracts must part here.
  elsewhere.clip = "/work/other.braw";
  EXPECT_TRUE(app::meetsSdkHelperContract(elsewhere, 3));
  EXPECT_FALSE(app::meetsSdkBatchContract({elsewhere}, {frame.clip, {3}}));

  app::SdkHelperFrameResult five = frame;
  five.referenceFrame = 5;
  // Answers are matched to the request by position: frame 3 first, then frame 5.
  EXPECT_TRUE(app::meetsSdkBatchContract({frame, five}, {frame.clip, {3, 5}}));
  EXPECT_FALSE(app::meetsSdkBatchContract({five, frame}, {frame.clip, {3, 5}}));  // another order
  // Too few answers and too many are both refused: one for two frames, then three for two with
  // frame 5 repeated.
  EXPECT_FALSE(app::meetsSdkBatchContract({frame}, {frame.clip, {3, 5}}));
  EXPECT_FALSE(app::meetsSdkBatchContract({frame, five, five}, {frame.clip, {3, 5}}));
}

}  // namespace run_reports_cases
}  // namespace
