// Diagnosis reports and finished diagnosis jobs built for the summary's and the job detail's
// tests: a group of a given id, eligibility and size, reports of any number of groups, and the
// three-group report of the usual cases (selected and eligible, selected and not eligible,
// evidence only) with one more eligible group beside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/records/engine/diagnosis_report.h"
#include "app/records/engine/local_jobs.h"

namespace app_test::diagnosis {

inline app::DiagnosisGroup group(int64_t id, bool eligible, int64_t frames = 24,
                                 uint64_t bytes = 24 * 1'048'576ull) {
  app::DiagnosisGroup g;
  g.groupId = id;
  g.catalogTier = eligible ? "recoverable_sequence" : "evidence_only";
  g.selectionEligible = eligible;
  g.frameCount = frames;
  g.totalValidatedFrameBytes = bytes;
  g.physicalLayout = "contiguous";
  g.profile.width = 4096;
  g.profile.height = 2160;
  return g;
}

// `groups` in report order; the engine's selection is `selected`.
inline app::DiagnosisReportSummary report(std::vector<app::DiagnosisGroup> groups,
                                          std::vector<int64_t> selected = {}) {
  app::DiagnosisReportSummary s;
  s.schemaVersion = 1;
  s.evidence.assessment.primaryCategory = "braw_frames_recoverable";
  s.evidence.assessment.confidence = "high";
  s.evidence.assessment.validFrameCount = 72;
  s.evidence.assessment.rejectedFrameCandidateCount = 3;
  s.catalog.groupCount = int64_t(groups.size());
  for (const app::DiagnosisGroup& g : groups) s.catalog.eligibleGroupCount += g.selectionEligible ? 1 : 0;
  s.catalog.groups = std::move(groups);
  s.selection.policy = "largest_eligible";
  s.selection.selectedGroupCount = int64_t(selected.size());
  s.selection.selectedGroupIds = std::move(selected);
  s.selection.selectedValidatedFrameCount = 24;
  s.selection.selectedValidatedFrameBytes = 24 * 1'048'576ull;
  s.previewEvidence.entryCount = 9;
  s.previewEvidence.directSourceSdkAttemptEligibleCount = 6;
  s.previewEvidence.reconstructionRequiredBeforeSdkAttemptCount = 3;
  return s;
}

// Group 1 selected and eligible, 2 selected and not eligible, 3 evidence only, 4 eligible.
inline app::DiagnosisReportSummary threeKinds() {
  return report({group(1, true), group(2, false), group(3, false), group(4, true)}, {1, 2});
}

// `count` groups numbered from 1, every other one eligible, the first selected.
inline app::DiagnosisReportSummary many(int64_t count) {
  std::vector<app::DiagnosisGroup> groups;
  groups.reserve(size_t(count));
  for (int64_t id = 1; id <= count; ++id) groups.push_back(group(id, id % 2 == 1));
  return report(std::move(groups), {1});
}

inline app::LocalJobStatusReport finishedJob(const std::string& id) {
  app::LocalJobStatusReport job;
  job.jobDirectory = "/work/jobs/" + id;
  job.snapshot.jobId = id;
  job.snapshot.state = app::LocalJobState::completed;
  job.snapshot.progress.overallBasisPoints = 10'000;
  return job;
}

}  // namespace app_test::diagnosis
