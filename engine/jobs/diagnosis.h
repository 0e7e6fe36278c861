// The verdict on one BRAW source: from its QuickTime atoms, sample tables, frame scan and the
// correlation of the index with the frames, what kind of damage the evidence shows, how fully
// the evidence covers the case, what a repair should do, and the counts and plain-language
// lines behind it.
//
// A pure function of its inputs: it reads nothing, writes nothing and never fails, whatever
// the scans hold. The rules are tried in a fixed order and the first that applies decides; the
// confidence says how completely the evidence covers the case, not a probability.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/json_record.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"

namespace diagnosis {

inline constexpr uint32_t kDiagnosisSchemaVersion = 2;

struct RecoveryDiagnosis {
  uint32_t schema_version = kDiagnosisSchemaVersion;
  std::string primary_category;
  std::string confidence;  // "high", "moderate" or "low"
  uint64_t recoverable_complete_video_frames = 0;
  uint64_t incomplete_candidate_frames = 0;
  uint64_t indexed_video_samples = 0;
  bool container_metadata_present = false;
  bool container_metadata_truncated = false;
  bool media_atom_truncated = false;
  bool payload_index_exact_agreement = false;
  std::string recommended_action;
  std::vector<std::string> evidence;
  std::vector<std::string> limitations;

  friend bool operator==(const RecoveryDiagnosis&, const RecoveryDiagnosis&) = default;
};
template <int N = 0>
constexpr auto json_record(json::tag<RecoveryDiagnosis>) {
  using R = json::declared<RecoveryDiagnosis, N>;
  return json::record<R>(
      "RecoveryDiagnosis", json::required("schema_version", &R::schema_version),
      json::required("primary_category", &R::primary_category),
      json::required("confidence", &R::confidence),
      json::required("recoverable_complete_video_frames", &R::recoverable_complete_video_frames),
      json::required("incomplete_candidate_frames", &R::incomplete_candidate_frames),
      json::required("indexed_video_samples", &R::indexed_video_samples),
      json::required("container_metadata_present", &R::container_metadata_present),
      json::required("container_metadata_truncated", &R::container_metadata_truncated),
      json::required("media_atom_truncated", &R::media_atom_truncated),
      json::required("payload_index_exact_agreement", &R::payload_index_exact_agreement),
      json::required("recommended_action", &R::recommended_action),
      json::required("evidence", &R::evidence), json::required("limitations", &R::limitations));
}

// Only the top level of the atom tree is examined.
RecoveryDiagnosis diagnose_recovery(const container::AtomReport& atoms,
                                    const sample_table::SampleTableReport& sample_tables,
                                    const braw::FrameScanReport& frame_scan,
                                    const sample_table::BrawIndexCorrelation& correlation);

}  // namespace diagnosis
