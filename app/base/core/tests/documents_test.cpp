// The records of the engine's device, job, reference-audio and diagnosis documents: what each
// takes, what fails the whole document, and the acceptance each must pass before it is used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"
#include "app/records/engine/physical_devices.h"
#include "app/records/engine/reference_audio.h"
#include "app/clients/engine/tests/samples.h"
#include "app/tests/support/document_edit.h"

namespace {
namespace documents_cases {

using app_test::Path;
using app_test::withMemberText;
using app_test::withoutMember;

// Keeps a failure inside the Result, so a test must check ok() before it reads the value, and may
// read error() only when ok() is false.
template <typename R>
common::Result<R> decode(const std::string& text) {
  return app::decodeEngineDocument<R>(text);
}

// Each edit of `base`, decoded as R, decodes or fails as the case says; a failure names `names`.
struct Edit {
  // Steps from the root of the document, with an array index written as text: {"devices", "0",
  // "size_bytes"} is the size of the first device.
  Path path;
  // Since this is JSON text, a string carries its own quotes ("\"failed\""), and "null" writes a
  // JSON null, which is a different case from removing the member.
  std::string value;  // JSON text; empty removes the member
  bool decodes;
  std::string names = "";  // a piece of the failure's text
};

// Every edit starts again from the untouched `base`, so edits do not add up and the rows can stand
// in any order. The checks are EXPECTs, so one wrong row does not hide the rows after it.
template <typename R>
void expectEdits(const std::string& base, const std::vector<Edit>& edits) {
  for (const auto& e : edits) {
    const std::string text = e.value.empty() ? withoutMember(base, e.path) : withMemberText(base, e.path, e.value);
    const auto decoded = decode<R>(text);
    // Joins the path for the message, so a failing row reads like "/devices/0/size_bytes = -1".
    std::string where;
    for (const auto& step : e.path) where += "/" + step;
    EXPECT_EQ(decoded.ok(), e.decodes) << where << " = " << e.value << ": "
                                       << (decoded.ok() ? "" : decoded.error().text());
    // A document that decoded against the case's word has no error to search, and the check above
    // has already reported it. An empty `names` lets any failure pass.
    if (!decoded.ok() && !e.names.empty()) {
      EXPECT_NE(decoded.error().text().find(e.names), std::string::npos) << decoded.error().text();
    }
  }
}

// The sample's own values are checked first, so the edits that follow start from a document known
// to decode, and a row's result can be put down to its one change.
TEST(PhysicalDeviceDocuments, InventoryDecodesAndItsEditsDecodeOrFailWhole) {
  const auto inventory = decode<app::PhysicalDeviceInventory>(app_test::kInventory);
  ASSERT_TRUE(inventory.ok()) << inventory.error().text();
  ASSERT_EQ(inventory->devices.size(), 1u);
  const auto& disk = inventory->devices[0];
  EXPECT_EQ(disk.id(), disk.identitySha256);
  EXPECT_EQ(disk.sizeBytes, 16777216u);
  EXPECT_EQ(disk.solidState, true);
  EXPECT_EQ(disk.volumes.at(0).id(), "sdb1");
  EXPECT_FALSE(disk.volumes.at(0).mountPoint.has_value());
  EXPECT_TRUE(inventory->safety.privilegedHelperRequiredForScan);

  const Path device = {"devices", "0"};
  // Copies the device's path and adds one key, so at("size_bytes") gives {"devices", "0",
  // "size_bytes"}; the shared prefix itself is not changed.
  auto at = [&](std::string key) {
    Path p = device;
    p.push_back(std::move(key));
    return p;
  };
  const Path volume = {"devices", "0", "volumes", "0"};
  auto inVolume = [&](std::string key) {
    Path p = volume;
    p.push_back(std::move(key));
    return p;
  };
  // What counts for an integer is its value, not its spelling: 512.0 and 1e0 decode, 1.5 and -1 do
  // not, and 18446744073709551616 is 2^64, one more than a uint64_t holds. Unknown members are
  // skipped at each level tried here (root, device, safety). One bad member deep in a volume fails
  // the whole inventory, so no partly filled list comes out.
  expectEdits<app::PhysicalDeviceInventory>(
      app_test::kInventory,
      {
          {at("solid_state"), "", true},
          {at("smart_status"), "null", true},
          {at("warnings"), "", false, "missing field `warnings`"},
          {inVolume("volume_name"), "", true},
          {inVolume("volume_uuid"), "", true},
          {inVolume("content"), "", true},
          {inVolume("size_bytes"), "", true},
          {inVolume("mount_point"), "", true},
          {inVolume("device_identifier"), "", false},
          {inVolume("size_bytes"), "-1", false, "`size_bytes` of PhysicalVolumeDescriptor"},
          {at("size_bytes"), "-1", false},
          {at("size_bytes"), "1.5", false, "`size_bytes` of PhysicalDeviceDescriptor"},
          {at("size_bytes"), "18446744073709551616", false},
          {at("logical_sector_size_bytes"), "512.0", true},
          {at("identity_sha256"), "null", false},
          {at("volumes"), "[{\"device_identifier\": \"sdb1\"}]", false, "missing field `mounted`"},
          {at("added_later"), "{\"x\": [1, 2]}", true},
          {{"added_later"}, "7", true},
          {{"safety", "added_later"}, "true", true},
          {{"safety", "scan_started"}, "", false},
          {{"device_count"}, "1e0", true},
      });
  // A volume with only its identifier and whether it is mounted.
  const auto bare = decode<app::PhysicalDeviceInventory>(
      withMemberText(app_test::kInventory, {"devices", "0", "volumes"}, R"([{"device_identifier": "sdb1", "mounted": true}])"));
  ASSERT_TRUE(bare.ok()) << bare.error().text();
  // The members not named in the expected record keep their defaults, so this one comparison also
  // shows that nothing else in the volume was filled in.
  EXPECT_EQ(bare->devices[0].volumes[0], (app::PhysicalVolumeDescriptor{.deviceIdentifier = "sdb1", .mounted = true}));
}

// Decoding and acceptance are separate steps: each edited inventory here must still decode, and
// only then does acceptsInventory say whether it may be used.
TEST(PhysicalDeviceDocuments, InventoryAcceptanceLooksOnlyAtTheSafetyContract) {
  struct Case {
    Path path;
    std::string value;
    bool accepted;
  };
  // The refusals turn on the schema version, `supported`, and three safety members: the source not
  // opened, no scan started, discovery read-only. The accepted rows show what is not looked at,
  // such as a device_count of 7 beside a list of one device.
  const std::vector<Case> cases = {
      {{"schema_version"}, "1", true},
      {{"schema_version"}, "2", false},
      {{"supported"}, "false", false},
      {{"safety", "source_opened"}, "true", false},
      {{"safety", "scan_started"}, "true", false},
      {{"safety", "discovery_is_read_only"}, "false", false},
      {{"safety", "volumes_unmounted"}, "true", true},
      {{"safety", "privileged_helper_required_for_scan"}, "false", true},
      {{"device_count"}, "7", true},
      {{"platform"}, "\"other\"", true},
  };
  for (const auto& c : cases) {
    const auto inventory = decode<app::PhysicalDeviceInventory>(withMemberText(app_test::kInventory, c.path, c.value));
    ASSERT_TRUE(inventory.ok()) << inventory.error().text();
    EXPECT_EQ(app::acceptsInventory(*inventory), c.accepted) << c.path.back() << " = " << c.value;
  }
}

// The unedited sample is accepted, which makes it the baseline for the refusals further down.
TEST(PhysicalDeviceDocuments, PreflightKeepsItsStatusAsTextAndChecksTheMatchCount) {
  const auto absent = decode<app::PhysicalDevicePreflight>(app_test::kPreflight);
  ASSERT_TRUE(absent.ok()) << absent.error().text();
  EXPECT_EQ(absent->status, app::kPreflightDeviceNotPresent);
  EXPECT_FALSE(absent->device.has_value());
  EXPECT_TRUE(app::acceptsPreflight(*absent));

  // The inner call sets the count and the outer one edits its result, so both changes are in the
  // text. The report still decodes; it is acceptsPreflight that turns it down.
  const auto twice = decode<app::PhysicalDevicePreflight>(withMemberText(
      withMemberText(app_test::kPreflight, {"match_count"}, "2"), {"status"}, "\"ambiguous_identity\""));
  ASSERT_TRUE(twice.ok());
  EXPECT_FALSE(app::acceptsPreflight(*twice));

  // A status word that is not known decodes and is kept as it came, unlike the `state` of a job,
  // where an unknown word such as "archived" fails the whole document.
  const auto unknown = decode<app::PhysicalDevicePreflight>(
      withMemberText(app_test::kPreflight, {"status"}, "\"a_word_not_known_yet\""));
  ASSERT_TRUE(unknown.ok());
  EXPECT_EQ(unknown->status, "a_word_not_known_yet");

  // Each flag is set alone on the sample accepted above, so either one is enough for a refusal.
  for (const Path& p : {Path{"safety", "source_opened"}, Path{"safety", "scan_started"}}) {
    const auto unsafe = decode<app::PhysicalDevicePreflight>(withMemberText(app_test::kPreflight, p, "true"));
    ASSERT_TRUE(unsafe.ok());
    EXPECT_FALSE(app::acceptsPreflight(*unsafe));
  }
  // The matched disk, when there is one, decodes as the inventory's does.
  const auto inventory = json::parse(app_test::kInventory);
  // withMemberText takes JSON text, so the first device of the inventory sample is written back to
  // text before it is put in. This needs kInventory to hold at least one device, which the
  // inventory test asserts.
  const std::string disk = json::write_compact(*inventory->find("devices")->as_array()->begin());
  const auto ready = decode<app::PhysicalDevicePreflight>(withMemberText(app_test::kPreflight, {"device"}, disk));
  ASSERT_TRUE(ready.ok()) << ready.error().text();
  ASSERT_TRUE(ready->device.has_value());
  EXPECT_EQ(ready->device->mediaName, "Reelkeep Test Card");
  // Keeping the status as text does not make it take any JSON value: the number 3 still fails,
  // though an unknown word passes.
  expectEdits<app::PhysicalDevicePreflight>(app_test::kPreflight,
                                            {{{"match_count"}, "1.5", false, "`match_count`"},
                                             {{"safety"}, "null", false, "`safety`"},
                                             {{"status"}, "3", false}});
}

// Reads values at every depth of the report, so a member that lands in the wrong record or enum
// value shows up here and not only as a failed decode.
TEST(LocalJobDocuments, StatusReportDecodesEveryRecord) {
  const auto job = decode<app::LocalJobStatusReport>(app_test::kJobStatus);
  ASSERT_TRUE(job.ok()) << job.error().text();
  EXPECT_EQ(job->id(), "j1");
  EXPECT_EQ(job->request.sourceKind, app::JobSourceKind::forensicImage);
  EXPECT_EQ(job->request.source.sizeBytes, 16777216u);
  EXPECT_EQ(job->snapshot.state, app::LocalJobState::completed);
  EXPECT_EQ(job->snapshot.progress.phase, app::LocalJobPhase::finished);
  // Basis points are hundredths of a percent, so 10000 is the whole job and agrees with the
  // finished phase.
  EXPECT_EQ(job->snapshot.progress.overallBasisPoints, 10000u);
  ASSERT_TRUE(job->snapshot.result.has_value());
  EXPECT_EQ(job->snapshot.result->sizeBytes, 2048u);
  EXPECT_FALSE(job->snapshot.error.has_value());
  EXPECT_FALSE(job->controls.runLockPresent);

  // Two reports of one job at different revisions have one id.
  const auto later = decode<app::LocalJobStatusReport>(withMemberText(app_test::kJobStatus, {"snapshot", "revision"}, "9"));
  ASSERT_TRUE(later.ok());
  EXPECT_EQ(later->id(), job->id());

  // The error is put in first and the state changed on the result, because the sample is a
  // completed job without an error.
  const auto failed = decode<app::LocalJobStatusReport>(
      withMemberText(withMemberText(app_test::kJobStatus, {"snapshot", "error"}, app_test::kJobError),
                     {"snapshot", "state"}, "\"failed\""));
  ASSERT_TRUE(failed.ok()) << failed.error().text();
  ASSERT_TRUE(failed->snapshot.error.has_value());
  EXPECT_EQ(failed->snapshot.error->code, "execution_failed");
  EXPECT_TRUE(failed->snapshot.error->retryable);
}

TEST(LocalJobDocuments, StatusReportEditsDecodeOrFailWhole) {
  // The sample has no error object, so one is put in first; otherwise the row that removes
  // `retryable` would have nothing to remove it from.
  const std::string withError = withMemberText(app_test::kJobStatus, {"snapshot", "error"}, app_test::kJobError);
  // Enum words match exactly: a capital, a space at either end or another word style fails.
  // restart_count stops at 4294967295, the largest 32-bit unsigned value, and 1e4 passes as the
  // whole number 10000. Failures name a missing member in lowerCamelCase (`resumePolicy`) but a
  // bad value by its key in the document (`restart_count`), so the expected pieces differ in
  // style. The text in maximum_candidates passes because that member is not read.
  expectEdits<app::LocalJobStatusReport>(
      withError,
      {
          {{"snapshot", "result"}, "", true},
          {{"snapshot", "result"}, "null", true},
          {{"snapshot", "error"}, "", true},
          {{"snapshot", "error", "retryable"}, "", false, "missing field `retryable`"},
          {{"snapshot", "resume_policy"}, "", false, "missing field `resumePolicy`"},
          {{"snapshot", "state"}, "\"Completed\"", false, "reading `state` of LocalJobSnapshot: unknown variant `Completed`"},
          {{"snapshot", "state"}, "\" completed\"", false, "`state`"},
          {{"snapshot", "state"}, "\"completed \"", false, "`state`"},
          {{"snapshot", "state"}, "\"archived\"", false, "`state`"},
          {{"snapshot", "state"}, "null", false, "`state`"},
          {{"snapshot", "progress", "phase"}, "\"combined_scan\"", true},
          {{"snapshot", "progress", "phase"}, "\"combinedScan\"", false, "`phase` of LocalJobProgress"},
          {{"snapshot", "progress", "phase"}, "\"scanning\"", false, "`phase`"},
          {{"snapshot", "restart_count"}, "4294967295", true},
          {{"snapshot", "restart_count"}, "4294967296", false, "`restart_count` of LocalJobSnapshot"},
          {{"snapshot", "restart_count"}, "-1", false},
          {{"snapshot", "progress", "overall_basis_points"}, "5000.5", false, "`overall_basis_points`"},
          {{"snapshot", "progress", "overall_basis_points"}, "1e4", true},
          {{"snapshot", "progress", "phase_fraction"}, "0", true},
          {{"snapshot", "revision"}, "18446744073709551616", false},
          {{"request", "source_kind"}, "\"regular_file\"", true},
          {{"request", "source_kind"}, "\"regular-file\"", false, "`source_kind`"},
          {{"request", "source_kind"}, "\"physical_device\"", false, "`source_kind`"},
          {{"request", "source", "open_mode"}, "", false, "missing field `openMode`"},
          {{"request", "maximum_candidates"}, "\"not read\"", true},
          {{"controls", "run_lock_present"}, "", false},
          {{"controls", "added_later"}, "[]", true},
          {{"controls"}, "[false, false, false]", false, "`controls`"},
      });
}

TEST(ReferenceAudioDocuments, ProfileDecodesWithOrWithoutItsTrack) {
  const auto profile = decode<app::ReferenceAudioProfileReport>(app_test::kAudioProfile);
  ASSERT_TRUE(profile.ok()) << profile.error().text();
  ASSERT_TRUE(profile->audio.has_value());
  EXPECT_EQ(profile->audio->channelCount, 2);
  EXPECT_EQ(profile->audio->sampleRateHz, 48000u);
  EXPECT_TRUE(profile->eligibility.supportedForCurrentPcm24Analysis);
  EXPECT_TRUE(app::acceptsReferenceAudioProfile(*profile));

  // A member that is left out and one that is null must both give an absent track, and a profile
  // without a track is still accepted.
  for (const std::string& text :
       {withoutMember(app_test::kAudioProfile, {"audio"}), withMemberText(app_test::kAudioProfile, {"audio"}, "null")}) {
    const auto silent = decode<app::ReferenceAudioProfileReport>(text);
    ASSERT_TRUE(silent.ok()) << silent.error().text();
    EXPECT_FALSE(silent->audio.has_value());
    EXPECT_TRUE(app::acceptsReferenceAudioProfile(*silent));
  }
  // Gives only the track members that must be there. Their zeros and falses equal the record's
  // defaults, so the offset of 8 is the one value the expected record has to name.
  const auto minimal = decode<app::ReferenceAudioProfileReport>(withMemberText(
      app_test::kAudioProfile, {"audio"},
      R"({"track_atom_offset": 8, "normalized_sample_count": 0, "constant_rate_timing": false,
          "all_chunks_sample_aligned": false, "samples_outside_file": 0, "samples_outside_mdat": 0})"));
  ASSERT_TRUE(minimal.ok()) << minimal.error().text();
  EXPECT_EQ(*minimal->audio, (app::ReferenceAudioTrackProfile{.trackAtomOffset = 8}));
}

TEST(ReferenceAudioDocuments, ProfileEditsDecodeOrFailWhole) {
  // channel_count ends at 65535 and sample_rate_hz below 4294967296, the 16-bit and 32-bit
  // unsigned limits. A duration may have a fraction, a sample count may not. Lists may be empty
  // but not left out, and one null among the limitations fails the document.
  expectEdits<app::ReferenceAudioProfileReport>(
      app_test::kAudioProfile,
      {
          {{"audio", "channel_count"}, "65535", true},
          {{"audio", "channel_count"}, "65536", false, "`channel_count` of ReferenceAudioTrackProfile"},
          {{"audio", "sample_rate_hz"}, "4294967296", false},
          {{"audio", "duration_seconds"}, "2.5", true},
          {{"audio", "normalized_sample_count"}, "2.5", false, "`normalized_sample_count`"},
          {{"audio", "normalized_sample_count"}, "", false},
          {{"checks"}, "[]", true},
          {{"checks"}, "[{\"name\": \"x\", \"passed\": true}]", false, "missing field `evidence`"},
          {{"limitations"}, "[]", true},
          {{"limitations"}, "", false, "missing field `limitations`"},
          {{"limitations"}, "[\"a\", null]", false},
          {{"eligibility", "status"}, "", false},
      });
}

TEST(ReferenceAudioDocuments, AcceptanceTakesTheFiveConditionsOnly) {
  struct Case {
    Path path;
    std::string value;
    bool accepted;
  };
  // Six rows are refused for five conditions, because open_mode has two: another mode, and the
  // right words with a capital letter. The last three rows show that missing support, an
  // incomplete atom tree and an audio count of 0 do not block acceptance.
  const std::vector<Case> cases = {
      {{"schema_version"}, "2", false},
      {{"purpose"}, "\"other\"", false},
      {{"source", "open_mode"}, "\"read-write\"", false},
      {{"source", "open_mode"}, "\"Read-only\"", false},
      {{"eligibility", "authorizes_damaged_audio_recovery"}, "true", false},
      {{"eligibility", "authorizes_audio_track_synthesis"}, "true", false},
      {{"eligibility", "supported_for_current_pcm24_analysis"}, "false", true},
      {{"container", "complete_atom_tree"}, "false", true},
      {{"track_counts", "audio"}, "0", true},
  };
  // Each row changes one member of an accepted profile, and the ASSERT makes sure that a refusal
  // comes from the acceptance and not from a failed decode.
  for (const auto& c : cases) {
    const auto profile = decode<app::ReferenceAudioProfileReport>(withMemberText(app_test::kAudioProfile, c.path, c.value));
    ASSERT_TRUE(profile.ok()) << profile.error().text();
    EXPECT_EQ(app::acceptsReferenceAudioProfile(*profile), c.accepted) << c.path.back() << " = " << c.value;
  }
}

TEST(DiagnosisDocuments, SummaryDecodesAndSkipsTheSectionsItDoesNotRead) {
  const auto summary = decode<app::DiagnosisReportSummary>(app_test::kDiagnosis);
  ASSERT_TRUE(summary.ok()) << summary.error().text();
  EXPECT_EQ(summary->schemaVersion, 2);
  EXPECT_EQ(summary->evidence.assessment.validFrameCount, 10);
  ASSERT_EQ(summary->catalog.groups.size(), 1u);
  const auto& group = summary->catalog.groups[0];
  EXPECT_EQ(group.id(), 3);
  EXPECT_EQ(group.profile.sliceColumns, 4);
  EXPECT_EQ(group.selectionReasons, (std::vector<std::string>{"eligible"}));
  EXPECT_EQ(summary->selection.selectedGroupIds, (std::vector<int64_t>{3}));
  ASSERT_EQ(summary->previewEvidence.entries.size(), 1u);
  const auto& entry = summary->previewEvidence.entries[0];
  // The id joins group, candidate index and source offset: group 3, candidate 0, offset 4096 gives
  // "3-0-4096".
  EXPECT_EQ(entry.id(), "3-0-4096");
  EXPECT_EQ(entry.width, 4096);
  // The sample gives no value for these two, and the record has to keep them absent rather than
  // fill in a default.
  EXPECT_FALSE(entry.sdkDecodeSucceeded.has_value());
  EXPECT_FALSE(entry.renderedPreviewPath.has_value());
}

TEST(DiagnosisDocuments, SummaryEditsDecodeOrFailWhole) {
  const Path profile = {"catalog", "groups", "0", "profile"};
  auto inProfile = [&](std::string key) {
    Path p = profile;
    p.push_back(std::move(key));
    return p;
  };
  const Path entry = {"preview_evidence", "entries", "0"};
  auto inEntry = [&](std::string key) {
    Path p = entry;
    p.push_back(std::move(key));
    return p;
  };
  // Each level adds its own "reading ... of ..." in front of the inner failure, so the long text
  // runs from catalog through groups and profile to slice_columns, where 256 is one more than a u8
  // holds. Adding schemaVersion fails because the sample already has schema_version, and both
  // spellings name one field.
  expectEdits<app::DiagnosisReportSummary>(
      app_test::kDiagnosis,
      {
          {{"preview_evidence"}, "", false, "missing field `previewEvidence`"},
          {{"preview_evidence"}, "null", false, "reading `preview_evidence` of DiagnosisReportSummary"},
          {inEntry("width"), "", true},
          {inEntry("height"), "null", true},
          {inEntry("sdk_decode_succeeded"), "", true},
          {inEntry("rendered_preview_path"), "", true},
          {inEntry("width"), "65536", false, "`width` of DiagnosisPreviewEntry"},
          {inProfile("slice_columns"), "255", true},
          {inProfile("slice_columns"), "256", false,
           "reading `catalog` of DiagnosisReportSummary: reading `groups` of DiagnosisCatalog: reading `profile` "
           "of DiagnosisGroup: reading `slice_columns` of DiagnosisFrameProfile: invalid value: integer `256`, "
           "expected u8"},
          {inProfile("slice_height"), "65536", false},
          {inProfile("metadata_atom_count"), "4294967296", false},
          {{"catalog", "groups", "0", "start_offset"}, "-1", false},
          {{"catalog", "groups", "0", "selection_reasons"}, "[\"a\", 1]", false},
          {{"selection", "selected_group_ids"}, "[]", true},
          {{"selection", "selected_group_ids"}, "[3, 1.5]", false},
          {{"catalog", "groups", "0", "added_later"}, "{\"any\": [1]}", true},
          {{"schemaVersion"}, "3", false, "duplicate field `schemaVersion`"},
          {{"limitations"}, "\"one\"", false, "`limitations`"},
      });
  // A key already in lowerCamelCase matches as it stands.
  const auto camel = decode<app::DiagnosisReportSummary>(
      withMemberText(withoutMember(app_test::kDiagnosis, {"schema_version"}), {"schemaVersion"}, "5"));
  // The snake_case key had to be removed before the camelCase one was added; with both in place
  // the decode fails as a duplicate, as in the table above.
  ASSERT_TRUE(camel.ok()) << camel.error().text();
  EXPECT_EQ(camel->schemaVersion, 5);
}

// Only the offset differs between the two entries, so the ids would be equal if it were left out
// of them, and the two previews could not be told apart by id.
TEST(DiagnosisDocuments, PreviewEntriesOfOneCandidateAtTwoOffsetsDiffer) {
  app::DiagnosisPreviewEntry a{.groupId = 3, .candidateIndex = 0, .sourceOffset = 4096};
  app::DiagnosisPreviewEntry b = a;
  b.sourceOffset = 8192;
  EXPECT_EQ(a.id(), "3-0-4096");
  EXPECT_NE(a.id(), b.id());
}

}  // namespace documents_cases
}  // namespace
