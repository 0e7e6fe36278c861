/*
 * Passes the options on to the synthesis that both commands share, leaving the sound input absent,
 * which is what makes the output video only.
 */
#include "engine/cli/synthesize_video_only_command.h"

#include "engine/cli/synthesis_command.h"

namespace cli {

common::Status synthesize_video_only(const SynthesizeVideoOnlyArgs& a, const Printer& print) {
  return run_synthesis_command(synthesis_command_of(a), print);
}

common::Status synthesize_video_only_arm(const Command& command, const Printer& print) {
  return synthesize_video_only(std::get<SynthesizeVideoOnlyArgs>(command.args), print);
}

}  // namespace cli
