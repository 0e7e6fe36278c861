// The cheap half of choosing templates for a found recording: the engine's profile of each
// candidate clip against the recording's picture and slice layout, and the order in which the
// fitting candidates are then decoded with the official SDK. Pure rules: any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "app/records/previews/braw_profile_probe.h"
#include "helper-protocol/scan_messages.h"

namespace app {

enum class SimpleProfileFit {
  passedOver,      // no probe, a probe outside its contract, or another picture or slice layout
  variableTiming,  // the layout fits but the frames are not evenly timed: not yet rebuildable
  fits,
};

// How a candidate's probe fits `group`, judged in this order: a missing probe or one outside its
// contract is passed over; so is one whose coded width and height or slice columns and rows
// differ from the group's; one without constant timing or without a constant sample delta above
// 0 has variable timing; the rest fit.
SimpleProfileFit simpleProfileFit(const std::optional<BrawProfileProbe>& probe,
                                  const helper_protocol::HelperPhysicalScanGroupSummary& group);

// A candidate that fits, with whether its probe found exactly one sound track.
struct SimpleFittingCandidate {
  std::filesystem::path file;
  bool singleSoundTrack = false;
};

// The order of the SDK pass: candidates with a single sound track first, then the others, each
// part in the order given.
std::vector<std::filesystem::path> simpleSdkPassOrder(std::vector<SimpleFittingCandidate> candidates);

}  // namespace app
