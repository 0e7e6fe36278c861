// The "evidence" object of the diagnosis report: every intermediate result of the diagnosis in
// full, so that a reader can check the verdict without reading the source again. Written as a
// stream: the sections that grow with the media (candidates, atoms, samples, groups) go out
// one element at a time, and nothing builds the evidence as one tree.
#pragma once

#include "common/json_stream.h"
#include "common/result.h"
#include "engine/jobs/diagnosis.h"
#include "engine/quicktime/container.h"
#include "engine/quicktime/sample_table.h"
#include "engine/braw/braw.h"
#include "engine/scan/continuity.h"
#include "engine/scan/device_scan_report.h"
#include "engine/scan/recording_groups.h"

namespace recovery_job {

// The results the evidence is written from; all are borrowed for the call.
struct EvidenceSections {
  const StreamAnalysisSummary& stream_analysis;
  const braw::FrameScanReport& frame_scan;
  const braw::PictureScanReport& picture_scan;
  const container::AtomReport& container;
  const sample_table::SampleTableReport& sample_tables;
  const sample_table::BrawIndexCorrelation& correlation;
  const diagnosis::RecoveryDiagnosis& diagnosis;
  const image_scan::MetadataContinuityReport& metadata_continuity;
  const image_scan::ContainerBoundaryReport& container_boundaries;
  const image_scan::ImageGroupingReport& grouping;
};

// Writes the members after "assessment", from "stream_analysis" to "grouping", into the
// evidence object the caller opened (and wrote "assessment" into) on `writer`; the caller
// closes it. Fails only on a record the writer refuses.
common::Status write_evidence_sections(json::PrettyWriter& writer, const EvidenceSections& sections);

}  // namespace recovery_job
