// The restore of a group the helper extracted from a disk: the helper's evidence folder (the
// exact frame pack and its manifest, read only) becomes, under the workspace, a video-only BRAW
// built on the healthy reference, the installed RAW SDK's verdict on it and a set of
// watermarked preview pictures. Nothing is written into the helper's storage or onto the disk;
// everything lies in <workspace>/physical-recoveries/<extraction id>, which a later restore of
// the same extraction reuses (every run names its outputs anew).
//
// One restore at a time in the whole model: the marker is set before the first wait, so a
// second call returns unseen. Every stop shows "Fysiek herstel stopte veilig: <reason>" and
// leaves the reports already accepted and the files already written where they are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/base/core/task.h"
#include "common/result.h"
#include "helper-protocol/extraction_messages.h"

namespace app {

class AppModel;

// The manifest's ceiling: a fixed base and a little per frame of the group, as the helper and
// the synthesis bound it, so a group of any length passes.
uint64_t physicalManifestLimit(uint64_t frameCount);

// The helper's folder as verified: every path resolved, and the manifest's digest (the
// synthesis is told to expect it).
struct PhysicalEvidence {
  std::filesystem::path folder;
  std::filesystem::path framePack;
  std::filesystem::path manifest;
  std::string manifestSha256;
};

// What the evidence check came to: the evidence; nothing with no error (the evidence does not
// hold); or the file system's error (a property that cannot be read, a file that cannot be
// hashed).
struct EvidenceCheck {
  std::optional<PhysicalEvidence> evidence;
  std::optional<common::Error> error;
};

// Blocking: reads the whole frame pack. Call it on a worker.
EvidenceCheck checkPhysicalEvidence(const helper_protocol::HelperPhysicalExtractionStatusResponse& extraction);

Task<void> restorePhysicalExtraction(AppModel& model,
                                     helper_protocol::HelperPhysicalExtractionStatusResponse extraction);

}  // namespace app
