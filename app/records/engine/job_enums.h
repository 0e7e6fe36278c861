// The closed word lists of durable engine jobs and of the advanced recovery workflow: each case
// with its raw value. `LocalJobState`, `LocalJobPhase` and `JobSourceKind` are read from the
// engine's documents as JSON strings matched exactly (case-sensitive, whole string, no
// trimming); any other string fails the document. `RecoveryWorkflowPhase` and
// `NewJobSourceSelection` are the application's own and have no JSON form.
//
// Per enumeration E: rawValue(e), fromRawValue<E>(text) (no value for any other text),
// allCases<E>() in declaration order, and for the two source kinds id(e), which is the raw
// value. The Dutch labels of the first three live with the interface (phase_labels.h).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/json_record.h"

namespace app {

enum class LocalJobState { created, queued, running, paused, completed, cancelled, failed };
inline constexpr auto kLocalJobStates = json::enum_table<LocalJobState>({
    {LocalJobState::created, "created"},
    {LocalJobState::queued, "queued"},
    {LocalJobState::running, "running"},
    {LocalJobState::paused, "paused"},
    {LocalJobState::completed, "completed"},
    {LocalJobState::cancelled, "cancelled"},
    {LocalJobState::failed, "failed"},
});
constexpr auto json_form(json::tag<LocalJobState>) { return kLocalJobStates; }
constexpr auto raw_values(json::tag<LocalJobState>) { return kLocalJobStates; }

enum class LocalJobPhase {
  created,
  combinedScan,
  structureParsing,
  postParseHash,
  cataloging,
  previewEvidence,
  finalSourceHash,
  publishingReport,
  finished,
};
inline constexpr auto kLocalJobPhases = json::enum_table<LocalJobPhase>({
    {LocalJobPhase::created, "created"},
    {LocalJobPhase::combinedScan, "combined_scan"},
    {LocalJobPhase::structureParsing, "structure_parsing"},
    {LocalJobPhase::postParseHash, "post_parse_hash"},
    {LocalJobPhase::cataloging, "cataloging"},
    {LocalJobPhase::previewEvidence, "preview_evidence"},
    {LocalJobPhase::finalSourceHash, "final_source_hash"},
    {LocalJobPhase::publishingReport, "publishing_report"},
    {LocalJobPhase::finished, "finished"},
});
constexpr auto json_form(json::tag<LocalJobPhase>) { return kLocalJobPhases; }
constexpr auto raw_values(json::tag<LocalJobPhase>) { return kLocalJobPhases; }

// The step of the advanced recovery workflow a job has reached; never written anywhere.
enum class RecoveryWorkflowPhase {
  scanning,
  review,
  extracting,
  rebuilding,
  sdkValidation,
  previewRendering,
  restored,
  validationFailed,
  failed,
};
inline constexpr auto kRecoveryWorkflowPhases = json::enum_table<RecoveryWorkflowPhase>({
    {RecoveryWorkflowPhase::scanning, "scanning"},
    {RecoveryWorkflowPhase::review, "review"},
    {RecoveryWorkflowPhase::extracting, "extracting"},
    {RecoveryWorkflowPhase::rebuilding, "rebuilding"},
    {RecoveryWorkflowPhase::sdkValidation, "sdk_validation"},
    {RecoveryWorkflowPhase::previewRendering, "preview_rendering"},
    {RecoveryWorkflowPhase::restored, "restored"},
    {RecoveryWorkflowPhase::validationFailed, "validation_failed"},
    {RecoveryWorkflowPhase::failed, "failed"},
});
constexpr auto raw_values(json::tag<RecoveryWorkflowPhase>) { return kRecoveryWorkflowPhases; }

// The kind of a job's source as its request states it.
enum class JobSourceKind { regularFile, forensicImage };
inline constexpr auto kJobSourceKinds = json::enum_table<JobSourceKind>({
    {JobSourceKind::regularFile, "regular_file"},
    {JobSourceKind::forensicImage, "forensic_image"},
});
constexpr auto json_form(json::tag<JobSourceKind>) { return kJobSourceKinds; }
constexpr auto raw_values(json::tag<JobSourceKind>) { return kJobSourceKinds; }

// The choice of the new-job form; its raw values are the case names.
enum class NewJobSourceSelection { regularFile, forensicImage, physicalDevice };
inline constexpr auto kNewJobSourceSelections = json::enum_table<NewJobSourceSelection>({
    {NewJobSourceSelection::regularFile, "regularFile"},
    {NewJobSourceSelection::forensicImage, "forensicImage"},
    {NewJobSourceSelection::physicalDevice, "physicalDevice"},
});
constexpr auto raw_values(json::tag<NewJobSourceSelection>) { return kNewJobSourceSelections; }

template <typename E>
constexpr std::string_view rawValue(E value) {
  return raw_values(json::tag<E>{}).name(value);
}

// The case whose raw value is exactly `raw`.
template <typename E>
constexpr std::optional<E> fromRawValue(std::string_view raw) {
  return raw_values(json::tag<E>{}).from_name(raw);
}

template <typename E>
constexpr auto allCases() {
  constexpr auto table = raw_values(json::tag<E>{});
  std::array<E, table.entries.size()> cases{};
  for (size_t i = 0; i < cases.size(); ++i) cases[i] = table.entries[i].value;
  return cases;
}

constexpr std::string_view id(JobSourceKind kind) { return rawValue(kind); }
constexpr std::string_view id(NewJobSourceSelection selection) { return rawValue(selection); }

// How the engine's command line spells a source kind ("regular-file", "forensic-image"); the
// underscore forms belong to the JSON documents only.
constexpr std::string_view commandLineSpelling(JobSourceKind kind) {
  return kind == JobSourceKind::regularFile ? "regular-file" : "forensic-image";
}

}  // namespace app
