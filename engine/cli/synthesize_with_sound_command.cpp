/*
 * Runs the shared synthesis with the sound input filled in from the command's own options.
 */
#include "engine/cli/synthesize_with_sound_command.h"

#include "engine/cli/synthesis_command.h"

namespace cli {

common::Status synthesize_with_sound(const SynthesizeWithSoundArgs& a, const Printer& print) {
  SynthesisCommand c = synthesis_command_of(a);
  // The shared copy leaves the sound absent, and without this the run would be video only.
  c.sound = synthesize::SoundInput{a.sound_pack, a.sound_manifest, a.lead_pictures, a.silence_when_none_found};
  return run_synthesis_command(c, print);
}

common::Status synthesize_with_sound_arm(const Command& command, const Printer& print) {
  return synthesize_with_sound(std::get<SynthesizeWithSoundArgs>(command.args), print);
}

}  // namespace cli
