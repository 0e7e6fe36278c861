// A group extraction's hand-over judged against the card it came from, for the tests that run
// the real engine: the report through the helper's own acceptance tests, and each frame of the
// pack (and each stretch of the sound) against what `dd` read of the card.
#pragma once

#include <cstdint>
#include <string>

#include "helper-protocol/extraction_messages.h"
#include "helper-protocol/scan_messages.h"

namespace helper_test {

// `dd` of the group's stretch of `device`, [startOffset, endOffsetExclusive), into `path`.
bool readGroupStretch(const std::string& device, const helper_protocol::HelperPhysicalScanGroupSummary& group,
                      const std::string& path);

// The files of `folder`: "<key>.frames" (the pack), "<key>.json" (the engine's report),
// "<key>.sound" (the sound output, when the report names one; it holds bytes exactly when
// `withSound`), "dd-<group id>" (readGroupStretch) and "checkpoint.json" (the
// scan's checkpoint). Expects the report to pass the helper's acceptance tests for `request` on
// a device of `deviceSize` bytes, and every frame and sound stretch it lists to equal the
// card's bytes at its source offset and its own digest. Prints each frame's digest.
void expectHandedOver(const std::string& folder, const std::string& key,
                      const helper_protocol::HelperPhysicalExtractionStartRequest& request,
                      const helper_protocol::HelperPhysicalScanGroupSummary& group, uint64_t deviceSize,
                      bool withSound);

}  // namespace helper_test
