// Cutting a recording group into chunks: how many frames fit a byte budget, and which windows
// of frames cover the frames still to do. Pure; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "app/records/jobs/chunk_records.h"
#include "helper-protocol/scan_messages.h"

namespace app::SceneChunking {

// Frames of `group` that fit `budgetBytes` at the group's mean frame size: at least 1 (a budget
// below one frame still gives one), at most the group's frame count.
int64_t frames(const helper_protocol::HelperPhysicalScanGroupSummary& group, uint64_t budgetBytes);

// Windows of `size` frames, ascending and without overlap, each starting at a pending frame,
// that cover every pending frame in [0, total) exactly once; the last may be cut short by
// `total`. Frames outside [0, total) and repeats are ignored; a size below 1 gives none.
std::vector<FrameRange> windows(std::vector<int64_t> pending, int64_t size, int64_t total);

}  // namespace app::SceneChunking
