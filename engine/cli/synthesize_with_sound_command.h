// Command layer of "synthesize-with-sound": as "synthesize-video-only", with the sound the
// extraction found between the frames laid in when it is found (synthesis_command.h).
#pragma once

#include "common/result.h"
#include "engine/cli/args.h"
#include "engine/cli/dispatch.h"

namespace cli {

common::Status synthesize_with_sound(const SynthesizeWithSoundArgs& args, const Printer& print);

// The dispatch arm.
common::Status synthesize_with_sound_arm(const Command& command, const Printer& print);

}  // namespace cli
