// Command layer of "profile-reference-audio": the sound-track profile of one healthy BRAW
// reference, printed as text lines or as one pretty JSON document. The limits are refused
// before the file is opened; what is wrong with the reference is reported through failed
// checks and exit status 0, and only failures to open, parse or hash are errors. No file is
// written.
#pragma once

#include <string>

#include "common/result.h"
#include "engine/cli/args.h"

namespace cli {

common::Status profile_reference_audio_command(const ProfileReferenceAudioArgs& args, std::string& out);

// The dispatch arm.
common::Status profile_reference_audio_arm(const Command& command, std::string& out);

}  // namespace cli
