// Command layer of "synthesize-video-only": the frame pack wrapped in a new video-only BRAW
// file from a compatible profile template, with its provenance report (synthesis_command.h).
#pragma once

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"

namespace cli {

common::Status synthesize_video_only(const SynthesizeVideoOnlyArgs& args, const Printer& print);

// The dispatch arm.
common::Status synthesize_video_only_arm(const Command& command, const Printer& print);

}  // namespace cli
