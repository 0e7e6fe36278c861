// Model states of the disk choice and the scan cards, built for their tests: scans in a state,
// completed scans with their groups, the helper's extractions, the rebuild's reports, disks and
// a helper ready for this build.
#pragma once

#include <string>
#include <vector>

#include "app/records/engine/physical_devices.h"
#include "app/records/engine/recovery_runs.h"
#include "app/records/engine/watermarked_preview.h"
#include "app/records/helper/privileged_helper_state.h"
#include "helper-protocol/constants.h"
#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/scan_messages.h"

namespace app_test::scan_views {

using Status = helper_protocol::HelperPhysicalScanStatusResponse;
using Extraction = helper_protocol::HelperPhysicalExtractionStatusResponse;

// A scan in `state` whose pass size is not known.
inline Status scanJob(const std::string& id, const std::string& state) {
  Status s;
  s.jobId = id;
  s.state = state;
  s.phase = state == "running" ? "bmdf_marker_scan" : state;
  return s;
}

// A completed scan with groups 1 … `groups`, each 1920 × 1080 of two adjacent frames.
inline Status completedJob(const std::string& id, int groups) {
  Status s = scanJob(id, "completed");
  s.validatedCount = groups * 2;
  s.rejectedCount = 0;
  s.groupCount = groups;
  s.groups.emplace();
  for (int g = 1; g <= groups; ++g) {
    helper_protocol::HelperPhysicalScanGroupSummary group;
    group.groupId = g;
    group.width = 1920;
    group.height = 1080;
    group.frameCount = 2;
    group.totalValidatedFrameBytes = 4'096'000;
    group.physicalLayout = "exactly_adjacent_validated_frames";
    s.groups->push_back(group);
  }
  s.checkpointRetained = true;
  return s;
}

// An extraction of `group`; a ready one handed over in /var/tmp/handed/<id>.
inline Extraction extraction(const std::string& scan, const std::string& id, int64_t group, bool ready) {
  Extraction e;
  e.scanJobId = scan;
  e.extractionId = id;
  e.groupId = group;
  e.state = ready ? "completed" : "running";
  e.phase = ready ? "completed" : "extracting_frames";
  e.expectedFrameCount = 48;
  e.expectedOutputBytes = 98'304'000;
  e.outputSha256 = std::string(64, 'e');
  e.artifactReady = ready;
  if (ready) e.artifactDirectory = "/var/tmp/handed/" + id;
  return e;
}

inline app::SynthesisRunReport synthesis(const std::string& output) {
  app::SynthesisRunReport report;
  report.synthesis.output = output;
  return report;
}

// A preview of 960 × 540 pictures at 500 ms each.
inline app::WatermarkedPreviewReport previewReport(const std::string& folder, const std::vector<std::string>& frames) {
  app::WatermarkedPreviewReport report;
  report.outputDirectory = folder;
  report.previewWidth = 960;
  report.previewHeight = 540;
  report.playback.frameIntervalMilliseconds = 500;
  for (const std::string& path : frames) {
    app::WatermarkedPreviewFrame frame;
    frame.path = path;
    report.frames.push_back(frame);
  }
  return report;
}

// `count` disks, the n-th with the identity of 64 times the digit n.
inline std::vector<app::PhysicalDeviceDescriptor> disks(size_t count) {
  std::vector<app::PhysicalDeviceDescriptor> list;
  for (size_t i = 1; i <= count; ++i) {
    app::PhysicalDeviceDescriptor d;
    d.identitySha256 = std::string(64, char('0' + i));
    d.mediaName = i == 1 ? "SanDisk Extreme PRO CFexpress" : "Samsung T7 Shield";
    d.busProtocol = "USB";
    d.sizeBytes = 512'000'000'000ull * i;
    d.solidState = true;
    d.allVolumesUnmounted = i == 1;
    app::PhysicalVolumeDescriptor volume;
    volume.volumeName = i == 1 ? "A001" : "Untitled";
    d.volumes.push_back(volume);
    list.push_back(d);
  }
  return list;
}

// Registered, verified, running as root with nothing dangerous allowed, listing this build's
// operations in order.
inline app::PrivilegedHelperState readyHelper() {
  app::PrivilegedHelperState state;
  state.registrationStatus = app::PrivilegedHelperRegistrationStatus::enabled;
  state.connectionVerified = true;
  state.helperStatus.emplace();
  state.helperStatus->effectiveUserId = 0;
  for (std::string_view operation : helper_protocol::DovrinHelperConstants::supportedOperations)
    state.helperStatus->supportedOperations.emplace_back(operation);
  return state;
}

}  // namespace app_test::scan_views
