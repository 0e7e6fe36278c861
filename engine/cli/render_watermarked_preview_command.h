// Command layer of "render-watermarked-preview": the acknowledgement and limits checked first,
// then every input proved to belong to the one validated BRAW before a new preview folder is
// created; a failed rendering removes that folder again.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/runs/recovery_preview.h"

namespace cli {

// What tests shorten: the validator's time limit.
struct PreviewLimits {
  recovery_sdk_validate::ContractTiming timing;
};

common::Status render_watermarked_preview_command(const RenderWatermarkedPreviewArgs& args, std::string& out,
                                                  const PreviewLimits& limits = {});

// The dispatch arm.
common::Status render_watermarked_preview_arm(const Command& command, std::string& out);

}  // namespace cli
