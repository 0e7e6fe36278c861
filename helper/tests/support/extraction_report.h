// The engine stand-in's side of a group extraction, for the tests that run it through the
// helper: the frame pack it writes and the report it prints, which the helper's acceptance
// tests take.
#pragma once

#include <cstdint>
#include <string>

#include "helper-protocol/scan_messages.h"

namespace helper_test {

// The stand-in's step ("extract-device-group") that writes a frame pack of exactly `size`
// bytes (at least 3) to the path after "--output": a head, "y" items joined by "," and a tail.
std::string framePackStep(uint64_t size);

// The report of a whole-group extraction of `group`, proved against the checkpoint's digest
// `checkpointSha256`: every frame revalidated, the output "{--output}" (the stand-in's write
// step puts the path after "--output" there) of the group's validated bytes, no source write.
std::string extractionReport(const helper_protocol::HelperPhysicalScanGroupSummary& group,
                             const std::string& checkpointSha256);

}  // namespace helper_test
