/*
 * Validates the index limits, opens the reference and hands both to the audio profiler, whose
 * report replaces the output string as text or JSON.
 */
#include "engine/cli/profile_reference_audio_command.h"

#include "engine/quicktime/sample_table.h"
#include "engine/sources/source.h"
#include "engine/synthesis/audio.h"

namespace cli {

common::Status profile_reference_audio_command(const ProfileReferenceAudioArgs& args, std::string& out) {
  TRY(sample_table::validate_index_limits(args.max_depth, args.max_atoms, args.max_indexed_samples));
  const source::FileSource source = TRY(source::FileSource::open(args.file));
  // The braces fill the limits by position, so they must keep the order depth, atoms, indexed
  // samples.
  const audio::ReferenceAudioProfileReport report = TRY(audio::profile_reference_audio(
      source, args.file, {args.max_depth, args.max_atoms, args.max_indexed_samples}));
  out = args.format == OutputFormat::json ? json::write_pretty(audio::to_json(report)) : audio::to_text(report);
  return common::ok();
}

common::Status profile_reference_audio_arm(const Command& command, std::string& out) {
  return profile_reference_audio_command(std::get<ProfileReferenceAudioArgs>(command.args), out);
}

}  // namespace cli
